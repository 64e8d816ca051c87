// Task progress and the level's end on the shipped rooms: the count, the interstitials, the end
// pop-ups with the unlock, and the buttons that leave the level.
#include <gtest/gtest.h>

#include <algorithm>

#include "ads/ad_fill.h"
#include "app/game_setup.h"
#include "engine/input_system.h"
#include "platform/animation.h"
#include "platform/messages.h"
#include "platform/scene.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "room_fixture.h"
#include "app/room_solver.h"
#include "screens/menu_manager.h"
#include "state/game_data.h"
#include "state/items_data.h"

namespace tidy::test {
namespace {

constexpr const char* kCompleted = "PopUpLevelCompleted";
constexpr const char* kFailed = "PopUpLevelFailed";
constexpr const char* kWin = "PopUpWIN";
// With no ads to fill, every interstitial the game asks for ends in this line of network B.
constexpr const char* kInterstitialAsked =
    "ads: network B has no interstitial loaded; nothing shown";

// Counts the "StopTimer" messages that reach the main camera node.
class TimerProbe : public Component {
  public:
    TimerProbe() {
        Op("StopTimer", [this] { ++stops; });
    }
    const char* TypeName() const override { return "TimerProbe"; }
    int stops = 0;
};

class TaskProgressTest : public RoomFixture {
  protected:
    // The run's services from "Boot", then room `room` once its start pause is over.
    void StartLevel(int room, int lastLevel = 1) {
        engine.reset();
        ResetGameStatics();
        ads::SetFill(ads::Fill::Never, 1);
        ForgetStore();
        StartEngine();
        LoadNow("Boot");
        GameData::LastLevel = lastLevel;
        SetDevelopmentRoom(room);
        LoadNow("Room");
        timer = Scene::MainCamera()->AddComponent<TimerProbe>();
        Seconds(2.1f);
    }
    void Task() { SendMessage(Scene::MainCamera(), "TaskCompleted", Vec3{1, 0, 0}); }
    int Interstitials() const {
        return static_cast<int>(std::count(logs.begin(), logs.end(), kInterstitialAsked));
    }
    // A pop-up of "Canvas/PopUps", open or closed.
    SceneNode* PopUp(const char* name) { return Node("Canvas/PopUps")->FindChild(name); }
    bool Open(const char* popUp) { return PopUp(popUp)->ActiveInHierarchy(); }
    std::string Counter() { return Room().txtCompletedTasks->text; }
    std::string CounterState() { return Room().animTasks->CurrentState(); }
    std::string HitAt(const std::string& path) {
        SceneNode* hit = engine->Input().HitTest(CentreOf(Node(path)));
        return hit ? hit->Path() : "";
    }
    // A tap, or a press that drags the item or tool onto its target and lets go there.
    void Play(const Gesture& g) {
        if (g.kind == Gesture::Kind::Tap) return Tap(g.press);
        engine->QueuePointerDown(g.press);
        engine->Step(frame);
        engine->QueuePointerMove(g.press + Vec2{0, -24});  // the drag begins
        engine->Step(frame);
        const Vec2 release = RoomSolver::ReleasePoint(g);
        engine->QueuePointerMove(release);
        engine->Step(frame);
        engine->QueuePointerUp(release);
        engine->Step(frame);
    }
    static OrderedItemMap& RoomTable(int room) {
        OrderedItemMap* tables[] = {&ItemsData::Room1, &ItemsData::Room2, &ItemsData::Room3,
                                    &ItemsData::Room4, &ItemsData::Room5, &ItemsData::Room6,
                                    &ItemsData::Room7, &ItemsData::Room8};
        return *tables[room - 1];
    }

