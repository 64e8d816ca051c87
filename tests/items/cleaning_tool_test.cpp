// The cleaning tools played by pointer input on the shipped rooms: drops that clean, drops that
// miss, the used-up mark, the lock against other input, the timing of a wipe and the tutorial.
#include "items/cleaning_tool.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "game_harness.h"
#include "items/item.h"
#include "level/room_scene.h"
#include "level/tutorial.h"
#include "platform/animation.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/screen.h"
#include "platform/ui.h"
#include "state/game_data.h"
#include "state/tutorial_flags.h"

namespace tidy::test {
namespace {

// Counts the "FadeOut_CleaningTool" messages its node receives, whatever the item itself does
// with them, and notes the order in which the nodes received them.
class FadeProbe : public Component {
  public:
    FadeProbe() {
        Op("FadeOut_CleaningTool", [this] {
            ++received;
            order.push_back(node().Id());
        });
    }
    const char* TypeName() const override { return "FadeProbe"; }
    int received = 0;
    static inline std::vector<uint64_t> order;
};

class ToolsTest : public GameHarness {
  protected:
    // Frames short enough that the 0.02 s steps of the flights are not stretched.
    void SetUp() override {
        GameHarness::SetUp();
        frame = 0.01f;
    }
    // A fresh run with the process-wide objects of "Boot" (for the cues), then room `room`.
    void StartRoom(int room, bool tutorialDone = true) {
        engine.reset();
        ResetGameStatics();
        FadeProbe::order.clear();
        HarnessOptions o;
        o.tutorialDone = tutorialDone;
        StartEngine(o);
        LoadNow("Boot");
        SetDevelopmentRoom(room);
        LoadNow("Room");
        engine->Step(frame);  // the tools made on the room's first frame take their slots
        for (int k = 1; k <= 3; ++k) {
            tools[k - 1] =
                Node("Tool0" + std::to_string(k) + "Mask")->Child(0)->GetComponent<CleaningTool>();
            ASSERT_NE(tools[k - 1], nullptr);
            for (SceneNode* d : Dirt(k)) d->AddComponent<FadeProbe>();
        }
    }
    CleaningTool& Tool(int k) { return *tools[k - 1]; }

    // The live items that the tool of slot k cleans, in creation order.
    static std::vector<SceneNode*> Dirt(int k) {
        std::vector<SceneNode*> out;
        std::string layer = "Tool" + std::to_string(k) + "Interact";
        Engine::Current().ForEachComponent([&](Component* c) {
            if (dynamic_cast<CircleCollider2D*>(c) && c->node().Layer() == layer &&
                !c->node().IsDestroyed())
                out.push_back(&c->node());
            return true;
        });
        std::sort(out.begin(), out.end(),
                  [](SceneNode* a, SceneNode* b) { return a->Id() < b->Id(); });
        return out;
    }
    static float Radius(SceneNode* n) { return n->GetComponent<CircleCollider2D>()->WorldRadius(); }
    static int Received(SceneNode* n) { return n->GetComponent<FadeProbe>()->received; }
    static Vec2 Flat(Vec3 v) { return {v.x, v.y}; }

