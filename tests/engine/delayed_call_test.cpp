// One-shot delayed calls: Component::Invoke, keyed by owner and name.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace tidy::test {
namespace {

class Caller : public Component {
  public:
    const char* TypeName() const override { return "Caller"; }
    std::vector<std::string>* log = nullptr;
    void Update() override { log->push_back("update"); }
    void LateUpdate() override { log->push_back("late"); }
    // Schedules a call that records its name and the frame it ran in.
    void Later(const std::string& name, float delay) {
        Invoke(
            name, [this, name] { log->push_back(name + ":" + std::to_string(Time::FrameCount())); },
            delay);
    }
};

class DelayedCallTest : public EngineTest {
  protected:
    Caller* Make(const std::string& name = "C") {
        if (!engine) Start();
        auto* n = Scene::CreateNode(name);
        auto* c = n->AddComponent<Caller>();
        c->log = &log;
        engine->AwakeTree(n);
        return c;
    }
    int Count(const std::string& entry) const {
        return static_cast<int>(std::count(log.begin(), log.end(), entry));
    }
    std::vector<std::string> log;
};

TEST_F(DelayedCallTest, FiresOnceInTheFrameItFallsDue) {
    struct Case {
        float delay;
        float timeScale;
        int frame;  // the frame of 1/60 s it runs in
    };
    for (Case k : {Case{0.5f, 1, 30}, Case{1.0f / 60, 1, 1}, Case{0.5f, 0.5f, 60}, Case{0, 1, 1},
                   Case{-1, 1, 1}}) {
        SCOPED_TRACE("delay " + std::to_string(k.delay) + " scale " + std::to_string(k.timeScale));
        log.clear();
        engine.reset();  // a fresh clock for each case
        Caller* c = Make();
        Time::SetTimeScale(k.timeScale);
        c->Later("x", k.delay);
        EXPECT_TRUE(log.empty());  // never from inside the call, even with no delay
        EXPECT_TRUE(c->IsInvoking("x"));
        Frames(k.frame - 1);
        EXPECT_EQ(Count("x:" + std::to_string(k.frame - 1)), 0);
        EXPECT_TRUE(c->IsInvoking("x"));
        Frames(1);
        const std::string fired = "x:" + std::to_string(k.frame);
        ASSERT_EQ(Count(fired), 1);
        // After the frame's updates, before its late updates.
        auto at = std::find(log.begin(), log.end(), fired);
        EXPECT_EQ(*(at - 1), "update");
        EXPECT_EQ(*(at + 1), "late");
        EXPECT_FALSE(c->IsInvoking("x"));
        Frames(120);
        int calls = 0;
        for (auto& l : log) calls += l.rfind("x:", 0) == 0;
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(DelayedCallTest, DueTogetherRunInTheOrderScheduledAndCallsMadeInACallWaitAFrame) {
    Caller* c = Make();
    c->Later("b", 0.5f);
    c->Later("a", 0.5f);
    c->Invoke(
        "outer",
        [c] {
            c->log->push_back("outer");
            c->Later("inner", 0);
        },
        0.5f);
    Frames(30);
    std::vector<std::string> calls;
    for (auto& l : log)
        if (l != "update" && l != "late") calls.push_back(l);
    EXPECT_EQ(calls, (std::vector<std::string>{"b:30", "a:30", "outer"}));
    Frames(1);
    EXPECT_EQ(Count("inner:31"), 1);
}

TEST_F(DelayedCallTest, CancelByNameOrAllOfTheOwner) {
    Caller* c = Make("C");
    Caller* other = Make("D");
    c->Later("keep", 0.2f);
    c->Later("drop", 0.2f);
    c->Later("drop", 0.3f);  // one name may have several calls: cancelling stops them all
    other->Later("drop", 0.2f);
    c->CancelInvoke("drop");
    EXPECT_FALSE(c->IsInvoking("drop"));
    EXPECT_TRUE(other->IsInvoking("drop"));  // the key is owner and name
    Frames(30);
    EXPECT_EQ(Count("keep:12"), 1);
    EXPECT_EQ(Count("drop:12"), 1);  // the other owner's
    EXPECT_EQ(Count("drop:18"), 0);

    c->Later("p", 0.2f);
    c->Later("q", 0.2f);
    c->CancelInvoke("");
    Frames(30);
    EXPECT_EQ(Count("p:42"), 0);
    EXPECT_EQ(Count("q:42"), 0);
}

TEST_F(DelayedCallTest, GoneWithItsOwner) {
    Caller* own = Make("Own");
    Caller* child = Make("Child");
    SceneNode* parent = Scene::CreateNode("Parent");
    child->node().SetParent(parent);
    own->Later("x", 0.2f);
    child->Later("y", 0.2f);
    own->node().Destroy();
    parent->Destroy();  // the child's component goes with its parent
    Frames(1);          // both are removed at the end of this frame
    Frames(30);
    for (auto& l : log) {
        EXPECT_NE(l.rfind("x:", 0), 0u) << l;
        EXPECT_NE(l.rfind("y:", 0), 0u) << l;
    }
}

}  // namespace
}  // namespace tidy::test
