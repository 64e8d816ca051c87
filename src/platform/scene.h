// The scene tree: nodes, components, references by id, and scene loading by name.
#pragma once
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/math.h"
#include "platform/messages.h"
#include "platform/ptr_range.h"
#include "platform/sequence.h"

namespace tidy {

class SceneNode;
class Component;
class Fields;
struct ButtonBinding;

// A reference to a node by id: it reads as null once the node has been destroyed, so
// components can hold on to other nodes without dangling.
class NodeRef {
  public:
    NodeRef() = default;
    NodeRef(const SceneNode* node);  // NOLINT: implicit on purpose
    SceneNode* Get() const;
    SceneNode* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    uint64_t Id() const { return id_; }
    bool operator==(const NodeRef& o) const { return id_ == o.id_; }

  private:
    uint64_t id_ = 0;
};

// A reference to the component of type T on a referenced node.
template <class T>
class Ref : public NodeRef {
  public:
    using NodeRef::NodeRef;
    T* Get() const;
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    SceneNode* Node() const { return NodeRef::Get(); }
};

// Pointer events carry positions in screen pixels, origin top-left.
struct PointerEvent {
    Vec2 position;
    Vec2 pressPosition;
    Vec2 delta;
};

enum PointerMask : uint32_t {
    kPointerDown = 1,
    kPointerUp = 2,
    kPointerClick = 4,
    kPointerExit = 8,
    kBeginDrag = 16,
    kDrag = 32,
    kEndDrag = 64,
};

class Component {
  public:
    Component();
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneNode& node() const { return *node_; }
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on) { enabled_ = on; }
    bool IsActiveAndEnabled() const;
    virtual const char* TypeName() const = 0;

    // Lifecycle, in the engine's fixed order. Awake runs once the component's node is in the
    // tree with its fields set; Start before its first Update.
    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnSceneLoaded(const std::string& /*sceneName*/) {}

    // Pointer events, delivered only for the bits PointerEvents() reports.
    virtual uint32_t PointerEvents() const { return 0; }
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
    virtual void OnPointerExit(const PointerEvent&) {}
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}

    // Content-settable fields.
    virtual void Bind(Fields&) {}
    // Extra state for the state dump (JSON text of an object), empty when none.
    virtual std::string DumpState() const { return {}; }

    // Named operations.
    bool HasOp(const std::string& name) const { return ops_.count(name) != 0; }
    void InvokeOp(const std::string& name, const MsgArg& arg);

    // Timed sequences owned by this component.
    void StartSequence(TimedSequence seq, const std::string& name = "");
    void StopSequence(const std::string& name);
    void StopAllSequences();
    bool IsSequenceRunning(const std::string& name) const;

    // Repeated calls keyed by name (first call after `delay`, then every `rate` seconds).
    void InvokeRepeating(const std::string& name, std::function<void()> fn, float delay,
                         float rate);
    // One call keyed by name, `delay` seconds of game time from now, on the main thread in the
    // engine's frame (never from inside this call). Gone with the component.
    void Invoke(const std::string& name, std::function<void()> fn, float delay);
    // Cancels the delayed and repeated calls of that name (all of them when the name is empty).
    void CancelInvoke(const std::string& name);
    bool IsInvoking(const std::string& name) const;

  protected:
    // Named operations bound to member functions, with no argument or one message argument.
    template <class T>
    void Op(const std::string& name, void (T::*fn)());
    template <class T, class A>
    void Op(const std::string& name, void (T::*fn)(A));
    // Named operations bound to callables: Op("Name", [this] { ... }) takes no argument;
    // Op<std::string>("Name", [this](const std::string& s) { ... }) takes a text argument.
    template <class F>
    requires std::invocable<F&>
    void Op(const std::string& name, F fn);
    template <class A, class F>
    requires std::invocable<F&, const A&>
    void Op(const std::string& name, F fn);

  private:
    friend struct NodeAccess;  // the engine's one way in, defined in src/engine/node_access.h
    // The message argument's variant index the operation takes; 0 = none.
    template <class A>
    static constexpr int ArgKind();
    void BindOp(const std::string& name, int argKind, std::function<void(const MsgArg&)> fn);
    struct OpEntry {
        int argKind;  // variant index the operation takes; 0 = none
        std::function<void(const MsgArg&)> fn;
    };
    SceneNode* node_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    std::unordered_map<std::string, OpEntry> ops_;
};

