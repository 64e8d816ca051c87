#include "state/game_data.h"

#include <gtest/gtest.h>

#include "game_harness.h"
#include "level/tutorial.h"
#include "platform/settings_store.h"

namespace tidy::test {
namespace {

class GameDataTest : public GameHarness {
  protected:
    void SetUp() override {
        GameHarness::SetUp();
        Restart();
    }
    // A new run of the app on the same store: the statics start over.
    void Restart() {
        if (engine) engine->SendApplicationQuit();
        engine.reset();
        ResetGameStatics();
        HarnessOptions options;
        options.content = dir;  // no content: only the store is used
        options.installGame = false;
        options.tutorialDone = false;
        StartEngine(options);
    }
    SettingsStore& Store() { return engine->Store(); }
};

TEST_F(GameDataTest, FreshInstallRunsTheTutorialAndRoomOneHas285Seconds) {
    GameData::Init();
    EXPECT_EQ(GameData::TutorialShown, 0);
    EXPECT_TRUE(Tutorial::bTutorial);
    EXPECT_EQ(Tutorial::TutorialPhase, 0);
    GameData::CurrentLevel = 1;
    GameData::SetNewLevel();
    EXPECT_EQ(GameData::TimeLeft, 285);
    GameData::CurrentLevel = 8;
    GameData::SetNewLevel();
    EXPECT_EQ(GameData::TimeLeft, 180);
    EXPECT_EQ(GameData::HintsLeft, 3);
    EXPECT_EQ(GameData::VideoHints, 2);
    EXPECT_EQ(GameData::CompletedTasks, 0);
    GameData::TuturialOver();
    GameData::Init();
    EXPECT_EQ(GameData::TutorialShown, 1);
    EXPECT_FALSE(Tutorial::bTutorial);
    EXPECT_EQ(Store().GetInt("TUTORIAL"), 1);
}

TEST_F(GameDataTest, UnlockingRaisesTheRunsLevelAndOnlyEverRaisesTheStoredOne) {
    struct Case {
        int current, last, stored;
        int wantLast, wantStored;  // -1: key absent
    };
    const Case cases[] = {
        {3, 5, 5, 5, 5},   // an earlier room: nothing changes, nothing is written
        {7, 7, -1, 8, 8},  // the last unlocked room: the next one opens and is stored
        {8, 8, 8, 8, 8},   // room 8 never goes past 8
        {2, 2, 6, 3, 6},   // the store keeps a higher value from an earlier run
    };
    for (const Case& c : cases) {
        Store().DeleteKey("LastLevel");
        if (c.stored > 0) Store().SetInt("LastLevel", c.stored);
        GameData::CurrentLevel = c.current;
        GameData::LastLevel = c.last;
        GameData::UnlockLevel();
        EXPECT_EQ(GameData::LastLevel, c.wantLast) << c.current << "/" << c.last;
        EXPECT_EQ(Store().HasKey("LastLevel") ? Store().GetInt("LastLevel") : -1, c.wantStored);
    }
}

TEST_F(GameDataTest, ARestartBeginsAtRoomOneWhateverWasUnlocked) {
    GameData::CurrentLevel = GameData::LastLevel = 4;
    GameData::UnlockLevel();
    GameData::TuturialOver();
    Restart();
    EXPECT_EQ(GameData::LastLevel, 1);
    EXPECT_EQ(Store().GetInt("LastLevel"), 5);  // kept, but never loaded at start-up
    EXPECT_EQ(Store().GetInt("TUTORIAL"), 1);   // committed at the normal quit
}

}  // namespace
}  // namespace tidy::test
