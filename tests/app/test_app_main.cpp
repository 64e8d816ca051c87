// The neatnest program over the stand-in game: what the app's end-to-end tests run.
#include "test_game.h"

int main(int argc, char** argv) {
    return tidy::App::Main(argc, argv, tidy::test::TestGameHooks());
}
