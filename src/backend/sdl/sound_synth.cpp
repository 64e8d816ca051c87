#include "backend/sdl/sound_synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <span>
#include <stdexcept>
#include <tuple>

namespace tidy::audio {
namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

int64_t Frames(double seconds) {
    return std::llround(seconds * kRate);
}
double MidiHz(double note) {
    return 440.0 * std::exp2((note - 69.0) / 12.0);
}
float DbGain(double db) {
    return static_cast<float>(std::pow(10.0, db / 20.0));
}
// Per-sample multiplier of an exponential fall with time constant `seconds`.
double DecayStep(double seconds) {
    return std::exp(-1.0 / (seconds * kRate));
}

// ---------------------------------------------------------------------------------------------
// Oscillators. A 2048-point table with linear interpolation is accurate to about -115 dB and
// several times cheaper than std::sin, which matters for the music loops.

constexpr int kTableBits = 11;
constexpr int kTableSize = 1 << kTableBits;
constexpr int kFracBits = 32 - kTableBits;
constexpr double kPhaseUnit = 4294967296.0;  // one cycle in phase units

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

inline float Sine(const float* table, uint32_t phase) {
    const uint32_t i = phase >> kFracBits;
    const float frac = static_cast<float>(phase & ((1u << kFracBits) - 1)) *
                       (1.0f / static_cast<float>(1u << kFracBits));
    return table[i] + (table[i + 1] - table[i]) * frac;
}

inline uint32_t PhaseStep(double hz) {
    return static_cast<uint32_t>(static_cast<uint64_t>(std::llround(hz / kRate * kPhaseUnit)));
}

// xorshift32: the same stream for the same seed on every platform and standard library.
inline float Noise(uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(static_cast<int32_t>(state)) * (1.0f / 2147483648.0f);
}

// ---------------------------------------------------------------------------------------------
// Voices. Each renders one note into a mono buffer that starts and ends at silence.

// Calls f(i, level * step^i) for i < n. Four interleaved lanes keep the multiply chain from
// serialising the loop, which is most of a voice's cost.
template <typename F>
inline void ForEachDecay(size_t n, double level, double step, F&& f) {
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
    if (step >= 1.0) return n;
    const double frames = std::log(1e-5 / level) / std::log(step);
    return std::min(n, static_cast<size_t>(frames) + 1);
}

struct Envelope {
    double attack;   // s, rise from silence
    double decay;    // s, time constant of the fall after the attack
    double sustain;  // level the fall settles to
    double release;  // s, fall to silence after the hold
};

// The note sounds for `hold` seconds, then releases.
std::vector<float> BuildEnvelope(const Envelope& e, double hold) {
    const auto holdFrames = static_cast<size_t>(std::max<int64_t>(1, Frames(hold)));
    const auto releaseFrames = static_cast<size_t>(std::max<int64_t>(1, Frames(e.release)));
    const auto attackFrames = static_cast<size_t>(std::max<int64_t>(1, Frames(e.attack)));
    std::vector<float> env(holdFrames + releaseFrames);
    const size_t n = env.size();
    const size_t rise = std::min(attackFrames, n);
    for (size_t i = 0; i < rise; ++i) {
        // Raised cosine: no corner at either end of the rise.
        env[i] = static_cast<float>(
            0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(attackFrames)));
    }
    const double step = DecayStep(e.decay);
    const auto sustain = static_cast<float>(e.sustain);
    ForEachDecay(n - rise, step, step, [&](size_t i, double fall) {
        env[rise + i] = sustain + (1.0f - sustain) * static_cast<float>(fall);
    });
    const float invRelease = 1.0f / static_cast<float>(releaseFrames);
    for (size_t i = holdFrames; i < n; ++i) {
        const float r = 1.0f - static_cast<float>(i - holdFrames + 1) * invRelease;
        env[i] *= r * r;
    }
    return env;
}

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

