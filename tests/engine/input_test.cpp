/*
 * Queues pointer events in screen pixels, steps the engine and checks which component heard them.
 * Probes log the callbacks they get, so a test compares whole logs and clears them between
 * gestures. Events take effect only when a frame runs, which is why the gesture helpers end with
 * one.
 */
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "pointer_probe.h"

namespace tidy::test {
namespace {

using Touchable = PointerProbe;

class InputTest : public EngineTest {
  protected:
    // An item-like node: a collider and a sprite on "Default" at the screen centre.
    Touchable* Item(const char* name, int order) {
        SceneNode* n = Scene::CreateNode(name);
        n->AddComponent<CircleCollider2D>()->radius = 0.5f;
        auto* sr = n->AddComponent<SpriteRenderer>();
        // The order alone separates overlapping items, as the layer is left at its default.
        sr->sortingOrder = order;
        return n->AddComponent<Touchable>();
    }
    // Press and release are both queued before the single frame, so a whole click fits in one
    // step.
    void Tap(Vec2 p) {
        engine->QueuePointerDown(p);
        engine->QueuePointerUp(p);
        Frames(1);
    }
    void Drag(Vec2 a, Vec2 b) {
        engine->QueuePointerDown(a);
        // Five evenly spaced moves, the last one at b. From (640, 360) to (900, 200) the first
        // goes to (692, 328).
        for (int i = 1; i <= 5; ++i)
            engine->QueuePointerMove({a.x + (b.x - a.x) * i / 5, a.y + (b.y - a.y) * i / 5});
        engine->QueuePointerUp(b);
        Frames(1);
    }
};

TEST_F(InputTest, ClickAndDragAreToldApartByMovement) {
    Start();
    Touchable* t = Item("Sock", 0);
    Tap({640, 360});
    EXPECT_EQ(t->log, (std::vector<std::string>{"click"}));
    t->log.clear();
    // Small jitter stays a click; a longer move is a drag, and then no click follows.
    engine->QueuePointerDown({640, 360});
    // About 4.5 pixels from the press, against some 61 for the first move of the drag below.
    engine->QueuePointerMove({644, 362});
    engine->QueuePointerUp({644, 362});
    Frames(1);
    EXPECT_EQ(t->log, (std::vector<std::string>{"click"}));
    t->log.clear();
    Drag({640, 360}, {900, 200});
    EXPECT_EQ(t->log, (std::vector<std::string>{"begin", "end"}));
    EXPECT_EQ(t->last, (Vec2{900, 200}));
    // A tap beside the collider hits nothing.
    t->log.clear();
    Tap({100, 100});
    EXPECT_TRUE(t->log.empty());
}

TEST_F(InputTest, TopmostWinsAndAnInputBlockerStopsEverything) {
    Start();
    Touchable* low = Item("Low", 0);
    Touchable* high = Item("High", 5);
    Tap({640, 360});
    EXPECT_TRUE(low->log.empty());
    EXPECT_EQ(high->log.size(), 1u);
    // A full-screen UI image that catches touches (the "BlockAll" layer).
    SceneNode* canvas = Scene::CreateNode("Canvas");
    canvas->AddComponent<Canvas>();
    SceneNode* block = Scene::CreateNode("BlockAll", canvas);
    auto* rt = block->AddComponent<RectTransform>();
    // Anchors at opposite corners with no extra size make the rectangle as large as its parent,
    // here the whole screen.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    rt->Apply();
    // Fully transparent, yet it still catches touches: visibility plays no part in the hit test.
    block->AddComponent<Image>()->color = {0, 0, 0, 0};
    auto* group = block->AddComponent<CanvasGroup>();
    high->log.clear();
    Tap({640, 360});
    EXPECT_TRUE(high->log.empty());
    Drag({640, 360}, {700, 300});
    EXPECT_TRUE(high->log.empty());
    group->blocksRaycasts = false;  // letting touches through
    Tap({640, 360});
    EXPECT_EQ(high->log.size(), 1u);
}

TEST_F(InputTest, ButtonsClickOnlyWhenInteractable) {
    Start();
    SceneNode* cam = Scene::CreateNode("Main Camera");
    struct Counter : Component {
        const char* TypeName() const override { return "Counter"; }
        // Binds the operation name to the method, so the button can reach it by name and pass its
        // argument as the room.
        Counter() { Op("btnPlayClick", &Counter::Play); }
        void Play(int room) { rooms.push_back(room); }
        std::vector<int> rooms;
    };
    auto* counter = cam->AddComponent<Counter>();
    SceneNode* canvas = Scene::CreateNode("Canvas");
    canvas->AddComponent<Canvas>();
    SceneNode* b = Scene::CreateNode("ButtonPlayRoom3", canvas);
    b->AddComponent<RectTransform>()->Apply();  // 100 x 100 at the centre
    b->AddComponent<Image>();
    auto* btn = b->AddComponent<Button>();
    // The click sends 3 to the camera node, not to the button's own node.
    btn->onClick.push_back({NodeRef(cam), "btnPlayClick", 3});
    Tap({640, 360});
    btn->interactable = false;
    // Adds nothing to the list, so the single 3 below stems from the first tap.
    Tap({640, 360});
    EXPECT_EQ(counter->rooms, (std::vector<int>{3}));
}

}  // namespace
}  // namespace tidy::test
