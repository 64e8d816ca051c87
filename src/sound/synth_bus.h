// The synthesiser's stereo mix: voices are panned onto a bus, effects run over it, and a finished
// bus becomes 16-bit PCM at a set level.
#pragma once
#include <cstdint>
#include <vector>

#include "sound/pcm.h"

namespace tidy::audio {

struct Bus {
    std::vector<float> l, r;
    size_t size() const { return l.size(); }
};

// A silent bus `frames` long.
Bus MakeBus(int64_t frames);

struct Pan {
    float l, r;
};

// position -1 (left) .. 1 (right), constant power.
Pan PanAt(double position, double gain);

// Adds a mono voice from frame `start`; whatever falls outside the bus is dropped.
void Mix(Bus& bus, const std::vector<float>& mono, int64_t start, Pan pan);

// One-pole low-pass over the whole bus.
void LowPass(Bus& bus, double hz);

// Echoes that alternate between the speakers, each a little duller than the last.
void AddPingPong(Bus& bus, double delaySeconds, float feedback, float wet, double dampHz);

// A small room: two diffusers into a four-line feedback delay network with damping.
void AddReverb(Bus& bus, float wet, double rt60, double dampHz);

// A one-shot cue: brought to its peak level, with the edges faded so neither end clicks.
Pcm FinishCue(Bus& bus, double peakDb, double fadeIn, double fadeOut);

// A music loop of loopFrames, brought to an RMS level with peaks rounded off below the ceiling.
// The bus runs past the loop for notes and echoes that ring over the end; that overhang is added
// back onto the start, so playing the loop end-to-start is seamless.
Pcm FinishLoop(Bus& bus, int64_t loopFrames, double rmsDb, double ceilingDb);

}  // namespace tidy::audio
