#include "level/register_level.h"

#include "level/room_scene.h"
#include "level/tutorial.h"
#include "platform/component_registry.h"

namespace tidy {

void RegisterLevelComponents() {
    ComponentRegistry::Register<RoomScene>("RoomScene");
    ComponentRegistry::Register<Tutorial>("Tutorial");
}

}  // namespace tidy
