// The engine fixture with a player's pointer: press, move and release at screen pixels, a frame
// each, and a component that counts the operations buttons send it.
#pragma once
#include <map>
#include <string>

#include "engine_fixture.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace tidy::test {

class Clicks : public Component {
  public:
    const char* TypeName() const override { return "Clicks"; }
    Clicks() {
        Op("Clicked", [this] { ++count; });
    }
    int count = 0;
};

class WidgetTest : public EngineTest {
  protected:
    void Press(Vec2 p) {
        engine->QueuePointerDown(p);
        Frames(1);
    }
    void MoveTo(Vec2 p) {
        engine->QueuePointerMove(p);
        Frames(1);
    }
    void Release(Vec2 p) {
        engine->QueuePointerUp(p);
        Frames(1);
    }
    void Tap(Vec2 p) {
        Press(p);
        Release(p);
    }
    // A UI node under `parent` centred `at` reference px from the parent's centre.
    static SceneNode* Box(const std::string& name, SceneNode* parent, Vec2 at, Vec2 size) {
        SceneNode* n = Scene::CreateNode(name, parent);
        auto* rt = n->AddComponent<RectTransform>();
        rt->anchoredPosition = at;
        rt->sizeDelta = size;
        n->AddComponent<Image>();
        return n;
    }
};

}  // namespace tidy::test
