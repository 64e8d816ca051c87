// The highlight glow and the particle flights to the task counter, on the shipped "Room" scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "items/cleaning_tool.h"
#include "items/glow.h"
#include "items/item.h"
#include "items/particles_controller.h"
#include "platform/content_error.h"
#include "platform/messages.h"
#include "platform/particles.h"
#include "platform/sprite.h"
#include "room_fixture.h"
#include "state/game_data.h"

namespace tidy::test {
namespace {

// Each test starts in room 1 with the level already running. The helpers look up the controller
// and the counter again on each call, and a test drives the flights by sending the task message
// and then stepping frames.
class EffectsTest : public RoomFixture {
  protected:
    void SetUp() override {
        RoomFixture::SetUp();
        StartRoom(1);
        Seconds(2.1f);  // past the start pause
    }

    ParticlesController& Flights() {
        auto* pc = Room().psController->GetComponent<ParticlesController>();
        EXPECT_NE(pc, nullptr);
        return *pc;
    }
    // The order is fixed as PS1, PS2, PS3, so index 0 in the tests is the system that the first
    // task takes.
    std::vector<ParticleSystem*> Systems() {
        ParticlesController& pc = Flights();
        return {pc.PS1.Get(), pc.PS2.Get(), pc.PS3.Get()};
    }
    Vec3 Counter() { return Room().animTasks.Node()->WorldPosition(); }
    // The message goes to the main camera's node, not to the controller. One call both raises
    // GameData::CompletedTasks and launches a flight if a system is free.
    void Task(Vec3 at) { SendMessage(Scene::MainCamera(), "TaskCompleted", at); }
    bool AnyFlying() {
        ParticlesController& pc = Flights();
        return pc.bPS1Active || pc.bPS2Active || pc.bPS3Active;
    }
    // Frames until no flight is under way; the number of frames it took.
    int UntilLanded() {
        // The cap of 600 frames ends the loop if a flight never lands. The caller then gets 600,
        // which fails any check on the duration.
        int n = 0;
        while (AnyFlying() && n < 600) {
            engine->Step(frame);
            ++n;
        }
        return n;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Step(frame);
    }
    int DrawnOnLayer(const std::string& layer, DrawCmd::Kind kind) {
        // Draw commands carry the layer as an index, so the name is translated once before
        // counting.
        const int index = SortingLayerIndex(layer);
        return static_cast<int>(std::count_if(
            Drawn().begin(), Drawn().end(),
            [&](const DrawCmd& d) { return d.kind == kind && d.key.layer == index; }));
    }
};

TEST_F(EffectsTest, SystemsAndTheirChildrenFlyOnTheToolLayerAndStartStopped) {
    for (ParticleSystem* ps : Systems()) {
        ASSERT_NE(ps, nullptr);
        EXPECT_EQ(ps->sortingLayer, "TOOL") << ps->node().Path();
        EXPECT_FALSE(ps->IsPlaying()) << ps->node().Path();
        // Without this check a system with no children would pass, because the loop below would
        // have nothing to look at.
        ASSERT_GT(ps->node().ChildCount(), 0) << ps->node().Path();
        for (SceneNode* child : ps->node().Children()) {
            auto* cps = child->GetComponent<ParticleSystem>();
            ASSERT_NE(cps, nullptr) << child->Path();
            EXPECT_EQ(cps->sortingLayer, "TOOL") << child->Path();
            EXPECT_FALSE(cps->IsPlaying()) << child->Path();
        }
    }
    EXPECT_EQ(DrawnOnLayer("TOOL", DrawCmd::kParticle), 0);
}

TEST_F(EffectsTest, EachTaskFliesFromItsItemToTheCounterInAboutHalfASecond) {
    Task({1, -2, 0.4f});
    ParticleSystem* ps1 = Systems()[0];
    const Vec3 start = ps1->node().WorldPosition();
    // The flight takes x and y from the task and puts its own z in place of the given one: 0.4
    // goes in and -1 comes out. Position and active flag are set by the message itself, before any
    // frame has run.
    EXPECT_EQ(start, (Vec3{1, -2, -1}));
    EXPECT_TRUE(Flights().bPS1Active);
    EXPECT_EQ(GameData::CompletedTasks, 1);

    // A quarter of a second is half the flight, so the system should be near the midpoint of start
    // and counter. The tolerance of 0.35 leaves room for frame rounding and a path that is not
    // exactly even.
    Seconds(0.25f);
    const Vec3 mid = ps1->node().WorldPosition();
    const Vec3 counter = Counter();
    EXPECT_NEAR(mid.x, (start.x + counter.x) / 2, 0.35f);
    EXPECT_NEAR(mid.y, (start.y + counter.y) / 2, 0.35f);
    EXPECT_TRUE(ps1->IsPlaying());
    EXPECT_GT(DrawnOnLayer("TOOL", DrawCmd::kParticle), 10);  // the sparkle trail is seen

    // Counting starts 0.25 s into the flight, so about 0.25 s should remain, give or take two and
    // a half frames.
    const int frames = UntilLanded();
    EXPECT_NEAR(frames * frame, 0.25f, 2.5f * frame);
    // Landing is compared exactly: the last step must put the system on the counter's x and y, not
    // merely close to them, and z stays at -1.
    EXPECT_EQ(ps1->node().WorldPosition(), (Vec3{counter.x, counter.y, -1}));
    // Landing stops emission in the system and its children, but particles already emitted live
    // on. That is why the empty layer is checked a second later and not here.
    EXPECT_FALSE(ps1->IsPlaying());
    for (SceneNode* child : ps1->node().Children())
        EXPECT_FALSE(child->GetComponent<ParticleSystem>()->IsPlaying()) << child->Path();
    Seconds(1);
    EXPECT_EQ(DrawnOnLayer("TOOL", DrawCmd::kParticle), 0);  // the trail has faded out
}

TEST_F(EffectsTest, FourTasksWithinHalfASecondLaunchThreeFlightsAndTheFourthNone) {
    // The tasks go out at 0, 0.1, 0.2 and 0.3 s. A flight lasts about 0.5 s, so all three systems
    // are still busy when the fourth task arrives, and also at the checks 0.4 s after the first.
    const Vec3 from[4] = {{-3, -1, 0}, {0, -2, 0}, {3, -1, 0}, {4, -3, 0}};
    for (const Vec3& at : from) {
        Task(at);
        Frames(6);  // 0.1 s between tasks
    }
    EXPECT_EQ(GameData::CompletedTasks, 4);  // the fourth task still counts
    std::vector<ParticleSystem*> systems = Systems();
    for (ParticleSystem* ps : systems) EXPECT_EQ(ps->PlayCount(), 1) << ps->node().Path();
    ParticlesController& pc = Flights();
    EXPECT_TRUE(pc.bPS1Active && pc.bPS2Active && pc.bPS3Active);

    UntilLanded();
    // The counts are still one each after all have landed, so the fourth task was dropped and not
    // queued for a later launch.
    for (ParticleSystem* ps : systems) EXPECT_EQ(ps->PlayCount(), 1) << ps->node().Path();
    // Once a system is free again, the next task takes the first free one.
    Task({2, -2, 0});
    // The message reserves the system but does not play it yet: the sum stays 1 + 1 + 1 = 3 until
    // the next frame, when the first system goes to 2.
    EXPECT_EQ(systems[0]->PlayCount() + systems[1]->PlayCount() + systems[2]->PlayCount(), 3);
    Frames(1);
    EXPECT_EQ(systems[0]->PlayCount(), 2);
    EXPECT_EQ(systems[1]->PlayCount(), 1);
}

struct EndCase {
    const char* name;
    bool toolCleaningAtEnd;  // CleaningTool::bCleaning when the flight lands
    bool toolCleaningAfter;  // ... and when the wait is over
    bool itemCleaning;       // Item::bCleaning throughout
    float wait;              // seconds from landing to the flag's decision
    bool taskAnim;           // RoomScene::bTaskAnim then
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of EndCase.
// Failure messages then show the case name instead of raw bytes.
void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class FlightEndTest : public EffectsTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(FlightEndTest, TheLastFlightDecidesTheTaskAnimationFlagAfterItsWait) {
    const EndCase& c = GetParam();
    RoomScene::bTaskAnim = true;  // raised by the item or tool whose task this is
    Item::bCleaning = c.itemCleaning;
    Task({0, -2, 0});
    // Set while the flight is under way, so that the value is in place in the frame of the
    // landing, when the wait is chosen.
    CleaningTool::bCleaning = c.toolCleaningAtEnd;
    UntilLanded();
    // Changed after the landing frame, so the wait is already chosen and this value can affect
    // just the decision at its end.
    CleaningTool::bCleaning = c.toolCleaningAfter;

    // Adding 0.5 rounds to the nearest frame; plain truncation could turn 17.999 into 17. At 60
    // frames a second, 0.3 s gives 18, so the flag is checked after 16 frames and again after 20.
    const int waitFrames = static_cast<int>(c.wait / frame + 0.5f);
    Frames(waitFrames - 2);
    EXPECT_TRUE(RoomScene::bTaskAnim) << "before the wait is over";
    Frames(4);
    EXPECT_EQ(RoomScene::bTaskAnim, c.taskAnim);
}

// The second and fourth rows differ in when the tool cleans, which separates the reading that sets
// the wait from the one that sets the result. The case names become test names, so they may hold
// only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlightEndTest,
    ::testing::Values(EndCase{"NothingRuns", false, false, false, 0.3f, false},
                      EndCase{"ToolFinishesDuringTheLongerWait", true, false, false, 0.7f, false},
                      EndCase{"ToolStillCleans", true, true, false, 0.7f, true},
                      EndCase{"ToolStartsCleaningAfterTheLanding", false, true, false, 0.3f, true},
                      EndCase{"ItemSequenceStillRuns", false, false, true, 0.3f, true}),
    [](const ::testing::TestParamInfo<EndCase>& i) { return std::string(i.param.name); });

TEST_F(EffectsTest, AFlightStillUnderWayKeepsTheFlagUpWhenAnEarlierOneEnds) {
    RoomScene::bTaskAnim = true;
    Task({-3, -2, 0});
    // The head start of 20 frames is a third of a second, just more than the 0.32 s waited below.
    // With a shorter one the second flight would have landed before the check.
    Frames(20);
    Task({3, -2, 0});
    // The first lands and waits 0.3 s while the second is still flying.
    while (Flights().bPS1Active) engine->Step(frame);
    Seconds(0.32f);
    EXPECT_TRUE(Flights().bPS2Active);
    EXPECT_TRUE(RoomScene::bTaskAnim);
    UntilLanded();
    Seconds(0.32f);
    EXPECT_FALSE(RoomScene::bTaskAnim);
}

// The first item of the room that draws a sprite.
SceneNode* AnItem() {
    // The cast gives null for other component types, so the search stops at the first Item or
    // class derived from it.
    Component* c = Scene::FindComponent([](Component& c) { return dynamic_cast<Item*>(&c); });
    return c ? &c->node() : nullptr;
}

TEST_F(EffectsTest, TheGlowSitsUnderItsItemAndFollowsItIntoTheDragLayer) {
    SceneNode* glowNode = Node("GLOW");
    ASSERT_NE(glowNode, nullptr);
    auto* glow = glowNode->GetComponent<Glow>();
    ASSERT_NE(glow, nullptr);
    SceneNode* item = AnItem();
    ASSERT_NE(item, nullptr);
    auto* itemSprite = item->GetComponent<SpriteRenderer>();
    const std::string glowArt = glow->imgGlow->sprite;
    // The index in the draw list is the drawing order, so a smaller one lies underneath; -1 means
    // not drawn. Node and art must both match.
    auto drawnAt = [&](uint64_t node, const std::string& art) {
        for (size_t i = 0; i < Drawn().size(); ++i)
            if (Drawn()[i].node == node && Drawn()[i].art == art) return static_cast<int>(i);
        return -1;
    };
    EXPECT_EQ(drawnAt(glowNode->Id(), glowArt), -1);  // none at the start

    glow->ActiveItem = item;
    engine->Step(frame);
    const int glowAt = drawnAt(glowNode->Id(), glowArt);
    const int itemAt = drawnAt(item->Id(), itemSprite->sprite);
    ASSERT_GE(glowAt, 0);
    // Being strictly above glowAt also rules out -1, so both indices can be used below.
    ASSERT_GT(itemAt, glowAt) << "drawn under its item";
    const DrawCmd& halo = Drawn()[glowAt];
    EXPECT_EQ(halo.key.layer, SortingLayerIndex("Default"));
    EXPECT_EQ(halo.key.order, itemSprite->sortingOrder - 1);
    EXPECT_GT(halo.key.layer, SortingLayerIndex("Background")) << "over the room picture";
    EXPECT_NEAR(halo.center.x, item->WorldPosition().x, 1e-5f);
    EXPECT_NEAR(halo.center.y, item->WorldPosition().y, 1e-5f);
    // The glow must be larger than the item in both directions, or the item drawn over it would
    // cover it.
    EXPECT_GT(halo.size.x, Drawn()[itemAt].size.x);
    EXPECT_GT(halo.size.y, Drawn()[itemAt].size.y);

    // Dragged: the item goes up to "MOVE" and moves in its update; the glow is there the same
    // frame, above every item still lying in the room and under the dragged one.
    itemSprite->sortingLayer = "MOVE";
    // Order 10 in the new layer should give the glow order 9, by the same rule of one below the
    // item.
    itemSprite->sortingOrder = 10;
    item->SetWorldPosition({0.5f, -1.5f, 0});
    engine->Step(frame);
    EXPECT_EQ(glowNode->WorldPosition(), item->WorldPosition());
    const int movedAt = drawnAt(glowNode->Id(), glowArt);
    ASSERT_GE(movedAt, 0);
    EXPECT_EQ(Drawn()[movedAt].key.layer, SortingLayerIndex("MOVE"));
    EXPECT_EQ(Drawn()[movedAt].key.order, 9);
    EXPECT_GT(drawnAt(item->Id(), itemSprite->sprite), movedAt);
}

TEST_F(EffectsTest, TheGlowHidesWhenReleasedOrWhenItsItemIsRemoved) {
    auto* glow = Node("GLOW")->GetComponent<Glow>();
    SceneNode* item = AnItem();
    ASSERT_TRUE(glow && item);
    auto shown = [&] {
        const std::string art = glow->imgGlow->sprite;
        return std::any_of(Drawn().begin(), Drawn().end(), [&](const DrawCmd& d) {
            return d.node == glow->node().Id() && d.art == art;
        });
    };
    glow->ActiveItem = item;
    engine->Step(frame);
    EXPECT_TRUE(shown());
    glow->ActiveItem = {};
    engine->Step(frame);
    EXPECT_FALSE(shown()) << "released";

    // ActiveItem is set once here and not again: switching the item off hides the glow, and
    // switching it on brings the glow back through the same reference.
    glow->ActiveItem = item;
    item->SetActive(false);
    engine->Step(frame);
    EXPECT_FALSE(shown()) << "the item is switched off";
    item->SetActive(true);
    engine->Step(frame);
    EXPECT_TRUE(shown());
    // The item pointer must not be used after this. ActiveItem is left set on purpose, so the glow
    // itself has to notice that its target is gone.
    item->Destroy();
    engine->Step(frame);
    EXPECT_FALSE(shown()) << "the item was removed";
    EXPECT_FALSE(glow->imgGlow->enabled());
}

TEST_F(EffectsTest, SystemsWithDifferentChildCountsAreAContentError) {
    SceneNode* root = Scene::CreateNode("BadFlights");
    auto* pc = root->AddComponent<ParticlesController>();
    for (int k = 1; k <= 3; ++k) {
        SceneNode* ps = Scene::CreateNode("PS" + std::to_string(k), root);
        ps->AddComponent<ParticleSystem>();
        // Skipping the child for k = 2 gives child counts of 1, 0 and 1, the mismatch that the
        // message below reports.
        if (k != 2) Scene::CreateNode("Sparks", ps)->AddComponent<ParticleSystem>();
    }
    pc->PS1 = root->Child(0);
    pc->PS2 = root->Child(1);
    pc->PS3 = root->Child(2);
    try {
        // The counts are checked on the first step, not when the component is added, which leaves
        // time to assign the three systems above.
        engine->Step(frame);
        FAIL() << "no error";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("PS2 has 0 children, PS1 has 1"), std::string::npos)
            << e.what();
    }
}

}  // namespace
}  // namespace tidy::test
