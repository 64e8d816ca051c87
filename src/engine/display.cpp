// The display's sleep setting, kept on the engine: a desktop has nothing to switch.
#include "platform/display.h"

#include "engine/engine.h"

namespace tidy {

void Display::SetNeverSleep(bool on) {
    if (auto* e = Engine::CurrentOrNull()) e->neverSleep = on;
}
bool Display::NeverSleep() {
    auto* e = Engine::CurrentOrNull();
    return e && e->neverSleep;
}

}  // namespace tidy
