// The autoplay plays the shipped game from the start-up scene to room 8's win, headless, as a new
// player and as a returning one, under several seeds and ad fills; and when it cannot go on it
// stops and says why instead of playing forever.
#include "app/autoplay.h"

#include <array>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "app/ad_stand_in.h"
#include "app/game_setup.h"
#include "engine/draw_cmd.h"
#include "game_harness.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "state/game_data.h"
#include "state/items_data.h"

namespace tidy::test {
namespace {

struct Run {
    uint64_t seed;
    const char* fill;
};

void PrintTo(const Run& r, std::ostream* os) {
    *os << "seed" << r.seed << "_" << r.fill;
}

class AutoplayTest : public GameHarness {
  protected:
    // A new run of the app on the store as it is: the start-up scene, then the autoplay's input
    // before every frame until it stops or `limit` game seconds have passed.
    void PlayFromStart(uint64_t seed, const char* fill, AutoplayOptions options = {}) {
        player.reset();
        engine.reset();
        ResetGameStatics();
        HarnessOptions h;
        h.tutorialDone = false;  // the store decides
        h.seed = seed;
        StartEngine(h);
        SetAdFill(std::string(fill), seed);
        engine->RequestLoad("Boot", false);
        engine->ApplyPendingLoad();
        Play(options);
    }

    void Play(AutoplayOptions options, double limit = 3600) {
        player = std::make_unique<Autoplay>(*engine, options);
        while (player->BeforeFrame() && engine->Now() < limit) engine->Step(frame);
    }

    // The store's keys, integers and texts alike.
    std::set<std::string> StoredKeys() const {
        std::set<std::string> keys;
        const nlohmann::json j = engine->Store().ToJson();
        for (const char* kind : {"ints", "texts"})
            if (j.contains(kind))
                for (auto& [k, v] : j[kind].items()) keys.insert(k);
        return keys;
    }

    // Every room once, in order, each won on its first try with every task of its table done and
    // at least half its countdown left.
    void ExpectEveryRoomWonWell() {
        ASSERT_TRUE(player->Won()) << player->Problem();
        const std::array<const OrderedItemMap*, 8> tables = {
            &ItemsData::Room1, &ItemsData::Room2, &ItemsData::Room3, &ItemsData::Room4,
            &ItemsData::Room5, &ItemsData::Room6, &ItemsData::Room7, &ItemsData::Room8};
        ASSERT_EQ(player->Levels().size(), 8u);
        for (int n = 1; n <= 8; ++n) {
            const AutoplayLevel& l = player->Levels()[n - 1];
            SCOPED_TRACE("room " + std::to_string(n));
            EXPECT_EQ(l.room, n);
            EXPECT_TRUE(l.won);
            EXPECT_EQ(l.tries, 1);
            EXPECT_EQ(l.countdown, 300 - 15 * n);
            EXPECT_EQ(l.tasks, static_cast<int>(tables[n - 1]->size()));
            EXPECT_GE(l.timeLeft * 2, l.countdown) << l.seconds << " s of play";
        }
        EXPECT_EQ(GameData::LastLevel, 8);
        EXPECT_EQ(GameData::CurrentLevel, 8);
    }

