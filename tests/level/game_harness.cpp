/*
 * Builds the engine that the tests play against and feeds it input. SetUp prepares the folder, the
 * log capture and the statics but no engine, so a test calls StartEngine first and LoadNow next.
 * Input is queued on the engine and takes effect in the Step that follows. The store file lies in
 * the test's own folder, so engines started one after another in a test share its settings.
 */
#include "game_harness.h"

#include <algorithm>
#include <random>

#include "app/game_setup.h"
#include "items/cleaning_tool.h"
#include "items/item.h"
#include "level/room_scene.h"
#include "level/tutorial.h"
#include "platform/log.h"
#include "platform/screen.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "service_statics.h"
#include "state/game_data.h"
#include "state/items_data.h"
#include "state/tutorial_flags.h"

namespace tidy::test {

// StartEngine does not call this: a test that imitates a restart calls it between dropping the old
// engine and starting the new one.
void ResetGameStatics() {
    ResetServiceStatics();
    GameData::ResetForTests();
    ItemsData::ResetForTests();
    RoomScene::selectedRoom = 1;
    RoomScene::ToolActionsLeft = {0, 0, 0};
    RoomScene::bPause = true;
    RoomScene::bMoreOptionsMenu = false;
    RoomScene::bTaskAnim = false;
    Tutorial::bTutorial = false;
    Tutorial::TutorialPhase = 0;
    TutorialFlags::tapMarker = TutorialFlags::dragMarker = {};
    CleaningTool::activeToolNo = 0;
    CleaningTool::bCleaning = false;
    Item::bCleaning = false;
    Item::TopBorder = Item::LeftBorder = 0;
}

void GameHarness::SetUp() {
    std::random_device rd;
    dir = std::filesystem::temp_directory_path() / ("neatnest-test-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    sink_ = Log::AddSink([this](const std::string& l) { logs.push_back(l); });
    ResetGameStatics();
}

void GameHarness::TearDown() {
    // The engine goes first, while the log sink and the store's folder still exist. The error_code
    // overload below keeps a folder that cannot be deleted from throwing.
    engine.reset();
    Log::RemoveSink(sink_);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

Engine& GameHarness::StartEngine(const HarnessOptions& options) {
    // Assigning over the old engine would build the new one while the old one still lived; the
    // reset keeps them apart.
    engine.reset();
    EngineOptions o;
    o.contentDir = options.content;
    o.storeFile = dir / "settings.json";
    o.seed = options.seed;
    o.screenWidth = options.width;
    o.screenHeight = options.height;
    engine = std::make_unique<Engine>(o);
    if (options.installGame) InstallGame(*engine);
    // With tutorialDone false the key is left as it is, so a 1 stored by an earlier engine of the
    // same test stays.
    if (options.tutorialDone) engine->Store().SetInt("TUTORIAL", 1);
    return *engine;
}

void GameHarness::ForgetStore() {
    std::filesystem::remove(dir / "settings.json");
    std::filesystem::remove(dir / "settings.json.bak");
}

void GameHarness::LoadNow(const std::string& scene) {
    engine->RequestLoad(scene, false);
    engine->ApplyPendingLoad();
    engine->Step(frame);
}

void GameHarness::Seconds(float s) {
    // Rounds to the nearest frame: 2.1 s at 1/60 is 126 frames, even if the float quotient falls
    // just under 126.
    for (int i = 0; i < static_cast<int>(s / frame + 0.5f); ++i) engine->Step(frame);
}

void GameHarness::Tap(Vec2 screen) {
    engine->QueuePointerDown(screen);
    engine->QueuePointerUp(screen);
    engine->Step(frame);
}

void GameHarness::Tap(const std::string& path) {
    if (SceneNode* n = Node(path)) Tap(CentreOf(n));
}

void GameHarness::Drag(Vec2 from, Vec2 to, int moves) {
    engine->QueuePointerDown(from);
    engine->Step(frame);
    for (int i = 1; i <= moves; ++i) {
        // From x = 100 to 200 in 10 moves, the first lands at 110 and the last at 200, where the
        // release follows in a frame of its own.
        float t = static_cast<float>(i) / static_cast<float>(moves);
        engine->QueuePointerMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        engine->Step(frame);
    }
    engine->QueuePointerUp(to);
    engine->Step(frame);
}

void GameHarness::Drag(const std::string& fromPath, Vec2 to, int moves) {
    if (SceneNode* n = Node(fromPath)) Drag(CentreOf(n), to, moves);
}

SceneNode* GameHarness::Node(const std::string& path) {
    SceneNode* n = Scene::Find(path);
    // Records a failure but does not stop the test, so callers must cope with the null that
    // follows.
    EXPECT_NE(n, nullptr) << path;
    return n;
}

Vec2 GameHarness::CentreOf(SceneNode* n) {
    Vec3 wp = n->WorldPosition();
    auto* rt = n->GetComponent<RectTransform>();
    if (!rt) return Screen::WorldToScreen(wp);
    Rect r = rt->LocalRect();
    Vec3 s = n->LossyScale();
    return Screen::WorldToScreen(
        {wp.x + (r.x + r.w / 2) * s.x / kPxPerUnit, wp.y + (r.y + r.h / 2) * s.y / kPxPerUnit, 0});
}

bool GameHarness::Logged(const std::string& line) const {
    return std::find(logs.begin(), logs.end(), line) != logs.end();
}

}  // namespace tidy::test
