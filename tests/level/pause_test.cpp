// The level's pause button, resume, the more-options menu and the more-games pop-up, played by
// taps and the back key on a started room.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ad_host.h"
#include "app/game_setup.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "room_fixture.h"
#include "screens/escape_button_manager.h"
#include "screens/menu_manager.h"
#include "services/sound_manager.h"
#include "state/game_data.h"
#include "state/tutorial_flags.h"

namespace tidy::test {
namespace {

constexpr const char* kPause = "Canvas/TopBar/btnPause";
constexpr const char* kMenu = "Canvas/TopBar/btnMenu";
constexpr const char* kMoreApps = "Canvas/TopBar/MoreOptionsMenu/Panel/btnMoreApps";
constexpr const char* kResume =
    "Canvas/PopUps/PopUpPause/AnimationHolder/Body/ContentHolder/BtnResume";
constexpr const char* kCloseMoreGames =
    "Canvas/PopUps/PopUpCrossPromotion/AnimationHolder/Body/BtnClose";

class PauseTest : public RoomFixture {
  protected:
    // Room 2 after the process-wide objects of "Boot" (the back key's manager among them),
    // the tutorial done.
    void Boot() {
        engine.reset();
        ResetGameStatics();
        StartEngine();
        LoadNow("Boot");
        SetDevelopmentRoom(2);
        LoadNow("Room");
    }
    // The same, past the 2-second start pause.
    void Start() {
        Boot();
        Seconds(2.1f);
        ASSERT_FALSE(RoomScene::bPause);
    }
    bool Open(const char* popUp) {
        return Scene::Find(std::string("Canvas/PopUps/") + popUp) != nullptr;
    }
    float MenuBgScaleX() { return Node("Canvas/TopBar/btnMenu/Arrow")->LocalScale().x; }
    bool PanelShown() { return Scene::Find("Canvas/TopBar/MoreOptionsMenu/Panel") != nullptr; }
    bool ForegroundBlocks() {
        return Node("Canvas/ForegroundBlockAll")->GetComponent<CanvasGroup>()->blocksRaycasts;
    }
    bool ScreenBlockerBlocks() {
        return Node("Canvas/BlockAll")->GetComponent<CanvasGroup>()->blocksRaycasts;
    }
    // The pause's interstitial covers the screen until the player closes it.
    void CloseAd() {
        if (auto* host = ads::AdHost::Find(); host && host->OverlayOpen()) host->CloseAd();
        engine->Step(frame);
    }
    void Back() {
        engine->QueueBackKey();
        engine->Step(frame);
    }
    std::vector<std::string>& Stack() { return EscapeButtonManager::EscapeButonFunctionStack; }
};

TEST_F(PauseTest, PauseButtonDoesNothingWhileTheLevelHoldsItsButtons) {
    struct Case {
        const char* what;
        void (*hold)();
    };
    const Case cases[] = {
        {"start pause", [] {}},
        {"tutorial",
         [] {
             TutorialFlags::bTutorial = true;
             GameData::TutorialShown = 0;
         }},
        {"task animation", [] { RoomScene::bTaskAnim = true; }},
        {"after the last task", [] { GameData::CompletedTasks = GameData::TotalTasks; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boot();
        if (std::string(c.what) != "start pause") Seconds(2.1f);
        c.hold();
        const bool paused = RoomScene::bPause;
        Tap(kPause);
        Seconds(0.5f);
        EXPECT_FALSE(Open("PopUpPause"));
        EXPECT_EQ(RoomScene::bPause, paused);
        EXPECT_EQ(MenuManager::activeMenu, "");
        // The more-games button keeps the same rules, except that it ignores the start pause.
        if (std::string(c.what) == "start pause") continue;
        Tap(kMenu);
        Seconds(0.4f);
        Tap(kMoreApps);
        Seconds(0.5f);
        EXPECT_FALSE(Open("PopUpCrossPromotion"));
        EXPECT_EQ(Stack(), std::vector<std::string>{"btnPauseClick"});
    }
    // With nothing holding the level the same tap pauses it.
    Start();
    Tap(kPause);
    Seconds(0.5f);
    EXPECT_TRUE(Open("PopUpPause"));
    EXPECT_TRUE(RoomScene::bPause);
    EXPECT_EQ(MenuManager::activeMenu, "PopUpPause");
}

TEST_F(PauseTest, MenuButtonMirrorsItsArrowAndPausingClosesAnOpenMenuFirst) {
    Start();
    EXPECT_FALSE(PanelShown());
    Tap(kMenu);
    Seconds(0.4f);
    EXPECT_TRUE(RoomScene::bMoreOptionsMenu);
    EXPECT_EQ(MenuBgScaleX(), -1);
    EXPECT_TRUE(PanelShown());
    Tap(kMenu);
    Seconds(0.4f);
    EXPECT_FALSE(RoomScene::bMoreOptionsMenu);
    EXPECT_EQ(MenuBgScaleX(), 1);
    EXPECT_FALSE(PanelShown());

    // Pausing with the menu open closes it and then opens the pause pop-up.
    Tap(kMenu);
    Seconds(0.4f);
    Tap(kPause);
    EXPECT_FALSE(RoomScene::bMoreOptionsMenu);
    EXPECT_EQ(MenuBgScaleX(), 1);
    EXPECT_EQ(MenuManager::activeMenu, "PopUpPause");
    Seconds(0.4f);
    EXPECT_FALSE(PanelShown());
    // The menu's own hiding is stopped with it: nothing flips the arrow later.
    Seconds(6);
    EXPECT_EQ(MenuBgScaleX(), 1);
}

// The sound button sits in the more-options menu: off is silent, on clicks.
TEST_F(PauseTest, SoundButtonInTheMenuSwitchesSoundAndClicksOnlyWhenOn) {
    Start();
    AudioSource* click = SoundManager::Instance()->buttonClick.Get();
    ASSERT_NE(click, nullptr);
    Tap(kMenu);
    Seconds(0.4f);
    const std::string sound = "Canvas/TopBar/MoreOptionsMenu/Panel/btnSound";
    const std::string icon = sound + "/Icon";
    int clicks = click->PlayCount();
    Tap(sound);
    EXPECT_EQ(SoundManager::soundOn, 0);
    EXPECT_EQ(click->PlayCount(), clicks);
    EXPECT_EQ(Node(icon)->GetComponent<Image>()->sprite, Room().SoundOff);
    Tap(sound);
    EXPECT_EQ(SoundManager::soundOn, 1);
    EXPECT_EQ(click->PlayCount(), clicks + 1);
    EXPECT_EQ(Node(icon)->GetComponent<Image>()->sprite, Room().SoundOn);
}

TEST_F(PauseTest, MoreOptionsMenuHidesAfterFiveSecondsOfRunningTimeOnly) {
    Start();
    Tap(kMenu);
    Seconds(4.8f);
    EXPECT_TRUE(RoomScene::bMoreOptionsMenu);
    Seconds(0.4f);
    EXPECT_FALSE(RoomScene::bMoreOptionsMenu);
    EXPECT_EQ(MenuBgScaleX(), 1);
    Seconds(0.3f);
    EXPECT_FALSE(PanelShown());

    // Time under the more-games pop-up, which pauses the level, does not count.
    // Paused in the middle of the menu's seventh half-second, which still counts as it began
    // running: 3 s counted.
    Tap(kMenu);
    Seconds(2.75f);
    Tap(kMoreApps);
    Seconds(10);
    EXPECT_TRUE(RoomScene::bPause);
    EXPECT_TRUE(RoomScene::bMoreOptionsMenu);
    Tap(kCloseMoreGames);
    EXPECT_FALSE(Open("PopUpCrossPromotion") && MenuManager::activeMenu == "PopUpCrossPromotion");
    // Running again 0.7 s after the close; two more running seconds, counted in half-seconds,
    // hide the menu.
    Seconds(2.5f);
    EXPECT_FALSE(RoomScene::bPause);
    EXPECT_TRUE(RoomScene::bMoreOptionsMenu);
    Seconds(0.8f);
    EXPECT_FALSE(RoomScene::bMoreOptionsMenu);
    EXPECT_EQ(MenuBgScaleX(), 1);
}

TEST_F(PauseTest, ResumeBlocksInputForThreeSecondsWhileTheLevelRunsAfterPointSeven) {
    Start();
    Tap(kPause);
    EXPECT_TRUE(ForegroundBlocks());
    CloseAd();
    // The pause pop-up's buttons take no tap for the first 3 seconds either.
    Seconds(1);
    Tap(kResume);
    EXPECT_TRUE(RoomScene::bPause);
    Seconds(2.1f);
    EXPECT_FALSE(ForegroundBlocks());
    Tap(kResume);
    EXPECT_TRUE(ForegroundBlocks());
    Seconds(0.6f);
    EXPECT_TRUE(RoomScene::bPause);
    Seconds(0.2f);
    EXPECT_FALSE(RoomScene::bPause);
    EXPECT_FALSE(Open("PopUpPause"));
    // Still blocked: a tap on the pause button does not reach it.
    Seconds(1.5f);
    Tap(kPause);
    EXPECT_FALSE(RoomScene::bPause);
    Seconds(0.7f);
    EXPECT_FALSE(ForegroundBlocks());
    Tap(kPause);
    EXPECT_TRUE(RoomScene::bPause);
}

TEST_F(PauseTest, BackKeyPausesAndClosesTheMoreGamesPopUp) {
    Start();
    EXPECT_EQ(Stack(), std::vector<std::string>{"btnPauseClick"});
    Back();
    EXPECT_TRUE(RoomScene::bPause);
    EXPECT_EQ(MenuManager::activeMenu, "PopUpPause");
    EXPECT_EQ(Stack(), std::vector<std::string>{"btnPauseClick"});
    CloseAd();
    Seconds(3.1f);
    Tap(kResume);
    Seconds(3.1f);
    ASSERT_FALSE(RoomScene::bPause);

    Tap(kMenu);
    Seconds(0.4f);
    Tap(kMoreApps);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"btnPauseClick", "btnCloseMoreAppsClick"}));
    Seconds(0.5f);
    Back();
    EXPECT_EQ(MenuManager::activeMenu, "");
    EXPECT_EQ(Stack(), std::vector<std::string>{"btnPauseClick"});
    Seconds(0.8f);
    EXPECT_FALSE(Open("PopUpCrossPromotion"));
    EXPECT_FALSE(RoomScene::bPause);
}

// Closing the more-games pop-up with its own button takes its back entry too: left on the
// stack, the next back press would "close" the closed pop-up instead of pausing, and the
// screen's blocker, switched on for a close animation that never plays, would never lift.
TEST_F(PauseTest, ClosingMoreGamesByItsButtonLeavesTheBackKeyPausing) {
    Start();
    Tap(kMenu);
    Seconds(0.4f);
    Tap(kMoreApps);
    Seconds(0.5f);
    Tap(kCloseMoreGames);
    EXPECT_EQ(Stack(), std::vector<std::string>{"btnPauseClick"});
    Seconds(1);
    ASSERT_FALSE(RoomScene::bPause);
    Back();
    EXPECT_TRUE(RoomScene::bPause);
    EXPECT_EQ(MenuManager::activeMenu, "PopUpPause");
    CloseAd();
    Seconds(0.5f);
    EXPECT_FALSE(ScreenBlockerBlocks());
}

}  // namespace
}  // namespace tidy::test