    std::unique_ptr<Autoplay> player;
};

class FreshStore : public AutoplayTest, public ::testing::WithParamInterface<Run> {};

TEST_P(FreshStore, PlaysTheTutorialThenWinsEveryRoomAndStoresWhatAPlayerWould) {
    ForgetStore();
    PlayFromStart(GetParam().seed, GetParam().fill);
    ExpectEveryRoomWonWell();
    SettingsStore& store = engine->Store();
    EXPECT_EQ(store.GetInt("LastLevel"), 8);
    EXPECT_EQ(store.GetInt("TUTORIAL"), 1);  // taught to its end, the hint included
    EXPECT_EQ(store.GetInt("appStartedNumber"), 1);
    EXPECT_EQ(store.GetInt("SoundOn"), 1);
    // A first run: no rate prompt was answered and no daily reward credited.
    EXPECT_FALSE(store.HasKey("alreadyRated"));
    EXPECT_EQ(store.GetInt("LevelReward", 0), 0);
    const std::set<std::string> known = {"LastLevel",   "TUTORIAL",         "SoundOn",
                                         "MusicOn",     "appStartedNumber", "alreadyRated",
                                         "LevelReward", "VremeQuit"};
    for (const std::string& k : StoredKeys()) EXPECT_TRUE(known.count(k)) << k;
}

INSTANTIATE_TEST_SUITE_P(Seeds, FreshStore,
                         ::testing::Values(Run{1, "always"}, Run{2, "never"}, Run{3, "random"},
                                           Run{11, "random"}),
                         [](const auto& info) {
                             return "seed" + std::to_string(info.param.seed) + "_" +
                                    info.param.fill;
                         });

TEST_F(AutoplayTest, ReturningPlayerDeclinesTheRatePromptAndPlaysWithoutTheTutorial) {
    ForgetStore();
    PlayFromStart(4, "always");
    ASSERT_TRUE(player->Won()) << player->Problem();
    // The second start counts as one more: Home opens the rate prompt, which the player turns
    // down before going on to the map.
    PlayFromStart(5, "always");
    ExpectEveryRoomWonWell();
    EXPECT_EQ(engine->Store().GetInt("alreadyRated"), 1);
    EXPECT_EQ(engine->Store().GetInt("appStartedNumber"), 0);
    EXPECT_EQ(engine->Store().GetInt("LastLevel"), 8);
}

TEST_F(AutoplayTest, WatchablePaceWinsARoomWithItsRingOnScreenTakingNoTouches) {
    StartEngine();
    SetDevelopmentRoom(2);
    LoadNow("Room");
    AutoplayOptions paced;
    paced.watchable = true;
    player = std::make_unique<Autoplay>(*engine, paced);
    bool ringSeen = false;
    while (player->BeforeFrame() && engine->Now() < 600 && player->Levels().size() < 2 &&
           !(player->Levels().size() == 1 && player->Levels()[0].won)) {
        engine->Step(frame);
        for (const DrawCmd& c : engine->LastDrawList())
            if (c.art == "autoplay/ring") ringSeen = true;
    }
    ASSERT_EQ(player->Levels().size(), 1u) << player->Problem();
    const AutoplayLevel& l = player->Levels()[0];
    EXPECT_TRUE(l.won) << player->Problem();
    EXPECT_TRUE(ringSeen);
    // Paced, a room takes longer than headless play but still well inside its countdown.
    EXPECT_GE(l.timeLeft * 2, l.countdown);
}

// Time runs out half-way through room 2: with a video to watch the autoplay takes the fresh minute
// and wins on; with none it replays the room from the level-failed pop-up and wins that.
TEST_F(AutoplayTest, OutOfTimeWatchesTheVideoOrReplaysTheRoom) {
    struct Case {
        const char* fill;
        int tries;
    };
    for (const Case c : {Case{"always", 1}, Case{"never", 2}}) {
        SCOPED_TRACE(c.fill);
        player.reset();
        ResetGameStatics();
        StartEngine();
        SetAdFill(std::string(c.fill), 1);
        LoadNow("Boot");  // the ads manager, which has a video ready by the time it is asked
        SetDevelopmentRoom(2);
        LoadNow("Room");
        player = std::make_unique<Autoplay>(*engine, AutoplayOptions{});
        bool cut = false;
        while (player->BeforeFrame() && engine->Now() < 900 &&
               !(player->Levels().size() == 1 && player->Levels()[0].won)) {
            if (!cut && GameData::CompletedTasks >= 10) {
                GameData::TimeLeft = 5;  // the video is looked for 3 s before the end
                cut = true;
            }
            engine->Step(frame);
        }
        ASSERT_EQ(player->Levels().size(), 1u) << player->Problem();
        EXPECT_TRUE(player->Levels()[0].won) << player->Problem();
        EXPECT_EQ(player->Levels()[0].tries, c.tries);
        EXPECT_EQ(player->Levels()[0].tasks, 27);
    }
}

TEST_F(AutoplayTest, SaysWhyWhenNothingCanBeDoneInsteadOfPlayingOn) {
    ForgetStore();
    StartEngine();
    LoadNow("Boot");
    // Home without a way on: its Play button takes no taps.
    for (int i = 0; i < 300 && Scene::ActiveName() != "Home"; ++i) engine->Step(frame);
    ASSERT_EQ(Scene::ActiveName(), "Home");
    Seconds(0.5f);
    Scene::FindComponent([](Component& c) {
        auto* b = dynamic_cast<Button*>(&c);
        if (!b) return false;
        for (const ButtonBinding& bind : b->onClick)
            if (bind.op == "btnPlayClick") b->interactable = false;
        return false;
    });
    AutoplayOptions impatient;
    impatient.stuckAfter = 5;
    Play(impatient, engine->Now() + 60);
    EXPECT_TRUE(player->Stuck());
    EXPECT_FALSE(player->Won());
    EXPECT_NE(player->Problem().find("nothing to do for 5 s in Home"), std::string::npos)
        << player->Problem();
    EXPECT_NE(player->Problem().find("no button to press"), std::string::npos) << player->Problem();
    EXPECT_LT(engine->Now(), 60);
}

}  // namespace
}  // namespace tidy::test
