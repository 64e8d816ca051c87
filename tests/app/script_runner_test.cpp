/*
 * Runs short scripts against a live engine and checks what reaches the game, what is printed and
 * how the run ends. Play builds a fresh engine and scene, then alternates the runner's BeforeFrame
 * with an engine step of 1/60 s until the runner answers something other than kStep. The scene's
 * components report into the global g_seen, which Play clears, while out, err and shots belong to
 * the fixture and gather text over several Plays in one test. A test that plays twice therefore
 * empties err itself where it needs only the new message.
 */
#include "app/script_runner.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "diagnostics/state_dump.h"
#include "engine/content_library.h"
#include "engine_fixture.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/screen.h"

namespace tidy::test {
namespace {

struct Seen {
    int clicks = 0;
    int backs = 0;
    std::vector<bool> pauses;
    bool quit = false;
    std::vector<int> pings;
};
Seen g_seen;

// Sits on both Ball and Corner Button and adds to one total, so a test learns how many taps landed
// but not on which node.
class ClickCounter : public Component {
  public:
    const char* TypeName() const override { return "ClickCounter"; }
    uint32_t PointerEvents() const override { return kPointerClick; }
    void OnPointerClick(const PointerEvent&) override { ++g_seen.clicks; }
};

class Probe : public Component {
  public:
    Probe() {
        Op<int>("Ping", [](const int& n) { g_seen.pings.push_back(n); });
    }
    const char* TypeName() const override { return "Probe"; }
    void Update() override {
        if (Input::GetKeyDown(Input::kKeyEscape)) ++g_seen.backs;
    }
    void OnApplicationPause(bool p) override { g_seen.pauses.push_back(p); }
    void OnApplicationQuit() override { g_seen.quit = true; }
};

class Follower : public Component {
  public:
    const char* TypeName() const override { return "Follower"; }
    uint32_t PointerEvents() const override { return kBeginDrag | kDrag | kEndDrag; }
    void OnDrag(const PointerEvent& e) override {
        // Puts the node right under the pointer with no grab offset, so a drag ending on a point
        // leaves the node at that point; z is forced back to 0.
        Vec3 w = Screen::ScreenToWorld({e.position.x, e.position.y, 10});
        node().SetWorldPosition({w.x, w.y, 0});
    }
};

// A button whose pivot is its corner, a collider in the world and a box to drag.
constexpr const char* kScene = R"({"nodes": [
  {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Probe"}]},
  {"name": "Ball", "pos": [2, 1], "components": [
    {"type": "CircleCollider2D", "radius": 0.2}, {"type": "ClickCounter"}]},
  {"name": "Box", "pos": [-3, -1], "components": [
    {"type": "CircleCollider2D", "radius": 0.3}, {"type": "Follower"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Corner Button", "components": [
      {"type": "RectTransform", "pivot": [0, 0], "anchoredPosition": [100, 100], "sizeDelta": [60, 40]},
      {"type": "Image", "color": "#ffffff"},
      {"type": "ClickCounter"}]},
    {"name": "Off", "active": false, "components": [{"type": "RectTransform"}]}]}]})";

class ScriptRunnerTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        ComponentFactory::Register<ClickCounter>("ClickCounter");
        ComponentFactory::Register<Probe>("Probe");
        ComponentFactory::Register<Follower>("Follower");
        Write("scenes/Play.json", kScene);
        // Gives scripts the keys seen.clicks and seen.backs. The lambda reads g_seen at the time
        // of the dump, so no new registration is needed after Play clears it.
        StateDump::Register("seen", [] {
            return nlohmann::json{{"clicks", g_seen.clicks}, {"backs", g_seen.backs}};
        });
    }
    void TearDown() override {
        StateDump::Unregister("seen");
        EngineTest::TearDown();
    }
    // Runs the script to its end the way the app does; returns how it ended.
    ScriptRunner::Next Play(const std::string& text, int w = 1280, int h = 720) {
        // The runner was handed *engine, so it goes first.
        runner.reset();
        engine.reset();  // one engine at a time
        g_seen = {};
        Start(w, h);
        Scene::Load("Play");
        // Makes the loaded scene current without a step: its nodes are there for the script's
        // first line and FrameCount is still 0.
        engine->ApplyPendingLoad();
        runner = std::make_unique<ScriptRunner>(
            Script::Parse(text, "t.txt"), *engine,
            [this](const std::string& f) {
                // The name is recorded even without a window; returning false is what leads the
                // runner to warn.
                shots.push_back(f);
                return window;
            },
            out, err);
        for (int guard = 0; guard < 100000; ++guard) {
            ScriptRunner::Next n = runner->BeforeFrame();
            if (n != ScriptRunner::Next::kStep) return n;
            engine->Step(1.0f / 60.0f);
        }
        ADD_FAILURE() << "the script did not end";
        return ScriptRunner::Next::kFail;
    }
    std::unique_ptr<ScriptRunner> runner;
    std::ostringstream out, err;
    std::vector<std::string> shots;
    bool window = false;
};

