// The game's sound clips, synthesised side by side (the two music pieces take most of the time),
// and their lengths for a run without a mixer.
#pragma once
#include <map>
#include <string>

#include "sound/game_clips.h"

namespace tidy::audio {

// Every clip of ClipNames(), by name.
std::map<std::string, Pcm> SynthesizeAllClips();

// Seconds of each clip.
std::map<std::string, double> ClipLengths(const std::map<std::string, Pcm>& clips);

// Seconds of every clip of ClipNames(), without synthesising any.
std::map<std::string, double> ClipLengths();

}  // namespace tidy::audio
