/*
 * Installs the game into an engine and makes its state readable as JSON. InstallGame registers the
 * component types, loads the room tables, points ItemsData at them and then registers the named
 * dump sections. The dump functions run later, whenever a section is asked for, so they read the
 * static fields or walk the live scene at that moment. Those that need a room give JSON null when
 * no engine or no RoomScene is there.
 */
#include "app/game_setup.h"

#include <memory>

#include "app/ad_stand_in.h"
#include "diagnostics/fps_counter.h"
#include "diagnostics/register_diagnostics.h"
#include "diagnostics/state_dump.h"
#include "engine/content_library.h"
#include "engine/engine.h"
#include "items/cleaning_tool.h"
#include "items/item.h"
#include "items/register_items.h"
#include "level/register_level.h"
#include "level/room_scene.h"
#include "level/tutorial.h"
#include "platform/physics.h"
#include "rewards/register_rewards.h"
#include "screens/register_screens.h"
#include "services/register_services.h"
#include "state/game_data.h"
#include "state/items_data.h"
#include "state/register_state.h"
#include "state/room_tables.h"

namespace tidy {

namespace {

// Owns the tables that ItemsData reads through a raw pointer. InstallGame sets the two together,
// and anything that resets this pointer must also give ItemsData a new source.
std::unique_ptr<RoomTables> g_tables;

nlohmann::json DumpGameData() {
    return {{"CurrentLevel", GameData::CurrentLevel},
            {"LastLevel", GameData::LastLevel},
            {"TimeLeft", GameData::TimeLeft},
            {"bOutOfTime", GameData::bOutOfTime},
            {"VideoBonusTime", GameData::VideoBonusTime},
            {"CompletedTasks", GameData::CompletedTasks},
            {"TotalTasks", GameData::TotalTasks},
            {"HintsLeft", GameData::HintsLeft},
            {"VideoHints", GameData::VideoHints},
            {"bWatchVideoReady", GameData::bWatchVideoReady},
            {"bWatchVideoStart", GameData::bWatchVideoStart},
            {"AnimationInactiveTime", GameData::AnimationInactiveTime},
            {"TestTutorial", GameData::TestTutorial},
            {"TutorialShown", GameData::TutorialShown}};
}

nlohmann::json DumpRoomScene() {
    return {{"selectedRoom", RoomScene::selectedRoom},
            {"ToolActionsLeft", RoomScene::ToolActionsLeft},
            {"bPause", RoomScene::bPause},
            {"bMoreOptionsMenu", RoomScene::bMoreOptionsMenu},
            {"bTaskAnim", RoomScene::bTaskAnim}};
}

nlohmann::json DumpLabels() {
    // Tested before the scene search, so a dump asked for with no current engine gives null and
    // never starts the search.
    if (!Engine::CurrentOrNull()) return nullptr;
    auto* room = Scene::FindObjectOfType<RoomScene>();
    if (!room) return nullptr;
    nlohmann::json j = nlohmann::json::object();
    // A label that is not there is left out of the object, so a missing key means no label and an
    // empty string means a label without text.
    auto put = [&](const char* key, Text* t) {
        if (t) j[key] = t->text;
    };
    put("txtCompletedTasks", room->txtCompletedTasks.Get());
    put("txtAllTasks", room->txtAllTasks.Get());
    put("txtHintsLeft", room->txtHintsLeft.Get());
    // This label is looked up by node name, while the others come from the room's own references.
    // A node without a Text component passes null to `put`, which skips it.
    if (SceneNode* timer = Scene::Find("txtTimeLeft"))
        put("txtTimeLeft", timer->GetComponent<Text>());
    return j;
}

bool InRoom() {
    return Engine::CurrentOrNull() && Scene::FindObjectOfType<RoomScene>();
}

// A default-built json value is null, so an item without an end anchor shows `"endAnchor": null`
// and still keeps the key.
nlohmann::json PathOrNull(const NodeRef& n) {
    return n ? nlohmann::json(n->Path()) : nlohmann::json();
}

// Items done with their task stay listed while they show (a placed item), marked done.
nlohmann::json DumpItems() {
    if (!InRoom()) return nullptr;
    nlohmann::json list = nlohmann::json::array();
    Engine::Current().ForEachComponent([&](Component* c) {
        auto* it = dynamic_cast<Item*>(c);
        if (it && it->IsActiveAndEnabled())
            list.push_back({{"path", it->node().Path()},
                            {"name", it->node().Name()},
                            {"action", std::string(ItemActionTypeName(it->itemActionType))},
                            {"endAnchor", PathOrNull(it->EndPosition)},
                            {"bTaskCompleted", it->bTaskCompleted}});
        return true;
    });
    return list;
}

nlohmann::json DumpTools() {
    if (!InRoom()) return nullptr;
    nlohmann::json list = nlohmann::json::array();
    Engine::Current().ForEachComponent([&](Component* c) {
        // There is no test for active or enabled here, unlike in DumpItems: a tool that the walk
        // reaches is listed whatever its state.
        if (auto* t = dynamic_cast<CleaningTool*>(c))
            list.push_back({{"path", t->node().Path()},
                            {"ToolNo", t->ToolNo},
                            {"toolType", std::string(ToolTypeName(t->toolType))},
                            {"bIskoriscen", t->bIskoriscen},
                            {"bDrag", t->bDrag}});
        return true;
    });
    return list;
}

// The node whose collider the trash test finds: the first on the physics layer "Trash".
nlohmann::json DumpTrash() {
    if (!InRoom()) return nullptr;
    nlohmann::json path;
    Engine::Current().ForEachComponent([&](Component* c) {
        if (!dynamic_cast<Collider2D*>(c) || c->node().Layer() != "Trash" ||
            !c->IsActiveAndEnabled())
            return true;
        path = c->node().Path();
        // False ends the walk, so the first match stays in `path`. With no match `path` is still
        // JSON null, the same answer as outside a room.
        return false;
    });
    return path;
}

}  // namespace

void InstallGame(Engine& engine) {
    // Bottom up, as the folders depend on each other.
    RegisterDiagnosticsComponents();
    RegisterStateComponents();
    RegisterServicesComponents();
    RegisterItemsComponents();
    RegisterLevelComponents();
    RegisterScreensComponents();
    RegisterRewardsComponents();
    InstallAdStandIn();

    g_tables = std::make_unique<RoomTables>(
        RoomTables::FromFile(engine.Content().Root() / "tables" / "rooms.json"));
    // Comes after the tables are stored in `g_tables`, because only then does the pointer have an
    // owner that outlives this function.
    ItemsData::SetSource(g_tables.get());

    StateDump::Register("GameData", DumpGameData);
    StateDump::Register("RoomScene", DumpRoomScene);
    StateDump::Register("Tutorial", [] {
        return nlohmann::json{{"bTutorial", Tutorial::bTutorial},
                              {"TutorialPhase", Tutorial::TutorialPhase}};
    });
    StateDump::Register("labels", DumpLabels);
    StateDump::Register("items", DumpItems);
    StateDump::Register("tools", DumpTools);
    StateDump::Register("trash", DumpTrash);
}

void ShowFrameRate() {
    FPS_Counter::ShowOverEveryScene();
}

// Sets both fields so that the code reading GameData and the code reading RoomScene agree on the
// room. The number is not range-checked here.
void SetDevelopmentRoom(int room) {
    GameData::CurrentLevel = room;
    RoomScene::selectedRoom = room;
}

}  // namespace tidy
