// The game harness with a room started: "Room" loaded for a room number, its first frame run.
#pragma once
#include "game_harness.h"
#include "level/room_scene.h"

namespace tidy::test {

class RoomFixture : public GameHarness {
  protected:
    // Boots an engine and loads "Room" for `room`, stepping the first frame. Each start begins
    // from fresh statics, as a new run of the app would.
    void StartRoom(int room, uint64_t seed = 1, int w = 1280, int h = 720);
    // A new set-up of the room that is loaded, as a replay does.
    void Reload() { LoadNow("Room"); }
    RoomScene& Room();
};

}  // namespace tidy::test
