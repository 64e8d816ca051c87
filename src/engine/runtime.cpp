/*
 * Tells whether a current engine exists, without requiring one.
 */
#include "platform/runtime.h"

#include "engine/engine.h"

namespace tidy {

bool Runtime::EngineRunning() {
    return Engine::CurrentOrNull() != nullptr;
}

}  // namespace tidy
