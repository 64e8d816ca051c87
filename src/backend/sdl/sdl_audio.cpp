/*
 * Plays clips through SDL_mixer, giving each source that plays a channel it keeps until it is
 * destroyed. Clips arrive either as files, loaded by Chunk at their first play, or as samples that
 * the constructor converts to the device's format. used_ has one flag per mixer channel, and a
 * source's backendChannel is an index into it, negative while it has none.
 */
#include "backend/sdl/sdl_audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "platform/audio.h"
#include "platform/log.h"

namespace tidy::sdl {

namespace {
// Only a starting number; ChannelFor doubles it when all are taken.
constexpr int kInitialChannels = 32;
}

void SdlAudio::Open(bool muted) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        throw std::runtime_error(std::string("no audio: ") + SDL_GetError());
    // A short buffer keeps taps and their clicks together.
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        // Copied before the shutdown, which may replace the error text.
        std::string why = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw std::runtime_error("no audio device: " + why);
    }
    used_.assign(static_cast<size_t>(Mix_AllocateChannels(kInitialChannels)), false);
    // Only the master volume drops to zero: clips still run, and channels keep the volumes set for
    // them.
    if (muted) Mix_MasterVolume(0);
}

SdlAudio::SdlAudio(const std::map<std::string, ClipFile>& files, bool muted) {
    Open(muted);
    for (const auto& [name, file] : files) {
        Clip& clip = clips_[name];
        // The length comes with the entry, so ClipLength can answer before the file has been
        // opened.
        clip.seconds = file.seconds;
        clip.wav = file.wav;
    }
}

SdlAudio::SdlAudio(const std::map<std::string, audio::Pcm>& clips, bool muted) {
    Open(muted);
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // The device may have opened with another format than asked for, and raw chunks are played
    // without conversion, so the real one is the target.
    Mix_QuerySpec(&freq, &format, &channels);
    for (const auto& [name, pcm] : clips) {
        Clip& clip = clips_[name];
        clip.seconds = pcm.Seconds();
        const size_t bytes = pcm.samples.size() * sizeof(int16_t);
        SDL_AudioCVT cvt;
        int need = SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(pcm.channels),
                                     pcm.sampleRate, format, static_cast<Uint8>(channels), freq);
        if (need < 0)
            throw std::runtime_error("sound '" + name + "': cannot convert: " + SDL_GetError());
        // The conversion works in place and needs room for its largest stage. With a len_mult of
        // 2, 1000 bytes of samples get a 2000 byte buffer, which is cut to the converted length
        // afterwards.
        clip.data.resize(bytes * static_cast<size_t>(std::max(1, cvt.len_mult)));
        std::memcpy(clip.data.data(), pcm.samples.data(), bytes);
        if (need > 0) {
            cvt.buf = clip.data.data();
            cvt.len = static_cast<int>(bytes);
            if (SDL_ConvertAudio(&cvt) != 0)
                throw std::runtime_error("sound '" + name + "': cannot convert: " + SDL_GetError());
            clip.data.resize(static_cast<size_t>(cvt.len_cvt));
        } else {
            clip.data.resize(bytes);
        }
        // The chunk points into clip.data without copying, so this comes after the last resize and
        // the buffer must outlive the chunk.
        clip.chunk = Mix_QuickLoad_RAW(clip.data.data(), static_cast<Uint32>(clip.data.size()));
        if (!clip.chunk) throw std::runtime_error("sound '" + name + "': " + Mix_GetError());
    }
}

