#include "state/game_data.h"

#include "engine/engine.h"
#include "level/tutorial.h"
#include "platform/settings_store.h"

namespace tidy {

namespace {
SettingsStore& Store() {
    return Engine::Current().Store();
}
}  // namespace

void GameData::Init() {
    bOutOfTime = false;
    TutorialShown = Store().GetInt("TUTORIAL", 0);
    Tutorial::bTutorial = TutorialShown <= 0;
    Tutorial::TutorialPhase = 0;
}

void GameData::SetNewLevel() {
    bOutOfTime = false;
    TimeLeft = 300 - 15 * CurrentLevel;
    HintsLeft = 3;
    VideoHints = 2;
    CompletedTasks = 0;
}

void GameData::UnlockLevel() {
    if (CurrentLevel == LastLevel && LastLevel <= 7) ++LastLevel;
    // "LastLevel" only ever grows; it is committed with the next save of the store.
    if (Store().GetInt("LastLevel", 1) < LastLevel) Store().SetInt("LastLevel", LastLevel);
}

void GameData::TuturialOver() {
    TutorialShown = 1;
    Store().SetInt("TUTORIAL", 1);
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
