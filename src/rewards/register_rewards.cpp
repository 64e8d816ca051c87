#include "rewards/register_rewards.h"

#include "diagnostics/state_dump.h"
#include "platform/animation.h"
#include "platform/component_registry.h"
#include "platform/runtime.h"
#include "rewards/daily_rewards.h"
#include "rewards/rate.h"
#include "screens/menu_manager.h"

namespace tidy {

namespace {

// The calendar day, and on a screen with the calendar its visit: collected, the coin label and
// the pop-up's animation state.
nlohmann::json DumpDailyRewards() {
    nlohmann::json j{{"LevelReward", DailyRewards::LevelReward}};
    auto* daily = Runtime::EngineRunning() ? Scene::FindObjectOfType<DailyRewards>() : nullptr;
    if (!daily) return j;
    j["rewardCompleted"] = daily->rewardCompleted;
    const Text* label = daily->moneyText.Get();
    j["moneyText"] = label ? nlohmann::json(label->text) : nlohmann::json();
    const auto* anim = daily->node().GetComponent<Animator>();
    j["state"] = anim ? nlohmann::json(anim->CurrentState()) : nlohmann::json();
    return j;
}

}  // namespace

void RegisterRewardsComponents() {
    ComponentRegistry::Register<Rate>("Rate");
    ComponentRegistry::Register<DailyRewards>("DailyRewards");
    MenuManager::rateCheck = &Rate::DueAtStartOfRun;

    StateDump::Register("DailyRewards", DumpDailyRewards);
}

}  // namespace tidy
