// Builds nodes from content: scene files, template files and the game's template sources, with
// node references resolved within the file and generated nodes handed to the game's generators.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tidy {

class ContentLibrary;
class SceneNode;

class SceneBuilder {
  public:
    explicit SceneBuilder(ContentLibrary& content) : content_(content) {}

    // The scene's root nodes (not yet awake); `file` is "scenes/NAME.json".
    std::vector<SceneNode*> BuildScene(const nlohmann::json& j, const std::string& file);
    bool HasTemplate(const std::string& path);
    // A copy of the template under `parent` (not yet awake). While a scene is being built, a
    // reference the template does not hold itself is looked up in that scene once it is built.
    SceneNode* BuildTemplate(const std::string& path, SceneNode* parent);

  private:
    struct Context;
    SceneNode* BuildNode(const nlohmann::json& j, const std::string& where, SceneNode* parent,
                         Context& ctx);
    void Generate(const nlohmann::json& j, const std::string& where, SceneNode* node, Context& ctx);
    void AddComponents(const nlohmann::json& cs, const std::string& where, SceneNode* node,
                       Context& ctx);
    void ResolveRefs(Context& ctx);
    void Finish(Context& ctx, const std::vector<SceneNode*>& built);
    ContentLibrary& content_;
    Context* scene_ = nullptr;  // the scene being built, if any
};

}  // namespace tidy
