// Frame cost of the shipped "Room" scene at rest (room 1 set up, the start pause over, no input),
// and the cost of its draw list alone.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/game_setup.h"
#include "engine/engine.h"
#include "platform/settings_store.h"

namespace tidy {
namespace {

// Room 1 after set-up and the start pause.
std::unique_ptr<Engine> IdleRoom() {
    EngineOptions o;
    o.contentDir = NEATNEST_CONTENT_DIR;
    o.storeFile = std::filesystem::temp_directory_path() / "neatnest-bench-room" / "s.json";
    o.seed = 1;
    auto e = std::make_unique<Engine>(o);
    InstallGame(*e);
    e->Store().SetInt("TUTORIAL", 1);  // no tutorial pointer
    SetDevelopmentRoom(1);
    e->RequestLoad("Room", false);
    e->ApplyPendingLoad();
    for (int i = 0; i < 150; ++i) e->Step(1.0f / 60);  // past the start pause
    return e;
}

void BM_IdleRoom(benchmark::State& state) {
    auto e = IdleRoom();
    for (auto _ : state) e->Step(1.0f / 60);
}
BENCHMARK(BM_IdleRoom)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Building the room's draw list alone, as a window does every frame.
void BM_RoomDrawList(benchmark::State& state) {
    auto e = IdleRoom();
    size_t n = 0;
    for (auto _ : state) n += e->BuildDrawList().size();
    benchmark::DoNotOptimize(n);
    state.counters["commands"] = static_cast<double>(e->BuildDrawList().size());
}
BENCHMARK(BM_RoomDrawList)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tidy
