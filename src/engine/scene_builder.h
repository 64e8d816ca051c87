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
    // A copy of the template under `parent` (not yet awake).
    SceneNode* BuildTemplate(const std::string& path, SceneNode* parent);

  private:
    struct Context;
    SceneNode* BuildNode(const nlohmann::json& j, const std::string& where, SceneNode* parent,
                         Context& ctx, int depth);
    void Generate(const nlohmann::json& j, const std::string& where, SceneNode* node, Context& ctx);
    void AddComponents(const nlohmann::json& cs, const std::string& where, SceneNode* node,
                       Context& ctx);
    SceneNode* BuildTemplate(const std::string& path, SceneNode* parent, Context* outer, int depth);
    void ResolveRefs(Context& ctx);
    void Finish(Context& ctx, const std::vector<SceneNode*>& built);
    ContentLibrary& content_;
};

}  // namespace tidy
