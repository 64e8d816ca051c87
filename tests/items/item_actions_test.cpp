// Tap actions, fades and the holder rules, by pointer on the shipped rooms.
#include <gtest/gtest.h>

#include <algorithm>

#include "items_fixture.h"
#include "platform/messages.h"
#include "platform/physics.h"
#include "platform/screen.h"
#include "platform/sprite.h"
#include "state/game_data.h"
#include "state/level_state.h"

namespace tidy::test {
namespace {

using ItemActions = ItemsFixture;

// The alpha values a sprite takes, one per change, until the task is counted.
std::vector<float> FadeSteps(Engine& e, float frame, const SpriteRenderer& sprite,
                             int tasksBefore) {
    // The starting alpha is the first entry, so a fade of 20 steps returns 21 values. Frames that
    // leave the alpha unchanged add nothing, and the cap of 1000 frames ends the loop if the task
    // is never counted.
    std::vector<float> alphas{sprite.color.a};
    for (int i = 0; i < 1000 && GameData::CompletedTasks == tasksBefore; ++i) {
        e.Step(frame);
        if (sprite.color.a != alphas.back()) alphas.push_back(sprite.color.a);
    }
    return alphas;
}

TEST_F(ItemActions, RotateTappedTwiceTurnsOnceAndCompletesOneTask) {
    StartRoom(1);
    Item& picture = TheItem("Picture1");
    const Vec2 at = Screen::WorldToScreen(picture.node().WorldPosition());
    const int clicks = Played("toolClick");
    Tap(at);
    Tap(at);
    Seconds(1);
    EXPECT_EQ(GameData::CompletedTasks, 1);
    // One click for two taps shows that the second was ignored while the turn was under way, not
    // merely that its task was not counted.
    EXPECT_EQ(Played("toolClick"), clicks + 1);
    EXPECT_FLOAT_EQ(picture.node().WorldRotation(), picture.endRotation);
    EXPECT_FALSE(picture.enabled());
    EXPECT_FALSE(picture.node().GetComponent<Collider2D>()->enabled());
    Tap(at);
    Seconds(1);
    EXPECT_EQ(GameData::CompletedTasks, 1);
}

// The frame count ends the turn even when frames pass without time.
TEST_F(ItemActions, RotationEndsAfterAThousandFramesWithoutTime) {
    StartRoom(1);
    frame = 0.01f;
    Item& picture = TheItem("Picture1");
    Tap(Screen::WorldToScreen(picture.node().WorldPosition()));
    Seconds(0.06f);  // the wait before the turn
    int frames = 0;
    while (GameData::CompletedTasks == 0 && frames < 1100) {
        // A step of zero seconds lets no time pass, so the turn can end here by its frame count
        // alone. The lower bound of 990 allows for turn frames already used up during the wait,
        // and the loop's cap of 1100 lies above the expected limit.
        engine->Step(0);
        ++frames;
    }
    EXPECT_EQ(GameData::CompletedTasks, 1);
    EXPECT_LE(frames, 1000);
    EXPECT_GE(frames, 990);
}

TEST_F(ItemActions, ALastTapTaskPausesTheLevelBeforeItCompletes) {
    for (const char* name : {"Picture1", "Blanket_A"}) {
        SCOPED_TRACE(name);
        StartRoom(1);
        // One short of the total makes the next task the last one. The pause is then checked
        // straight after the tap, with no extra time run for the animation.
        GameData::CompletedTasks = GameData::TotalTasks - 1;
        TapItem(name);
        EXPECT_TRUE(LevelState::bPause);
    }
}

TEST_F(ItemActions, DrawerRefusesItsTapUntilAllFiveClothesAreInThenFadesWithThem) {
    StartRoom(1);
    const std::vector<std::string> clothes{"Benkica", "Sweater", "Sock2", "Sock1", "Shorts"};
    // The bound i + 1 holds back the last name, Shorts, so the drawer is one piece short when it
    // is first tapped.
    for (size_t i = 0; i + 1 < clothes.size(); ++i) Place(clothes[i]);
    ASSERT_EQ(GameData::CompletedTasks, 4);
    Item& drawer = TheItem("Drawer");
    EXPECT_EQ(drawer.node().ChildCount(), 4);

    const int errors = Played("error");
    TapItem("Drawer");
    Seconds(0.2f);
    EXPECT_EQ(Played("error"), errors + 1);
    EXPECT_FALSE(drawer.bTaskCompleted);

    Place(clothes.back());
    ASSERT_EQ(GameData::CompletedTasks, 5);
    frame = 0.01f;
    TapItem("Drawer");
    EXPECT_TRUE(drawer.bTaskCompleted);
    auto* own = drawer.node().GetComponent<SpriteRenderer>();
    // Taken before the fade, while the sock is a child of the drawer. The pointer is good until
    // both are removed, which happens some time after the task is counted.
    auto* sock = drawer.node().FindChild("Sock1")->GetComponent<SpriteRenderer>();
    std::vector<float> steps = FadeSteps(*engine, frame, *own, 5);
    EXPECT_EQ(steps.size(), 21u);  // full, then 20 steps of 0.05
    EXPECT_EQ(sock->color, own->color);
    EXPECT_EQ(GameData::CompletedTasks, 6);
    Seconds(0.6f);
    EXPECT_TRUE(Items("Drawer").empty());
    EXPECT_EQ(Scene::Find("Sock1"), nullptr);
}

// The door takes its tap once the cup and the B variants of the cup and plate are recorded,
// whichever came first, and takes them along when it goes.
TEST_F(ItemActions, KitchenDoorAcceptsItsTapOnceItsThreeItemsAreInAndGoesWithThem) {
    // The two orders leave a different item for last, Plate_A in one and Cup in the other, so
    // acceptance cannot depend on one particular item arriving at the end.
    for (std::vector<std::string> order :
         {std::vector<std::string>{"Cup", "Cup2_A", "Plate_A"}, {"Plate_A", "Cup2_A", "Cup"}}) {
        SCOPED_TRACE(order.front());
        StartRoom(3);
        Place(order[0]);
        Place(order[1]);
        const int errors = Played("error");
        TapItem("Door_A");
        EXPECT_EQ(Played("error"), errors + 1);
        Place(order[2]);
        ASSERT_EQ(GameData::CompletedTasks, 3);
        Item& door = TheItem("Door_A");
        // The semicolon is part of the search: a plain "Cup" would also be found inside "Cup2_B;".
        // The cup and plate placed as A variants are recorded under their B names.
        for (const char* in : {"Cup;", "Cup2_B;", "Plate_B;"})
            EXPECT_NE(door.ContainingItemsList.find(in), std::string::npos) << in;
        SceneNode* doorNode = &door.node();
        // NodeRef turns false once its node is destroyed, so these can still be tested after the
        // door has gone, where raw pointers could not.
        NodeRef cupB = doorNode->FindChild("Cup2_B");
        NodeRef plateB = doorNode->FindChild("Plate_B");
        NodeRef cup = doorNode->FindChild("Cup");
        ASSERT_TRUE(cupB && plateB && cup);

        TapItem("Door_A");
        EXPECT_EQ(GameData::CompletedTasks, 4);
        SceneNode* e6 = Node("ImageBG/Room3/E6");
        ASSERT_EQ(e6->ChildCount(), 1);
        EXPECT_EQ(e6->Child(0)->Name(), "Door_B");
        EXPECT_FALSE(e6->Child(0)->GetComponent<Item>()->enabled());
        // The old door is hidden at once, but its node stays for a while with the items inside.
        // The checks below place the removal between 0.45 s and 0.55 s after the tap.
        EXPECT_FALSE(doorNode->GetComponent<SpriteRenderer>()->enabled());
        Seconds(0.45f);
        EXPECT_TRUE(cup);
        Seconds(0.1f);
        EXPECT_FALSE(cupB || plateB || cup);
        EXPECT_TRUE(Items("Door_A").empty());
    }
}

// The tool's message: the dirt stops being a target at once, waits, then fades in 20 steps.
TEST_F(ItemActions, WipedDirtWaitsThenFadesInTwentyStepsAndCountsOnce) {
    StartRoom(1);
    frame = 0.01f;
    Item& web = TheItem("Cobweb");
    auto* sprite = web.node().GetComponent<SpriteRenderer>();
    // Sent straight to the dirt, so the test needs no tool and no wiping movement.
    SendMessage(&web.node(), "FadeOut_CleaningTool");
    EXPECT_FALSE(web.node().GetComponent<Collider2D>()->enabled());
    Seconds(0.29f);
    EXPECT_EQ(sprite->color.a, 1.0f);
    std::vector<float> steps = FadeSteps(*engine, frame, *sprite, 0);
    EXPECT_EQ(steps.size(), 21u);
    // Repeated subtraction of 0.05 in floats need not end on exactly zero, so a value slightly
    // below it is accepted too.
    EXPECT_LE(steps.back(), 0.0f);
    // The extra second gives a second count the chance to show up before the total is checked.
    Seconds(1);
    EXPECT_EQ(GameData::CompletedTasks, 1);
}

}  // namespace
}  // namespace tidy::test
