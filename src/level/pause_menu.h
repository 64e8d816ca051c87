// The level's own controls besides the hint button: pause and resume, the sound button and
// the more-options menu with its more-apps pop-up.
#pragma once
#include "platform/sequence.h"

namespace tidy {

class RoomScene;

class PauseMenu {
  public:
    explicit PauseMenu(RoomScene& room) : room_(room) {}

    // The sound button's icon for the sound switch as it is.
    void ShowSoundIcon();
    // The sound button: switches sound off or on, shows the matching icon, then clicks (heard
    // only when sound is now on).
    void btnSoundClick();

    // Shared with the hints and the out-of-time offer: 0.7 s after a pop-up that paused the level
    // closes, the level runs again. Started by name, so a second start replaces the first.
    TimedSequence DelayPause();
    void StartDelayPause();
    // After `time` seconds the input blocker lets touches through again (blockRays false) or
    // keeps blocking (true); with no blocker bound, the scene's "ForegroundBlockAll" serves.
    TimedSequence SetBlockAll(float time, bool blockRays);
    void StartSetBlockAll(float time, bool blockRays);

    // Not built yet; the pause issue adds these here and registers the buttons on RoomScene
    // (the back key already pushes "btnPauseClick", which no handler takes until then):
    //   void btnPauseClick();
    //   void btnResumeGameClick();
    //   void btnMenuClick();
    //   void btnMoreAppsClick();
    //   void btnCloseMoreAppsClick();
    //   void ClickSound();
    //   TimedSequence AutoHideMoreOptionsMenu();  keeps the running time since the menu opened

  private:
    RoomScene& room_;
};

}  // namespace tidy
