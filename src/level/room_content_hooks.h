// Teaches the content loader the room files: the templates "Items/RoomN/<name>", the pictures
// they and the backgrounds define, and the generator "roomAnchors" that builds a room's anchors
// and trash area in a scene.
#pragma once

#include "level/room_content.h"

namespace tidy {

// Registers the hooks; repeating it changes nothing.
void RegisterRoomContent();

// Room `room`'s file in the running engine's content, read and checked once.
const RoomContent& LoadedRoom(int room);

}  // namespace tidy
