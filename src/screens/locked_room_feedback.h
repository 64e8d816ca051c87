// On each room card of the map: a tap on a locked room (its button not interactable) shakes the
// card and plays the error cue, so the player sees the room is closed rather than nothing at all.
#pragma once
#include "platform/scene.h"
#include "platform/sequence.h"
#include "platform/ui.h"

namespace tidy {

class LockedRoomFeedback : public Component {
  public:
    const char* TypeName() const override { return "LockedRoomFeedback"; }

    static constexpr float kShakeSeconds = 0.4f;
    static constexpr float kShakePx = 14.0f;  // the first swing; the swings die away
    static constexpr float kShakeHz = 10.0f;

    uint32_t PointerEvents() const override { return kPointerClick; }
    void OnPointerClick(const PointerEvent&) override;
    void Start() override;

  private:
    TimedSequence Shake();
    RectTransform* Rect();
    Vec2 rest_;  // where the card stands when not shaking
};

}  // namespace tidy
