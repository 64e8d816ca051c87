#include "level/task_progress.h"

#include <string>

#include "items/particles_controller.h"
#include "level/room_scene.h"
#include "platform/content_error.h"
#include "platform/log.h"
#include "state/game_data.h"

namespace tidy {

void TaskProgress::TaskCompleted(Vec3 itemPos) {
    ShootToCounter(itemPos);
    ++GameData::CompletedTasks;
    if (GameData::CompletedTasks >= GameData::TotalTasks) {
        GameData::CompletedTasks = GameData::TotalTasks;
        // Said once, so that a finished room that does not end is not taken for a hang.
        if (!endLogged_) Log::Info("All tasks done; the level end is not built yet");
        endLogged_ = true;
    }
    if (auto* t = room_.txtCompletedTasks.Get()) t->text = std::to_string(GameData::CompletedTasks);
}

void TaskProgress::ShootToCounter(Vec3 itemPos) {
    SceneNode* counter = room_.animTasks.Node();
    auto* particles =
        room_.psController ? room_.psController->GetComponent<ParticlesController>() : nullptr;
    if (!counter || !particles)
        throw ContentError("RoomScene '" + room_.node().Path() +
                           "': animTasks and psController must name the task counter and a "
                           "ParticlesController");
    particles->ShootPS(itemPos, counter->WorldPosition());
}

}  // namespace tidy