TEST_F(ScriptRunnerTest, TapsHitNodesAndReferencePointsOnAnyScreenShape) {
    // 1000 x 800 is not 16:9: reference points scale with the height about the centre, so a
    // point over the ball (world 2, 1 = reference 840, 260) stays over it.
    EXPECT_EQ(Play("tap 840 260\ntap-node Ball\ntap-node \"Canvas/Corner Button\"\n", 1000, 800),
              ScriptRunner::Next::kDone);
    EXPECT_EQ(g_seen.clicks, 3);
    Vec2 p = ScriptRunner::ToScreen({640, 360}, 1000, 800);
    EXPECT_NEAR(p.x, 500, 1e-3);
    EXPECT_NEAR(p.y, 400, 1e-3);
    p = ScriptRunner::ToScreen({840, 260}, 1000, 800);
    // The scale is 800 / 720 = 1.111, so 200 reference px right of the centre become 222.2 and x
    // is 722.2; y is 260 * 1.111 = 288.9.
    EXPECT_NEAR(p.x, 500 + 200 * 800 / 720.0f, 1e-3);
    EXPECT_NEAR(p.y, 260 * 800 / 720.0f, 1e-3);
}

TEST_F(ScriptRunnerTest, WaitsCountFramesAndInputTakesFrames) {
    // wait 0 takes no frame, and 0.1 s at 60 steps a second gives the drag its 6 moves; the whole
    // script takes 44 frames.
    EXPECT_EQ(Play("wait 0.5\nframes 3\nwait 0\ntap 0 0\ndrag 0 0 10 10 0.1\nback\n"),
              ScriptRunner::Next::kDone);
    // 30 + 3 frames, a tap's down and up, a drag's down, 6 moves and up, the back key.
    EXPECT_EQ(engine->FrameCount(), 30u + 3 + 2 + 8 + 1);
    EXPECT_EQ(g_seen.backs, 1);
}

TEST_F(ScriptRunnerTest, DragNodeCarriesItOntoAnotherNode) {
    EXPECT_EQ(Play("drag-node Box Ball 0.2\nframes 1\n"), ScriptRunner::Next::kDone);
    Vec3 box = Scene::Find("Box")->WorldPosition();
    EXPECT_NEAR(box.x, 2, 1e-3);
    EXPECT_NEAR(box.y, 1, 1e-3);
}

TEST_F(ScriptRunnerTest, PauseResumeQuitReachTheGame) {
    // Pause, resume and quit act within BeforeFrame, so no frame is stepped, and quit ends the run
    // before wait 5 can ask for any.
    EXPECT_EQ(Play("pause\nresume\nquit\nwait 5\n"), ScriptRunner::Next::kQuit);
    EXPECT_EQ(g_seen.pauses, (std::vector<bool>{true, false}));
    EXPECT_TRUE(g_seen.quit);
    EXPECT_EQ(engine->FrameCount(), 0u);
}

TEST_F(ScriptRunnerTest, DumpsToStdoutAndToTheFileAsked) {
    std::string file = (dir / "state.json").string();
    EXPECT_EQ(Play("tap-node Ball\ndump\ndump \"" + file + "\"\n"), ScriptRunner::Next::kDone);
    // parse rejects anything after the first JSON value, so this also shows that the dump with a
    // file name printed nothing to out.
    nlohmann::json printed = nlohmann::json::parse(out.str());
    EXPECT_EQ(printed["seen"]["clicks"], 1);
    std::ifstream in(file);
    EXPECT_EQ(nlohmann::json::parse(in), printed);
}

