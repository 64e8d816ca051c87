/*
 * Renders single notes into mono float buffers, one sample per frame. BuildEnvelope fixes a note's
 * length as hold plus release, and the voices shape their sound with its curve. Tone and FmTone
 * run 32-bit phase counters through a shared sine table, with ForEachDecay supplying the falling
 * levels; FilteredNoise instead filters a seeded random stream. The envelope multiplies the
 * finished signal, so the attack and release also cover partials and tines that have decays of
 * their own.
 */
#include "sound/synth_voice.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "sound/synth_units.h"

namespace tidy::audio {
namespace {

// Per-sample multiplier of an exponential fall with time constant `seconds`.
double DecayStep(double seconds) {
    // After `seconds` worth of samples the product of these steps is exp(-1), about 0.37.
    return std::exp(-1.0 / (seconds * kSampleRate));
}

// Oscillators. A 2048-point table with linear interpolation is accurate to about -115 dB and
// several times cheaper than std::sin, which matters for the music loops.

constexpr int kTableBits = 11;
constexpr int kTableSize = 1 << kTableBits;
constexpr int kFracBits = 32 - kTableBits;
// A cycle is 2^32 units, so unsigned overflow of a 32-bit phase is exactly the wrap to the next
// cycle.
constexpr double kPhaseUnit = 4294967296.0;  // one cycle in phase units

// Built on first use and shared afterwards. The extra last entry repeats the start of the cycle,
// so interpolating from index 2047 can read its neighbour without a wrap test.
const float* SineTable() {
    static const std::array<float, kTableSize + 1> table = [] {
        std::array<float, kTableSize + 1> t{};
        for (int i = 0; i <= kTableSize; ++i) {
            t[i] = static_cast<float>(std::sin(2.0 * kPi * i / kTableSize));
        }
        return t;
    }();
    return table.data();
}

// The top 11 bits pick the entry and the low 21 bits the blend. A quarter cycle, 2^30, gives index
// 512 and fraction 0, the peak of the sine.
inline float Sine(const float* table, uint32_t phase) {
    const uint32_t i = phase >> kFracBits;
    const float frac = static_cast<float>(phase & ((1u << kFracBits) - 1)) *
                       (1.0f / static_cast<float>(1u << kFracBits));
    return table[i] + (table[i + 1] - table[i]) * frac;
}

// 440 Hz becomes 42852281 units per sample. Going through 64 bits makes the narrowing wrap modulo
// one cycle.
inline uint32_t PhaseStep(double hz) {
    return static_cast<uint32_t>(
        static_cast<uint64_t>(std::llround(hz / kSampleRate * kPhaseUnit)));
}

// Calls f(i, level * step^i) for i < n. Four interleaved lanes keep the multiply chain from
// serialising the loop, which is most of a voice's cost.
template <typename F>
inline void ForEachDecay(size_t n, double level, double step, F&& f) {
    // Lane k starts at level * step^k and advances by step^4. For n = 10 the blocks cover 0 to 7,
    // and the tail takes 8 and 9 straight from lanes 0 and 1, which already hold those powers.
    // Calls to f come in ascending i; the oscillators rely on that, because they advance their
    // phase inside f.
    const double step2 = step * step;
    std::array<double, 4> lane = {level, level * step, level * step2, level * step2 * step};
    const double step4 = step2 * step2;
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        for (size_t k = 0; k < 4; ++k) {
            f(i + k, lane[k]);
            lane[k] *= step4;
        }
    }
    for (size_t k = 0; i < n; ++i, ++k) f(i, lane[k]);
}

// Samples until a fall from `level` by `step` per sample drops below -100 dB.
size_t AudibleFrames(double level, double step, size_t n) {
    if (level <= 1e-5) return 0;
    // A level that never falls would make the logarithm below zero or positive, so the whole note
    // counts as audible.
    if (step >= 1.0) return n;
    // Solves level * step^frames = 1e-5. Level 1 with a 0.1 s time constant gives about 50772
    // samples, or 1.15 s.
    const double frames = std::log(1e-5 / level) / std::log(step);
    return std::min(n, static_cast<size_t>(frames) + 1);
}

// The note sounds for `hold` seconds, then releases.
std::vector<float> BuildEnvelope(const Envelope& e, double hold) {
    // Each length is at least one frame, which keeps the divisions below away from zero and the
    // buffer from being empty.
    const auto holdFrames = static_cast<size_t>(std::max<int64_t>(1, Frames(hold)));
    const auto releaseFrames = static_cast<size_t>(std::max<int64_t>(1, Frames(e.release)));
    const auto attackFrames = static_cast<size_t>(std::max<int64_t>(1, Frames(e.attack)));
    std::vector<float> env(holdFrames + releaseFrames);
    const size_t n = env.size();
    // An attack longer than the note is cut short, not squeezed: the curve still divides by
    // attackFrames, and no samples remain for the decay.
    const size_t rise = std::min(attackFrames, n);
    for (size_t i = 0; i < rise; ++i) {
        // Raised cosine: no corner at either end of the rise.
        env[i] = static_cast<float>(
            0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(attackFrames)));
    }
    const double step = DecayStep(e.decay);
    const auto sustain = static_cast<float>(e.sustain);
    // The fall starts one step below full level, since the rise has just led up to 1. With sustain
    // 0.3 the curve is 0.3 + 0.7 * fall.
    ForEachDecay(n - rise, step, step, [&](size_t i, double fall) {
        env[rise + i] = sustain + (1.0f - sustain) * static_cast<float>(fall);
    });
    const float invRelease = 1.0f / static_cast<float>(releaseFrames);
    // The release scales whatever level the note has reached, so letting go during the attack
    // causes no jump. The + 1 brings the final sample to zero: over 4 frames the factors are
    // 0.5625, 0.25, 0.0625 and 0.
    for (size_t i = holdFrames; i < n; ++i) {
        const float r = 1.0f - static_cast<float>(i - holdFrames + 1) * invRelease;
        env[i] *= r * r;
    }
    return env;
}

}  // namespace

