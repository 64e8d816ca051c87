#include "services/register_services.h"

#include "ads/ad_host.h"
#include "diagnostics/state_dump.h"
#include "engine/content_library.h"
#include "engine/engine.h"
#include "screens/escape_button_manager.h"
#include "screens/intro_loading.h"
#include "screens/menu.h"
#include "screens/menu_manager.h"
#include "services/ads_manager.h"
#include "services/applovin_listener.h"
#include "services/sound_manager.h"
#include "services/sound_settings.h"

namespace tidy {

namespace {

nlohmann::json DumpEscape() {
    nlohmann::json j = {
        {"EscapeButonFunctionStack", EscapeButtonManager::EscapeButonFunctionStack}};
    if (Engine::CurrentOrNull())
        if (auto* m = Scene::FindObjectOfType<EscapeButtonManager>())
            j["bDisableEsc"] = m->bDisableEsc;
    return j;
}

// Names of the open (active) pop-ups of the current screen.
nlohmann::json DumpPopUps() {
    if (!Engine::CurrentOrNull()) return nullptr;
    SceneNode* popUps = Scene::Find("Canvas/PopUps");
    if (!popUps) return nullptr;
    nlohmann::json names = nlohmann::json::array();
    for (auto& c : popUps->Children())
        if (c->ActiveSelf() && !c->IsDestroyed()) names.push_back(c->Name());
    return names;
}

nlohmann::json DumpAds() {
    ads::AdHost* host = ads::AdHost::Find();
    if (!host) return nullptr;
    nlohmann::json j = host->Dump();
    if (auto* m = AdsManager::Instance()) j["interAdmobReady"] = m->interAdmobReady;
    return j;
}

}  // namespace

void RegisterServices() {
    ComponentFactory::Register<SoundManager>("SoundManager");
    ComponentFactory::Register<SoundSettings>("SoundSettings");
    ComponentFactory::Register<AdsManager>("AdsManager");
    ComponentFactory::Register<ApplovinListener>("ApplovinListener");
    ComponentFactory::Register<MenuManager>("MenuManager");
    ComponentFactory::Register<Menu>("Menu");
    ComponentFactory::Register<EscapeButtonManager>("EscapeButtonManager");
    ComponentFactory::Register<IntroLoading>("IntroLoading");

    StateDump::Register("SoundManager", [] {
        return nlohmann::json{{"soundOn", SoundManager::soundOn},
                              {"musicOn", SoundManager::musicOn}};
    });
    StateDump::Register("MenuManager", [] {
        return nlohmann::json{{"activeMenu", MenuManager::activeMenu},
                              {"bStartInterstitalShown", MenuManager::bStartInterstitalShown}};
    });
    StateDump::Register("EscapeButtonManager", DumpEscape);
    StateDump::Register("popups", DumpPopUps);
    StateDump::Register("ads", DumpAds);
}

}  // namespace tidy
