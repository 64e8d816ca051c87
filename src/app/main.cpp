// The neatnest program with the game installed.
#include "app/ad_stand_in.h"
#include "app/app.h"
#include "app/autoplay.h"
#include "app/game_setup.h"

int main(int argc, char** argv) {
    tidy::GameHooks hooks;
    hooks.install = tidy::InstallGame;
    hooks.setDevelopmentRoom = tidy::SetDevelopmentRoom;
    hooks.setAdFill = tidy::SetAdFill;
    hooks.showFrameRate = tidy::ShowFrameRate;
    // Only `watchable` is set, so the other options keep their defaults. The caller owns the
    // Autoplay returned, while the report stream is passed by address and stays the caller's.
    hooks.autoplay = [](tidy::Engine& engine, bool watchable, std::ostream& report) {
        tidy::AutoplayOptions options;
        options.watchable = watchable;
        return std::make_unique<tidy::Autoplay>(engine, options, &report);
    };
    return tidy::App::Main(argc, argv, hooks);
}
