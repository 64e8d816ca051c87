#include "rewards/daily_rewards.h"

#include <charconv>

#include "platform/animation.h"
#include "platform/clock.h"
#include "platform/content_error.h"
#include "platform/content_json.h"
#include "platform/log.h"
#include "platform/settings.h"

namespace tidy {

namespace {

constexpr const char* kPopUp = "DailyReward";
constexpr const char* kCoinLabel =
    "DailyReward/AnimationHolder/Body/CoinsHolder/AnimationHolder/Text";
constexpr const char* kLevelRewardKey = "LevelReward";
constexpr const char* kQuitKey = "VremeQuit";
constexpr int kLastDay = 6;

// What a visit does to the calendar.
enum class Visit { kNextDay, kRestart, kNothing };

// The last day of a month by its number alone: any day from the 28th counts for February, so a
// leap year's 28 February is one too.
bool LastDayOfMonth(int day, int month) {
    switch (month) {
        case 2:
            return day >= 28;
        case 4:
        case 6:
        case 9:
        case 11:
            return day == 30;
        default:
            return day == 31;
    }
}

// The rows are tried in order; the first that applies wins. Neither "left on a last day, back on
// a first" row looks at how many months or years lie between.
Visit Classify(const Clock::LocalDateTime& today, const Clock::LocalDateTime& left) {
    const int eD = today.day, eM = today.month, eY = today.year;
    const int qD = left.day, qM = left.month, qY = left.year;
    if (eY - qY > 0) return qD == 31 && eD == 1 ? Visit::kNextDay : Visit::kRestart;
    if (eM == qM) {
        if (eD - qD > 1) return Visit::kRestart;
        if (eD - qD < 1) return Visit::kNothing;
        return Visit::kNextDay;
    }
    if (eD != 1) return Visit::kRestart;
    return LastDayOfMonth(qD, qM) ? Visit::kNextDay : Visit::kRestart;
}

// A scene path whose first name may stand anywhere in the scene ("DailyReward/...", "Day3/Image"):
// the pop-up's objects are found by name, wherever the screen puts the pop-up.
SceneNode* FindNamed(const std::string& path) {
    const size_t slash = path.find('/');
    SceneNode* first = Scene::Find(path.substr(0, slash));
    if (!first || slash == std::string::npos) return first;
    return first->FindChild(path.substr(slash + 1));
}

SceneNode& Required(const std::string& path) {
    SceneNode* n = FindNamed(path);
    if (!n) throw ContentError("DailyRewards: no active scene object '" + path + "'");
    return *n;
}

Animator& AnimatorOf(const std::string& path) {
    SceneNode& n = Required(path);
    auto* anim = n.GetComponent<Animator>();
    if (!anim) throw ContentError("DailyRewards: '" + path + "' has no Animator");
    return *anim;
}

void PlayState(const std::string& path, const std::string& state) {
    Animator& anim = AnimatorOf(path);
    if (!anim.controller || !anim.controller->states.count(state))
        throw ContentError("DailyRewards: the animator of '" + path + "' has no state '" + state +
                           "'");
    anim.Play(state);
}

std::string Tile(int day) {
    return "Day" + std::to_string(day);
}

// The stored text as a log line shows it: escaped, and not the whole of a very long one.
std::string Shown(const std::string& text) {
    constexpr size_t kMax = 80;
    return Quoted(text.size() > kMax ? text.substr(0, kMax) + "..." : text);
}

}  // namespace

DailyRewards::DailyRewards() {
    Op("Collect", &DailyRewards::Collect);
    Op("TakeReward", &DailyRewards::TakeReward);
    Op("TakeSixthReward", &DailyRewards::TakeSixthReward);
    Op("HideAfterSixtDay", &DailyRewards::HideAfterSixtDay);
    Op("SetActiveDay", &DailyRewards::SetActiveDay);
}

void DailyRewards::Start() {
    auto* label = Required(kCoinLabel).GetComponent<Text>();
    if (!label) throw ContentError(std::string("DailyRewards: '") + kCoinLabel + "' has no Text");
    moneyText = &label->node();
    label->text = "0";

    const Clock::LocalDateTime today = Clock::Now();
    SettingsStore& store = Settings::Store();
    LevelReward = store.GetInt(kLevelRewardKey, 0);
    // A day the calendar does not have (a damaged or hand-edited store) starts it afresh.
    if (LevelReward < 0 || LevelReward > kLastDay) LevelReward = 0;

    std::optional<Clock::LocalDateTime> left;
    if (store.HasKey(kQuitKey)) {
        const std::string text = store.GetString(kQuitKey);
        left = Clock::Parse(text);
        if (!left)
            Log::Info("DailyRewards: the last visit " + Shown(text) +
                      " is not a date; the calendar starts as on a first run");
    }
    if (!left) {
        LevelReward = 0;
        store.SetInt(kLevelRewardKey, 0);
        store.Save();
        return;
    }

    switch (Classify(today, *left)) {
        case Visit::kNothing:
            return;
        case Visit::kNextDay:
            LevelReward = LevelReward <= kLastDay - 1 ? LevelReward + 1 : 1;
            break;
        case Visit::kRestart:
            LevelReward = 1;
            break;
    }
    ShowDay();
}

void DailyRewards::ShowDay() {
    PlayState(kPopUp, "DailyRewardArrival");
    SetActiveDay(LevelReward);
    PlayState(Tile(LevelReward), "DailyRewardDay");
    SettingsStore& store = Settings::Store();
    store.SetInt(kLevelRewardKey, LevelReward);
    store.Save();
}

void DailyRewards::SetActiveDay(int dayNumber) {
    const std::string path = Tile(dayNumber) + "/Image";
    auto* image = Required(path).GetComponent<Image>();
    if (!image) throw ContentError("DailyRewards: '" + path + "' has no Image");
    image->color = Color{1, 1, 1, 1};
}

void DailyRewards::Collect() {
    if (LevelReward <= kLastDay - 1)
        TakeReward();
    else
        TakeSixthReward();
}

void DailyRewards::TakeReward() {
    if (rewardCompleted) return;
    if (LevelReward != kLastDay)
        StartSequence(moneyCounter(DailyRewardAmount[static_cast<size_t>(LevelReward)]),
                      "moneyCounter");
    rewardCompleted = true;
}

void DailyRewards::TakeSixthReward() {
    if (!rewardCompleted) rewardCompleted = true;
}

void DailyRewards::HideAfterSixtDay() {
    // Only a pop-up that is in leaves: a count-up that ends after the player closed the pop-up
    // must not bring it back to slide out a second time.
    if (AnimatorOf(kPopUp).CurrentState() != "DailyRewardArrival") return;
    PlayState(kPopUp, "DailyRewardDeparting");
}

TimedSequence DailyRewards::moneyCounter(int kolicina) {
    int current = 0;
    if (const Text* label = moneyText.Get())
        std::from_chars(label->text.data(), label->text.data() + label->text.size(), current);
    const int target = current + kolicina;
    const int step = kolicina / 10;
    // The table's amounts are multiples of 10 and meet the target in ten steps; any other
    // amount stops at the target too, rather than counting past it for ever.
    while (current != target) {
        const int left = target - current;
        current = step == 0 || (step > 0 ? left < step : left > step) ? target : current + step;
        if (Text* label = moneyText.Get()) label->text = std::to_string(current);
        co_await Wait(0.07f);
    }
    StoreQuitTime();
    co_await Wait(0.2f);
    HideAfterSixtDay();
}

void DailyRewards::StoreQuitTime() {
    SettingsStore& store = Settings::Store();
    store.SetString(kQuitKey, Clock::Format(Clock::Now()));
    store.Save();
}

void DailyRewards::OnApplicationPause(bool paused) {
    if (paused) StoreQuitTime();
}

void DailyRewards::OnApplicationQuit() {
    StoreQuitTime();
}

}  // namespace tidy
