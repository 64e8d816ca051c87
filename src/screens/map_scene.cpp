#include "screens/map_scene.h"

#include <stdexcept>

#include "platform/content_error.h"
#include "platform/log.h"
#include "platform/time.h"
#include "screens/menu_manager.h"
#include "screens/scene_loading.h"
#include "services/sound_manager.h"
#include "state/game_data.h"
#include "state/level_state.h"

namespace tidy {

namespace {

// The drawing does not tint buttons by state, so a locked room shows the button's disabled
// colour and its "Lock" child (the padlock) here.
void ShowLock(Button& button, bool locked) {
    if (auto* img = button.node().GetComponent<Image>())
        img->color = locked ? button.disabledColor : button.normalColor;
    if (SceneNode* lock = button.node().FindChild("Lock")) lock->SetActive(locked);
}

}  // namespace

MapScene::MapScene() {
    Op("btnPlayClick", &MapScene::btnPlayClick);
    Op("btnSoundClick", &MapScene::btnSoundClick);
    Op("btnMoreGamesClick", &MapScene::btnMoreGamesClick);
    Op("btnBackClick", &MapScene::btnBackClick);
    Op("btnBackNo", &MapScene::btnBackNo);
    Op("btnBackYes", &MapScene::btnBackYes);
    Op("ClickSound", &MapScene::ClickSound);
}

void MapScene::Bind(Fields& f) {
    f.Sprite("SoundOn", SoundOn);
    f.Sprite("SoundOff", SoundOff);
    f.Field("BtnSoundIcon", BtnSoundIcon);
    f.Field("PopUpCrossPromotion", PopUpCrossPromotion);
    f.Field("PopUpAreYouSure", PopUpAreYouSure);
    f.Field("menuManager", menuManager);
}

MenuManager& MapScene::Menus() {
    MenuManager* m = menuManager.Get();
    if (!m) throw ContentError("MapScene on '" + node().Path() + "': menuManager is not set");
    return *m;
}

void MapScene::SetBlocking(bool on) {
    if (auto* g = BlockAll.Get()) g->blocksRaycasts = on;
}

void MapScene::Start() {
    if (SceneNode* block = Scene::Find("Canvas/BlockAll")) BlockAll = block;
    SetBlocking(false);
    if (auto* icon = BtnSoundIcon.Get()) icon->sprite = SoundManager::soundOn ? SoundOn : SoundOff;
    // Locks are derived from LastLevel on every visit, and only here.
    for (int n = 1; n <= kRooms; ++n) {
        std::string name = "ButtonPlayRoom" + std::to_string(n);
        SceneNode* node = Scene::Find(name);
        Button* button = node ? node->GetComponent<Button>() : nullptr;
        if (!button) throw ContentError("MapScene: no button at '" + name + "'");
        button->interactable = n <= GameData::LastLevel;
        ShowLock(*button, !button->interactable);
    }
}

void MapScene::btnPlayClick(int roomNo) {
    // A room chosen while the map is already being left would race the load of "Home".
    if (IsSequenceRunning("Back")) return;
    SoundManager::Click();
    GameData::CurrentLevel = roomNo;
    LevelState::selectedRoom = roomNo;  // the level knows it as RoomScene::selectedRoom
    StartSequence(PlayRoom(), "PlayRoom");
    // Nothing else on the map reacts while the room loads.
    SetBlocking(true);
}

TimedSequence MapScene::PlayRoom() {
    co_await Wait(0.3f);
    LoadSceneLogged("Room");
}

void MapScene::btnSoundClick() {
    SoundManager::ToggleFromButton(BtnSoundIcon.Get(), SoundOn, SoundOff);
}

void MapScene::btnMoreGamesClick() {
    SoundManager::Click();
    Menus().ShowPopUpMenu(PopUpCrossPromotion.Get());
}

void MapScene::btnBackClick() {
    // Leaving is already confirmed: the back key in the wait must not ask again.
    if (IsSequenceRunning("Back")) return;
    SoundManager::Click();
    Menus().ShowPopUpMenu(PopUpAreYouSure.Get());
}

void MapScene::btnBackNo() {
    SoundManager::Click();
    Menus().ClosePopUpMenu(PopUpAreYouSure.Get());
}

void MapScene::btnBackYes() {
    SoundManager::Click();
    // Leaving the map locks every room but the first for the rest of the run.
    GameData::LastLevel = 1;
    SetBlocking(true);
    Menus().ClosePopUpMenu(PopUpAreYouSure.Get());
    StartSequence(Back(), "Back");
}

TimedSequence MapScene::Back() {
    // The confirmation's close animation lets touches through when it ends; the map must stay
    // blocked until "Home" loads, so the blocker is held on every frame of the wait.
    const double loadAt = Time::Now() + 0.8;
    while (Time::Now() < loadAt) {
        SetBlocking(true);
        co_await NextFrame();
    }
    LoadSceneLogged("Home");
}

void MapScene::ClickSound() {
    SoundManager::Click();
}

}  // namespace tidy
