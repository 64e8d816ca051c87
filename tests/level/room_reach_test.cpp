// Every room can be played on every screen shape from 4:3 to 21:9: each item's tap area on every
// start and end anchor it can have, the trash area and the tools lie inside the screen and clear
// of the HUD (the ad banner, the counters, the buttons and the tool column), so a tap meant for
// an item reaches the item and nothing the level needs is off the screen.
#include <algorithm>
#include <sstream>
#include <tuple>

#include "items/cleaning_tool.h"
#include "items/item.h"
#include "level/room_content_hooks.h"
#include "platform/camera_fit.h"
#include "platform/physics.h"
#include "platform/screen.h"
#include "platform/ui.h"
#include "room_fixture.h"
#include "state/item_names.h"
#include "state/items_data.h"

namespace tidy::test {
namespace {

struct Box {
    std::string name;
    float x0, y0, x1, y1;  // screen px, y down
};

struct Circle {
    Vec2 c;
    float r;
};

bool Touches(const Circle& k, const Box& b) {
    float nx = std::clamp(k.c.x, b.x0, b.x1), ny = std::clamp(k.c.y, b.y0, b.y1);
    float dx = k.c.x - nx, dy = k.c.y - ny;
    return dx * dx + dy * dy < k.r * k.r;
}

// A control's rectangle on the screen.
Box ScreenBox(SceneNode* n) {
    Rect r = n->GetComponent<RectTransform>()->LocalRect();
    Vec3 p = n->WorldPosition(), s = n->LossyScale();
    Vec2 a = Screen::WorldToScreen(
        {p.x + r.x * s.x / kPxPerUnit, p.y + (r.y + r.h) * s.y / kPxPerUnit, 0});
    Vec2 b = Screen::WorldToScreen(
        {p.x + (r.x + r.w) * s.x / kPxPerUnit, p.y + r.y * s.y / kPxPerUnit, 0});
    return {n->Path(), a.x, a.y, b.x, b.y};
}

float ScreenRadius(SceneNode* n) {
    auto* col = n->GetComponent<CircleCollider2D>();
    return col ? col->WorldRadius() * Engine::Current().PixelsPerUnit() : 0;
}

Vec2 ScreenPoint(SceneNode* n) {
    return Screen::WorldToScreen(n->WorldPosition());
}

class RoomReach : public RoomFixture, public ::testing::WithParamInterface<std::tuple<int, int>> {
  protected:
    struct Size {
        int w, h;
    };
    static constexpr Size kSizes[] = {{1024, 768}, {1280, 720}, {2560, 1080}};

    // What covers the room: every HUD control the player can see, and the ad banner's strip,
    // which an ad may fill at any time.
    std::vector<Box> Hud() {
        std::vector<Box> hud;
        for (const char* path : {"Canvas/ToolColumn", "Canvas/TopBar/Tasks", "Canvas/TopBar/Timer",
                                 "Canvas/TopBar/btnHints", "Canvas/TopBar/btnHints/imgHintsLeft",
                                 "Canvas/TopBar/btnPause", "Canvas/TopBar/btnMenu"})
            if (SceneNode* n = Node(path)) hud.push_back(ScreenBox(n));
        float banner = 50 * engine->PixelsPerUnit() / kPxPerUnit;
        hud.push_back({"ad banner", 0, 0, static_cast<float>(engine->ScreenWidth()), banner});
        return hud;
    }

    // Empty when the circle is fully on the screen and clear of the HUD; else what is wrong.
    std::string Check(const std::string& what, Circle k, const std::vector<Box>& hud,
                      const std::string& except = "") {
        std::ostringstream out;
        const float w = static_cast<float>(engine->ScreenWidth());
        const float h = static_cast<float>(engine->ScreenHeight());
        if (k.c.x - k.r < 0 || k.c.y - k.r < 0 || k.c.x + k.r > w || k.c.y + k.r > h)
            out << what << " at (" << k.c.x << ", " << k.c.y << ") r " << k.r
                << " reaches off the screen\n";
        for (const Box& b : hud)
            if (b.name != except && b.name.rfind(except + "/", 0) != 0 && Touches(k, b))
                out << what << " at (" << k.c.x << ", " << k.c.y << ") r " << k.r << " is under "
                    << b.name << "\n";
        return out.str();
    }
};

TEST_P(RoomReach, ItemsAnchorsTrashAndToolsAreOnScreenAndClearOfTheHud) {
    const auto [room, sizeIndex] = GetParam();
    const Size size = kSizes[sizeIndex];
    StartRoom(room, 1, size.w, size.h);
    const std::vector<Box> hud = Hud();
    const std::string container = "ImageBG/Room" + std::to_string(room) + "/";
    std::string problems;

    // The items as set-up placed them.
    std::vector<Item*> items;
    engine->ForEachComponent([&](Component* c) {
        if (auto* it = dynamic_cast<Item*>(c); it && it->IsActiveAndEnabled()) items.push_back(it);
        return true;
    });
    ASSERT_FALSE(items.empty());
    for (Item* it : items)
        problems +=
            Check(it->node().Path(), {ScreenPoint(&it->node()), ScreenRadius(&it->node())}, hud);

    // Every anchor a row may use, with the tap area of that row's item (end anchors at its
    // final scale).
    for (const auto& [key, d] : *ItemsData::ActiveRoom) {
        const std::string name = TemplateName(key);
        float r = 0;
        for (Item* it : items) {
            Vec3 s = it->node().LocalScale();
            if (it->node().Name() == name && s.x == d.SCALE.x && s.y == d.SCALE.y)
                r = ScreenRadius(&it->node());
        }
        EXPECT_GT(r, 0) << key << ": no item of this row";
        auto anchor = [&](const std::string& a, float radius, const char* kind) {
            if (a.empty()) return;
            SceneNode* n = Node(container + a);
            if (n)
                problems += Check(key + " " + kind + " anchor " + a, {ScreenPoint(n), radius}, hud);
        };
        for (const std::string& a : SplitList(d.START_POS_ANCHORS)) anchor(a, r, "start");
        anchor(d.END_POS_ANCHOR, r * d.END_SCALE_FACTOR, "end");
        for (const std::string& a : SplitList(d.END_POS_ANCHOR2))
            anchor(a, r * d.END_SCALE_FACTOR, "alternative end");
    }

    SceneNode* trash = Node(container + "Trash");
    ASSERT_NE(trash, nullptr);
    problems += Check("the trash", {ScreenPoint(trash), ScreenRadius(trash)}, hud);

    // A tool sits in its slot of the tool column, on the screen and under nothing else.
    int tools = 0;
    engine->ForEachComponent([&](Component* c) {
        if (auto* t = dynamic_cast<CleaningTool*>(c)) {
            ++tools;
            problems +=
                Check(t->node().Path(), {ScreenPoint(&t->node()), 1}, hud, "Canvas/ToolColumn");
        }
        return true;
    });
    EXPECT_EQ(tools, 3);
    // Around the picture the room's own colour shows, not black.
    ASSERT_TRUE(LoadedRoom(room).fill);
    EXPECT_EQ(engine->Background(), *LoadedRoom(room).fill);
    EXPECT_EQ(problems, "") << "room " << room << " at " << size.w << "x" << size.h;
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
    const char* shapes[] = {"4x3", "16x9", "21x9"};
    return "Room" + std::to_string(std::get<0>(info.param)) + "_" + shapes[std::get<1>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(EveryRoomAndShape, RoomReach,
                         ::testing::Combine(::testing::Range(1, 9), ::testing::Range(0, 3)),
                         CaseName);

}  // namespace
}  // namespace tidy::test
