#include "level/register_level.h"

#include "level/game_timer.h"
#include "level/room_content_hooks.h"
#include "level/room_scene.h"
#include "level/tutorial.h"
#include "platform/component_registry.h"

namespace tidy {

void RegisterLevelComponents() {
    ComponentRegistry::Register<RoomScene>("RoomScene");
    ComponentRegistry::Register<Tutorial>("Tutorial");
    ComponentRegistry::Register<GameTimer>("GameTimer");
    // "Items/RoomN/..." templates, room art and the generated anchors come from the room files.
    RegisterRoomContent();
}

}  // namespace tidy
