// The level's own controls besides the hint button: pause and resume, the sound button and
// the more-options menu with its more-apps pop-up.
#pragma once
#include "platform/sequence.h"

namespace tidy {

class MenuManager;
class RoomScene;

class PauseMenu {
  public:
    explicit PauseMenu(RoomScene& room) : room_(room) {}

    // The pause button, also reached by the back key: stops the level and opens the pause
    // pop-up with an interstitial. Does nothing while the level is already paused, during the
    // tutorial, while a task animates, and once every task is done.
    void btnPauseClick();
    // Closes the pause pop-up; the countdown runs again after 0.7 s, input after 3 s.
    void btnResumeGameClick();

    // The sound button's icon for the sound switch as it is.
    void ShowSoundIcon();
    // The sound button: switches sound off or on, shows the matching icon, then clicks (heard
    // only when sound is now on).
    void btnSoundClick();

    // Opens or closes the more-options menu; the button's background turns to face the other way.
    void btnMenuClick();
    // Hides an open more-options menu after 5 s of running time; paused time does not count.
    TimedSequence AutoHideMoreOptionsMenu();

    // The more-games pop-up, closed again by its button or the back key. Like the pause button
    // it does nothing during the tutorial, a task animation or after the last task.
    void btnMoreAppsClick();
    void btnCloseMoreAppsClick();

    // The click cue alone, for buttons that need nothing else.
    void ClickSound();

    // Shared with the hints and the out-of-time offer: 0.7 s after a pop-up that paused the level
    // closes, the level runs again. Started by name, so a second start replaces the first.
    TimedSequence DelayPause();
    void StartDelayPause();
    // After `time` seconds the input blocker lets touches through again (blockRays false) or
    // keeps blocking (true); with no blocker bound, the scene's "ForegroundBlockAll" serves.
    TimedSequence SetBlockAll(float time, bool blockRays);
    void StartSetBlockAll(float time, bool blockRays);

  private:
    // Neither the tutorial, a task animation nor the level's end holds the level's buttons.
    static bool ButtonsFree();
    // The blocker catches every touch now and lets them through after the pop-up animation time.
    void BlockWhilePopUpSettles();
    MenuManager& Menus();

    RoomScene& room_;
};

}  // namespace tidy
