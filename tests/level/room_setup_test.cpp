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

namespace tidy::test {
namespace {

std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == ';') {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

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

TEST_P(RoomSetup, BuildsEveryRowOnItsAnchorsWithTheRightLayersAndCounts) {
    const int room = GetParam();
    StartRoom(room);
    static const int totals[8] = {24, 27, 30, 35, 35, 39, 38, 39};
    auto* rs = Scene::FindObjectOfType<RoomScene>();
    ASSERT_NE(rs, nullptr);
    EXPECT_EQ(GameData::TotalTasks, totals[room - 1]);
    EXPECT_EQ(rs->txtAllTasks->text, std::to_string(totals[room - 1]));
    EXPECT_EQ(rs->txtCompletedTasks->text, "0");
    EXPECT_EQ(GameData::TimeLeft, 300 - 15 * room);
    EXPECT_EQ(GameData::CurrentLevel, room);

    // Every row made one item, in table order, on one of its start anchors.
    auto items = LiveItems();
    ASSERT_EQ(static_cast<int>(items.size()), totals[room - 1]);
    std::array<int, 3> clean{0, 0, 0};
    size_t i = 0;
    for (const auto& entry : *ItemsData::ActiveRoom) {
        Item* it = items[i++];
        const ItemData& d = entry.data;
        std::string name = entry.key.substr(0, entry.key.find('*'));
        EXPECT_EQ(it->node().Name(), name);
        auto starts = Split(d.START_POS_ANCHORS);
        std::string anchor = it->node().Parent()->Name();
        EXPECT_NE(std::find(starts.begin(), starts.end(), anchor), starts.end())
            << entry.key << " on " << anchor;
        EXPECT_EQ(it->node().Parent()->Parent()->Name(), "Room" + std::to_string(room));
        EXPECT_EQ(it->itemActionType, d.ACTION);
        float want =
            d.END_ROT == ItemData::kKeepRotation ? static_cast<float>(d.START_ROT) : d.END_ROT;
        EXPECT_EQ(it->endRotation, want) << entry.key;
        EXPECT_EQ(it->node().LocalScale(), (Vec3{d.SCALE.x, d.SCALE.y, 1})) << entry.key;
        bool placed = d.ACTION == ItemActionType::move ||
                      d.ACTION == ItemActionType::moveAndChangeSprite ||
                      d.ACTION == ItemActionType::changeSprite;
        EXPECT_EQ(static_cast<bool>(it->EndPosition), placed) << entry.key;
        if (placed) {
            EXPECT_EQ(it->EndPosition->Name(), d.END_POS_ANCHOR);
        }
        EXPECT_EQ(it->alternativeEndPositions.size(), Split(d.END_POS_ANCHOR2).size());
        Vec3 sp = it->StartPosition, wp = it->node().WorldPosition();
        EXPECT_NEAR(sp.x, wp.x, 1e-5);
        EXPECT_NEAR(sp.y, wp.y, 1e-5);
        if (d.ACTION == ItemActionType::clean) {
            int slot = d.TOOL == ToolType::duster ? 1 : d.TOOL == ToolType::brush ? 2 : 3;
            EXPECT_EQ(it->node().Layer(), "Tool" + std::to_string(slot) + "Interact") << entry.key;
            ++clean[static_cast<size_t>(slot - 1)];
        } else {
            EXPECT_EQ(it->node().Layer(), "Default") << entry.key;
        }
    }
    EXPECT_EQ(RoomScene::ToolActionsLeft, clean);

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
    EXPECT_FALSE(rs->HintSprites.empty());
    for (SpriteRenderer* sr : rs->HintSprites) {
        EXPECT_EQ(sr->sortingLayer, "HINT");
        EXPECT_EQ(sr->color.a, 0.0f);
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
    engine->RequestLoad("Room", false);
    engine->ApplyPendingLoad();
    engine->Step(1.0f / 60);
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
    auto* rs = Scene::FindObjectOfType<RoomScene>();
    std::map<std::string, SpriteRenderer*> byName;
    for (SpriteRenderer* sr : rs->HintSprites) byName[sr->node().Name()] = sr;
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
    SceneNode* imageBg = Scene::Find("ImageBG");
    float s = 1 + (16.0f / 9.0f - 1024.0f / 768.0f) * -0.07f;
    EXPECT_NEAR(imageBg->LocalScale().x, s, 1e-6);
    EXPECT_NEAR(s, 0.969f, 0.001f);
    auto* rs = Scene::FindObjectOfType<RoomScene>();
    EXPECT_NEAR(rs->HintBg.Node()->LocalScale().y, s, 1e-6);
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
        engine->RequestLoad("Room", false);
        engine->ApplyPendingLoad();
        engine->Step(1.0f / 60);
        for (Item* it : LiveItems())
            if (it->node().Name() == "Sock1") ++seen[it->node().Parent()->Name()];
    }
    ASSERT_EQ(seen.size(), 3u);
    for (auto& [anchor, count] : seen) EXPECT_NEAR(count, runs / 3, 18) << anchor;
}

}  // namespace
}  // namespace tidy::test
