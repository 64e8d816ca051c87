// Sound through SDL2_mixer. The clips come from cooked WAV files, each mapped or read when it first
// plays, or from the synthesiser, all made chunks at start-up; each audio source
// plays on a channel of its own, so muting one (volume 0) leaves it running and music keeps its
// place while the player has it switched off.
#pragma once
#include <SDL.h>
#include <SDL_mixer.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "backend/sdl/wav_mapping.h"
#include "engine/engine.h"
#include "sound/pcm.h"

namespace tidy::sdl {

class SdlAudio : public AudioBackend {
  public:
    // Opens the audio device and converts the clips to its format. Throws std::runtime_error
    // when there is no device to open. `muted` silences everything (the --mute option).
    SdlAudio(const std::map<std::string, audio::Pcm>& clips, bool muted);

    struct ClipFile {
        std::filesystem::path wav;
        double seconds = 0;
    };
    // The same from sound files, each read on its first play (a cue takes well under a
    // millisecond, a music loop a few). A file that cannot be read is logged and its clip plays
    // nothing (its length still counts).
    SdlAudio(const std::map<std::string, ClipFile>& files, bool muted);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void OnPlay(AudioSource& src) override;
    void OnStop(AudioSource& src) override;
    void OnChange(AudioSource& src) override;
    void OnDestroyed(AudioSource& src) override;
    // Seconds; an unknown clip counts as one second, as in a run without a mixer, so both kinds
    // of run agree on when a source stops playing.
    double ClipLength(const std::string& clip) const override;

    // The channel's mixer volume (0..128), for tests.
    int ChannelVolume(int channel) const;
    bool ChannelPlaying(int channel) const;
    // Whether the clip plays from its file mapped in place (read as it plays), for tests.
    bool PlaysInPlace(const std::string& clip) const;

  private:
    struct Clip {
        std::vector<Uint8> data;  // in the device's format; the chunk points into it
        Mix_Chunk* chunk = nullptr;
        double seconds = 0;
        std::filesystem::path wav;           // a sound file not read yet
        std::unique_ptr<WavMapping> mapped;  // the file, when the chunk plays it in place
    };
    void Open(bool muted);
    Mix_Chunk* Chunk(const std::string& name, Clip& clip);
    int ChannelFor(AudioSource& src);
    void ApplyVolume(const AudioSource& src);
    std::map<std::string, Clip> clips_;
    std::vector<bool> used_;
    std::set<std::string> warned_;
};

}  // namespace tidy::sdl
