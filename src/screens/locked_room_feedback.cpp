/*
 * Answers a click on a card whose Button exists but is not interactable with an error sound and a
 * short sideways shake. Start records the resting position, and every frame of the shake is
 * computed from it, so offsets never add up.
 */
#include "screens/locked_room_feedback.h"

#include <cmath>
#include <numbers>

#include "platform/content_error.h"
#include "platform/time.h"
#include "services/sound_manager.h"

namespace tidy {

RectTransform* LockedRoomFeedback::Rect() {
    auto* rt = node().GetComponent<RectTransform>();
    if (!rt)
        throw ContentError("LockedRoomFeedback on '" + node().Path() +
                           "': the card needs a RectTransform");
    return rt;
}

void LockedRoomFeedback::Start() {
    rest_ = Rect()->anchoredPosition;
}

void LockedRoomFeedback::OnPointerClick(const PointerEvent&) {
    const Button* button = node().GetComponent<Button>();
    if (!button || button->IsInteractable()) return;
    if (auto* sound = SoundManager::Instance()) sound->Play_Error();
    // A tap during a shake starts it again from the card's place.
    StopSequence("Shake");
    Rect()->SetAnchoredPosition(rest_);
    StartSequence(Shake(), "Shake");
}

TimedSequence LockedRoomFeedback::Shake() {
    const double start = Time::Now();
    for (;;) {
        const float t = static_cast<float>(Time::Now() - start);
        if (t >= kShakeSeconds) break;
        // The swing shrinks linearly: at t = 0.025 s the sine is 1 and the offset is 14 * (1 -
        // 0.0625) = 13.125 px.
        const float swing = kShakePx * (1 - t / kShakeSeconds) *
                            std::sin(2 * std::numbers::pi_v<float> * kShakeHz * t);
        Rect()->SetAnchoredPosition({rest_.x + swing, rest_.y});
        co_await NextFrame();
    }
    // The last frame drawn may be off centre.
    Rect()->SetAnchoredPosition(rest_);
}

}  // namespace tidy
