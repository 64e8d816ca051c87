/*
 * Runs one asynchronous job per clip name and gathers the samples into a map, from which the
 * lengths are read.
 */
#include "backend/sdl/clip_synthesis.h"

#include <future>
#include <vector>

namespace tidy::sdl {

std::map<std::string, audio::Pcm> SynthesizeAllClips() {
    std::vector<std::pair<std::string, std::future<audio::Pcm>>> jobs;
    for (const std::string& name : audio::ClipNames())
        jobs.emplace_back(
            name, std::async(std::launch::async, [name] { return audio::Synthesize(name); }));
    std::map<std::string, audio::Pcm> clips;
    // get() waits for each job in turn and rethrows whatever its synthesis threw.
    for (auto& [name, job] : jobs) clips.emplace(name, job.get());
    return clips;
}

std::map<std::string, double> ClipLengths(const std::map<std::string, audio::Pcm>& clips) {
    std::map<std::string, double> lengths;
    for (const auto& [name, pcm] : clips) lengths[name] = pcm.Seconds();
    return lengths;
}

}  // namespace tidy::sdl
