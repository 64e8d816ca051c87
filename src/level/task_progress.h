// Task progress: every row of the room table is one task; items report each finished task
// with the named message "TaskCompleted". For now the level counts the tasks, shows the count
// and flies the task's particles from the item to the counter; the cue, the counter's
// animation, the interstitials and the level end come with the task progress issue.
#pragma once
#include "platform/math.h"

namespace tidy {

class RoomScene;

class TaskProgress {
  public:
    explicit TaskProgress(RoomScene& room) : room_(room) {}

    // "TaskCompleted" with the item's world position: the particles fly from there to the
    // counter (none when three flights are already under way), and one more task is done, never
    // counted past the total.
    void TaskCompleted(Vec3 itemPos);

    // Not built yet; the task progress issue adds these here (and the rest of TaskCompleted: the
    // task cue before the flight, then after the count the counter animation, an interstitial
    // every fifth task, bPause and End after the last) and registers the buttons on RoomScene:
    //   TimedSequence End();          stops the timer, then opens the end pop-up a second later
    //   void btnNextLevelClick();
    //   void btnReplayClick();
    //   void btnHomeClick();

  private:
    // The flight from the item to the world position of the task counter (animTasks's node).
    void ShootToCounter(Vec3 itemPos);

    RoomScene& room_;
    bool endLogged_ = false;
};

}  // namespace tidy
