// The random-input soak: a seeded restless player on every screen, checked after every frame.
// One test per room plays at least ten game minutes in that room (its level won, failed, left
// and replayed as the input takes it) and then finishes the level from wherever it stands; one
// more plays the start-up, title and map screens across many app starts.
//
// NEATNEST_SOAK_MINUTES sets the game minutes per test (10); NEATNEST_SOAK_SEED, when set, is
// added to each test's own seed (its room number); `./neatnest soak [MINUTES [SEED]]` runs them all
// at once under the sanitizers for longer; NEATNEST_SOAK_TRACE=1 prints every action.
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "ads/ad_fill.h"
#include "app/game_setup.h"
#include "engine/engine.h"
#include "game_harness.h"
#include "level/room_scene.h"
#include "level_finisher.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "screens/escape_button_manager.h"
#include "soak_checks.h"
#include "soak_player.h"
#include "state/game_data.h"

namespace tidy::test {
namespace {

float SoakSeconds() {
    const char* m = std::getenv("NEATNEST_SOAK_MINUTES");
    const float minutes = m && *m ? std::strtof(m, nullptr) : 10.0f;
    return 60 * (minutes > 0 ? minutes : 10.0f);
}

uint64_t SoakSeed(uint64_t fallback) {
    const char* s = std::getenv("NEATNEST_SOAK_SEED");
    return s && *s ? std::strtoull(s, nullptr, 10) + fallback : fallback;
}

class Soak : public GameHarness {
  protected:
    void SetUp() override {
        GameHarness::SetUp();
        setenv("NEATNEST_NO_URL_OPEN", "1", 1);  // the rate prompt and more-games buttons
    }

    // A new start of the app on the same store: the start-up scene, which goes on to the splash.
    // `tutorialDone` false keeps the store as a new player's until the tutorial is done.
    void StartApp(uint64_t seed, bool tutorialDone = true, int width = 1280, int height = 720) {
        if (engine) engine->SendApplicationQuit();
        engine.reset();
        ResetGameStatics();
        HarnessOptions options;
        options.seed = seed;
        options.tutorialDone = tutorialDone;
        options.width = width;
        options.height = height;
        StartEngine(options);
        checks.Restart();
        LoadNow("Boot");
    }

    // One frame, checked, and the log lines it wrote looked at and let go.
    void Frame(float dt) {
        engine->Step(dt);
        played += dt;
        checks.AfterFrame(dt, logs);
        logs.clear();
    }

    // Into this room as the map's button takes a player there.
    void EnterRoom(int room) {
        SetDevelopmentRoom(room);
        Scene::Load("Room");
        Frame(1.0f / 60);
    }
    // Frames of a player who does nothing.
    void Play(float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 60) Frame(1.0f / 60);
    }

    SoakPlayer Player(uint64_t seed) {
        return SoakPlayer(
            *engine, seed, [this](float dt) { Frame(dt); }, CentreOf);
    }

