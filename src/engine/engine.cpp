#include "engine/engine.h"

#include <algorithm>
#include <chrono>
#include <iostream>

#include "engine/content_library.h"
#include "engine/input_system.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/settings_store.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace tidy {

namespace {
Engine* g_current = nullptr;

// Log sinks outlive engines so tests can capture across set-up.
struct LogSinks {
    std::map<int, std::function<void(const std::string&)>> sinks;
    int next = 1;
};
LogSinks& Sinks() {
    static LogSinks s;
    return s;
}
}  // namespace

void Log::Info(const std::string& line) {
    for (auto& [id, fn] : Sinks().sinks) fn(line);
}
int Log::AddSink(std::function<void(const std::string&)> sink) {
    int id = Sinks().next++;
    Sinks().sinks[id] = std::move(sink);
    return id;
}
void Log::RemoveSink(int id) {
    Sinks().sinks.erase(id);
}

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
    previous_ = g_current;
    g_current = this;
    screenW_ = opts_.screenWidth;
    screenH_ = opts_.screenHeight;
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
    for (auto& s : seqs_)
        if (s->h) s->h.destroy();
    seqs_.clear();
    invokes_.clear();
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
    AdoptRoot(std::move(n));
    if (parent) raw->SetParent(parent, false);
    return raw;
}

void Engine::AdoptRoot(std::unique_ptr<SceneNode> node) {
    node->parent_ = nullptr;
    roots_.push_back(std::move(node));
}

std::unique_ptr<SceneNode> Engine::DetachRoot(SceneNode* node) {
    for (auto it = roots_.begin(); it != roots_.end(); ++it)
        if (it->get() == node) {
            auto own = std::move(*it);
            roots_.erase(it);
            return own;
        }
    return nullptr;
}

void Engine::MarkDestroy(SceneNode* n) {
    if (!n || n->destroyPending_) return;
    std::function<void(SceneNode*)> mark = [&](SceneNode* x) {
        x->destroyPending_ = true;
        for (auto& c : x->children_) mark(c.get());
    };
    mark(n);
    pendingDestroy_.push_back(n);
}

void Engine::AwakeTree(SceneNode* root) {
    if (!root->ActiveInHierarchy()) return;
    std::vector<Component*> comps;
    std::function<void(SceneNode*)> walk = [&](SceneNode* n) {
        if (!n->active_) return;
        for (auto& c : n->components_)
            if (!c->awoken_) comps.push_back(c.get());
        for (auto& ch : n->children_) walk(ch.get());
    };
    walk(root);
    for (Component* c : comps) {
        if (c->awoken_) continue;
        c->awoken_ = true;
        c->Awake();
    }
}

void Engine::ForEachComponent(const std::function<bool(Component*)>& fn) const {
    std::function<bool(SceneNode*)> walk = [&](SceneNode* n) {
        if (n->destroyPending_) return true;
        for (auto& c : n->components_)
            if (!fn(c.get())) return false;
        for (auto& ch : n->children_)
            if (!walk(ch.get())) return false;
        return true;
    };
    for (auto& r : roots_)
        if (!walk(r.get())) return;
}

void detail::ForEachComponent(const std::function<bool(Component*)>& fn) {
    Engine::Current().ForEachComponent(fn);
}

void Engine::SetScreenSize(int w, int h) {
    if (w <= 0 || h <= 0 || (w == screenW_ && h == screenH_)) return;
    screenW_ = w;
    screenH_ = h;
    ForEachComponent([](Component* c) {
        if (auto* rt = dynamic_cast<RectTransform*>(c)) rt->Apply();
        return true;
    });
}

void Engine::SetAudioBackend(AudioBackend* a) {
    audio_ = a ? a : &recorder_;
}

// ---- sequences ----

void Engine::StartSequence(Component* owner, TimedSequence seq, const std::string& name) {
    auto h = seq.Release();
    if (!h) return;
    auto rec = std::make_unique<SeqRecord>();
    rec->owner = owner;
    rec->name = name;
    rec->h = h;
    SeqRecord* r = rec.get();
    seqs_.push_back(std::move(rec));
    // The first step runs at once, as the caller expects.
    Resume(*r);
}