SdlAudio::~SdlAudio() {
    // Playback stops first because the mixer reads the chunks' memory from its own thread; the
    // chunks go next, while the mixer is still open.
    Mix_HaltChannel(-1);
    for (auto& [name, clip] : clips_) {
        if (clip.chunk) Mix_FreeChunk(clip.chunk);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudio::ChannelFor(AudioSource& src) {
    // A source that plays again reuses its channel.
    if (src.backendChannel >= 0) return src.backendChannel;
    auto free = std::find(used_.begin(), used_.end(), false);
    if (free == used_.end()) {
        size_t had = used_.size();
        // With all 32 taken this asks for 64 and hands out channel 32, the first new one. The
        // resize may invalidate iterators, so the position is rebuilt from the old size.
        used_.resize(static_cast<size_t>(Mix_AllocateChannels(static_cast<int>(had * 2))), false);
        free = used_.begin() + static_cast<std::ptrdiff_t>(had);
    }
    *free = true;
    src.backendChannel = static_cast<int>(free - used_.begin());
    return src.backendChannel;
}

void SdlAudio::ApplyVolume(const AudioSource& src) {
    // Nothing is lost without a channel: OnPlay applies the volume once there is one.
    if (src.backendChannel < 0) return;
    int v =
        src.mute
            ? 0
            : static_cast<int>(std::lround(std::clamp(src.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    Mix_Volume(src.backendChannel, v);
}

Mix_Chunk* SdlAudio::Chunk(const std::string& name, Clip& clip) {
    // An empty path means the clip came as samples or its file was already tried; the chunk is
    // null if that failed.
    if (clip.wav.empty()) return clip.chunk;
    // A file in the device's format is played where it lies, so a music loop is not read whole
    // (megabytes, milliseconds) when it starts; the mixer reads and converts any other.
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&freq, &format, &channels) && format == AUDIO_S16LSB)
        clip.mapped = WavMapping::Open(clip.wav, freq, channels);
    if (clip.mapped) {
        // The chunk points into the mapping, which therefore stays in the clip. If no chunk can be
        // made, the mapping is dropped and the mixer's loader gets its turn.
        clip.chunk =
            Mix_QuickLoad_RAW(clip.mapped->Samples(), static_cast<Uint32>(clip.mapped->Bytes()));
        if (!clip.chunk) clip.mapped.reset();
    }
    if (!clip.chunk) {
        // Closed here: the mixer leaves a file it cannot make out open when asked to close it.
        SDL_RWops* file = SDL_RWFromFile(clip.wav.string().c_str(), "rb");
        if (file) {
            clip.chunk = Mix_LoadWAV_RW(file, 0);
            SDL_RWclose(file);
        }
    }
    if (!clip.chunk)
        Log::Info("Sound '" + name + "' cannot be read from " + clip.wav.string() + " (" +
                  Mix_GetError() + "); it stays silent");
    // Cleared on failure too, so an unreadable file is tried and logged once.
    clip.wav.clear();
    return clip.chunk;
}

void SdlAudio::OnPlay(AudioSource& src) {
    auto it = clips_.find(src.clip);
    if (it == clips_.end()) {
        // insert reports true only for a new name, so each unknown clip is logged once.
        if (warned_.insert(src.clip).second) Log::Info("No sound clip named '" + src.clip + "'");
        return;
    }
    // Fetched before a channel is claimed, so a clip that cannot be read does not take one up.
    Mix_Chunk* chunk = Chunk(it->first, it->second);
    if (!chunk) return;
    int ch = ChannelFor(src);
    ApplyVolume(src);
    // -1 loops without end, 0 plays once; a sound still running on the channel is replaced.
    Mix_PlayChannel(ch, chunk, src.loop ? -1 : 0);
}

void SdlAudio::OnStop(AudioSource& src) {
    // The channel stays with the source for its next play.
    if (src.backendChannel >= 0) Mix_HaltChannel(src.backendChannel);
}

void SdlAudio::OnChange(AudioSource& src) {
    ApplyVolume(src);
}

void SdlAudio::OnDestroyed(AudioSource& src) {
    if (src.backendChannel < 0) return;
    // Halted before the flag is cleared, so the next source given this channel does not inherit a
    // running sound.
    Mix_HaltChannel(src.backendChannel);
    if (static_cast<size_t>(src.backendChannel) < used_.size())
        used_[static_cast<size_t>(src.backendChannel)] = false;
    src.backendChannel = -1;
}

double SdlAudio::ClipLength(const std::string& clip) const {
    auto it = clips_.find(clip);
    // An unknown clip counts as one second long.
    return it == clips_.end() ? 1.0 : it->second.seconds;
}

int SdlAudio::ChannelVolume(int channel) const {
    // A volume of -1 asks for the current value without changing it.
    return Mix_Volume(channel, -1);
}
bool SdlAudio::ChannelPlaying(int channel) const {
    return Mix_Playing(channel) != 0;
}
bool SdlAudio::PlaysInPlace(const std::string& clip) const {
    auto it = clips_.find(clip);
    // False until the first play, since Chunk makes the mapping.
    return it != clips_.end() && it->second.mapped != nullptr;
}

}  // namespace tidy::sdl
