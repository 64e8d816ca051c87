/*
 * Checks when coroutines owned by a component resume, and that their frames are freed however they
 * end. The sequences write to the same log as Update and LateUpdate, so the order of entries shows
 * the order within a frame. A global counter of live frames has to return to zero by the end of a
 * test, as the tests share it.
 */
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace tidy::test {
namespace {

// Counts live coroutine frames through a local guard, so leaks and early ends show.
int g_alive = 0;
// As a local of a coroutine it lives in the coroutine's frame, so the destructor runs both on a
// normal finish and when a suspended frame is destroyed.
struct Guard {
    Guard() { ++g_alive; }
    ~Guard() { --g_alive; }
};

class Seqs : public Component {
  public:
    const char* TypeName() const override { return "Seqs"; }
    std::vector<std::string> log;
    void Update() override { log.push_back("update"); }
    void LateUpdate() override { log.push_back("late"); }

    // The tag is taken by value: a coroutine copies its parameters into its frame, whereas a
    // reference could dangle after the first suspension.
    TimedSequence WaitThenMark(float s, std::string tag) {
        Guard g;
        log.push_back(tag + ":start");
        co_await Wait(s);
        log.push_back(tag + ":" + std::to_string(Time::FrameCount()));
    }
    TimedSequence Frames(std::string tag) {
        Guard g;
        log.push_back(tag + ":0");
        co_await NextFrame();
        log.push_back(tag + ":next");
        co_await EndOfFrame();
        log.push_back(tag + ":eof");
    }
    TimedSequence Forever(std::string tag) {
        Guard g;
        for (;;) {
            log.push_back(tag);
            co_await NextFrame();
        }
    }
    TimedSequence StopsItself() {
        Guard g;
        log.push_back("self:a");
        co_await NextFrame();
        // Works only if the sequence was started under this same name.
        StopSequence("self");
        log.push_back("self:b");  // runs to the next suspension, then ends
        co_await NextFrame();
        log.push_back("self:never");
    }
    TimedSequence DestroysOwnNode() {
        Guard g;
        co_await NextFrame();
        node().Destroy();
        log.push_back("destroyed-called");
        co_await NextFrame();
        log.push_back("after-destroy");
    }
    // Has no guard, so only the inner sequence counts as alive.
    TimedSequence StartsAnother() {
        co_await NextFrame();
        StartSequence(WaitThenMark(0, "inner"), "inner");
        log.push_back("outer:after-start");
    }
    TimedSequence Throws() {
        co_await NextFrame();
        throw std::runtime_error("boom");
    }
};

class SequenceTest : public EngineTest {
  protected:
    Seqs* Make() {
        Start();
        auto* n = Scene::CreateNode("S");
        auto* s = n->AddComponent<Seqs>();
        // Wakes the component, as the node was made by code and not by a scene load.
        engine->AwakeTree(n);
        return s;
    }
};

TEST_F(SequenceTest, WaitUsesGameTimeAndScale) {
    Seqs* s = Make();
    s->StartSequence(s->WaitThenMark(0.5f, "w"), "w");
    EXPECT_EQ(s->log.back(), "w:start");  // the first step runs at once
    // 29 / 60 is about 0.483 s, still short of the 0.5 s asked for.
    Frames(29);
    EXPECT_EQ(s->log.back(), "late");
    Frames(1);  // 30 frames of 1/60 s make 0.5 s
    // The resume falls between Update and LateUpdate, so the frame ends with "update", "w:30",
    // "late" and the mark is second to last.
    EXPECT_EQ(s->log[s->log.size() - 2], "w:30");
    // A time scale of 0 holds game time, and with it every wait.
    s->StartSequence(s->WaitThenMark(0.1f, "z"), "z");
    Time::SetTimeScale(0);
    Frames(100);
    EXPECT_TRUE(s->IsSequenceRunning("z"));
    Time::SetTimeScale(1);
    // 0.1 s is 6 frames; the seventh absorbs rounding in the summed time.
    Frames(7);
    EXPECT_FALSE(s->IsSequenceRunning("z"));
    EXPECT_EQ(g_alive, 0);
}

TEST_F(SequenceTest, FrameOrderAndFrameWaits) {
    Seqs* s = Make();
    s->StartSequence(s->Frames("f"), "f");
    Frames(1);
    // Update, then the next-frame resume, then LateUpdate, then the end-of-frame resume.
    std::vector<std::string> want{"f:0", "update", "f:next", "late", "f:eof"};
    EXPECT_EQ(s->log, want);
    EXPECT_EQ(g_alive, 0);
}

TEST_F(SequenceTest, StopByNameAllAndFromInside) {
    Seqs* s = Make();
    s->StartSequence(s->Forever("a"), "a");
    s->StartSequence(s->Forever("b"), "b");
    s->StartSequence(s->StopsItself(), "self");
    EXPECT_EQ(g_alive, 3);
    s->StopSequence("a");
    EXPECT_EQ(g_alive, 2);
    EXPECT_FALSE(s->IsSequenceRunning("a"));
    Frames(3);
    // "a" logged only its first step at start. "b" logged that one and one more in each of the 3
    // frames, making 4.
    EXPECT_EQ(std::count(s->log.begin(), s->log.end(), "a"), 1);
    EXPECT_EQ(std::count(s->log.begin(), s->log.end(), "b"), 4);
    EXPECT_NE(std::find(s->log.begin(), s->log.end(), "self:b"), s->log.end());
    EXPECT_EQ(std::find(s->log.begin(), s->log.end(), "self:never"), s->log.end());
    s->StopAllSequences();
    EXPECT_EQ(g_alive, 0);
}

TEST_F(SequenceTest, OwnerDestroyedEndsItsSequences) {
    Seqs* s = Make();
    s->StartSequence(s->Forever("x"), "x");
    // Started without a name; it must end with its owner all the same.
    s->StartSequence(s->WaitThenMark(5, "w"));
    s->node().Destroy();
    EXPECT_EQ(g_alive, 2);  // destruction waits for the end of the frame
    Frames(1);
    EXPECT_EQ(g_alive, 0);
    EXPECT_EQ(engine->RunningSequenceCount(), 0u);
}

TEST_F(SequenceTest, SequenceDestroyingItsOwnNodeEndsSafely) {
    Seqs* s = Make();
    // Read now, because s and its node are freed during the frame below.
    uint64_t id = s->node().Id();
    s->StartSequence(s->DestroysOwnNode(), "d");
    Frames(1);
    // The frame ended safely: the node and the sequence are gone, and no step ran after it.
    EXPECT_EQ(engine->Lookup(id), nullptr);
    EXPECT_EQ(g_alive, 0);
    Frames(3);
    EXPECT_EQ(engine->RunningSequenceCount(), 0u);
}

TEST_F(SequenceTest, NestedStartRunsFirstStepAtOnceAndErrorsAreLogged) {
    Seqs* s = Make();
    s->StartSequence(s->StartsAnother(), "outer");
    s->StartSequence(s->Throws(), "bad");
    Frames(1);
    auto inner = std::find(s->log.begin(), s->log.end(), "inner:start");
    auto after = std::find(s->log.begin(), s->log.end(), "outer:after-start");
    ASSERT_NE(inner, s->log.end());
    // The inner first step runs inside StartSequence, before the outer one goes on.
    EXPECT_LT(inner, after);
    // An exception ends its own sequence only; Frames returns normally and the message reaches the
    // log.
    EXPECT_FALSE(s->IsSequenceRunning("bad"));
    bool logged = false;
    for (auto& l : logs) logged |= l.find("boom") != std::string::npos;
    EXPECT_TRUE(logged);
    // Lets the inner wait of 0 s finish, so its guard is released.
    Frames(2);
    EXPECT_EQ(g_alive, 0);
}

TEST_F(SequenceTest, RepeatingCallsKeyedByName) {
    Seqs* s = Make();
    int ticks = 0;
    s->InvokeRepeating(
        "tick", [&] { ++ticks; }, 0, 1.0f);
    EXPECT_EQ(ticks, 1);  // no delay: the first call is at once
    Frames(60);
    // Calls fall at 0 s, then once a second: 60 frames bring the second, and 120 more the third
    // and fourth.
    EXPECT_EQ(ticks, 2);
    Frames(120);
    EXPECT_EQ(ticks, 4);
    s->CancelInvoke("tick");
    Frames(120);
    EXPECT_EQ(ticks, 4);
}

}  // namespace
}  // namespace tidy::test
