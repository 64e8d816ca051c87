/*
 * Decides whether a tap or a drag begin may act, judging from one snapshot of the shared level
 * state. GateState::Now copies that state, and the InputGate checks read only the copy they are
 * given, so a hand-filled GateState works as well. A check returns at its first refusal, so the
 * order of its tests settles which reason is reported when several apply. Nothing here changes
 * state: moving the tutorial phase on is left to the caller.
 */
#include "items/input_gate.h"

#include "items/cleaning_tool.h"
#include "screens/menu_manager.h"
#include "state/game_data.h"
#include "state/level_state.h"
#include "state/tutorial_flags.h"

namespace tidy {

namespace {

// The checks items share, in the order they are made.
GateVerdict LevelChecks(const GateState& s) {
    if (s.paused) return GateVerdict::Paused;
    if (s.activeToolNo > 0) return GateVerdict::ToolOut;
    if (!s.activeMenu.empty()) return GateVerdict::MenuOpen;
    return GateVerdict::Pass;
}

}  // namespace

const char* GateVerdictName(GateVerdict v) {
    switch (v) {
        case GateVerdict::Pass:
            return "pass";
        case GateVerdict::TutorialStep:
            return "tutorial step";
        case GateVerdict::Busy:
            return "busy";
        case GateVerdict::OutOfTime:
            return "out of time";
        case GateVerdict::Paused:
            return "paused";
        case GateVerdict::ToolOut:
            return "tool out";
        case GateVerdict::MenuOpen:
            return "menu open";
        case GateVerdict::Tutorial:
            return "tutorial";
    }
    return "?";
}

GateState GateState::Now() {
    GateState s;
    s.outOfTime = GameData::bOutOfTime;
    s.paused = LevelState::bPause;
    s.activeToolNo = CleaningTool::activeToolNo;
    s.activeMenu = MenuManager::activeMenu;
    s.tutorialRuns = TutorialFlags::Runs();
    s.tutorialPhase = TutorialFlags::TutorialPhase;
    // A missing or childless marker leaves the name empty, which the item checks treat as no
    // match.
    if (SceneNode* m = TutorialFlags::tapMarker.Get(); m && m->ChildCount() > 0)
        s.tutorialTapItem = m->Child(0)->Name();
    // The drag step's marker must hold exactly one item; otherwise none is the one.
    if (SceneNode* m = TutorialFlags::dragMarker.Get(); m && m->ChildCount() == 1)
        s.tutorialDragItem = m->Child(0)->Name();
    return s;
}

GateVerdict InputGate::ItemTap(const GateState& s, const std::string& itemName,
                               ItemActionType action) {
    if (GateVerdict v = LevelChecks(s); v != GateVerdict::Pass) return v;
    if (s.tutorialRuns) {
        // An unnamed item must not match an empty marker name, hence the test of itemName itself.
        bool theTap = s.tutorialPhase == 4 && action == ItemActionType::changeSprite &&
                      !itemName.empty() && itemName == s.tutorialTapItem;
        return theTap ? GateVerdict::TutorialStep : GateVerdict::Tutorial;
    }
    // Tested after the tutorial, so the awaited tap still gives TutorialStep once time has run
    // out; ItemDragBegin asks in the other order and gives OutOfTime.
    if (s.outOfTime) return GateVerdict::OutOfTime;
    return GateVerdict::Pass;
}

GateVerdict InputGate::ItemDragBegin(const GateState& s, const std::string& itemName) {
    if (s.outOfTime) return GateVerdict::OutOfTime;
    if (GateVerdict v = LevelChecks(s); v != GateVerdict::Pass) return v;
    if (s.tutorialRuns) {
        bool theDrag = s.tutorialPhase == 7 && !itemName.empty() && itemName == s.tutorialDragItem;
        return theDrag ? GateVerdict::TutorialStep : GateVerdict::Tutorial;
    }
    return GateVerdict::Pass;
}

GateVerdict InputGate::ToolDragBegin(const GateState& s, int toolNo) {
    if (s.outOfTime) return GateVerdict::OutOfTime;
    bool tutorialStep = false;
    if (s.tutorialRuns) {
        if (toolNo != 1 || s.tutorialPhase != 2) return GateVerdict::Tutorial;
        tutorialStep = true;
    }
    // With another tool out, slot 1 in phase 2 still ends here as ToolOut, while slot 2 has
    // already been refused as Tutorial.
    if (s.activeToolNo != 0) return GateVerdict::ToolOut;
    return tutorialStep ? GateVerdict::TutorialStep : GateVerdict::Pass;
}

}  // namespace tidy