    // Drags the tool of slot k from its centre so that the tool itself lands on `world`. The drag
    // begins at the first move, so the grip is the offset from the tool to that first point.
    void DropTool(int k, Vec3 world, int moves = 5) {
        Vec2 from = CentreOf(&Tool(k).node());
        Vec2 target = Screen::WorldToScreen(world);
        float m = static_cast<float>(moves);
        Vec2 to = (target * m - from) * (1 / (m - 1));
        Drag(from, to, moves);
    }
    int Plays(const std::string& clip) const {
        int n = 0;
        for (auto& e : engine->Recorder()->events) n += e.clip == clip && e.what == "play";
        return n;
    }
    // Frames until `done` holds; the seconds that took, or -1 after `limit`.
    template <class F>
    float Until(F done, float limit = 5) {
        double t0 = engine->Now();
        while (!done()) {
            if (engine->Now() - t0 > limit) return -1;
            engine->Step(frame);
        }
        return static_cast<float>(engine->Now() - t0);
    }
    float Home(int k) {
        return Until([&] {
            return CleaningTool::activeToolNo == 0 && !Tool(k).bMovingBack && AtHome(k) &&
                   SlotLookOn(k);
        });
    }
    bool AtHome(int k) {
        CleaningTool& t = Tool(k);
        Vec3 p = t.node().WorldPosition();
        return t.node().Parent() == t.StartParent.Get() &&
               std::fabs(p.x - t.StartPosition.x) < 1e-4f &&
               std::fabs(p.y - t.StartPosition.y) < 1e-4f;
    }
    static bool SlotLookOn(int k) {
        SceneNode* slot = Scene::Find("Tool0" + std::to_string(k) + "Mask");
        return slot->GetComponent<Mask>()->enabled() && slot->GetComponent<Image>()->enabled();
    }
    static bool MarkOn(int k) {
        SceneNode* mark = Scene::Find("Canvas/ToolSlot" + std::to_string(k) + "/toolInactive");
        return mark->GetComponent<Image>()->enabled();
    }
    static Animator& Wiper(CleaningTool& t) { return *t.node().Child(0)->GetComponent<Animator>(); }