std::vector<float> Tone(double hz, std::span<const Partial> partials, const Envelope& envelope,
                        double hold, const Motion& motion = {}) {
    std::vector<float> env = BuildEnvelope(envelope, hold);
    const size_t n = env.size();
    const float* table = SineTable();

    const bool moving = motion.drop != 0 || motion.glide != 0 || motion.vibratoDepth != 0;
    std::vector<float> pitch;
    double highest = 1.0 + std::max(0.0, motion.drop);
    if (moving) {
        pitch.resize(n);
        const double dropStep = DecayStep(motion.dropTime);
        const double holdFrames = static_cast<double>(std::max<int64_t>(1, Frames(hold)));
        double drop = motion.drop;
        const uint32_t vibStep = PhaseStep(motion.vibratoHz);
        uint32_t vib = 0;
        for (size_t i = 0; i < n; ++i) {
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
        if (f * highest >= 0.45 * kRate) continue;  // would alias
        const double step = DecayStep(p.decay);
        const size_t audible = AudibleFrames(p.level, step, n);
        uint32_t phase = 0;
        if (moving) {
            const double inc = f / kRate * kPhaseUnit;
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

std::vector<float> FmTone(double hz, const FmPatch& patch, double hold, float velocity) {
    const std::vector<float> env = BuildEnvelope(patch.envelope, hold);
    const size_t n = env.size();
    std::vector<float> out(n);
    const float* table = SineTable();

    // Softer notes are also duller, as on a real instrument. The depth is kept in phase units;
    // below 3 radians it fits the 32-bit offset.
    constexpr double kRadiansToPhase = kPhaseUnit / (2.0 * kPi);
    const double soft = (0.5 + 0.5 * velocity) * kRadiansToPhase;
    const double index = std::min(patch.index, 3.0);
    const double floorIndex = std::min(patch.indexFloor, index);
    const auto floor = static_cast<float>(floorIndex * soft);
    const uint32_t carrierInc = PhaseStep(hz);
    const uint32_t modInc = PhaseStep(hz * patch.ratio);
    uint32_t carrier = 0;
    uint32_t mod = 0;
    ForEachDecay(n, (index - floorIndex) * soft, DecayStep(patch.indexDecay),
                 [&](size_t i, double depth) {
                     const float m = Sine(table, mod) * (floor + static_cast<float>(depth));
                     out[i] = Sine(table, carrier + static_cast<uint32_t>(static_cast<int32_t>(m)));
                     carrier += carrierInc;
                     mod += modInc;
                 });

    if (hz * patch.tineRatio < 0.45 * kRate) {
        const double step = DecayStep(patch.tineDecay);
        const uint32_t inc = PhaseStep(hz * patch.tineRatio);
        uint32_t phase = 0;
        ForEachDecay(AudibleFrames(patch.tineLevel, step, n), patch.tineLevel, step,
                     [&](size_t i, double level) {
                         out[i] += Sine(table, phase) * static_cast<float>(level);
                         phase += inc;
                     });
    }
    for (size_t i = 0; i < n; ++i) out[i] *= env[i] * velocity;
    return out;
}

enum class Band { kBand, kHigh };

// Seeded white noise through a state-variable filter whose centre glides (exponentially) from
// fromHz to toHz over the note.
std::vector<float> FilteredNoise(uint32_t& seed, const Envelope& envelope, double hold,
                                 double fromHz, double toHz, double q, Band band) {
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
            const double hz = std::min(fromHz * std::pow(toHz / fromHz, along), 0.45 * kRate);
            const double g = std::tan(kPi * hz / kRate);
            a1 = 1.0 / (1.0 + g * (g + k));
            a2 = g * a1;
            a3 = g * a2;
        }
        const double v0 = Noise(seed);
        const double v3 = v0 - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        // The band output is scaled to unity gain at the centre.
        const double y = band == Band::kBand ? v1 * k : v0 - k * v1 - v2;
        out[i] *= static_cast<float>(y);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Stereo mixing and effects.

struct Bus {
    std::vector<float> l, r;
    size_t size() const { return l.size(); }
};

Bus MakeBus(int64_t frames) {
    const auto n = static_cast<size_t>(frames);
    return {std::vector<float>(n), std::vector<float>(n)};
}

struct Pan {
    float l, r;
};

// position -1 (left) .. 1 (right), constant power.
Pan PanAt(double position, double gain) {
    const double a = (position + 1.0) * kPi / 4.0;
    return {static_cast<float>(gain * std::cos(a) * std::sqrt(2.0)),
            static_cast<float>(gain * std::sin(a) * std::sqrt(2.0))};
}

void Mix(Bus& bus, const std::vector<float>& mono, int64_t start, Pan pan) {
    const int64_t end = std::min<int64_t>(start + static_cast<int64_t>(mono.size()),
                                          static_cast<int64_t>(bus.size()));
    for (int64_t i = std::max<int64_t>(start, 0); i < end; ++i) {
        const float v = mono[static_cast<size_t>(i - start)];
        bus.l[static_cast<size_t>(i)] += v * pan.l;
        bus.r[static_cast<size_t>(i)] += v * pan.r;
    }
}

void LowPass(Bus& bus, double hz) {
    const float a = static_cast<float>(1.0 - std::exp(-2.0 * kPi * hz / kRate));
    float l = 0;
    float r = 0;
    for (size_t i = 0; i < bus.size(); ++i) {
        l += a * (bus.l[i] - l);
        r += a * (bus.r[i] - r);
        bus.l[i] = l;
        bus.r[i] = r;
    }
}

// Echoes that alternate between the speakers, each a little duller than the last.
void AddPingPong(Bus& bus, double delaySeconds, float feedback, float wet, double dampHz) {
    const auto d = static_cast<size_t>(Frames(delaySeconds));
    std::vector<float> left(d), right(d);
    const float a = static_cast<float>(1.0 - std::exp(-2.0 * kPi * dampHz / kRate));
    float damp = 0;
    // A whole delay's worth at a time: within it nothing written is read back, so the loop has
    // no wrap test and nothing aliases.
    for (size_t i = 0; i < bus.size(); i += d) {
        const size_t run = std::min(d, bus.size() - i);
        float* __restrict l = bus.l.data() + i;
        float* __restrict r = bus.r.data() + i;
        float* __restrict lineL = left.data();
        float* __restrict lineR = right.data();
        for (size_t k = 0; k < run; ++k) {
            const float in = 0.5f * (l[k] + r[k]);
            const float outL = lineL[k];
            const float outR = lineR[k];
            damp += a * (outR - damp);
            lineL[k] = in + feedback * damp;
            lineR[k] = feedback * outL;
            l[k] += wet * outL;
            r[k] += wet * outR;
        }
    }
}

// A small room: two diffusers into a four-line feedback delay network with damping.
void AddReverb(Bus& bus, float wet, double rt60, double dampHz) {
    constexpr size_t kLines = 4;
    constexpr std::array<size_t, kLines> kLengths = {1087, 1283, 1447, 1663};
    constexpr std::array<size_t, 2> kDiffusers = {142, 379};
    constexpr float kDiffusion = 0.6f;
    std::array<std::vector<float>, kLines> lines;
    std::array<float, kLines> gain{};
    for (size_t j = 0; j < kLines; ++j) {
        lines[j].assign(kLengths[j], 0.0f);
        gain[j] = static_cast<float>(0.5 * std::pow(10.0, -3.0 * kLengths[j] / (rt60 * kRate)));
    }
    std::array<std::vector<float>, 2> diffusers;
    for (size_t j = 0; j < 2; ++j) diffusers[j].assign(kDiffusers[j], 0.0f);
    const float a = static_cast<float>(1.0 - std::exp(-2.0 * kPi * dampHz / kRate));
    std::array<float, kLines> state{};
    std::array<size_t, kLines> pos{};
    std::array<size_t, 2> dpos{};

    // Work in runs during which no delay line wraps, so the inner loop has no branches.
    const size_t n = bus.size();
    for (size_t i = 0; i < n;) {
        size_t run = n - i;
        for (size_t j = 0; j < kLines; ++j) run = std::min(run, kLengths[j] - pos[j]);
        for (size_t j = 0; j < 2; ++j) run = std::min(run, kDiffusers[j] - dpos[j]);
        float* __restrict d0 = diffusers[0].data() + dpos[0];
        float* __restrict d1 = diffusers[1].data() + dpos[1];
        float* __restrict l0 = lines[0].data() + pos[0];
        float* __restrict l1 = lines[1].data() + pos[1];
        float* __restrict l2 = lines[2].data() + pos[2];
        float* __restrict l3 = lines[3].data() + pos[3];
        float* __restrict outL = bus.l.data() + i;
        float* __restrict outR = bus.r.data() + i;
        const float g0 = gain[0], g1 = gain[1], g2 = gain[2], g3 = gain[3];
        float s0 = state[0], s1 = state[1], s2 = state[2], s3 = state[3];
        for (size_t k = 0; k < run; ++k) {
            float x = 0.5f * (outL[k] + outR[k]);
            float w = x + kDiffusion * d0[k];
            x = d0[k] - kDiffusion * w;
            d0[k] = w;
            w = x + kDiffusion * d1[k];
            x = d1[k] - kDiffusion * w;
            d1[k] = w;
            s0 += a * (l0[k] - s0);
            s1 += a * (l1[k] - s1);
            s2 += a * (l2[k] - s2);
            s3 += a * (l3[k] - s3);
            // Hadamard mixing (the 1/2 is folded into the gains).
            l0[k] = x + g0 * (s0 + s1 + s2 + s3);
            l1[k] = x + g1 * (s0 - s1 + s2 - s3);
            l2[k] = x + g2 * (s0 + s1 - s2 - s3);
            l3[k] = x + g3 * (s0 - s1 - s2 + s3);
            outL[k] += wet * (s0 + s2);
            outR[k] += wet * (s1 + s3);
        }
        state = {s0, s1, s2, s3};
        for (size_t j = 0; j < kLines; ++j) pos[j] = (pos[j] + run) % kLengths[j];
        for (size_t j = 0; j < 2; ++j) dpos[j] = (dpos[j] + run) % kDiffusers[j];
        i += run;
    }
}

float Peak(const Bus& bus) {
    float peak = 0;
    for (size_t i = 0; i < bus.size(); ++i) {
        peak = std::max({peak, std::abs(bus.l[i]), std::abs(bus.r[i])});
    }
    return peak;
}

void Scale(Bus& bus, float gain) {
    for (size_t i = 0; i < bus.size(); ++i) {
        bus.l[i] *= gain;
        bus.r[i] *= gain;
    }
}

Pcm ToPcm(const Bus& bus) {
    Pcm pcm;
    pcm.sampleRate = kRate;
    pcm.channels = 2;
    pcm.samples.resize(bus.size() * 2);
    auto convert = [](float v) {
        const float scaled = std::clamp(v, -1.0f, 1.0f) * 32767.0f;
        return static_cast<int16_t>(scaled + std::copysign(0.5f, scaled));  // round half away
    };
    for (size_t i = 0; i < bus.size(); ++i) {
        pcm.samples[2 * i] = convert(bus.l[i]);
        pcm.samples[2 * i + 1] = convert(bus.r[i]);
    }
    return pcm;
}

// A one-shot cue: brought to its peak level, with the edges faded so neither end clicks.
Pcm FinishCue(Bus& bus, double peakDb, double fadeIn, double fadeOut) {
    const float peak = Peak(bus);
    if (peak > 0) Scale(bus, DbGain(peakDb) / peak);
    const auto n = static_cast<int64_t>(bus.size());
    const int64_t in = std::min(n, std::max<int64_t>(1, Frames(fadeIn)));
    for (int64_t j = 0; j < in; ++j) {
        const auto g = static_cast<float>(0.5 - 0.5 * std::cos(kPi * static_cast<double>(j) / in));
        bus.l[static_cast<size_t>(j)] *= g;
        bus.r[static_cast<size_t>(j)] *= g;
    }
    const int64_t out = std::min(n, std::max<int64_t>(1, Frames(fadeOut)));
    for (int64_t j = 0; j < out; ++j) {
        const double t = static_cast<double>(j + 1) / out;
        const auto g = static_cast<float>(0.5 + 0.5 * std::cos(kPi * t));
        const auto i = static_cast<size_t>(n - out + j);
        bus.l[i] *= g;
        bus.r[i] *= g;
    }
    return ToPcm(bus);
}

// A music loop. The bus runs past the loop for notes and echoes that ring over the end; that
// overhang is added back onto the start, so playing the loop end-to-start is seamless (it is
// exactly what would sound there if the music were played twice in a row).
Pcm FinishLoop(Bus& bus, int64_t loopFrames, double rmsDb, double ceilingDb) {
    const auto loop = static_cast<size_t>(loopFrames);
    for (size_t i = loop; i < bus.size(); ++i) {
        bus.l[i % loop] += bus.l[i];
        bus.r[i % loop] += bus.r[i];
    }
    bus.l.resize(loop);
    bus.r.resize(loop);

    std::array<double, 4> lanes{};  // independent sums, so the adds don't queue up
    size_t i = 0;
    for (; i + 4 <= loop; i += 4) {
        for (size_t k = 0; k < 4; ++k) {
            const double l = bus.l[i + k];
            const double r = bus.r[i + k];
            lanes[k] += l * l + r * r;
        }
    }
    for (; i < loop; ++i) lanes[0] += double(bus.l[i]) * bus.l[i] + double(bus.r[i]) * bus.r[i];
    const double energy = (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
    const double rms = std::sqrt(energy / (2.0 * static_cast<double>(loop)));
    if (rms > 0) Scale(bus, static_cast<float>(DbGain(rmsDb) / rms));

    // Only the rare transient reaches the knee; above it peaks are rounded off smoothly.
    const float ceiling = DbGain(ceilingDb);
    const float knee = 0.7f * ceiling;
    auto limit = [&](float v) {
        const float m = std::abs(v);
        if (m <= knee) return v;
        const float shaped = knee + (ceiling - knee) * std::tanh((m - knee) / (ceiling - knee));
        return std::copysign(shaped, v);
    };
    for (size_t j = 0; j < loop; ++j) {
        bus.l[j] = limit(bus.l[j]);
        bus.r[j] = limit(bus.r[j]);
    }
    return ToPcm(bus);
}

// ---------------------------------------------------------------------------------------------
// Instruments shared by the jingles and the music.

constexpr FmPatch kElectricPiano = {1.0, 1.5,   0.25, 0.3,
                                    7.0, 0.07f, 0.03, Envelope{0.003, 1.4, 0.0, 0.12}};
constexpr FmPatch kMellowPiano = {1.0, 0.8,   0.15, 0.5,
                                  7.0, 0.02f, 0.03, Envelope{0.012, 1.6, 0.0, 0.25}};
constexpr Partial kCelesta[] = {{1, 1.0f, 1.2}, {2, 0.25f, 0.5}, {3, 0.1f, 0.25}, {4, 0.05f, 0.12}};
constexpr Partial kKalimba[] = {{1, 1.0f, 0.5}, {2, 0.12f, 0.2}, {5.9, 0.16f, 0.04}};
constexpr Partial kPluck[] = {{1, 1.0f, 0.3}, {2, 0.4f, 0.12}, {3, 0.2f, 0.07}, {4, 0.1f, 0.04}};
constexpr Partial kBass[] = {{1, 1.0f, 0.9}, {2, 0.35f, 0.35}, {3, 0.12f, 0.18}};
constexpr Partial kBell[] = {
    {1, 1.0f, 0.35}, {2, 0.35f, 0.2}, {3, 0.12f, 0.1}, {4.16, 0.12f, 0.06}, {5.43, 0.07f, 0.04}};
constexpr Partial kGlint[] = {{1, 1.0f, 0.06}, {2.76, 0.2f, 0.02}};
constexpr Envelope kStruck = {0.001, 10.0, 1.0, 0.06};
constexpr Envelope kPlucked = {0.002, 10.0, 1.0, 0.08};
constexpr Envelope kBassEnvelope = {0.005, 10.0, 1.0, 0.07};

constexpr double kLoopOverhang = 2.5;  // s kept past a loop for tails, folded onto its start
constexpr double kMusicRmsDb = -14.0;
constexpr double kMusicCeilingDb = -1.5;

// A timed note of a piece: start and length in beats, MIDI pitch.
struct Note {
    double beat;
    double beats;
    double pitch;
    float velocity;
};

// A chord struck at `beat` for `beats`, spread a little across the stereo field.
struct Chord {
    double beat;
    double beats;
    std::array<int, 4> pitches;
    float velocity;
};

// Where and how loud one note is played.
struct Hit {
    int64_t start;
    Pan pan;
};

// One distinct note of a piece, and everywhere it is played.
struct Part {
    std::function<std::vector<float>()> render;
    std::vector<Hit> hits;
};

// A piece of music being written. Notes are collected, then performed: a loop plays the same
// notes over and over, so each distinct one is rendered once and mixed in at all its hits. That
// keeps start-up quick and holds only one rendered note in memory at a time.
struct Score {
    double beat;
    int64_t loopFrames;
    Bus mix;
    std::map<std::tuple<const void*, const void*, double, int64_t, float>, Part> pending;
};

Score MakeScore(double bpm, int bars) {
    const double beat = 60.0 / bpm;
    const int64_t loop = Frames(bars * 4 * beat);
    return {beat, loop, MakeBus(loop + Frames(kLoopOverhang)), {}};
}

void Perform(Score& score) {
    for (auto& [key, part] : score.pending) {
        const std::vector<float> note = part.render();
        for (const Hit& hit : part.hits) Mix(score.mix, note, hit.start, hit.pan);
    }
    score.pending.clear();
}

void PlayChord(Score& score, const Chord& c, double gain) {
    const double hold = c.beats * score.beat;
    for (size_t j = 0; j < c.pitches.size(); ++j) {
        const double pitch = c.pitches[j];
        const float velocity = c.velocity;
        const auto key = std::make_tuple(static_cast<const void*>(&kElectricPiano), nullptr, pitch,
                                         Frames(hold), velocity);
        Part& part = score.pending[key];
        if (!part.render) {
            part.render = [=] { return FmTone(MidiHz(pitch), kElectricPiano, hold, velocity); };
        }
        const double pan = -0.35 + 0.7 * static_cast<double>(j) / (c.pitches.size() - 1);
        part.hits.push_back({Frames(c.beat * score.beat), PanAt(pan, gain)});
    }
}

void PlayTone(Score& score, const Note& n, std::span<const Partial> timbre, const Envelope& env,
              Pan pan) {
    const double hold = n.beats * score.beat;
    const double pitch = n.pitch;
    const auto key = std::make_tuple(static_cast<const void*>(timbre.data()),
                                     static_cast<const void*>(&env), pitch, Frames(hold), 0.0f);
    Part& part = score.pending[key];
    if (!part.render) {
        part.render = [=, &env] { return Tone(MidiHz(pitch), timbre, env, hold); };
    }
    part.hits.push_back({Frames(n.beat * score.beat), {pan.l * n.velocity, pan.r * n.velocity}});
}

// ---------------------------------------------------------------------------------------------
// The cues.

Pcm ButtonClick() {
    Bus bus = MakeBus(Frames(0.06));
    constexpr Partial kTock[] = {{1.0, 1.0f, 0.012}, {2.3, 0.25f, 0.005}, {3.9, 0.08f, 0.003}};
    Motion motion;
    motion.drop = 0.35;
    motion.dropTime = 0.004;
    Mix(bus, Tone(980, kTock, {0.0008, 10.0, 1.0, 0.01}, 0.045, motion), 0, PanAt(0, 1.0));
    uint32_t seed = 0xB0770Du;
    Mix(bus, FilteredNoise(seed, {0.0003, 0.003, 0.0, 0.003}, 0.006, 2500, 2500, 0.9, Band::kBand),
        0, PanAt(0, 0.15));
    LowPass(bus, 7000);
    return FinishCue(bus, -3.5, 0.0003, 0.01);
}

Pcm ToolClick() {
    // Bar-like modes give the woody knock; a dip in pitch makes it pluck.
    Bus bus = MakeBus(Frames(0.09));
    constexpr Partial kWood[] = {{1.0, 1.0f, 0.028}, {2.71, 0.45f, 0.012}, {4.95, 0.2f, 0.006}};
    Motion motion;
    motion.drop = 0.08;
    motion.dropTime = 0.01;
    Mix(bus, Tone(640, kWood, {0.0006, 10.0, 1.0, 0.02}, 0.068, motion), 0, PanAt(0, 1.0));
    uint32_t seed = 0x7001C1u;
    Mix(bus, FilteredNoise(seed, {0.0003, 0.004, 0.0, 0.004}, 0.008, 1800, 1800, 1.2, Band::kBand),
        0, PanAt(0, 0.3));
    return FinishCue(bus, -2.5, 0.0003, 0.012);
}

Pcm Error() {
    // A soft "uh-oh": two rounded tones a major third apart, with a slow flutter instead of a
    // harsh buzz.
    Bus bus = MakeBus(Frames(0.3));
    constexpr Partial kHum[] = {
        {1, 1.0f, 2.0}, {2, 0.18f, 0.3}, {3, 0.3f, 1.0}, {5, 0.1f, 0.3}, {7, 0.04f, 0.2}};
    constexpr Envelope kEnv = {0.006, 0.25, 0.6, 0.04};
    Motion flutter;
    flutter.vibratoHz = 28;
    flutter.vibratoDepth = 0.12;
    Mix(bus, Tone(MidiHz(64), kHum, kEnv, 0.1, flutter), 0, PanAt(-0.05, 1.0));
    flutter.glide = -0.3;
    Mix(bus, Tone(MidiHz(60), kHum, kEnv, 0.11, flutter), Frames(0.145), PanAt(0.05, 1.0));
    LowPass(bus, 1800);
    return FinishCue(bus, -4.0, 0.0005, 0.01);
}

Pcm TaskCompleted() {
    // Bright "ding-ding", a fourth up.
    Bus bus = MakeBus(Frames(0.4));
    Mix(bus, Tone(MidiHz(84), kBell, kStruck, 0.3), 0, PanAt(-0.2, 0.8));
    Mix(bus, Tone(MidiHz(89), kBell, kStruck, 0.28), Frames(0.09), PanAt(0.2, 1.0));
    AddPingPong(bus, 0.07, 0.25f, 0.18f, 5000);
    return FinishCue(bus, -2.0, 0.0003, 0.03);
}

Pcm TimeCountdown() {
    // A clock's tick: a hard, bright click over a short wooden body.
    Bus bus = MakeBus(Frames(0.12));
    constexpr Partial kTick[] = {
        {1.0, 1.0f, 0.012}, {1.57, 0.5f, 0.007}, {2.3, 0.25f, 0.004}, {0.42, 0.9f, 0.045}};
    Mix(bus, Tone(2400, kTick, {0.0004, 10.0, 1.0, 0.02}, 0.06), 0, PanAt(0, 1.0));
    uint32_t seed = 0x71C70Cu;
    Mix(bus, FilteredNoise(seed, {0.0002, 0.002, 0.0, 0.002}, 0.004, 4500, 4500, 0.8, Band::kHigh),
        0, PanAt(0, 0.3));
    AddReverb(bus, 0.08f, 0.3, 6000);
    return FinishCue(bus, -2.5, 0.0002, 0.02);
}

Pcm PopUp() {
    // Airy whoosh: noise through a band-pass sweeping up, drifting left to right, with a quiet
    // rising tone to make it friendly.
    Bus bus = MakeBus(Frames(0.25));
    uint32_t seed = 0x9090B5u;
    const std::vector<float> air =
        FilteredNoise(seed, {0.11, 10.0, 1.0, 0.13}, 0.11, 450, 4200, 1.2, Band::kBand);
    constexpr size_t kSlices = 25;  // drift the pan in steps short enough not to hear
    for (size_t s = 0; s < kSlices; ++s) {
        const size_t from = air.size() * s / kSlices;
        const size_t to = air.size() * (s + 1) / kSlices;
        std::vector<float> slice(air.begin() + static_cast<ptrdiff_t>(from),
                                 air.begin() + static_cast<ptrdiff_t>(to));
        const double pan = -0.4 + 0.8 * static_cast<double>(s) / (kSlices - 1);
        Mix(bus, slice, static_cast<int64_t>(from), PanAt(pan, 1.0));
    }
    constexpr Partial kSine[] = {{1, 1.0f, 10.0}};
    Motion rise;
    rise.glide = 12;
    Mix(bus, Tone(420, kSine, {0.06, 10.0, 1.0, 0.12}, 0.1, rise), Frames(0.01), PanAt(0, 0.15));
    return FinishCue(bus, -2.0, 0.001, 0.02);
}

Pcm LevelCleared() {
    Bus bus = MakeBus(Frames(2.0));
    // Rising arpeggio into a held major chord.
    constexpr std::array<int, 4> kArpeggio = {72, 76, 79, 84};
    for (size_t i = 0; i < kArpeggio.size(); ++i) {
        Mix(bus, Tone(MidiHz(kArpeggio[i]), kBell, kStruck, 0.25), Frames(0.1 * i),
            PanAt(-0.4 + 0.25 * i, 0.7));
    }
    constexpr std::array<int, 3> kChord = {84, 88, 91};
    for (size_t i = 0; i < kChord.size(); ++i) {
        Mix(bus, Tone(MidiHz(kChord[i]), kCelesta, kStruck, 1.3), Frames(0.42),
            PanAt(-0.3 + 0.3 * i, 0.55));
    }
    for (int pitch : {48, 55, 64}) {
        Mix(bus, FmTone(MidiHz(pitch), kElectricPiano, 1.2, 0.7f), Frames(0.42), PanAt(0, 0.5));
    }
    // Sparkle: quick high glints from the major pentatonic, scattered in time and space.
    constexpr std::array<int, 5> kPentatonic = {0, 2, 4, 7, 9};
    uint32_t seed = 0x5BA41Eu;
    for (int i = 0; i < 16; ++i) {
        const double start = 0.45 + 1.1 * i / 16.0 + 0.03 * Noise(seed);
        const int step = static_cast<int>((Noise(seed) * 0.5f + 0.5f) * 7.99f);
        const int pitch = 96 + 12 * (step / 5) + kPentatonic[static_cast<size_t>(step % 5)];
        const double level = 0.28 * (1.0 - 0.04 * i);
        Mix(bus, Tone(MidiHz(pitch), kGlint, {0.001, 10.0, 1.0, 0.05}, 0.08), Frames(start),
            PanAt(0.8 * Noise(seed), level));
    }
    AddReverb(bus, 0.22f, 1.4, 7000);
    return FinishCue(bus, -2.0, 0.0003, 0.15);
}

Pcm LevelFailed() {
    // Gentle descending steps on a mellow piano; the last note sighs downward.
    Bus bus = MakeBus(Frames(1.8));
    constexpr std::array<int, 4> kSteps = {67, 66, 65, 64};
    for (size_t i = 0; i < 3; ++i) {
        Mix(bus, FmTone(MidiHz(kSteps[i]), kMellowPiano, 0.26, 0.8f), Frames(0.3 * i),
            PanAt(-0.15 + 0.1 * i, 0.8));
    }
    constexpr Partial kSoftHorn[] = {{1, 1.0f, 3.0}, {2, 0.25f, 1.0}, {3, 0.08f, 0.5}};
    Motion sigh;
    sigh.glide = -1.0;
    sigh.vibratoHz = 5.0;
    sigh.vibratoDepth = 0.25;
    Mix(bus, Tone(MidiHz(kSteps[3]), kSoftHorn, {0.03, 0.8, 0.5, 0.35}, 0.95, sigh), Frames(0.9),
        PanAt(0.1, 0.55));
    Mix(bus, FmTone(MidiHz(kSteps[3]), kMellowPiano, 0.9, 0.6f), Frames(0.9), PanAt(0.1, 0.5));
    for (int pitch : {48, 55}) {
        Mix(bus, FmTone(MidiHz(pitch), kMellowPiano, 0.9, 0.5f), Frames(0.9), PanAt(0, 0.45));
    }
    LowPass(bus, 3500);
    AddReverb(bus, 0.2f, 1.2, 4000);
    return FinishCue(bus, -3.0, 0.0005, 0.2);
}

// ---------------------------------------------------------------------------------------------
// Music. Both loops are a whole number of bars; see FinishLoop for the seam.

Pcm MenuMusic() {
    // Calm, 90 bpm in C: electric-piano chords, a round bass and a celesta tune with echoes.
    constexpr int kBars = 8;
    Score score = MakeScore(90, kBars);
    constexpr Note kTune[] = {
        {0, 1.5, 76, 1.0f},    {1.5, 0.5, 74, 0.8f},  {2, 1, 72, 0.9f},  {3, 1, 67, 0.8f},
        {4, 1.5, 69, 0.9f},    {5.5, 0.5, 72, 0.8f},  {6, 2, 76, 1.0f},  {8, 1, 77, 0.9f},
        {9, 0.5, 76, 0.8f},    {9.5, 0.5, 74, 0.8f},  {10, 1, 72, 0.9f}, {11, 1, 69, 0.8f},
        {12, 1.5, 71, 0.9f},   {13.5, 0.5, 74, 0.8f}, {14, 2, 79, 1.0f}, {16, 1.5, 76, 1.0f},
        {17.5, 0.5, 79, 0.8f}, {18, 1, 76, 0.9f},     {19, 1, 72, 0.8f}, {20, 1, 81, 1.0f},
        {21, 0.5, 79, 0.8f},   {21.5, 0.5, 76, 0.8f}, {22, 2, 72, 0.9f}, {24, 1, 69, 0.9f},
        {25, 1, 72, 0.8f},     {26, 1, 77, 0.9f},     {27, 1, 76, 0.8f}, {28, 2, 74, 1.0f},
    };
    for (const Note& n : kTune) PlayTone(score, n, kCelesta, kPlucked, PanAt(0.15, 0.32));
    // Only the tune is in the mix yet, so only the tune echoes.
    Perform(score);
    AddPingPong(score.mix, 0.75 * score.beat, 0.35f, 0.3f, 3500);

    struct Bar {
        std::array<int, 4> chord;
        int root;
    };
    constexpr std::array<Bar, kBars> kBarsOf = {{{{60, 64, 67, 71}, 36},    // Cmaj7
                                                 {{57, 60, 64, 67}, 45},    // Am7
                                                 {{57, 60, 62, 65}, 38},    // Dm7
                                                 {{59, 62, 65, 67}, 43},    // G7
                                                 {{60, 64, 67, 71}, 36},    // Cmaj7
                                                 {{57, 60, 64, 67}, 45},    // Am7
                                                 {{53, 57, 60, 64}, 41},    // Fmaj7
                                                 {{55, 59, 62, 64}, 43}}};  // G6
    const Pan bass = PanAt(0, 0.55);
    const Pan pluck = PanAt(-0.45, 0.14);
    for (int b = 0; b < kBars; ++b) {
        const Bar& bar = kBarsOf[static_cast<size_t>(b)];
        const double at = 4.0 * b;
        const double root = bar.root;
        if (b == kBars - 1) {
            // The last bar lets its chord ring and keeps the final beat quiet, so the loop
            // breathes before it starts again.
            PlayChord(score, {at, 2.75, bar.chord, 0.75f}, 0.2);
            PlayTone(score, {at, 2.5, root, 1.0f}, kBass, kBassEnvelope, bass);
            continue;
        }
        PlayChord(score, {at, 1.75, bar.chord, 0.75f}, 0.2);
        PlayChord(score, {at + 2.5, 1.25, bar.chord, 0.55f}, 0.2);
        PlayTone(score, {at, 1.75, root, 1.0f}, kBass, kBassEnvelope, bass);
        PlayTone(score, {at + 2.5, 0.4, root, 0.7f}, kBass, kBassEnvelope, bass);
        PlayTone(score, {at + 3, 0.8, root + 7, 0.8f}, kBass, kBassEnvelope, bass);
        // A quiet offbeat pluck keeps the chords moving.
        for (int k = 0; k < 4; ++k) {
            const double pitch = bar.chord[static_cast<size_t>(1 + k % 3)] + 12;
            PlayTone(score, {at + k + 0.5, 0.35, pitch, 0.5f}, kPluck, kPlucked, pluck);
        }
    }
    Perform(score);

    AddReverb(score.mix, 0.16f, 1.6, 5000);
    return FinishLoop(score.mix, score.loopFrames, kMusicRmsDb, kMusicCeilingDb);
}

Pcm GameplayMusic() {
    // Lightly bouncing, 105 bpm in F: offbeat piano, a walking bass, a kalimba tune, soft kick
    // and shaker. Twelve bars in three phrases so it wears well through a whole level.
    constexpr int kBars = 12;
    Score score = MakeScore(105, kBars);
    constexpr Note kTune[] = {
        // Phrase one.
        {0, 0.5, 72, 0.8f},
        {0.5, 0.5, 77, 0.8f},
        {1, 1, 81, 1.0f},
        {2, 0.5, 79, 0.8f},
        {2.5, 0.5, 77, 0.8f},
        {3, 1, 72, 0.9f},
        {4, 0.5, 74, 0.8f},
        {4.5, 0.5, 77, 0.8f},
        {5, 1.5, 81, 1.0f},
        {6.5, 0.5, 79, 0.8f},
        {7, 1, 77, 0.9f},
        {8, 0.5, 74, 0.8f},
        {8.5, 0.5, 77, 0.8f},
        {9, 1, 82, 1.0f},
        {10, 0.5, 81, 0.8f},
        {10.5, 0.5, 77, 0.8f},
        {11, 1, 74, 0.9f},
        {12, 1, 72, 0.9f},
        {13, 0.5, 77, 0.8f},
        {13.5, 1.5, 79, 1.0f},
        {15, 1, 76, 0.9f},
        // Phrase two.
        {16, 0.5, 81, 0.9f},
        {16.5, 0.5, 84, 1.0f},
        {17, 0.5, 81, 0.8f},
        {17.5, 0.5, 79, 0.8f},
        {18, 1, 77, 0.9f},
        {19, 1, 72, 0.8f},
        {20, 0.5, 76, 0.8f},
        {20.5, 0.5, 79, 0.8f},
        {21, 1.5, 81, 1.0f},
        {22.5, 0.5, 79, 0.8f},
        {23, 1, 76, 0.9f},
        {24, 0.5, 77, 0.8f},
        {24.5, 0.5, 74, 0.8f},
        {25, 1, 77, 0.9f},
        {26, 1, 82, 1.0f},
        {27, 0.5, 81, 0.8f},
        {27.5, 0.5, 79, 0.8f},
        {28, 1.5, 79, 1.0f},
        {29.5, 0.5, 76, 0.8f},
        {30, 2, 72, 0.9f},
        // Phrase three.
        {32, 0.5, 74, 0.8f},
        {32.5, 0.5, 76, 0.8f},
        {33, 1, 77, 0.9f},
        {34, 1, 81, 1.0f},
        {35, 1, 77, 0.8f},
        {36, 0.5, 79, 0.8f},
        {36.5, 0.5, 81, 0.8f},
        {37, 1, 82, 1.0f},
        {38, 0.5, 81, 0.8f},
        {38.5, 0.5, 79, 0.8f},
        {39, 1, 74, 0.9f},
        {40, 1, 77, 0.9f},
        {41, 0.5, 74, 0.8f},
        {41.5, 0.5, 72, 0.8f},
        {42, 1, 74, 0.9f},
        {43, 1, 77, 0.9f},
        {44, 1.5, 79, 1.0f},
        {45.5, 0.5, 77, 0.8f},
        {46, 1, 76, 0.9f},
    };
    for (const Note& n : kTune) PlayTone(score, n, kKalimba, kPlucked, PanAt(-0.15, 0.3));
    // Only the tune is in the mix yet, so only the tune echoes.
    Perform(score);
    AddPingPong(score.mix, 0.75 * score.beat, 0.3f, 0.22f, 4000);

    struct Bar {
        std::array<int, 4> chord;
        std::array<int, 4> lateChord;  // from beat 2.5 (a suspension resolving)
        int root;
    };
    constexpr std::array<int, 4> kF = {53, 57, 60, 64};
    constexpr std::array<int, 4> kDm = {53, 57, 60, 62};
    constexpr std::array<int, 4> kBb = {53, 58, 62, 65};
    constexpr std::array<int, 4> kCsus = {53, 55, 58, 60};
    constexpr std::array<int, 4> kC7 = {52, 55, 58, 60};
    constexpr std::array<int, 4> kC = {52, 55, 60, 64};
    constexpr std::array<int, 4> kAm = {55, 57, 60, 64};
    constexpr std::array<int, 4> kGm = {53, 55, 58, 62};
    constexpr std::array<Bar, kBars> kBarsOf = {{{kF, kF, 41},
                                                 {kDm, kDm, 38},
                                                 {kBb, kBb, 46},
                                                 {kCsus, kC7, 48},
                                                 {kF, kF, 41},
                                                 {kAm, kAm, 45},
                                                 {kBb, kBb, 46},
                                                 {kC, kC, 48},
                                                 {kDm, kDm, 38},
                                                 {kGm, kGm, 43},
                                                 {kBb, kBb, 46},
                                                 {kCsus, kC7, 48}}};
    constexpr Partial kKick[] = {{1, 1.0f, 0.12}};
    Motion thump;
    thump.drop = 1.6;
    thump.dropTime = 0.02;
    const std::vector<float> kick = Tone(52, kKick, {0.001, 10.0, 1.0, 0.05}, 0.2, thump);
    // A handful of shaker strokes, reused in turn: no two neighbours alike, and cheap.
    uint32_t seed = 0x6A3E9Au;
    std::array<std::vector<float>, 5> shaker;
    for (auto& stroke : shaker) {
        stroke = FilteredNoise(seed, {0.003, 0.02, 0.0, 0.02}, 0.05, 7000, 7000, 0.8, Band::kBand);
    }

    const Pan center = PanAt(0, 0.5);
    for (int b = 0; b < kBars; ++b) {
        const Bar& bar = kBarsOf[static_cast<size_t>(b)];
        const double at = 4.0 * b;
        const bool last = b == kBars - 1;
        PlayChord(score, {at, 0.9, bar.chord, 0.8f}, 0.17);
        PlayChord(score, {at + 1.5, 0.4, bar.chord, 0.6f}, 0.17);
        PlayChord(score, {at + 2.5, last ? 1.0 : 0.9, bar.lateChord, 0.7f}, 0.17);

        const double root = bar.root;
        PlayTone(score, {at, 0.9, root, 1.0f}, kBass, kBassEnvelope, center);
        PlayTone(score, {at + 1.5, 0.4, root, 0.7f}, kBass, kBassEnvelope, center);
        PlayTone(score, {at + 2, last ? 1.0 : 0.9, root + 7, 0.85f}, kBass, kBassEnvelope, center);
        if (!last) PlayTone(score, {at + 3.5, 0.4, root + 12, 0.6f}, kBass, kBassEnvelope, center);

        for (int k : {0, 2}) Mix(score.mix, kick, Frames((at + k) * score.beat), PanAt(0, 0.35));
        for (int e = 0; e < 8; ++e) {
            const float accent = e % 2 == 1 ? 1.0f : 0.55f;
            const auto& stroke = shaker[static_cast<size_t>(b * 8 + e) % shaker.size()];
            Mix(score.mix, stroke, Frames((at + 0.5 * e) * score.beat), PanAt(0.35, 0.07 * accent));
        }
    }
    Perform(score);

    AddReverb(score.mix, 0.13f, 1.3, 5000);
    return FinishLoop(score.mix, score.loopFrames, kMusicRmsDb, kMusicCeilingDb);
}

struct Clip {
    std::string_view name;
    Pcm (*make)();
};

// In the order the sound manager lists its sources.
constexpr std::array<Clip, 10> kClips = {{
    {"buttonClick", ButtonClick},
    {"menuMusic", MenuMusic},
    {"gameplayMusic", GameplayMusic},
    {"toolClick", ToolClick},
    {"taskCompleted", TaskCompleted},
    {"error", Error},
    {"timeCountdown", TimeCountdown},
    {"levelCleared", LevelCleared},
    {"levelFailed", LevelFailed},
    {"popup", PopUp},
}};

void PutLe(std::vector<char>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

double Pcm::Seconds() const {
    if (sampleRate <= 0 || channels <= 0) return 0.0;
    return static_cast<double>(samples.size()) / channels / sampleRate;
}

const std::vector<std::string>& ClipNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const Clip& c : kClips) v.emplace_back(c.name);
        return v;
    }();
    return names;
}

Pcm Synthesize(std::string_view clipName) {
    for (const Clip& c : kClips) {
        if (c.name == clipName) return c.make();
    }
    throw std::invalid_argument("unknown sound clip \"" + std::string(clipName) + "\"");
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
    out.flush();
    if (!out) throw std::runtime_error("WAV: writing " + file.string() + " failed");
}

}  // namespace tidy::audio
