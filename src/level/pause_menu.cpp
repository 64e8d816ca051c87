#include "level/pause_menu.h"

#include "level/room_scene.h"
#include "platform/ui.h"
#include "services/sound_manager.h"

namespace tidy {

void PauseMenu::ShowSoundIcon() {
    if (auto* icon = room_.BtnSoundIcon.Get())
        icon->sprite = SoundManager::soundOn ? room_.SoundOn : room_.SoundOff;
}

void PauseMenu::btnSoundClick() {
    SoundManager::ToggleFromButton(room_.BtnSoundIcon.Get(), room_.SoundOn, room_.SoundOff);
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
    if (auto* group = room_.BlockAll.Get()) {
        group->blocksRaycasts = blockRays;
        group->alpha = blockRays ? 1.0f : 0.0f;
    }
}

void PauseMenu::StartSetBlockAll(float time, bool blockRays) {
    room_.StartSequence(SetBlockAll(time, blockRays));
}

}  // namespace tidy
