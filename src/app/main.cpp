// The neatnest program with the game installed.
#include "ads/ad_fill.h"
#include "app/app.h"
#include "app/game_setup.h"

int main(int argc, char** argv) {
    tidy::GameHooks hooks;
    hooks.install = tidy::InstallGame;
    hooks.setDevelopmentRoom = tidy::SetDevelopmentRoom;
    hooks.setAdFill = [](const std::optional<std::string>& fill, uint64_t seed) {
        tidy::ads::Fill f = tidy::ads::CurrentFill();
        if (fill) tidy::ads::ParseFill(*fill, f);
        tidy::ads::SetFill(f, seed);
    };
    return tidy::App::Main(argc, argv, hooks);
}
