// Content on disk: scenes, templates, art recipes, animation controllers and the sorting layers,
// read once and kept for the engine's life. Everything is validated when read; a mistake throws
// ContentError with one clear line. The game adds its own kinds of content through the hooks in
// platform/content_hooks.h.
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/component_factory.h"
#include "engine/scene_builder.h"
#include "platform/animation.h"
#include "platform/content_error.h"
#include "platform/math.h"

namespace tidy {

class SceneNode;

struct ArtEntry {
    nlohmann::json recipe;  // the art recipe (layers)
    Vec2 units;             // size in world units at scale 1
};

class ContentLibrary {
  public:
    explicit ContentLibrary(std::filesystem::path root);
    const std::filesystem::path& Root() const { return root_; }

    bool HasScene(const std::string& name) const;
    // Builds the scene's root nodes (not yet awake).
    std::vector<SceneNode*> InstantiateScene(const std::string& name);

    bool HasTemplate(const std::string& path);
    // Builds a copy of the template under `parent` (not yet awake).
    SceneNode* InstantiateTemplate(const std::string& path, SceneNode* parent);

    bool HasArt(const std::string& id);
    const ArtEntry& Art(const std::string& id);  // throws ContentError when unknown
    std::shared_ptr<const AnimController> Animation(const std::string& path);
    // Every art id known from the art folder and the game's art sources.
    std::vector<std::string> ArtIds();

    // The sorting layers from back to front, from the layers file (kLayersFile).
    const std::vector<std::string>& SortingLayers();
    static constexpr const char* kLayersFile = "layers.json";

    // Reads a file below the content root; throws ContentError.
    std::string ReadFile(const std::filesystem::path& relative) const;
    // Reads and parses a JSON file below the content root; throws ContentError.
    nlohmann::json ReadJson(const std::filesystem::path& relative) const;
    // The same, parsed once.
    const nlohmann::json& Json(const std::string& relative);
    bool Exists(const std::string& relative) const;
    // An object derived from content, made once under `key`.
    std::shared_ptr<const void> CachedObject(
        const std::string& key, const std::function<std::shared_ptr<const void>()>& make);

  private:
    void LoadArtFolder();
    // The art sources not yet read that may define `id` (null: every one).
    void LoadArtSources(const std::string* id);
    std::filesystem::path root_;
    SceneBuilder builder_;
    std::map<std::string, nlohmann::json> jsonCache_;
    std::map<std::string, std::shared_ptr<const void>> objects_;
    std::map<std::string, ArtEntry> art_;
    std::map<std::string, std::shared_ptr<const AnimController>> anims_;
    std::vector<std::string> layers_;
    bool artLoaded_ = false;
    std::set<std::string> sourcesRead_;
};

}  // namespace tidy
