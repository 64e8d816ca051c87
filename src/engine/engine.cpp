/*
 * Runs the game frame by frame: Step moves the clock, dispatches input, updates components,
 * renders, then removes destroyed nodes and swaps scenes. Nodes are owned by roots_ or by their
 * parent's child list, while registry_ only maps ids to raw pointers. Destruction and scene loads
 * take two steps: MarkDestroy and RequestLoad record the wish, and CollectDestroyed and
 * ApplyPendingLoad carry it out, in Step after the components have run. Code that isn't handed an
 * engine finds it through Engine::Current.
 */
#include "engine/engine.h"

#include <algorithm>
#include <chrono>
#include <iostream>

#include "engine/clock_control.h"
#include "engine/content_library.h"
#include "engine/input_system.h"
#include "engine/node_access.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/camera_fit.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/settings_store.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace tidy {

namespace {
// Set by the constructor, and by Step for as long as the frame runs. It is one plain pointer for
// the whole process, so engines have to share a thread.
Engine* g_current = nullptr;
}  // namespace

// ---- recording audio ----

void RecordingAudio::OnPlay(AudioSource& s) {
    events.push_back({Engine::Current().Now(), s.clip, "play", !s.mute && s.volume > 0});
}
void RecordingAudio::OnStop(AudioSource& s) {
    events.push_back({Engine::Current().Now(), s.clip, "stop", !s.mute && s.volume > 0});
}
void RecordingAudio::OnChange(AudioSource& s) {
    events.push_back(
        {Engine::Current().Now(), s.clip, s.mute ? "mute" : "unmute", !s.mute && s.volume > 0});
}
double RecordingAudio::ClipLength(const std::string& clip) const {
    auto it = clipLengths.find(clip);
    return it == clipLengths.end() ? 1.0 : it->second;
}

// ---- engine ----

Engine::Engine(EngineOptions options) : opts_(std::move(options)) {
    // Engines nest like a stack: the one that was current is kept here and put back by the
    // destructor, so they have to be destroyed in the reverse order of their creation.
    previous_ = g_current;
    g_current = this;
    screenW_ = opts_.screenWidth;
    screenH_ = opts_.screenHeight;
    viewH_ = CameraFit::kDefaultViewHeight;
    // A nonzero seed makes the random sequence repeatable. Zero can't be used as a seed itself,
    // because it selects the clock.
    uint64_t seed =
        opts_.seed
            ? opts_.seed
            : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    rng_.seed(seed);
    std::filesystem::path storeFile = opts_.storeFile.empty()
                                          ? SettingsStore::DefaultDirectory() / "settings.json"
                                          : opts_.storeFile;
    store_ = std::make_unique<SettingsStore>(storeFile, [](const std::string& l) { Log::Info(l); });
    content_ = std::make_unique<ContentLibrary>(opts_.contentDir);
    input_ = std::make_unique<InputSystem>(*this);
}

Engine::~Engine() {
    // Tear the tree down while this engine is still current: destructors look it up.
    g_current = this;
    // Pending calls and sequences go before the nodes and components they may point to.
    scheduler_.Clear();
    roots_.clear();
    g_current = previous_;
}

Engine& Engine::Current() {
    if (!g_current) throw std::logic_error("no engine is running");
    return *g_current;
}
Engine* Engine::CurrentOrNull() {
    return g_current;
}

uint64_t Engine::Register(SceneNode* n) {
    // Ids count up from 1 and are not reused, so an id kept after its node is gone finds nothing
    // instead of a newer node.
    uint64_t id = nextId_++;
    registry_[id] = n;
    return id;
}
void Engine::Unregister(uint64_t id) {
    registry_.erase(id);
}
SceneNode* Engine::Lookup(uint64_t id) const {
    auto it = registry_.find(id);
    return it == registry_.end() ? nullptr : it->second;
}

std::vector<SceneNode*> Engine::Roots() const {
    std::vector<SceneNode*> r;
    for (auto& n : roots_) r.push_back(n.get());
    return r;
}

SceneNode* Engine::CreateNode(const std::string& name, SceneNode* parent) {
    auto n = std::make_unique<SceneNode>(name);
    SceneNode* raw = n.get();
    // The node joins the roots first so that it has an owner before SetParent moves it. The raw
    // pointer stays good because only the ownership moves, not the node.
    AdoptRoot(std::move(n));
    if (parent) raw->SetParent(parent, false);
    return raw;
}