class SceneNode {
  public:
    explicit SceneNode(std::string name);
    ~SceneNode();
    SceneNode(const SceneNode&) = delete;
    SceneNode& operator=(const SceneNode&) = delete;

    uint64_t Id() const { return s_.id; }
    const std::string& Name() const { return s_.name; }
    void SetName(std::string name) { s_.name = std::move(name); }
    const std::string& Tag() const { return s_.tag; }
    void SetTag(std::string tag) { s_.tag = std::move(tag); }
    // Physics layer name ("Default", "Trash", "Tool1Interact", ...).
    const std::string& Layer() const { return s_.layer; }
    void SetLayer(std::string layer) { s_.layer = std::move(layer); }

    bool ActiveSelf() const { return s_.active; }
    bool ActiveInHierarchy() const;
    void SetActive(bool on);
    bool IsDestroyed() const { return s_.destroyPending; }

    // Transform. Rotation is about the viewing axis, in degrees, counter-clockwise.
    Vec3 LocalPosition() const { return s_.localPos; }
    void SetLocalPosition(Vec3 p);
    float LocalRotation() const { return s_.localRot; }
    void SetLocalRotation(float deg) { s_.localRot = deg; }
    Vec3 LocalScale() const { return s_.localScale; }
    void SetLocalScale(Vec3 s) { s_.localScale = s; }
    Vec3 WorldPosition() const;
    void SetWorldPosition(Vec3 p);
    float WorldRotation() const;
    void SetWorldRotation(float deg);
    Vec3 LossyScale() const;
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    SceneNode* Parent() const { return s_.parent; }
    // Moves this node under `parent` (null: to the scene roots), last among its children.
    void SetParent(SceneNode* parent, bool keepWorld = true);
    // The children in order. Reparenting or adding children while walking them invalidates the
    // walk: collect the nodes first.
    PtrRange<SceneNode> Children() const { return PtrRange<SceneNode>(s_.children); }
    int ChildCount() const { return static_cast<int>(s_.children.size()); }
    SceneNode* Child(int i) const;
    int SiblingIndex() const;
    // Finds a descendant by a '/'-separated path of names; inactive nodes included.
    SceneNode* FindChild(const std::string& path) const;
    // Path from the scene root, for logs and dumps.
    std::string Path() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren() const;
    // The components in the order they were added (the same walking rule as Children).
    PtrRange<Component> Components() const { return PtrRange<Component>(s_.components); }
    Component* AddComponentPtr(std::unique_ptr<Component> c);

    // Destroyed at the end of the frame, with its children.
    void Destroy();
    // Survives scene loads (roots only; a child is moved to the roots first).
    void DontDestroyOnLoad();
    bool SurvivesLoads() const { return s_.persistent; }

  private:
    friend struct NodeAccess;  // the engine's one way in, defined in src/engine/node_access.h
    struct State {
        uint64_t id = 0;
        std::string name;
        std::string tag = "Untagged";
        std::string layer = "Default";
        bool active = true;
        bool destroyPending = false;
        bool persistent = false;
        Vec3 localPos;
        float localRot = 0;
        Vec3 localScale{1, 1, 1};
        SceneNode* parent = nullptr;
        std::vector<std::unique_ptr<SceneNode>> children;
        std::vector<std::unique_ptr<Component>> components;
    };
    State s_;
};

