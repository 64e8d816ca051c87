/*
 * Collects notes in the score's pending map, then renders them into its mix. PlayChord and
 * PlayTone file a note under a key of what shapes its sound, so a repeat adds one more hit instead
 * of another render. MakeScore comes first, since its beat length converts beats to frames for
 * both.
 */
#include "sound/synth_score.h"

#include "sound/synth_units.h"

namespace tidy::audio {
namespace {

constexpr double kLoopOverhang = 2.5;  // s kept past a loop for tails, folded onto its start

}  // namespace

Score MakeScore(double bpm, int bars) {
    const double beat = 60.0 / bpm;
    // At 120 bpm a beat is 0.5 s, so 4 bars last 8 s or 352800 frames, and the mix gets 110250
    // more.
    const int64_t loop = Frames(bars * 4 * beat);
    return {beat, loop, MakeBus(loop + Frames(kLoopOverhang)), {}};
}

void Perform(Score& score) {
    for (auto& [key, part] : score.pending) {
        const std::vector<float> note = part.render();
        for (const Hit& hit : part.hits) Mix(score.mix, note, hit.start, hit.pan);
    }
    // Without this, a second Perform would mix the same hits in again.
    score.pending.clear();
}

void PlayChord(Score& score, const Chord& c, const FmPatch& patch, double gain) {
    const double hold = c.beats * score.beat;
    for (size_t j = 0; j < c.pitches.size(); ++j) {
        const double pitch = c.pitches[j];
        const float velocity = c.velocity;
        // Velocity is in the key because it changes the FM timbre; gain and pan differ per hit and
        // stay out.
        const auto key = std::make_tuple(static_cast<const void*>(&patch), nullptr, pitch,
                                         Frames(hold), velocity);
        Part& part = score.pending[key];
        if (!part.render) {
            part.render = [=, &patch] { return FmTone(MidiHz(pitch), patch, hold, velocity); };
        }
        // Four pitches land at about -0.35, -0.12, 0.12 and 0.35.
        const double pan = -0.35 + 0.7 * static_cast<double>(j) / (c.pitches.size() - 1);
        part.hits.push_back({Frames(c.beat * score.beat), PanAt(pan, gain)});
    }
}

void PlayTone(Score& score, const Note& n, std::span<const Partial> timbre, const Envelope& env,
              Pan pan) {
    const double hold = n.beats * score.beat;
    const double pitch = n.pitch;
    // Here velocity only scales the hit's pan gains, so the key holds 0 and loud and soft hits
    // share one render.
    const auto key = std::make_tuple(static_cast<const void*>(timbre.data()),
                                     static_cast<const void*>(&env), pitch, Frames(hold), 0.0f);
    Part& part = score.pending[key];
    if (!part.render) {
        part.render = [=, &env] { return Tone(MidiHz(pitch), timbre, env, hold); };
    }
    part.hits.push_back({Frames(n.beat * score.beat), {pan.l * n.velocity, pan.r * n.velocity}});
}

}  // namespace tidy::audio
