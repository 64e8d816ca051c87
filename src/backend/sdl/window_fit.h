// Where the window opens when no size was asked for: the game's size when it fits the desktop's
// usable area, else the largest window of the same shape that does, centred in that area.
#pragma once

namespace tidy::sdl {

struct WindowPlace {
    int x = 0, y = 0;  // the drawing area's top-left corner, desktop pixels
    int w = 0, h = 0;  // the drawing area's size
    bool operator==(const WindowPlace&) const = default;
};

// The desktop adds a title bar and borders that are unknown until the window is shown; this
// much is kept free for them.
constexpr int kFrameAllowanceW = 16, kFrameAllowanceH = 48;
// The smallest window the game draws in.
constexpr int kMinWindowW = 320, kMinWindowH = 180;

// `usable` is the display's area without task bars (x, y, w, h). A display too small even for
// the smallest window gets the smallest window.
WindowPlace FitWindow(int wantedW, int wantedH, const WindowPlace& usable);

}  // namespace tidy::sdl
