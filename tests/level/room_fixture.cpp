/*
 * Replaces any running engine with one showing the chosen room, whose RoomScene tests then look up
 * afresh.
 */
#include "room_fixture.h"

#include <stdexcept>

#include "app/game_setup.h"
#include "platform/scene.h"

namespace tidy::test {

void RoomFixture::StartRoom(int room, uint64_t seed, int w, int h) {
    engine.reset();
    ResetGameStatics();
    HarnessOptions options;
    options.seed = seed;
    options.width = w;
    options.height = h;
    StartEngine(options);
    // The room is set before the load because LoadNow receives only the scene name.
    SetDevelopmentRoom(room);
    LoadNow("Room");
}

RoomScene& RoomFixture::Room() {
    auto* rs = Scene::FindObjectOfType<RoomScene>();
    if (!rs) throw std::runtime_error("no RoomScene in the loaded scene");
    return *rs;
}

}  // namespace tidy::test
