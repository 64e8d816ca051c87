// A piece of music being written. Notes are collected, then performed: a loop plays the same
// notes over and over, so each distinct one is rendered once and mixed in at all its hits. That
// keeps start-up quick and holds only one rendered note in memory at a time.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <tuple>
#include <vector>

#include "sound/synth_bus.h"
#include "sound/synth_voice.h"

namespace tidy::audio {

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

// Timbres, envelopes and patches are kept by address until Perform: they must outlive it.
struct Score {
    double beat;         // s
    int64_t loopFrames;  // the loop's length; the mix runs on past it for ringing tails
    Bus mix;
    std::map<std::tuple<const void*, const void*, double, int64_t, float>, Part> pending;
};

// A loop of `bars` bars of four beats.
Score MakeScore(double bpm, int bars);

// Renders the notes collected so far into the mix.
void Perform(Score& score);

// A chord on an FM patch, its notes spread from left to right.
void PlayChord(Score& score, const Chord& chord, const FmPatch& patch, double gain);

void PlayTone(Score& score, const Note& note, std::span<const Partial> timbre, const Envelope& env,
              Pan pan);

}  // namespace tidy::audio
