/*
 * Implements the node tree: active state, planar transforms, parenting, lookup by path and
 * component ownership. A node owns its children and components, while its parent link is a plain
 * back pointer; the engine holds the roots, so SetParent has to move ownership between them. Only
 * local position, rotation and scale are stored, and world values are worked out by walking the
 * parent links on each call.
 */
#include <cmath>
#include <stdexcept>

#include "engine/engine.h"
#include "engine/node_access.h"
#include "platform/scene.h"

namespace tidy {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// Positive angles turn x towards y: (1, 0) by 90 degrees gives (0, 1).
Vec2 Rotate(Vec2 v, float deg) {
    float c = std::cos(deg * kDegToRad), s = std::sin(deg * kDegToRad);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

SceneNode::SceneNode(std::string name) {
    s_.name = std::move(name);
    s_.id = Engine::Current().Register(this);
}

// Components go before children, and both while this node is still registered. The engine may
// already be gone by then, hence the null check.
SceneNode::~SceneNode() {
    s_.components.clear();
    s_.children.clear();
    if (auto* e = Engine::CurrentOrNull()) e->Unregister(s_.id);
}

bool SceneNode::ActiveInHierarchy() const {
    for (const SceneNode* n = this; n; n = n->s_.parent)
        if (!n->s_.active) return false;
    return true;
}

// Changes only this node's own flag. Below an inactive ancestor the flag is stored, but nothing
// wakes yet.
void SceneNode::SetActive(bool on) {
    if (s_.active == on) return;
    s_.active = on;
    // Components of nodes that first become active now wake up, as they would on load.
    if (on && ActiveInHierarchy()) Engine::Current().AwakeTree(this);
}

void SceneNode::SetLocalPosition(Vec3 p) {
    s_.localPos = p;
}

// Scales, rotates, then moves at each level up to the root; z is only moved. With position (10,
// 0), rotation 90 and scale 2, the local point (1, 0) becomes (2, 0), then (0, 2), then (10, 2).
Vec3 SceneNode::TransformPoint(Vec3 local) const {
    Vec3 p = local;
    for (const SceneNode* n = this; n; n = n->s_.parent) {
        Vec2 s{p.x * n->s_.localScale.x, p.y * n->s_.localScale.y};
        Vec2 r = Rotate(s, n->s_.localRot);
        p = {r.x + n->s_.localPos.x, r.y + n->s_.localPos.y, p.z + n->s_.localPos.z};
    }
    return p;
}

Vec3 SceneNode::InverseTransformPoint(Vec3 world) const {
    // Undo the chain from the root down to this node.
    std::vector<const SceneNode*> chain;
    for (const SceneNode* n = this; n; n = n->s_.parent) chain.push_back(n);
    Vec3 p = world;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const SceneNode* n = *it;
        Vec2 d{p.x - n->s_.localPos.x, p.y - n->s_.localPos.y};
        Vec2 r = Rotate(d, -n->s_.localRot);
        // A zero scale cannot be undone, so that axis yields 0 instead of a division by zero.
        float sx = n->s_.localScale.x == 0 ? 0 : r.x / n->s_.localScale.x;
        float sy = n->s_.localScale.y == 0 ? 0 : r.y / n->s_.localScale.y;
        p = {sx, sy, p.z - n->s_.localPos.z};
    }
    return p;
}

Vec3 SceneNode::WorldPosition() const {
    return s_.parent ? s_.parent->TransformPoint(s_.localPos) : s_.localPos;
}

void SceneNode::SetWorldPosition(Vec3 p) {
    SetLocalPosition(s_.parent ? s_.parent->InverseTransformPoint(p) : p);
}

float SceneNode::WorldRotation() const {
    float r = 0;
    for (const SceneNode* n = this; n; n = n->s_.parent) r += n->s_.localRot;
    return r;
}

void SceneNode::SetWorldRotation(float deg) {
    s_.localRot = deg - (s_.parent ? s_.parent->WorldRotation() : 0.0f);
}

// Multiplies axis by axis and ignores rotation, so it is only approximate when a rotated node sits
// under uneven scales.
Vec3 SceneNode::LossyScale() const {
    Vec3 s{1, 1, 1};
    for (const SceneNode* n = this; n; n = n->s_.parent)
        s = {s.x * n->s_.localScale.x, s.y * n->s_.localScale.y, s.z * n->s_.localScale.z};
    return s;
}

// Moves the node to the end of the new parent's children, or to the engine's roots when `parent`
// is null. Without `keepWorld` the local values stay, so the node may shift on screen.
void SceneNode::SetParent(SceneNode* parent, bool keepWorld) {
    if (parent == s_.parent) return;
    for (SceneNode* p = parent; p; p = p->s_.parent)
        if (p == this) throw std::logic_error("SetParent: '" + s_.name + "' under its own child");
    // Read before the move, because they depend on the old chain of parents.
    Vec3 wp = WorldPosition();
    float wr = WorldRotation();
    Vec3 ws = LossyScale();
    Engine& e = Engine::Current();
    std::unique_ptr<SceneNode> self;
    if (s_.parent) {
        auto& sib = s_.parent->s_.children;
        for (auto it = sib.begin(); it != sib.end(); ++it)
            if (it->get() == this) {
                self = std::move(*it);
                sib.erase(it);
                break;
            }
    } else {
        self = e.DetachRoot(this);
    }
    if (!self) throw std::logic_error("SetParent: node '" + s_.name + "' is not in the tree");
    s_.parent = parent;
    if (parent) {
        parent->s_.children.push_back(std::move(self));
    } else {
        e.AdoptRoot(std::move(self));
    }
    if (keepWorld) {
        Vec3 ps = parent ? parent->LossyScale() : Vec3{1, 1, 1};
        // World scale 2 under a parent of scale 4 gives a local scale of 0.5; a parent axis of 0
        // gives 0.
        s_.localScale = {ps.x ? ws.x / ps.x : 0, ps.y ? ws.y / ps.y : 0, ps.z ? ws.z / ps.z : 0};
        SetWorldRotation(wr);
        SetWorldPosition(wp);
    }
}

SceneNode* SceneNode::Child(int i) const {
    return i >= 0 && i < ChildCount() ? s_.children[static_cast<size_t>(i)].get() : nullptr;
}

// A root reports 0, whatever its place among the roots.
int SceneNode::SiblingIndex() const {
    if (!s_.parent) return 0;
    for (int i = 0; i < s_.parent->ChildCount(); ++i)
        if (s_.parent->Child(i) == this) return i;
    return 0;
}

// Takes the first child with a matching name at each level and does not go back to try a namesake.
// Nodes waiting to be destroyed are skipped, so a replacement of the same name is found at once.
SceneNode* SceneNode::FindChild(const std::string& path) const {
    const SceneNode* cur = this;
    size_t start = 0;
    while (cur && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const SceneNode* next = nullptr;
        for (auto& c : cur->s_.children)
            if (c->s_.name == part && !c->s_.destroyPending) {
                next = c.get();
                break;
            }
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<SceneNode*>(cur);
}

std::string SceneNode::Path() const {
    std::string p = s_.name;
    for (const SceneNode* n = s_.parent; n; n = n->s_.parent) p = n->s_.name + "/" + p;
    return p;
}

// The node takes ownership; the returned pointer is only borrowed.
Component* SceneNode::AddComponentPtr(std::unique_ptr<Component> c) {
    NodeAccess::Attach(*c, *this);
    Component* raw = c.get();
    s_.components.push_back(std::move(c));
    return raw;
}

void SceneNode::Destroy() {
    Engine::Current().MarkDestroy(this);
}

// Becomes a root first, keeping its place in the world; the flag is set on this node alone.
void SceneNode::DontDestroyOnLoad() {
    if (s_.parent) SetParent(nullptr, true);
    s_.persistent = true;
}

}  // namespace tidy
