// A scene file read and built as the game builds a scene: the shipped content around it (art,
// templates, room files, the game's component types and generators), the scene itself from the
// input. A mistake is a ContentError; anything else is a finding.
#include <memory>
#include <set>
#include <vector>

#include "app/game_setup.h"
#include "engine/content_library.h"
#include "engine/engine.h"
#include "engine/scene_builder.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// One engine for the whole run, over a content folder that links the shipped folders and holds
// its own scenes folder for the input.
struct World {
    tidy::fuzz::TempFolder folder{"scene-file"};
    std::unique_ptr<tidy::Engine> engine;
    std::set<tidy::SceneNode*> kept;  // the game's own nodes, made before any input

    World() {
        tidy::Log::AddSink([](const std::string&) {});
        const fs::path content = folder.Path() / "content";
        fs::create_directories(content / "scenes");
        for (const auto& entry : fs::directory_iterator(tidy::fuzz::ShippedContent()))
            if (entry.path().filename() != "scenes")
                fs::create_symlink(fs::absolute(entry.path()), content / entry.path().filename());
        tidy::EngineOptions o;
        o.contentDir = content;
        o.storeFile = folder.Path() / "store" / "settings.json";
        o.seed = 1;
        engine = std::make_unique<tidy::Engine>(o);
        tidy::InstallGame(*engine);
        for (tidy::SceneNode* n : engine->Roots()) kept.insert(n);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    const std::string file = "scenes/Fuzz.json";
    world.folder.Write("content/" + file, data, size);
    tidy::ContentLibrary& content = world.engine->Content();
    try {
        tidy::SceneBuilder builder(content);
        builder.BuildScene(content.ReadJson(file), file);
    } catch (const tidy::ContentError&) {
    }
    // Whatever was built, finished or not, goes before the next input. Nothing woke, so nothing
    // needs its OnDestroy.
    for (tidy::SceneNode* n : world.engine->Roots())
        if (!world.kept.count(n)) world.engine->DetachRoot(n);
    return 0;
}