    TimerProbe* timer = nullptr;
};

// Every fifth task asks for an interstitial, the last one too when it is a fifth (room 3, 30
// tasks) and not when it is not (room 1, 24). The label never passes the total, the last task
// holds the level still, and the pop-up opens a second after it, with the next room unlocked.
TEST_F(TaskProgressTest, EveryFifthTaskShowsAnInterstitialAndTheLastEndsTheLevel) {
    for (int room : {1, 3}) {
        SCOPED_TRACE("room " + std::to_string(room));
        StartLevel(room);
        logs.clear();
        const int total = GameData::TotalTasks;
        ASSERT_EQ(total, room == 1 ? 24 : 30);
        for (int n = 1; n < total; ++n) {
            Task();
            EXPECT_EQ(Interstitials(), n / 5) << n;
            EXPECT_EQ(Counter(), std::to_string(n));
            engine->Step(frame);
            EXPECT_EQ(CounterState(), "TaskCompleted") << n;
        }
        EXPECT_FALSE(RoomScene::bPause);
        EXPECT_EQ(timer->stops, 0);
        Task();
        EXPECT_EQ(Interstitials(), total / 5);
        EXPECT_EQ(Counter(), std::to_string(total));
        EXPECT_TRUE(RoomScene::bPause);
        EXPECT_EQ(timer->stops, 1);
        engine->Step(frame);
        EXPECT_EQ(CounterState(), "AllTasksCompleted");
        Seconds(0.9f);
        EXPECT_FALSE(Open(kCompleted));
        EXPECT_EQ(GameData::LastLevel, 1);
        Seconds(0.2f);
        EXPECT_TRUE(Open(kCompleted));
        EXPECT_FALSE(Open(kWin));
        EXPECT_EQ(MenuManager::activeMenu, "PopUpLevelCompleted");
        EXPECT_EQ(GameData::LastLevel, room == 1 ? 2 : 1);
    }
}

// Room 1 played to its end by input, as a player would: the interstitials come after the 5th,
// 10th, 15th and 20th task and not after the 24th, and the pop-up a second after the last.
TEST_F(TaskProgressTest, Room1PlayedByInputEndsWithThePopUpAndRoom2Unlocked) {
    StartLevel(1);
    logs.clear();
    RoomSolver solver([this](Vec2 at) { return engine->Input().HitTest(at); });
    std::vector<NodeRef> order;
    for (Item* it : RoomSolver::OpenItems()) order.push_back(&it->node());
    std::vector<int> asked;  // the tasks after which an interstitial was asked for
    int counted = 0, seen = 0;
    for (int guard = 0; GameData::CompletedTasks < GameData::TotalTasks && guard < 200; ++guard) {
        std::optional<Gesture> g = solver.Next(order);
        if (g) Play(*g);
        for (float t = 0; t < 10 && (!g || !RoomSolver::Settled()); t += frame) {
            engine->Step(frame);
            if (!g && RoomSolver::Settled()) break;
            if (GameData::CompletedTasks != counted) {
                counted = GameData::CompletedTasks;
                if (Interstitials() > seen) asked.push_back(counted);
                seen = Interstitials();
                if (counted == GameData::TotalTasks) break;
            }
        }
    }
    ASSERT_EQ(GameData::CompletedTasks, 24);
    EXPECT_EQ(asked, (std::vector<int>{5, 10, 15, 20}));
    Seconds(0.9f);
    EXPECT_FALSE(Open(kCompleted));
    Seconds(0.2f);
    EXPECT_TRUE(Open(kCompleted));
    EXPECT_EQ(Interstitials(), 4);
    EXPECT_EQ(GameData::LastLevel, 2);
}

// A task reported after the last keeps the count at the total and runs the end again: the timer
// is told again, but the open pop-up does not open a second time, and nothing more is unlocked,
// not even when that second end comes due just as the next-level button has raised the room.
TEST_F(TaskProgressTest, ATaskAfterTheLastRunsTheEndAgainWithoutReopeningOrUnlockingMore) {
    StartLevel(1);
    for (int n = 0; n < 24; ++n) Task();
    Seconds(0.5f);
    Task();  // while the first end still waits
    EXPECT_EQ(GameData::CompletedTasks, 24);
    EXPECT_EQ(Counter(), "24");
    EXPECT_EQ(timer->stops, 2);
    Seconds(1.5f);
    ASSERT_TRUE(Open(kCompleted));
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "Menu opened"), 1);
    ASSERT_EQ(GameData::LastLevel, 2);

