/*
 * Handles the level's pause, sound, more-options and more-apps buttons. Opening a pop-up sets
 * RoomScene::bPause at once, while closing one goes through StartDelayPause, so the level resumes
 * a little later. The pop-ups themselves are shown and closed by the MenuManager that Menus looks
 * up. Timed steps run as sequences on the room; the delayed resume and the menu's auto-hide are
 * named so that they can be stopped, while the blocker's are not.
 */
#include "level/pause_menu.h"

#include "level/room_scene.h"
#include "platform/content_error.h"
#include "platform/ui.h"
#include "screens/escape_button_manager.h"
#include "screens/menu_manager.h"
#include "services/ads_manager.h"
#include "services/sound_manager.h"
#include "state/game_data.h"
#include "state/tutorial_flags.h"

namespace tidy {

namespace {

// Pushed when the more-apps pop-up opens and compared when it closes, so both must use the same
// text.
constexpr const char* kCloseMoreAppsEntry = "btnCloseMoreAppsClick";

void SetMoreOptionsTriggers(Animator* anim, bool show) {
    if (!anim) return;
    // An opposite trigger still pending after two quick presses could otherwise fire later and
    // undo this one.
    anim->ResetTrigger(show ? "tHide" : "tShow");
    anim->SetTrigger(show ? "tShow" : "tHide");
}

}  // namespace

// The end of the level is tested by equality, so 12 of 12 tasks done holds the buttons, and so
// does 0 of 0.
bool PauseMenu::ButtonsFree() {
    return !TutorialFlags::Runs() && !RoomScene::bTaskAnim &&
           GameData::CompletedTasks != GameData::TotalTasks;
}

// Looks the manager up on each call and throws when there is none, so callers need no null check.
MenuManager& PauseMenu::Menus() {
    SceneNode* n = room_.menuManager.Get();
    MenuManager* m = n ? n->GetComponent<MenuManager>() : nullptr;
    if (!m)
        throw ContentError("RoomScene on '" + room_.node().Path() +
                           "': menuManager names no node with a MenuManager");
    return *m;
}

void PauseMenu::BlockWhilePopUpSettles() {
    if (!room_.BlockAll)
        if (SceneNode* n = Scene::Find("ForegroundBlockAll")) room_.BlockAll = n;
    // Raised here because SetBlockAll changes nothing until its wait is over.
    if (auto* group = room_.BlockAll.Get()) group->blocksRaycasts = true;
    StartSetBlockAll(GameData::AnimationInactiveTime, false);
}

void PauseMenu::btnPauseClick() {
    if (RoomScene::bPause || !ButtonsFree()) return;
    RoomScene::bPause = true;
    // An open menu is closed through its own handler, which also stops its auto-hide timer.
    if (RoomScene::bMoreOptionsMenu) btnMenuClick();
    BlockWhilePopUpSettles();
    Menus().ShowPopUpMenu(room_.PopUpPause.Get());
    if (auto* ads = AdsManager::Instance()) ads->ShowInterstitial();
}

void PauseMenu::btnResumeGameClick() {
    SoundManager::Click();
    StartDelayPause();
    Menus().ClosePopUpMenu(room_.PopUpPause.Get());
    BlockWhilePopUpSettles();
}

void PauseMenu::ShowSoundIcon() {
    if (auto* icon = room_.BtnSoundIcon.Get())
        icon->sprite = SoundManager::soundOn ? room_.SoundOn : room_.SoundOff;
}

void PauseMenu::btnSoundClick() {
    SoundManager::ToggleFromButton(room_.BtnSoundIcon.Get(), room_.SoundOn, room_.SoundOff);
}

void PauseMenu::btnMenuClick() {
    SoundManager::Click();
    // Flipped first; the steps below read the new state.
    RoomScene::bMoreOptionsMenu = !RoomScene::bMoreOptionsMenu;
    // Mirrors the background: a scale of 1 becomes -1 and the next press brings it back. The
    // auto-hide sets 1 outright.
    if (SceneNode* bg = room_.BtnMenuBG.Node()) bg->SetLocalScale({-bg->LocalScale().x, 1, 1});
    SetMoreOptionsTriggers(room_.animMoreOptionsMenu.Get(), RoomScene::bMoreOptionsMenu);
    // Stopped on closing too, or the timer of an earlier opening would hide a reopened menu too
    // soon.
    room_.StopSequence("AutoHideMoreOptionsMenu");
    if (RoomScene::bMoreOptionsMenu)
        room_.StartSequence(AutoHideMoreOptionsMenu(), "AutoHideMoreOptionsMenu");
}

TimedSequence PauseMenu::AutoHideMoreOptionsMenu() {
    float running = 0;
    while (running < 5.0f) {
        // A half-second counts when the level was running as it began.
        bool counts = !RoomScene::bPause;
        co_await Wait(0.5f);
        // Ten counted halves end the loop: 3 s running, a pause of any length between two waits,
        // then 2 s more. Halves add up exactly in floating point.
        if (counts) running += 0.5f;
    }
    SetMoreOptionsTriggers(room_.animMoreOptionsMenu.Get(), false);
    RoomScene::bMoreOptionsMenu = false;
    if (SceneNode* bg = room_.BtnMenuBG.Node()) bg->SetLocalScale({1, 1, 1});
}

void PauseMenu::btnMoreAppsClick() {
    if (!ButtonsFree()) return;
    RoomScene::bPause = true;
    SoundManager::Click();
    Menus().ShowPopUpMenu(room_.PopUpCrossPromotion.Get());
    EscapeButtonManager::AddEscapeButonFunction(kCloseMoreAppsEntry);
}

void PauseMenu::btnCloseMoreAppsClick() {
    // The back key pops this pop-up's entry before it gets here; its close button does not, and
    // a stale entry would make the next back press "close" a closed pop-up instead of pausing,
    // leaving the screen's blocker on with no close animation to lift it.
    auto& stack = EscapeButtonManager::EscapeButonFunctionStack;
    // Only the top entry is looked at, so an entry pushed by something else stays in place.
    if (!stack.empty() && stack.back() == kCloseMoreAppsEntry) stack.pop_back();
    StartDelayPause();
    SoundManager::Click();
    Menus().ClosePopUpMenu(room_.PopUpCrossPromotion.Get());
}

void PauseMenu::ClickSound() {
    SoundManager::Click();
}

TimedSequence PauseMenu::DelayPause() {
    co_await Wait(0.7f);
    RoomScene::bPause = false;
}

void PauseMenu::StartDelayPause() {
    room_.StopSequence("DelayPause");
    room_.StartSequence(DelayPause(), "DelayPause");
}

TimedSequence PauseMenu::SetBlockAll(float time, bool blockRays) {
    if (!room_.BlockAll)
        if (SceneNode* n = Scene::Find("ForegroundBlockAll")) room_.BlockAll = n;
    co_await Wait(time);
    // Fetched again after the wait, since the node may have gone in the meantime.
    if (auto* group = room_.BlockAll.Get()) {
        group->blocksRaycasts = blockRays;
        group->alpha = blockRays ? 1.0f : 0.0f;
    }
}

void PauseMenu::StartSetBlockAll(float time, bool blockRays) {
    // Started without a name, so overlapping calls all run out and the one that ends last decides
    // the blocker's state.
    room_.StartSequence(SetBlockAll(time, blockRays));
}

}  // namespace tidy
