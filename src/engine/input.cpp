/*
 * Answers input queries from the current engine's InputSystem, so the pointer and multi-touch
 * calls throw when no engine exists.
 */
#include "platform/input.h"

#include "engine/engine.h"
#include "engine/input_system.h"

namespace tidy {

// Escape is the only key known here; any other code gives false before the engine is looked up.
bool Input::GetKeyDown(int keyCode) {
    return keyCode == kKeyEscape && Engine::Current().Input().BackKeyDown();
}
bool Input::PointerHeld() {
    return Engine::Current().Input().PointerHeld();
}
bool Input::PointerReleased() {
    return Engine::Current().Input().PointerReleased();
}
Vec2 Input::PointerPosition() {
    return Engine::Current().Input().PointerPosition();
}
void Input::SetMultiTouchEnabled(bool on) {
    Engine::Current().Input().multiTouch = on;
}
bool Input::MultiTouchEnabled() {
    return Engine::Current().Input().multiTouch;
}

}  // namespace tidy