void Engine::AdoptRoot(std::unique_ptr<SceneNode> node) {
    NodeAccess::SetParentLink(*node, nullptr);
    roots_.push_back(std::move(node));
}

// Hands the subtree to the caller, who must adopt or store it, since dropping the result deletes
// the node. Gives null, and changes nothing, when the node isn't a root.
std::unique_ptr<SceneNode> Engine::DetachRoot(SceneNode* node) {
    for (auto it = roots_.begin(); it != roots_.end(); ++it)
        if (it->get() == node) {
            auto own = std::move(*it);
            roots_.erase(it);
            return own;
        }
    return nullptr;
}

// Flags the whole subtree at once but queues only its top node. Nothing is freed here; that waits
// for CollectDestroyed.
void Engine::MarkDestroy(SceneNode* n) {
    if (!n || n->IsDestroyed()) return;
    std::function<void(SceneNode*)> mark = [&](SceneNode* x) {
        NodeAccess::MarkDestroyPending(*x);
        for (SceneNode* c : x->Children()) mark(c);
    };
    mark(n);
    pendingDestroy_.push_back(n);
}

// Works in two passes: the components are collected first, then woken, because an Awake may create
// or move nodes and so change the lists being walked. Does nothing when an ancestor of the root is
// inactive.
void Engine::AwakeTree(SceneNode* root) {
    if (!root->ActiveInHierarchy()) return;
    std::vector<Component*> comps;
    std::function<void(SceneNode*)> walk = [&](SceneNode* n) {
        if (!n->ActiveSelf()) return;
        for (Component* c : n->Components())
            if (!NodeAccess::Awoken(*c)) comps.push_back(c);
        for (SceneNode* ch : n->Children()) walk(ch);
    };
    walk(root);
    for (Component* c : comps) {
        // An Awake earlier in the list may have led to this one being woken already. The flag is
        // set before the call for the same reason: a nested AwakeTree must not wake the component
        // twice.
        if (NodeAccess::Awoken(*c)) continue;
        NodeAccess::MarkAwoken(*c);
        c->Awake();
    }
}

// Stops the whole walk as soon as fn returns false. Inactive nodes and disabled components are
// visited too, so callers filter for themselves. The loop runs over roots_ directly, so fn must
// not add or remove roots; collect the components first when the calls may do that.
void Engine::ForEachComponent(const std::function<bool(Component*)>& fn) const {
    std::function<bool(SceneNode*)> walk = [&](SceneNode* n) {
        if (n->IsDestroyed()) return true;
        for (Component* c : n->Components())
            if (!fn(c)) return false;
        for (SceneNode* ch : n->Children())
            if (!walk(ch)) return false;
        return true;
    };
    for (auto& r : roots_)
        if (!walk(r.get())) return;
}

void Engine::SetScreenSize(int w, int h) {
    if (w <= 0 || h <= 0 || (w == screenW_ && h == screenH_)) return;
    screenW_ = w;
    screenH_ = h;
    // A fitted camera fits the new shape; then the layout follows.
    ForEachComponent([](Component* c) {
        if (auto* fit = dynamic_cast<CameraFit*>(c); fit && fit->IsActiveAndEnabled()) fit->Fit();
        return true;
    });
    // Needed even after a camera was fitted: SetView skips the layout when the view height comes
    // out unchanged, but the screen's shape is new.
    ApplyLayout();
}

void Engine::SetView(float worldHeight, Color background) {
    background_ = background;
    // Written as a negated test so that NaN is refused along with zero and negative heights. The
    // background is already taken by then, whether or not the height is.
    if (!(worldHeight > 0) || worldHeight == viewH_) return;
    viewH_ = worldHeight;
    ApplyLayout();
}

void Engine::ApplyLayout() {
    ForEachComponent([](Component* c) {
        if (auto* rt = dynamic_cast<RectTransform*>(c)) rt->Apply();
        return true;
    });
}

void Engine::SetAudioBackend(AudioBackend* a) {
    // Null goes back to the built-in recorder, so Audio() has a backend to return at any time.
    audio_ = a ? a : &recorder_;
}