void Engine::Resume(SeqRecord& r) {
    if (r.dead || !r.h) return;
    r.running = true;
    r.h.promise().wait = WaitKind::None;
    r.h.resume();
    r.running = false;
    if (r.h.promise().error) {
        try {
            std::rethrow_exception(r.h.promise().error);
        } catch (const std::exception& ex) {
            Log::Info(std::string("Sequence '") + r.name + "' of " +
                      (r.owner ? r.owner->TypeName() : "?") + " failed: " + ex.what());
        }
        r.dead = true;
    }
    if (r.h.done()) r.dead = true;
    if (r.dead) {
        r.h.destroy();
        r.h = {};
    }
}

void Engine::StopSequence(Component* owner, const std::string& name) {
    for (auto& s : seqs_)
        if (s->owner == owner && s->name == name && !s->dead) {
            s->dead = true;
            if (!s->running && s->h) {
                s->h.destroy();
                s->h = {};
            }
        }
}

void Engine::StopAllSequences(Component* owner) {
    for (auto& s : seqs_)
        if (s->owner == owner && !s->dead) {
            s->dead = true;
            if (!s->running && s->h) {
                s->h.destroy();
                s->h = {};
            }
        }
}

bool Engine::IsSequenceRunning(const Component* owner, const std::string& name) const {
    for (auto& s : seqs_)
        if (s->owner == owner && s->name == name && !s->dead) return true;
    return false;
}

size_t Engine::RunningSequenceCount() const {
    size_t n = 0;
    for (auto& s : seqs_) n += !s->dead;
    return n;
}

void Engine::ForgetComponent(Component* c) {
    StopAllSequences(c);
    for (auto& s : seqs_)
        if (s->owner == c) s->owner = nullptr;
    for (auto& i : invokes_)
        if (i->owner == c) i->dead = true;
}

void Engine::RunSequences(bool endOfFrame) {
    uint64_t phase = ++stamp_;
    size_t count = seqs_.size();  // sequences started during this pass wait for the next one
    for (size_t i = 0; i < count; ++i) {
        SeqRecord* r = seqs_[i].get();
        if (r->dead || !r->h || r->running) continue;
        auto& p = r->h.promise();
        if (p.stamp >= phase) continue;
        bool due = false;
        if (endOfFrame) {
            due = p.wait == WaitKind::EndOfFrame;
        } else if (p.wait == WaitKind::NextFrame) {
            due = true;
        } else if (p.wait == WaitKind::Seconds) {
            due = time_ >= p.wakeTime - 1e-6;  // frame times are floats: allow their rounding
        }
        if (due) Resume(*r);
    }
    // Drop finished records, keeping the order of the rest.
    std::erase_if(seqs_,
                  [](const std::unique_ptr<SeqRecord>& s) { return s->dead && !s->running; });
}

void Engine::InvokeRepeating(Component* owner, const std::string& name, std::function<void()> fn,
                             float delay, float rate) {
    auto rec = std::make_unique<InvokeRecord>();
    rec->owner = owner;
    rec->name = name;
    rec->fn = std::move(fn);
    rec->next = time_ + delay;
    rec->rate = rate;
    InvokeRecord* raw = rec.get();
    invokes_.push_back(std::move(rec));
    if (delay <= 0) {
        raw->next = time_ + rate;
        raw->fn();
    }
}

void Engine::CancelInvoke(Component* owner, const std::string& name) {
    for (auto& i : invokes_)
        if (i->owner == owner && (name.empty() || i->name == name)) i->dead = true;
}

void Engine::RunInvokes() {
    size_t count = invokes_.size();
    for (size_t i = 0; i < count; ++i) {
        InvokeRecord* r = invokes_[i].get();
        while (!r->dead && time_ >= r->next - 1e-6) {
            r->next += r->rate > 0 ? r->rate : 1e9;
            r->fn();
        }
    }
    std::erase_if(invokes_, [](const std::unique_ptr<InvokeRecord>& r) { return r->dead; });
}

