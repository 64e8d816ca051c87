// The game's ten sound clips, synthesised at start-up so no audio files ship with it. Pure C++;
// the desktop backend hands the result to the mixer.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tidy::audio {

// 16-bit PCM, interleaved by channel.
struct Pcm {
    int sampleRate = 44100;
    int channels = 2;
    std::vector<int16_t> samples;

    // Length in seconds; 0 for a malformed rate or channel count.
    double Seconds() const;
};

// The clip names, in the order the sound manager lists its sources.
const std::vector<std::string>& ClipNames();

// Same name, same samples, every run. Throws std::invalid_argument for an unknown name.
Pcm Synthesize(std::string_view clipName);

// Writes a 16-bit PCM WAV file (for listening and debugging). Throws std::invalid_argument for a
// malformed Pcm and std::runtime_error when the file cannot be written.
void WriteWav(const Pcm& pcm, const std::filesystem::path& file);

}  // namespace tidy::audio
