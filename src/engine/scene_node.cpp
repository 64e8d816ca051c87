#include <cmath>
#include <sstream>

#include "engine/engine.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace tidy {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

Vec2 Rotate(Vec2 v, float deg) {
    float c = std::cos(deg * kDegToRad), s = std::sin(deg * kDegToRad);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

float NlerpAngle(float fromDeg, float toDeg, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // Quaternions about z: (cos(a/2), sin(a/2)); take the short way as nlerp does.
    float aw = std::cos(fromDeg * kDegToRad / 2), az = std::sin(fromDeg * kDegToRad / 2);
    float bw = std::cos(toDeg * kDegToRad / 2), bz = std::sin(toDeg * kDegToRad / 2);
    if (aw * bw + az * bz < 0) {
        bw = -bw;
        bz = -bz;
    }
    float w = aw + (bw - aw) * t, z = az + (bz - az) * t;
    float deg = 2 * std::atan2(z, w) / kDegToRad;
    // Keep the result near the start angle's winding so callers see continuous values.
    while (deg - fromDeg > 180) deg -= 360;
    while (deg - fromDeg < -180) deg += 360;
    if (t >= 1.0f) {
        float target = toDeg;
        while (target - deg > 180) target -= 360;
        while (target - deg < -180) target += 360;
        return std::fabs(target - deg) < 1e-3f ? toDeg : deg;
    }
    return deg;
}

SceneNode::SceneNode(std::string name) : name_(std::move(name)) {
    id_ = Engine::Current().Register(this);
}

SceneNode::~SceneNode() {
    components_.clear();
    children_.clear();
    if (auto* e = Engine::CurrentOrNull()) e->Unregister(id_);
}

bool SceneNode::ActiveInHierarchy() const {
    for (const SceneNode* n = this; n; n = n->parent_)
        if (!n->active_) return false;
    return true;
}

void SceneNode::SetActive(bool on) {
    if (active_ == on) return;
    active_ = on;
    // Components of nodes that first become active now wake up, as they would on load.
    if (on && ActiveInHierarchy()) Engine::Current().AwakeTree(this);
}

void SceneNode::SetLocalPosition(Vec3 p) {
    localPos_ = p;
}

Vec3 SceneNode::TransformPoint(Vec3 local) const {
    Vec3 p = local;
    for (const SceneNode* n = this; n; n = n->parent_) {
        Vec2 s{p.x * n->localScale_.x, p.y * n->localScale_.y};
        Vec2 r = Rotate(s, n->localRot_);
        p = {r.x + n->localPos_.x, r.y + n->localPos_.y, p.z + n->localPos_.z};
    }
    return p;
}

Vec3 SceneNode::InverseTransformPoint(Vec3 world) const {
    // Undo the chain from the root down to this node.
    std::vector<const SceneNode*> chain;
    for (const SceneNode* n = this; n; n = n->parent_) chain.push_back(n);
    Vec3 p = world;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const SceneNode* n = *it;
        Vec2 d{p.x - n->localPos_.x, p.y - n->localPos_.y};
        Vec2 r = Rotate(d, -n->localRot_);
        float sx = n->localScale_.x == 0 ? 0 : r.x / n->localScale_.x;
        float sy = n->localScale_.y == 0 ? 0 : r.y / n->localScale_.y;
        p = {sx, sy, p.z - n->localPos_.z};
    }
    return p;
}

Vec3 SceneNode::WorldPosition() const {
    return parent_ ? parent_->TransformPoint(localPos_) : localPos_;
}

