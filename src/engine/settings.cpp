/*
 * Fetches the settings store from the current engine on each call.
 */
#include "platform/settings.h"

#include "engine/engine.h"

namespace tidy {

SettingsStore& Settings::Store() {
    return Engine::Current().Store();
}

}  // namespace tidy
