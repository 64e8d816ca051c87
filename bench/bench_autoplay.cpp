// Frame cost of each room while the autoplay plays it, headless: one iteration plays the room from
// the end of its start pause to its last task and times every frame of the engine on its own
// (goal: median under 20 us); the autoplay's own cost per frame is a counter beside it. And the
// load and set-up of room 8's "Room" scene, headless, up to the end of its first frame (goal:
// under 5 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/autoplay.h"
#include "app/game_setup.h"
#include "engine/engine.h"
#include "level/room_scene.h"
#include "platform/settings_store.h"
#include "state/game_data.h"

namespace tidy {
namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60;

std::unique_ptr<Engine> RoomEngine(int room) {
    EngineOptions o;
    o.contentDir = NEATNEST_CONTENT_DIR;
    o.storeFile = std::filesystem::temp_directory_path() / "neatnest-bench-autoplay" / "s.json";
    o.seed = 1;
    auto e = std::make_unique<Engine>(o);
    InstallGame(*e);
    e->Store().SetInt("TUTORIAL", 1);  // the level's own frames, not the tutorial's
    SetDevelopmentRoom(room);
    return e;
}

void LoadRoom(Engine& e) {
    e.RequestLoad("Room", false);
    e.ApplyPendingLoad();
}

double Microseconds(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    auto at = v.begin() + static_cast<std::ptrdiff_t>(q * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), at, v.end());
    return *at;
}

void BM_AutoplayRoomFrame(benchmark::State& state) {
    const int room = static_cast<int>(state.range(0));
    auto e = RoomEngine(room);
    std::vector<double> frames, player;
    for (auto _ : state) {
        LoadRoom(*e);
        e->Step(kFrame);
        Autoplay autoplay(*e, {});
        double spent = 0;
        // Frames in which the level runs, from the end of the start pause to the last task; an
        // interstitial pauses it in between.
        while (e->Now() < 600 && GameData::CompletedTasks < GameData::TotalTasks) {
            const auto p0 = Clock::now();
            if (!autoplay.BeforeFrame()) break;
            const auto p1 = Clock::now();
            e->Step(kFrame);
            const auto p2 = Clock::now();
            if (!RoomScene::bPause) {
                frames.push_back(Microseconds(p2 - p1));
                player.push_back(Microseconds(p1 - p0));
                spent += Microseconds(p2 - p1);
            }
        }
        if (GameData::CompletedTasks != GameData::TotalTasks) {
            state.SkipWithError(("the autoplay did not finish room " + std::to_string(room) + ": " +
                                 autoplay.Problem())
                                    .c_str());
            return;
        }
        state.SetIterationTime(spent / 1e6);
    }
    state.counters["median_us"] = Quantile(frames, 0.5);
    state.counters["p90_us"] = Quantile(frames, 0.9);
    state.counters["autoplay_median_us"] = Quantile(player, 0.5);
    state.counters["frames"] = static_cast<double>(frames.size()) /
                               static_cast<double>(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_AutoplayRoomFrame)
    ->DenseRange(1, 8)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// "Room" loaded and set up for room 8: the load, then the frame in which its components start.
void BM_Room8LoadAndSetUp(benchmark::State& state) {
    auto e = RoomEngine(8);
    LoadRoom(*e);  // the content read and cached once, as after the first visit
    e->Step(kFrame);
    std::vector<double> times;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        LoadRoom(*e);
        e->Step(kFrame);
        times.push_back(Microseconds(Clock::now() - t0));
    }
    state.counters["median_ms"] = Quantile(times, 0.5) / 1000;
}
BENCHMARK(BM_Room8LoadAndSetUp)->Unit(benchmark::kMillisecond);

// The first load of all, content read from disk by a new engine: what the first level costs.
void BM_Room8FirstLoadAndSetUp(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto e = RoomEngine(8);
        state.ResumeTiming();
        LoadRoom(*e);
        e->Step(kFrame);
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Room8FirstLoadAndSetUp)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace tidy
