// A settings panel with separate sound and music toggles. It changes the sound manager's two
// switches, shows an "off" mark for each and saves both choices.
#pragma once
#include <string>

#include "platform/scene.h"

namespace tidy {

class SoundSettings : public Component {
  public:
    SoundSettings();
    const char* TypeName() const override { return "SoundSettings"; }

    void Start() override { InitialiseSoundSettings(); }

    // Reads both switches from the store and shows the "off" marks; never hides a mark.
    void InitialiseSoundSettings();
    // The toggles gate the next cues only: nothing playing is muted or stopped.
    void SoundOnOff();
    void MusicOnOff();

  private:
    static void Toggle(int& flag, const std::string& markName);
    static void SetMark(const std::string& markName, bool shown);
};

}  // namespace tidy
