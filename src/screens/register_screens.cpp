/*
 * Makes the screens known to two registries: component types under their string names, and
 * sections of the state dump. The sections are registered as functions, so they read the state
 * when called rather than at registration.
 */
#include "screens/register_screens.h"

#include "diagnostics/state_dump.h"
#include "platform/component_registry.h"
#include "platform/runtime.h"
#include "screens/button_controll.h"
#include "screens/dynamic_content_size.h"
#include "screens/escape_button_manager.h"
#include "screens/home_scene.h"
#include "screens/intro_loading.h"
#include "screens/locked_room_feedback.h"
#include "screens/map_scene.h"
#include "screens/menu.h"
#include "screens/menu_manager.h"
#include "screens/scroll_rect_snap_controller.h"
#include "screens/splash_scene.h"

namespace tidy {

namespace {

// The stack is static and is written in any case. bDisableEsc belongs to an instance, so its key
// is absent when the engine is not running or no manager is found.
nlohmann::json DumpEscape() {
    nlohmann::json j = {
        {"EscapeButonFunctionStack", EscapeButtonManager::EscapeButonFunctionStack}};
    if (Runtime::EngineRunning())
        if (auto* m = Scene::FindObjectOfType<EscapeButtonManager>())
            j["bDisableEsc"] = m->bDisableEsc;
    return j;
}

// Names of the open (active) pop-ups of the current screen.
nlohmann::json DumpPopUps() {
    // Null means there was nowhere to look, with no engine or no "Canvas/PopUps"; an empty array
    // means that every pop-up is closed.
    if (!Runtime::EngineRunning()) return nullptr;
    SceneNode* popUps = Scene::Find("Canvas/PopUps");
    if (!popUps) return nullptr;
    nlohmann::json names = nlohmann::json::array();
    // A pop-up playing its close animation is still listed, because Menu deactivates the node only
    // when the animation ends.
    for (auto& c : popUps->Children())
        if (c->ActiveSelf() && !c->IsDestroyed()) names.push_back(c->Name());
    return names;
}

}  // namespace

void RegisterScreensComponents() {
    ComponentRegistry::Register<MenuManager>("MenuManager");
    ComponentRegistry::Register<Menu>("Menu");
    ComponentRegistry::Register<EscapeButtonManager>("EscapeButtonManager");
    ComponentRegistry::Register<IntroLoading>("IntroLoading");
    ComponentRegistry::Register<SplashScene>("SplashScene");
    ComponentRegistry::Register<HomeScene>("HomeScene");
    ComponentRegistry::Register<MapScene>("MapScene");
    ComponentRegistry::Register<LockedRoomFeedback>("LockedRoomFeedback");
    ComponentRegistry::Register<ScrollRectSnapController>("ScrollRectSnapController");
    ComponentRegistry::Register<DynamicContentSize>("DynamicContentSize");
    ComponentRegistry::Register<ButtonControll>("ButtonControll");

    // Both values are static, so this section needs neither a running engine nor a live manager.
    StateDump::Register("MenuManager", [] {
        return nlohmann::json{{"activeMenu", MenuManager::activeMenu},
                              {"bStartInterstitalShown", MenuManager::bStartInterstitalShown}};
    });
    StateDump::Register("EscapeButtonManager", DumpEscape);
    StateDump::Register("popups", DumpPopUps);
}

}  // namespace tidy
