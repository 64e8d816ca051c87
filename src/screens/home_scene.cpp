/*
 * Handles the buttons of the "Home" screen: play, sound, help, more games and the back key's exit
 * message. Start lets touches through, sets the sound icon and initialises the game data. The
 * pop-up buttons go through one MenuManager set in the content, while play leads to the "Map"
 * scene after a short timed wait.
 */
#include "screens/home_scene.h"

#include <stdexcept>

#include "platform/content_error.h"
#include "platform/input.h"
#include "platform/log.h"
#include "screens/menu_manager.h"
#include "screens/scene_loading.h"
#include "services/ads_manager.h"
#include "services/sound_manager.h"
#include "state/game_data.h"

namespace tidy {

// Handlers are reached by these strings, so they must match their callers: "ExitGame" is the entry
// EscapeButtonManager pushes when "Home" loads.
HomeScene::HomeScene() {
    Op("btnPlayClick", &HomeScene::btnPlayClick);
    Op("btnSoundClick", &HomeScene::btnSoundClick);
    Op("btnMoreGamesClick", &HomeScene::btnMoreGamesClick);
    Op("btnHelpClick", &HomeScene::btnHelpClick);
    Op("btnCloseHelpClick", &HomeScene::btnCloseHelpClick);
    Op("ExitGame", &HomeScene::ExitGame);
    Op("ClickSound", &HomeScene::ClickSound);
}

void HomeScene::Bind(Fields& f) {
    f.Sprite("SoundOn", SoundOn);
    f.Sprite("SoundOff", SoundOff);
    f.Field("BtnSoundIcon", BtnSoundIcon);
    f.Field("PopUpCrossPromotion", PopUpCrossPromotion);
    f.Field("PopUpHelp", PopUpHelp);
    f.Field("menuManager", menuManager);
}

// Turns an unset menuManager into an error that names the node, so the pop-up handlers can use the
// result without a null check.
MenuManager& HomeScene::Menus() {
    MenuManager* m = menuManager.Get();
    if (!m) throw ContentError("HomeScene on '" + node().Path() + "': menuManager is not set");
    return *m;
}

void HomeScene::Start() {
    // Only one touch is tracked from here on, in every scene.
    Input::SetMultiTouchEnabled(false);
    // BlockAll is replaced only when the object is found; otherwise it keeps what it held, and the
    // next line copes with it being empty.
    if (SceneNode* block = Scene::Find("Canvas/BlockAll")) BlockAll = block;
    if (auto* g = BlockAll.Get()) g->blocksRaycasts = false;
    if (auto* icon = BtnSoundIcon.Get()) icon->sprite = SoundManager::soundOn ? SoundOn : SoundOff;
    GameData::Init();
}

void HomeScene::btnPlayClick() {
    SoundManager::Click();
    auto* ads = AdsManager::Instance();
    // The ad is optional: with no manager, or none ready, the wait for the map starts just the
    // same.
    if (ads && ads->interAdmobReady) ads->ShowInterstitial();
    // Input stays open during the wait: a second tap just starts a second wait.
    StartSequence(LoadMap(), "LoadMap");
}

TimedSequence HomeScene::LoadMap() {
    co_await Wait(0.3f);
    LoadSceneLogged("Map");
}

void HomeScene::btnSoundClick() {
    SoundManager::ToggleFromButton(BtnSoundIcon.Get(), SoundOn, SoundOff);
}

void HomeScene::btnMoreGamesClick() {
    SoundManager::Click();
    Menus().ShowPopUpMenu(PopUpCrossPromotion.Get());
}

void HomeScene::btnHelpClick() {
    SoundManager::Click();
    Menus().ShowPopUpMenu(PopUpHelp.Get());
}

void HomeScene::btnCloseHelpClick() {
    SoundManager::Click();
    Menus().ClosePopUpMenu(PopUpHelp.Get());
}

void HomeScene::ExitGame() {
    // The game never quits itself; leaving is up to the device.
    if (auto* ads = AdsManager::Instance()) ads->ShowInterstitial();
}

void HomeScene::ClickSound() {
    SoundManager::Click();
}

}  // namespace tidy
