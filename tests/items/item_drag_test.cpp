// Dragging an item by pointer on the shipped rooms: where a drop places it, where it returns,
// how the borders hold it back, and the placing sequence's steps.
#include <gtest/gtest.h>

#include "items/cleaning_tool.h"
#include "items/glow.h"
#include "items_fixture.h"
#include "platform/physics.h"
#include "platform/sprite.h"
#include "screens/menu_manager.h"
#include "state/game_data.h"
#include "state/level_state.h"
#include "state/tutorial_flags.h"

namespace tidy::test {
namespace {

using ItemDrag = ItemsFixture;

bool PlacedOn(Item& it, SceneNode* anchor) {
    return it.node().Parent() == anchor && it.bTaskCompleted && !it.enabled();
}

TEST_F(ItemDrag, DropPlacesOnlyWithinTheSnappingDistanceOfAFreeEndAnchor) {
    struct Case {
        float away;
        bool placed;
    };
    for (Case c : {Case{1.12f, true}, Case{1.13f, false}}) {
        SCOPED_TRACE(c.away);
        StartRoom(1);
        Item& candle = TheItem("Candle");
        SceneNode* end = candle.EndPosition.Get();
        const Vec3 target = end->WorldPosition() + Vec3{c.away, 0, 0};
        Hold(candle, target);
        EXPECT_NEAR(Distance(candle.node().WorldPosition(), end->WorldPosition()), c.away, 1e-4f);
        const int errors = Played("error");
        Release();
        Seconds(0.5f);
        EXPECT_EQ(PlacedOn(candle, end), c.placed);
        EXPECT_EQ(GameData::CompletedTasks, c.placed ? 1 : 0);
        EXPECT_EQ(Played("error"), errors + (c.placed ? 0 : 1));
        if (!c.placed) {
            EXPECT_EQ(candle.node().WorldPosition(), candle.StartPosition);
        }
    }
}

// Twins name each other's anchor as their alternative: after one has taken the other's
// anchor, the other is placed on the first one's.
TEST_F(ItemDrag, TwinsSwapOntoEachOthersAnchors) {
    StartRoom(3);
    std::vector<Item*> cacti = Items("Cactus");
    ASSERT_EQ(cacti.size(), 2u);
    Item& first = *cacti[0];
    Item& second = *cacti[1];
    SceneNode* firstEnd = first.EndPosition.Get();
    SceneNode* secondEnd = second.EndPosition.Get();
    ASSERT_NE(firstEnd, secondEnd);

    // The twins' anchors lie within snapping distance of each other: the first is dropped just
    // beyond the second's anchor, out of reach of its own.
    const Vec3 a = firstEnd->WorldPosition(), b = secondEnd->WorldPosition();
    ASSERT_LT(Distance(a, b), first.SnapItemOffset);
    const Vec3 away = (b - a) * (1 / Distance(a, b));
    DragTo(first, b + away * (first.SnapItemOffset - Distance(a, b) + 0.05f));
    Seconds(0.5f);
    EXPECT_TRUE(PlacedOn(first, secondEnd));
    EXPECT_EQ(first.EndPosition.Get(), secondEnd);

    // The second, dropped on its own anchor, which is taken, goes to its free alternative.
    DragTo(second, b);
    Seconds(0.5f);
    EXPECT_TRUE(PlacedOn(second, firstEnd));
    EXPECT_EQ(GameData::CompletedTasks, 2);
}

TEST_F(ItemDrag, TakenAnchorWithoutAlternativesGivesTheErrorCueAndAReturn) {
    StartRoom(1);
    Item& candle = TheItem("Candle");
    ASSERT_TRUE(candle.alternativeEndPositions.empty());
    SceneNode* end = candle.EndPosition.Get();
    SceneNode* occupant = Scene::CreateNode("Occupant", end);
    const int errors = Played("error");
    DragTo(candle, end->WorldPosition());
    EXPECT_TRUE(candle.bMovingBack);
    Seconds(0.5f);
    EXPECT_EQ(Played("error"), errors + 1);
    EXPECT_FALSE(candle.bMovingBack);
    EXPECT_EQ(candle.node().WorldPosition(), candle.StartPosition);
    EXPECT_EQ(GameData::CompletedTasks, 0);

    // Home again it can be dragged once more, and placed once the anchor is free.
    occupant->Destroy();
    engine->Step(frame);
    DragTo(candle, end->WorldPosition());
    Seconds(0.5f);
    EXPECT_TRUE(PlacedOn(candle, end));
}

TEST_F(ItemDrag, OnlyTheUpperAndLeftBordersHoldADraggedItemBack) {
    struct Case {
        const char* name;
        Vec3 by;
        bool heldX, heldY;
    };
    for (Case c :
         {Case{"up-left", {-20, 20, 0}, true, true}, Case{"right", {3, 0, 0}, false, false},
          Case{"down", {0, -2.5f, 0}, false, false}}) {
        SCOPED_TRACE(c.name);
        StartRoom(1);
        Item& candle = TheItem("Candle");
        auto* sprite = candle.node().GetComponent<SpriteRenderer>();
        const int order = sprite->sortingOrder;
        const Vec3 target = candle.StartPosition + c.by;
        Hold(candle, target);
        Vec3 p = candle.node().WorldPosition();
        EXPECT_NEAR(p.x, c.heldX ? Item::LeftBorder : target.x, 1e-3f);
        EXPECT_NEAR(p.y, c.heldY ? Item::TopBorder : target.y, 1e-3f);
        EXPECT_EQ(sprite->sortingLayer, "MOVE");
        EXPECT_EQ(sprite->sortingOrder, 10);
        Release();
        Seconds(0.5f);
        EXPECT_EQ(candle.node().WorldPosition(), candle.StartPosition);
        EXPECT_EQ(sprite->sortingLayer, "Default");
        EXPECT_EQ(sprite->sortingOrder, order);
    }
}

// A moveAndChangeSprite item leaves its B variant on the anchor it reached: its own "_B", or
// the alternative's template when it took an alternative.
TEST_F(ItemDrag, ChangingItemsLeaveTheBVariantOfTheAnchorTheyReached) {
    StartRoom(3);
    Item& spoon = TheItem("Spoon_A");
    SceneNode* spoonEnd = spoon.EndPosition.Get();
    const Vec3 scale = spoon.node().LocalScale();
    const float factor = spoon.endScaleFactor, endRotation = spoon.endRotation;
    Place("Spoon_A");  // the spoon's node is gone after this
    ASSERT_EQ(spoonEnd->ChildCount(), 1);
    SceneNode* spoonB = spoonEnd->Child(0);
    EXPECT_EQ(spoonB->Name(), "Spoon_B");
    EXPECT_EQ(spoonB->LocalScale().x, scale.x * factor);
    EXPECT_FLOAT_EQ(spoonB->LocalRotation(), endRotation);
    EXPECT_FALSE(spoonB->GetComponent<Item>()->enabled());
    EXPECT_FALSE(spoonB->GetComponent<Collider2D>()->enabled());
    engine->Step(frame);
    EXPECT_TRUE(Items("Spoon_A").empty());

    // An alternative end with its own template, given to an item the tables give none.
    Item& salt = TheItem("Salt_A");
    SceneNode* alt = Node("ImageBG/Room3/E1");  // the cup's end, free until the cup comes
    ASSERT_EQ(alt->ChildCount(), 0);
    salt.alternativeEndPositions = {alt};
    salt.alternativePrefabsName = "Heart_B;";
    DragTo(salt, alt->WorldPosition());
    Seconds(0.5f);
    ASSERT_EQ(alt->ChildCount(), 1);
    EXPECT_EQ(alt->Child(0)->Name(), "Heart_B");
    EXPECT_EQ(GameData::CompletedTasks, 2);
}

// A drag on an item without a drag task only clicks; items stay still while the level does
// not take their input.
TEST_F(ItemDrag, ItemsWithoutADragTaskAndClosedGatesDoNotMove) {
    StartRoom(1);
    for (const char* name : {"Picture1", "Blanket_A", "Drawer", "Cobweb"}) {
        SCOPED_TRACE(name);
        Item& it = TheItem(name);
        const Vec3 before = it.node().WorldPosition();
        QuietCues();
        const int clicks = Played("toolClick");
        DragTo(it, before + Vec3{1.5f, -1, 0});
        EXPECT_EQ(Played("toolClick"), clicks + 1);
        EXPECT_EQ(it.node().WorldPosition(), before);
        EXPECT_FALSE(it.bTaskCompleted);
    }
    struct Gate {
        const char* name;
        void (*close)();
        void (*open)();
    };
    for (Gate g :
         {Gate{"pause", [] { LevelState::bPause = true; }, [] { LevelState::bPause = false; }},
          Gate{"tool out", [] { CleaningTool::activeToolNo = 2; },
               [] { CleaningTool::activeToolNo = 0; }},
          Gate{"pop-up", [] { MenuManager::activeMenu = "PopUpPause"; },
               [] { MenuManager::activeMenu.clear(); }}}) {
        SCOPED_TRACE(g.name);
        Item& candle = TheItem("Candle");
        const int clicks = Played("toolClick");
        g.close();
        DragTo(candle, candle.EndPosition->WorldPosition());
        Seconds(0.5f);
        g.open();
        EXPECT_EQ(Played("toolClick"), clicks);
        EXPECT_EQ(candle.node().WorldPosition(), candle.StartPosition);
        EXPECT_FALSE(candle.bTaskCompleted);
    }
}

TEST_F(ItemDrag, RubbishFadesOnTheTrashAndReturnsFromElsewhere) {
    StartRoom(3);
    SceneNode* trash = Node("ImageBG/Room3/Trash");
    ASSERT_NE(trash, nullptr);
    Item& apple = TheItem("BananaBad");
    const int errors = Played("error");
    DragTo(apple, apple.StartPosition + Vec3{0, -1.5f, 0});
    Seconds(0.5f);
    EXPECT_EQ(Played("error"), errors + 1);
    EXPECT_EQ(apple.node().WorldPosition(), apple.StartPosition);

    frame = 0.01f;
    DragTo(apple, trash->WorldPosition());
    EXPECT_TRUE(apple.bTaskCompleted);
    auto* sprite = apple.node().GetComponent<SpriteRenderer>();
    std::vector<float> alphas{sprite->color.a};
    while (GameData::CompletedTasks == 0 && alphas.size() < 100) {
        engine->Step(frame);
        if (sprite->color.a != alphas.back()) alphas.push_back(sprite->color.a);
    }
    EXPECT_EQ(alphas, (std::vector<float>{1, 0.75f, 0.5f, 0.25f, 0}));
    EXPECT_EQ(GameData::CompletedTasks, 1);
    Seconds(0.6f);
    EXPECT_TRUE(Items("BananaBad").empty());
}

// Ten steps of 0.02 s after the end of the drop's frame; the item holds the shared cleaning
// flag half a second after it arrives, and the glow follows it until it has arrived.
TEST_F(ItemDrag, PlacingTakesTenStepsAndReleasesTheGlowOnArrival) {
    StartRoom(1);
    auto* glow = Node("GLOW")->GetComponent<Glow>();  // the room's own
    ASSERT_NE(glow, nullptr);
    frame = 0.02f;
    Item& candle = TheItem("Candle");
    SceneNode* end = candle.EndPosition.Get();
    Hold(candle, end->WorldPosition() + Vec3{0.5f, 0.5f, 0});
    EXPECT_EQ(glow->ActiveItem.Get(), &candle.node());
    Release();
    int moves = 1;  // the first step runs at the end of the drop's frame
    int frames = 0;
    Vec3 last = candle.node().WorldPosition();
    while (GameData::CompletedTasks == 0 && frames < 50) {
        engine->Step(frame);
        ++frames;
        if (Distance(candle.node().WorldPosition(), last) > 1e-5f) ++moves;
        last = candle.node().WorldPosition();
    }
    EXPECT_EQ(moves, 10);
    EXPECT_EQ(frames, 10);
    EXPECT_EQ(candle.node().WorldPosition(), end->WorldPosition());
    EXPECT_EQ(glow->ActiveItem.Get(), nullptr);
    EXPECT_TRUE(Item::bCleaning);
    Seconds(0.48f);
    EXPECT_TRUE(Item::bCleaning);
    Seconds(0.04f);
    EXPECT_FALSE(Item::bCleaning);
}

TEST_F(ItemDrag, TimeRunningOutUnderTheFingerSendsTheItemHome) {
    StartRoom(1);
    Item& candle = TheItem("Candle");
    SceneNode* end = candle.EndPosition.Get();
    Hold(candle, end->WorldPosition());
    GameData::bOutOfTime = true;
    engine->Step(frame);
    EXPECT_FALSE(candle.bDrag);
    EXPECT_TRUE(candle.bMovingBack);
    Release();  // on the anchor, but ignored
    Seconds(0.5f);
    EXPECT_FALSE(candle.bTaskCompleted);
    EXPECT_EQ(candle.node().WorldPosition(), candle.StartPosition);
}

// While the tutorial runs, only the tap it waits for at step 4 and the drag at step 7 act, and
// each moves the step on.
TEST_F(ItemDrag, TheTutorialLetsOnlyItsTapAndItsDragThroughAndMovesItsStep) {
    StartRoom(1);
    Item& blanket = TheItem("Blanket_A");
    Item& candle = TheItem("Candle");
    TutorialFlags::bTutorial = true;
    GameData::TutorialShown = 0;
    TutorialFlags::tapMarker = blanket.node().Parent();
    TutorialFlags::dragMarker = candle.node().Parent();

    TutorialFlags::TutorialPhase = 4;
    TapItem("LampShade_A");
    DragTo(candle, candle.EndPosition->WorldPosition());
    Seconds(0.5f);
    EXPECT_EQ(GameData::CompletedTasks, 0);
    TapItem("Blanket_A");
    EXPECT_EQ(TutorialFlags::TutorialPhase, 5);
    EXPECT_EQ(GameData::CompletedTasks, 1);

    TutorialFlags::TutorialPhase = 7;
    Item& pillow = TheItem("Pillow_A");
    DragTo(pillow, pillow.EndPosition->WorldPosition());
    Seconds(0.5f);
    EXPECT_EQ(GameData::CompletedTasks, 1);
    EXPECT_EQ(pillow.node().WorldPosition(), pillow.StartPosition);
    DragTo(candle, candle.EndPosition->WorldPosition());
    EXPECT_EQ(TutorialFlags::TutorialPhase, 8);
    Seconds(0.5f);
    EXPECT_EQ(GameData::CompletedTasks, 2);
}

}  // namespace
}  // namespace tidy::test
