// The level's side of the countdown running out: once per level it offers a rewarded video for
// more time, otherwise the level fails. The countdown itself is GameTimer.
#pragma once
#include "platform/sequence.h"

namespace tidy {

class RoomScene;

class TimeOffer {
  public:
    explicit TimeOffer(RoomScene& room) : room_(room) {}

    int videoBonusTime = 0;  // times the video-for-time offer was opened in this level

    // The named message from GameTimer: the offer when a video is ready and it was not made
    // yet in this level, otherwise the level-failed pop-up.
    void OutOfTime();
    // The offer's two buttons.
    void btnWatchVideoTime();
    void btnTimeNoThanksClick();
    // The video paid for time: a fresh minute, and the level runs on.
    void FinishWatchingVideo();
    // No video could be shown for time: the offer closes and the unavailability text follows.
    void FinishWatchingVideoError();
    // The unavailability text's close button; for time, closing it fails the level.
    void btnClosePopUpVideoNotAvailable();

    TimedSequence ErrorWatchVideoUnblock();
    TimedSequence TimeNoThanks();
    TimedSequence DelayErrorMessage();

  private:
    RoomScene& room_;
};

}  // namespace tidy