// ---- destruction ----

void Engine::DestroyNodeNow(SceneNode* n) {
    // Children first, so OnDestroy sees a consistent tree above it.
    std::function<void(SceneNode*)> notify = [&](SceneNode* x) {
        for (auto& ch : x->children_) notify(ch.get());
        for (auto& c : x->components_) {
            StopAllSequences(c.get());
            CancelInvoke(c.get(), "");
            if (c->awoken_) c->OnDestroy();
        }
    };
    notify(n);
    std::unique_ptr<SceneNode> own;
    if (n->parent_) {
        auto& sib = n->parent_->children_;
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
    while (!pendingDestroy_.empty()) {
        auto batch = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        // A node whose ancestor is also in the batch goes with that ancestor.
        for (SceneNode* n : batch) {
            bool underOther = false;
            for (SceneNode* p = n->parent_; p; p = p->parent_)
                if (std::find(batch.begin(), batch.end(), p) != batch.end()) underOther = true;
            if (!underOther && registry_.count(n->id_)) DestroyNodeNow(n);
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
    pendingDelay_ = async ? 1 : 0;
}

void Engine::ApplyPendingLoad() {
    if (pendingScene_.empty()) return;
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    pendingDelay_ = -1;
    // The old scene goes, except nodes that survive loads.
    for (auto& r : roots_)
        if (!r->persistent_) MarkDestroy(r.get());
    CollectDestroyed();
    activeScene_ = name;
    std::vector<SceneNode*> created = content_->InstantiateScene(name);
    for (SceneNode* n : created) AwakeTree(n);
    ForEachComponent([&](Component* c) {
        if (c->node_->persistent_) c->OnSceneLoaded(name);
        return true;
    });
}

// ---- frame ----

void Engine::StartAndUpdate() {
    std::vector<Component*> comps;
    ForEachComponent([&](Component* c) {
        if (c->IsActiveAndEnabled()) comps.push_back(c);
        return true;
    });
    for (Component* c : comps) {
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
        }
        if (!c->started_ && c->IsActiveAndEnabled()) {
            c->started_ = true;
            c->Start();
        }
    }
    for (Component* c : comps)
        if (c->started_ && c->IsActiveAndEnabled()) c->Update();
}

void Engine::AdvanceAnimators() {
    std::vector<Animator*> anims;
    ForEachComponent([&](Component* c) {
        if (auto* a = dynamic_cast<Animator*>(c); a && a->IsActiveAndEnabled()) anims.push_back(a);
        return true;
    });
    for (Animator* a : anims) a->Advance(dt_);
}

void Engine::LateUpdateAll() {
    std::vector<Component*> comps;
    ForEachComponent([&](Component* c) {
        if (c->started_ && c->IsActiveAndEnabled()) comps.push_back(c);
        return true;
    });
    for (Component* c : comps)
        if (c->IsActiveAndEnabled()) c->LateUpdate();
}

void Engine::Step(float dt) {
    Engine* saved = g_current;
    g_current = this;
    ++frame_;
    unscaledDt_ = dt;
    dt_ = dt * timeScale_;
    time_ += dt_;
    ++stamp_;
    input_->BeginFrame();
    input_->Dispatch();
    ++stamp_;
    StartAndUpdate();
    RunInvokes();
    RunSequences(false);
    AdvanceAnimators();
    LateUpdateAll();
    if (render_) render_->Render(RecordDrawList());
    RunSequences(true);
    CollectDestroyed();
    if (!pendingScene_.empty()) {
        if (pendingDelay_ > 0) {
            --pendingDelay_;
        } else {
            ApplyPendingLoad();
        }
    }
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
    std::vector<Component*> comps;
    ForEachComponent([&](Component* c) {
        comps.push_back(c);
        return true;
    });
    for (Component* c : comps)
        if (c->awoken_) c->OnApplicationPause(paused);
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
        if (c->awoken_) c->OnApplicationQuit();
    // Writes that no explicit save covered are kept at a normal quit.
    store_->Save();
}

// ---- platform namespaces ----

float Time::DeltaTime() {
    return Engine::Current().DeltaTime();
}
float Time::UnscaledDeltaTime() {
    return Engine::Current().UnscaledDeltaTime();
}
double Time::Now() {
    return Engine::Current().Now();
}
float Time::TimeScale() {
    return Engine::Current().TimeScale();
}
void Time::SetTimeScale(float s) {
    Engine::Current().SetTimeScale(s);
}
uint64_t Time::FrameCount() {
    return Engine::Current().FrameCount();
}

double detail::SequenceClock() {
    return Engine::Current().Now();
}
uint64_t detail::SequenceStamp() {
    return Engine::Current().Stamp();
}

int Screen::Width() {
    return Engine::Current().ScreenWidth();
}
int Screen::Height() {
    return Engine::Current().ScreenHeight();
}

Vec3 Screen::ScreenToWorld(Vec3 s) {
    Engine& e = Engine::Current();
    float ppu = e.PixelsPerUnit();
    // The camera sits 10 units in front of the scene plane, looking at it.
    return {(s.x - e.ScreenWidth() / 2.0f) / ppu, (e.ScreenHeight() / 2.0f - s.y) / ppu,
            s.z - 10.0f};
}

Vec2 Screen::WorldToScreen(Vec3 w) {
    Engine& e = Engine::Current();
    float ppu = e.PixelsPerUnit();
    return {w.x * ppu + e.ScreenWidth() / 2.0f, e.ScreenHeight() / 2.0f - w.y * ppu};
}

int Random::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    std::uniform_int_distribution<int> d(lo, hi - 1);
    return d(Engine::Current().Rng());
}
void Random::Seed(uint64_t seed) {
    Engine::Current().Rng().seed(seed);
}

SceneNode* Scene::Find(const std::string& path) {
    if (path.empty()) return nullptr;
    size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (SceneNode* r : Engine::Current().Roots()) {
        if (r->Name() != first || r->IsDestroyed() || !r->ActiveSelf()) continue;
        SceneNode* n = slash == std::string::npos ? r : r->FindChild(path.substr(slash + 1));
        if (n && n->ActiveInHierarchy()) return n;
    }
    // A bare name finds the first active node of that name anywhere.
    if (slash == std::string::npos) {
        SceneNode* found = nullptr;
        std::function<bool(SceneNode*)> walk = [&](SceneNode* n) {
            if (!n->ActiveSelf() || n->IsDestroyed()) return true;
            if (n->Name() == path) {
                found = n;
                return false;
            }
            for (auto& c : n->Children())
                if (!walk(c.get())) return false;
            return true;
        };
        for (SceneNode* r : Engine::Current().Roots())
            if (!walk(r)) break;
        return found;
    }
    return nullptr;
}

std::vector<SceneNode*> Scene::FindAllWithTag(const std::string& tag) {
    std::vector<SceneNode*> out;
    std::function<void(SceneNode*)> walk = [&](SceneNode* n) {
        if (!n->ActiveSelf() || n->IsDestroyed()) return;
        if (n->Tag() == tag) out.push_back(n);
        for (auto& c : n->Children()) walk(c.get());
    };
    for (SceneNode* r : Engine::Current().Roots()) walk(r);
    return out;
}

SceneNode* Scene::FindWithTag(const std::string& tag) {
    auto all = FindAllWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

SceneNode* Scene::MainCamera() {
    return FindWithTag("MainCamera");
}

SceneNode* Scene::CreateNode(const std::string& name, SceneNode* parent) {
    return Engine::Current().CreateNode(name, parent);
}

void Scene::Load(const std::string& name) {
    Engine::Current().RequestLoad(name, false);
}
void Scene::LoadAsync(const std::string& name) {
    Engine::Current().RequestLoad(name, true);
}
const std::string& Scene::ActiveName() {
    return Engine::Current().ActiveSceneName();
}
std::vector<SceneNode*> Scene::Roots() {
    return Engine::Current().Roots();
}

}  // namespace tidy
