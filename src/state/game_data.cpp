/*
 * Loads, resets and advances the progress that scenes share through static fields. Init takes the
 * tutorial state from the settings store, SetNewLevel derives a level's limits from CurrentLevel,
 * and UnlockLevel and TuturialOver write progress back.
 */
#include "state/game_data.h"

#include "platform/settings.h"
#include "state/tutorial_flags.h"

namespace tidy {

void GameData::Init() {
    bOutOfTime = false;
    TutorialShown = Settings::Store().GetInt("TUTORIAL", 0);
    TutorialFlags::bTutorial = TutorialShown <= 0;
    TutorialFlags::TutorialPhase = 0;
}

void GameData::SetNewLevel() {
    bOutOfTime = false;
    // Level 1 gets 285 and level 8 gets 180, so CurrentLevel must be set before this call.
    TimeLeft = 300 - 15 * CurrentLevel;
    HintsLeft = 3;
    VideoHints = 2;
    CompletedTasks = 0;
}

void GameData::UnlockLevel() {
    // Replaying an earlier level unlocks nothing, and LastLevel stops at 8.
    if (CurrentLevel == LastLevel && LastLevel <= 7) ++LastLevel;
    // "LastLevel" only ever grows; it is committed with the next save of the store.
    SettingsStore& store = Settings::Store();
    if (store.GetInt("LastLevel", 1) < LastLevel) store.SetInt("LastLevel", LastLevel);
}

void GameData::TuturialOver() {
    TutorialShown = 1;
    Settings::Store().SetInt("TUTORIAL", 1);
}

void GameData::ResetForTests() {
    CurrentLevel = 1;
    LastLevel = 1;
    TimeLeft = 285;
    bOutOfTime = false;
    VideoBonusTime = 60;
    CompletedTasks = 0;
    TotalTasks = 24;
    HintsLeft = 3;
    VideoHints = 2;
    bWatchVideoReady = false;
    bWatchVideoStart = false;
    AnimationInactiveTime = 3.0f;
    TestTutorial = false;
    TutorialShown = 0;
}

}  // namespace tidy

namespace tidy {

bool TutorialFlags::Runs() {
    // TuturialOver leaves bTutorial set, so the second test is what ends the tutorial.
    return bTutorial && GameData::TutorialShown == 0;
}

}  // namespace tidy
