#include "items/register_items.h"

#include "items/cleaning_tool.h"
#include "items/item.h"
#include "platform/component_registry.h"

namespace tidy {

void RegisterItemsComponents() {
    ComponentRegistry::Register<Item>("Item");
    ComponentRegistry::Register<CleaningTool>("CleaningTool");
}

}  // namespace tidy
