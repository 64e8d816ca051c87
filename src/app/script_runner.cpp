/*
 * Turns a parsed script into engine calls, one frame at a time. BeforeFrame works through the
 * commands from pc_: those that take no time run back to back in one call, while those that need a
 * frame return kStep and resume on the next call from step_, steps_ and the points a_ and b_.
 * Script positions and node paths both become screen points before they are queued as pointer
 * input. A failing command writes one message, sets the exit code and leaves pc_ on itself, so
 * Finished() stays false.
 */
#include "app/script_runner.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <ostream>

#include "diagnostics/state_dump.h"
#include "engine/clock_control.h"
#include "engine/engine.h"
#include "platform/messages.h"
#include "platform/scene.h"
#include "platform/screen.h"
#include "platform/settings_store.h"
#include "platform/ui.h"

namespace tidy {

namespace {
// Scripts run at a fixed frame time, so seconds are counted in frames: a wait ends on time
// whatever the game does with its time scale.
constexpr double kFramesPerSecond = 60;

// Rounds to the nearest frame: 0.3 s gives 18, and less than half a frame, such as 0.008 s, gives
// 0.
long FramesFor(double seconds) {
    return std::lround(seconds * kFramesPerSecond);
}

// A node path or a name from the script, quoted for a message.
std::string Quoted(const std::string& text) {
    return "'" + Script::Shown(text) + "'";
}
}  // namespace

ScriptRunner::ScriptRunner(Script script, Engine& engine, ScreenshotFn screenshot,
                           std::ostream& out, std::ostream& err)
    : script_(std::move(script)),
      engine_(engine),
      screenshot_(std::move(screenshot)),
      out_(out),
      err_(err) {
    // The time a script set, and the locale. The device's time is left out, so a headless run
    // dumps the same state every time.
    StateDump::Register("clock", [] {
        return nlohmann::json{
            {"now", ClockControl::IsSet() ? nlohmann::json(Clock::Format(Clock::Now())) : nullptr},
            {"locale", Clock::Locale()}};
    });
}

ScriptRunner::~ScriptRunner() {
    StateDump::Unregister("clock");
}

// One factor serves both axes, so nothing is stretched. x is measured from the reference centre
// column 640 and y from the top edge: with s at 1.5 on a screen 1920 wide, reference (740, 100)
// lands at 960 + 150 = 1110 across and 150 down.
Vec2 ScriptRunner::ToScreen(Vec2 r, int screenW, int screenH, float viewHeight) {
    float s = static_cast<float>(screenH) / (viewHeight * kPxPerUnit);
    return {static_cast<float>(screenW) / 2.0f + (r.x - 640.0f) * s, r.y * s};
}

// Finds the point to press for a node; returns false and leaves out untouched when the node is not
// found. A node without a RectTransform uses its world position.
bool ScriptRunner::NodePoint(const std::string& path, Vec2& out) const {
    SceneNode* n = Scene::Find(path);
    if (!n) return false;
    Vec3 w = n->WorldPosition();
    if (auto* rt = n->GetComponent<RectTransform>()) {
        // The centre of the control's rectangle, which need not be its pivot.
        Rect r = rt->LocalRect();
        Vec3 s = n->LossyScale();
        // The rectangle is relative to the pivot and in pixels, hence the scale and the division.
        // With x = -50 and w = 100 the pivot is already the centre and nothing moves; with x = 0
        // the point shifts by 50 scaled pixels.
        w.x += (r.x + r.w / 2) * s.x / kPxPerUnit;
        w.y += (r.y + r.h / 2) * s.y / kPxPerUnit;
    }
    out = Screen::WorldToScreen(w);
    return true;
}

// Leaves pc_ where it is. Callers pass 2 when the script names a node, operation or scene that is
// not there, and 1 when saving or writing fails.
ScriptRunner::Next ScriptRunner::Fail(const Script::Command& c, const std::string& what, int code) {
    err_ << "script " << script_.FileName() << ":" << c.line << ": " << what << std::endl;
    exitCode_ = code;
    return Next::kFail;
}

void ScriptRunner::WriteDump(const Script::Command& c) {
    // Text that is not valid UTF-8 must not stop a dump.
    std::string text =
        StateDump::Collect().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (c.file.empty()) {
        out_ << text << std::flush;
        return;
    }
    std::ofstream f(c.file, std::ios::binary | std::ios::trunc);
    if (f) f << text;
    if (f) f.flush();
    // One test covers opening, writing and flushing, since a failed stream stays failed. The flush
    // brings out errors that buffering would otherwise hide until the destructor.
    if (!f)
        throw std::runtime_error("dump: cannot write " + Quoted(c.file) + ": " +
                                 std::strerror(errno));
}

// A continue in the switch goes on to the next command before the same frame; returning kStep lets
// a frame run first. A dump after a tap therefore runs once the frame with the release has passed.
ScriptRunner::Next ScriptRunner::BeforeFrame() {
    using Kind = Script::Kind;
    const auto& cmds = script_.Commands();
    // Resetting step_ to -1 marks the next command as not started; without it a second tap would
    // begin with its release.
    auto advance = [&] {
        ++pc_;
        step_ = -1;
    };
    while (pc_ < cmds.size()) {
        const Script::Command& c = cmds[pc_];
        const bool first = step_ < 0;
        switch (c.kind) {
            case Kind::kWait:
            case Kind::kFrames:
                if (first) {
                    steps_ = c.kind == Kind::kFrames ? c.frames : FramesFor(c.seconds);
                    step_ = 0;
                }
                // Checked before stepping, so 3 frames return kStep three times and the fourth
                // call goes straight on to the next command. A count of 0 costs no frame.
                if (step_ >= steps_) {
                    advance();
                    continue;
                }
                ++step_;
                return Next::kStep;

            case Kind::kTap:
            case Kind::kTapNode:
                // Down in one frame and up in the next, as a finger would.
                if (first) {
                    if (c.kind == Kind::kTapNode) {
                        // Looked up once and kept in a_, so the release goes to the same spot even
                        // if the node moves or vanishes in between.
                        if (!NodePoint(c.path, a_))
                            return Fail(c, "tap-node: no active node " + Quoted(c.path), 2);
                    } else {
                        a_ = ToScreen(c.from, engine_.ScreenWidth(), engine_.ScreenHeight(),
                                      engine_.ViewHeight());
                    }
                    engine_.QueuePointerDown(a_);
                    step_ = 0;
                    return Next::kStep;
                }
                engine_.QueuePointerUp(a_);
                advance();
                return Next::kStep;

            case Kind::kDrag:
            case Kind::kDragNode:
                if (first) {
                    const int w = engine_.ScreenWidth(), h = engine_.ScreenHeight();
                    const float v = engine_.ViewHeight();
                    if (c.kind == Kind::kDragNode) {
                        if (!NodePoint(c.path, a_))
                            return Fail(c, "drag-node: no active node " + Quoted(c.path), 2);
                        if (!c.path2.empty()) {
                            if (!NodePoint(c.path2, b_))
                                return Fail(c, "drag-node: no active node " + Quoted(c.path2), 2);
                        } else {
                            b_ = ToScreen(c.to, w, h, v);
                        }
                    } else {
                        a_ = ToScreen(c.from, w, h, v);
                        b_ = ToScreen(c.to, w, h, v);
                    }
                    // At least one move, because t below divides by steps_. The default 0.3 s
                    // takes 20 frames: one for the press, 18 for moves, one for the release.
                    steps_ = std::max(1L, FramesFor(c.seconds));
                    engine_.QueuePointerDown(a_);
                    step_ = 0;
                    return Next::kStep;
                }
                if (step_ < steps_) {
                    ++step_;
                    // step_ was raised first, so t runs from 1/steps_ to exactly 1 and the last
                    // move reaches b_ before the release there.
                    float t = static_cast<float>(step_) / static_cast<float>(steps_);
                    engine_.QueuePointerMove(a_ + (b_ - a_) * t);
                    return Next::kStep;
                }
                engine_.QueuePointerUp(b_);
                advance();
                return Next::kStep;

            case Kind::kCall: {
                SceneNode* target = Scene::Find(c.path);
                if (!target) return Fail(c, "call: no active node " + Quoted(c.path), 2);
                // A misspelt operation would otherwise pass without doing anything.
                if (!HasOperation(target, c.key))
                    return Fail(
                        c, "call: node " + Quoted(c.path) + " has no operation " + Quoted(c.key),
                        2);
                // A null value matches no branch and leaves arg as constructed. Integers are
                // tested before is_number, which is true for them as well and would pass them on
                // as floats.
                MsgArg arg;
                if (c.value.is_boolean())
                    arg = c.value.get<bool>();
                else if (c.value.is_number_integer())
                    arg = c.value.get<int>();
                else if (c.value.is_number())
                    arg = c.value.get<float>();
                else if (c.value.is_string())
                    arg = c.value.get<std::string>();
                else if (c.value.is_array())
                    arg = Vec3{c.value[0].get<float>(), c.value[1].get<float>(),
                               c.value[2].get<float>()};
                SendMessage(target, c.key, arg);
                advance();
                continue;
            }

            case Kind::kSetKey: {
                SettingsStore& store = engine_.Store();
                if (c.value.is_number_integer())
                    store.SetInt(c.key, c.value.get<int>());
                else
                    store.SetString(c.key, c.value.get<std::string>());
                if (!store.Save()) return Fail(c, "set-key: the settings store cannot be saved", 1);
                advance();
                continue;
            }

            case Kind::kLoad:
                if (!engine_.HasScene(c.key))
                    return Fail(c, "load: no scene named " + Quoted(c.key), 2);
                // The room is chosen before the load is requested; 0 leaves the current choice
                // alone.
                if (c.room && chooseRoom_) chooseRoom_(c.room);
                // Applied at the end of the next frame, as any load is.
                engine_.RequestLoad(c.key, false);
                advance();
                return Next::kStep;

            case Kind::kClock:
                // Neither this nor the locale uses up a frame, so commands that follow in the same
                // call run with the change in place.
                ClockControl::Set(*Clock::ParseIso(c.key));
                advance();
                continue;

            case Kind::kLocale:
                ClockControl::SetLocale(c.key);
                advance();
                continue;

            case Kind::kBack:
                engine_.QueueBackKey();
                advance();
                return Next::kStep;

            case Kind::kPause:
            case Kind::kResume:
                engine_.SendApplicationPause(c.kind == Kind::kPause);
                advance();
                continue;

            case Kind::kQuit:
                engine_.SendApplicationQuit();
                advance();
                return Next::kQuit;

            case Kind::kDump:
                try {
                    WriteDump(c);
                } catch (const std::runtime_error& e) {
                    return Fail(c, e.what(), 1);
                }
                advance();
                continue;

            case Kind::kExpect: {
                // The state is collected afresh for each expect. JSON types count: the number 3
                // equals 3.0 but not the text "3".
                nlohmann::json actual = StateDump::Lookup(StateDump::Collect(), c.key);
                if (actual != c.value) {
                    err_ << "expect failed at line " << c.line << ": " << Script::Shown(c.key)
                         << " is "
                         << actual.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                         << ", expected " << Script::Shown(c.valueText) << std::endl;
                    exitCode_ = 1;
                    return Next::kFail;
                }
                advance();
                continue;
            }

            case Kind::kScreenshot: {
                // An empty callback counts as no window. Only the first miss is reported, and the
                // run goes on with its exit code unchanged.
                bool taken = screenshot_ && screenshot_(c.file);
                if (!taken && !warnedScreenshot_) {
                    warnedScreenshot_ = true;
                    err_ << "script " << script_.FileName() << ":" << c.line
                         << ": warning: no window, so no screenshot is written" << std::endl;
                }
                advance();
                // The picture is taken of the frame drawn next.
                if (taken) return Next::kStep;
                continue;
            }
        }
    }
    return Next::kDone;
}

}  // namespace tidy
