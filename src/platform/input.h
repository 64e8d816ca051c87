// Input: one pointer (touch or mouse), the device back key.
#pragma once
#include "platform/math.h"

namespace tidy::Input {

// The back key as the key code the device's back button produces.
constexpr int kKeyEscape = 27;
bool GetKeyDown(int keyCode);  // went down in this frame
bool PointerHeld();            // the primary pointer is down in this frame
bool PointerReleased();        // the primary pointer went up in this frame
Vec2 PointerPosition();        // screen pixels, origin top-left
void SetMultiTouchEnabled(bool on);
bool MultiTouchEnabled();

}  // namespace tidy::Input
