// A cleaning tool in its slot: the duster, brush or sponge of the room.
#pragma once
#include <array>

#include "items/input_gate.h"
#include "platform/scene.h"
#include "state/item_data.h"

namespace tidy {

class CleaningTool : public Component {
  public:
    const char* TypeName() const override { return "CleaningTool"; }

    ToolType toolType = ToolType::none;
    Vec3 StartPosition;
    bool bIskoriscen = false;
    bool bDrag = false;
    NodeRef StartParent;
    NodeRef ActiveToolParent;
    float x = 0, y = 0;
    Vec3 diffPos;
    int ToolNo = 0;
    bool bMovingBack = false;

    static inline int activeToolNo = 0;
    static inline bool bCleaning = false;

    // The tools of a room by slot: duster, brush, sponge for rooms 1 to 8.
    static std::array<ToolType, 3> ReturnRoomTools(int room);

    // Whether the tool may be picked up now: the level's gate, then its own state (used up,
    // already dragged). A drag begin stops at OutOfTime before it clears the shared cleaning
    // flag, and clears it before it stops for any other refusal.
    GateVerdict PickUpGate() const;

    // First frame: clears the shared flags, seats the tool in its slot and remembers the slot.
    void Start() override;
    void Bind(Fields& f) override;
};

}  // namespace tidy
