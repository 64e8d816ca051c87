#include "screens/escape_button_manager.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "screens/menu_manager.h"
#include "services_fixture.h"

namespace tidy::test {
namespace {

using Strings = std::vector<std::string>;

class BackKeyTest : public ServicesTest {
  protected:
    SceneNode* Sure() { return Scene::Find("Canvas")->FindChild("PopUps/PopUpAreYouSure"); }
};

TEST_F(BackKeyTest, HomeSendsExitGameOnceAndEmptiesTheStack) {
    StartOnBoot();
    Go("Home");
    EXPECT_EQ(Stack(), Strings{"ExitGame"});
    PressBack();
    EXPECT_EQ(Probe::calls, Strings{"ExitGame"});
    EXPECT_TRUE(Stack().empty());
    EXPECT_TRUE(Logged("1    ExitGame"));
    Seconds(2.1f);
    size_t lines = logs.size();
    PressBack();
    EXPECT_EQ(Probe::calls, Strings{"ExitGame"});
    EXPECT_EQ(logs.size(), lines);  // an empty stack sends and logs nothing
}

TEST_F(BackKeyTest, MapAsksToLeaveAndTheNextAcceptedPressClosesTheQuestion) {
    StartOnBoot();
    Go("Map");
    PressBack();
    EXPECT_EQ(Probe::calls, Strings{"btnBackClick"});
    EXPECT_TRUE(Sure()->ActiveSelf());
    // Popped before the handler ran, so the confirmation's close entry is the only one.
    EXPECT_EQ(Stack(), Strings{"ClosePopUpMenuEsc*PopUpAreYouSure"});

    Seconds(1.0f);
    PressBack();  // inside the 2-second lock-out: ignored although it would close the pop-up
    EXPECT_EQ(Stack().size(), 1u);
    EXPECT_EQ(MenuManager::activeMenu, "PopUpAreYouSure");

    Seconds(1.1f);
    PressBack();
    EXPECT_TRUE(Logged("1    ClosePopUpMenuEsc*PopUpAreYouSure"));
    EXPECT_TRUE(Logged("ClosePopUpMenuEsc"));
    EXPECT_TRUE(Stack().empty());  // popped by the close, not by the dispatch
    EXPECT_EQ(MenuManager::activeMenu, "");
    Seconds(0.5f);
    EXPECT_FALSE(Sure()->ActiveSelf());

    Seconds(2.0f);
    PressBack();
    EXPECT_EQ(Probe::calls, Strings{"btnBackClick"});
}

TEST_F(BackKeyTest, RoomKeepsItsPauseEntry) {
    StartOnBoot();
    Go("Room");
    PressBack();
    PressBack();  // locked out
    Seconds(2.1f);
    PressBack();
    EXPECT_EQ(Probe::calls, (Strings{"btnPauseClick", "btnPauseClick"}));
    EXPECT_EQ(Stack(), Strings{"btnPauseClick"});
    // With an entry above it, the pause entry is an ordinary one again.
    EscapeButtonManager::AddEscapeButonFunction("btnCloseMoreAppsClick");
    Seconds(2.1f);
    PressBack();
    EXPECT_EQ(Stack(), Strings{"btnPauseClick"});
}

TEST_F(BackKeyTest, CloseEntryForAPopUpThatIsNotOpenStaysForTheNextPress) {
    StartOnBoot();
    Go("Map");
    EscapeButtonManager::AddEscapeButonFunction("ClosePopUpMenuEsc", "PopUpAreYouSure");
    Seconds(0.1f);
    PressBack();
    EXPECT_EQ(Stack(), (Strings{"btnBackClick", "ClosePopUpMenuEsc*PopUpAreYouSure"}));
    EXPECT_FALSE(Sure()->ActiveSelf());
}

TEST_F(BackKeyTest, EntryWithAnArgumentGoesToTheCameraAndKeepsWhatTheHandlerPushed) {
    StartOnBoot();
    Go("Map");
    Stack() = {"btnBackClick*now"};
    PressBack();
    EXPECT_EQ(Probe::calls, Strings{"btnBackClick"});
    EXPECT_TRUE(Logged("btnBackClick"));
    // The dispatched entry goes; the confirmation's close entry pushed by the handler stays.
    EXPECT_EQ(Stack(), Strings{"ClosePopUpMenuEsc*PopUpAreYouSure"});
}

TEST_F(BackKeyTest, EverySceneLoadEmptiesAndSeedsTheStackAndLiftsTheLockOut) {
    StartOnBoot();
    EXPECT_TRUE(Stack().empty());  // "Boot" seeds nothing
    Go("Home");
    Stack().push_back("btnSomething");
    PressBack();  // locks the key for 2 s
    Seconds(1.0f);
    Go("Map");
    EXPECT_EQ(Stack(), Strings{"btnBackClick"});
    PressBack();  // accepted at once in the new scene
    EXPECT_EQ(Probe::calls.back(), "btnBackClick");
    // The old scene's lock-out (ending 1 s from here) does not cut the new one short.
    Seconds(1.45f);
    Stack().push_back("ExitGame");
    PressBack();
    EXPECT_EQ(Probe::calls.back(), "btnBackClick");
}

TEST(BackEntries, Format) {
    auto& s = EscapeButtonManager::EscapeButonFunctionStack;
    s.clear();
    EscapeButtonManager::AddEscapeButonFunction("btnPauseClick");
    EscapeButtonManager::AddEscapeButonFunction("ClosePopUpMenuEsc", "PopUpHelp");
    EXPECT_EQ(s, (Strings{"btnPauseClick", "ClosePopUpMenuEsc*PopUpHelp"}));
    EXPECT_THROW(EscapeButtonManager::AddEscapeButonFunction("a*b"), std::invalid_argument);
    EXPECT_THROW(EscapeButtonManager::AddEscapeButonFunction("a", "b*c"), std::invalid_argument);
    EXPECT_THROW(EscapeButtonManager::AddEscapeButonFunction("", "x"), std::invalid_argument);
    EXPECT_EQ(s.size(), 2u);
    s.clear();
}

}  // namespace
}  // namespace tidy::test
