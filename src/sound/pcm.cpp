/*
 * Measures a clip and writes it as a WAV file. WriteWav checks the clip first, builds the whole
 * file in memory as a 44-byte header followed by the samples, and only then opens the file, so a
 * malformed clip leaves an existing file untouched.
 */
#include "sound/pcm.h"

#include <fstream>
#include <limits>
#include <stdexcept>
#include <string>

namespace tidy::audio {
namespace {

// Shifting bytes out lowest first gives the little-endian order WAV needs on any host: 44100, or
// 0xAC44, in four bytes becomes 44 AC 00 00.
void PutLe(std::vector<char>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

double Pcm::Seconds() const {
    if (sampleRate <= 0 || channels <= 0) return 0.0;
    return static_cast<double>(samples.size()) / channels / sampleRate;
}

void WriteWav(const Pcm& pcm, const std::filesystem::path& file) {
    if (pcm.channels < 1 || pcm.channels > 8) {
        throw std::invalid_argument("WAV: channel count " + std::to_string(pcm.channels) +
                                    " is out of range 1..8");
    }
    if (pcm.sampleRate < 1 || pcm.sampleRate > 384000) {
        throw std::invalid_argument("WAV: sample rate " + std::to_string(pcm.sampleRate) +
                                    " is out of range");
    }
    if (pcm.samples.size() % static_cast<size_t>(pcm.channels) != 0) {
        throw std::invalid_argument("WAV: sample count is not a whole number of frames");
    }
    const uint64_t dataBytes = pcm.samples.size() * sizeof(int16_t);
    // The RIFF size field is 32 bits and also counts the 36 header bytes after it, so the samples
    // must leave room for them.
    if (dataBytes > std::numeric_limits<uint32_t>::max() - 36) {
        throw std::invalid_argument("WAV: too much audio for one file");
    }

    const auto channels = static_cast<uint32_t>(pcm.channels);
    const auto rate = static_cast<uint32_t>(pcm.sampleRate);
    std::vector<char> bytes;
    bytes.reserve(44 + dataBytes);
    auto tag = [&](const char* t) { bytes.insert(bytes.end(), t, t + 4); };
    tag("RIFF");
    PutLe(bytes, static_cast<uint32_t>(36 + dataBytes), 4);
    tag("WAVE");
    tag("fmt ");
    PutLe(bytes, 16, 4);  // fmt chunk size
    PutLe(bytes, 1, 2);   // integer PCM
    PutLe(bytes, channels, 2);
    PutLe(bytes, rate, 4);
    PutLe(bytes, rate * channels * 2, 4);  // bytes per second
    PutLe(bytes, channels * 2, 2);         // bytes per frame
    PutLe(bytes, 16, 2);                   // bits per sample
    tag("data");
    PutLe(bytes, static_cast<uint32_t>(dataBytes), 4);
    for (int16_t s : pcm.samples) PutLe(bytes, static_cast<uint16_t>(s), 2);

    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("WAV: cannot open " + file.string() + " for writing");
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing pushes buffered bytes out now, so that a full disk shows up in the check below
    // rather than in the destructor, which reports nothing.
    out.flush();
    if (!out) throw std::runtime_error("WAV: writing " + file.string() + " failed");
}

}  // namespace tidy::audio
