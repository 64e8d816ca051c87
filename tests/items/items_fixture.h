// A room as the player meets it for item tests: the process-wide objects of "Boot" (so cues
// are heard), room n set up and its start pause over, and a finger that can hold a drag.
#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "game_harness.h"
#include "items/item.h"

namespace tidy {
inline void PrintTo(const Vec3& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
}  // namespace tidy

namespace tidy::test {

class ItemsFixture : public GameHarness {
  protected:
    // Room `room` set up from fresh statics, past its 2 seconds of start pause.
    void StartRoom(int room, uint64_t seed = 1);

    // The items of that node name that still take input, in tree order.
    std::vector<Item*> Items(const std::string& name);
    // The one live item of that name (fails the test if there is none).
    Item& TheItem(const std::string& name);

    // A finger on the item's centre, moved so that the item lands at `world`, held there.
    void Hold(Item& item, Vec3 world, int moves = 6);
    void Release();
    // Hold and release in one.
    void DragTo(Item& item, Vec3 world) {
        Hold(item, world);
        Release();
    }
    // A tap on the centre of the live item of that name.
    void TapItem(const std::string& name);
    // Dragged onto its end anchor and left to arrive.
    void Place(const std::string& name);

    // Steps until no click or error cue is playing: a playing click is not started again.
    void QuietCues();
    // How often the sound manager's source `cue` ("error", "toolClick") has played.
    int Played(const std::string& cue);

  private:
    Vec2 finger_;
};

}  // namespace tidy::test
