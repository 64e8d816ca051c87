// The level-wide state that outlives a scene and that items, tools, screens and the level share.
// The level's RoomScene names these under its own statics; they live here so that the items and
// the map can reach them without reaching up into the level.
#pragma once
#include <array>

namespace tidy {

struct LevelState {
    static inline int selectedRoom = 1;
    static inline std::array<int, 3> ToolActionsLeft{0, 0, 0};
    static inline bool bPause = true;
    static inline bool bMoreOptionsMenu = false;
    static inline bool bTaskAnim = false;
};

}  // namespace tidy
