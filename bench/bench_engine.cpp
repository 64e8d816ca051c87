// Frame cost of a headless scene: 500 sprite nodes, three running sequences per node, and one
// overlap query per frame; once with nothing to draw and once with every sprite drawn.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/engine.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/sprite.h"

namespace tidy {
namespace {

class Wobble : public Component {
  public:
    const char* TypeName() const override { return "Wobble"; }
    TimedSequence Drift(float step) {
        for (;;) {
            Vec3 p = node().LocalPosition();
            node().SetLocalPosition({p.x + step, p.y, p.z});
            co_await NextFrame();
        }
    }
    TimedSequence Pulse() {
        for (;;) {
            co_await Wait(0.1f);
            node().SetLocalScale({1.1f, 1.1f, 1});
            co_await EndOfFrame();
            node().SetLocalScale({1, 1, 1});
        }
    }
    TimedSequence Spin() {
        for (;;) {
            node().SetLocalRotation(node().LocalRotation() + 1);
            co_await NextFrame();
        }
    }
};

// A content folder with the one picture the drawn variant uses.
std::filesystem::path BenchContent() {
    auto dir = std::filesystem::temp_directory_path() / "neatnest-bench" / "content";
    std::filesystem::create_directories(dir / "art");
    std::ofstream(dir / "art" / "bench.json") << R"({"bench/dot": {"units": [0.5, 0.5]}})";
    return dir;
}

// `art` empty: the sprites draw nothing, so the frame is the walk and the sequences alone.
void HeadlessFrame500(benchmark::State& state, const std::string& art) {
    EngineOptions o;
    o.contentDir = art.empty() ? std::filesystem::temp_directory_path() : BenchContent();
    o.storeFile = std::filesystem::temp_directory_path() / "neatnest-bench" / "s.json";
    o.seed = 1;
    Engine e(o);
    for (int i = 0; i < 500; ++i) {
        SceneNode* n = Scene::CreateNode("Item" + std::to_string(i));
        n->SetLocalPosition(
            {static_cast<float>(i % 25) * 0.5f - 6, static_cast<float>(i / 25) * 0.35f - 3.5f, 0});
        n->SetLayer(i % 2 ? "Tool1Interact" : "Default");
        n->AddComponent<SpriteRenderer>()->sprite = art;
        n->AddComponent<CircleCollider2D>()->radius = 0.3f;
        auto* w = n->AddComponent<Wobble>();
        e.AwakeTree(n);
        w->StartSequence(w->Drift(i % 2 ? 0.001f : -0.001f), "drift");
        w->StartSequence(w->Pulse(), "pulse");
        w->StartSequence(w->Spin(), "spin");
    }
    size_t hits = 0;
    for (auto _ : state) {
        e.Step(1.0f / 60);
        hits += Physics::OverlapCircleAll({0, 0}, 0.5f, "Tool1Interact").size();
    }
    benchmark::DoNotOptimize(hits);
    state.counters["sequences"] = static_cast<double>(e.RunningSequenceCount());
}

void BM_HeadlessFrame500(benchmark::State& state) {
    HeadlessFrame500(state, "");
}
BENCHMARK(BM_HeadlessFrame500)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same frame with every sprite drawn: 500 commands in the frame's draw list.
void BM_HeadlessFrame500Drawn(benchmark::State& state) {
    HeadlessFrame500(state, "bench/dot");
}
BENCHMARK(BM_HeadlessFrame500Drawn)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tidy
