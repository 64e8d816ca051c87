// Audio sources: clip, volume, mute, loop, playing. The backend makes them heard; headless runs
// record what was played.
#pragma once
#include <string>

#include "platform/scene.h"

namespace tidy {

class AudioSource : public Component {
  public:
    const char* TypeName() const override { return "AudioSource"; }
    ~AudioSource() override;
    std::string clip;  // clip name, "" = none
    float volume = 1;
    bool mute = false;
    bool loop = false;
    bool playOnAwake = false;
    // Starts the clip from its beginning (restarts a playing source).
    void Play();
    void Stop();
    bool IsPlaying() const { return playing_; }
    // Seconds into the clip (keeps running while muted).
    double Position() const { return position_; }
    int PlayCount() const { return playCount_; }
    void SetVolume(float v);
    void SetMute(bool m);
    void Awake() override;
    void Update() override;
    void Bind(Fields& f) override;
    std::string DumpState() const override;
    int backendChannel = -1;  // owned by the audio backend

  private:
    bool playing_ = false;
    double position_ = 0;
    int playCount_ = 0;
};

}  // namespace tidy
