// The statics of the process-wide services and the screens' pop-ups, as a fresh start of the app
// has them. Shared by the services tests and the game harness.
#pragma once
#include "engine/clock_control.h"
#include "rewards/daily_rewards.h"
#include "rewards/rate.h"
#include "screens/escape_button_manager.h"
#include "screens/menu_manager.h"
#include "services/sound_manager.h"
#include "state/game_data.h"

namespace tidy::test {

inline void ResetServiceStatics() {
    SoundManager::soundOn = SoundManager::musicOn = 1;
    MenuManager::activeMenu.clear();
    MenuManager::bStartInterstitalShown = false;
    EscapeButtonManager::EscapeButonFunctionStack.clear();
    Rate::alreadyRated = Rate::appStartedNumber = 0;
    DailyRewards::LevelReward = 0;
    ClockControl::UseDeviceClock();
    ClockControl::UseEnvironmentLocale();
    GameData::bWatchVideoReady = GameData::bWatchVideoStart = false;
}

}  // namespace tidy::test
