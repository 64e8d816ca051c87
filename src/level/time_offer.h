// The level's side of the countdown running out: once per level it offers a rewarded video for
// more time, otherwise the level fails. The countdown itself is GameTimer.
#pragma once

namespace tidy {

class RoomScene;

class TimeOffer {
  public:
    explicit TimeOffer(RoomScene& room) : room_(room) {}

    int videoBonusTime = 0;  // times the video-for-time offer was opened in this level

    // Not built yet; the timer issue adds these here and registers the messages and buttons on
    // RoomScene ("FinishWatchingVideo" and its error go to hints or here by menuWatchVideoName):
    //   void OutOfTime();                        the named message from GameTimer
    //   void btnWatchVideoTime();
    //   void btnTimeNoThanksClick();
    //   void FinishWatchingVideo();              the "Time" branch of the video reward
    //   void FinishWatchingVideoError();         the "Time" branch of a failed video
    //   void btnClosePopUpVideoNotAvailable();   shared with hints
    //   TimedSequence ErrorWatchVideoUnblock();
    //   TimedSequence TimeNoThanks();
    //   TimedSequence DelayErrorMessage();

  private:
    [[maybe_unused]] RoomScene& room_;
};

}  // namespace tidy