TEST_F(ScriptRunnerTest, ExpectPassesOrStopsWithTheLineAndBothValues) {
    EXPECT_EQ(
        Play("tap-node Ball\nexpect seen.clicks 1\nexpect seen {\"backs\": 0, \"clicks\": 1}\n"),
        ScriptRunner::Next::kDone);
    EXPECT_EQ(err.str(), "");

    EXPECT_EQ(Play("frames 1\nexpect seen.clicks 2\ntap-node Ball\n"), ScriptRunner::Next::kFail);
    // A failed expect exits with 1; a script that cannot be carried out exits with 2, as the tests
    // below check.
    EXPECT_EQ(runner->ExitCode(), 1);
    EXPECT_EQ(err.str(), "expect failed at line 2: seen.clicks is 0, expected 2\n");
    EXPECT_EQ(g_seen.clicks, 0);  // nothing after the failed line ran
}

TEST_F(ScriptRunnerTest, ExpectOnAbsentKeySaysNull) {
    EXPECT_EQ(Play("expect seen.nothing \"x\"\n"), ScriptRunner::Next::kFail);
    EXPECT_EQ(err.str(), "expect failed at line 1: seen.nothing is null, expected \"x\"\n");
}

TEST_F(ScriptRunnerTest, MissingOrInactiveNodeStopsWithExitTwo) {
    for (const char* line :
         {"tap-node Canvas/Off", "tap-node Nowhere", "drag-node Box Canvas/Off"}) {
        err.str("");
        EXPECT_EQ(Play(std::string("frames 1\n") + line + "\n"), ScriptRunner::Next::kFail) << line;
        EXPECT_EQ(runner->ExitCode(), 2);
        EXPECT_NE(err.str().find("script t.txt:2: "), std::string::npos) << err.str();
        EXPECT_NE(err.str().find("no active node"), std::string::npos) << err.str();
    }
}

TEST_F(ScriptRunnerTest, CallReachesAnOperationAndAnUnknownOneStopsTheRun) {
    EXPECT_EQ(Play("call \"Main Camera\" Ping 7\n"), ScriptRunner::Next::kDone);
    EXPECT_EQ(g_seen.pings, std::vector<int>{7});
    EXPECT_EQ(err.str(), "");

    // A misspelt operation is a mistake in the script, not a message nobody takes.
    EXPECT_EQ(Play("call \"Main Camera\" Pong 7\ncall \"Main Camera\" Ping 8\n"),
              ScriptRunner::Next::kFail);
    EXPECT_EQ(runner->ExitCode(), 2);
    EXPECT_EQ(err.str(), "script t.txt:1: call: node 'Main Camera' has no operation 'Pong'\n");
    EXPECT_TRUE(g_seen.pings.empty());
}

TEST_F(ScriptRunnerTest, NamesFromTheScriptAreShownEscaped) {
    EXPECT_EQ(Play("tap-node \"Canvas/\x1b]0;owned\x07\"\n"), ScriptRunner::Next::kFail);
    EXPECT_EQ(err.str(), "script t.txt:1: tap-node: no active node 'Canvas/\\x1b]0;owned\\x07'\n");
    err.str("");
    // 1 followed by byte 7 is not JSON, so the expected value is text and is shown without quotes,
    // with the byte escaped.
    EXPECT_EQ(Play("expect seen.clicks\x1b[2J 1\x07\n"), ScriptRunner::Next::kFail);
    EXPECT_EQ(err.str(), "expect failed at line 1: seen.clicks\\x1b[2J is null, expected 1\\x07\n");
}

TEST_F(ScriptRunnerTest, ScreenshotsWithoutWindowWarnOnce) {
    EXPECT_EQ(Play("screenshot a.png\nscreenshot b.png\n"), ScriptRunner::Next::kDone);
    EXPECT_EQ(err.str(), "script t.txt:1: warning: no window, so no screenshot is written\n");
    window = true;
    err.str("");
    EXPECT_EQ(Play("screenshot c.png\n"), ScriptRunner::Next::kDone);
    EXPECT_EQ(err.str(), "");
    // Play does not clear shots, so the names of both runs are here, including the two asked for
    // without a window.
    EXPECT_EQ(shots, (std::vector<std::string>{"a.png", "b.png", "c.png"}));
    // The picture is of the next frame drawn.
    EXPECT_EQ(engine->FrameCount(), 1u);
}

}  // namespace
}  // namespace tidy::test