    std::array<CleaningTool*, 3> tools{};
};

// A point that one drop's circle reaches from both dirt nodes, if there is one.
bool PointReachingBoth(SceneNode* a, SceneNode* b, float ra, float rb, Vec3& out) {
    Vec3 pa = a->WorldPosition(), pb = b->WorldPosition();
    float d = std::hypot(pb.x - pa.x, pb.y - pa.y);
    float nearA = ra + CleaningTool::kReach, nearB = rb + CleaningTool::kReach;
    // Along the line between them: within nearA of a and within nearB of b.
    float lo = std::max(0.0f, d - nearB), hi = std::min(d, nearA);
    if (d == 0 || lo > hi - 0.1f) return false;
    float u = (lo + hi) / 2 / d;
    out = {pa.x + (pb.x - pa.x) * u, pa.y + (pb.y - pa.y) * u, pa.z};
    return true;
}

TEST_F(ToolsTest, ASpongeOverTwoStainsCleansBothInOneDropWithOneWipe) {
    // The first room whose shipped layout puts two stains within one drop's reach.
    SceneNode *a = nullptr, *b = nullptr;
    Vec3 drop;
    for (int room = 1; room <= 8 && !a; ++room) {
        StartRoom(room);
        RecordProperty("room", room);
        auto stains = Dirt(3);
        for (size_t i = 0; i < stains.size() && !a; ++i)
            for (size_t j = i + 1; j < stains.size() && !a; ++j)
                if (PointReachingBoth(stains[i], stains[j], Radius(stains[i]), Radius(stains[j]),
                                      drop)) {
                    a = stains[i];
                    b = stains[j];
                }
    }
    ASSERT_NE(a, nullptr) << "no room has two stains within one sponge drop";
    // Nothing else of the sponge's lies under that drop.
    for (SceneNode* s : Dirt(3)) {
        if (s == a || s == b) continue;
        ASSERT_FALSE(
            s->GetComponent<CircleCollider2D>()->OverlapsCircle(Flat(drop), CleaningTool::kReach));
    }
    const int before = RoomScene::ToolActionsLeft[2];
    const int clicks = Plays("toolClick");

    DropTool(3, drop);
    EXPECT_EQ(Received(a), 1);
    EXPECT_EQ(Received(b), 1);
    EXPECT_EQ(FadeProbe::order, (std::vector<uint64_t>{a->Id(), b->Id()}));  // as reported
    EXPECT_EQ(RoomScene::ToolActionsLeft[2], before - 2);
    EXPECT_EQ(Tool(3).bIskoriscen, before - 2 <= 0);
    EXPECT_EQ(Plays("toolClick"), clicks + 1);
    EXPECT_EQ(Plays("error"), 0);
    // One wipe, over the last of them.
    EXPECT_EQ(Wiper(Tool(3)).CurrentState(), "UpDownClean");
    Seconds(0.2f);  // the six steps have put it on the stain
    Vec3 at = Tool(3).node().WorldPosition(), last = b->WorldPosition();
    EXPECT_NEAR(at.x, last.x, 1e-3f);
    EXPECT_NEAR(at.y, last.y, 1e-3f);
    EXPECT_GT(Home(3), 0);
    EXPECT_EQ(Received(a) + Received(b), 2);
}

// Each kind wipes with its own animation at its own spot by the dirt, and comes home.
// Each kind wipes with its own animation at its own spot by the dirt, in strokes that show what
// it does (the sponge up and down, the brush side to side, the duster swinging), and comes home
// with its picture back in place.
TEST_F(ToolsTest, EachKindWipesWithItsTriggerAtItsSpot) {
    struct Case {
        int slot;
        const char* state;
        Vec3 offset;
        float minX, minY, minTurn;  // least sweep of the picture: units, units, degrees
        float maxX, maxY;
    };
    for (const Case& c : {Case{1, "DusterClean", {-0.2f, 0, 0}, 0.2f, 0, 40, 1, 1},
                          Case{2, "LeftRightClean", {0, 0.3f, 0}, 0.6f, 0, 0, 1, 0.1f},
                          Case{3, "UpDownClean", {0, 0, 0}, 0, 0.4f, 0, 0.05f, 1}}) {
        SCOPED_TRACE(c.state);
        StartRoom(1);
        SceneNode* dirt = Dirt(c.slot).front();
        SceneNode* picture = Tool(c.slot).node().Child(0);
        DropTool(c.slot, dirt->WorldPosition());
        EXPECT_EQ(Received(dirt), 1);
        EXPECT_EQ(Wiper(Tool(c.slot)).CurrentState(), c.state);
        const float length = Wiper(Tool(c.slot)).CurrentStateLength();
        EXPECT_GE(length, 0.6f);
        EXPECT_LE(length, 1.0f);
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f, r0 = 1e9f, r1 = -1e9f;
        for (int i = 0; i * frame < length; ++i) {
            Vec3 p = picture->LocalPosition();
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
            r0 = std::min(r0, picture->LocalRotation()),
            r1 = std::max(r1, picture->LocalRotation());
            if (i == 30) {  // landed on its spot after six steps, wiping
                Vec3 at = Tool(c.slot).node().WorldPosition(),
                     want = dirt->WorldPosition() + c.offset;
                EXPECT_NEAR(at.x, want.x, 1e-3f);
                EXPECT_NEAR(at.y, want.y, 1e-3f);
            }
            engine->Step(frame);
        }
        EXPECT_GE(x1 - x0, c.minX);
        EXPECT_LE(x1 - x0, c.maxX);
        EXPECT_GE(y1 - y0, c.minY);
        EXPECT_LE(y1 - y0, c.maxY);
        EXPECT_GE(r1 - r0, c.minTurn);
        EXPECT_GT(Home(c.slot), 0);
        EXPECT_TRUE(SlotLookOn(c.slot));
        EXPECT_EQ(Wiper(Tool(c.slot)).CurrentState(), "Idle");
        EXPECT_EQ(picture->LocalRotation(), 0);
        EXPECT_EQ(picture->LocalScale(), (Vec3{1, 1, 1}));
        Vec3 rest = picture->LocalPosition();
        EXPECT_NEAR(rest.x, 0, 1e-4f);
        EXPECT_NEAR(rest.y, 0, 1e-4f);
    }
}

TEST_F(ToolsTest, ADusterOnAStainGivesTheErrorCueAndComesBack) {
    StartRoom(1);
    SceneNode* stain = Dirt(3).front();
    DropTool(1, stain->WorldPosition());
    EXPECT_EQ(Plays("error"), 1);
    EXPECT_EQ(Received(stain), 0);
    EXPECT_EQ(RoomScene::ToolActionsLeft, (std::array<int, 3>{2, 2, 2}));
    EXPECT_EQ(Wiper(Tool(1)).CurrentState(), "Idle");
    EXPECT_FALSE(CleaningTool::bCleaning);
    // Out of the slot's clip on its way, the slot as it was once home.
    Seconds(0.05f);
    EXPECT_EQ(CleaningTool::activeToolNo, 1);
    EXPECT_FALSE(SlotLookOn(1));
    float back = Home(1);
    EXPECT_GT(back, 0);
    EXPECT_LE(back, 10 * 0.02f + 2 * frame + 1e-3f);
    EXPECT_TRUE(SlotLookOn(1));
    EXPECT_FALSE(Tool(1).bIskoriscen);
    EXPECT_FALSE(MarkOn(1));
}

TEST_F(ToolsTest, AUsedUpToolShowsItsMarkOnceHomeAndIgnoresDrags) {
    StartRoom(1);
    auto cobwebs = Dirt(1);
    ASSERT_EQ(cobwebs.size(), 2u);
    for (size_t i = 0; i < cobwebs.size(); ++i) {
        DropTool(1, cobwebs[i]->WorldPosition());
        EXPECT_EQ(Tool(1).bIskoriscen, i == 1);
        EXPECT_FALSE(MarkOn(1));  // not while it is out
        ASSERT_GT(Home(1), 0);
    }
    EXPECT_EQ(RoomScene::ToolActionsLeft[0], 0);
    EXPECT_TRUE(MarkOn(1));
    EXPECT_FALSE(MarkOn(2));
    EXPECT_FALSE(MarkOn(3));

    const int clicks = Plays("toolClick");
    Seconds(1);
    Drag(CentreOf(&Tool(1).node()), {640, 360});
    EXPECT_EQ(Plays("toolClick"), clicks);
    EXPECT_EQ(CleaningTool::activeToolNo, 0);
    EXPECT_FALSE(Tool(1).bDrag);
    EXPECT_TRUE(AtHome(1));
    // The other tools still work.
    DropTool(2, Dirt(2).front()->WorldPosition());
    EXPECT_EQ(CleaningTool::activeToolNo, 2);
}

TEST_F(ToolsTest, WhileAToolIsOutNoItemAndNoOtherToolTakesInput) {
    StartRoom(1);
    Seconds(2.1f);  // past the start pause, which holds the items back on its own
    std::vector<Item*> items;
    engine->ForEachComponent([&](Component* c) {
        if (auto* it = dynamic_cast<Item*>(c);
            it && it->enabled() && c->node().Name().rfind("HLP_", 0) != 0)
            items.push_back(it);
        return true;
    });
    ASSERT_FALSE(items.empty());
    auto allHeldBack = [&] {
        return std::all_of(items.begin(), items.end(), [](Item* it) {
            return it->DragBeginGate() == GateVerdict::ToolOut &&
                   it->TapGate() == GateVerdict::ToolOut;
        });
    };
    // In the hand.
    Vec2 from = CentreOf(&Tool(1).node());
    engine->QueuePointerDown(from);
    engine->Step(frame);
    engine->QueuePointerMove(from + Vec2{40, -40});
    engine->Step(frame);
    EXPECT_EQ(CleaningTool::activeToolNo, 1);
    EXPECT_TRUE(allHeldBack());
    engine->QueuePointerUp(from + Vec2{40, -40});
    engine->Step(frame);
    ASSERT_GT(Home(1), 0);

    // Wiping: the brush is refused (no cue, stays home), and so is a drag of an item.
    DropTool(1, Dirt(1).front()->WorldPosition());
    ASSERT_TRUE(CleaningTool::bCleaning);
    const int clicks = Plays("toolClick");
    Item* item = items.front();
    Vec3 itemAt = item->node().WorldPosition();
    Drag(CentreOf(&Tool(2).node()), {640, 400});
    Drag(Screen::WorldToScreen(itemAt), {640, 300});
    EXPECT_EQ(Plays("toolClick"), clicks);
    EXPECT_TRUE(AtHome(2));
    EXPECT_FALSE(Tool(2).bDrag);
    EXPECT_EQ(CleaningTool::activeToolNo, 1);
    EXPECT_EQ(item->node().WorldPosition(), itemAt);
    EXPECT_TRUE(allHeldBack());
    // A refused drag begin on any tool clears the shared cleaning flag all the same.
    EXPECT_FALSE(CleaningTool::bCleaning);

    ASSERT_GT(Home(1), 0);
    EXPECT_TRUE(std::none_of(items.begin(), items.end(),
                             [](Item* it) { return it->DragBeginGate() == GateVerdict::ToolOut; }));
}

TEST_F(ToolsTest, TheCleaningSequenceLastsItsStepsAndTheWipeAndHoldsTheFlagHalfASecondMore) {
    StartRoom(1);
    DropTool(3, Dirt(3).front()->WorldPosition());
    EXPECT_TRUE(CleaningTool::bCleaning);
    EXPECT_TRUE(RoomScene::bTaskAnim);
    const float wipe = Wiper(Tool(3)).CurrentStateLength();
    const float want =
        6 * 0.02f + 0.1f + wipe + 10 * 0.02f;  // the two end-of-frame waits are this frame's
    float home = Home(3);
    EXPECT_GE(home, want - 1e-3f);
    EXPECT_LE(home, want + 2 * frame + 1e-3f);
    EXPECT_TRUE(CleaningTool::bCleaning);
    float held = Until([] { return !CleaningTool::bCleaning; });
    EXPECT_NEAR(held, 0.5f, frame + 1e-3f);
}

TEST_F(ToolsTest, DuringTheTutorialOnlyTheDusterAtItsStepIsPickedUpAndItsCleaningMovesTheStepOn) {
    StartRoom(1, /*tutorialDone=*/false);
    ASSERT_TRUE(TutorialFlags::Runs());
    // The steps are set by hand here; the tutorial's own run would move them on its clock.
    if (auto* tut = Scene::FindObjectOfType<Tutorial>()) {
        tut->StopAllSequences();
        tut->SetEnabled(false);
    }
    struct Case {
        int phase, slot;
        bool taken;
    };
    for (const Case& c : {Case{0, 1, false}, Case{1, 1, false}, Case{3, 1, false},
                          Case{2, 2, false}, Case{2, 3, false}, Case{2, 1, true}}) {
        SCOPED_TRACE("phase " + std::to_string(c.phase) + ", slot " + std::to_string(c.slot));
        TutorialFlags::TutorialPhase = c.phase;
        const int clicks = Plays("toolClick");
        Vec2 from = CentreOf(&Tool(c.slot).node());
        engine->QueuePointerDown(from);
        engine->Step(frame);
        engine->QueuePointerMove(from + Vec2{60, 0});
        engine->Step(frame);
        EXPECT_EQ(Tool(c.slot).bDrag, c.taken);
        EXPECT_EQ(Plays("toolClick"), clicks + (c.taken ? 1 : 0));
        engine->QueuePointerUp(from + Vec2{60, 0});
        engine->Step(frame);
        ASSERT_GE(Home(c.slot), 0);
        EXPECT_EQ(TutorialFlags::TutorialPhase, c.phase);  // a drop on nothing moves no step
    }
    DropTool(1, Dirt(1).front()->WorldPosition());
    EXPECT_EQ(TutorialFlags::TutorialPhase, 3);
}

// The tutorial's demonstration sends the duster home with no lock taken; a grab during that
// flight would leave the duster marked as dragged for good once the flight lands.
TEST_F(ToolsTest, AToolOnItsWayHomeIsNotPickedUpAndCanBeAfterwards) {
    StartRoom(1, /*tutorialDone=*/false);
    if (auto* tut = Scene::FindObjectOfType<Tutorial>()) {
        tut->StopAllSequences();
        tut->SetEnabled(false);
    }
    CleaningTool& duster = Tool(1);
    duster.node().SetParent(Node("ActiveTool"), true);
    duster.node().SetWorldPosition(duster.StartPosition + Vec3{3, -1, 0});
    duster.StartMoveBack();
    TutorialFlags::TutorialPhase = 2;
    engine->Step(frame);
    const int clicks = Plays("toolClick");
    Vec2 from = CentreOf(&duster.node());
    engine->QueuePointerDown(from);
    engine->Step(frame);
    engine->QueuePointerMove(from + Vec2{60, 0});
    engine->Step(frame);
    EXPECT_FALSE(duster.bDrag);
    EXPECT_EQ(Plays("toolClick"), clicks);
    engine->QueuePointerUp(from + Vec2{60, 0});
    engine->Step(frame);
    ASSERT_GT(Home(1), 0);
    EXPECT_FALSE(duster.bDrag);
    DropTool(1, Dirt(1).front()->WorldPosition());
    EXPECT_EQ(Received(Dirt(1).front()), 1);
    EXPECT_EQ(TutorialFlags::TutorialPhase, 3);
}

TEST_F(ToolsTest, WhenTheTimeRunsOutTheToolInTheHandGoesHomeOnce) {
    StartRoom(1);
    Vec2 from = CentreOf(&Tool(2).node());
    engine->QueuePointerDown(from);
    engine->Step(frame);
    engine->QueuePointerMove(from + Vec2{200, -100});
    engine->Step(frame);
    ASSERT_TRUE(Tool(2).bDrag);
    GameData::bOutOfTime = true;
    engine->Step(frame);
    EXPECT_FALSE(Tool(2).bDrag);
    EXPECT_TRUE(Tool(2).bMovingBack);
    // A move after that no longer carries it; the drop starts a return that ends at once.
    engine->QueuePointerMove(Screen::WorldToScreen(Dirt(2).front()->WorldPosition()));
    engine->Step(frame);
    engine->QueuePointerUp(Screen::WorldToScreen(Dirt(2).front()->WorldPosition()));
    engine->Step(frame);
    EXPECT_GT(Home(2), 0);
    EXPECT_FALSE(Tool(2).bMovingBack);
    EXPECT_EQ(Received(Dirt(2).front()), 0);
    EXPECT_EQ(Plays("error"), 0);
    GameData::bOutOfTime = false;
}

// A drop on a tool that was never picked up, made after the time ran out, sends that tool on a
// return of its own; landing, it must not give back the lock of the tool that is still out.
TEST_F(ToolsTest, AReturnGivesBackOnlyItsOwnToolsLock) {
    StartRoom(1);
    DropTool(1, Dirt(1).front()->WorldPosition());
    Vec2 from = CentreOf(&Tool(2).node());
    engine->QueuePointerDown(from);
    engine->Step(frame);
    engine->QueuePointerMove(from + Vec2{60, 0});
    engine->Step(frame);
    GameData::bOutOfTime = true;
    engine->QueuePointerUp(from + Vec2{60, 0});
    engine->Step(frame);
    Seconds(0.4f);  // the brush's return is over, the duster is still wiping
    EXPECT_TRUE(AtHome(2));
    EXPECT_FALSE(AtHome(1));
    EXPECT_EQ(CleaningTool::activeToolNo, 1);
    EXPECT_GT(Home(1), 0);
    GameData::bOutOfTime = false;
}

}  // namespace
}  // namespace tidy::test
