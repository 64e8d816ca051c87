/*
 * Turns JSON content into a tree of nodes with bound components. One context per file travels
 * through the recursive BuildNode and gathers the references that components ask for and the nodes
 * to switch on later. Once the tree stands, ResolveRefs fills in the references, then Finish lays
 * out rectangles and activates nodes; those steps must keep that order. A template file placed
 * inside another gets its own context, linked to the placing one, and goes through the same steps
 * before the placing file continues. Bad content is reported through ContentFail, and the code
 * after each check relies on that call not returning.
 */
#include "engine/scene_builder.h"

#include <set>

#include "engine/component_factory.h"
#include "engine/content_library.h"
#include "engine/engine.h"
#include "engine/hook_registry.h"
#include "engine/json_fields.h"
#include "platform/content_json.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace tidy {

using nlohmann::json;

// Lives on the stack of BuildScene or BuildTemplate for the build of one file. Its node pointers
// are borrowed, and `outer` stays valid because the placing build is still further up the call
// stack.
struct SceneBuilder::Context {
    std::string file;
    SceneNode* root = nullptr;  // template root; null for scenes (paths from the scene roots)
    std::vector<SceneNode*> sceneRoots;
    // Filled while components bind, and also by nested templates that pass up references they
    // cannot settle themselves.
    PendingRefs refs;
    // Nodes the content turns active that were built inactive (a template's inactive root):
    // switched on once the file is built, so nothing wakes before its references are set.
    std::vector<SceneNode*> activate;
    // The scene file that places this template, if any: references that name no node inside the
    // template are resolved there, from the scene's roots, so a pop-up's buttons can reach the
    // scene's main camera.
    Context* outer = nullptr;
};

namespace {

// Matches the first path part against the roots and leaves the rest to FindChild. "UI/Panel/Ok"
// looks for a root "UI", then for "Panel/Ok" below it; if that root has no such child, a later
// root of the same name still gets its turn. Returns null when nothing matches.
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

// Decides whether ResolveRefs can settle a path inside the template. It has to read paths exactly
// as the resolver there does: "." is the root itself and a leading "./" is dropped, so "./Icon"
// and "Icon" name the same child.
bool InTemplate(SceneNode* root, const std::string& path) {
    return path == "." || root->FindChild(path.rfind("./", 0) == 0 ? path.substr(2) : path);
}

// Rectangles are laid out as soon as they exist, active or not.
void LayoutTree(SceneNode* n) {
    // Applied from the top down, so a parent's rectangle is set before those of its children.
    if (auto* rt = n->GetComponent<RectTransform>()) rt->Apply();
    for (auto& c : n->Children()) LayoutTree(c);
}

}  // namespace

// Every root is built before any reference is resolved, so a component may refer to a root that
// comes later in the list.
std::vector<SceneNode*> SceneBuilder::BuildScene(const json& j, const std::string& file) {
    if (!j.is_object() || !j.contains("nodes") || !j["nodes"].is_array())
        ContentFail(file, "nodes", "expected a list of root nodes");
    Context ctx;
    ctx.file = file;
    for (size_t i = 0; i < j["nodes"].size(); ++i)
        ctx.sceneRoots.push_back(
            BuildNode(j["nodes"][i], "nodes[" + std::to_string(i) + "]", nullptr, ctx, 0));
    ResolveRefs(ctx);
    Finish(ctx, ctx.sceneRoots);
    return ctx.sceneRoots;
}

// A template source that resolves the path has the last word, even when its answer holds no
// object. The content file is consulted only when no source resolves the path; BuildTemplate looks
// in the same order.
bool SceneBuilder::HasTemplate(const std::string& path) {
    if (auto* source = HookRegistry::TemplateSourceFor(path))
        if (auto def = source->resolve(path)) return def->object != nullptr;
    return IsSafeContentPath(path) && content_.Exists("resources/" + path + ".json");
}

// With no outer context, a reference that names no node inside the template is an error instead of
// being passed on.
SceneNode* SceneBuilder::BuildTemplate(const std::string& path, SceneNode* parent) {
    return BuildTemplate(path, parent, nullptr, 0);
}

// `depth` carries on the count of the placing nodes, so the nesting limit spans files instead of
// starting again in each template.
SceneNode* SceneBuilder::BuildTemplate(const std::string& path, SceneNode* parent, Context* outer,
                                       int depth) {
    if (auto* source = HookRegistry::TemplateSourceFor(path))
        if (auto def = source->resolve(path)) {
            if (!def->object)
                ContentFail(def->spot.file, def->spot.where, "no template " + Quoted(path));
            // The source builds the nodes itself: it receives neither the context nor the depth,
            // and ResolveRefs and Finish are not run here for its result.
            return source->build(path, *def, parent);
        }
    if (!IsSafeContentPath(path) || !HasTemplate(path))
        throw ContentError("resources/" + EscapedText(path) + ".json: no such template");
    std::string rel = "resources/" + path + ".json";
    const json& j = content_.Json(rel);
    if (!j.is_object()) ContentFail(rel, "", "expected a node object, got " + FoundValue(j));
    Context ctx;
    ctx.file = rel;
    ctx.outer = outer;
    // The template root is built first; its references are resolved relative to it.
    SceneNode* n = BuildNode(j, "", parent, ctx, depth);
    // Must be set before ResolveRefs, which takes a null root to mean that the file is a scene.
    ctx.root = n;
    ResolveRefs(ctx);
    Finish(ctx, {n});
    return n;
}

