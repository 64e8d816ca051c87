// The hint button on a played room: free hints, the tutorial's hint, video hints and the
// countdown's last seconds.
#include <gtest/gtest.h>

#include "level/tutorial.h"
#include "level_flow_fixture.h"
#include "platform/messages.h"
#include "platform/settings_store.h"

namespace tidy::test {
namespace {

class HintsTest : public LevelFlowFixture {
  protected:
    Hints& H() { return Room().hints; }
    // Needs full alpha as well as an active node, so a layer that is still active but partly
    // transparent counts as hidden.
    bool LayerShown() {
        SceneNode* layer = Room().HintBg.Node();
        return layer->ActiveSelf() && Room().HintBg->alpha == 1.0f;
    }
    bool InputBlocked() { return Room().BlockAll->blocksRaycasts; }
    std::string ButtonSprite() { return Node(kHintButton)->GetComponent<Image>()->sprite; }
    // Waits out a hint that shows for `shown` seconds and its 0.52 s after.
    void CheckHintShownFor(float shown) {
        // Call this right after the hint appears, because the waits add up from there. For a 2 s
        // hint the checks fall at about 1.9 s (shown), 2.1 s (hidden, input still blocked) and 2.6
        // s (all over, as 2 + 0.52 = 2.52 s has passed).
        Seconds(shown - 0.1f);
        EXPECT_TRUE(LayerShown());
        EXPECT_TRUE(InputBlocked());
        Seconds(0.2f);
        EXPECT_FALSE(LayerShown());
        EXPECT_TRUE(InputBlocked()) << "input stays blocked 0.52 s after the layer hides";
        Seconds(0.5f);
        EXPECT_FALSE(Room().HintBg.Node()->ActiveSelf());
        EXPECT_FALSE(InputBlocked());
        EXPECT_FALSE(H().bHintActivated);
    }
};

TEST_F(HintsTest, ThreePressesSpendTheFreeHintsEachShownForTwoSeconds) {
    Play(1);
    PastStartPause();
    SceneNode* counter = Node("Canvas/TopBar/btnHints/imgHintsLeft");
    const std::string button = ButtonSprite();
    // The values are the counts left after each press, and they also index the room's counter
    // sprites. The press that reaches 0 stands apart below, because it changes the button's sprite
    // and hides the counter.
    for (int left : {2, 1}) {
        Tap(kHintButton);
        EXPECT_EQ(GameData::HintsLeft, left);
        EXPECT_EQ(Room().txtHintsLeft->text, std::to_string(left));
        EXPECT_EQ(Room().imgHintsLeft->sprite, Room().hintsLeft[left]);
        EXPECT_TRUE(LayerShown());
        // A second press while the hint shows spends nothing.
        SendMessage(Scene::MainCamera(), "ShowHint");
        EXPECT_EQ(GameData::HintsLeft, left);
        CheckHintShownFor(2.0f);
        EXPECT_EQ(ButtonSprite(), button);
    }
    Tap(kHintButton);
    EXPECT_EQ(GameData::HintsLeft, 0);
    EXPECT_EQ(ButtonSprite(), "ui/hints0");
    EXPECT_FALSE(counter->ActiveSelf());
    CheckHintShownFor(2.0f);
}

TEST_F(HintsTest, DuringTheTutorialHintsAreFreeAndItsHintStepEndsTheTutorial) {
    Play(1, ads::Fill::Always, /*tutorialDone=*/false);
    PastStartPause();
    ASSERT_TRUE(Tutorial::bTutorial);
    // The hint's own tutorial rules, without the demonstration steps driving the phase (the
    // tutorial tests play those by input).
    Scene::MainCamera()->GetComponent<Tutorial>()->StopSequence("TutorialProgress");
    Tutorial::TutorialPhase = 9;  // the step that shows the hint button
    SendMessage(Scene::MainCamera(), "ShowHint");
    // The phase moves on at the press, while the free count stays at 3.
    EXPECT_EQ(GameData::HintsLeft, 3);
    EXPECT_EQ(Tutorial::TutorialPhase, 10);
    // The checks fall at about 3.9, 4.1 and 4.6 s after the press. The tutorial is stored as done
    // between the last two, when the 0.52 s after the hint has run out.
    Seconds(4.0f - 0.1f);
    EXPECT_TRUE(LayerShown()) << "the tutorial's hint shows for 4 s";
    EXPECT_EQ(engine->Store().GetInt("TUTORIAL", 0), 0);
    Seconds(0.2f);
    EXPECT_FALSE(LayerShown());
    EXPECT_EQ(engine->Store().GetInt("TUTORIAL", 0), 0) << "done only once the hint has gone";
    Seconds(0.5f);
    EXPECT_EQ(Tutorial::TutorialPhase, 100);
    EXPECT_FALSE(Tutorial::bTutorial);
    EXPECT_EQ(GameData::TutorialShown, 1);
    EXPECT_EQ(engine->Store().GetInt("TUTORIAL", 0), 1);
    // The next hint is no longer free.
    SendMessage(Scene::MainCamera(), "ShowHint");
    EXPECT_EQ(GameData::HintsLeft, 2);
}

TEST_F(HintsTest, TwoWatchedVideosGrantFiveSecondHintsThenTheButtonIsOff) {
    Play(1);
    PastStartPause();
    // With no free hints left, a press asks for a rewarded video instead.
    GameData::HintsLeft = 0;
    for (int watched : {1, 2}) {
        Tap(kHintButton);
        EXPECT_EQ(Overlay(), ads::OverlayKind::NetworkARewarded);
        EXPECT_EQ(Room().menuWatchVideoName, "HintsButton");
        EXPECT_FALSE(LayerShown());
        // Waits 0.05 s, or three frames, past the reward, so the hint has already been showing for
        // about that long. The same 0.05 s is taken off the 5 s passed to CheckHintShownFor below.
        Seconds(ads::AdHost::kRewardSeconds + 0.05f);
        EXPECT_EQ(H().videoBonusHints, watched);
        EXPECT_EQ(Room().menuWatchVideoName, "");
        EXPECT_TRUE(LayerShown());
        CheckHintShownFor(5.0f - 0.05f);
        EXPECT_EQ(GameData::HintsLeft, 0) << "a video hint is not taken from the free ones";
    }
    EXPECT_EQ(ButtonSprite(), Room().imgHintsLeftOff);
    EXPECT_FALSE(Room().btnHintsLeft->interactable);
    // Tries both ways in: the tap meets a button that is not interactable, while the message
    // reaches the handler without going through the button. Neither may open an ad, leave a video
    // request pending or show the layer.
    Tap(kHintButton);
    SendMessage(Scene::MainCamera(), "ShowHint");
    Seconds(0.5f);
    EXPECT_EQ(Overlay(), ads::OverlayKind::None);
    EXPECT_EQ(Room().menuWatchVideoName, "");
    EXPECT_FALSE(LayerShown());
}

TEST_F(HintsTest, WithUnderThreeSecondsLeftTheButtonDoesNothing) {
    Play(1);
    PastStartPause();
    // Tests both sides of the limit: at 2 the press spends nothing and starts no hint, at 3 it
    // goes through and the count drops from 3 to 2.
    GameData::TimeLeft = 2;
    Tap(kHintButton);
    EXPECT_EQ(GameData::HintsLeft, 3);
    EXPECT_FALSE(H().bHintActivated);
    GameData::TimeLeft = 3;
    Tap(kHintButton);
    EXPECT_EQ(GameData::HintsLeft, 2);
}

TEST_F(HintsTest, AHintVideoThatCannotBeShownSaysSoAndTheLevelRunsOn) {
    Play(1, ads::Fill::Never);
    PastStartPause();
    // The video path is taken only with the free hints gone; with no fill it fails within the
    // tap's own frame, so the pop-up is already open at the checks below.
    GameData::HintsLeft = 0;
    Tap(kHintButton);
    EXPECT_TRUE(RoomScene::bPause);
    EXPECT_TRUE(IsOpen("PopUpMessage"));
    EXPECT_EQ(Message(), "Video not available at the moment");
    // The pending request is cleared at once, without waiting for the pop-up to close.
    EXPECT_EQ(Room().menuWatchVideoName, "");
    // Counted from the tap, the checks fall at about 2.4 s (open), 2.8 s (closed, still paused)
    // and 3.3 s (running), around the close at 2.5 s and the resume at 3.2 s.
    Seconds(2.4f);
    EXPECT_TRUE(IsOpen("PopUpMessage"));
    Seconds(0.4f);  // closes after 2.5 s; 0.7 s later the level runs
    EXPECT_FALSE(IsOpen("PopUpMessage"));
    EXPECT_TRUE(RoomScene::bPause);
    Seconds(0.5f);
    EXPECT_FALSE(RoomScene::bPause);
    // A video that was not shown counts as no bonus hint, so it uses up none of the two a room
    // grants.
    EXPECT_EQ(H().videoBonusHints, 0);
    EXPECT_FALSE(LayerShown());
    EXPECT_EQ(MenuManager::activeMenu, "");
}

}  // namespace
}  // namespace tidy::test
