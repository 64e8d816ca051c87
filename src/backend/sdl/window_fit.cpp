#include "backend/sdl/window_fit.h"

#include <algorithm>
#include <cmath>

namespace tidy::sdl {

WindowPlace FitWindow(int wantedW, int wantedH, const WindowPlace& usable) {
    const int roomW = usable.w - kFrameAllowanceW, roomH = usable.h - kFrameAllowanceH;
    int w = wantedW, h = wantedH;
    if (w > roomW || h > roomH) {
        // The same shape, scaled down until both sides fit.
        const double k =
            std::min(static_cast<double>(roomW) / wantedW, static_cast<double>(roomH) / wantedH);
        w = static_cast<int>(std::floor(wantedW * k));
        h = static_cast<int>(std::floor(wantedH * k));
    }
    w = std::max(w, kMinWindowW);
    h = std::max(h, kMinWindowH);
    // Window and title bar together centred in the usable area.
    const int x = std::max(usable.x, usable.x + (usable.w - w) / 2);
    const int y = std::max(usable.y, usable.y + (usable.h - h) / 2 + kFrameAllowanceH / 2);
    return {x, y, w, h};
}

}  // namespace tidy::sdl
