/*
 * Decides how play goes on when the countdown ends: a rewarded video for more time, or the failed
 * pop-up. OutOfTime makes the choice, and the video's outcome comes back through
 * FinishWatchingVideo or FinishWatchingVideoError. Refusing the offer and closing the
 * unavailability text both end in TimeNoThanks.
 */
#include "level/time_offer.h"

#include "level/room_scene.h"
#include "platform/messages.h"
#include "services/ads_manager.h"
#include "services/sound_manager.h"
#include "state/game_data.h"

namespace tidy {

namespace {
void Click() {
    if (auto* sound = SoundManager::Instance()) sound->Play_ButtonClick();
}
}  // namespace

void TimeOffer::OutOfTime() {
    RoomScene::bPause = true;
    // The first offer raises videoBonusTime to 1, so a second timeout goes to the failed pop-up
    // even if another video is ready.
    if (GameData::bWatchVideoReady && videoBonusTime == 0) {
        room_.ShowPopUp(room_.PopUpWatchVideoForTime.Get());
        ++videoBonusTime;
    } else {
        room_.ShowPopUp(room_.PopUpLevelFailed.Get());
    }
}

void TimeOffer::btnWatchVideoTime() {
    Click();
    room_.BlockInput(true);
    room_.menuWatchVideoName = "Time";
    GameData::bWatchVideoStart = true;
    if (auto* ads = AdsManager::Instance()) ads->IsVideoRewardAvailable();
    // Lifts the block after one second whatever came of the request, so the buttons do not stay
    // dead when no video starts.
    room_.StartSequence(ErrorWatchVideoUnblock(), "ErrorWatchVideoUnblock");
}

TimedSequence TimeOffer::ErrorWatchVideoUnblock() {
    co_await Wait(1.0f);
    room_.BlockInput(false);
}

void TimeOffer::FinishWatchingVideo() {
    room_.pauseMenu.StartDelayPause();
    // Replaces the time left rather than adding to it.
    GameData::TimeLeft = GameData::VideoBonusTime;
    GameData::bOutOfTime = false;
    room_.ClosePopUp(room_.PopUpWatchVideoForTime.Get());
}

void TimeOffer::FinishWatchingVideoError() {
    RoomScene::bPause = true;
    room_.ClosePopUp(room_.PopUpWatchVideoForTime.Get());
    room_.StartSequence(DelayErrorMessage(), "DelayErrorMessage");
}

TimedSequence TimeOffer::DelayErrorMessage() {
    co_await Wait(0.5f);
    room_.ShowVideoNotAvailable();
}

void TimeOffer::btnClosePopUpVideoNotAvailable() {
    room_.StopSequence("CloseHintError");
    Click();
    room_.pauseMenu.StartDelayPause();
    room_.ClosePopUp(room_.PopUpVideoNotAvailable.Get());
    // The name set by btnWatchVideoTime tells what the video was for. It is cleared afterwards, so
    // closing this text later for another kind of video does not fail the level.
    if (room_.menuWatchVideoName == "Time") {
        room_.StartSequence(TimeNoThanks(), "TimeNoThanks");
        room_.menuWatchVideoName = "";
    }
}

void TimeOffer::btnTimeNoThanksClick() {
    Click();
    room_.BlockInput(true);
    room_.ClosePopUp(room_.PopUpWatchVideoForTime.Get());
    room_.StartSequence(TimeNoThanks(), "TimeNoThanks");
}

TimedSequence TimeOffer::TimeNoThanks() {
    room_.ClosePopUp(room_.PopUpWatchVideoForTime.Get());
    SendMessage(Scene::MainCamera(), "StopTimer");
    co_await Wait(0.5f);
    room_.ShowPopUp(room_.PopUpLevelFailed.Get());
    // Declining blocked input for the wait; the failed pop-up's buttons are the way on, and
    // the level's blocker lies above the pop-ups.
    room_.BlockInput(false);
}

}  // namespace tidy
