#include "rewards/register_rewards.h"

#include "platform/component_registry.h"
#include "rewards/rate.h"
#include "screens/menu_manager.h"

namespace tidy {

void RegisterRewardsComponents() {
    ComponentRegistry::Register<Rate>("Rate");
    MenuManager::rateCheck = &Rate::DueAtStartOfRun;
}

}  // namespace tidy
