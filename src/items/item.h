// An item of the room: its record from the room table and the state of its task.
// How it takes taps and drags, snaps and carries out its action is built on these fields.
#pragma once
#include <string>
#include <vector>

#include "items/input_gate.h"
#include "platform/scene.h"
#include "state/item_data.h"

namespace tidy {

class Item : public Component {
  public:
    const char* TypeName() const override { return "Item"; }

    bool bTaskCompleted = false;
    ItemActionType itemActionType = ItemActionType::rotate;
    float startRotation = 0;
    float endRotation = 0;
    float endScaleFactor = 1;
    bool bDrag = false;
    Vec3 StartPosition;
    NodeRef EndPosition;
    float SnapItemOffset = 1.13f;
    float x = 0, y = 0;
    Vec3 diffPos;
    int sortingOrder = 0;
    std::string itemHolder;
    bool destroyWithItemHolder = false;
    std::string DepnedentItemsList;
    std::string ContainingItemsList;
    std::vector<NodeRef> alternativeEndPositions;
    std::string alternativePrefabsName;
    std::string selectedAltPrefabName;
    bool bMovingBack = false;
    bool bRotated = false;

    static inline bool bCleaning = false;
    static inline float TopBorder = 0;
    static inline float LeftBorder = 0;

    // Whether a tap or a drag begin may act now: the item's own state first, then the level's
    // gate. TutorialStep means it is the input the tutorial waits for, which moves its step on.
    GateVerdict TapGate() const {
        if (bTaskCompleted) return GateVerdict::Busy;
        return InputGate::ItemTap(node().Name(), itemActionType);
    }
    GateVerdict DragBeginGate() const {
        if (bTaskCompleted || bMovingBack) return GateVerdict::Busy;
        return InputGate::ItemDragBegin(node().Name());
    }

    void Bind(Fields& f) override { f.Field("SnapItemOffset", SnapItemOffset); }
};

}  // namespace tidy
