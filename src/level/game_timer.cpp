/*
 * Counts GameData::TimeLeft down and keeps the label, its blink and the countdown sound in step
 * with it. Start ticks once immediately and schedules the rest under the name kTick, which
 * StopTimer uses to cancel them. Each tick updates the time before Show displays it.
 */
#include "level/game_timer.h"

#include "items/cleaning_tool.h"
#include "items/item.h"
#include "level/room_scene.h"
#include "level/tutorial.h"
#include "platform/messages.h"
#include "services/ads_manager.h"
#include "services/sound_manager.h"
#include "state/game_data.h"

namespace tidy {

namespace {
constexpr const char* kTick = "TimerTick";
// Zero is left out, so the blink and the cue end when the time does.
bool LastTenSeconds() {
    return GameData::TimeLeft >= 1 && GameData::TimeLeft <= 10;
}
}  // namespace

GameTimer::GameTimer() {
    Op("StopTimer", &GameTimer::StopTimer);
}

void GameTimer::Bind(Fields& f) {
    f.Field("txtTimeLeft", txtTimeLeft);
}

std::string GameTimer::Format(int seconds) {
    const int s = seconds % 60;
    return std::to_string(seconds / 60) + ":" + (s < 10 ? "0" : "") + std::to_string(s);
}

void GameTimer::Start() {
    // Must come before the first tick, whose call to Show already uses the animator.
    if (SceneNode* label = txtTimeLeft.Node()) animTimeLeft = label;
    TimerTick();
    InvokeRepeating(
        kTick, [this] { TimerTick(); }, 1.0f, 1.0f);
}

void GameTimer::TimerTick() {
    if (!RoomScene::bPause) {
        if (!Tutorial::bTutorial) --GameData::TimeLeft;
        if (GameData::TimeLeft <= 0) {
            // Held at 0 so the label never goes negative while a wipe finishes.
            GameData::TimeLeft = 0;
            // A wipe under way finishes its task first; the test repeats on the next tick.
            if (!CleaningTool::bCleaning && !Item::bCleaning) {
                SendMessage(Scene::MainCamera(), "OutOfTime");
                GameData::bOutOfTime = true;
            }
        }
    }
    Show();
    // The flag limits this request to one per timer, though the condition holds on every later
    // tick.
    if (GameData::TimeLeft <= 3 && !bTestWatchVideo3Sec) {
        bTestWatchVideo3Sec = true;
        if (auto* ads = AdsManager::Instance()) ads->IsVideoRewardAvailable();
    }
    if (auto* sound = SoundManager::Instance()) {
        if (LastTenSeconds())
            sound->Play_TimeCountdown();
        else
            sound->Stop_TimeCountdown();
    }
}

void GameTimer::StopTimer() {
    CancelInvoke(kTick);
    Show();
    // Show turns the blink on with, say, 5 seconds left, so it is cleared afterwards.
    if (auto* anim = animTimeLeft.Get()) anim->SetBool("bTimerBlink", false);
    if (auto* sound = SoundManager::Instance()) sound->Stop_TimeCountdown();
}

void GameTimer::Show() {
    if (auto* label = txtTimeLeft.Get()) label->text = Format(GameData::TimeLeft);
    if (auto* anim = animTimeLeft.Get()) anim->SetBool("bTimerBlink", LastTenSeconds());
}

}  // namespace tidy
