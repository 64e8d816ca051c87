// Checks that each room's content supplies every anchor, template and B variant its table names,
// and that the "Room" layout has every node the set-up looks up. Each problem is one line naming
// the room, the row and the missing name. Reads the running engine's content.
#pragma once
#include <string>
#include <vector>

namespace tidy {

class RoomTables;

std::vector<std::string> CheckRoomContent(const RoomTables& tables);

}  // namespace tidy
