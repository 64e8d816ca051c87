// Plays a parsed script against the engine, frame by frame: before each frame it carries out the
// commands that are due and queues their input; commands that take time (wait, frames, taps,
// drags) span frames. Nothing here knows about windows; screenshots go through a callback.
#pragma once
#include <functional>
#include <iosfwd>
#include <string>

#include "app/script.h"

namespace tidy {

class Engine;

class ScriptRunner {
  public:
    enum class Next {
        kStep,  // run one frame, then call BeforeFrame again
        kDone,  // every command has run
        kQuit,  // the script quit the game (already told the engine)
        kFail,  // stopped; ExitCode() and the message on the error stream say why
    };

    // Takes a screenshot of the next frame drawn; returns false when there is no window.
    using ScreenshotFn = std::function<bool(const std::string& file)>;

    ScriptRunner(Script script, Engine& engine, ScreenshotFn screenshot, std::ostream& out,
                 std::ostream& err);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // How `load SCENE ROOM` chooses the room, as the map would (the game's own function).
    void SetRoomChooser(std::function<void(int room)> choose) { chooseRoom_ = std::move(choose); }

    Next BeforeFrame();
    int ExitCode() const { return exitCode_; }
    bool Finished() const { return pc_ >= script_.Commands().size(); }

    // A reference pixel (1280 x 720, origin top-left) on the real screen of a camera that shows
    // `viewHeight` world units: through the world, about the centre, as the camera maps it, so
    // a point over a world object stays on it when the window has another shape.
    static Vec2 ToScreen(Vec2 reference, int screenW, int screenH, float viewHeight = 7.2f);

  private:
    Next Fail(const Script::Command& c, const std::string& what, int code);
    bool NodePoint(const std::string& path, Vec2& out) const;
    void WriteDump(const Script::Command& c);
    Script script_;
    Engine& engine_;
    ScreenshotFn screenshot_;
    std::function<void(int room)> chooseRoom_;
    std::ostream& out_;
    std::ostream& err_;
    size_t pc_ = 0;
    // Progress inside the current command.
    long step_ = -1;
    long steps_ = 0;
    Vec2 a_, b_;
    bool warnedScreenshot_ = false;
    int exitCode_ = 0;
};

}  // namespace tidy