// Scene-wide look-ups and loading.
namespace Scene {
// Path from the scene roots ("Canvas/PopUps/PopUpRate"); active nodes only.
SceneNode* Find(const std::string& path);
// First active node with the tag.
SceneNode* FindWithTag(const std::string& tag);
std::vector<SceneNode*> FindAllWithTag(const std::string& tag);
// The node tagged "MainCamera".
SceneNode* MainCamera();
// Creates a root node (in the current scene).
SceneNode* CreateNode(const std::string& name, SceneNode* parent = nullptr);
// Replaces the current scene at the end of this frame. Throws std::runtime_error when there is
// no scene of that name.
void Load(const std::string& name);
// The same, applied at the end of the next frame, as a background load would be.
void LoadAsync(const std::string& name);
const std::string& ActiveName();
// First live component, in tree order, that `match` accepts (persistent ones included).
Component* FindComponent(const std::function<bool(Component&)>& match);
// First live component of type T in the loaded scenes (persistent ones included).
template <class T>
T* FindObjectOfType();
std::vector<SceneNode*> Roots();
}  // namespace Scene

// Content-settable fields: components list theirs in Bind.
class Fields {
  public:
    virtual ~Fields() = default;
    virtual void Field(const char* name, bool& v) = 0;
    virtual void Field(const char* name, int& v) = 0;
    virtual void Field(const char* name, float& v) = 0;
    virtual void Field(const char* name, std::string& v) = 0;
    virtual void Field(const char* name, Vec2& v) = 0;
    virtual void Field(const char* name, Vec3& v) = 0;
    virtual void Field(const char* name, Color& v) = 0;
    virtual void Field(const char* name, NodeRef& v) = 0;
    virtual void Field(const char* name, std::vector<NodeRef>& v) = 0;
    virtual void Field(const char* name, std::vector<std::string>& v) = 0;
    // A sprite id from the art library ("" = none).
    virtual void Sprite(const char* name, std::string& v) = 0;
    // An enumeration given by name in content.
    virtual void Enum(const char* name, int& v, const std::vector<std::string>& names) = 0;
    // Click bindings: [{"target": "@path", "op": "name", "arg": value}].
    virtual void Bindings(const char* name, std::vector<ButtonBinding>& v) = 0;
};

// ---- template implementations ----

template <class T>
T* Ref<T>::Get() const {
    SceneNode* n = NodeRef::Get();
    return n ? n->template GetComponent<T>() : nullptr;
}

template <class T, class... Args>
T* SceneNode::AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AddComponentPtr(std::move(c));
    return raw;
}

template <class T>
T* SceneNode::GetComponent() const {
    for (auto& c : s_.components)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
T* SceneNode::GetComponentInChildren() const {
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : s_.children)
        if (auto* t = ch->GetComponentInChildren<T>()) return t;
    return nullptr;
}

template <class A>
constexpr int Component::ArgKind() {
    if constexpr (std::is_same_v<A, bool>) return 1;
    if constexpr (std::is_same_v<A, int>) return 2;
    if constexpr (std::is_same_v<A, float>) return 3;
    if constexpr (std::is_same_v<A, std::string>) return 4;
    if constexpr (std::is_same_v<A, Vec3>) return 5;
    return -1;
}

template <class T>
void Component::Op(const std::string& name, void (T::*fn)()) {
    BindOp(name, 0, [this, fn](const MsgArg&) { (static_cast<T*>(this)->*fn)(); });
}

template <class T, class A>
void Component::Op(const std::string& name, void (T::*fn)(A)) {
    using D = std::decay_t<A>;
    static_assert(ArgKind<D>() > 0, "unsupported message argument type");
    BindOp(name, ArgKind<D>(),
           [this, fn](const MsgArg& a) { (static_cast<T*>(this)->*fn)(std::get<D>(a)); });
}

template <class F>
requires std::invocable<F&>
void Component::Op(const std::string& name, F fn) {
    BindOp(name, 0, [fn = std::move(fn)](const MsgArg&) mutable { fn(); });
}

template <class A, class F>
requires std::invocable<F&, const A&>
void Component::Op(const std::string& name, F fn) {
    static_assert(ArgKind<A>() > 0, "unsupported message argument type");
    BindOp(name, ArgKind<A>(),
           [fn = std::move(fn)](const MsgArg& a) mutable { fn(std::get<A>(a)); });
}

template <class T>
T* Scene::FindObjectOfType() {
    return dynamic_cast<T*>(
        FindComponent([](Component& c) { return dynamic_cast<T*>(&c) != nullptr; }));
}

}  // namespace tidy
