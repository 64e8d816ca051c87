// Every clip is synthesised at start-up, so their total is start-up time the player waits for.
#include <benchmark/benchmark.h>

#include <string>

#include "sound/game_clips.h"

namespace {

// Fetching the sample pointer through DoNotOptimize makes the result count as used; otherwise the
// compiler could drop a synthesis nobody reads.
void BM_Clip(benchmark::State& state, const std::string& name) {
    for (auto _ : state) {
        tidy::audio::Pcm pcm = tidy::audio::Synthesize(name);
        benchmark::DoNotOptimize(pcm.samples.data());
    }
}

void BM_AllClips(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::string& name : tidy::audio::ClipNames()) {
            tidy::audio::Pcm pcm = tidy::audio::Synthesize(name);
            benchmark::DoNotOptimize(pcm.samples.data());
        }
    }
}

// The clip names are known only at run time, so registration happens in a lambda that runs while
// this constant is initialised, ahead of main.
const bool kRegistered = [] {
    for (const std::string& name : tidy::audio::ClipNames()) {
        benchmark::RegisterBenchmark(("BM_Clip/" + name).c_str(), BM_Clip, name)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_AllClips", BM_AllClips)->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
