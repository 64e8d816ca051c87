// What a player sees of room 1, read from the recorded draw list without a window.
#include <algorithm>
#include <set>

#include "engine/drawn_entries.h"
#include "items/item.h"
#include "platform/messages.h"
#include "platform/scene.h"
#include "platform/sprite.h"
#include "room_fixture.h"

namespace tidy::test {
namespace {

// Turns the draw list into JSON entries and finds them by node path. An entry's index is its place
// in the drawing order, so a higher index means nearer to the viewer.
class RoomDrawn : public RoomFixture {
  protected:
    // Hides the fixture's own Drawn, which returns DrawCmd records. The result is a snapshot:
    // after a step it has to be fetched again.
    nlohmann::json Drawn() const { return DrawnEntries(*engine); }
    // The place in draw order of the first entry drawn by `path`, or -1.
    static int IndexOf(const nlohmann::json& drawn, const std::string& path) {
        for (size_t i = 0; i < drawn.size(); ++i)
            if (drawn[i].value("path", "") == path) return static_cast<int>(i);
        // Callers have to rule out -1 before using the result as an index, since cast to size_t it
        // becomes a huge number.
        return -1;
    }
    // A set, so the order and repeated draws of one node are lost; use IndexOf where order
    // matters.
    static std::set<std::string> PathsIn(const nlohmann::json& drawn, const std::string& layer) {
        std::set<std::string> out;
        for (auto& e : drawn)
            if (e["layer"] == layer) out.insert(e.value("path", ""));
        return out;
    }
};

TEST_F(RoomDrawn, ListsTheItemsToolsAndHudInDrawOrder) {
    StartRoom(1);
    // Past the 2-second start pause.
    Seconds(2.2f);
    const nlohmann::json drawn = Drawn();
    ASSERT_FALSE(drawn.empty());

    // Back to front: layer by layer, and by order within a layer.
    for (size_t i = 1; i < drawn.size(); ++i) {
        // Layers are compared by their place in the sorting order, not by name. Equal orders
        // within a layer are allowed.
        int a = SortingLayerIndex(drawn[i - 1]["layer"]), b = SortingLayerIndex(drawn[i]["layer"]);
        EXPECT_TRUE(a < b || (a == b && drawn[i - 1]["order"] <= drawn[i]["order"]))
            << "entry " << i << " " << drawn[i].dump();
    }
    EXPECT_EQ(drawn[0]["path"], "ImageBG/BG");
    EXPECT_EQ(drawn[0]["art"], "BGCompressed/Room1");

    // Every item waiting in the room is drawn with its own picture, over the background.
    std::set<std::string> items;
    // Collects the expected paths from the live components, independently of the draw list.
    // Returning true keeps the walk going.
    engine->ForEachComponent([&](Component* c) {
        if (auto* it = dynamic_cast<Item*>(c); it && it->IsActiveAndEnabled())
            items.insert(it->node().Path());
        return true;
    });
    // Room 1 has 24 tasks. The fixed count also keeps the comparison below from passing on two
    // empty sets.
    EXPECT_EQ(items.size(), 24u);
    std::set<std::string> drawnItems;
    for (auto& e : drawn)
        if (e["kind"] == "sprite" && e.value("path", "").rfind("ImageBG/Room1/A", 0) == 0)
            drawnItems.insert(e["path"]);
    // Equality works both ways: an item left undrawn fails, and so does a sprite under these
    // anchors that is no active item.
    EXPECT_EQ(drawnItems, items);
    const int palm = IndexOf(drawn, "ImageBG/Room1/A10/PalmTree");
    // Index 0 is the background, so this proves that the palm was found and lies above it.
    ASSERT_GT(palm, 0);
    EXPECT_EQ(drawn[static_cast<size_t>(palm)]["art"], "Items/Room1/PalmTree");
    EXPECT_EQ(drawn[static_cast<size_t>(palm)]["alpha"], 1.0);

    // The tools sit over their slots, and the HUD over the room.
    int last = palm;
    // The paths stand in the expected drawing order, and each must come after the ones before it.
    // One that is not drawn gives -1 and fails as well.
    for (const char* path :
         {"Canvas/ToolSlot1/Tool01Mask", "Canvas/ToolSlot1/Tool01Mask/Duster/Anim",
          "Canvas/ToolSlot2/Tool02Mask/Brush/Anim", "Canvas/ToolSlot3/Tool03Mask/Sponge/Anim",
          "Canvas/TopBar/Tasks/txtCompletedTasks", "Canvas/TopBar/Tasks/txtAllTasks",
          "Canvas/TopBar/Timer/txtTimeLeft", "Canvas/TopBar/btnHints/imgHintsLeft/txtHintsLeft",
          "Canvas/TopBar/btnPause/Icon"}) {
        int at = IndexOf(drawn, path);
        EXPECT_GT(at, last) << path;
        // The maximum keeps a failed lookup from lowering the bar: with last at 40 and a result of
        // -1, the next path must still be above 40.
        last = std::max(last, at);
    }
    auto text = [&](const char* path) {
        int at = IndexOf(drawn, path);
        // An undrawn path gives a JSON null, which equals none of the expected texts.
        return at < 0 ? nlohmann::json() : drawn[static_cast<size_t>(at)]["text"];
    };
    EXPECT_EQ(text("Canvas/TopBar/Tasks/txtCompletedTasks"), "0");
    EXPECT_EQ(text("Canvas/TopBar/Tasks/txtAllTasks"), "24");
    EXPECT_EQ(text("Canvas/TopBar/btnHints/imgHintsLeft/txtHintsLeft"), "3");
    EXPECT_EQ(drawn[IndexOf(drawn, "Canvas/ToolSlot2/Tool02Mask/Brush/Anim")]["art"],
              "tools/brush");
}

TEST_F(RoomDrawn, TheHintLayerIsDrawnOnlyWhileShown) {
    StartRoom(1);
    Seconds(2.2f);
    std::set<std::string> hints{"HelpImageBG/BG"};
    engine->ForEachComponent([&](Component* c) {
        // Does not ask whether the node is active, because the layer is still hidden at this point
        // and its pictures would be left out.
        if (auto* sr = dynamic_cast<SpriteRenderer*>(c); sr && sr->sortingLayer == "HINT")
            hints.insert(sr->node().Path());
        return true;
    });
    EXPECT_EQ(hints.size(), 13u);  // the backdrop and 12 finished looks

    nlohmann::json drawn = Drawn();
    EXPECT_TRUE(PathsIn(drawn, "HINT").empty());
    // Looks at paths as well as the layer, to catch a hint picture drawn on some other layer.
    for (auto& e : drawn) EXPECT_NE(e.value("path", "").rfind("HelpImageBG", 0), 0u) << e.dump();

    SendMessage(Scene::MainCamera(), "DevToggleHint");
    // The toggle shows up in the draw list once a frame has been stepped.
    engine->Step(1.0f / 60);
    drawn = Drawn();
    EXPECT_EQ(PathsIn(drawn, "HINT"), hints);
    // Over the items and under the HUD.
    const int backdrop = IndexOf(drawn, "HelpImageBG/BG");
    EXPECT_GT(backdrop, IndexOf(drawn, "ImageBG/Room1/A10/PalmTree"));
    EXPECT_LT(backdrop, IndexOf(drawn, "Canvas/ToolColumn"));
    const int picture = IndexOf(drawn, "HelpImageBG/Room1/A15/HLP_Picture1");
    ASSERT_GT(picture, backdrop);
    // The hint uses the item's own art, so only the path tells the two apart.
    EXPECT_EQ(drawn[static_cast<size_t>(picture)]["art"], "Items/Room1/Picture1");
    EXPECT_EQ(drawn[static_cast<size_t>(picture)]["alpha"], 1.0);

    SendMessage(Scene::MainCamera(), "DevToggleHint");
    engine->Step(1.0f / 60);
    EXPECT_TRUE(PathsIn(Drawn(), "HINT").empty());
}

}  // namespace
}  // namespace tidy::test
