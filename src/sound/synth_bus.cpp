/*
 * Holds the stereo mixing and effects that turn mono voices into finished 16-bit clips. Callers
 * make a bus, add voices with Mix, run effects over it in place and end with FinishCue for a
 * one-shot sound or FinishLoop for music. Effects touch all that is in the bus at that moment, so
 * the order of calls decides what is filtered or echoed. The bus is float and may pass full scale
 * until the finishing step sets its level.
 */
#include "sound/synth_bus.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "sound/synth_units.h"

namespace tidy::audio {
namespace {

float DbGain(double db) {
    return static_cast<float>(std::pow(10.0, db / 20.0));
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
    pcm.sampleRate = kSampleRate;
    pcm.channels = 2;
    pcm.samples.resize(bus.size() * 2);
    auto convert = [](float v) {
        // Scaling by 32767 on both sides keeps the range symmetric: -1 becomes -32767.
        const float scaled = std::clamp(v, -1.0f, 1.0f) * 32767.0f;
        return static_cast<int16_t>(scaled + std::copysign(0.5f, scaled));  // round half away
    };
    for (size_t i = 0; i < bus.size(); ++i) {
        pcm.samples[2 * i] = convert(bus.l[i]);
        pcm.samples[2 * i + 1] = convert(bus.r[i]);
    }
    return pcm;
}

}  // namespace

Bus MakeBus(int64_t frames) {
    const auto n = static_cast<size_t>(frames);
    return {std::vector<float>(n), std::vector<float>(n)};
}

Pan PanAt(double position, double gain) {
    // Maps position -1..1 to an angle of 0 to 90 degrees, so the summed squares of the two sides
    // stay the same across the field. The centre gives both sides the plain gain; hard left gives
    // the left 1.41 times the gain and the right nothing.
    const double a = (position + 1.0) * kPi / 4.0;
    return {static_cast<float>(gain * std::cos(a) * std::sqrt(2.0)),
            static_cast<float>(gain * std::sin(a) * std::sqrt(2.0))};
}

void Mix(Bus& bus, const std::vector<float>& mono, int64_t start, Pan pan) {
    // A voice that runs past the end is cut, and one with a negative start loses its first
    // samples, so callers need no bounds checks of their own.
    const int64_t end = std::min<int64_t>(start + static_cast<int64_t>(mono.size()),
                                          static_cast<int64_t>(bus.size()));
    for (int64_t i = std::max<int64_t>(start, 0); i < end; ++i) {
        const float v = mono[static_cast<size_t>(i - start)];
        bus.l[static_cast<size_t>(i)] += v * pan.l;
        bus.r[static_cast<size_t>(i)] += v * pan.r;
    }
}

void LowPass(Bus& bus, double hz) {
    // One-pole smoothing: each output moves the fraction a of the way to the input, and a higher
    // cutoff brings a closer to 1.
    const float a = static_cast<float>(1.0 - std::exp(-2.0 * kPi * hz / kSampleRate));
    float l = 0;
    float r = 0;
    for (size_t i = 0; i < bus.size(); ++i) {
        l += a * (bus.l[i] - l);
        r += a * (bus.r[i] - r);
        bus.l[i] = l;
        bus.r[i] = r;
    }
}

void AddPingPong(Bus& bus, double delaySeconds, float feedback, float wet, double dampHz) {
    // The delay must come to at least one frame, because d is also the step of the loop below.
    const auto d = static_cast<size_t>(Frames(delaySeconds));
    std::vector<float> left(d), right(d);
    const float a = static_cast<float>(1.0 - std::exp(-2.0 * kPi * dampHz / kSampleRate));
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
            // The input enters the left line only and crosses over on the way back. With feedback
            // 0.25 a click is heard left after one delay, right after two at a quarter of that
            // level, and left after three at a sixteenth, less the damping.
            lineL[k] = in + feedback * damp;
            lineR[k] = feedback * outL;
            l[k] += wet * outL;
            r[k] += wet * outR;
        }
    }
}

void AddReverb(Bus& bus, float wet, double rt60, double dampHz) {
    constexpr size_t kLines = 4;
    constexpr std::array<size_t, kLines> kLengths = {1087, 1283, 1447, 1663};
    constexpr std::array<size_t, 2> kDiffusers = {142, 379};
    constexpr float kDiffusion = 0.6f;
    std::array<std::vector<float>, kLines> lines;
    std::array<float, kLines> gain{};
    for (size_t j = 0; j < kLines; ++j) {
        lines[j].assign(kLengths[j], 0.0f);
        // A pass through a line takes its length in time, so longer lines lose more per pass and
        // all fall by 60 dB in rt60 seconds.
        gain[j] =
            static_cast<float>(0.5 * std::pow(10.0, -3.0 * kLengths[j] / (rt60 * kSampleRate)));
    }
    std::array<std::vector<float>, 2> diffusers;
    for (size_t j = 0; j < 2; ++j) diffusers[j].assign(kDiffusers[j], 0.0f);
    const float a = static_cast<float>(1.0 - std::exp(-2.0 * kPi * dampHz / kSampleRate));
    std::array<float, kLines> state{};
    std::array<size_t, kLines> pos{};
    std::array<size_t, 2> dpos{};

    // Work in runs during which no delay line wraps, so the inner loop has no branches.
    const size_t n = bus.size();
    for (size_t i = 0; i < n;) {
        size_t run = n - i;
        // With the delays above and a long bus, the first runs are 142, 142 and 95 frames: the
        // short diffuser wraps twice, then the 379-frame one ends.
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
            // Two all-pass stages smear the input in time before it reaches the lines, without
            // favouring any pitch, which blurs the separate echoes of a click.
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
        // Counting from j + 1 makes the last frame silent: with four frames the gains are about
        // 0.85, 0.5, 0.15 and 0.
        const double t = static_cast<double>(j + 1) / out;
        const auto g = static_cast<float>(0.5 + 0.5 * std::cos(kPi * t));
        const auto i = static_cast<size_t>(n - out + j);
        bus.l[i] *= g;
        bus.r[i] *= g;
    }
    return ToPcm(bus);
}

Pcm FinishLoop(Bus& bus, int64_t loopFrames, double rmsDb, double ceilingDb) {
    const auto loop = static_cast<size_t>(loopFrames);
    // Notes and reverb that ring past the end are added to the start, where the next pass will
    // play, so the seam has no gap: in a loop of 1000 frames, frame 1003 lands on 3.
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
        // With a ceiling of -1.5 dB (0.84) the knee is 0.59 and a sample of 1.0 comes out near
        // 0.82. The curve leaves the knee with slope 1 and never passes the ceiling.
        const float shaped = knee + (ceiling - knee) * std::tanh((m - knee) / (ceiling - knee));
        return std::copysign(shaped, v);
    };
    for (size_t j = 0; j < loop; ++j) {
        bus.l[j] = limit(bus.l[j]);
        bus.r[j] = limit(bus.r[j]);
    }
    return ToPcm(bus);
}

}  // namespace tidy::audio
