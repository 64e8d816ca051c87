#include "engine/scene_builder.h"

#include <set>
#include <utility>

#include "engine/component_factory.h"
#include "engine/content_library.h"
#include "engine/engine.h"
#include "engine/hook_registry.h"
#include "engine/json_fields.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace tidy {

using nlohmann::json;

struct SceneBuilder::Context {
    std::string file;
    SceneNode* root = nullptr;  // template root; null for scenes (paths from the scene roots)
    std::vector<SceneNode*> sceneRoots;
    PendingRefs refs;
    // Nodes the content turns active that were built inactive (a template's inactive root):
    // switched on once the file is built, so nothing wakes before its references are set.
    std::vector<SceneNode*> activate;
};

namespace {

SceneNode* FindInRoots(const std::vector<SceneNode*>& roots, const std::string& path) {
    size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (SceneNode* r : roots)
        if (r->Name() == first) {
            if (slash == std::string::npos) return r;
            if (SceneNode* n = r->FindChild(path.substr(slash + 1))) return n;
        }
    return nullptr;
}

// Rectangles are laid out as soon as they exist, active or not.
void LayoutTree(SceneNode* n) {
    if (auto* rt = n->GetComponent<RectTransform>()) rt->Apply();
    for (auto& c : n->Children()) LayoutTree(c);
}

}  // namespace

std::vector<SceneNode*> SceneBuilder::BuildScene(const json& j, const std::string& file) {
    if (!j.is_object() || !j.contains("nodes") || !j["nodes"].is_array())
        ContentFail(file, "nodes", "expected a list of root nodes");
    Context ctx;
    ctx.file = file;
    Context* outer = std::exchange(scene_, &ctx);
    try {
        for (size_t i = 0; i < j["nodes"].size(); ++i)
            ctx.sceneRoots.push_back(
                BuildNode(j["nodes"][i], "nodes[" + std::to_string(i) + "]", nullptr, ctx));
    } catch (...) {
        scene_ = outer;
        throw;
    }
    scene_ = outer;
    ResolveRefs(ctx);
    Finish(ctx, ctx.sceneRoots);
    return ctx.sceneRoots;
}

bool SceneBuilder::HasTemplate(const std::string& path) {
    if (auto* source = HookRegistry::TemplateSourceFor(path))
        if (auto def = source->resolve(path)) return def->object != nullptr;
    return IsSafeContentPath(path) && content_.Exists("resources/" + path + ".json");
}

SceneNode* SceneBuilder::BuildTemplate(const std::string& path, SceneNode* parent) {
    if (auto* source = HookRegistry::TemplateSourceFor(path))
        if (auto def = source->resolve(path)) {
            if (!def->object)
                ContentFail(def->spot.file, def->spot.where, "no template '" + path + "'");
            return source->build(path, *def, parent);
        }
    if (!IsSafeContentPath(path) || !HasTemplate(path))
        throw ContentError("resources/" + path + ".json: no such template");
    std::string rel = "resources/" + path + ".json";
    const json& j = content_.Json(rel);
    if (!j.is_object()) ContentFail(rel, "", "expected a node object");
    Context ctx;
    ctx.file = rel;
    // The template root is built first; its references are resolved relative to it.
    SceneNode* n = BuildNode(j, "", parent, ctx);
    ctx.root = n;
    ResolveRefs(ctx);
    Finish(ctx, {n});
    return n;
}

SceneNode* SceneBuilder::BuildNode(const json& j, const std::string& where, SceneNode* parent,
                                   Context& ctx) {
    const std::string& file = ctx.file;
    if (!j.is_object()) ContentFail(file, where, "expected a node object");
    static const std::set<std::string> keys{"name",     "active",   "tag",      "layer",
                                            "pos",      "rot",      "scale",    "components",
                                            "children", "template", "generate", "comment"};
    for (auto& [k, _] : j.items())
        if (!keys.count(k)) ContentFail(file, where + "." + k, "unknown node key");
    SceneNode* n = nullptr;
    if (j.contains("template")) {
        if (!j["template"].is_string())
            ContentFail(file, where + ".template", "expected a template path");
        std::string path = j["template"].get<std::string>();
        if (!HasTemplate(path))
            ContentFail(file, where + ".template", "no template '" + path + "'");
        n = BuildTemplate(path, parent);
    } else {
        if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
            ContentFail(file, where + ".name", "expected the node's name");
        n = Engine::Current().CreateNode(j["name"].get<std::string>(), parent);
    }
    if (j.contains("name")) n->SetName(TextField(j, "name", file, where));
    auto vec = [&](const char* key, Vec3 def) {
        if (!j.contains(key)) return def;
        const json& v = j[key];
        if (!v.is_array() || v.size() < 2 || v.size() > 3 || !v[0].is_number() ||
            !v[1].is_number() || (v.size() == 3 && !v[2].is_number()))
            ContentFail(file, where + "." + key, "expected [x, y] or [x, y, z]");
        return Vec3{v[0].get<float>(), v[1].get<float>(), v.size() > 2 ? v[2].get<float>() : def.z};
    };
    n->SetLocalPosition(vec("pos", n->LocalPosition()));
    n->SetLocalScale(vec("scale", n->LocalScale()));
    if (j.contains("rot")) {
        if (!j["rot"].is_number()) ContentFail(file, where + ".rot", "expected degrees");
        n->SetLocalRotation(j["rot"].get<float>());
    }
    if (j.contains("active")) {
        if (!j["active"].is_boolean())
            ContentFail(file, where + ".active", "expected true or false");
        if (!j["active"].get<bool>())
            n->SetActive(false);
        else if (!n->ActiveSelf())
            ctx.activate.push_back(n);
    }
    if (j.contains("tag")) n->SetTag(TextField(j, "tag", file, where));
    if (j.contains("layer")) n->SetLayer(TextField(j, "layer", file, where));
    if (j.contains("components")) AddComponents(j["components"], where, n, ctx);
    if (j.contains("generate")) Generate(j["generate"], where + ".generate", n, ctx);
    if (j.contains("children")) {
        const json& ch = j["children"];
        if (!ch.is_array()) ContentFail(file, where + ".children", "expected a list");
        for (size_t i = 0; i < ch.size(); ++i)
            BuildNode(ch[i], where + ".children[" + std::to_string(i) + "]", n, ctx);
    }
    return n;
}

