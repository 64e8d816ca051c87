/*
 * Keeps three things in step: the sound manager's switches, the marks in the scene and the stored
 * settings. Start loads the stored values and shows a mark for a switch that is off; a toggle then
 * flips one switch, sets its mark and saves both.
 */
#include "services/sound_settings.h"

#include "platform/log.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "services/sound_manager.h"

namespace tidy {

SoundSettings::SoundSettings() {
    Op("InitialiseSoundSettings", &SoundSettings::InitialiseSoundSettings);
    Op("SoundOnOff", &SoundSettings::SoundOnOff);
    Op("MusicOnOff", &SoundSettings::MusicOnOff);
}

void SoundSettings::SetMark(const std::string& markName, bool shown) {
    SceneNode* n = Scene::Find(markName);
    Image* img = n ? n->GetComponent<Image>() : nullptr;
    if (!img) {
        Log::Info("SoundSettings: no active object '" + markName + "' with an image");
        return;
    }
    img->SetEnabled(shown);
}

void SoundSettings::InitialiseSoundSettings() {
    SettingsStore& store = Settings::Store();
    // SoundOn vouches for both keys, since Toggle saves them together. Without it the manager's
    // current values stay.
    if (store.HasKey("SoundOn")) {
        SoundManager::musicOn = store.GetInt("MusicOn", 0);
        SoundManager::soundOn = store.GetInt("SoundOn");
    }
    if (SoundManager::soundOn == 0) SetMark("SoundOnOff", true);
    if (SoundManager::musicOn == 0) SetMark("MusicOnOff", true);
}

void SoundSettings::Toggle(int& flag, const std::string& markName) {
    if (flag == 1) {
        flag = 0;
        SetMark(markName, true);
    } else {
        // Whatever is not 1 counts as off, so the first press turns it on.
        flag = 1;
        SetMark(markName, false);
    }
    SettingsStore& store = Settings::Store();
    store.SetInt("SoundOn", SoundManager::soundOn);
    store.SetInt("MusicOn", SoundManager::musicOn);
    store.Save();
}

void SoundSettings::SoundOnOff() {
    Toggle(SoundManager::soundOn, "SoundOnOff");
}
void SoundSettings::MusicOnOff() {
    Toggle(SoundManager::musicOn, "MusicOnOff");
}

}  // namespace tidy