// Creates the node or copies a template, lays the keys of `j` over it, then recurses into the
// children. `where` is the path shown in errors, such as nodes[0].children[2]. On a placed
// template the components and children listed here are added to those the copy already has.
SceneNode* SceneBuilder::BuildNode(const json& j, const std::string& where, SceneNode* parent,
                                   Context& ctx, int depth) {
    const std::string& file = ctx.file;
    if (!j.is_object()) ContentFail(file, where, "expected a node object, got " + FoundValue(j));
    // Children and templates placed in templates both count: a template that places itself
    // stops here too.
    if (depth >= kMaxNodeDepth)
        ContentFail(file, where,
                    "expected nodes nested at most " + std::to_string(kMaxNodeDepth) +
                        " deep (children and templates), found deeper");
    // An unknown key is an error, so a misspelt one cannot go unnoticed; "comment" is accepted but
    // never read here.
    static const std::set<std::string> keys{"name",     "active",   "tag",      "layer",
                                            "pos",      "rot",      "scale",    "components",
                                            "children", "template", "generate", "comment"};
    for (auto& [k, _] : j.items())
        if (!keys.count(k)) ContentFail(file, PathKey(where, k), "unknown node key");
    SceneNode* n = nullptr;
    if (j.contains("template")) {
        std::string path;
        if (!ReadText(j["template"], path))
            ContentFail(file, where + ".template",
                        "expected a template path, got " + FoundValue(j["template"]));
        // BuildTemplate would fail too, but checking here makes the error name the node that
        // places the template.
        if (!HasTemplate(path))
            ContentFail(file, where + ".template", "no template " + Quoted(path));
        n = BuildTemplate(path, parent, &ctx, depth + 1);
    } else {
        std::string name;
        if (!j.contains("name") || !ReadText(j["name"], name) || name.empty())
            ContentFail(file, where + ".name",
                        "expected the node's name, got " +
                            (j.contains("name") ? FoundValue(j["name"]) : "nothing"));
        n = Engine::Current().CreateNode(name, parent);
    }
    // Optional for a placed template, where it renames the copy.
    if (j.contains("name")) n->SetName(TextField(j, "name", file, where));
    // Starts from the node's present value, so the two-number form keeps z: over a template at (0,
    // 0, 5), [1, 2] gives (1, 2, 5).
    auto vec = [&](const char* key, Vec3 def) {
        if (!j.contains(key)) return def;
        const json& v = j[key];
        Vec3 out = def;
        if (!v.is_array() || v.size() < 2 || v.size() > 3 || !ReadFloat(v[0], out.x) ||
            !ReadFloat(v[1], out.y) || (v.size() == 3 && !ReadFloat(v[2], out.z)))
            ContentFail(file, where + "." + key,
                        "expected [x, y] or [x, y, z] (numbers), got " + FoundValue(v));
        return out;
    };
    n->SetLocalPosition(vec("pos", n->LocalPosition()));
    n->SetLocalScale(vec("scale", n->LocalScale()));
    if (j.contains("rot")) {
        float rot = 0;
        if (!ReadFloat(j["rot"], rot))
            ContentFail(file, where + ".rot", "expected degrees, got " + FoundValue(j["rot"]));
        n->SetLocalRotation(rot);
    }
    if (j.contains("active")) {
        bool active = true;
        if (!ReadBool(j["active"], active))
            ContentFail(file, where + ".active",
                        "expected true or false, got " + FoundValue(j["active"]));
        // Switching off wakes nothing, so it need not wait for Finish as switching on does.
        if (!active)
            n->SetActive(false);
        else if (!n->ActiveSelf())
            ctx.activate.push_back(n);
    }
    if (j.contains("tag")) n->SetTag(TextField(j, "tag", file, where));
    if (j.contains("layer")) n->SetLayer(TextField(j, "layer", file, where));
    // The order matters to generators: they see the node with its components in place, but before
    // the children listed here exist.
    if (j.contains("components")) AddComponents(j["components"], where, n, ctx);
    if (j.contains("generate")) Generate(j["generate"], where + ".generate", n, ctx);
    if (j.contains("children")) {
        const json& ch = j["children"];
        if (!ch.is_array())
            ContentFail(file, where + ".children", "expected a list, got " + FoundValue(ch));
        for (size_t i = 0; i < ch.size(); ++i)
            BuildNode(ch[i], where + ".children[" + std::to_string(i) + "]", n, ctx, depth + 1);
    }
    return n;
}

