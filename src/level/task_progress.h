// Task progress: every row of the room table is one task; items report each finished task
// with the named message "TaskCompleted". For now the level counts the tasks and shows the
// count; the cue, the particle flight, the interstitials and the level end come with the task
// progress issue.
#pragma once
#include "platform/math.h"

namespace tidy {

class RoomScene;

class TaskProgress {
  public:
    explicit TaskProgress(RoomScene& room) : room_(room) {}

    // "TaskCompleted" with the item's world position: one more task done, never counted past
    // the total.
    void TaskCompleted(Vec3 itemPos);

    // Not built yet; the task progress issue adds these here (and the rest of TaskCompleted: the
    // task cue, the particles from itemPos, the counter animation, an interstitial every fifth
    // task, bPause and End after the last) and registers the buttons on RoomScene:
    //   TimedSequence End();          stops the timer, then opens the end pop-up a second later
    //   void btnNextLevelClick();
    //   void btnReplayClick();
    //   void btnHomeClick();

  private:
    RoomScene& room_;
    bool endLogged_ = false;
};

}  // namespace tidy
