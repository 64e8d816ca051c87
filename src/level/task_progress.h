// Task progress and the level's end: every row of the room table is one task; items report each
// finished task with the named message "TaskCompleted". The level counts it on the task counter
// with a cue, an animation and a particle flight, asks for an interstitial every fifth task, and
// after the last one stops the timer and opens the end pop-up. The end, failure and pause
// pop-ups' buttons lead on to the next room, replay the room or go back to the map.
#pragma once
#include "platform/math.h"
#include "platform/sequence.h"

namespace tidy {

class RoomScene;

class TaskProgress {
  public:
    explicit TaskProgress(RoomScene& room) : room_(room) {}

    // One more task done at `itemPos` (world): cue, particles to the counter, the count (never
    // past the total), the counter's animation, an interstitial on every fifth, and after the
    // last the level holds still and End starts. A report after the last runs the end again.
    void TaskCompleted(Vec3 itemPos);

    // Stops the timer, and a second later opens the level-completed pop-up and unlocks the next
    // room (rooms 1 to 7) or opens the win pop-up (room 8).
    TimedSequence End();

    // The pop-ups' buttons: each shows an interstitial, clicks, blocks input and loads the next
    // scene in the background.
    void btnNextLevelClick();
    void btnReplayClick();
    void btnHomeClick();

  private:
    // The flight from the item to the world position of the task counter (animTasks's node).
    void ShootToCounter(Vec3 itemPos);
    void CounterTrigger(const char* trigger);
    // The steps every button shares after its own: click, block input, load `scene`.
    void Leave(const char* scene);

    RoomScene& room_;
    // The next room is unlocked once per level, however often the end runs: a second end that
    // comes due after the next-level button raised the room would otherwise unlock one more.
    bool unlocked_ = false;
};

}  // namespace tidy
