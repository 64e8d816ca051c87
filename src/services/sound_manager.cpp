/*
 * Plays music and effect cues through referenced audio sources and applies a stored sound switch
 * to them. Start reads the switch, mutes or unmutes the children to match, and then starts the
 * gameplay music. The switch works in two ways: soundOn decides whether a new cue may start, while
 * muting the children also silences what is already playing, music included. The delayed pop-up
 * cue and the music fade run as sequences that look their source up again after each wait.
 */
#include "services/sound_manager.h"

#include <algorithm>

#include "platform/content_error.h"
#include "platform/display.h"
#include "platform/runtime.h"
#include "platform/settings.h"

namespace tidy {

namespace {

// The source has a clip to play.
AudioSource* WithClip(const Ref<AudioSource>& ref) {
    // Null stands for both a reference that no longer resolves and a source with an empty clip, so
    // callers need a single test.
    AudioSource* s = ref.Get();
    return s && !s->clip.empty() ? s : nullptr;
}

}  // namespace

SoundManager::SoundManager() {
    Op("SetSound", &SoundManager::SetSound);
    Op("MuteAllSounds", &SoundManager::MuteAllSounds);
    Op("UnmuteAllSounds", &SoundManager::UnmuteAllSounds);
    Op("Play_ButtonClick", &SoundManager::Play_ButtonClick);
    Op("Play_MenuMusic", &SoundManager::Play_MenuMusic);
    Op("Stop_MenuMusic", &SoundManager::Stop_MenuMusic);
    Op("Play_GameplayMusic", &SoundManager::Play_GameplayMusic);
    Op("Stop_GameplayMusic", &SoundManager::Stop_GameplayMusic);
    Op("Play_ToolClick", &SoundManager::Play_ToolClick);
    Op("Play_Error", &SoundManager::Play_Error);
    Op("Play_TaskCompleted", &SoundManager::Play_TaskCompleted);
    Op("Play_TimeCountdown", &SoundManager::Play_TimeCountdown);
    Op("Stop_TimeCountdown", &SoundManager::Stop_TimeCountdown);
    Op("Play_PopUp", &SoundManager::Play_PopUp);
}

void SoundManager::Bind(Fields& f) {
    f.Field("buttonClick", buttonClick);
    f.Field("menuMusic", menuMusic);
    f.Field("gameplayMusic", gameplayMusic);
    f.Field("toolClick", toolClick);
    f.Field("taskCompleted", taskCompleted);
    f.Field("error", error);
    f.Field("timeCountdown", timeCountdown);
    f.Field("levelCleared", levelCleared);
    f.Field("levelFailed", levelFailed);
    f.Field("popup", popup);
}

void SoundManager::Click() {
    if (SoundManager* sound = Instance()) sound->Play_ButtonClick();
}

void SoundManager::ToggleFromButton(Image* icon, const std::string& onSprite,
                                    const std::string& offSprite) {
    SoundManager* sound = Instance();
    if (!sound) return;
    // Read before SetSound overwrites soundOn. A switch of 0 gives turnOn true and the on sprite;
    // 1 gives false and the off sprite.
    bool turnOn = soundOn == 0;
    sound->SetSound(turnOn);
    if (icon) icon->sprite = turnOn ? onSprite : offSprite;
    sound->Play_ButtonClick();
}

SoundManager* SoundManager::Instance() {
    if (!Runtime::EngineRunning()) return nullptr;
    // The cached reference is tried first; the scene search runs when it no longer resolves.
    if (SoundManager* s = instance.Get()) return s;
    SoundManager* found = Scene::FindObjectOfType<SoundManager>();
    instance = found ? Ref<SoundManager>(&found->node()) : Ref<SoundManager>();
    return found;
}

void SoundManager::Awake() {
    // Muting walks the children, so every child must be a source.
    for (auto& child : node().Children())
        if (!child->GetComponent<AudioSource>())
            throw ContentError("SoundManager '" + node().Path() + "': child '" + child->Name() +
                               "' has no AudioSource (every child of the manager must carry one)");
}

void SoundManager::Start() {
    node().DontDestroyOnLoad();
    // The saved mute state is applied before the music starts, so a player who turned sound off
    // hears no burst of it. On a first run there is no key, and SetSound(true) both unmutes and
    // stores 1.
    if (Settings::Store().HasKey("SoundOn")) {
        soundOn = Settings::Store().GetInt("SoundOn");
        if (soundOn == 0)
            MuteAllSounds();
        else
            UnmuteAllSounds();
    } else {
        SetSound(true);
    }
    Play_GameplayMusic();
    Display::SetNeverSleep(true);
}

// Keeps three things in step: the stored value, the mute of the children and soundOn. musicOn is
// left alone, so music is silenced here by the mute and not by its own switch.
void SoundManager::SetSound(bool bEnabled) {
    Settings::Store().SetInt("SoundOn", bEnabled ? 1 : 0);
    if (bEnabled)
        UnmuteAllSounds();
    else
        MuteAllSounds();
    soundOn = Settings::Store().GetInt("SoundOn");
}

void SoundManager::SetMuteOfChildren(bool mute) {
    // Covers direct children only. The null test matters for a child added after Awake made its
    // check.
    for (auto& child : node().Children())
        if (auto* src = child->GetComponent<AudioSource>()) src->SetMute(mute);
}

void SoundManager::MuteAllSounds() {
    SetMuteOfChildren(true);
}
void SoundManager::UnmuteAllSounds() {
    SetMuteOfChildren(false);
}

void SoundManager::Play_ButtonClick() {
    if (auto* s = WithClip(buttonClick); s && soundOn == 1) s->Play();
}

void SoundManager::Play_MenuMusic() {
    if (auto* s = WithClip(menuMusic); s && musicOn == 1) s->Play();
}

void SoundManager::Stop_MenuMusic() {
    if (auto* s = WithClip(menuMusic); s && musicOn == 1) s->Stop();
}

void SoundManager::Play_GameplayMusic() {
    // The IsPlaying test keeps a repeated call from starting the running track over.
    if (auto* s = WithClip(gameplayMusic); s && musicOn == 1 && !s->IsPlaying()) s->Play();
}

void SoundManager::Stop_GameplayMusic() {
    if (!WithClip(gameplayMusic) || musicOn != 1) return;
    // A second fade over a running one would remember a lowered volume as the one to restore.
    if (IsSequenceRunning("FadeOut")) return;
    // The name must equal the one tested above, or the guard would not see the running fade. At
    // 0.005 a frame, full volume takes 200 frames, a little over 3 seconds at 60 frames a second.
    StartSequence(FadeOut(gameplayMusic, 0.005f), "FadeOut");
}

void SoundManager::Play_ToolClick() {
    // A click during the running cue is dropped instead of restarting it.
    if (auto* s = WithClip(toolClick); s && !s->IsPlaying() && soundOn == 1) s->Play();
}

void SoundManager::Play_Error() {
    if (auto* s = WithClip(error); s && soundOn == 1) s->Play();
}

void SoundManager::Play_TaskCompleted() {
    if (auto* s = WithClip(taskCompleted); s && soundOn == 1) s->Play();
}

void SoundManager::Play_TimeCountdown() {
    if (auto* s = WithClip(timeCountdown); s && soundOn == 1) s->Play();
}

void SoundManager::Stop_TimeCountdown() {
    // Does not look at soundOn, so a countdown that began before sound was switched off can still
    // be stopped.
    if (auto* s = timeCountdown.Get()) s->Stop();
}

void SoundManager::Play_PopUp(float time) {
    // The switch is tested now, not when the wait ends.
    if (WithClip(popup) && soundOn == 1) StartSequence(PlayClip(popup, time));
}

TimedSequence SoundManager::PlayClip(Ref<AudioSource> source, float time) {
    co_await Wait(time);
    // Looked up after the wait, since the source may have gone in the meantime.
    if (auto* s = source.Get()) s->Play();
}

TimedSequence SoundManager::FadeOut(Ref<AudioSource> source, float time) {
    AudioSource* s = source.Get();
    if (!s) co_return;
    // Kept for the end, so the next play starts at the normal volume and not at zero.
    const float startVolume = s->volume;
    while ((s = source.Get())) {
        // Reached one frame after the volume hits zero. Stop comes before the volume is restored,
        // otherwise the track could be heard again at full level.
        if (s->volume == 0) {
            s->Stop();
            s->SetVolume(startVolume);
            co_return;
        }
        float next = s->volume - time;
        // Repeated float steps leave dust above zero (1.0 - 200 x 0.005 is 8e-7); that dust is
        // silence, not one more frame of fading.
        if (next < time * 1e-3f) next = 0;
        // With a step of 0.005 the limit above is 0.000005, so a rest of 8e-7 becomes exactly 0,
        // which the test at the top of the loop relies on. An overshoot such as 0.003 - 0.005 also
        // ends at 0.
        s->SetVolume(std::max(0.0f, next));
        co_await NextFrame();
    }
}

}  // namespace tidy
