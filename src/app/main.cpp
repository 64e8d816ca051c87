// The neatnest program with the game installed.
#include "app/ad_stand_in.h"
#include "app/app.h"
#include "app/game_setup.h"

int main(int argc, char** argv) {
    tidy::GameHooks hooks;
    hooks.install = tidy::InstallGame;
    hooks.setDevelopmentRoom = tidy::SetDevelopmentRoom;
    hooks.setAdFill = tidy::SetAdFill;
    hooks.showFrameRate = tidy::ShowFrameRate;
    return tidy::App::Main(argc, argv, hooks);
}
