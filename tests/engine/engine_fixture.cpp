/*
 * Gives each test its own temporary content folder, an engine started over it on request, and the
 * log lines written meanwhile. Content goes in through Write before Start, and Frames needs a
 * started engine.
 */
#include "engine_fixture.h"

#include <fstream>
#include <random>

#include "platform/log.h"

namespace tidy::test {

void EngineTest::SetUp() {
    std::random_device rd;
    dir = std::filesystem::temp_directory_path() / ("neatnest-test-" + std::to_string(rd()));
    std::filesystem::create_directories(dir / "content" / "scenes");
    // The game's sorting layers; a test about the layers file writes its own.
    Write("layers.json",
          R"({"sortingLayers": ["Background", "Default", "MOVE", "HINT", "TOOL", "UI"]})");
    sink_ = Log::AddSink([this](const std::string& l) { logs.push_back(l); });
}

void EngineTest::TearDown() {
    // The engine goes first, while the log sink and the folder it uses still exist.
    engine.reset();
    Log::RemoveSink(sink_);
    // With an error code, a failed removal doesn't throw.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

void EngineTest::Write(const std::string& rel, const std::string& text) {
    auto p = dir / "content" / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

Engine& EngineTest::Start(int w, int h) {
    EngineOptions o;
    o.screenWidth = w;
    o.screenHeight = h;
    o.contentDir = dir / "content";
    o.storeFile = dir / "store" / "settings.json";
    // A fixed seed keeps runs repeatable.
    o.seed = 7;
    engine = std::make_unique<Engine>(o);
    return *engine;
}

void EngineTest::Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) engine->Step(dt);
}

}  // namespace tidy::test
