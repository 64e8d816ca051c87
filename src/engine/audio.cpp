/*
 * Tracks whether a source plays and how far it has got, and tells the engine's audio about starts,
 * stops and changes. Play starts the clip from its beginning, and Update moves the position on
 * until the clip ends or wraps. A clip that runs out clears the state here without calling OnStop.
 */
#include "platform/audio.h"

#include <sstream>

#include "engine/engine.h"
#include "platform/log.h"
#include "platform/time.h"

namespace tidy {

// The engine may already be gone when a source is destroyed.
AudioSource::~AudioSource() {
    if (auto* e = Engine::CurrentOrNull()) e->Audio().OnDestroyed(*this);
}

void AudioSource::Play() {
    if (clip.empty()) return;
    playing_ = true;
    position_ = 0;
    ++playCount_;
    Engine::Current().Audio().OnPlay(*this);
}

void AudioSource::Stop() {
    if (!playing_) return;
    playing_ = false;
    position_ = 0;
    Engine::Current().Audio().OnStop(*this);
}

void AudioSource::SetVolume(float v) {
    volume = std::clamp(v, 0.0f, 1.0f);
    Engine::Current().Audio().OnChange(*this);
}

void AudioSource::SetMute(bool m) {
    if (mute == m) return;
    mute = m;
    Engine::Current().Audio().OnChange(*this);
}

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::Update() {
    if (!playing_) return;
    // Sound runs in real time, muted or not.
    position_ += Time::UnscaledDeltaTime();
    double len = Engine::Current().Audio().ClipLength(clip);
    // A length of 0 never ends the clip. A loop keeps the overshoot: 2.5 s into a 2 s clip goes on
    // at 0.5 s.
    if (len > 0 && position_ >= len) {
        if (loop) {
            position_ = std::fmod(position_, len);
        } else {
            playing_ = false;
            position_ = 0;
        }
    }
}

void AudioSource::Bind(Fields& f) {
    f.Field("clip", clip);
    f.Field("volume", volume);
    f.Field("mute", mute);
    f.Field("loop", loop);
    f.Field("playOnAwake", playOnAwake);
}

std::string AudioSource::DumpState() const {
    std::ostringstream s;
    s << "{\"clip\":\"" << clip << "\",\"playing\":" << (playing_ ? "true" : "false")
      << ",\"mute\":" << (mute ? "true" : "false") << ",\"volume\":" << volume
      << ",\"position\":" << position_ << ",\"plays\":" << playCount_ << "}";
    return s.str();
}

}  // namespace tidy
