// The synthesiser's sample rate and the conversions every part of it uses.
#pragma once
#include <cmath>
#include <cstdint>
#include <numbers>

namespace tidy::audio {

inline constexpr int kSampleRate = 44100;
inline constexpr double kPi = std::numbers::pi;

inline int64_t Frames(double seconds) {
    return std::llround(seconds * kSampleRate);
}

inline double MidiHz(double note) {
    return 440.0 * std::exp2((note - 69.0) / 12.0);
}

}  // namespace tidy::audio
