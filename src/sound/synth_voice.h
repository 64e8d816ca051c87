// Voices of the synthesiser: each renders one note into a mono buffer that starts and ends at
// silence. Additive sine partials, two-operator FM and filtered noise, shaped by an envelope.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace tidy::audio {

// xorshift32: the same stream for the same seed on every platform and standard library.
inline float Noise(uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(static_cast<int32_t>(state)) * (1.0f / 2147483648.0f);
}

struct Envelope {
    double attack;   // s, rise from silence
    double decay;    // s, time constant of the fall after the attack
    double sustain;  // level the fall settles to
    double release;  // s, fall to silence after the hold
};

struct Partial {
    double ratio;  // of the note's frequency
    float level;
    double decay;  // s, this partial's own fall, on top of the envelope
};

// Pitch movement over a note.
struct Motion {
    double drop = 0;         // starts this fraction above pitch ...
    double dropTime = 0.01;  // ... and falls back with this time constant (s)
    double glide = 0;        // semitones reached, linearly, by the end of the hold
    double vibratoHz = 0;
    double vibratoDepth = 0;  // semitones, faded in over the hold
};

// Two-operator FM: a soft electric-piano voice, with a short high "tine" at the attack.
struct FmPatch {
    double ratio;       // modulator : carrier
    double index;       // modulation depth at the attack (radians)
    double indexFloor;  // depth it settles to
    double indexDecay;  // s
    double tineRatio;
    float tineLevel;
    double tineDecay;  // s
    Envelope envelope;
};

enum class Band { kBand, kHigh };

// A note at hz of the given partials, sounding for `hold` seconds and then released. Partials
// that would alias are left out.
std::vector<float> Tone(double hz, std::span<const Partial> partials, const Envelope& envelope,
                        double hold, const Motion& motion = {});

// An FM note; softer velocities are also duller.
std::vector<float> FmTone(double hz, const FmPatch& patch, double hold, float velocity);

// Seeded white noise through a state-variable filter whose centre glides (exponentially) from
// fromHz to toHz over the note.
std::vector<float> FilteredNoise(uint32_t& seed, const Envelope& envelope, double hold,
                                 double fromHz, double toHz, double q, Band band);

}  // namespace tidy::audio
