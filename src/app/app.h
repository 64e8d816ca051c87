// The neatnest program: reads the command line, builds the engine over the content folder, installs
// the game and runs it in a window (SDL) or headless, by hand or from a script.
#pragma once
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "app/app_options.h"

namespace tidy {

class Engine;
class ScriptRunner;
namespace art {
class Fonts;
}
namespace sdl {
class SdlWindow;
class CookedArt;
class TextureCache;
class SdlRenderer;
class SdlAudio;
}  // namespace sdl

// A player that plays the game by itself (--autoplay): before every frame it queues its pointer
// input for that frame.
class FramePlayer {
  public:
    virtual ~FramePlayer() = default;
    // False once play is over, won or stuck.
    virtual bool BeforeFrame() = 0;
    virtual bool Won() const = 0;
};

// What the program needs of the game; the real program passes the game's own functions, a test
// program its stand-ins.
struct GameHooks {
    std::function<void(Engine&)> install;
    std::function<void(int room)> setDevelopmentRoom;
    // fill: "always", "never", "random", or none to keep the current fill.
    std::function<void(const std::optional<std::string>& fill, uint64_t seed)> setAdFill;
    // --fps: puts the frame-rate counter over every scene from the first on.
    std::function<void()> showFrameRate;
    // The game's own player; `watchable`: paced for a window. It reports on `report`.
    std::function<std::unique_ptr<FramePlayer>(Engine&, bool watchable, std::ostream& report)>
        autoplay;
};

class App {
  public:
    // The whole program; returns its exit code: 0 done, 1 content error or failed expectation,
    // 2 bad command line or script.
    static int Main(int argc, char** argv, const GameHooks& hooks);

    App(AppOptions options, GameHooks hooks);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;
    int Run();

  private:
    int Loop();
    bool Screenshot(const std::string& file);

    AppOptions options_;
    GameHooks hooks_;
    // Torn down from the engine backwards: sources are destroyed while the mixer lives, textures
    // while the renderer lives.
    std::unique_ptr<sdl::SdlWindow> window_;
    std::unique_ptr<art::Fonts> fonts_;
    std::unique_ptr<sdl::CookedArt> cookedArt_;
    std::unique_ptr<sdl::TextureCache> cache_;
    std::unique_ptr<sdl::SdlRenderer> renderer_;
    std::unique_ptr<sdl::SdlAudio> audio_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<ScriptRunner> runner_;
    std::unique_ptr<FramePlayer> player_;
    std::string pendingShot_;
    int logSink_ = 0;
};

}  // namespace tidy
