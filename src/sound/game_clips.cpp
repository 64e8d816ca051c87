/*
 * Builds the game's sounds with the synthesiser and looks them up by name. A cue makes a stereo
 * bus of fixed length, mixes tones and noise into it, adds its effects and ends in FinishCue. A
 * music piece fills a score instead, performs the tune first so that it alone gets echoes, then
 * the accompaniment, and ends in FinishLoop. The table kClips ties a name to its function and
 * length, and Find serves both Synthesize and ClipFrames from it. The clip functions share only
 * constants, so they can run on several threads at once.
 */
#include "sound/game_clips.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "sound/synth_bus.h"
#include "sound/synth_score.h"
#include "sound/synth_units.h"
#include "sound/synth_voice.h"

namespace tidy::audio {
namespace {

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

constexpr double kMusicRmsDb = -14.0;
constexpr double kMusicCeilingDb = -1.5;

// Each clip's length, known without rendering it (a run without a mixer needs only that).
constexpr double kButtonClickSeconds = 0.06;
constexpr double kToolClickSeconds = 0.09;
constexpr double kErrorSeconds = 0.3;
constexpr double kTaskCompletedSeconds = 0.4;
constexpr double kTimeCountdownSeconds = 0.12;
constexpr double kPopUpSeconds = 0.25;
constexpr double kLevelClearedSeconds = 2.0;
constexpr double kLevelFailedSeconds = 1.8;
constexpr double kMenuMusicBpm = 90;
constexpr int kMenuMusicBars = 8;
constexpr double kGameplayMusicBpm = 105;
constexpr int kGameplayMusicBars = 12;

// A loop's length as MakeScore works it out.
constexpr double LoopSeconds(double bpm, int bars) {
    // Four beats to the bar: 8 bars at 90 bpm last 21.33 s and 12 bars at 105 bpm last 27.43 s.
    return bars * 4 * (60.0 / bpm);
}

// ---------------------------------------------------------------------------------------------
// The cues.

Pcm ButtonClick() {
    // The bus length comes from the constant that kClips also lists, which keeps ClipFrames true
    // to the rendered sound. Mix cuts what would run past it.
    Bus bus = MakeBus(Frames(kButtonClickSeconds));
    constexpr Partial kTock[] = {{1.0, 1.0f, 0.012}, {2.3, 0.25f, 0.005}, {3.9, 0.08f, 0.003}};
    Motion motion;
    motion.drop = 0.35;
    motion.dropTime = 0.004;
    Mix(bus, Tone(980, kTock, {0.0008, 10.0, 1.0, 0.01}, 0.045, motion), 0, PanAt(0, 1.0));
    // The noise starts from a fixed seed, which gives the same samples on every run. It is local
    // because clips render on parallel threads; a shared seed would let their timing change the
    // sound.
    uint32_t seed = 0xB0770Du;
    Mix(bus, FilteredNoise(seed, {0.0003, 0.003, 0.0, 0.003}, 0.006, 2500, 2500, 0.9, Band::kBand),
        0, PanAt(0, 0.15));
    // Filters the tone and the noise together, and runs before FinishCue so that the peak level is
    // set on the sound as it will be heard.
    LowPass(bus, 7000);
    return FinishCue(bus, -3.5, 0.0003, 0.01);
}

Pcm ToolClick() {
    // Bar-like modes give the woody knock; a dip in pitch makes it pluck.
    Bus bus = MakeBus(Frames(kToolClickSeconds));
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
    Bus bus = MakeBus(Frames(kErrorSeconds));
    constexpr Partial kHum[] = {
        {1, 1.0f, 2.0}, {2, 0.18f, 0.3}, {3, 0.3f, 1.0}, {5, 0.1f, 0.3}, {7, 0.04f, 0.2}};
    constexpr Envelope kEnv = {0.006, 0.25, 0.6, 0.04};
    Motion flutter;
    flutter.vibratoHz = 28;
    flutter.vibratoDepth = 0.12;
    Mix(bus, Tone(MidiHz(64), kHum, kEnv, 0.1, flutter), 0, PanAt(-0.05, 1.0));
    // The second tone reuses the flutter and adds a downward slide. Set any earlier, the glide
    // would bend the first tone too.
    flutter.glide = -0.3;
    Mix(bus, Tone(MidiHz(60), kHum, kEnv, 0.11, flutter), Frames(0.145), PanAt(0.05, 1.0));
    LowPass(bus, 1800);
    return FinishCue(bus, -4.0, 0.0005, 0.01);
}

Pcm TaskCompleted() {
    // Bright "ding-ding", a fourth up.
    Bus bus = MakeBus(Frames(kTaskCompletedSeconds));
    Mix(bus, Tone(MidiHz(84), kBell, kStruck, 0.3), 0, PanAt(-0.2, 0.8));
    Mix(bus, Tone(MidiHz(89), kBell, kStruck, 0.28), Frames(0.09), PanAt(0.2, 1.0));
    // The first echo comes 0.07 s after the first note, just before the second note at 0.09 s, and
    // falls on the left; the next answers on the right at a quarter of its strength.
    AddPingPong(bus, 0.07, 0.25f, 0.18f, 5000);
    return FinishCue(bus, -2.0, 0.0003, 0.03);
}

Pcm TimeCountdown() {
    // A clock's tick: a hard, bright click over a short wooden body.
    Bus bus = MakeBus(Frames(kTimeCountdownSeconds));
    constexpr Partial kTick[] = {
        {1.0, 1.0f, 0.012}, {1.57, 0.5f, 0.007}, {2.3, 0.25f, 0.004}, {0.42, 0.9f, 0.045}};
    Mix(bus, Tone(2400, kTick, {0.0004, 10.0, 1.0, 0.02}, 0.06), 0, PanAt(0, 1.0));
    uint32_t seed = 0x71C70Cu;
    Mix(bus, FilteredNoise(seed, {0.0002, 0.002, 0.0, 0.002}, 0.004, 4500, 4500, 0.8, Band::kHigh),
        0, PanAt(0, 0.3));
    // The reverb adds no frames. Its 0.3 s tail is cut at the end of the 0.12 s clip, and the
    // closing fade hides the cut.
    AddReverb(bus, 0.08f, 0.3, 6000);
    return FinishCue(bus, -2.5, 0.0002, 0.02);
}

Pcm PopUp() {
    // Airy whoosh: noise through a band-pass sweeping up, drifting left to right, with a quiet
    // rising tone to make it friendly.
    Bus bus = MakeBus(Frames(kPopUpSeconds));
    uint32_t seed = 0x9090B5u;
    const std::vector<float> air =
        FilteredNoise(seed, {0.11, 10.0, 1.0, 0.13}, 0.11, 450, 4200, 1.2, Band::kBand);
    constexpr size_t kSlices = 25;  // drift the pan in steps short enough not to hear
    for (size_t s = 0; s < kSlices; ++s) {
        // Multiplying before dividing makes the slices meet without gap or overlap, as one slice's
        // end is the next one's start; the last ends at air.size() even when 25 does not divide
        // it. For 1003 samples the first cuts fall at 40, 80 and 120.
        const size_t from = air.size() * s / kSlices;
        const size_t to = air.size() * (s + 1) / kSlices;
        std::vector<float> slice(air.begin() + static_cast<ptrdiff_t>(from),
                                 air.begin() + static_cast<ptrdiff_t>(to));
        // Runs from -0.4 in slice 0 through 0 in slice 12 to 0.4 in slice 24; dividing by kSlices
        // - 1 is what reaches the far end.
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
    Bus bus = MakeBus(Frames(kLevelClearedSeconds));
    // Rising arpeggio into a held major chord.
    constexpr std::array<int, 4> kArpeggio = {72, 76, 79, 84};
    for (size_t i = 0; i < kArpeggio.size(); ++i) {
        // The notes start 0.1 s apart, from 0 to 0.3 s, and step from left to right, which leaves
        // the chord at 0.42 s room to land.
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
        // Glints start about 0.07 s apart between 0.45 and 1.48 s, each moved by up to 0.03 s. The
        // loop draws its noise in the order start, step, pan, so moving a draw or adding one
        // changes every glint after it.
        const double start = 0.45 + 1.1 * i / 16.0 + 0.03 * Noise(seed);
        // Noise in -1..1 becomes a step of 0 to 7; 7.99 instead of 8 keeps a value of 1 from
        // giving 8.
        const int step = static_cast<int>((Noise(seed) * 0.5f + 0.5f) * 7.99f);
        // Past five steps the scale starts again an octave up: step 3 gives 96 + 7 = 103 and step
        // 7 gives 96 + 12 + 4 = 112.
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
    Bus bus = MakeBus(Frames(kLevelFailedSeconds));
    constexpr std::array<int, 4> kSteps = {67, 66, 65, 64};
    // Only the first three steps are played here, at 0, 0.3 and 0.6 s. The fourth, due at 0.9 s,
    // needs its own voices below.
    for (size_t i = 0; i < 3; ++i) {
        Mix(bus, FmTone(MidiHz(kSteps[i]), kMellowPiano, 0.26, 0.8f), Frames(0.3 * i),
            PanAt(-0.15 + 0.1 * i, 0.8));
    }
    constexpr Partial kSoftHorn[] = {{1, 1.0f, 3.0}, {2, 0.25f, 1.0}, {3, 0.08f, 0.5}};
    Motion sigh;
    sigh.glide = -1.0;
    sigh.vibratoHz = 5.0;
    sigh.vibratoDepth = 0.25;
    // The horn glides down by the sigh while the piano strikes the same pitch at the same moment
    // without the glide, so the note has a clear start before it sinks.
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
    constexpr int kBars = kMenuMusicBars;
    Score score = MakeScore(kMenuMusicBpm, kBars);
    // The score counts in beats: a note gives its start, its length, its MIDI pitch and its level.
    // Eight bars are 32 beats, and the tune ends at beat 30.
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
    // Three quarters of a beat is 0.5 s at 90 bpm, so the first echoes fall between the beats and
    // weave into the tune instead of doubling it.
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
        // This bar starts at beat 28: its chord ends at 30.75 and its bass at 30.5. The continue
        // also skips the second chord, the fifth and the plucks.
        if (b == kBars - 1) {
            // The last bar lets its chord ring and keeps the final beat quiet, so the loop
            // breathes before it starts again.
            PlayChord(score, {at, 2.75, bar.chord, 0.75f}, kElectricPiano, 0.2);
            PlayTone(score, {at, 2.5, root, 1.0f}, kBass, kBassEnvelope, bass);
            continue;
        }
        PlayChord(score, {at, 1.75, bar.chord, 0.75f}, kElectricPiano, 0.2);
        PlayChord(score, {at + 2.5, 1.25, bar.chord, 0.55f}, kElectricPiano, 0.2);
        PlayTone(score, {at, 1.75, root, 1.0f}, kBass, kBassEnvelope, bass);
        PlayTone(score, {at + 2.5, 0.4, root, 0.7f}, kBass, kBassEnvelope, bass);
        PlayTone(score, {at + 3, 0.8, root + 7, 0.8f}, kBass, kBassEnvelope, bass);
        // A quiet offbeat pluck keeps the chords moving.
        for (int k = 0; k < 4; ++k) {
            // The index runs 1, 2, 3, 1 and skips the lowest chord note; + 12 lifts the pitch an
            // octave. In the first bar that gives 76, 79, 83, 76.
            const double pitch = bar.chord[static_cast<size_t>(1 + k % 3)] + 12;
            PlayTone(score, {at + k + 0.5, 0.35, pitch, 0.5f}, kPluck, kPlucked, pluck);
        }
    }
    Perform(score);

    // Comes after all the parts are in the mix, so one room holds them, and before FinishLoop,
    // which folds the reverb's tail into the start of the loop.
    AddReverb(score.mix, 0.16f, 1.6, 5000);
    return FinishLoop(score.mix, score.loopFrames, kMusicRmsDb, kMusicCeilingDb);
}

Pcm GameplayMusic() {
    // Lightly bouncing, 105 bpm in F: offbeat piano, a walking bass, a kalimba tune, soft kick
    // and shaker. Twelve bars in three phrases so it wears well through a whole level.
    constexpr int kBars = kGameplayMusicBars;
    Score score = MakeScore(kGameplayMusicBpm, kBars);
    // Each phrase is four bars, or 16 beats; the third ends at beat 47 of 48.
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
    // kCsus and kC7 differ only in the lowest note: 53 falls a semitone to 52, and that step
    // resolves the suspension at beat 2.5 of bars 4 and 12.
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
        PlayChord(score, {at, 0.9, bar.chord, 0.8f}, kElectricPiano, 0.17);
        PlayChord(score, {at + 1.5, 0.4, bar.chord, 0.6f}, kElectricPiano, 0.17);
        PlayChord(score, {at + 2.5, last ? 1.0 : 0.9, bar.lateChord, 0.7f}, kElectricPiano, 0.17);

        const double root = bar.root;
        PlayTone(score, {at, 0.9, root, 1.0f}, kBass, kBassEnvelope, center);
        PlayTone(score, {at + 1.5, 0.4, root, 0.7f}, kBass, kBassEnvelope, center);
        PlayTone(score, {at + 2, last ? 1.0 : 0.9, root + 7, 0.85f}, kBass, kBassEnvelope, center);
        // A pick-up an octave above the root leads into the next bar. The last bar omits it, so
        // after beat 2.5 only the shaker strikes and the loop gets a breath.
        if (!last) PlayTone(score, {at + 3.5, 0.4, root + 12, 0.6f}, kBass, kBassEnvelope, center);

        // Drums go straight into the mix at a frame worked out from the beat. They have to come
        // after the tune's AddPingPong, or they would echo too.
        for (int k : {0, 2}) Mix(score.mix, kick, Frames((at + k) * score.beat), PanAt(0, 0.35));
        for (int e = 0; e < 8; ++e) {
            // Odd eighths lie between the beats and are the loud ones, 0.07 against 0.0385, which
            // gives the bounce.
            const float accent = e % 2 == 1 ? 1.0f : 0.55f;
            // Five strokes against eight hits a bar shift the pattern: bar 0 starts on stroke 0,
            // bar 1 on 3 and bar 2 on 1, so the repetition is harder to hear.
            const auto& stroke = shaker[static_cast<size_t>(b * 8 + e) % shaker.size()];
            Mix(score.mix, stroke, Frames((at + 0.5 * e) * score.beat), PanAt(0.35, 0.07 * accent));
        }
    }
    Perform(score);

    AddReverb(score.mix, 0.13f, 1.3, 5000);
    return FinishLoop(score.mix, score.loopFrames, kMusicRmsDb, kMusicCeilingDb);
}

// One row of the clip table. The length stands beside the function so that it can be read without
// rendering; it must match what make returns.
struct Clip {
    std::string_view name;
    Pcm (*make)();
    double seconds;
};

// In the order the sound manager lists its sources.
constexpr std::array<Clip, 10> kClips = {{
    {"buttonClick", ButtonClick, kButtonClickSeconds},
    {"menuMusic", MenuMusic, LoopSeconds(kMenuMusicBpm, kMenuMusicBars)},
    {"gameplayMusic", GameplayMusic, LoopSeconds(kGameplayMusicBpm, kGameplayMusicBars)},
    {"toolClick", ToolClick, kToolClickSeconds},
    {"taskCompleted", TaskCompleted, kTaskCompletedSeconds},
    {"error", Error, kErrorSeconds},
    {"timeCountdown", TimeCountdown, kTimeCountdownSeconds},
    {"levelCleared", LevelCleared, kLevelClearedSeconds},
    {"levelFailed", LevelFailed, kLevelFailedSeconds},
    {"popup", PopUp, kPopUpSeconds},
}};

// Compares names exactly, capitals included: "popup" is found and "popUp" is not. The returned row
// lives in a constant table, so the reference stays valid.
const Clip& Find(std::string_view clipName) {
    for (const Clip& c : kClips) {
        if (c.name == clipName) return c;
    }
    throw std::invalid_argument("unknown sound clip \"" + std::string(clipName) + "\"");
}

// Atomic because SynthesizeAllClips calls Synthesize from several threads at once.
std::atomic<uint64_t> g_synthesised{0};

}  // namespace

const std::vector<std::string>& ClipNames() {
    // Built on the first call and kept for the life of the program, so callers may hold the
    // reference. C++ guards this initialisation against two threads arriving together.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const Clip& c : kClips) v.emplace_back(c.name);
        return v;
    }();
    return names;
}

Pcm Synthesize(std::string_view clipName) {
    const Clip& c = Find(clipName);
    ++g_synthesised;
    return c.make();
}

int64_t ClipFrames(std::string_view clipName) {
    return Frames(Find(clipName).seconds);
}

uint64_t SynthesisCount() {
    return g_synthesised.load();
}

}  // namespace tidy::audio
