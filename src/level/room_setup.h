// Room set-up: turns the shared "Room" layout into room n (n = RoomScene::selectedRoom) when
// the scene starts. Sizes the room to the screen when the component is created; on the first
// frame resets the level, loads the background, keeps only room n's containers and builds the
// tools, the items and their hint pictures; holds the level paused for its first 2 seconds.
#pragma once
#include <string>

#include "platform/scene.h"
#include "platform/sequence.h"
#include "state/items_data.h"

namespace tidy {

class RoomScene;

class RoomSetup {
  public:
    explicit RoomSetup(RoomScene& room) : room_(room) {}

    // When the component is created.
    void Awake();
    // On the component's first frame.
    void Start();

  private:
    // The first frame's steps, in the order Start runs them.
    void ResetVideoFlagsAndTouch();
    void InitGameState();
    void PrepareTutorial();
    void ResetLevelCounters();
    void HoldStartPause();
    void StartNewLevel();
    void LoadBackground();
    void KeepOnlyThisRoom();
    void OffsetRoomPicture();
    void ClearAnchorPlaceholders();
    void CreateTools();
    void CreateItems();

    // One row of the room table: the item on a start anchor, configured from the row.
    void CreateItem(const OrderedItemMap::Entry& entry);
    // The finished look of an item on the hint layer; `anchor` is where it sits.
    void CreateHintPicture(const ItemData& d, const std::string& name, const std::string& anchor);
    TimedSequence WaitStart();

    RoomScene& room_;
};

}  // namespace tidy