// ---- destruction ----

void Engine::DestroyNodeNow(SceneNode* n) {
    // Children first, so OnDestroy sees a consistent tree above it.
    std::function<void(SceneNode*)> notify = [&](SceneNode* x) {
        for (SceneNode* ch : x->Children()) notify(ch);
        for (Component* c : x->Components()) {
            // Scheduled calls are cancelled even for a component that never woke. OnDestroy is the
            // counterpart of Awake, so it is left out for those.
            scheduler_.CancelAll(c);
            if (NodeAccess::Awoken(*c)) c->OnDestroy();
        }
    };
    notify(n);
    // Takes the node out of its owner's list first. The subtree is freed when this goes out of
    // scope at the end of the function, so no destructor runs in the middle of the erase.
    std::unique_ptr<SceneNode> own;
    if (n->Parent()) {
        auto& sib = NodeAccess::Children(*n->Parent());
        for (auto it = sib.begin(); it != sib.end(); ++it)
            if (it->get() == n) {
                own = std::move(*it);
                sib.erase(it);
                break;
            }
    } else {
        own = DetachRoot(n);
    }
}

void Engine::CollectDestroyed() {
    // An OnDestroy may mark more nodes. They land in the emptied pendingDestroy_ and are handled
    // by another round, so the queue is empty on return.
    while (!pendingDestroy_.empty()) {
        auto batch = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        // A node whose ancestor is also in the batch goes with that ancestor.
        for (SceneNode* n : batch) {
            bool underOther = false;
            for (SceneNode* p = n->Parent(); p; p = p->Parent())
                if (std::find(batch.begin(), batch.end(), p) != batch.end()) underOther = true;
            if (!underOther && registry_.count(n->Id())) DestroyNodeNow(n);
        }
    }
}

// ---- scenes ----

bool Engine::HasScene(const std::string& name) const {
    return content_->HasScene(name);
}

void Engine::RequestLoad(const std::string& name, bool async) {
    if (!HasScene(name)) throw std::runtime_error("Scene '" + name + "' couldn't be loaded");
    pendingScene_ = name;
    // A later request in the same frame replaces an earlier one, delay included.
    pendingDelay_ = async ? 1 : 0;
}

void Engine::ApplyPendingLoad() {
    if (pendingScene_.empty()) return;
    // The request is taken and cleared before any callback runs, so a load asked for by an
    // OnDestroy, Awake or OnSceneLoaded below is kept as a new request.
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    pendingDelay_ = -1;
    // The old scene goes, except nodes that survive loads.
    for (auto& r : roots_)
        if (!r->SurvivesLoads()) MarkDestroy(r.get());
    // The old nodes are gone before the new scene is created, so the two don't overlap.
    CollectDestroyed();
    SetView(CameraFit::kDefaultViewHeight, Color{0, 0, 0, 1});
    activeScene_ = name;
    std::vector<SceneNode*> created = content_->InstantiateScene(name);
    // The scene has been instantiated in full before the first Awake, so an Awake can look up
    // other nodes of it.
    for (SceneNode* n : created) AwakeTree(n);
    ForEachComponent([&](Component* c) {
        if (c->node().SurvivesLoads()) c->OnSceneLoaded(name);
        return true;
    });
}

// ---- frame ----

namespace {

// Enabled components of active nodes, in tree order: a subtree under an inactive or destroyed node
// is skipped whole, which is what IsActiveAndEnabled would say of each of its components, without
// walking up to the root for every one.
void CollectLive(const SceneNode* n, std::vector<Component*>& out) {
    if (n->IsDestroyed() || !n->ActiveSelf()) return;
    for (Component* c : n->Components())
        if (c->enabled()) out.push_back(c);
    for (const SceneNode* ch : n->Children()) CollectLive(ch, out);
}

}  // namespace

void Engine::CollectLiveComponents(std::vector<Component*>& out) const {
    out.clear();
    for (auto& r : roots_) CollectLive(r.get(), out);
}

