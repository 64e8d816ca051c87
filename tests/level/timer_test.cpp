// The countdown on a played room: its label, blink and cue, the wait for a wipe at 0:00, the
// once-per-level video offer, declining it, and answers of the ads layer no one asked for.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/input_system.h"
#include "items/cleaning_tool.h"
#include "items/item.h"
#include "level/game_timer.h"
#include "level/tutorial.h"
#include "level_flow_fixture.h"
#include "platform/audio.h"
#include "platform/messages.h"
#include "services/sound_manager.h"

namespace tidy::test {
namespace {

constexpr const char* kOffer = "PopUpWatchVideoForTime";
constexpr const char* kFailed = "PopUpLevelFailed";

class TimerTest : public LevelFlowFixture {
  protected:
    GameTimer& Timer() { return *Scene::MainCamera()->GetComponent<GameTimer>(); }
    bool Blinks() { return Timer().animTimeLeft->GetBool("bTimerBlink"); }
    bool CuePlays() { return SoundManager::Instance()->timeCountdown->IsPlaying(); }
    void TapButton(const std::string& popUp, const std::string& button) {
        std::string path = kPopUps;
        path.append(popUp).append("/AnimationHolder/Body/ContentHolder/").append(button);
        Tap(path);
    }
    // The countdown from `from` seconds to 0, with the offer or the failure then open.
    void RunOut(int from) {
        GameData::TimeLeft = from;
        Ticks(from);
    }
};

TEST(GameTimerFormat, MinutesAndTwoDigitSeconds) {
    const std::vector<std::pair<int, const char*>> cases{
        {285, "4:45"}, {65, "1:05"}, {60, "1:00"}, {9, "0:09"}, {0, "0:00"}};
    for (auto [seconds, text] : cases) EXPECT_EQ(GameTimer::Format(seconds), text) << seconds;
}

TEST_F(TimerTest, RoomOneStartsAtFourFortyFiveAndCountsDownAfterTheStartPause) {
    Play(1);
    EXPECT_EQ(Label(), "4:45");
    Seconds(1.5f);
    EXPECT_EQ(Label(), "4:45") << "the start pause holds the countdown";
    Seconds(2.0f);
    EXPECT_EQ(Label(), "4:44");
    Ticks(1);
    EXPECT_EQ(Label(), "4:43");
}

TEST_F(TimerTest, DuringTheTutorialTheCountdownStandsStill) {
    Play(1, ads::Fill::Always, /*tutorialDone=*/false);
    ASSERT_TRUE(Tutorial::bTutorial);
    Ticks(10);
    EXPECT_EQ(Label(), "4:45");
    EXPECT_EQ(GameData::TimeLeft, 285);
}

TEST_F(TimerTest, BlinksWithTheCueFromTenToOneAndBothStopAtZero) {
    Play(1, ads::Fill::Never);
    PastStartPause();
    GameData::TimeLeft = 12;
    for (int left = 11; left >= 0; --left) {
        Ticks(1);
        ASSERT_EQ(GameData::TimeLeft, left);
        const bool last10 = left >= 1 && left <= 10;
        EXPECT_EQ(Label(), GameTimer::Format(left));
        EXPECT_EQ(Blinks(), last10) << left;
        EXPECT_EQ(CuePlays(), last10) << left;
    }
    EXPECT_EQ(Node(kTimerLabel)->GetComponent<Animator>()->CurrentState(), "Idle");
    // No video was ready at the 3-seconds check: the level fails without an offer.
    EXPECT_TRUE(GameData::bOutOfTime);
    EXPECT_EQ(MenuManager::activeMenu, kFailed);
    EXPECT_FALSE(IsOpen(kOffer));
}

TEST_F(TimerTest, AtZeroTheCountdownWaitsForAWipeToFinish) {
    for (bool* cleaning : {&CleaningTool::bCleaning, &Item::bCleaning}) {
        Play(1, ads::Fill::Never);
        PastStartPause();
        *cleaning = true;
        RunOut(2);
        Ticks(3);
        EXPECT_EQ(Label(), "0:00");
        EXPECT_FALSE(GameData::bOutOfTime);
        EXPECT_EQ(MenuManager::activeMenu, "");
        *cleaning = false;
        Ticks(1);
        EXPECT_TRUE(GameData::bOutOfTime);
        EXPECT_EQ(MenuManager::activeMenu, kFailed);
    }
}

TEST_F(TimerTest, AReadyVideoIsOfferedOnceForAFreshMinute) {
    Play(1);
    PastStartPause();
    RunOut(5);
    EXPECT_TRUE(GameData::bWatchVideoReady) << "the 3-seconds check found network A's video";
    EXPECT_EQ(Overlay(), ads::OverlayKind::None) << "the check alone shows nothing";
    EXPECT_TRUE(RoomScene::bPause);
    EXPECT_EQ(MenuManager::activeMenu, kOffer);
    Seconds(0.4f);
    TapButton(kOffer, "BtnWatch");
    EXPECT_EQ(Overlay(), ads::OverlayKind::NetworkARewarded);
    Seconds(ads::AdHost::kRewardSeconds + 0.05f);
    EXPECT_EQ(GameData::TimeLeft, 60);
    EXPECT_FALSE(GameData::bOutOfTime);
    Seconds(0.8f);
    EXPECT_FALSE(IsOpen(kOffer));
    EXPECT_FALSE(RoomScene::bPause);
    EXPECT_FALSE(Room().BlockAll->blocksRaycasts);
    Ticks(1);
    EXPECT_EQ(Label(), "0:59");
    // The second time-out of the level goes straight to the failure.
    RunOut(GameData::TimeLeft);
    EXPECT_EQ(MenuManager::activeMenu, kFailed);
    EXPECT_FALSE(IsOpen(kOffer));
}

TEST_F(TimerTest, DecliningFreezesTheLabelAndFailsHalfASecondLater) {
    Play(1);
    PastStartPause();
    RunOut(4);
    Seconds(0.4f);
    ASSERT_TRUE(IsOpen(kOffer));
    TapButton(kOffer, "BtnNoThanks");
    EXPECT_FALSE(Timer().IsInvoking("TimerTick"));
    Seconds(0.4f);
    EXPECT_NE(MenuManager::activeMenu, kFailed);
    Seconds(0.2f);
    EXPECT_EQ(MenuManager::activeMenu, kFailed);
    GameData::TimeLeft = 30;  // a tick would now redraw the label
    Ticks(3);
    EXPECT_EQ(Label(), "0:00");
}

// Declining blocks input while the offer goes; the failed pop-up that follows must take taps
// again, or the player is stuck on it with no way to replay or leave.
TEST_F(TimerTest, AfterDecliningTheFailedPopUpsButtonsTakeTaps) {
    Play(1);
    PastStartPause();
    RunOut(4);
    Seconds(0.4f);
    TapButton(kOffer, "BtnNoThanks");
    Seconds(1.5f);
    ASSERT_EQ(MenuManager::activeMenu, kFailed);
    const char* replay =
        "Canvas/PopUps/PopUpLevelFailed/AnimationHolder/Body/ContentHolder/BtnReplay";
    SceneNode* hit = engine->Input().HitTest(CentreOf(Node(replay)));
    EXPECT_EQ(hit ? hit->Path() : "", std::string(replay));
    SceneNode* canvas = Node("Canvas");
    Tap(replay);
    Seconds(0.1f);
    EXPECT_NE(Scene::Find("Canvas"), canvas) << "Replay did not start the room again";
}

TEST_F(TimerTest, ATimeVideoThatCannotBeShownSaysSoAndClosingItFailsTheLevel) {
    Play(1);
    PastStartPause();
    RunOut(4);
    Seconds(0.4f);
    ASSERT_TRUE(IsOpen(kOffer));
    // What the ads layer does when the level asked and neither network has a video.
    Room().menuWatchVideoName = "Time";
    SendMessage(Scene::MainCamera(), "FinishWatchingVideoError");
    EXPECT_EQ(Room().menuWatchVideoName, "Time");
    Seconds(0.4f);
    EXPECT_FALSE(IsOpen(kOffer));
    EXPECT_FALSE(IsOpen("PopUpMessage"));
    Seconds(0.2f);
    EXPECT_TRUE(IsOpen("PopUpMessage"));
    EXPECT_EQ(Message(), "Video not available at the moment");
    Seconds(0.4f);
    TapButton("PopUpMessage", "BtnOk");
    EXPECT_EQ(Room().menuWatchVideoName, "");
    EXPECT_FALSE(Timer().IsInvoking("TimerTick"));
    Seconds(0.6f);
    EXPECT_EQ(MenuManager::activeMenu, kFailed);
}

// The ads layer answers "FinishWatchingVideoError" whenever the level's video request is still
// standing, also to the countdown's own 3-seconds check long after that request was answered.
TEST_F(TimerTest, AProbeAfterAnAnsweredVideoRequestLeavesTheLevelRunning) {
    Play(1, ads::Fill::Never);
    PastStartPause();
    GameData::HintsLeft = 0;
    Tap(kHintButton);  // a hint video, not available: said and closed again
    Seconds(3.3f);
    ASSERT_FALSE(RoomScene::bPause);
    ASSERT_TRUE(GameData::bWatchVideoStart);
    GameData::TimeLeft = 5;
    Ticks(2);
    ASSERT_TRUE(Timer().bTestWatchVideo3Sec);
    EXPECT_FALSE(RoomScene::bPause);
    EXPECT_EQ(MenuManager::activeMenu, "");
    Ticks(1);
    EXPECT_EQ(Label(), "0:02");
    Ticks(2);
    EXPECT_EQ(MenuManager::activeMenu, kFailed);
}

}  // namespace
}  // namespace tidy::test