std::vector<float> Tone(double hz, std::span<const Partial> partials, const Envelope& envelope,
                        double hold, const Motion& motion) {
    std::vector<float> env = BuildEnvelope(envelope, hold);
    const size_t n = env.size();
    const float* table = SineTable();

    const bool moving = motion.drop != 0 || motion.glide != 0 || motion.vibratoDepth != 0;
    std::vector<float> pitch;
    // An upper bound on the pitch factor over the note, used for the aliasing test. A drop of 0.5
    // with a 12 semitone glide gives 1.5 * 2 = 3, although the drop fades as the glide grows.
    double highest = 1.0 + std::max(0.0, motion.drop);
    if (moving) {
        pitch.resize(n);
        const double dropStep = DecayStep(motion.dropTime);
        const double holdFrames = static_cast<double>(std::max<int64_t>(1, Frames(hold)));
        double drop = motion.drop;
        const uint32_t vibStep = PhaseStep(motion.vibratoHz);
        uint32_t vib = 0;
        for (size_t i = 0; i < n; ++i) {
            // Reaches 1 at the end of the hold and stays there, so the release keeps the final
            // glide and full vibrato depth.
            const double along = std::min(1.0, static_cast<double>(i) / holdFrames);
            const double semis =
                motion.glide * along + motion.vibratoDepth * along * Sine(table, vib);
            pitch[i] = static_cast<float>((1.0 + drop) * std::exp2(semis / 12.0));
            drop *= dropStep;
            vib += vibStep;
        }
        highest *= std::exp2((std::abs(motion.glide) + motion.vibratoDepth) / 12.0);
    }

    std::vector<float> out(n);
    for (const Partial& p : partials) {
        const double f = hz * p.ratio;
        // The limit is 19845 Hz, just under half the sample rate. A partial whose highest pitch
        // reaches it is left out for the entire note, not just while it is too high.
        if (f * highest >= 0.45 * kSampleRate) continue;  // would alias
        const double step = DecayStep(p.decay);
        const size_t audible = AudibleFrames(p.level, step, n);
        uint32_t phase = 0;
        if (moving) {
            // The pitch factor scales the step, not the phase itself, so the wave stays continuous
            // while the pitch moves.
            const double inc = f / kSampleRate * kPhaseUnit;
            ForEachDecay(audible, p.level, step, [&](size_t i, double level) {
                out[i] += Sine(table, phase) * static_cast<float>(level);
                phase += static_cast<uint32_t>(static_cast<uint64_t>(inc * pitch[i]));
            });
        } else {
            const uint32_t inc = PhaseStep(f);
            ForEachDecay(audible, p.level, step, [&](size_t i, double level) {
                out[i] += Sine(table, phase) * static_cast<float>(level);
                phase += inc;
            });
        }
    }
    for (size_t i = 0; i < n; ++i) out[i] *= env[i];
    return out;
}

