/*
 * Ties four item component types to the names the component registry knows them by; it must run
 * before anything asks for them by name.
 */
#include "items/register_items.h"

#include "items/cleaning_tool.h"
#include "items/glow.h"
#include "items/item.h"
#include "items/particles_controller.h"
#include "platform/component_registry.h"

namespace tidy {

void RegisterItemsComponents() {
    ComponentRegistry::Register<Item>("Item");
    ComponentRegistry::Register<CleaningTool>("CleaningTool");
    ComponentRegistry::Register<Glow>("Glow");
    ComponentRegistry::Register<ParticlesController>("ParticlesController");
}

}  // namespace tidy