void SceneBuilder::AddComponents(const json& cs, const std::string& where, SceneNode* n,
                                 Context& ctx) {
    const std::string& file = ctx.file;
    if (!cs.is_array()) ContentFail(file, where + ".components", "expected a list");
    for (size_t i = 0; i < cs.size(); ++i) {
        std::string cw = where + ".components[" + std::to_string(i) + "]";
        const json& c = cs[i];
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
            ContentFail(file, cw + ".type", "expected the component type");
        std::string type = c["type"].get<std::string>();
        auto comp = ComponentFactory::Create(type);
        if (!comp) ContentFail(file, cw + ".type", "unknown component type '" + type + "'");
        if (c.contains("enabled")) {
            if (!c["enabled"].is_boolean())
                ContentFail(file, cw + ".enabled", "expected true or false");
            comp->SetEnabled(c["enabled"].get<bool>());
        }
        JsonFields f(c, file, cw, ctx.refs,
                     [this](const std::string& id) { return content_.HasArt(id); });
        comp->Bind(f);
        f.CheckAllUsed(type);
        n->AddComponentPtr(std::move(comp));
    }
}

void SceneBuilder::Generate(const json& g, const std::string& where, SceneNode* node,
                            Context& ctx) {
    const std::string& file = ctx.file;
    std::string known;
    for (auto& k : HookRegistry::GeneratorKinds()) known += (known.empty() ? "" : ", ") + k;
    if (known.empty()) known = "none registered";
    if (!g.is_object() || !g.contains("kind") || !g["kind"].is_string())
        ContentFail(file, where + ".kind", "expected the generator's kind (" + known + ")");
    std::string kind = g["kind"].get<std::string>();
    const ContentHooks::Generator* gen = HookRegistry::GeneratorFor(kind);
    if (!gen) ContentFail(file, where + ".kind", "no generator '" + kind + "' (" + known + ")");
    (*gen)(node, g, ContentSpot{file, where});
}

void SceneBuilder::ResolveRefs(Context& ctx) {
    auto resolve = [&](const std::string& path) -> SceneNode* {
        SceneNode* target = nullptr;
        if (ctx.root) {
            if (path == ".")
                target = ctx.root;
            else
                target = ctx.root->FindChild(path.rfind("./", 0) == 0 ? path.substr(2) : path);
        } else {
            target = FindInRoots(ctx.sceneRoots, path);
            // Persistent nodes from earlier scenes can be referenced too.
            if (!target) target = FindInRoots(Engine::Current().Roots(), path);
        }
        return target;
    };
    for (auto& p : ctx.refs.refs) {
        SceneNode* target = resolve(p.path);
        // A pop-up's button in a template names the scene's main camera: the scene resolves it.
        if (!target && ctx.root && scene_) {
            scene_->refs.refs.push_back({p.ref, p.path, p.where, ctx.file});
            continue;
        }
        if (!target)
            ContentFail(p.file.empty() ? ctx.file : p.file, p.where,
                        "no node at path '" + p.path + "'");
        *p.ref = NodeRef(target);
    }
    for (auto& l : ctx.refs.lists) {
        l.list->clear();
        for (auto& path : l.paths) {
            SceneNode* target = resolve(path);
            if (!target) ContentFail(ctx.file, l.where, "no node at path '" + path + "'");
            l.list->push_back(NodeRef(target));
        }
    }
}

void SceneBuilder::Finish(Context& ctx, const std::vector<SceneNode*>& built) {
    for (SceneNode* r : built) LayoutTree(r);
    for (SceneNode* n : ctx.activate) n->SetActive(true);
}

}  // namespace tidy
