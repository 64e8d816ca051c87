// Content on disk: scenes, templates, room files, art recipes and animation controllers.
// Everything is validated when read; a mistake throws ContentError with one clear line.
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/animation.h"
#include "platform/content_error.h"
#include "platform/math.h"

namespace tidy {

class SceneNode;
class Component;

struct ArtEntry {
    nlohmann::json recipe;  // the art recipe (layers)
    Vec2 units;             // size in world units at scale 1
};

class ComponentFactory {
  public:
    using Creator = std::function<std::unique_ptr<Component>()>;
    static void Register(const std::string& type, Creator c);
    static std::unique_ptr<Component> Create(const std::string& type);  // null when unknown
    static bool Has(const std::string& type);
    template <class T>
    static void Register(const std::string& type) {
        Register(type, [] { return std::make_unique<T>(); });
    }
};

// The engine's own component types.
void RegisterEngineComponents();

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

    // A room file ("rooms/roomN.json"), parsed once.
    const nlohmann::json& Room(int n);
    // Every art id known from the art folder and the room files.
    std::vector<std::string> ArtIds();

    // Reads and parses a JSON file below the content root; throws ContentError.
    nlohmann::json ReadJson(const std::filesystem::path& relative) const;

  private:
    void LoadArtFolder();
    void LoadRoomArt(int n);
    SceneNode* BuildNode(const nlohmann::json& j, const std::string& file, const std::string& where,
                         SceneNode* parent, struct BuildContext& ctx);
    void Generate(const nlohmann::json& j, const std::string& file, const std::string& where,
                  SceneNode* node, BuildContext& ctx);
    void ResolveRefs(BuildContext& ctx);
    std::filesystem::path root_;
    std::map<std::string, nlohmann::json> jsonCache_;
    std::map<std::string, ArtEntry> art_;
    std::map<int, nlohmann::json> rooms_;
    std::map<std::string, std::shared_ptr<const AnimController>> anims_;
    bool artLoaded_ = false;
};

// Standard item size in world units at scale 1 (the tables' scale 35 gives 0.8 units).
constexpr float kItemUnit = 0.8f / 35.0f;

}  // namespace tidy
