// The first level's tutorial on a fresh store, played by input: the four steps in order, the
// replays after idle seconds, what a held duster or item does to them, the end at the hint, and
// rooms that cannot be taught.
#include "level/tutorial.h"

#include <gtest/gtest.h>

#include <string>

#include "app/game_setup.h"
#include "items/cleaning_tool.h"
#include "items/item.h"
#include "platform/animation.h"
#include "platform/content_error.h"
#include "platform/scene.h"
#include "platform/settings_store.h"
#include "room_fixture.h"
#include "state/game_data.h"

namespace tidy::test {
namespace {

const char* const kDuster = "Canvas/ToolSlot1/Tool01Mask/Duster";
const char* const kCobweb = "ImageBG/Room1/A2/Cobweb";  // the one under the duster's demonstration
const char* const kBlanket = "ImageBG/Room1/A23/Blanket_A";
const char* const kCandle = "ImageBG/Room1/A24/Candle";
const char* const kCandleEnd = "ImageBG/Room1/E8";
const char* const kHints = "Canvas/TopBar/btnHints";

class TutorialTest : public RoomFixture {
  protected:
    // Room `room` on a store that has never seen the tutorial end.
    void StartFresh(int room = 1) {
        engine.reset();
        ResetGameStatics();
        HarnessOptions options;
        options.tutorialDone = false;
        ForgetStore();
        StartEngine(options);
        SetDevelopmentRoom(room);
        LoadNow("Room");
        duster = Scene::Find(kDuster);
    }

    // Frames until the tutorial is in `phase`; the seconds that took.
    float Until(int phase, float limit = 15) {
        float t = 0;
        while (Tutorial::TutorialPhase != phase && t < limit) {
            engine->Step(frame);
            t += frame;
        }
        EXPECT_EQ(Tutorial::TutorialPhase, phase) << "after " << t << " s";
        return t;
    }

    SceneNode* Pointer() { return Node("Canvas/TutorialPointer/Pointer"); }
    std::string PointerState() { return Pointer()->GetComponent<Animator>()->CurrentState(); }
    void ExpectPointerAt(const std::string& marker) {
        const Vec3 p = Pointer()->WorldPosition(), m = Node(marker)->WorldPosition();
        EXPECT_NEAR(p.x, m.x, 1e-3) << marker;
        EXPECT_NEAR(p.y, m.y, 1e-3) << marker;
    }

    Vec2 At(const std::string& path) { return CentreOf(Node(path)); }
    // Frames until the duster is back in its slot after the demonstration.
    void UntilDusterHome() {
        for (int i = 0; i < 60 && duster->GetComponent<CleaningTool>()->bMovingBack; ++i)
            engine->Step(frame);
        EXPECT_EQ(duster->Parent()->Name(), "Tool01Mask");
    }
    void CleanTheCobweb() {
        UntilDusterHome();
        Drag(kDuster, At(kCobweb));
    }
    void PlaceTheCandle() { Drag(kCandle, At(kCandleEnd)); }

    // A press on `path` that moves on to `to` and stays down.
    void Hold(const std::string& path, Vec2 to) {
        const Vec2 from = At(path);
        engine->QueuePointerDown(from);
        engine->Step(frame);
        for (int i = 1; i <= 10; ++i) {
            engine->QueuePointerMove(from + (to - from) * (static_cast<float>(i) / 10));
            engine->Step(frame);
        }
    }
    void Release(Vec2 at) {
        engine->QueuePointerUp(at);
        engine->Step(frame);
    }

    SceneNode* duster = nullptr;  // its path changes while the hand or the player carries it

    // From the start to the hint step, copying each demonstration.
    void PlayUpToTheHint() {
        Until(2);
        CleanTheCobweb();
        Until(4);
        Tap(kBlanket);
        Until(7);
        PlaceTheCandle();
        Until(9);
    }

