#include "level/pause_menu.h"

#include "level/room_scene.h"
#include "services/sound_manager.h"

namespace tidy {

void PauseMenu::ShowSoundIcon() {
    if (auto* icon = room_.BtnSoundIcon.Get())
        icon->sprite = SoundManager::soundOn ? room_.SoundOn : room_.SoundOff;
}

void PauseMenu::btnSoundClick() {
    SoundManager::ToggleFromButton(room_.BtnSoundIcon.Get(), room_.SoundOn, room_.SoundOff);
}

}  // namespace tidy