// Each component is created, bound and only then attached, so Bind runs before the component
// belongs to `n`.
void SceneBuilder::AddComponents(const json& cs, const std::string& where, SceneNode* n,
                                 Context& ctx) {
    const std::string& file = ctx.file;
    if (!cs.is_array())
        ContentFail(file, where + ".components", "expected a list, got " + FoundValue(cs));
    for (size_t i = 0; i < cs.size(); ++i) {
        std::string cw = where + ".components[" + std::to_string(i) + "]";
        const json& c = cs[i];
        std::string type;
        if (!c.is_object() || !c.contains("type") || !ReadText(c["type"], type))
            ContentFail(
                file, cw + ".type",
                "expected the component type, got " +
                    (c.is_object() ? (c.contains("type") ? FoundValue(c["type"]) : "nothing")
                                   : FoundValue(c)));
        auto comp = ComponentFactory::Create(type);
        if (!comp) ContentFail(file, cw + ".type", "unknown component type " + Quoted(type));
        if (c.contains("enabled")) {
            bool enabled = true;
            if (!ReadBool(c["enabled"], enabled))
                ContentFail(file, cw + ".enabled",
                            "expected true or false, got " + FoundValue(c["enabled"]));
            comp->SetEnabled(enabled);
        }
        // Node references read during Bind are collected in ctx.refs, to be set by ResolveRefs.
        // The callback lets fields check that an art id exists in the content.
        JsonFields f(c, file, cw, ctx.refs,
                     [this](const std::string& id) { return content_.HasArt(id); });
        comp->Bind(f);
        // Has to follow Bind, since only then is it settled which fields were read.
        f.CheckAllUsed(type);
        // Moving the owning pointer leaves the component at its address, so pending references
        // into it stay valid.
        n->AddComponentPtr(std::move(comp));
    }
}

void SceneBuilder::Generate(const json& g, const std::string& where, SceneNode* node,
                            Context& ctx) {
    const std::string& file = ctx.file;
    // Gathered before any check because both errors below quote the list of kinds.
    std::string known;
    for (auto& k : HookRegistry::GeneratorKinds()) known += (known.empty() ? "" : ", ") + k;
    if (known.empty()) known = "none registered";
    std::string kind;
    if (!g.is_object() || !g.contains("kind") || !ReadText(g["kind"], kind))
        ContentFail(file, where + ".kind", "expected the generator's kind (" + known + ")");
    const ContentHooks::Generator* gen = HookRegistry::GeneratorFor(kind);
    if (!gen)
        ContentFail(file, where + ".kind", "no generator " + Quoted(kind) + " (" + known + ")");
    (*gen)(node, g, ContentSpot{file, where});
}

// Template paths are relative to the template's root, while scene paths begin with the name of a
// root. A single reference that a placed template cannot settle moves up to the placing context,
// and from there can move up again if that is a placed template too.
void SceneBuilder::ResolveRefs(Context& ctx) {
    auto resolve = [&](const std::string& path, const std::string& where) -> SceneNode* {
        SceneNode* target = nullptr;
        if (ctx.root) {
            if (path == ".")
                target = ctx.root;
            else
                target = ctx.root->FindChild(path.rfind("./", 0) == 0 ? path.substr(2) : path);
        } else {
            // The scene's own roots come first, so they win over an equal path elsewhere in the
            // engine.
            target = FindInRoots(ctx.sceneRoots, path);
            // Persistent nodes from earlier scenes can be referenced too.
            if (!target) target = FindInRoots(Engine::Current().Roots(), path);
        }
        if (!target) ContentFail(ctx.file, where, "no node at path " + Quoted(path));
        return target;
    };
    for (auto& p : ctx.refs.refs) {
        if (ctx.root && ctx.outer && !InTemplate(ctx.root, p.path)) {
            // The pointer to fill moves up along with the path. The template's file is appended to
            // the location, so a failure reported against the outer file still shows where the
            // reference was written.
            ctx.outer->refs.refs.push_back({p.ref, p.path, p.where + " (" + ctx.file + ")"});
            continue;
        }
        *p.ref = NodeRef(resolve(p.path, p.where));
    }
    for (auto& l : ctx.refs.lists) {
        // The resolved nodes replace whatever the list held, in the order of the paths.
        l.list->clear();
        for (auto& path : l.paths) l.list->push_back(NodeRef(resolve(path, l.where)));
    }
}

// Layout comes first, so components woken by SetActive find their rectangles already applied.
void SceneBuilder::Finish(Context& ctx, const std::vector<SceneNode*>& built) {
    for (SceneNode* r : built) LayoutTree(r);
    for (SceneNode* n : ctx.activate) n->SetActive(true);
}

}  // namespace tidy
