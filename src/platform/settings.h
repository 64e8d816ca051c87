// The player's settings of the running engine: the one store it opened at start-up.
#pragma once
#include "platform/settings_store.h"

namespace tidy::Settings {

// Throws std::logic_error when no engine is running.
SettingsStore& Store();

}  // namespace tidy::Settings
