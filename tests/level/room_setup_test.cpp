#include <cmath>
#include <map>
#include <set>

#include "items/cleaning_tool.h"
#include "items/item.h"
#include "level/tutorial.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/sprite.h"
#include "room_fixture.h"
#include "state/game_data.h"
#include "state/item_names.h"
#include "state/items_data.h"

namespace tidy::test {
namespace {

std::vector<Item*> LiveItems() {
    std::vector<Item*> items;
    Engine::Current().ForEachComponent([&](Component* c) {
        if (auto* it = dynamic_cast<Item*>(c);
            it && it->enabled() && it->node().Name().rfind("HLP_", 0) != 0)
            items.push_back(it);
        return true;
    });
    // Creation order is table order.
    std::sort(items.begin(), items.end(),
              [](Item* a, Item* b) { return a->node().Id() < b->node().Id(); });
    return items;
}

class RoomSetup : public RoomFixture, public ::testing::WithParamInterface<int> {};

// What each room's table makes, counted by hand from the tables: tasks, seconds on the
// countdown, and the clean rows of the duster, brush and sponge.
struct RoomNumbers {
    int tasks;
    int seconds;
    std::array<int, 3> toolActions;
};
const RoomNumbers kRooms[8] = {
    {24, 285, {2, 2, 2}}, {27, 270, {2, 2, 2}}, {30, 255, {2, 2, 3}}, {35, 240, {2, 2, 2}},
    {35, 225, {3, 3, 3}}, {39, 210, {3, 2, 2}}, {38, 195, {3, 3, 3}}, {39, 180, {3, 3, 3}},
};

TEST_P(RoomSetup, BuildsEveryRowOnItsAnchorsWithTheRightLayersAndCounts) {
    const int room = GetParam();
    const RoomNumbers& want = kRooms[room - 1];
    StartRoom(room);
    RoomScene* rs = &Room();
    EXPECT_EQ(GameData::TotalTasks, want.tasks);
    EXPECT_EQ(rs->txtAllTasks->text, std::to_string(want.tasks));
    EXPECT_EQ(rs->txtCompletedTasks->text, "0");
    EXPECT_EQ(GameData::TimeLeft, want.seconds);
    EXPECT_EQ(GameData::CurrentLevel, room);
    EXPECT_EQ(RoomScene::ToolActionsLeft, want.toolActions);

    // Every row made one item, in table order, on one of its start anchors.
    auto items = LiveItems();
    ASSERT_EQ(static_cast<int>(items.size()), want.tasks);
    std::map<std::string, int> byLayer;
    size_t i = 0;
    for (const auto& entry : *ItemsData::ActiveRoom) {
        Item* it = items[i++];
        const ItemData& d = entry.data;
        EXPECT_EQ(it->node().Name(), TemplateName(entry.key));
        auto starts = SplitList(d.START_POS_ANCHORS);
        std::string anchor = it->node().Parent()->Name();
        EXPECT_NE(std::find(starts.begin(), starts.end(), anchor), starts.end())
            << entry.key << " on " << anchor;
        EXPECT_EQ(it->node().Parent()->Parent()->Name(), "Room" + std::to_string(room));
        EXPECT_EQ(it->itemActionType, d.ACTION);
        EXPECT_EQ(it->node().LocalScale(), (Vec3{d.SCALE.x, d.SCALE.y, 1})) << entry.key;
        float endRot =
            d.END_ROT == ItemData::kKeepRotation ? static_cast<float>(d.START_ROT) : d.END_ROT;
        EXPECT_EQ(it->endRotation, endRot) << entry.key;
        bool endsOnAnchor = d.ACTION == ItemActionType::move ||
                            d.ACTION == ItemActionType::moveAndChangeSprite ||
                            d.ACTION == ItemActionType::changeSprite;
        EXPECT_EQ(static_cast<bool>(it->EndPosition), endsOnAnchor) << entry.key;
        if (it->EndPosition) {
            EXPECT_EQ(it->EndPosition->Name(), d.END_POS_ANCHOR);
        }
        EXPECT_EQ(it->alternativeEndPositions.size(), SplitList(d.END_POS_ANCHOR2).size());
        Vec3 sp = it->StartPosition, wp = it->node().WorldPosition();
        EXPECT_NEAR(sp.x, wp.x, 1e-5);
        EXPECT_NEAR(sp.y, wp.y, 1e-5);
        ++byLayer[it->node().Layer()];
    }
    // Each tool's dirt is on its slot's layer; everything else stays on the default one.
    const auto& t = want.toolActions;
    EXPECT_EQ(byLayer, (std::map<std::string, int>{{"Default", want.tasks - t[0] - t[1] - t[2]},
                                                   {"Tool1Interact", t[0]},
                                                   {"Tool2Interact", t[1]},
                                                   {"Tool3Interact", t[2]}}));

    // The three tools sit in their slots.
    for (int k = 1; k <= 3; ++k) {
        SceneNode* holder = Scene::Find("Tool0" + std::to_string(k) + "Mask");
        ASSERT_NE(holder, nullptr);
        ASSERT_EQ(holder->ChildCount(), 1);
        auto* tool = holder->Child(0)->GetComponent<CleaningTool>();
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->ToolNo, k);
    }
    // Only this room's containers and the backgrounds are left once the frame has ended.
    SceneNode* imageBg = Scene::Find("ImageBG");
    ASSERT_EQ(imageBg->ChildCount(), 2);
    EXPECT_EQ(imageBg->Child(1)->Name(), "Room" + std::to_string(room));
    // The hint layer is built and hidden.
    EXPECT_FALSE(rs->HintBg.Node()->ActiveSelf());
    EXPECT_FALSE(rs->hints.HintSprites.empty());
    for (const auto& r : rs->hints.HintSprites) {
        ASSERT_NE(r.Get(), nullptr);
        EXPECT_EQ(r->sortingLayer, "HINT");
        EXPECT_EQ(r->color.a, 0.0f);
    }
}

TEST_F(RoomFixture, RoomOneRowsGetTheirAnglesEndAnchorsAndLayers) {
    StartRoom(1);
    std::map<std::string, Item*> byName;
    for (Item* it : LiveItems()) byName.emplace(it->node().Name(), it);
    struct Case {
        const char* name;
        float endRotation;
        const char* endAnchor;  // "" when the item has no end place
        const char* layer;
    };
    const Case cases[] = {
        {"Cobweb", -45, "", "Tool1Interact"},  // no end angle: keeps its start angle
        {"Dirt", 0, "", "Tool2Interact"},
        {"Stain", -170, "", "Tool3Interact"},
        {"LampShade_A", -90, "E9", "Default"},  // changeSprite ends on an anchor
        {"Pillow_A", 0.01f, "E2", "Default"},
        {"Candle", 0.01f, "E8", "Default"},
        {"Rocket", 90, "E12", "Default"},
        {"Drawer", 90, "", "Default"},  // eraseSprite stays where it is
        {"Picture1", 0.01f, "", "Default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(byName.count(c.name));
        Item* it = byName[c.name];
        EXPECT_FLOAT_EQ(it->endRotation, c.endRotation);
        EXPECT_EQ(it->EndPosition ? it->EndPosition->Name() : "", c.endAnchor);
        EXPECT_EQ(it->node().Layer(), c.layer);
    }
}

INSTANTIATE_TEST_SUITE_P(AllRooms, RoomSetup, ::testing::Range(1, 9));

TEST_F(RoomFixture, StartPauseHoldsForTwoSeconds) {
    StartRoom(1);
    EXPECT_TRUE(RoomScene::bPause);
    Seconds(1.9f);
    EXPECT_TRUE(RoomScene::bPause);
    Seconds(0.15f);
    EXPECT_FALSE(RoomScene::bPause);
}

TEST_F(RoomFixture, TheTutorialIsTornDownOnceDoneUnlessTestTutorialForcesIt) {
    StartRoom(1);  // "TUTORIAL" holds 1
    auto* tut = Scene::MainCamera()->GetComponent<Tutorial>();
    EXPECT_FALSE(Tutorial::bTutorial);
    EXPECT_FALSE(tut->enabled());
    Seconds(0.1f);
    EXPECT_EQ(Scene::Find("Canvas/TutorialPointer"), nullptr);  // the pointer's parent went
    GameData::TestTutorial = true;
    Reload();
    tut = Scene::MainCamera()->GetComponent<Tutorial>();
    EXPECT_TRUE(Tutorial::bTutorial);
    EXPECT_TRUE(tut->enabled());
    engine->Step(1.0f / 60);
    EXPECT_EQ(GameData::TutorialShown, 0);
    EXPECT_EQ(Tutorial::TutorialPhase, 1);
    GameData::TestTutorial = false;
}

TEST_F(RoomFixture, HintPicturesShowTheFinishedLook) {
    StartRoom(1);
    std::map<std::string, SpriteRenderer*> byName;
    for (const auto& r : Room().hints.HintSprites) byName[r->node().Name()] = r.Get();
    // A B variant at the end anchor, scaled by the row's factor; none for items that go into a
    // holder.
    ASSERT_TRUE(byName.count("HLP_Pillow_B"));
    EXPECT_EQ(byName["HLP_Pillow_B"]->node().Parent()->Name(), "E2");
    EXPECT_EQ(byName["HLP_Pillow_B"]->node().Parent()->Parent()->Parent()->Name(), "HelpImageBG");
    EXPECT_FALSE(byName.count("HLP_Sweater"));
    EXPECT_FALSE(byName.count("HLP_Cobweb"));
    EXPECT_FALSE(byName.count("HLP_Drawer"));
    // A rotate item's hint sits on its start anchor, turned to its final angle.
    ASSERT_TRUE(byName.count("HLP_Picture1"));
    EXPECT_EQ(byName["HLP_Picture1"]->node().Parent()->Name(), "A15");
    EXPECT_NEAR(byName["HLP_Picture1"]->node().LocalRotation(), 0.01f, 1e-6);
    // A hint never reacts to input.
    SceneNode* h = &byName["HLP_Picture1"]->node();
    EXPECT_FALSE(h->GetComponent<Collider2D>()->enabled());
    EXPECT_FALSE(h->GetComponent<Item>()->enabled());
}

TEST_F(RoomFixture, FourThreeScreenScalesBothLayers) {
    StartRoom(2, 1, 1024, 768);
    EXPECT_NEAR(Scene::Find("ImageBG")->LocalScale().x, 0.96889f, 1e-5);
    EXPECT_NEAR(Room().HintBg.Node()->LocalScale().y, 0.96889f, 1e-5);
    StartRoom(2, 1, 1280, 720);
    EXPECT_EQ(Scene::Find("ImageBG")->LocalScale().x, 1.0f);
}

TEST_F(RoomFixture, ThreeStartAnchorsAreChosenAboutEquallyOften) {
    // Room 1 "Sock1" has the start anchors A27;A28;A33. Each replay of the room draws again.
    std::map<std::string, int> seen;
    const int runs = 150;
    StartRoom(1);
    for (int r = 0; r < runs; ++r) {
        Random::Seed(1000 + static_cast<uint64_t>(r));
        Reload();
        for (Item* it : LiveItems())
            if (it->node().Name() == "Sock1") ++seen[it->node().Parent()->Name()];
    }
    ASSERT_EQ(seen.size(), 3u);
    for (auto& [anchor, count] : seen) EXPECT_NEAR(count, runs / 3, 18) << anchor;
}

}  // namespace
}  // namespace tidy::test