    // The hint button's handler is the hints part's; without it the tutorial's end is not there.
};

TEST_F(TutorialTest, FreshStoreTeachesDusterTapDragAndHintInOrderTakingOnlyTheirInputs) {
    StartFresh();
    EXPECT_TRUE(Tutorial::bTutorial);
    EXPECT_EQ(Tutorial::TutorialPhase, 1);
    EXPECT_EQ(TutorialFlags::tapMarker, Scene::MainCamera()->GetComponent<Tutorial>()->F2Start);
    EXPECT_TRUE(Pointer()->ActiveSelf());
    EXPECT_FALSE(Node(kHints)->GetComponent<Button>()->interactable);

    // The duster: shown from its slot (the hand mirrored) to the cobweb, then sent home.
    ExpectPointerAt("Canvas/ToolSlot1");
    EXPECT_EQ(Pointer()->LocalScale().x, -1);
    Seconds(1.6f);
    EXPECT_EQ(PointerState(), "Drag");
    EXPECT_EQ(duster->Parent(), Pointer());
    EXPECT_EQ(Pointer()->LocalScale().x, 1);
    Until(2);
    ExpectPointerAt("ImageBG/Room1/A2");
    UntilDusterHome();
    // Anything but the duster is refused.
    Tap(kBlanket);
    Drag("Canvas/ToolSlot2/Tool02Mask/Brush", At("ImageBG/Room1/A8/Dirt"));
    EXPECT_EQ(Tutorial::TutorialPhase, 2);
    EXPECT_EQ(GameData::CompletedTasks, 0);
    CleanTheCobweb();
    EXPECT_EQ(Tutorial::TutorialPhase, 3);

    // The tap: after a pause the hand pulses on the blanket; another item that changes its look
    // is refused.
    EXPECT_NEAR(Until(4), 3.5f, 0.1f);
    ExpectPointerAt("ImageBG/Room1/A23");
    EXPECT_EQ(PointerState(), "Start");
    Tap("ImageBG/Room1/A25/LampShade_A");
    EXPECT_EQ(Tutorial::TutorialPhase, 4);
    Tap(kBlanket);
    EXPECT_EQ(Tutorial::TutorialPhase, 5);
    Until(6);

    // The drag: the hand carries the candle to its place, it slides home, then the player's turn.
    Seconds(4.5f);
    EXPECT_EQ(PointerState(), "Drag");
    const Vec3 carried = Node(kCandle)->WorldPosition(), hand = Pointer()->WorldPosition();
    EXPECT_NEAR(carried.x, hand.x, 1e-3);
    EXPECT_NEAR(carried.y, hand.y, 1e-3);
    Until(7);
    EXPECT_EQ(Node(kCandle)->LocalPosition(), (Vec3{0, 0, 0}));
    Drag("ImageBG/Room1/A13/PictureFrame", At("ImageBG/Room1/E15"));
    EXPECT_EQ(Tutorial::TutorialPhase, 7);
    PlaceTheCandle();
    EXPECT_EQ(Tutorial::TutorialPhase, 8);

    // The hint button: only now it takes a press; the hand points at it, mirrored.
    Until(9);
    ExpectPointerAt(kHints);
    EXPECT_EQ(Pointer()->LocalScale().x, -1);
    EXPECT_TRUE(Node(kHints)->GetComponent<Button>()->interactable);
    Seconds(0.5f);
    EXPECT_EQ(GameData::CompletedTasks, 3);
    EXPECT_TRUE(Tutorial::bTutorial);
    EXPECT_FALSE(engine->Store().HasKey("TUTORIAL"));
}

TEST_F(TutorialTest, IdleFiveSecondsReplaysTheDusterUnlessThePlayerHoldsIt) {
    StartFresh();
    Until(2);
    Seconds(4.9f);
    EXPECT_EQ(Tutorial::TutorialPhase, 2);
    Seconds(0.2f);
    EXPECT_EQ(Tutorial::TutorialPhase, 1);
    ExpectPointerAt("Canvas/ToolSlot1");
    Seconds(1.6f);
    EXPECT_EQ(duster->Parent(), Pointer());  // the demonstration again

    // Held for longer than the wait, the duster is left to the player; the count starts once it
    // is let go.
    Until(2);
    UntilDusterHome();
    const Vec2 nowhere{640, 420};
    Hold(kDuster, nowhere);
    Seconds(7);
    EXPECT_EQ(Tutorial::TutorialPhase, 2);
    EXPECT_EQ(duster->GetComponent<CleaningTool>()->bDrag, true);
    Release(nowhere);  // over no cobweb: back to the slot
    Seconds(4.8f);
    EXPECT_EQ(Tutorial::TutorialPhase, 2);
    Seconds(0.3f);
    EXPECT_EQ(Tutorial::TutorialPhase, 1);
}

TEST_F(TutorialTest, IdleFiveSecondsReplaysTheDragAndAHeldCandleStillCountsWhenPlaced) {
    StartFresh();
    Until(2);
    CleanTheCobweb();
    Until(4);
    Tap(kBlanket);
    Until(7);
    Seconds(5.1f);
    EXPECT_EQ(Tutorial::TutorialPhase, 6);
    Seconds(4.5f);
    EXPECT_EQ(PointerState(), "Drag");  // shown again
    Until(7);

    // The replay would take the candle out of the player's hand, and a placing outside the
    // player's turn would leave nothing to drag: the held candle postpones it.
    Hold(kCandle, {640, 420});
    Seconds(7);
    EXPECT_EQ(Tutorial::TutorialPhase, 7);
    EXPECT_EQ(Node(kCandle)->GetComponent<Item>()->bDrag, true);
    engine->QueuePointerMove(At(kCandleEnd));
    engine->Step(frame);
    Release(At(kCandleEnd));
    EXPECT_EQ(Tutorial::TutorialPhase, 8);
    Until(9);
}

TEST_F(TutorialTest, LeavingBeforeTheEndStartsItAgainFromTheDuster) {
    StartFresh();
    Until(2);
    CleanTheCobweb();
    Until(4);
    Reload();
    EXPECT_TRUE(Tutorial::bTutorial);
    EXPECT_EQ(Tutorial::TutorialPhase, 1);
    EXPECT_FALSE(engine->Store().HasKey("TUTORIAL"));
    ExpectPointerAt("Canvas/ToolSlot1");
    Until(2);
}

TEST_F(TutorialTest, TheTutorialIsStoredAsDoneOnlyWhenItsHintHasFadedOut) {
    StartFresh();
    PlayUpToTheHint();
    Tap(kHints);
    EXPECT_EQ(Tutorial::TutorialPhase, 10);
    EXPECT_EQ(GameData::HintsLeft, 3);  // the tutorial's hint is free
    Seconds(1.1f);
    EXPECT_EQ(PointerState(), "Hidden");
    // Shown for 4 seconds, input blocked 0.52 s more; only then it is over.
    Seconds(3.2f);
    EXPECT_EQ(Tutorial::TutorialPhase, 10);
    EXPECT_FALSE(engine->Store().HasKey("TUTORIAL"));
    Seconds(0.6f);
    EXPECT_EQ(Tutorial::TutorialPhase, 100);
    EXPECT_FALSE(Tutorial::bTutorial);
    EXPECT_EQ(engine->Store().GetInt("TUTORIAL"), 1);
    EXPECT_EQ(GameData::HintsLeft, 3);
    // From now on the level takes any input: a crooked picture is straightened by a tap.
    Tap("ImageBG/Room1/A15/Picture1");
    Seconds(1);
    EXPECT_EQ(GameData::CompletedTasks, 4);

    // Left while the hint still shows, the next start teaches it again.
    StartFresh();
    PlayUpToTheHint();
    Tap(kHints);
    Seconds(3);
    Reload();
    EXPECT_EQ(Tutorial::TutorialPhase, 1);
    EXPECT_FALSE(engine->Store().HasKey("TUTORIAL"));
}

TEST_F(TutorialTest, ARoomWithoutItsMarkersPlaysWithoutTheTutorialAndRoomOneStillTeachesIt) {
    StartFresh(2);
    EXPECT_FALSE(Tutorial::bTutorial);
    EXPECT_TRUE(Logged("Tutorial: this room has none of its markers; the level plays without it"));
    EXPECT_FALSE(Scene::MainCamera()->GetComponent<Tutorial>()->enabled());
    Seconds(2.1f);
    EXPECT_TRUE(Passes(InputGate::ItemTap("Door", ItemActionType::eraseSprite)));
    EXPECT_FALSE(engine->Store().HasKey("TUTORIAL"));

    SetDevelopmentRoom(1);
    Reload();
    EXPECT_TRUE(Tutorial::bTutorial);
    EXPECT_EQ(Tutorial::TutorialPhase, 1);
}

TEST_F(TutorialTest, MarkersLaidOutAgainstTheStepsAreAContentError) {
    struct Case {
        const char* marker;
        const char* to;
        const char* says;
    } cases[] = {
        {"F1Start", "Canvas/ToolSlot2", "must hold 'Tool01Mask'"},
        {"F2Start", "ImageBG/Room1/A24", "must be a changeSprite item"},
        {"F3Start", "ImageBG/Room1", "must hold exactly one item"},
    };
    for (const Case& c : cases) {
        StartFresh();
        SceneNode* other = Scene::CreateNode("OtherTutorial");
        auto* tut = other->AddComponent<Tutorial>();
        const Tutorial* real = Scene::MainCamera()->GetComponent<Tutorial>();
        tut->animPointer = real->animPointer;
        tut->btnHints = real->btnHints;
        tut->F1Start = real->F1Start;
        tut->F1End = real->F1End;
        tut->F2Start = real->F2Start;
        tut->F3Start = real->F3Start;
        tut->F3End = real->F3End;
        tut->F4Start = real->F4Start;
        NodeRef moved = Node(c.to);
        if (std::string(c.marker) == "F1Start") tut->F1Start = moved;
        if (std::string(c.marker) == "F2Start") tut->F2Start = moved;
        if (std::string(c.marker) == "F3Start") tut->F3Start = moved;
        try {
            engine->Step(frame);
            ADD_FAILURE() << c.marker << ": no error";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace tidy::test
