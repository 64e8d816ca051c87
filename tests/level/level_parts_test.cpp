// The level's parts on a started room (the task count, the hint pictures) and the harness's
// hands on it.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/messages.h"
#include "platform/scene.h"
#include "pointer_probe.h"
#include "room_fixture.h"
#include "state/game_data.h"

namespace tidy::test {
namespace {

int DrawnWithArt(const std::vector<DrawCmd>& drawn, const std::string& art) {
    return static_cast<int>(
        std::count_if(drawn.begin(), drawn.end(), [&](const DrawCmd& d) { return d.art == art; }));
}

TEST_F(RoomFixture, TaskCompletedCountsUpToTheTotalAndNeverPast) {
    StartRoom(1);  // 24 tasks
    Seconds(2.1f);
    for (int i = 0; i < 23; ++i) SendMessage(Scene::MainCamera(), "TaskCompleted", Vec3{1, 2, 0});
    EXPECT_EQ(GameData::CompletedTasks, 23);
    EXPECT_EQ(Room().txtCompletedTasks->text, "23");
    // The last task, and one that comes after it, both leave the count at the total.
    for (int i = 0; i < 2; ++i) SendMessage(Scene::MainCamera(), "TaskCompleted", Vec3{1, 2, 0});
    EXPECT_EQ(GameData::CompletedTasks, 24);
    EXPECT_EQ(Room().txtCompletedTasks->text, "24");
}

TEST_F(RoomFixture, HintPicturesAreDrawnOnlyWhileTheLayerIsShownAndForgetGoneNodes) {
    StartRoom(1);
    Hints& hints = Room().hints;
    auto find = [&](const std::string& name) -> SceneNode* {
        for (const auto& r : hints.HintSprites)
            if (r && r->node().Name() == name) return &r->node();
        return nullptr;
    };
    SceneNode* pillow = find("HLP_Pillow_B");
    ASSERT_NE(pillow, nullptr);
    const std::string pillowArt = pillow->GetComponent<SpriteRenderer>()->sprite;
    EXPECT_EQ(DrawnWithArt(Drawn(), pillowArt), 0);
    SendMessage(Scene::MainCamera(), "DevToggleHint");
    engine->Step(frame);
    EXPECT_EQ(DrawnWithArt(Drawn(), pillowArt), 1);

    // A picture whose node is gone reads as null; showing and hiding skip it.
    const size_t count = hints.HintSprites.size();
    find("HLP_Picture1")->Destroy();
    engine->Step(frame);
    EXPECT_EQ(hints.HintSprites.size(), count);
    EXPECT_EQ(find("HLP_Picture1"), nullptr);
    EXPECT_EQ(std::count_if(hints.HintSprites.begin(), hints.HintSprites.end(),
                            [](const Ref<SpriteRenderer>& r) { return !r; }),
              1);
    SendMessage(Scene::MainCamera(), "DevToggleHint");
    engine->Step(frame);
    EXPECT_EQ(DrawnWithArt(Drawn(), pillowArt), 0);
    SendMessage(Scene::MainCamera(), "DevToggleHint");
    engine->Step(frame);
    EXPECT_EQ(DrawnWithArt(Drawn(), pillowArt), 1);
    EXPECT_EQ(pillow->GetComponent<SpriteRenderer>()->color.a, 1.0f);
}

// The harness's tap and drag reach a room item as a player's finger would.
TEST_F(RoomFixture, TapAndDragReachARoomItem) {
    StartRoom(1);
    SceneNode* candle = Scene::Find("ImageBG/Room1/A24/Candle");
    ASSERT_NE(candle, nullptr);
    auto* probe = candle->AddComponent<PointerProbe>();
    Tap("ImageBG/Room1/A24/Candle");
    EXPECT_EQ(probe->log, std::vector<std::string>{"click"});
    probe->log.clear();
    Drag("ImageBG/Room1/A24/Candle", {900, 200});
    EXPECT_EQ(probe->log, (std::vector<std::string>{"begin", "end"}));
    EXPECT_EQ(probe->last, (Vec2{900, 200}));
}

}  // namespace
}  // namespace tidy::test
