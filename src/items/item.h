// An item of the room: its record from the room table and the state of its task, how it takes
// taps and drags, how a drop is judged, and the actions that complete its task.
#pragma once
#include <string>
#include <vector>

#include "items/input_gate.h"
#include "platform/scene.h"
#include "platform/sequence.h"
#include "state/item_data.h"

namespace tidy {

class SpriteRenderer;

class Item : public Component {
  public:
    Item();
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

    // Starts the turn of a rotate item, once.
    void Rotate();
    // A cleaning tool has wiped this item: it fades out and completes its task.
    void FadeOut_CleaningTool();
    // Points the highlight glow at this item, or releases it (nothing without a "GLOW" node).
    void SetGlow();
    void ReleaseGlow();

    void Start() override;
    void Update() override;
    uint32_t PointerEvents() const override {
        return kPointerClick | kBeginDrag | kDrag | kEndDrag;
    }
    void OnPointerClick(const PointerEvent& e) override;
    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;

    void Bind(Fields& f) override { f.Field("SnapItemOffset", SnapItemOffset); }

  private:
    void JudgeDrop();
    // The first free alternative end anchor within reach becomes the end anchor; false if none.
    bool TakeAlternativeEnd(Vec3 pos);
    void StartMoveBack();
    void ChangeSprite();
    void EraseSprite();
    // The B variant `name` of this room under the end anchor, with no input of its own.
    SceneNode* PlaceBVariant(const std::string& name, Vec3 scale);
    void RecordInHolder(SceneNode& placed);
    void SendTaskCompleted(Vec3 worldPos);
    // The last task's sequence holds the level still from its start.
    static void PauseIfLastTask();
    SpriteRenderer* Sprite() const;
    // Back in the room's layer with the draw order it had before the drag.
    void RestoreDrawOrder();

    TimedSequence SnapToPosition();
    TimedSequence MoveBack();
    TimedSequence RotateSprite(float waitTime, float rotateTime);
    TimedSequence FadeOutSprite(float waitTime, float fadeTime);
    TimedSequence CiscenjeJeUToku();
};

}  // namespace tidy
