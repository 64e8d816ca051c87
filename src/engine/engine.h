// The engine: owns the scene tree, the clock, input, the scheduler and content, and runs frames.
//
// Frame order (Step):
//   1. clock advances; input events queued since the last frame are dispatched
//   2. Start for components that have not started, then Update
//   3. delayed and repeating calls that are due, then sequences waiting for a frame or for
//      seconds (the scheduler, engine/scheduler.h)
//   4. animators advance; LateUpdate
//   5. render (when a backend is attached), keeping the draw list for LastDrawList
//   6. sequences waiting for the end of the frame
//   7. nodes destroyed during the frame are removed
//   8. a pending scene load is applied (the scene is replaced; nodes that survive loads stay,
//      and their components hear OnSceneLoaded)
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/draw_cmd.h"
#include "engine/scheduler.h"
#include "platform/math.h"
#include "platform/scene.h"

namespace tidy {

class SettingsStore;
class ContentLibrary;
class AudioSource;
class InputSystem;

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual void OnPlay(AudioSource& src) = 0;
    virtual void OnStop(AudioSource& src) = 0;
    virtual void OnChange(AudioSource& src) = 0;  // volume or mute changed
    virtual void OnDestroyed(AudioSource& src) = 0;
    virtual double ClipLength(const std::string& clip) const = 0;  // seconds, 0 if unknown
};

// Records audio events without making sound: the headless backend.
class RecordingAudio : public AudioBackend {
  public:
    struct Event {
        double time;
        std::string clip;
        std::string what;  // "play", "stop", "mute", "unmute", "volume"
        bool audible;      // not muted and volume above 0 when it happened
    };
    std::map<std::string, double> clipLengths;
    std::vector<Event> events;
    void OnPlay(AudioSource& src) override;
    void OnStop(AudioSource& src) override;
    void OnChange(AudioSource& src) override;
    void OnDestroyed(AudioSource&) override {}
    double ClipLength(const std::string& clip) const override;
};

struct EngineOptions {
    int screenWidth = 1280;
    int screenHeight = 720;
    std::filesystem::path contentDir;
    std::filesystem::path storeFile;  // empty: the user's data directory
    uint64_t seed = 0;                // 0: seeded from the clock
};

class Engine {
  public:
    explicit Engine(EngineOptions options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* CurrentOrNull();

    // One frame of `dt` real seconds (game time advances by dt times the time scale).
    void Step(float dt);

    // Input from the backend or a script, screen pixels, origin top-left.
    void QueuePointerDown(Vec2 p);
    void QueuePointerMove(Vec2 p);
    void QueuePointerUp(Vec2 p);
    void QueueBackKey();
    void SendApplicationPause(bool paused);
    void SendApplicationQuit();

    // Scenes.
    void RequestLoad(const std::string& name, bool async);
    bool HasScene(const std::string& name) const;
    const std::string& ActiveSceneName() const { return activeScene_; }
    // Applies a requested load now (used before the first frame).
    void ApplyPendingLoad();
    std::vector<SceneNode*> Roots() const;
    SceneNode* CreateNode(const std::string& name, SceneNode* parent);
    void AdoptRoot(std::unique_ptr<SceneNode> node);
    std::unique_ptr<SceneNode> DetachRoot(SceneNode* node);

    // Registry of live nodes by id.
    SceneNode* Lookup(uint64_t id) const;
    uint64_t Register(SceneNode* n);
    void Unregister(uint64_t id);
    void MarkDestroy(SceneNode* n);

    // Awake for components of a subtree that have not woken (active nodes only).
    void AwakeTree(SceneNode* root);

    // Sequences and delayed calls.
    Scheduler& Schedule() { return scheduler_; }
    size_t RunningSequenceCount() const { return scheduler_.RunningSequenceCount(); }

    // Clock.
    double Now() const { return time_; }
    float DeltaTime() const { return dt_; }
    float UnscaledDeltaTime() const { return unscaledDt_; }
    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s; }
    uint64_t FrameCount() const { return frame_; }
    uint64_t Stamp() const { return scheduler_.Stamp(); }

    // Screen.
    int ScreenWidth() const { return screenW_; }
    int ScreenHeight() const { return screenH_; }
    void SetScreenSize(int w, int h);
    // The camera: the world height the screen shows (the layout's screen rectangle is 100 px to
    // the unit of it) and the colour where nothing is drawn. Each scene load starts from 7.2
    // units on black; a CameraFit in the scene sets its own.
    void SetView(float worldHeight, Color background);
    float ViewHeight() const { return viewH_; }
    const Color& Background() const { return background_; }
    float PixelsPerUnit() const { return screenH_ / viewH_; }

    std::mt19937_64& Rng() { return rng_; }
    SettingsStore& Store() { return *store_; }
    ContentLibrary& Content() { return *content_; }
    InputSystem& Input() { return *input_; }

    void SetRenderBackend(RenderBackend* r) { render_ = r; }
    void SetAudioBackend(AudioBackend* a);
    AudioBackend& Audio() { return *audio_; }
    RecordingAudio* Recorder() { return &recorder_; }

    // Draw list of the tree as it stands now, back to front.
    std::vector<DrawCmd> BuildDrawList() const;
    // What the last frame drew, as a window shows it. Headless, it is built on the first request
    // after a frame, from the tree as that frame left it: building it every frame would cost
    // more than an idle frame itself.
    const std::vector<DrawCmd>& LastDrawList() const;

    // Every live component, in tree order (roots first to last, depth first).
    void ForEachComponent(const std::function<bool(Component*)>& fn) const;

    bool neverSleep = false;

  private:
    void CollectDestroyed();
    void DestroyNodeNow(SceneNode* n);
    void StartAndUpdate();
    void LateUpdateAll();
    void AdvanceAnimators();
    // Every enabled component on an active node, in tree order, into `out`.
    void CollectLiveComponents(std::vector<Component*>& out) const;
    // Kept from frame to frame so that a frame allocates nothing for them.
    std::vector<Component*> updateList_, animList_, lateList_;

    EngineOptions opts_;
    std::vector<std::unique_ptr<SceneNode>> roots_;
    std::unordered_map<uint64_t, SceneNode*> registry_;
    uint64_t nextId_ = 1;
    std::vector<SceneNode*> pendingDestroy_;
    Scheduler scheduler_;
    std::string activeScene_;
    std::string pendingScene_;
    int pendingDelay_ = -1;  // frames to wait before applying pendingScene_
    double time_ = 0;
    float dt_ = 0, unscaledDt_ = 0, timeScale_ = 1;
    uint64_t frame_ = 0;
    int screenW_, screenH_;
    float viewH_;
    Color background_{0, 0, 0, 1};
    void ApplyLayout();
    std::mt19937_64 rng_;
    std::unique_ptr<SettingsStore> store_;
    std::unique_ptr<ContentLibrary> content_;
    std::unique_ptr<InputSystem> input_;
    RenderBackend* render_ = nullptr;
    // Builds this frame's draw list and keeps it for LastDrawList.
    const std::vector<DrawCmd>& RecordDrawList() const;
    mutable std::vector<DrawCmd> lastDraw_;
    mutable uint64_t drawnFrame_ = 0;  // the frame lastDraw_ shows
    RecordingAudio recorder_;
    AudioBackend* audio_ = &recorder_;
    Engine* previous_ = nullptr;
};

}  // namespace tidy
