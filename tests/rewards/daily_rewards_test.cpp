// The daily-reward calendar on "Home", headless on the shipped content with a set clock: which
// day each visit shows, every stored form of the last visit, the collect button's count-up, and
// what is stored when.
#include "rewards/daily_rewards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "engine/clock_control.h"
#include "engine/input_system.h"
#include "game_harness.h"
#include "platform/animation.h"
#include "platform/settings_store.h"
#include "platform/ui.h"

namespace tidy::test {
namespace {

using Clock::LocalDateTime;

constexpr const char* kPopUp = "Canvas/DailyReward";
constexpr const char* kBody = "Canvas/DailyReward/AnimationHolder/Body";
constexpr const char* kCollect = "Canvas/DailyReward/AnimationHolder/Body/BtnCollect";
constexpr const char* kClose = "Canvas/DailyReward/AnimationHolder/Body/BtnClose";
// One step is 10 ms, so the loops that call Step count time in hundredths: 80 steps are 0.8 s.
constexpr float kFrame = 0.01f;

// The hour defaults to 10 on both sides of a case, so only the dates differ unless a test passes
// its own hours.
LocalDateTime Day(int y, int m, int d, int h = 10) {
    return {y, m, d, h, 0, 0};
}

// Each test plays one or more visits: Visit prepares the store and the clock and goes to "Home",
// then the helpers read the pop-up, the coin text and the store. SetUp picks en-US, and Visit
// leaves the locale alone, so a test may choose another before calling it.
class DailyRewardsTest : public GameHarness {
  protected:
    void SetUp() override {
        GameHarness::SetUp();
        frame = kFrame;
        ClockControl::SetLocale("en-US");
    }

    // A start of the game on `today` that goes to "Home", with the store holding the day and
    // the last visit as given (none: the key is absent).
    void Visit(const LocalDateTime& today, std::optional<std::string> left, int day = 0,
               const HarnessOptions& options = {}) {
        // The old engine goes before its store is forgotten, and the new one must exist before its
        // store can be filled. The day and the last visit have to be in place before "Boot" and
        // "Home" load, since the calendar works from them.
        engine.reset();
        ForgetStore();
        StartEngine(options);
        SettingsStore& store = engine->Store();
        store.SetInt("LevelReward", day);
        if (left) store.SetString("VremeQuit", *left);
        ClockControl::Set(today);
        LoadNow("Boot");
        // Taken after "Boot" and before "Home", so ChangedKeys reports what happened from "Home"
        // on and not the values put in above.
        before = store.ToJson();
        GoHome();
    }
    void GoHome() {
        Scene::Load("Home");
        // Three frames let the scene change finish and move the set clock by only 0.03 s, so the
        // tests can still predict the stored second. A failed ASSERT here leaves this helper, not
        // the calling test.
        Seconds(0.03f);
        ASSERT_EQ(Scene::ActiveName(), "Home");
    }

    Animator& AnimatorAt(const std::string& path) {
        SceneNode* n = Scene::Find(path);
        EXPECT_NE(n, nullptr) << path;
        return *n->GetComponent<Animator>();
    }
    std::string PopUpState() { return AnimatorAt(kPopUp).CurrentState(); }
    // The pop-up counts as shown when its Body can be found in the scene; the Animator sits on the
    // parent, which PopUpState can still read after the pop-up has gone.
    bool Shown() { return Scene::Find(kBody) != nullptr; }
    std::string Coins() { return Scene::FindObjectOfType<DailyRewards>()->moneyText.Get()->text; }
    // The fallback "none" tells an absent key from one that holds text.
    std::string Stored(const std::string& key) { return engine->Store().GetString(key, "none"); }
    // Keys whose value the visit changed, added or removed.
    std::vector<std::string> ChangedKeys() {
        // Two passes are needed: the first finds new and altered values, but a removed key no
        // longer appears in the current store and only turns up when walking the old one.
        nlohmann::json now = engine->Store().ToJson();
        std::vector<std::string> keys;
        for (auto& [k, v] : now.items())
            if (!before.contains(k) || before[k] != v) keys.push_back(k);
        for (auto& [k, v] : before.items())
            if (!now.contains(k)) keys.push_back(k);
        return keys;
    }

