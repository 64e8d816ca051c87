// A cleaning tool in its slot: the duster, brush or sponge of the room. The player drags it onto
// dirt of its kind; a drop that covers some wipes it away and the tool flies home, a drop that
// covers none sends it straight back.
#pragma once
#include <array>

#include "items/input_gate.h"
#include "platform/scene.h"
#include "platform/sequence.h"
#include "state/item_data.h"

namespace tidy {

class CleaningTool : public Component {
  public:
    CleaningTool();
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

    // The slot of the tool being dragged or cleaning (0: none): the lock between the tools and
    // the items, taken at an accepted drag begin and given back once the tool is home.
    static inline int activeToolNo = 0;
    // A cleaning sequence runs (the countdown does not run out meanwhile). Any drag begin on any
    // tool clears it.
    static inline bool bCleaning = false;

    // How far around the tool a drop finds dirt, in world units.
    static constexpr float kReach = 0.5f;

    // The tools of a room by slot: duster, brush, sponge for rooms 1 to 8.
    static std::array<ToolType, 3> ReturnRoomTools(int room);
    // The animation trigger of a kind's wipe, and where the tool wipes relative to the dirt.
    static const char* CleanTrigger(ToolType type);
    static Vec3 WipeOffset(ToolType type);

    // Whether the tool may be picked up now: the level's gate, then its own state (used up,
    // already dragged, on its way home). A drag begin stops at OutOfTime before it clears the
    // shared cleaning flag, and clears it before it stops for any other refusal.
    GateVerdict PickUpGate() const;

    // Sends the tool home from wherever it is (the tutorial's demonstration ends with it).
    void StartMoveBack();

    // First frame: clears the shared flags, seats the tool in its slot and remembers the slot.
    void Start() override;
    // A tool in the player's hand when the time runs out goes home.
    void Update() override;
    uint32_t PointerEvents() const override { return kBeginDrag | kDrag | kEndDrag; }
    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;
    void Bind(Fields& f) override;

  private:
    // Flies to the dirt, wipes for as long as the wiping animation lasts, flies home.
    TimedSequence CleanAndMoveBack(Vec3 target);
    // Flies home without wiping.
    TimedSequence MoveBack();
    // Out of the slot's clip for the flight home: under the slot again, its mask and background
    // off.
    void LeaveForHome();
    // The end of both flights home: on its place, the slot as it was, the lock given back.
    void ArriveHome();
    // One step of a flight: t grows by `step`, the tool moves to the interpolation between where
    // it is and `target` at t, which eases the arrival. Returns the wait before the next step.
    float StepToward(Vec3 target, float& t, float step);
    // The point under the pointer at the depth the tool is carried at, plus the grip offset.
    Vec3 HeldAt(Vec2 screen) const;
    // The slot's mask and background image, off while the tool flies outside its clip.
    void SetSlotLook(bool on) const;
};

}  // namespace tidy
