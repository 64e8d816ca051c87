/*
 * Hands a game's component types to ComponentFactory, beside the engine's own.
 */
#include "platform/component_registry.h"

#include "engine/content_library.h"

namespace tidy {

void ComponentRegistry::Register(const std::string& type, Create create) {
    ComponentFactory::Register(type, std::move(create));
}

}  // namespace tidy