    nlohmann::json before;
};

// Each visit's outcome: the day shown, or none when nothing is shown.
struct CalendarCase {
    const char* what;
    LocalDateTime left, today;
    // The day in the store before the visit. A visit that counts as the next day moves it on by
    // one, with 6 going back to 1.
    int dayBefore;
    int dayShown;  // 0: nothing shown and "LevelReward" not rewritten
};

TEST_F(DailyRewardsTest, TheCalendarTable) {
    // Within one month the day numbers are compared: one more moves the calendar on, a larger gap
    // restarts it at 1, and the same or an earlier day shows nothing. Across months or years it
    // moves on only if today is the 1st and the last visit fell on the last day of its month,
    // whatever lies between, so 31 January to 1 May goes from 3 to 4. In a leap year 28 February
    // counts as a last day too.
    const CalendarCase cases[] = {
        {"A1 31 Dec -> 1 Jan", Day(2026, 12, 31), Day(2027, 1, 1), 3, 4},
        {"A1 any 31st of an earlier year -> 1 Jan", Day(2025, 3, 31), Day(2027, 1, 1), 2, 3},
        {"A2 30 Dec -> 1 Jan", Day(2026, 12, 30), Day(2027, 1, 1), 3, 1},
        {"A2 31 Dec -> 2 Jan", Day(2026, 12, 31), Day(2027, 1, 2), 3, 1},
        {"B1 14 Mar -> 16 Mar", Day(2026, 3, 14), Day(2026, 3, 16), 4, 1},
        {"B2 the same day again", Day(2026, 3, 14, 9), Day(2026, 3, 14, 23), 4, 0},
        {"B2 the clock set back a day", Day(2026, 3, 15), Day(2026, 3, 14), 4, 0},
        {"B3 14 Mar -> 15 Mar", Day(2026, 3, 14), Day(2026, 3, 15), 2, 3},
        {"B3 after day 6 comes day 1", Day(2026, 3, 14), Day(2026, 3, 15), 6, 1},
        {"B3 the first reward", Day(2026, 3, 14), Day(2026, 3, 15), 0, 1},
        {"C1 into the next month, not the 1st", Day(2026, 3, 31), Day(2026, 4, 2), 2, 1},
        {"C1 the clock set back into an earlier month", Day(2026, 3, 14), Day(2026, 2, 20), 5, 1},
        {"C2 31 Jan -> 1 Feb", Day(2026, 1, 31), Day(2026, 2, 1), 1, 2},
        {"C2 28 Feb -> 1 Mar, common year", Day(2026, 2, 28), Day(2026, 3, 1), 1, 2},
        {"C2 28 Feb -> 1 Mar, leap year", Day(2028, 2, 28), Day(2028, 3, 1), 1, 2},
        {"C2 29 Feb -> 1 Mar, leap year", Day(2028, 2, 29), Day(2028, 3, 1), 5, 6},
        {"C2 30 Apr -> 1 May", Day(2026, 4, 30), Day(2026, 5, 1), 1, 2},
        {"C2 31 Jan -> 1 May, months between", Day(2026, 1, 31), Day(2026, 5, 1), 3, 4},
        {"C3 29 Apr -> 1 May", Day(2026, 4, 29), Day(2026, 5, 1), 3, 1},
        {"C3 30 Jan -> 1 Feb", Day(2026, 1, 30), Day(2026, 2, 1), 3, 1},
        {"C3 the clock set back to an earlier 1st", Day(2026, 3, 14), Day(2026, 2, 1), 3, 1},
    };
    for (const CalendarCase& c : cases) {
        SCOPED_TRACE(c.what);
        Visit(c.today, Clock::Format(c.left), c.dayBefore);
        // A quiet visit leaves the day as it was, so the stored value is expected back. The
        // fallback of -1 below makes a missing key fail.
        const int expected = c.dayShown ? c.dayShown : c.dayBefore;
        EXPECT_EQ(DailyRewards::LevelReward, expected);
        EXPECT_EQ(engine->Store().GetInt("LevelReward", -1), expected);
        EXPECT_TRUE(ChangedKeys().empty() || c.dayShown) << "nothing is stored on a quiet visit";
        // The new day is already stored before this wait; the 0.6 s are for the pop-up to arrive.
        Seconds(0.6f);
        EXPECT_EQ(Shown(), c.dayShown != 0);
        if (!c.dayShown) continue;
        EXPECT_EQ(PopUpState(), "DailyRewardArrival");
        // Today's tile is lit and pulses; the others stay as they were.
        for (int d = 1; d <= 6; ++d) {
            const std::string tile =
                "Canvas/DailyReward/AnimationHolder/Body/Days/Day" + std::to_string(d);
            const Color c2 = Node(tile + "/Image")->GetComponent<Image>()->color;
            // Lit means opaque white. Comparing two truth values checks both directions: today's
            // tile must be lit and the other five must not be.
            EXPECT_EQ(c2.a == 1 && c2.r == 1 && c2.g == 1 && c2.b == 1, d == c.dayShown) << d;
            EXPECT_EQ(AnimatorAt(tile).CurrentState() == "DailyRewardDay", d == c.dayShown) << d;
        }
    }
}

TEST_F(DailyRewardsTest, EveryStoredFormOfTheLastVisitReads) {
    // Left on 22 December 2026, back on the 23rd: the next day, whatever form the text has.
    const char* forms[] = {
        "12/22/2026 8:32:03 PM", "22/12/2026 20:32:03", "22.12.2026 20:32:03",
        "22.12.2026. 20:32:03",  "2026/12/22 20:32:03", "2026-12-22 20:32:03",
        "2026-12-22T20:32:03",
    };
    for (const char* form : forms) {
        SCOPED_TRACE(form);
        // The stored day is 2, so a text read correctly gives 3. A restart would give 1 and an
        // unreadable text 0, which keeps the three outcomes apart.
        Visit(Day(2026, 12, 23), form, 2);
        EXPECT_EQ(DailyRewards::LevelReward, 3);
    }
    // Day and month both 12 or less: the locale decides. 11 December is yesterday in en-US; in
    // en-GB the text is 12 November, long ago.
    for (auto [locale, day] : {std::pair{"en-US", 3}, std::pair{"en-GB", 1}}) {
        SCOPED_TRACE(locale);
        ClockControl::SetLocale(locale);
        // In en-US the day numbers 11 and 12 differ by one, so 2 becomes 3. In en-GB the month
        // differs and today is not the 1st, so the calendar restarts at 1.
        Visit(Day(2026, 12, 12), "12/11/2026 8:00:00 PM", 2);
        EXPECT_EQ(DailyRewards::LevelReward, day);
    }
}

TEST_F(DailyRewardsTest, UnreadableLastVisitIsAFirstRunAndLogged) {
    // Absent, a text that is no date, a date that does not exist, and an integer under the key.
    struct Case {
        const char* what;
        std::optional<std::string> text;
        bool logged;
    } cases[] = {
        {"absent", std::nullopt, false},
        {"not a date", std::string("gestern \x1b[31m"), true},
        {"no such day", std::string("02/30/2026 10:00:00"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The log lines of the earlier cases would otherwise satisfy the search below.
        logs.clear();
        Visit(Day(2026, 3, 1), c.text, 4);
        Seconds(0.6f);
        EXPECT_FALSE(Shown());
        // The day falls to 0, not 1: nothing is awarded now, and a visit on the following day
        // would then bring the first reward.
        EXPECT_EQ(DailyRewards::LevelReward, 0);
        EXPECT_EQ(engine->Store().GetInt("LevelReward", -1), 0);
        // The line counts only if it carries no raw escape byte, so stored text that is written to
        // the log unescaped fails the first unreadable case.
        const bool logged = std::any_of(logs.begin(), logs.end(), [](const std::string& l) {
            return l.find("DailyRewards: the last visit") != std::string::npos &&
                   l.find('\x1b') == std::string::npos;
        });
        EXPECT_EQ(logged, c.logged);
    }
    // Visit can only store text under the key, so the integer case repeats its steps by hand, in
    // the same order.
    engine.reset();
    ForgetStore();
    StartEngine();
    engine->Store().SetInt("VremeQuit", 5);
    engine->Store().SetInt("LevelReward", 3);
    ClockControl::Set(Day(2026, 3, 1));
    LoadNow("Boot");
    GoHome();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(engine->Store().GetInt("LevelReward", -1), 0);
}

TEST_F(DailyRewardsTest, ADayTheCalendarDoesNotHaveStartsItAfresh) {
    // The last visit was yesterday, so plain counting would give 10 and -2. Values outside the
    // calendar's six days must lead to day 1 instead, with the pop-up shown as usual.
    for (int stored : {9, -3}) {
        SCOPED_TRACE(stored);
        Visit(Day(2026, 3, 15), "2026-03-14T10:00:00", stored);
        EXPECT_EQ(DailyRewards::LevelReward, 1);
        Seconds(0.6f);
        EXPECT_TRUE(Shown());
    }
}

TEST_F(DailyRewardsTest, ThePopUpFitsEveryScreenShape) {
    for (auto [w, h] : {std::pair{1024, 768}, std::pair{1280, 720}, std::pair{2560, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        HarnessOptions o;
        o.width = w;
        o.height = h;
        Visit(Day(2026, 3, 15), "2026-03-14T10:00:00", 5, o);
        Seconds(1.0f);
        SceneNode* body = Node(kBody);
        ASSERT_NE(body, nullptr);
        const float halfH = engine->ViewHeight() / 2;
        // Drawn positions are measured from the middle of the view, so half the height and the
        // aspect ratio give both limits. At 1280x720 the half width is 16/9 of the half height.
        const float halfW = halfH * static_cast<float>(w) / static_cast<float>(h);
        int drawn = 0;
        for (const DrawCmd& d : Drawn()) {
            SceneNode* n = engine->Lookup(d.node);
            bool inBody = false;
            // Walks up the parents to pick out what belongs to the pop-up. A command without a
            // node fails the loop's condition at once and is skipped.
            for (SceneNode* p = n; p && !inBody; p = p->Parent()) inBody = p == body;
            if (!inBody) continue;
            ++drawn;
            EXPECT_LE(std::abs(d.center.x) + d.size.x / 2, halfW) << n->Path();
            EXPECT_LE(std::abs(d.center.y) + d.size.y / 2, halfH) << n->Path();
        }
        // Without this the test would pass when nothing of the pop-up was drawn.
        EXPECT_GT(drawn, 30);
    }
}

TEST_F(DailyRewardsTest, CollectCountsTheCoinsUpStoresTheTimeAndTheScreenIsFreeAgain) {
    // The stored 2 becomes day 3, which pays 300. The visit starts at 09:00:00, and the time
    // stored when the count ends is expected one second later.
    Visit(Day(2026, 3, 15, 9), "2026-03-14T10:00:00", 2);
    Seconds(0.6f);
    ASSERT_TRUE(Shown());
    // The pop-up covers the screen: Play cannot be reached under it.
    EXPECT_NE(engine->Input().HitTest(CentreOf(Scene::Find("Canvas/BtnPlay"))),
              Scene::Find("Canvas/BtnPlay"));
    EXPECT_EQ(Coins(), "0");

    Tap(kCollect);
    std::vector<std::string> seen;
    for (int i = 0; i < 80; ++i) {
        // Each value is noted once, when it first differs from the one before, and the text is
        // read before every frame. A skipped or doubled step of the count-up therefore shows in
        // the list: 300 has to come in ten steps of 30.
        if (Coins() != "0" && (seen.empty() || Coins() != seen.back())) seen.push_back(Coins());
        engine->Step(kFrame);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"30", "60", "90", "120", "150", "180", "210", "240",
                                              "270", "300"}));
    // A second collect on the same visit does nothing.
    Tap(kCollect);
    Seconds(0.3f);
    EXPECT_EQ(Coins(), "300");
    EXPECT_EQ(Stored("VremeQuit"), "2026-03-15T09:00:01");
    // Leaves time for the pop-up to slide out by itself; the close button is not tapped in this
    // test.
    Seconds(0.8f);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(PopUpState(), "Hidden");
    EXPECT_EQ(engine->Input().HitTest(CentreOf(Scene::Find("Canvas/BtnPlay"))),
              Scene::Find("Canvas/BtnPlay"));
    // Nothing is credited: only the calendar's two keys changed.
    auto keys = ChangedKeys();
    // ChangedKeys appends removed keys at the end, so its order is not relied on.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"LevelReward", "VremeQuit"}));
}

TEST_F(DailyRewardsTest, DaySixCountsNothingAndLeavesByItsCloseButton) {
    Visit(Day(2026, 3, 15), "2026-03-14T10:00:00", 5);
    Seconds(0.6f);
    ASSERT_EQ(DailyRewards::LevelReward, 6);
    Tap(kCollect);
    // Longer than the whole count-up of another day, so coins or a stored time would have appeared
    // by now. Collecting on day 6 only marks the reward as completed.
    Seconds(1.5f);
    EXPECT_TRUE(Scene::FindObjectOfType<DailyRewards>()->rewardCompleted);
    EXPECT_EQ(Coins(), "0");
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Stored("VremeQuit"), "2026-03-14T10:00:00");
    Tap(kClose);
    Seconds(0.6f);
    EXPECT_FALSE(Shown());
}

TEST_F(DailyRewardsTest, ClosedDuringTheCountUpItStaysAwayAndTheTimeIsStillStored) {
    Visit(Day(2026, 3, 15, 9), "2026-03-14T10:00:00", 0);
    Seconds(0.6f);
    Tap(kCollect);
    Seconds(0.2f);
    Tap(kClose);
    // It slides out once; the count-up's own ending does not bring it back.
    int departures = 0;
    // Read after the tap, so the departure that the close began is the starting state and is not
    // counted. A change into it from another state would be a second one.
    std::string last = PopUpState();
    for (int i = 0; i < 150; ++i) {
        engine->Step(kFrame);
        if (PopUpState() != last && PopUpState() == "DailyRewardDeparting") ++departures;
        last = PopUpState();
    }
    EXPECT_EQ(departures, 0) << "the close began the only departure";
    EXPECT_EQ(PopUpState(), "Hidden");
    EXPECT_FALSE(Shown());
    // The close stops neither the count nor what follows it: day 1 still reaches its full 100, and
    // the time is stored at the end.
    EXPECT_EQ(Coins(), "100");
    EXPECT_EQ(Stored("VremeQuit"), "2026-03-15T09:00:01");
}

TEST_F(DailyRewardsTest, AnOddAmountStopsAtItsTarget) {
    Visit(Day(2026, 3, 15, 9), "2026-03-14T10:00:00", 0);
    auto* daily = Scene::FindObjectOfType<DailyRewards>();
    // Starts the counter directly, without the button, because 25 does not split into ten equal
    // whole steps as the 300 above does.
    daily->StartSequence(daily->moneyCounter(25));
    Seconds(1.0f);
    EXPECT_EQ(Coins(), "25");
    // The count ends within the first second of the visit. By the end of the wait the clock is
    // past 09:00:01, so this also shows that the time is taken when the count finishes.
    EXPECT_EQ(Stored("VremeQuit"), "2026-03-15T09:00:00");
}

TEST_F(DailyRewardsTest, TheLastVisitIsStoredOnPauseAndQuitOnly) {
    Visit(Day(2026, 3, 14, 8), std::nullopt);
    Seconds(2.0f);
    EXPECT_EQ(Stored("VremeQuit"), "none");
    engine->SendApplicationPause(true);
    // The visit has run for 2.03 s by now, and the part second is cut off.
    EXPECT_EQ(Stored("VremeQuit"), "2026-03-14T08:00:02");
    Seconds(3.0f);
    engine->SendApplicationPause(false);
    // Coming back from the pause stores nothing: the clock is at 08:00:05 here, yet the earlier
    // time stands until the quit.
    EXPECT_EQ(Stored("VremeQuit"), "2026-03-14T08:00:02");
    engine->SendApplicationQuit();
    EXPECT_EQ(Stored("VremeQuit"), "2026-03-14T08:00:05");
    // Saved, not only set: a new start reads it.
    EXPECT_FALSE(engine->Store().HasUnsavedChanges());
    // Left from another screen, the time is not recorded.
    Scene::Load("Map");
    Seconds(0.05f);
    engine->SendApplicationPause(true);
    EXPECT_EQ(Stored("VremeQuit"), "2026-03-14T08:00:05");
}

TEST_F(DailyRewardsTest, HomeAgainTheSameDayBeforeCollectingMovesTheCalendarOnAgain) {
    Visit(Day(2026, 3, 15), "2026-03-14T10:00:00", 1);
    EXPECT_EQ(DailyRewards::LevelReward, 2);
    Scene::Load("Map");
    Seconds(0.05f);
    // No collect, pause or quit has replaced the stored 14 March, so the second arrival compares
    // the same two dates and adds one day more, from 2 to 3.
    GoHome();
    EXPECT_EQ(DailyRewards::LevelReward, 3);
}

}  // namespace
}  // namespace tidy::test
