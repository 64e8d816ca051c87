// The title screen, the map and the rate prompt, headless on the shipped content.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "ads/ad_fill.h"
#include "diagnostics/state_dump.h"
#include "engine/drawn_entries.h"
#include "engine/engine.h"
#include "engine/input_system.h"
#include "game_harness.h"
#include "level/room_scene.h"
#include "platform/audio.h"
#include "platform/content_error.h"
#include "platform/log.h"
#include "platform/screen.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "rewards/rate.h"
#include "screens/escape_button_manager.h"
#include "screens/menu_manager.h"
#include "services/ads_manager.h"
#include "services/sound_manager.h"
#include "state/game_data.h"

namespace tidy::test {
namespace {

constexpr const char* kStore = "https://play.google.com/store/apps/details?id=com.Quillmere";
constexpr const char* kStars =
    "Canvas/PopUps/PopUpRate/AnimationHolder/Body/ContentHolder/StarsHolder";
constexpr float kFrame = 0.01f;

class ScreensTest : public GameHarness {
  protected:
    void SetUp() override {
        GameHarness::SetUp();
        frame = kFrame;
        // Nothing is handed to the desktop; the log still shows the address.
        setenv("NEATNEST_NO_URL_OPEN", "1", 1);
        ads::SetFill(ads::Fill::Always, 1);
    }
    // The process-wide objects of "Boot", then (unless empty) the screen `scene`.
    void Boot(const std::string& scene, int appStartedNumber = 0,
              const HarnessOptions& options = {}) {
        engine.reset();
        std::filesystem::remove_all(dir);
        StartEngine(options);
        if (appStartedNumber) engine->Store().SetInt("appStartedNumber", appStartedNumber);
        LoadNow("Boot");
        if (!scene.empty()) Go(scene);
    }
    void Go(const std::string& scene) {
        Scene::Load(scene);
        Seconds(0.02f);
        ASSERT_EQ(Scene::ActiveName(), scene);
    }
    // Steps until `scene` is active; the seconds that took, or -1 after `limit`.
    float Until(const std::string& scene, float limit = 3) {
        for (float t = 0; t < limit; t += kFrame) {
            if (Scene::ActiveName() == scene) return t;
            engine->Step(kFrame);
        }
        return -1;
    }
    // What a tap on the node's centre would reach now.
    std::string HitAt(const std::string& path) {
        SceneNode* n = Node(path);
        SceneNode* hit = n ? engine->Input().HitTest(CentreOf(n)) : nullptr;
        return hit ? hit->Path() : "";
    }
    void Back() {
        engine->QueueBackKey();
        engine->Step(kFrame);
    }
    bool Open(const std::string& popUp) { return Scene::Find(popUp) != nullptr; }
    int Count(const std::string& line) const {
        return static_cast<int>(std::count(logs.begin(), logs.end(), line));
    }
    std::string Overlay() { return StateDump::Collect()["ads"]["overlay"].get<std::string>(); }
    std::vector<std::string>& Stack() { return EscapeButtonManager::EscapeButonFunctionStack; }
};

TEST_F(ScreensTest, MapUnlocksExactlyTheRoomsUpToLastLevel) {
    for (int last : {8, 3, 1}) {
        SCOPED_TRACE("LastLevel " + std::to_string(last));
        GameData::LastLevel = last;
        Boot("Map");
        for (int n = 1; n <= 8; ++n) {
            SceneNode* room = Node("Canvas/Rooms/ButtonPlayRoom" + std::to_string(n));
            ASSERT_NE(room, nullptr);
            const bool open = n <= last;
            EXPECT_EQ(room->GetComponent<Button>()->IsInteractable(), open) << n;
            EXPECT_EQ(room->FindChild("Lock")->ActiveSelf(), !open) << n;
        }
    }
    // A tap on a locked room does nothing.
    Tap("Canvas/Rooms/ButtonPlayRoom2");
    EXPECT_EQ(Until("Room", 0.5f), -1);
}

// From 4:3 to 21:9 every room card, its name and badge included, and the top bar are whole on
// the screen.
TEST_F(ScreensTest, TheMapFitsEveryScreenShapeFromFourByThreeToTwentyOneByNine) {
    GameData::LastLevel = 8;
    for (auto [w, h] : {std::pair{960, 720}, {1024, 768}, {1280, 720}, {1680, 720}, {2520, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        HarnessOptions size;
        size.width = w;
        size.height = h;
        Boot("Map", 0, size);
        Seconds(0.1f);
        const float halfH = engine->ViewHeight() / 2, halfW = halfH * w / h;
        int checked = 0;
        for (const auto& e : DrawnEntries(*engine)) {
            const std::string path = e.value("path", "");
            if (path.rfind("Canvas/Rooms/", 0) != 0 && path.rfind("Canvas/Header", 0) != 0 &&
                path.rfind("Canvas/Btn", 0) != 0)
                continue;
            const float x = e["pos"][0], y = e["pos"][1], sw = e["size"][0], sh = e["size"][1];
            EXPECT_LE(std::fabs(x) + sw / 2, halfW + 1e-3f) << path;
            EXPECT_LE(std::fabs(y) + sh / 2, halfH + 1e-3f) << path;
            ++checked;
        }
        EXPECT_GT(checked, 8 * 4);
    }
}

// A locked room answers a tap, on its picture or its name, with a shake of its card and the
// error cue; the card comes back to its place and no room loads. An open room does neither.
TEST_F(ScreensTest, ATapOnALockedRoomShakesItsCardAndPlaysTheErrorCue) {
    GameData::LastLevel = 2;
    Boot("Map");
    const std::string card = "Canvas/Rooms/ButtonPlayRoom3";
    auto* rt = Node(card)->GetComponent<RectTransform>();
    const Vec2 rest = rt->anchoredPosition;
    AudioSource* error = Node("SoundManager/error")->GetComponent<AudioSource>();
    for (Vec2 offset : {Vec2{0, 0}, Vec2{0, -90}}) {  // the picture, then the name below it
        SCOPED_TRACE(offset.y);
        error->Stop();
        Tap(CentreOf(Node(card)) + Vec2{offset.x, -offset.y});
        EXPECT_TRUE(error->IsPlaying());
        float swing = 0;
        for (int i = 0; i < 30; ++i) {
            engine->Step(kFrame);
            swing = std::max(swing, std::fabs(rt->anchoredPosition.x - rest.x));
            EXPECT_FLOAT_EQ(rt->anchoredPosition.y, rest.y);
        }
        EXPECT_GT(swing, 8.0f);
        Seconds(0.2f);
        EXPECT_EQ(rt->anchoredPosition, rest);
    }
    EXPECT_EQ(Until("Room", 0.5f), -1);

    error->Stop();
    Tap("Canvas/Rooms/ButtonPlayRoom2");
    EXPECT_FALSE(error->IsPlaying());
    EXPECT_GT(Until("Room"), 0);
}

TEST_F(ScreensTest, RoomButtonStartsThatRoomAfterAThirdOfASecondWithTheMapBlocked) {
    GameData::LastLevel = 8;
    Boot("Map");
    Tap("Canvas/Rooms/ButtonPlayRoom5");
    EXPECT_EQ(GameData::CurrentLevel, 5);
    EXPECT_EQ(RoomScene::selectedRoom, 5);
    EXPECT_EQ(HitAt("Canvas/Rooms/ButtonPlayRoom1"), "Canvas/BlockAll");
    EXPECT_EQ(HitAt("Canvas/BtnBack"), "Canvas/BlockAll");
    EXPECT_NEAR(Until("Room"), 0.3f, 0.03f);
    EXPECT_EQ(RoomScene::selectedRoom, 5);
}

TEST_F(ScreensTest, LeavingTheMapAsksFirstAndConfirmedLocksTheRoomsAgain) {
    GameData::LastLevel = 6;
    Boot("Map");
    ASSERT_EQ(Stack(), std::vector<std::string>{"btnBackClick"});
    // The back key asks; No closes and changes nothing.
    Back();
    EXPECT_TRUE(Open("PopUpAreYouSure"));
    EXPECT_EQ(Stack(), std::vector<std::string>{"ClosePopUpMenuEsc*PopUpAreYouSure"});
    Seconds(0.5f);
    Tap("Canvas/PopUps/PopUpAreYouSure/AnimationHolder/Body/ContentHolder/BtnNo");
    Seconds(0.5f);
    EXPECT_FALSE(Open("PopUpAreYouSure"));
    EXPECT_TRUE(Stack().empty());
    EXPECT_EQ(GameData::LastLevel, 6);
    EXPECT_EQ(HitAt("Canvas/Rooms/ButtonPlayRoom1"), "Canvas/Rooms/ButtonPlayRoom1");

    // The map's own back button asks the same; Yes leaves, blocked until "Home" is up.
    Tap("Canvas/BtnBack");
    EXPECT_TRUE(Open("PopUpAreYouSure"));
    Seconds(0.5f);
    Tap("Canvas/PopUps/PopUpAreYouSure/AnimationHolder/Body/ContentHolder/BtnYes");
    EXPECT_EQ(GameData::LastLevel, 1);
    Seconds(0.5f);  // the confirmation has closed by now
    EXPECT_FALSE(Open("PopUpAreYouSure"));
    EXPECT_EQ(HitAt("Canvas/Rooms/ButtonPlayRoom1"), "Canvas/BlockAll");
    EXPECT_NEAR(Until("Home") + 0.51f, 0.8f, 0.03f);

    Go("Map");
    EXPECT_TRUE(Node("Canvas/Rooms/ButtonPlayRoom1")->GetComponent<Button>()->IsInteractable());
    EXPECT_FALSE(Node("Canvas/Rooms/ButtonPlayRoom2")->GetComponent<Button>()->IsInteractable());
}

TEST_F(ScreensTest, PlayShowsAnInterstitialOnlyAfterNetworkAServedTheLastOne) {
    for (bool ready : {false, true}) {
        SCOPED_TRACE(ready ? "network A ready" : "network A not ready");
        Boot("Home");
        Seconds(0.5f);  // the ads load
        AdsManager::Instance()->interAdmobReady = ready;
        Tap("Canvas/BtnPlay");
        EXPECT_EQ(Overlay(), ready ? "A/interstitial" : "");
        // Input stays open on Home: a second tap starts a second wait, and the map comes.
        if (!ready) Tap("Canvas/BtnPlay");
        EXPECT_NEAR(Until("Map"), 0.3f, 0.03f);
    }
}

TEST_F(ScreensTest, SoundButtonSwitchesSoundAndItsIcon) {
    struct Case {
        const char* scene;
        int before;
    };
    for (Case c : {Case{"Home", 1}, Case{"Home", 0}, Case{"Map", 1}, Case{"Map", 0}}) {
        SCOPED_TRACE(std::string(c.scene) + " sound " + std::to_string(c.before));
        Boot("");
        SoundManager::Instance()->SetSound(c.before != 0);
        Go(c.scene);
        Image* icon = Node("Canvas/BtnSound/Icon")->GetComponent<Image>();
        EXPECT_EQ(icon->sprite, c.before ? "ui/icon_sound_on" : "ui/icon_sound_off");
        Tap("Canvas/BtnSound");
        const bool on = c.before == 0;
        EXPECT_EQ(SoundManager::soundOn, on ? 1 : 0);
        EXPECT_EQ(icon->sprite, on ? "ui/icon_sound_on" : "ui/icon_sound_off");
        // The click is heard only when sound has just come on.
        EXPECT_EQ(Node("SoundManager/buttonClick")->GetComponent<AudioSource>()->IsPlaying(), on);
    }
}

TEST_F(ScreensTest, PopUpButtonsOpenAndCloseTheirPopUps) {
    struct Case {
        const char* scene;
        const char* button;
        const char* popUp;
    };
    for (Case c :
         {Case{"Home", "BtnHelp", "PopUpHelp"}, Case{"Home", "BtnMoreGames", "PopUpCrossPromotion"},
          Case{"Map", "BtnMoreGames", "PopUpCrossPromotion"}}) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.button);
        Boot(c.scene);
        Tap(std::string("Canvas/") + c.button);
        ASSERT_TRUE(Open(c.popUp));
        EXPECT_EQ(Stack().back(), std::string("ClosePopUpMenuEsc*") + c.popUp);
        Seconds(0.5f);
        Tap(std::string("Canvas/PopUps/") + c.popUp + "/AnimationHolder/Body/BtnClose");
        Seconds(0.5f);
        EXPECT_FALSE(Open(c.popUp));
        EXPECT_EQ(Stack().size(), 1u);
    }
}

TEST_F(ScreensTest, FirstStarWinsAndOnlyFourOrFiveOpenTheStorePage) {
    struct Case {
        int first, second;
        bool page;
    };
    for (Case c : {Case{3, 5, false}, Case{5, 1, true}, Case{1, 4, false}}) {
        SCOPED_TRACE("stars " + std::to_string(c.first) + " then " + std::to_string(c.second));
        Rate::alreadyRated = 0;
        MenuManager::bStartInterstitalShown = false;
        logs.clear();
        Boot("Home", 2);  // the second start offers the prompt
        ASSERT_TRUE(Open("PopUpRate"));
        Seconds(0.5f);
        const std::string stars = kStars;
        Tap(stars + "/StarBG" + std::to_string(c.first));
        EXPECT_EQ(Count(std::string("Open URL ") + kStore), c.page ? 1 : 0);
        EXPECT_EQ(engine->Store().GetInt("alreadyRated"), 1);
        Seconds(0.1f);
        Tap(stars + "/StarBG" + std::to_string(c.second));
        for (int i = 1; i <= 5; ++i) {
            std::string star = stars + "/StarBG" + std::to_string(i) + "/Star" + std::to_string(i);
            EXPECT_EQ(Node(star)->GetComponent<Image>()->enabled(), i <= c.first) << i;
        }
        Seconds(0.3f);  // 0.42 s after the first tap: still open
        EXPECT_EQ(MenuManager::activeMenu, "PopUpRate");
        Seconds(0.1f);
        EXPECT_EQ(MenuManager::activeMenu, "");
        Seconds(1.0f);
        EXPECT_FALSE(Open("PopUpRate"));
        EXPECT_EQ(Count(std::string("Open URL ") + kStore), c.page ? 1 : 0);
        EXPECT_EQ(Rate::alreadyRated, 1);
    }
}

TEST_F(ScreensTest, NoThanksStoresTheAnswerAndCloses) {
    Boot("Home", 2);
    ASSERT_TRUE(Open("PopUpRate"));
    Seconds(0.5f);
    Tap("Canvas/PopUps/PopUpRate/AnimationHolder/Body/ContentHolder/BtnNoThanks");
    EXPECT_EQ(Rate::alreadyRated, 1);
    Seconds(0.5f);
    EXPECT_FALSE(Open("PopUpRate"));
    EXPECT_TRUE(Stack() == std::vector<std::string>{"ExitGame"});
    // Saved, not only held in memory.
    std::ifstream in(dir / "settings.json");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("\"alreadyRated\""), std::string::npos) << text.str();
    EXPECT_EQ(SettingsStore(dir / "settings.json").GetInt("alreadyRated"), 1);
}

// The prompt closed by the player while the stars wait their half second: the star sequence
// finds it closing or closed, closes nothing more, and Home's back entry survives.
TEST_F(ScreensTest, ClosingTheRatePromptDuringTheStarWaitClosesItOnceAndKeepsTheBackKey) {
    struct Case {
        const char* how;
        float after;  // seconds from the star tap to the close
    };
    for (Case c : {Case{"no thanks", 0.1f}, Case{"no thanks", 0.4f}, Case{"back key", 0.1f}}) {
        SCOPED_TRACE(std::string(c.how) + " " + std::to_string(c.after) + " s after a star");
        Rate::alreadyRated = 0;
        MenuManager::bStartInterstitalShown = false;
        logs.clear();
        Boot("Home", 2);
        ASSERT_TRUE(Open("PopUpRate"));
        Seconds(2.1f);  // the open animation has ended and the back key is free
        Tap(std::string(kStars) + "/StarBG2");
        Seconds(c.after);
        if (std::string(c.how) == "back key")
            Back();
        else
            Tap("Canvas/PopUps/PopUpRate/AnimationHolder/Body/ContentHolder/BtnNoThanks");
        Seconds(1.0f);
        EXPECT_FALSE(Open("PopUpRate"));
        EXPECT_EQ(Stack(), std::vector<std::string>{"ExitGame"});
        for (const std::string& line : logs)
            EXPECT_EQ(line.find("failed"), std::string::npos) << line;
        EXPECT_EQ(Rate::alreadyRated, 1);
        // The back key still reaches Home.
        Seconds(2.0f);
        Back();
        EXPECT_NE(Overlay(), "");
        Tap("ads/Overlay/Close");
    }
}

// Once Yes has been pressed the map is being left: the back key in the wait does not ask again.
TEST_F(ScreensTest, TheBackKeyWhileTheMapIsBeingLeftDoesNotAskAgain) {
    GameData::LastLevel = 3;
    Boot("Map");
    Tap("Canvas/BtnBack");
    Seconds(0.5f);
    Tap("Canvas/PopUps/PopUpAreYouSure/AnimationHolder/Body/ContentHolder/BtnYes");
    Seconds(0.3f);
    Back();
    Seconds(0.1f);
    EXPECT_FALSE(Open("PopUpAreYouSure"));
    EXPECT_EQ(MenuManager::activeMenu, "");
    EXPECT_GT(Until("Home"), 0);
    EXPECT_EQ(Stack(), std::vector<std::string>{"ExitGame"});
}

// A pop-up whose name cannot go on the back stack is refused before anything opens.
TEST_F(ScreensTest, APopUpWithANameTheBackStackRefusesDoesNotOpen) {
    Boot("Home");
    SceneNode* help = Node("Canvas")->FindChild("PopUps/PopUpHelp");  // closed: found below
    ASSERT_NE(help, nullptr);
    help->SetName("Pop*UpHelp");
    MenuManager* menus = Node("Canvas")->GetComponent<MenuManager>();
    EXPECT_THROW(menus->ShowPopUpMenu(help), ContentError);
    EXPECT_FALSE(help->ActiveSelf());
    EXPECT_EQ(MenuManager::activeMenu, "");
    EXPECT_EQ(Stack(), std::vector<std::string>{"ExitGame"});
}

// Over a level, both ads' captions are drawn on the overlay's frame, never straight on the
// dimmed counter and clock behind it.
TEST_F(ScreensTest, AdCaptionsSitOnTheOverlaysFrame) {
    for (bool rewarded : {false, true}) {
        SCOPED_TRACE(rewarded ? "rewarded video" : "interstitial");
        GameData::LastLevel = 2;
        Boot("Map");
        Tap("Canvas/Rooms/ButtonPlayRoom2");
        ASSERT_GT(Until("Room"), 0);
        Seconds(2.5f);  // the ads have loaded
        if (rewarded)
            AdsManager::Instance()->ShowVideoReward(1);
        else
            AdsManager::Instance()->ShowInterstitial();
        Seconds(0.1f);
        ASSERT_NE(Overlay(), "");
        std::map<std::string, nlohmann::json> drawn;
        for (const auto& e : DrawnEntries(*engine)) drawn[e.value("path", "")] = e;
        ASSERT_TRUE(drawn.count("ads/Overlay/Frame"));
        const auto& frame = drawn["ads/Overlay/Frame"];
        for (const char* caption : {"ads/Overlay/Title", "ads/Overlay/Countdown"}) {
            ASSERT_TRUE(drawn.count(caption)) << caption << " is not drawn";
            const auto& c = drawn[caption];
            for (int axis : {0, 1})
                EXPECT_LE(std::fabs(c["pos"][axis].get<float>() - frame["pos"][axis].get<float>()) +
                              c["size"][axis].get<float>() / 2,
                          frame["size"][axis].get<float>() / 2)
                    << caption << " axis " << axis;
        }
        Tap("ads/Overlay/Close");
    }
}

TEST_F(ScreensTest, TheGameRunsFromBootToARoomByItsButtons) {
    Boot("");
    EXPECT_GT(Until("Splash"), 0);
    EXPECT_GT(Until("Home"), 0);
    Seconds(0.1f);
    EXPECT_FALSE(Open("PopUpRate"));  // the first start does not ask
    EXPECT_EQ(Stack(), std::vector<std::string>{"ExitGame"});
    // The back key on the title screen shows an interstitial; the game does not quit.
    Back();
    EXPECT_NE(Overlay(), "");
    Tap("ads/Overlay/Close");
    EXPECT_EQ(Overlay(), "");
    // Network A served that one, so Play shows another interstitial (whichever network has
    // one) over the map.
    Tap("Canvas/BtnPlay");
    EXPECT_GT(Until("Map"), 0);
    Seconds(0.1f);
    EXPECT_NE(Overlay(), "");
    Tap("ads/Overlay/Close");
    Tap("Canvas/Rooms/ButtonPlayRoom1");
    EXPECT_GT(Until("Room"), 0);
    Seconds(0.1f);
    EXPECT_EQ(GameData::CurrentLevel, 1);
    EXPECT_EQ(Stack(), std::vector<std::string>{"btnPauseClick"});
}

}  // namespace
}  // namespace tidy::test
