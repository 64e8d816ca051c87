/*
 * Drives the pop-up handling of the generated screens and checks it through the node tree, the
 * static menu state, the back stack and the log. A test usually starts on Boot, goes to a screen,
 * then opens or closes pop-ups directly, by message or by a tap, and steps time to see the
 * animation, blocker and sound follow. The rate tests differ in that they write the settings file
 * before the engine starts, because the decision is made when Home is first entered. Open menu,
 * back stack and rate check are static, so they outlast a scene change.
 */
#include "screens/menu_manager.h"

#include <gtest/gtest.h>

#include "platform/content_error.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "rewards/rate.h"
#include "services_fixture.h"

namespace tidy::test {
namespace {

// Lookup helpers that search the current scene on every call, so they stay right after Go has
// replaced the Canvas. They dereference what they find and therefore need one of the generated
// screens to be loaded.
class MenuTest : public ServicesTest {
  protected:
    MenuManager& Menus() { return *Scene::Find("Canvas")->GetComponent<MenuManager>(); }
    // Searches from the Canvas node, which also reaches pop-ups that are closed and so inactive.
    SceneNode* PopUp(const std::string& name) {
        return Scene::Find("Canvas")->FindChild("PopUps/" + name);
    }
    // True while the full-screen BlockAll group takes the taps. The scenes start with it off, and
    // it is the Canvas's last child, so it covers the pop-ups too.
    bool Blocking() {
        return Scene::Find("Canvas/BlockAll")->GetComponent<CanvasGroup>()->blocksRaycasts;
    }
    std::string Label(const std::string& path) {
        return Scene::Find("Canvas")->FindChild(path)->GetComponent<Text>()->text;
    }
    // The count runs over all recorded events, so a test compares running totals: 0 before the
    // first cue, 1 after opening, 2 after closing.
    int PopUpPlays() {
        int n = 0;
        for (auto& e : engine->Recorder()->events) n += e.clip == "popup" && e.what == "play";
        return n;
    }
};

// Follows one pop-up through opening and closing. Name and back entry change at once in both
// directions, whereas the blocker, the active flag on closing and the sound follow with time, so
// each check depends on the seconds stepped before it.
TEST_F(MenuTest, PopUpHoldsTheBlockerWhileItAnimatesAndPairsWithTheBackStack) {
    StartOnBoot();
    Go("Map");
    SceneNode* sure = PopUp("PopUpAreYouSure");
    EXPECT_FALSE(sure->ActiveSelf());  // closed by the first frame's disabledObjects
    EXPECT_EQ(HitAtCentreOf("Canvas/Play")->Name(), "Play");

    Menus().ShowPopUpMenu(sure);
    EXPECT_TRUE(sure->ActiveSelf());
    EXPECT_EQ(MenuManager::activeMenu, "PopUpAreYouSure");
    EXPECT_EQ(Stack(),
              (std::vector<std::string>{"btnBackClick", "ClosePopUpMenuEsc*PopUpAreYouSure"}));
    Frames(1);
    EXPECT_TRUE(Blocking());
    EXPECT_EQ(HitAtCentreOf("Canvas/Play")->Name(), "BlockAll");  // a tap now is swallowed
    EXPECT_EQ(PopUpPlays(), 0);
    Seconds(0.05f);
    EXPECT_EQ(PopUpPlays(), 1);  // the pop-up cue, 0.05 s after opening
    Seconds(0.3f);
    EXPECT_TRUE(Logged("Menu opened"));
    EXPECT_FALSE(Blocking());
    // Play and Close are both centred on the screen, so the same point now reaches the pop-up's
    // button, which lies above Play.
    EXPECT_EQ(HitAtCentreOf("Canvas/Play"), sure->FindChild("AnimationHolder/Close"));

    // The pop-up's own close button, bound by name in content.
    TapNode("Canvas/PopUps/PopUpAreYouSure/AnimationHolder/Close");
    EXPECT_EQ(MenuManager::activeMenu, "");
    EXPECT_TRUE(Blocking());
    EXPECT_TRUE(sure->ActiveSelf());  // until its close animation ends
    EXPECT_EQ(Stack(), std::vector<std::string>{"btnBackClick"});
    Seconds(0.3f);
    EXPECT_TRUE(Logged("Menu closed"));
    EXPECT_FALSE(sure->ActiveSelf());
    EXPECT_FALSE(Blocking());
    EXPECT_EQ(HitAtCentreOf("Canvas/Play")->Name(), "Play");
    // With the 0.3 s above, about 0.5 s have passed since the tap, which is beyond the 0.4 s of
    // the closing cue.
    Seconds(0.2f);
    EXPECT_EQ(PopUpPlays(), 2);  // and 0.4 s after closing
}

// Nothing is stored here, so the rate check opens nothing on Home and the stack holds just
// ExitGame before the two pop-ups add their entries.
TEST_F(MenuTest, ActiveMenuClearsOnlyForThePopUpItNames) {
    StartOnBoot();
    Go("Home");
    Menus().ShowPopUpMenu(PopUp("PopUpHelp"));
    Menus().ShowPopUpMenu(PopUp("PopUpRate"));
    EXPECT_EQ(MenuManager::activeMenu, "PopUpRate");
    // PopUpHelp is no longer the named menu, so closing it must leave the name of the later pop-up
    // in place.
    Menus().ClosePopUpMenu(PopUp("PopUpHelp"));
    EXPECT_EQ(MenuManager::activeMenu, "PopUpRate");
    Menus().ClosePopUpMenu(PopUp("PopUpRate"));
    EXPECT_EQ(MenuManager::activeMenu, "");
    // Pushes and pops pair up by order alone.
    EXPECT_EQ(Stack(), std::vector<std::string>{"ExitGame"});
    // A screen's first frame clears whatever an earlier screen left open.
    Menus().ShowPopUpMenu(PopUp("PopUpHelp"));
    Go("Map");
    EXPECT_EQ(MenuManager::activeMenu, "");
}

TEST_F(MenuTest, PopUpsInTheLevelLeaveTheBackStackAlone) {
    StartOnBoot();
    Go("Room");
    Menus().ShowPopUpMenu(PopUp("PopUpPause"));
    Seconds(0.5f);
    Menus().ClosePopUpMenu(PopUp("PopUpPause"));
    Seconds(0.5f);
    // A close that popped without a matching push would have taken the pause entry away.
    EXPECT_EQ(Stack(), std::vector<std::string>{"btnPauseClick"});
    EXPECT_FALSE(PopUp("PopUpPause")->ActiveSelf());
}

TEST_F(MenuTest, MessagePopUpTextsAndOpening) {
    StartOnBoot();
    Go("Room");
    const std::string header = "PopUps/PopUpMessage/AnimationHolder/Body/HeaderHolder/TextHeader";
    const std::string text =
        "PopUps/PopUpMessage/AnimationHolder/Body/ContentHolder/TextBG/TextMessage";
    // Sets the header alone; the pop-up must stay closed until ShowPopUpMessage opens it.
    SendMessage(Scene::Find("Canvas"), "ShowPopUpMessageTitleText", std::string("Oops"));
    EXPECT_EQ(Label(header), "Oops");
    EXPECT_FALSE(PopUp("PopUpMessage")->ActiveSelf());
    Menus().ShowPopUpMessage("", "Video not available at the moment");
    // An empty title overwrites the earlier "Oops", so no old header shows up above a new message.
    EXPECT_EQ(Label(header), "");
    EXPECT_EQ(Label(text), "Video not available at the moment");
    EXPECT_TRUE(PopUp("PopUpMessage")->ActiveSelf());
    EXPECT_EQ(MenuManager::activeMenu, "PopUpMessage");
    SendMessage(Scene::Find("Canvas"), "ShowPopUpDialogCustomMessageText", std::string("Again"));
    EXPECT_EQ(Label(text), "Again");
    EXPECT_EQ(Label(header), "");
}

TEST_F(MenuTest, ObjectsAndScenesByNameForContent) {
    StartOnBoot();
    Go("Home");
    SceneNode* canvas = Scene::Find("Canvas");
    // A bare name and a path below the Canvas both lead to the same pop-up, as the next call
    // shows.
    SendMessage(canvas, "EnableObject", std::string("PopUpHelp"));
    EXPECT_TRUE(PopUp("PopUpHelp")->ActiveSelf());
    SendMessage(canvas, "DisableObject", std::string("PopUps/PopUpHelp"));
    EXPECT_FALSE(PopUp("PopUpHelp")->ActiveSelf());

    SendMessage(canvas, "LoadScene", std::string(""));
    EXPECT_TRUE(Logged("Can't load scene: Level name to set"));
    SendMessage(canvas, "LoadScene", std::string("Nowhere"));
    EXPECT_TRUE(Logged("Can't load scene: Scene 'Nowhere' couldn't be loaded"));
    // Gives a load that was queued in spite of the message the frames it would need to take
    // effect.
    Frames(3);
    EXPECT_EQ(Scene::ActiveName(), "Home");
    SendMessage(canvas, "ShowMessage", std::string("hello from content"));
    EXPECT_TRUE(Logged("hello from content"));

    SendMessage(Scene::Find("Canvas"), "LoadSceneAsync", std::string("Map"));
    Frames(1);
    EXPECT_EQ(Scene::ActiveName(), "Home");  // a background load lands a frame later
    Frames(1);
    EXPECT_EQ(Scene::ActiveName(), "Map");
}

// One row of the rate decision: what the settings file holds before the start, and what must be
// seen on Home and on disk afterwards.
struct RateCase {
    const char* name;
    int alreadyRated;      // -1: not stored
    int appStartedNumber;  // -1: not stored
    bool opens;
    int storedAfter;      // on disk after the check (-1: not stored)
    const char* logLine;  // "" when the count is not read
};

class RateDecision : public MenuTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(RateDecision, AtTheFirstHomeOfTheRun) {
    const RateCase& c = GetParam();
    WriteScenes();
    {
        // The block closes this store before the engine starts, so the engine finds the saved
        // values in the file.
        SettingsStore store(dir / "store" / "settings.json");
        if (c.alreadyRated >= 0) store.SetInt("alreadyRated", c.alreadyRated);
        if (c.appStartedNumber >= 0) store.SetInt("appStartedNumber", c.appStartedNumber);
        store.Save();
    }
    StartOnBoot();
    Go("Home");
    EXPECT_EQ(PopUp("PopUpRate")->ActiveSelf(), c.opens);
    EXPECT_EQ(MenuManager::activeMenu, c.opens ? "PopUpRate" : "");
    // A value that was not stored reads as 0, so the row's -1 becomes max(0, -1) = 0.
    EXPECT_EQ(Rate::alreadyRated, std::max(0, c.alreadyRated));
    // A fresh store reads the file again, which shows that the reset was saved and not just held
    // in memory. The default -1 keeps "not stored" apart from a stored 0.
    EXPECT_EQ(SettingsStore(dir / "store" / "settings.json").GetInt("appStartedNumber", -1),
              c.storedAfter);
    if (*c.logLine) {
        EXPECT_TRUE(Logged(c.logLine));
    } else {
        // rfind with position 0 matches only at the start of the line, so this asks that no line
        // begins with the counter's name.
        for (auto& l : logs) EXPECT_NE(l.rfind("appStartedNumber", 0), 0u) << "count read: " << l;
    }
    if (c.opens) {
        EXPECT_EQ(Rate::appStartedNumber, 0);
        EXPECT_EQ(Stack(), (std::vector<std::string>{"ExitGame", "ClosePopUpMenuEsc*PopUpRate"}));
    }
    // Expected in every row, whether or not the pop-up opened.
    EXPECT_TRUE(MenuManager::bStartInterstitalShown);
}

// The prompt opens from a count of 2 if the player has not rated: 1 stays closed and is kept, 2
// and 5 open and are stored as 0. With alreadyRated at 1, the count of 4 is neither read nor
// changed.
INSTANTIATE_TEST_SUITE_P(
    Table, RateDecision,
    ::testing::Values(RateCase{"NothingStored", -1, -1, false, -1, "appStartedNumber 0"},
                      RateCase{"FirstStart", -1, 1, false, 1, "appStartedNumber 1"},
                      RateCase{"SecondStart", -1, 2, true, 0, "appStartedNumber 2"},
                      RateCase{"FifthStartNotRated", 0, 5, true, 0, "appStartedNumber 5"},
                      RateCase{"AlreadyRated", 1, 4, false, 4, ""}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(MenuTest, SecondHomeOfTheRunMakesNoCheck) {
    WriteScenes();
    {
        SettingsStore store(dir / "store" / "settings.json");
        store.SetInt("appStartedNumber", 2);
        store.Save();
    }
    StartOnBoot();
    Go("Home");
    EXPECT_TRUE(PopUp("PopUpRate")->ActiveSelf());
    // The first visit has reset the count to 0. A 3 would open the pop-up if the check ran again,
    // so a closed pop-up and an unchanged 3 show that it did not.
    engine->Store().SetInt("appStartedNumber", 3);
    Go("Map");
    Go("Home");
    EXPECT_FALSE(PopUp("PopUpRate")->ActiveSelf());
    EXPECT_EQ(engine->Store().GetInt("appStartedNumber"), 3);
}

// The screens know the rate prompt only through the check it installs; a build that wires no
// prompt must say so rather than quietly never asking.
TEST_F(MenuTest, WithoutAnInstalledRateCheckThePopUpStaysClosedAndALineSaysSo) {
    WriteScenes();
    {
        SettingsStore store(dir / "store" / "settings.json");
        store.SetInt("appStartedNumber", 2);
        store.Save();
    }
    // Must come after SetUp, which does the registrations, and before the first Home, where the
    // check would be called.
    MenuManager::rateCheck = nullptr;
    StartOnBoot();
    Go("Home");
    EXPECT_FALSE(PopUp("PopUpRate")->ActiveSelf());
    EXPECT_TRUE(Logged("MenuManager: no rate check installed; the rate pop-up stays closed"));
    EXPECT_EQ(engine->Store().GetInt("appStartedNumber"), 2);
}

TEST_F(MenuTest, PopUpWithoutMenuOrAnimatorIsAContentError) {
    StartOnBoot();
    Go("Home");
    // Play has neither a Menu nor an Animator.
    EXPECT_THROW(Menus().ShowPopUpMenu(Scene::Find("Canvas/Play")), ContentError);
    EXPECT_THROW(Menus().ShowPopUpMenu(nullptr), ContentError);
    Write("scenes/Bare.json", R"({"nodes": [{"name": "P", "components": [{"type": "Menu"}]}]})");
    Scene::Load("Bare");
    // Load itself only queues the scene; the Menu without an Animator is found when the frame
    // brings the scene up.
    EXPECT_THROW(Frames(1), ContentError);
}

}  // namespace
}  // namespace tidy::test