void Engine::StartAndUpdate() {
    std::vector<Component*>& comps = updateList_;
    // Components added while this pass runs are not in the list and get their Start in a later
    // frame. MarkDestroy leaves the collected pointers valid, since nodes are freed only in
    // CollectDestroyed.
    CollectLiveComponents(comps);
    for (Component* c : comps) {
        // Catches components that AwakeTree passed over, such as those on a node that was inactive
        // then and has been switched on since.
        if (!NodeAccess::Awoken(*c)) {
            NodeAccess::MarkAwoken(*c);
            c->Awake();
        }
        // Asked again because this component's Awake, or a component before it, may have switched
        // it off since the list was made.
        if (!NodeAccess::Started(*c) && c->IsActiveAndEnabled()) {
            NodeAccess::MarkStarted(*c);
            c->Start();
        }
    }
    // A second loop, so that every Start of this frame has run before the first Update.
    for (Component* c : comps)
        if (NodeAccess::Started(*c) && c->IsActiveAndEnabled()) c->Update();
}

void Engine::AdvanceAnimators() {
    CollectLiveComponents(animList_);
    // This filter is what makes the static_cast in the loop below valid.
    std::erase_if(animList_, [](Component* c) { return dynamic_cast<Animator*>(c) == nullptr; });
    for (Component* c : animList_) static_cast<Animator*>(c)->Advance(dt_);
}

void Engine::LateUpdateAll() {
    CollectLiveComponents(lateList_);
    // The list is collected afresh and can hold components made during Update. The Started test
    // keeps LateUpdate from them until their Start has run.
    for (Component* c : lateList_)
        if (NodeAccess::Started(*c) && c->IsActiveAndEnabled()) c->LateUpdate();
}

void Engine::Step(float dt) {
    // Lets one engine be stepped while another is current, and gives the place back afterwards.
    Engine* saved = g_current;
    g_current = this;
    ++frame_;
    unscaledDt_ = dt;
    // The time scale is read once here, so a change made during the frame counts from the next
    // one. With dt 0.02 and scale 0.5, game time moves by 0.01.
    dt_ = dt * timeScale_;
    time_ += dt_;
    // Takes the real dt, not the scaled one, so it still gets time when the time scale is 0.
    ClockControl::Advance(dt);
    scheduler_.SetNow(time_);
    scheduler_.NextPhase();
    input_->BeginFrame();
    input_->Dispatch();
    scheduler_.NextPhase();
    StartAndUpdate();
    scheduler_.RunInvokes();
    scheduler_.RunSequences(false);
    AdvanceAnimators();
    LateUpdateAll();
    if (render_) render_->Render(RecordDrawList());
    scheduler_.RunSequences(true);
    CollectDestroyed();
    if (!pendingScene_.empty()) {
        // A plain load asked for in frame 5 is applied at the end of frame 5. An async one starts
        // with a delay of 1, which frame 5 counts down to 0, and is applied at the end of frame 6.
        if (pendingDelay_ > 0) {
            --pendingDelay_;
        } else {
            ApplyPendingLoad();
        }
    }
    // The platform's own timely save: what the player changed this frame survives a kill.
    store_->Commit();
    g_current = saved;
}

void Engine::QueuePointerDown(Vec2 p) {
    input_->Queue({InputSystem::kDown, p});
}
void Engine::QueuePointerMove(Vec2 p) {
    input_->Queue({InputSystem::kMove, p});
}
void Engine::QueuePointerUp(Vec2 p) {
    input_->Queue({InputSystem::kUp, p});
}
void Engine::QueueBackKey() {
    input_->Queue({InputSystem::kBack, {}});
}

void Engine::SendApplicationPause(bool paused) {
    // Collected before any call, since a handler may change the tree and ForEachComponent walks it
    // in place.
    std::vector<Component*> comps;
    ForEachComponent([&](Component* c) {
        comps.push_back(c);
        return true;
    });
    for (Component* c : comps)
        if (NodeAccess::Awoken(*c)) c->OnApplicationPause(paused);
    // Going to the background is a real event worth a save.
    if (paused) store_->Save();
}

void Engine::SendApplicationQuit() {
    std::vector<Component*> comps;
    ForEachComponent([&](Component* c) {
        comps.push_back(c);
        return true;
    });
    for (Component* c : comps)
        if (NodeAccess::Awoken(*c)) c->OnApplicationQuit();
    // Writes that no explicit save covered are kept at a normal quit.
    store_->Save();
}

}  // namespace tidy
