/*
 * Makes the service components known to the registry by name and adds a dump section for the sound
 * switches.
 */
#include "services/register_services.h"

#include "diagnostics/state_dump.h"
#include "platform/component_registry.h"
#include "services/ads_manager.h"
#include "services/applovin_listener.h"
#include "services/sound_manager.h"
#include "services/sound_settings.h"

namespace tidy {

void RegisterServicesComponents() {
    ComponentRegistry::Register<SoundManager>("SoundManager");
    ComponentRegistry::Register<SoundSettings>("SoundSettings");
    ComponentRegistry::Register<AdsManager>("AdsManager");
    ComponentRegistry::Register<ApplovinListener>("ApplovinListener");

    // The lambda reads static members at the time of the dump, so it needs no live SoundManager
    // and shows the current values.
    StateDump::Register("SoundManager", [] {
        return nlohmann::json{{"soundOn", SoundManager::soundOn},
                              {"musicOn", SoundManager::musicOn}};
    });
}

}  // namespace tidy