std::vector<float> FmTone(double hz, const FmPatch& patch, double hold, float velocity) {
    const std::vector<float> env = BuildEnvelope(patch.envelope, hold);
    const size_t n = env.size();
    std::vector<float> out(n);
    const float* table = SineTable();

    // Softer notes are also duller, as on a real instrument. The depth is kept in phase units;
    // below 3 radians it fits the 32-bit offset.
    constexpr double kRadiansToPhase = kPhaseUnit / (2.0 * kPi);
    // Velocity 1 gives the full modulation depth and velocity 0 half of it.
    const double soft = (0.5 + 0.5 * velocity) * kRadiansToPhase;
    // 3 radians is about 2.05e9 phase units, under the int32_t limit of 2147483647 for velocities
    // up to 1.
    const double index = std::min(patch.index, 3.0);
    // Capping the floor at the index keeps the decaying part from going negative. Index 2 with
    // floor 0.5 starts at depth 2 and settles to 0.5.
    const double floorIndex = std::min(patch.indexFloor, index);
    const auto floor = static_cast<float>(floorIndex * soft);
    const uint32_t carrierInc = PhaseStep(hz);
    const uint32_t modInc = PhaseStep(hz * patch.ratio);
    uint32_t carrier = 0;
    uint32_t mod = 0;
    ForEachDecay(n, (index - floorIndex) * soft, DecayStep(patch.indexDecay),
                 [&](size_t i, double depth) {
                     const float m = Sine(table, mod) * (floor + static_cast<float>(depth));
                     // The signed offset is added modulo 2^32, so a negative one moves the
                     // carrier's phase backwards.
                     out[i] = Sine(table, carrier + static_cast<uint32_t>(static_cast<int32_t>(m)));
                     carrier += carrierInc;
                     mod += modInc;
                 });

    if (hz * patch.tineRatio < 0.45 * kSampleRate) {
        const double step = DecayStep(patch.tineDecay);
        const uint32_t inc = PhaseStep(hz * patch.tineRatio);
        uint32_t phase = 0;
        ForEachDecay(AudibleFrames(patch.tineLevel, step, n), patch.tineLevel, step,
                     [&](size_t i, double level) {
                         out[i] += Sine(table, phase) * static_cast<float>(level);
                         phase += inc;
                     });
    }
    // Velocity acts a second time here, as plain loudness.
    for (size_t i = 0; i < n; ++i) out[i] *= env[i] * velocity;
    return out;
}

std::vector<float> FilteredNoise(uint32_t& seed, const Envelope& envelope, double hold,
                                 double fromHz, double toHz, double q, Band band) {
    // The envelope buffer doubles as the output: each sample is multiplied by the filtered noise
    // in place.
    std::vector<float> out = BuildEnvelope(envelope, hold);
    const size_t n = out.size();
    const double k = 1.0 / q;
    double ic1 = 0;
    double ic2 = 0;
    double a1 = 0;
    double a2 = 0;
    double a3 = 0;
    for (size_t i = 0; i < n; ++i) {
        if (i % 32 == 0) {  // the sweep is slow; retune the filter every 32 samples
            const double along = static_cast<double>(i) / static_cast<double>(n);
            // Equal time covers equal ratios: from 500 to 8000 Hz the midpoint is 2000 Hz. Both
            // ends must be above zero. The cap keeps the tangent below finite and positive.
            const double hz = std::min(fromHz * std::pow(toHz / fromHz, along), 0.45 * kSampleRate);
            const double g = std::tan(kPi * hz / kSampleRate);
            a1 = 1.0 / (1.0 + g * (g + k));
            a2 = g * a1;
            a3 = g * a2;
        }
        // Advances the caller's seed, so a later call continues the stream. The seed must not be
        // 0, which xorshift maps to itself.
        const double v0 = Noise(seed);
        const double v3 = v0 - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        // The two integrator states carry over when the coefficients change, which lets the filter
        // retune without restarting.
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        // The band output is scaled to unity gain at the centre.
        const double y = band == Band::kBand ? v1 * k : v0 - k * v1 - v2;
        out[i] *= static_cast<float>(y);
    }
    return out;
}

}  // namespace tidy::audio
