// How the game teaches the content loader its own kinds of content: templates kept in its own
// files, nodes generated from its data, and pictures it defines. The loader itself knows none of
// the game's names; the game registers these once, before the first scene loads.
#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace tidy {

class SceneNode;

// Where a piece of content is defined, for error lines: file "rooms/room3.json", JSON path
// "templates.Cup2_A".
struct ContentSpot {
    std::string file;
    std::string where;
};

namespace ContentHooks {

// A JSON file below the content root, read and parsed once per engine; throws ContentError.
const nlohmann::json& Json(const std::string& relative);
// The same file's text as it is, not kept; throws ContentError.
std::string Text(const std::string& relative);
bool Exists(const std::string& relative);

// Something the game derives from content (a checked room file), made once per engine under
// `key` and kept as long as the engine's content is.
std::shared_ptr<const void> CachedObject(const std::string& key,
                                         const std::function<std::shared_ptr<const void>()>& make);
template <class T>
const T& Cached(const std::string& key, const std::function<T()>& make) {
    auto p = CachedObject(
        key, [&]() -> std::shared_ptr<const void> { return std::make_shared<const T>(make()); });
    return *static_cast<const T*>(p.get());
}

// A template the game defines: where it is (object null: the file is known but has no such
// template) and the JSON object that defines it.
struct TemplateDefinition {
    ContentSpot spot;
    const nlohmann::json* object = nullptr;
};

// Template paths that start with a registered prefix are the game's. `resolve` says where the
// template at the full `path` is defined, or nothing when the path is not one of its forms;
// `build` makes the node under `parent` (not yet awake).
struct TemplateSource {
    std::function<std::optional<TemplateDefinition>(const std::string& path)> resolve;
    std::function<SceneNode*(const std::string& path, const TemplateDefinition& def,
                             SceneNode* parent)>
        build;
};
void AddTemplateSource(const std::string& prefix, TemplateSource source);

// A scene node's "generate": {"kind": K, ...} hands the node (built, its children not yet) and
// that object to the generator registered for K; `at` names the "generate" entry.
using Generator =
    std::function<void(SceneNode* node, const nlohmann::json& args, const ContentSpot& at)>;
void AddGenerator(const std::string& kind, Generator generator);

// Pictures the game defines in its own files: each source (registered again under the same name,
// it is replaced) is called at most once per engine, when a picture the art folder lacks is first
// asked for, and hands every picture to `add` (id, recipe, size in world units at scale 1). A
// source given `prefixes` defines only ids that start with one of them and is called only for
// such an id (or when every id is listed), so one room's pictures cost no other room's file.
using ArtAdder =
    std::function<void(const std::string& id, const nlohmann::json& recipe, Vec2 units)>;
using ArtSource = std::function<void(const ArtAdder& add)>;
void AddArtSource(const std::string& name, ArtSource source,
                  std::vector<std::string> prefixes = {});

}  // namespace ContentHooks

}  // namespace tidy
