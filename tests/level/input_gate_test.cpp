// "May items act now?": the order of the checks and the tutorial's exceptions, as a table over
// one moment's state, then the same gate read live from a room.
#include "items/input_gate.h"

#include <gtest/gtest.h>

#include "items/cleaning_tool.h"
#include "items/item.h"
#include "level/tutorial.h"
#include "room_fixture.h"
#include "screens/menu_manager.h"
#include "state/game_data.h"

namespace tidy::test {
namespace {

using V = GateVerdict;
using A = ItemActionType;

// The tutorial waits for a tap on "Blanket_A" and a drag of "Candle".
GateState Tutorial(int phase) {
    GateState s;
    s.tutorialRuns = true;
    s.tutorialPhase = phase;
    s.tutorialTapItem = "Blanket_A";
    s.tutorialDragItem = "Candle";
    return s;
}

GateState With(GateState s, bool outOfTime, bool paused, int tool, const char* menu) {
    s.outOfTime = outOfTime;
    s.paused = paused;
    s.activeToolNo = tool;
    s.activeMenu = menu;
    return s;
}

struct GateCase {
    const char* what;
    GateState state;
    V tap, drag, tool1, tool2;  // a tap on "Blanket_A" (changeSprite), a drag of "Candle"
};

TEST(InputGate, ChecksInOrderAndLetsOnlyTheTutorialsInputsThrough) {
    const GateState free;
    const GateCase cases[] = {
        {"nothing in the way", free, V::Pass, V::Pass, V::Pass, V::Pass},
        // A tap looks at the pause before the time; a drag begin at the time first.
        {"out of time and paused", With(free, true, true, 0, ""), V::Paused, V::OutOfTime,
         V::OutOfTime, V::OutOfTime},
        {"out of time", With(free, true, false, 0, ""), V::OutOfTime, V::OutOfTime, V::OutOfTime,
         V::OutOfTime},
        // Tools do not look at the pause or the pop-ups.
        {"start pause", With(free, false, true, 0, ""), V::Paused, V::Paused, V::Pass, V::Pass},
        {"a tool is out", With(free, false, false, 2, ""), V::ToolOut, V::ToolOut, V::ToolOut,
         V::ToolOut},
        {"tool out and menu open", With(free, false, false, 1, "PopUpPause"), V::ToolOut,
         V::ToolOut, V::ToolOut, V::ToolOut},
        {"menu open", With(free, false, false, 0, "PopUpPause"), V::MenuOpen, V::MenuOpen, V::Pass,
         V::Pass},
        // The tutorial lets through one input per step, and only when nothing else is in the way.
        {"tutorial, duster step", Tutorial(2), V::Tutorial, V::Tutorial, V::TutorialStep,
         V::Tutorial},
        {"tutorial, tap step", Tutorial(4), V::TutorialStep, V::Tutorial, V::Tutorial, V::Tutorial},
        {"tutorial, drag step", Tutorial(7), V::Tutorial, V::TutorialStep, V::Tutorial,
         V::Tutorial},
        {"tutorial, hint step", Tutorial(9), V::Tutorial, V::Tutorial, V::Tutorial, V::Tutorial},
        {"tutorial, tap step, paused", With(Tutorial(4), false, true, 0, ""), V::Paused, V::Paused,
         V::Tutorial, V::Tutorial},
        {"tutorial, duster step, duster out", With(Tutorial(2), false, false, 1, ""), V::ToolOut,
         V::ToolOut, V::ToolOut, V::Tutorial},
        // While the tutorial runs, running out of time does not hold a tap back.
        {"tutorial, tap step, out of time", With(Tutorial(4), true, false, 0, ""), V::TutorialStep,
         V::OutOfTime, V::OutOfTime, V::OutOfTime},
    };
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(InputGate::ItemTap(c.state, "Blanket_A", A::changeSprite), c.tap)
            << GateVerdictName(InputGate::ItemTap(c.state, "Blanket_A", A::changeSprite));
        EXPECT_EQ(InputGate::ItemDragBegin(c.state, "Candle"), c.drag);
        EXPECT_EQ(InputGate::ToolDragBegin(c.state, 1), c.tool1);
        EXPECT_EQ(InputGate::ToolDragBegin(c.state, 2), c.tool2);
    }
}

TEST(InputGate, TheTutorialsStepsPassOnlyTheirOwnItem) {
    const GateState tap = Tutorial(4), drag = Tutorial(7);
    // Another item, or the right one with another action, waits.
    EXPECT_EQ(InputGate::ItemTap(tap, "LampShade_A", A::changeSprite), V::Tutorial);
    EXPECT_EQ(InputGate::ItemTap(tap, "Blanket_A", A::rotate), V::Tutorial);
    EXPECT_EQ(InputGate::ItemDragBegin(drag, "Pillow_A"), V::Tutorial);
    // A marker without its one item lets nothing through, not even an item without a name.
    GateState none = Tutorial(7);
    none.tutorialDragItem.clear();
    EXPECT_EQ(InputGate::ItemDragBegin(none, ""), V::Tutorial);
}

TEST_F(RoomFixture, ItemsAndToolsReadTheGateFromTheLevel) {
    StartRoom(1);
    std::map<std::string, Item*> items;
    Engine::Current().ForEachComponent([&](Component* c) {
        if (auto* it = dynamic_cast<Item*>(c); it && it->enabled()) items[it->node().Name()] = it;
        return true;
    });
    Item* blanket = items.at("Blanket_A");
    auto* duster = Scene::Find("Tool01Mask")->Child(0)->GetComponent<CleaningTool>();
    // The start pause holds items back but not the tools.
    EXPECT_EQ(blanket->TapGate(), V::Paused);
    EXPECT_EQ(duster->PickUpGate(), V::Pass);
    Seconds(2.1f);
    EXPECT_EQ(blanket->TapGate(), V::Pass);
    EXPECT_EQ(blanket->DragBeginGate(), V::Pass);
    // An item's own state comes first.
    blanket->bMovingBack = true;
    EXPECT_EQ(blanket->TapGate(), V::Pass);
    EXPECT_EQ(blanket->DragBeginGate(), V::Busy);
    blanket->bMovingBack = false;
    MenuManager::activeMenu = "PopUpPause";
    EXPECT_EQ(blanket->TapGate(), V::MenuOpen);
    MenuManager::activeMenu.clear();
    // A used-up tool is not picked up; while a tool is out, no other one is.
    duster->bIskoriscen = true;
    EXPECT_EQ(duster->PickUpGate(), V::Busy);
    CleaningTool::activeToolNo = 2;
    EXPECT_EQ(duster->PickUpGate(), V::ToolOut);
    EXPECT_EQ(blanket->TapGate(), V::ToolOut);
}

TEST_F(RoomFixture, TheRunningTutorialNamesTheItemsItWaitsFor) {
    StartRoom(1);
    GameData::TestTutorial = true;
    Reload();
    engine->Step(frame);  // the tutorial's first frame
    GateState s = GateState::Now();
    EXPECT_TRUE(s.tutorialRuns);
    EXPECT_EQ(s.tutorialTapItem, "Blanket_A");
    EXPECT_EQ(s.tutorialDragItem, "Candle");
    GameData::TestTutorial = false;
}

}  // namespace
}  // namespace tidy::test
