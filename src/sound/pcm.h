// Rendered audio as the mixer takes it, and a WAV writer for listening to it.
#pragma once
#include <cstdint>
#include <filesystem>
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

// Writes a 16-bit PCM WAV file (for listening and debugging). Throws std::invalid_argument for a
// malformed Pcm and std::runtime_error when the file cannot be written.
void WriteWav(const Pcm& pcm, const std::filesystem::path& file);

}  // namespace tidy::audio
