// The six-day reward calendar on the "Home" screen's pop-up "DailyReward". Each visit compares
// today's date with the last time the player left the game ("VremeQuit"): the next calendar day
// moves the calendar on a day, a longer absence starts it over at day 1, the same day shows
// nothing. The collect button counts the day's coins up on a label; nothing is credited.
#pragma once
#include <array>
#include <string>

#include "platform/scene.h"
#include "platform/ui.h"

namespace tidy {

class DailyRewards : public Component {
  public:
    DailyRewards();
    const char* TypeName() const override { return "DailyRewards"; }

    // Coins shown for each day; day 6's amount is never counted (see Collect).
    static constexpr std::array<int, 7> DailyRewardAmount{0, 100, 200, 300, 400, 500, 1000};
    // The day of the calendar: 0 before the first reward, then 1 to 6. Mirrors "LevelReward".
    static inline int LevelReward = 0;

    // Set once the player has collected on this visit; a second collect does nothing.
    bool rewardCompleted = false;
    // The coin counter, found on the first frame.
    Ref<Text> moneyText;

    void Collect();
    void TakeReward();
    void TakeSixthReward();
    // Nothing else closes the pop-up on day 6; the content calls this (its close button).
    void HideAfterSixtDay();
    void SetActiveDay(int dayNumber);
    TimedSequence moneyCounter(int kolicina);

    // The calendar check. It runs on the first frame rather than at creation, so every
    // animator of the screen has its controller when the day is shown.
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

  private:
    void StoreQuitTime();
    void ShowDay();
};

}  // namespace tidy
