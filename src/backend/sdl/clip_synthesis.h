// The game's sound clips, synthesised side by side (the two music pieces take most of the time),
// and their lengths for a run without a mixer.
#pragma once
#include <map>
#include <string>

#include "backend/sdl/sound_synth.h"

namespace tidy::sdl {

// Every clip of audio::ClipNames(), by name.
std::map<std::string, audio::Pcm> SynthesizeAllClips();

// Seconds of each clip.
std::map<std::string, double> ClipLengths(const std::map<std::string, audio::Pcm>& clips);

}  // namespace tidy::sdl