    Task();
    Seconds(59 * frame);  // its end wakes in the frame of the tap or the one after
    Tap("Canvas/PopUps/PopUpLevelCompleted/AnimationHolder/Body/ContentHolder/BtnNext");
    ASSERT_EQ(GameData::CurrentLevel, 2);
    for (int i = 0; i < 3; ++i) engine->Step(frame);
    EXPECT_EQ(GameData::LastLevel, 2);
    EXPECT_EQ(RoomScene::selectedRoom, 2);
}

// Winning room 7 while it is the last unlocked opens room 8; room 8 opens the win pop-up and
// unlocks nothing; winning an earlier room again leaves the unlocked rooms as they are.
TEST_F(TaskProgressTest, TheEndUnlocksOnlyTheRoomAfterTheLastUnlockedAndRoom8Wins) {
    struct Case {
        int room, lastBefore, lastAfter, stored;
        const char* popUp;
    };
    for (Case c :
         {Case{7, 7, 8, 8, kCompleted}, Case{8, 8, 8, 1, kWin}, Case{3, 5, 5, 5, kCompleted}}) {
        SCOPED_TRACE("room " + std::to_string(c.room));
        StartLevel(c.room, c.lastBefore);
        while (GameData::CompletedTasks < GameData::TotalTasks) Task();
        Seconds(1.1f);
        EXPECT_TRUE(Open(c.popUp));
        EXPECT_EQ(Open(kCompleted), c.popUp == kCompleted);
        EXPECT_EQ(Open(kWin), c.popUp == kWin);
        EXPECT_EQ(GameData::LastLevel, c.lastAfter);
        EXPECT_EQ(engine->Store().GetInt("LastLevel", 1), c.stored);
    }
}

// Each pop-up's buttons, tapped: an interstitial, the timer told to stop (not by the next-level
// button), input blocked at once, and the scene loaded in the background: the next room, the
// same room afresh, or the map.
TEST_F(TaskProgressTest, ThePopUpsButtonsLoadTheNextRoomTheSameRoomOrTheMap) {
    struct Case {
        const char* popUp;
        const char* button;
        const char* scene;
        int room;
        int stops;
    };
    for (Case c :
         {Case{kCompleted, "BtnNext", "Room", 3, 0}, Case{kCompleted, "BtnReplay", "Room", 2, 1},
          Case{kCompleted, "BtnHome", "Map", 2, 1}, Case{kFailed, "BtnReplay", "Room", 2, 1},
          Case{kFailed, "BtnHome", "Map", 2, 1}, Case{kWin, "BtnReplay", "Room", 2, 1},
          Case{kWin, "BtnHome", "Map", 2, 1}}) {
        const std::string button = std::string("Canvas/PopUps/") + c.popUp +
                                   "/AnimationHolder/Body/ContentHolder/" + c.button;
        SCOPED_TRACE(button);
        StartLevel(2, 2);
        Room().menuManager->GetComponent<MenuManager>()->ShowPopUpMenu(PopUp(c.popUp));
        Seconds(0.5f);
        logs.clear();
        const uint64_t camera = Scene::MainCamera()->Id();
        Tap(button);
        EXPECT_EQ(Interstitials(), 1);
        EXPECT_EQ(timer->stops, c.stops);
        EXPECT_EQ(Scene::MainCamera()->Id(), camera);              // loading in the background
        EXPECT_EQ(HitAt(button), Room().BlockAll.Node()->Path());  // the level's blocker
        Tap(button);  // a second tap meets the blocker and changes nothing
        EXPECT_EQ(Interstitials(), 1);
        for (int i = 0; i < 5 && Scene::MainCamera()->Id() == camera; ++i) engine->Step(frame);
        ASSERT_NE(Scene::MainCamera()->Id(), camera);
        engine->Step(frame);  // the new scene's first frame
        EXPECT_EQ(Scene::ActiveName(), c.scene);
        EXPECT_EQ(GameData::CurrentLevel, c.room);
        EXPECT_EQ(RoomScene::selectedRoom, c.room);
        if (std::string(c.scene) == "Room") {
            EXPECT_EQ(ItemsData::ActiveRoom, &RoomTable(c.room));
            EXPECT_EQ(GameData::CompletedTasks, 0);
            EXPECT_EQ(Room().txtAllTasks->text, std::to_string(GameData::TotalTasks));
        }
    }
}

}  // namespace
}  // namespace tidy::test
