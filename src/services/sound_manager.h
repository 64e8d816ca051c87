// The single owner of the game's music and sound effects. It lives on a node whose direct
// children carry the audio sources, survives every scene load, and is reached through Instance().
#pragma once
#include <string>

#include "platform/audio.h"
#include "platform/scene.h"
#include "platform/sequence.h"
#include "platform/ui.h"

namespace tidy {

class SoundManager : public Component {
  public:
    SoundManager();
    const char* TypeName() const override { return "SoundManager"; }

    // Music operations act only when musicOn is exactly 1, effect cues when soundOn is.
    static inline int musicOn = 1;
    static inline int soundOn = 1;

    // The live manager, found in the loaded scenes when needed; null when there is none. It never
    // creates one.
    static SoundManager* Instance();
    // The button-click cue of the live manager, if there is one.
    static void Click();
    // A screen's sound button: switches to the opposite of the current switch, shows the
    // matching icon, then clicks (heard only when sound has just come on).
    static void ToggleFromButton(Image* icon, const std::string& onSprite,
                                 const std::string& offSprite);

    Ref<AudioSource> buttonClick, menuMusic, gameplayMusic, toolClick, taskCompleted, error,
        timeCountdown, levelCleared, levelFailed, popup;

    void SetSound(bool bEnabled);
    void MuteAllSounds();
    void UnmuteAllSounds();

    void Play_ButtonClick();
    void Play_MenuMusic();
    void Stop_MenuMusic();
    void Play_GameplayMusic();
    void Stop_GameplayMusic();
    void Play_ToolClick();
    void Play_Error();
    void Play_TaskCompleted();
    void Play_TimeCountdown();
    void Stop_TimeCountdown();
    void Play_PopUp(float time);

    void Awake() override;
    void Start() override;
    void Bind(Fields& f) override;

  private:
    static inline Ref<SoundManager> instance;

    // Waits `time` seconds of game time, then plays the source.
    TimedSequence PlayClip(Ref<AudioSource> source, float time);
    // Lowers the volume by `time` every frame until silent, then stops the source and gives it
    // its volume back.
    TimedSequence FadeOut(Ref<AudioSource> source, float time);
    void SetMuteOfChildren(bool mute);
};

}  // namespace tidy