void SceneNode::SetWorldPosition(Vec3 p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

float SceneNode::WorldRotation() const {
    float r = 0;
    for (const SceneNode* n = this; n; n = n->parent_) r += n->localRot_;
    return r;
}

void SceneNode::SetWorldRotation(float deg) {
    localRot_ = deg - (parent_ ? parent_->WorldRotation() : 0.0f);
}

Vec3 SceneNode::LossyScale() const {
    Vec3 s{1, 1, 1};
    for (const SceneNode* n = this; n; n = n->parent_)
        s = {s.x * n->localScale_.x, s.y * n->localScale_.y, s.z * n->localScale_.z};
    return s;
}

void SceneNode::SetParent(SceneNode* parent, bool keepWorld) {
    if (parent == parent_) return;
    for (SceneNode* p = parent; p; p = p->parent_)
        if (p == this) throw std::logic_error("SetParent: '" + name_ + "' under its own child");
    Vec3 wp = WorldPosition();
    float wr = WorldRotation();
    Vec3 ws = LossyScale();
    Engine& e = Engine::Current();
    std::unique_ptr<SceneNode> self;
    if (parent_) {
        auto& sib = parent_->children_;
        for (auto it = sib.begin(); it != sib.end(); ++it)
            if (it->get() == this) {
                self = std::move(*it);
                sib.erase(it);
                break;
            }
    } else {
        self = e.DetachRoot(this);
    }
    if (!self) throw std::logic_error("SetParent: node '" + name_ + "' is not in the tree");
    parent_ = parent;
    if (parent) {
        parent->children_.push_back(std::move(self));
    } else {
        e.AdoptRoot(std::move(self));
    }
    if (keepWorld) {
        Vec3 ps = parent ? parent->LossyScale() : Vec3{1, 1, 1};
        localScale_ = {ps.x ? ws.x / ps.x : 0, ps.y ? ws.y / ps.y : 0, ps.z ? ws.z / ps.z : 0};
        SetWorldRotation(wr);
        SetWorldPosition(wp);
    }
}

SceneNode* SceneNode::Child(int i) const {
    return i >= 0 && i < ChildCount() ? children_[static_cast<size_t>(i)].get() : nullptr;
}

int SceneNode::SiblingIndex() const {
    if (!parent_) return 0;
    for (int i = 0; i < parent_->ChildCount(); ++i)
        if (parent_->Child(i) == this) return i;
    return 0;
}

SceneNode* SceneNode::FindChild(const std::string& path) const {
    const SceneNode* cur = this;
    size_t start = 0;
    while (cur && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const SceneNode* next = nullptr;
        for (auto& c : cur->children_)
            if (c->name_ == part && !c->destroyPending_) {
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
    std::string p = name_;
    for (const SceneNode* n = parent_; n; n = n->parent_) p = n->name_ + "/" + p;
    return p;
}

Component* SceneNode::AddComponentPtr(std::unique_ptr<Component> c) {
    c->node_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    return raw;
}

void SceneNode::Destroy() {
    Engine::Current().MarkDestroy(this);
}

void SceneNode::DontDestroyOnLoad() {
    if (parent_) SetParent(nullptr, true);
    persistent_ = true;
}

// ---- NodeRef ----

NodeRef::NodeRef(const SceneNode* node) : id_(node ? node->Id() : 0) {}

SceneNode* NodeRef::Get() const {
    if (!id_) return nullptr;
    Engine* e = Engine::CurrentOrNull();
    SceneNode* n = e ? e->Lookup(id_) : nullptr;
    return n && !n->IsDestroyed() ? n : nullptr;
}

// ---- Component ----

Component::Component() = default;

Component::~Component() {
    if (auto* e = Engine::CurrentOrNull()) e->ForgetComponent(this);
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && node_ && node_->ActiveInHierarchy() && !node_->IsDestroyed();
}

void Component::OpFn(const std::string& name, int argKind, std::function<void(const MsgArg&)> fn) {
    ops_[name] = OpEntry{argKind, std::move(fn)};
}

void Component::InvokeOp(const std::string& name, const MsgArg& arg) {
    auto it = ops_.find(name);
    if (it == ops_.end()) return;
    int kind = it->second.argKind;
    if (kind == 0) {
        it->second.fn(arg);
        return;
    }
    MsgArg a = arg;
    // Content writes whole numbers for float parameters; accept them.
    if (kind == 3 && a.index() == 2) a = static_cast<float>(std::get<int>(a));
    if (static_cast<int>(a.index()) != kind) {
        Log::Info("Message '" + name + "' to '" + node_->Path() + "' has the wrong argument (" +
                  MsgArgToString(arg) + "); dropped");
        return;
    }
    it->second.fn(a);
}

void Component::StartSequence(TimedSequence seq, const std::string& name) {
    Engine::Current().StartSequence(this, std::move(seq), name);
}
void Component::StopSequence(const std::string& name) {
    Engine::Current().StopSequence(this, name);
}
void Component::StopAllSequences() {
    Engine::Current().StopAllSequences(this);
}
bool Component::IsSequenceRunning(const std::string& name) const {
    return Engine::Current().IsSequenceRunning(this, name);
}
void Component::InvokeRepeating(const std::string& name, std::function<void()> fn, float delay,
                                float rate) {
    Engine::Current().InvokeRepeating(this, name, std::move(fn), delay, rate);
}
void Component::CancelInvoke(const std::string& name) {
    Engine::Current().CancelInvoke(this, name);
}

// ---- messages ----

void SendMessage(SceneNode* node, const std::string& op, const MsgArg& arg) {
    if (!node || node->IsDestroyed() || !node->ActiveInHierarchy()) return;
    // Copy the list: an operation may add components to the node.
    std::vector<Component*> comps;
    for (auto& c : node->Components()) comps.push_back(c.get());
    for (Component* c : comps) c->InvokeOp(op, arg);
}

std::string MsgArgToString(const MsgArg& arg) {
    std::ostringstream s;
    switch (arg.index()) {
        case 0:
            return "none";
        case 1:
            return std::get<bool>(arg) ? "true" : "false";
        case 2:
            return std::to_string(std::get<int>(arg));
        case 3:
            s << std::get<float>(arg);
            return s.str();
        case 4:
            return "\"" + std::get<std::string>(arg) + "\"";
        case 5: {
            Vec3 v = std::get<Vec3>(arg);
            s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
            return s.str();
        }
    }
    return "?";
}

}  // namespace tidy
