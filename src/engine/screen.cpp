#include "platform/screen.h"

#include "engine/engine.h"

namespace tidy {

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

}  // namespace tidy
