// Frame cost of the shipped "Room" scene at rest (room 1 set up, the start pause over, no input),
// the cost of its draw list alone, and the frame cost of room 8 in play: an item dragged by the
// pointer while task particles fly to the counter.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "app/game_setup.h"
#include "engine/engine.h"
#include "engine/input_system.h"
#include "items/glow.h"
#include "items/item.h"
#include "items/particles_controller.h"
#include "level/room_scene.h"
#include "platform/screen.h"
#include "platform/settings_store.h"

namespace tidy {
namespace {

// A room after set-up and the start pause.
std::unique_ptr<Engine> IdleRoom(int room = 1) {
    EngineOptions o;
    o.contentDir = NEATNEST_CONTENT_DIR;
    o.storeFile = std::filesystem::temp_directory_path() / "neatnest-bench-room" / "s.json";
    o.seed = 1;
    auto e = std::make_unique<Engine>(o);
    InstallGame(*e);
    e->Store().SetInt("TUTORIAL", 1);  // no tutorial pointer
    SetDevelopmentRoom(room);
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

// A move item of the room that a press on its centre reaches, or null.
Item* ItemToDrag(Engine& e) {
    Item* found = nullptr;
    e.ForEachComponent([&](Component* c) {
        auto* it = dynamic_cast<Item*>(c);
        if (!it || it->itemActionType != ItemActionType::move) return true;
        Vec3 wp = it->node().WorldPosition();
        if (e.Input().HitTest(Screen::WorldToScreen(wp)) != &it->node()) return true;
        found = it;
        return false;
    });
    return found;
}

// Room 8 (39 items) with an item held under the pointer, which moves every frame on a circle
// around where it was picked up, while the task particles are always in flight: each frame asks
// for one more, so all three systems fly most of the time. Goal: median under 20 us.
void BM_RoomDragAndFlight(benchmark::State& state) {
    auto e = IdleRoom(8);
    Item* item = ItemToDrag(*e);
    if (!item) {
        state.SkipWithError("room 8 has no move item a press reaches");
        return;
    }
    auto* room = Scene::FindObjectOfType<RoomScene>();
    auto* flights = room->psController->GetComponent<ParticlesController>();
    const Vec3 counter = room->animTasks.Node()->WorldPosition();
    const Vec2 grab = Screen::WorldToScreen(item->node().WorldPosition());

    e->QueuePointerDown(grab);
    e->Step(1.0f / 60);
    int frame = 0;
    auto pointerAt = [&](int f) {
        const float a = static_cast<float>(f) * 0.05f;
        return Vec2{grab.x + 120 * std::cos(a) - 120, grab.y + 80 * std::sin(a)};
    };
    for (; frame < 5; ++frame) {  // past the drag threshold, the drag begun
        e->QueuePointerMove(pointerAt(frame));
        e->Step(1.0f / 60);
    }
    // The item's drag begin points the glow at it; where items do not yet, it is pointed here so
    // that the frame always carries the glow.
    if (auto* glow = Scene::FindObjectOfType<Glow>(); glow && !glow->ActiveItem)
        glow->ActiveItem = &item->node();

    for (auto _ : state) {
        flights->ShootPS(item->node().WorldPosition(), counter);
        e->QueuePointerMove(pointerAt(frame++));
        e->Step(1.0f / 60);
    }
    state.counters["dragging"] = item->bDrag ? 1 : 0;
    state.counters["flying"] = flights->bPS1Active + flights->bPS2Active + flights->bPS3Active;
}
BENCHMARK(BM_RoomDragAndFlight)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tidy
