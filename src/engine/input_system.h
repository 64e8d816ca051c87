// Pointer and back-key input: hit tests through colliders and UI rectangles (topmost first,
// stopped by an input blocker), click versus drag by movement, and event dispatch.
#pragma once
#include <vector>

#include "platform/scene.h"

namespace tidy {

class Engine;

class InputSystem {
  public:
    enum Kind { kDown, kMove, kUp, kBack };
    struct Event {
        Kind kind;
        Vec2 pos;
    };
    explicit InputSystem(Engine& e) : engine_(e) {}
    void Queue(Event e) { queue_.push_back(e); }
    void BeginFrame();
    void Dispatch();

    bool BackKeyDown() const { return backDown_; }
    bool PointerHeld() const { return held_ || pressedThisFrame_; }
    bool PointerReleased() const { return releasedThisFrame_; }
    Vec2 PointerPosition() const { return pos_; }
    bool multiTouch = true;
    // Movement in screen pixels after which a press becomes a drag.
    float dragThreshold = 10.0f;

    // The node a press at `screen` would hit (topmost), or null.
    SceneNode* HitTest(Vec2 screen) const;

  private:
    SceneNode* HandlerFor(SceneNode* hit, uint32_t mask) const;
    void Send(SceneNode* target, uint32_t mask, const PointerEvent& ev);
    Engine& engine_;
    std::vector<Event> queue_;
    bool backDown_ = false;
    bool held_ = false;
    bool pressedThisFrame_ = false;
    bool releasedThisFrame_ = false;
    bool dragging_ = false;
    bool exited_ = false;
    Vec2 pos_, pressPos_;
    NodeRef pressHit_, pressTarget_, dragTarget_;
};

}  // namespace tidy
