// The screen: its size in pixels, and conversions between screen and world.
#pragma once
#include "platform/math.h"

namespace tidy::Screen {

int Width();
int Height();
// Screen pixels (origin top-left) at a depth in front of the camera to a world point.
Vec3 ScreenToWorld(Vec3 screen);
Vec2 WorldToScreen(Vec3 world);

}  // namespace tidy::Screen
