/*
 * Renders the clips on one thread apiece and measures clip lengths, either from rendered samples
 * or from the frame counts declared for the clips.
 */
#include "sound/clip_synthesis.h"

#include <future>
#include <vector>

#include "sound/synth_units.h"

namespace tidy::audio {

std::map<std::string, Pcm> SynthesizeAllClips() {
    std::vector<std::pair<std::string, std::future<Pcm>>> jobs;
    for (const std::string& name : ClipNames())
        jobs.emplace_back(name,
                          std::async(std::launch::async, [name] { return Synthesize(name); }));
    std::map<std::string, Pcm> clips;
    // Waits for the jobs in list order; get() also rethrows a render's exception here, after which
    // the remaining futures still wait for their threads as they are destroyed.
    for (auto& [name, job] : jobs) clips.emplace(name, job.get());
    return clips;
}

std::map<std::string, double> ClipLengths(const std::map<std::string, Pcm>& clips) {
    std::map<std::string, double> lengths;
    for (const auto& [name, pcm] : clips) lengths[name] = pcm.Seconds();
    return lengths;
}

std::map<std::string, double> ClipLengths() {
    std::map<std::string, double> lengths;
    for (const std::string& name : ClipNames())
        lengths[name] = static_cast<double>(ClipFrames(name)) / kSampleRate;
    return lengths;
}

}  // namespace tidy::audio