    SoakChecks checks{[this] { return player ? player->Recent() : std::string(); }, CentreOf};
    SoakPlayer* player = nullptr;
    double played = 0;  // game seconds run
};

class RoomSoak : public Soak, public ::testing::WithParamInterface<int> {
  protected:
    bool InRoom(int room) const {
        return Scene::ActiveName() == "Room" && RoomScene::selectedRoom == room;
    }
};

TEST_P(RoomSoak, RandomInputKeepsTheLevelSoundAndItCanStillBeWon) {
    const int room = GetParam();
    const uint64_t seed = SoakSeed(static_cast<uint64_t>(room));
    ads::SetFill(ads::Fill::Random, seed);
    // The narrowest and the widest screens the rooms are made for take turns with the usual one.
    constexpr int kSizes[][2] = {{1280, 720}, {1024, 768}, {2560, 1080}};
    StartApp(seed, true, kSizes[room % 3][0], kSizes[room % 3][1]);
    // A player who has come this far: the rooms up to this one open, the tutorial behind them.
    engine->Store().SetInt("LastLevel", room);
    GameData::LastLevel = room;
    EnterRoom(room);
    ASSERT_TRUE(InRoom(room));

    SoakPlayer hands = Player(seed);
    player = &hands;
    double inRoom = 0, away = 0;
    const double goal = SoakSeconds();
    while (inRoom < goal || !InRoom(room)) {
        const double before = played;
        hands.Act();
        (InRoom(room) ? inRoom : away) += played - before;
        // Wherever the input led (the map, the next room, home), the player comes back.
        if (!InRoom(room) && away > 20) {
            EnterRoom(room);
            away = 0;
        }
        ASSERT_LT(played, 4 * goal + 600) << "the soak never got back into room " << room;
    }
    EXPECT_TRUE(checks.Faults().empty()) << "room " << room << ", seed " << seed << ", "
                                         << hands.Actions() << " actions:" << checks.Report();
    std::cout << "room " << room << ": " << static_cast<int>(played) << " game s, "
              << hands.Actions() << " actions, " << checks.Summary() << std::endl;

    // However the random phase left it, the level can be finished.
    player = nullptr;
    LevelFinisher finisher(
        *engine, [this](float dt) { Frame(dt); }, CentreOf);
    const int lastLevel = GameData::LastLevel;  // leaving the map on the way set it back to 1
    LevelFinisher::Result result = finisher.Finish();
    EXPECT_TRUE(result.won) << "room " << room << ", seed " << seed << ": " << result.why;
    EXPECT_TRUE(checks.Faults().empty()) << "while finishing:" << checks.Report();
    std::cout << "room " << room << " finished in " << result.gestures << " gestures"
              << (result.replayed ? ", after its countdown ran out and a replay" : "") << std::endl;
    if (!result.won) return;
    EXPECT_EQ(GameData::CompletedTasks, GameData::TotalTasks);
    // Winning the highest open room opens the next one, and the store never forgets a room.
    if (lastLevel == room && room < 8) {
        EXPECT_EQ(GameData::LastLevel, room + 1);
    }
    EXPECT_GE(engine->Store().GetInt("LastLevel", 1), std::max(room, GameData::LastLevel));
    RecordProperty("game_seconds", std::to_string(static_cast<int>(played)));
    RecordProperty("actions", std::to_string(hands.Actions()));
}

// A soak that passes must have been able to fail: each kind of fault, planted, is reported.
TEST_F(Soak, TheChecksReportEachKindOfFaultPlantedInAPlayedRoom) {
    StartApp(1);
    EnterRoom(2);
    Play(3);
    ASSERT_TRUE(checks.Faults().empty()) << checks.Report();
    auto* room = Scene::FindObjectOfType<RoomScene>();
    ASSERT_NE(room, nullptr);
    EscapeButtonManager::AddEscapeButonFunction("btnCloseMoreAppsClick");  // no pop-up open
    room->txtCompletedTasks.Get()->text = "99";
    Node("Canvas/ForegroundBlockAll")->GetComponent<CanvasGroup>()->blocksRaycasts = true;
    RoomScene::bPause = true;
    Play(SoakChecks::kLongestBlock + 0.5f);
    GameData::CompletedTasks = GameData::TotalTasks + 1;
    Play(0.1f);
    std::set<std::string> kinds;
    for (const auto& [kind, text] : checks.Faults()) kinds.insert(kind);
    EXPECT_EQ(kinds, (std::set<std::string>{"back stack on Room", "blocker ForegroundBlockAll",
                                            "counter", "paused", "task count"}))
        << checks.Report();

    // Off the level: an open pop-up whose buttons taps go through, and a close entry whose
    // pop-up is not open.
    Scene::Load("Map");
    Play(0.5f);
    Tap("Canvas/BtnBack");
    Play(1);
    ASSERT_TRUE(Scene::Find("Canvas/PopUps/PopUpAreYouSure"));
    auto* holder =
        Node("Canvas/PopUps/PopUpAreYouSure/AnimationHolder")->GetComponent<CanvasGroup>();
    holder->blocksRaycasts = false;
    Play(SoakChecks::kLongestBlock + 0.5f);
    EXPECT_EQ(checks.Faults().count("unreachable BtnYes"), 1u) << checks.Report();
    holder->blocksRaycasts = true;
    Tap("Canvas/PopUps/PopUpAreYouSure/AnimationHolder/Body/ContentHolder/BtnNo");
    Play(1);
    ASSERT_FALSE(Scene::Find("Canvas/PopUps/PopUpAreYouSure"));
    EscapeButtonManager::AddEscapeButonFunction("ClosePopUpMenuEsc", "PopUpAreYouSure");
    Play(0.1f);
    EXPECT_EQ(checks.Faults().count("back stack on Map"), 1u) << checks.Report();
}

INSTANTIATE_TEST_SUITE_P(EveryRoom, RoomSoak, ::testing::Range(1, 9),
                         [](const auto& info) { return "Room" + std::to_string(info.param); });

// The start-up, the title screen and the map (and a room, when the input goes into one) across
// app starts: the app is closed and started again every minute or two, and whenever the player
// has been in a room for half a minute, so the start-up screens get their share. The player is
// new: room 1 runs its tutorial until the input happens to finish it.
TEST_F(Soak, RandomInputOnTheStartTitleAndMapScreensAcrossAppStarts) {
    const uint64_t seed = SoakSeed(100);
    ads::SetFill(ads::Fill::Random, seed);
    const double goal = SoakSeconds();
    int starts = 0;
    std::mt19937_64 rng(seed);
    while (played < goal) {
        StartApp(seed + static_cast<uint64_t>(++starts), false);
        SoakPlayer hands = Player(rng());
        player = &hands;
        const double until = played + 60 + static_cast<double>(rng() % 60);
        double inRoom = 0;
        while (played < until && inRoom < 30) {
            const double before = played;
            hands.Act();
            if (Scene::ActiveName() == "Room") inRoom += played - before;
        }
        player = nullptr;
    }
    EXPECT_TRUE(checks.Faults().empty())
        << "seed " << seed << ", " << starts << " app starts:" << checks.Report();
    // Nothing stored but the game's own keys, each of its kind.
    const std::set<std::string> ints = {"LastLevel",        "TUTORIAL",     "SoundOn",    "MusicOn",
                                        "appStartedNumber", "alreadyRated", "LevelReward"};
    const nlohmann::json stored = engine->Store().ToJson();
    for (const auto& [key, value] : stored.items()) {
        EXPECT_TRUE(ints.count(key) ? value.is_number_integer()
                                    : key == "VremeQuit" && value.is_string())
            << key << " = " << value.dump();
    }
    std::cout << "screens: " << static_cast<int>(played) << " game s, " << starts << " app starts, "
              << checks.Summary() << std::endl;
    RecordProperty("app_starts", std::to_string(starts));
}

}  // namespace
}  // namespace tidy::test
