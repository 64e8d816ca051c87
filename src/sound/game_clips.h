// The game's ten sound clips, written for the synthesiser and rendered at start-up so no audio
// files ship with it. Pure C++; the desktop backend hands the result to the mixer.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sound/pcm.h"

namespace tidy::audio {

// The clip names, in the order the sound manager lists its sources.
const std::vector<std::string>& ClipNames();

// Same name, same samples, every run. Throws std::invalid_argument for an unknown name.
Pcm Synthesize(std::string_view clipName);

// The clip's length in frames, without rendering it. Throws std::invalid_argument as above.
int64_t ClipFrames(std::string_view clipName);

// How many clips this process has synthesised: a run that plays cooked sound files, or none,
// keeps it at 0.
uint64_t SynthesisCount();

}  // namespace tidy::audio
