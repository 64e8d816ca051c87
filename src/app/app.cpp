/*
 * Turns the command line into a running game and its exit code. Main parses the options and maps
 * exceptions to codes, Run builds the engine and whatever surrounds it, and Loop then drives one
 * engine step per pass until something ends the run. A headless run has no window, renderer or
 * audio backend, so the members for these stay null and are tested before use. A script runner or
 * an autoplayer, if present, is consulted before each step and can end the run. Construction order
 * matters, since later parts keep references to earlier ones, and the destructor takes them down
 * explicitly.
 */
#include "app/app.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <future>
#include <iostream>
#include <map>
#include <optional>

#include "app/script.h"
#include "app/script_runner.h"
#include "art/art_raster.h"
#include "backend/sdl/cooked_art.h"
#include "backend/sdl/cooked_format.h"
#include "backend/sdl/sdl_audio.h"
#include "backend/sdl/sdl_renderer.h"
#include "backend/sdl/sdl_window.h"
#include "backend/sdl/texture_cache.h"
#include "diagnostics/state_dump.h"
#include "engine/drawn_entries.h"
#include "engine/engine.h"
#include "platform/content_error.h"
#include "platform/display.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/settings_store.h"
#include "sound/clip_synthesis.h"

namespace tidy {

namespace {

using Clock = std::chrono::steady_clock;
// Taken during static initialisation, so the first-frame benchmark also covers option parsing,
// content loading and opening the window.
const Clock::time_point g_processStart = Clock::now();

constexpr float kFixedFrame = 1.0f / 60.0f;
// Caps a real-time step: after a stall of 2 s the game advances by 0.1 s instead of leaping ahead.
constexpr float kLongestFrame = 0.1f;
constexpr const char* kFirstScene = "Boot";

// A signal handler may portably do little more than write a flag of this type. Loop polls it at
// the top of each pass and does the actual quitting there.
volatile std::sig_atomic_t g_stop = 0;
extern "C" void OnStopSignal(int) {
    g_stop = 1;
}

std::filesystem::path ContentDir() {
    // A variable that is set but empty counts as unset. The order is environment, then the folder
    // compiled in, then "content" relative to the working directory.
    if (const char* env = std::getenv("NEATNEST_CONTENT"); env && *env) return env;
#ifdef NEATNEST_CONTENT_DIR
    return NEATNEST_CONTENT_DIR;
#else
    return "content";
#endif
}

// The build's cooked art and sound (empty: none).
std::filesystem::path CookedDir() {
    if (const char* env = std::getenv("NEATNEST_COOKED"); env && *env) return env;
#ifdef NEATNEST_COOKED_DIR
    return NEATNEST_COOKED_DIR;
#else
    return {};
#endif
}

}  // namespace

int App::Main(int argc, char** argv, const GameHooks& hooks) {
    // The min keeps the range valid when argc is 0; otherwise it skips the program name.
    std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    AppOptions options;
    try {
        options = AppOptions::Parse(args);
    } catch (const UsageError& e) {
        std::cerr << "neatnest: " << e.what() << "\n\n" << AppOptions::Usage();
        return 2;
    }
    if (options.help) {
        std::cout << AppOptions::Usage();
        return 0;
    }
    // The app is local to this block, so its destructor has already closed the window and removed
    // the log sink when a handler runs. That is why the handlers write to cerr themselves. Usage
    // and script errors give 2, other failures 1. The std::exception handler must stay last, or it
    // would catch the more specific types derived from it.
    try {
        App app(std::move(options), hooks);
        return app.Run();
    } catch (const ScriptError& e) {
        std::cerr << e.what() << std::endl;
        return 2;
    } catch (const UsageError& e) {
        std::cerr << "neatnest: " << e.what() << "\n\n" << AppOptions::Usage();
        return 2;
    } catch (const ContentError& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    } catch (const art::ArtError& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "neatnest: " << e.what() << std::endl;
        return 1;
    }
}

App::App(AppOptions options, GameHooks hooks)
    : options_(std::move(options)), hooks_(std::move(hooks)) {}

App::~App() {
    // These sections go first because three of them read engine_ through this, which must not
    // happen once the engine is gone.
    StateDump::Unregister("scene");
    StateDump::Unregister("store");
    StateDump::Unregister("screen");
    StateDump::Unregister("drawn");
    // The engine goes before the audio and render backends it was handed, the renderer before the
    // texture cache it draws from, and the cache before the cooked art and fonts it was built
    // with. The window comes last, because SDL textures depend on its renderer.
    engine_.reset();
    audio_.reset();
    renderer_.reset();
    cache_.reset();
    cookedArt_.reset();
    fonts_.reset();
    if (window_) {
        window_.reset();
        SDL_Quit();  // also closes what SDL opened on its own (the session bus)
    }
    // Removed at the very end so that messages logged during the teardown still reach cerr.
    if (logSink_) Log::RemoveSink(logSink_);
}

// Only notes the file name; Loop writes the picture after the next engine step. A second request
// before then replaces the first. Headless there is nothing to capture, hence false.
bool App::Screenshot(const std::string& file) {
    if (!window_) return false;
    pendingShot_ = file;
    return true;
}

int App::Run() {
    std::optional<Script> script;
    // Loaded before anything is built, so a faulty script ends the run without a window appearing.
    if (!options_.script.empty()) script = Script::Load(options_.script);

    const std::filesystem::path content = ContentDir();
    if (!std::filesystem::is_directory(content))
        throw ContentError("content folder '" + content.string() +
                           "' not found (set NEATNEST_CONTENT to the game's content folder)");

    logSink_ = Log::AddSink([](const std::string& line) { std::cerr << line << std::endl; });

    // A window plays the cooked sound files, or else synthesises the clips while it opens. A
    // headless run needs only their lengths and makes no sound at all.
    const std::filesystem::path cooked = CookedDir();
    std::optional<std::map<std::string, std::filesystem::path>> soundFiles;
    std::future<std::map<std::string, audio::Pcm>> clips;
    if (!options_.headless) {
        // The first frame's pictures are read while the window opens.
        if (!cooked.empty()) cookedArt_ = std::make_unique<sdl::CookedArt>(cooked);
        // This reason stands when there is no cooked folder; otherwise FreshSoundFiles receives
        // the string and the log line prints what it then holds.
        std::string why = "no cooked assets in this build";
        if (!cooked.empty()) soundFiles = sdl::cooked::FreshSoundFiles(cooked, why);
        if (!soundFiles) {
            Log::Info("Sound synthesised at start-up: " + why);
            // Runs on its own thread while the engine and window are set up; clips.get() further
            // down waits for it. If set-up throws first, the future's destructor waits for the
            // thread to finish.
            clips = std::async(std::launch::async, audio::SynthesizeAllClips);
        }
    }

    uint64_t seed = options_.seed;
    // Zero means that no seed was chosen. Setting the lowest bit keeps the clock's value from
    // being zero itself: 1000 becomes 1001. The same seed goes to the engine and to the ad fill.
    if (seed == 0) seed = static_cast<uint64_t>(Clock::now().time_since_epoch().count()) | 1;
    EngineOptions eo;
    eo.contentDir = content;
    if (options_.store) {
        eo.storeFile = *options_.store / "settings.json";
    } else {
        // Players of the game under its former name keep their settings.
        SettingsStore::MoveFormerDefaultStore("settings.json",
                                              [](const std::string& line) { Log::Info(line); });
    }
    eo.seed = seed;
    if (options_.width) eo.screenWidth = *options_.width;
    if (options_.height) eo.screenHeight = *options_.height;
    engine_ = std::make_unique<Engine>(eo);
    Engine& engine = *engine_;

    StateDump::Register("scene", [] {
        return Engine::CurrentOrNull() ? nlohmann::json(Scene::ActiveName()) : nlohmann::json();
    });
    StateDump::Register("store", [this] { return engine_->Store().ToJson(); });
    StateDump::Register("screen", [this] {
        return nlohmann::json{{"width", engine_->ScreenWidth()},
                              {"height", engine_->ScreenHeight()}};
    });
    StateDump::Register("drawn", [this] { return DrawnEntries(*engine_); });
    if (hooks_.install) hooks_.install(engine);
    if (hooks_.setAdFill) hooks_.setAdFill(options_.ads, seed);

    // Both scene checks come before the window is created, so a wrong name or folder is reported
    // without one flashing up.
    if (!engine.HasScene(kFirstScene))
        throw ContentError("scenes/" + std::string(kFirstScene) +
                           ".json: the start-up scene is missing from " + content.string());
    // A scene named explicitly wins over the one implied by a room. With both given, the named
    // scene is loaded and the room is still passed to its hook.
    const std::string devScene = !options_.scene.empty() ? options_.scene
                                 : options_.room         ? std::string("Room")
                                                         : std::string();
    if (!devScene.empty() && !engine.HasScene(devScene))
        throw UsageError("--scene: no scene named '" + devScene + "' in " + content.string());

    if (!options_.headless) {
        sdl::WindowOptions wo;
        wo.width = eo.screenWidth;
        wo.height = eo.screenHeight;
        // Only the default size gives way to a small desktop; --size is taken as asked.
        wo.fitDisplay = !options_.width;
        window_ = std::make_unique<sdl::SdlWindow>(wo);
        // The window may have come out smaller than asked to fit the desktop, so the engine takes
        // over its real size before anything is laid out for drawing.
        engine.SetScreenSize(window_->Width(), window_->Height());
        fonts_ = std::make_unique<art::Fonts>();
        // The cooked art was created before the window existed, so it gets its renderer only now,
        // ahead of the cache that uses it.
        if (cookedArt_) cookedArt_->SetRenderer(window_->Renderer());
        cache_ = std::make_unique<sdl::TextureCache>(window_->Renderer(), *fonts_, engine.Content(),
                                                     cookedArt_.get());
        renderer_ = std::make_unique<sdl::SdlRenderer>(window_->Renderer(), engine, *cache_);
        engine.SetRenderBackend(renderer_.get());
    } else {
        // Needed only here: with a window, SDL itself turns these signals into its quit event,
        // which reaches the game through Pump.
        std::signal(SIGINT, OnStopSignal);
        std::signal(SIGTERM, OnStopSignal);
    }

    // Without a mixer the engine's recorder stands in, with the real clips' lengths.
    engine.Recorder()->clipLengths = audio::ClipLengths();
    if (window_) {
        // Sound is optional. A runtime_error from opening the device, or one carried over from the
        // synthesis thread by get(), leaves the engine on its recorder.
        try {
            if (soundFiles) {
                std::map<std::string, sdl::SdlAudio::ClipFile> files;
                for (const auto& [name, file] : *soundFiles)
                    files[name] = {file, engine.Recorder()->clipLengths[name]};
                audio_ = std::make_unique<sdl::SdlAudio>(files, options_.mute);
            } else {
                audio_ = std::make_unique<sdl::SdlAudio>(clips.get(), options_.mute);
            }
            engine.SetAudioBackend(audio_.get());
        } catch (const std::runtime_error& e) {
            std::cerr << "neatnest: " << e.what() << "; the game plays without sound" << std::endl;
        }
    }

    engine.RequestLoad(kFirstScene, false);
    engine.ApplyPendingLoad();
    if (options_.fps) {
        if (!hooks_.showFrameRate)
            throw UsageError("--fps: this program has no frame-rate counter");
        hooks_.showFrameRate();
    }
    if (!devScene.empty()) {
        // The start-up scene's process-wide objects exist after its first frame.
        engine.Step(kFixedFrame);
        // The room is chosen before the scene is requested, so that the choice is in place when
        // the scene loads.
        if (options_.room && hooks_.setDevelopmentRoom) hooks_.setDevelopmentRoom(*options_.room);
        engine.RequestLoad(devScene, false);
        engine.ApplyPendingLoad();
    }

    if (script)
        runner_ = std::make_unique<ScriptRunner>(
            std::move(*script), engine, [this](const std::string& f) { return Screenshot(f); },
            std::cout, std::cerr);
    if (runner_ && hooks_.setDevelopmentRoom) runner_->SetRoomChooser(hooks_.setDevelopmentRoom);
    if (options_.autoplay) {
        if (!hooks_.autoplay) throw UsageError("--autoplay: this program has no autoplay");
        player_ = hooks_.autoplay(engine, !options_.headless, std::cout);
    }
    return Loop();
}

int App::Loop() {
    Engine& engine = *engine_;
    const bool shotWanted = !options_.screenshot.empty();
    // With no time given, a plain run waits 1 s. With a script the wait is 0, because the picture
    // is held back until the runner is gone anyway.
    const double shotAfter = options_.after.value_or(runner_ ? 0.0 : 1.0);
    double elapsed = 0;  // seconds handed to the engine
    bool firstShown = false;
    auto last = Clock::now();

    for (;;) {
        if (g_stop) {
            engine.SendApplicationQuit();
            return 0;
        }
        // A script or the autoplay decides about pausing, not the window's focus.
        const bool scripted = (runner_ && !runner_->Finished()) || player_;
        if (window_ && !window_->Pump(engine, !scripted)) {
            engine.SendApplicationQuit();
            return 0;
        }
        bool fixed = options_.headless;
        if (runner_) {
            switch (runner_->BeforeFrame()) {
                case ScriptRunner::Next::kStep:
                    // Scripted frames last exactly 1/60 s whatever the machine's speed, so the
                    // same script sees the same game time on each run.
                    fixed = true;
                    break;
                case ScriptRunner::Next::kQuit:
                    // A picture asked for on the command line still comes: of one more frame.
                    if (window_ && shotWanted) {
                        engine.Step(kFixedFrame);
                        window_->SavePng(options_.screenshot);
                    }
                    return 0;
                case ScriptRunner::Next::kFail:
                    return runner_->ExitCode();
                case ScriptRunner::Next::kDone:
                    // Headless, the run is the script; in a window the player carries on.
                    if (options_.headless) {
                        engine.SendApplicationQuit();
                        return 0;
                    }
                    // From here on this pass continues as an ordinary one, with the step length
                    // measured from the clock in a window.
                    runner_.reset();
                    break;
            }
        }
        if (player_ && !player_->BeforeFrame()) {
            // The result has to be read before the player is destroyed; headless it becomes the
            // exit code.
            const bool won = player_->Won();
            player_.reset();
            // Headless, the run is the autoplay; in a window its last screen stays up.
            if (options_.headless) {
                engine.SendApplicationQuit();
                return won ? 0 : 1;
            }
        }
        auto now = Clock::now();
        float dt = kFixedFrame;
        if (!fixed)
            dt = std::clamp(std::chrono::duration<float>(now - last).count(), 0.0f, kLongestFrame);
        // Updated on fixed frames too, so the first real-time step after a script covers one frame
        // and not the script's whole duration.
        last = now;

        engine.Step(dt);
        elapsed += dt;
        // Headless passes end here, without presenting or pacing, so they run as fast as the
        // engine can step.
        if (!window_) continue;

        // Both kinds of picture are taken between Step and Present, since SDL does not promise
        // that the back buffer keeps its contents after presenting.
        if (!pendingShot_.empty()) {
            std::string file = std::move(pendingShot_);
            pendingShot_.clear();
            window_->SavePng(file);
        }
        // The small margin absorbs rounding in the summed frame times. Script frames count towards
        // elapsed: after a 3 s script with a 2 s wait, the picture is taken in the very pass that
        // finds the script done.
        if (shotWanted && !runner_ && elapsed + 1e-9 >= shotAfter) {
            window_->SavePng(options_.screenshot);
            engine.SendApplicationQuit();
            return 0;
        }
        window_->Present();
        // Measured after the first Present returns, so the figure includes handing that frame to
        // the display.
        if (!firstShown) {
            firstShown = true;
            if (options_.benchFirstFrame) {
                double ms = std::chrono::duration<double, std::milli>(Clock::now() - g_processStart)
                                .count();
                std::cout << "first frame shown " << ms << " ms after start (renderer "
                          << window_->RendererName() << ")" << std::endl;
                engine.SendApplicationQuit();
                return 0;
            }
        }
        // Passed on in each frame because the game can change the setting while it runs.
        window_->KeepAwake(Display::NeverSleep());
        window_->Pace();
    }
}

}  // namespace tidy
