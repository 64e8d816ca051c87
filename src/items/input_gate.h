// "May items act now?": the level-wide checks an item makes before it takes a tap or a drag
// begin, and a tool before it is picked up. Each object's own flags (task done, moving back,
// used up, already dragged) stay with the object; this gate holds only what the level, the
// pop-ups, the other tools and the tutorial say.
#pragma once
#include <string>

#include "state/item_data.h"

namespace tidy {

// What the gate decided, and why not when it says no.
enum class GateVerdict {
    Pass,  // the input goes on
    Busy,  // the item or tool itself is busy: its task is done, it is moving back or used up
    TutorialStep,  // the input goes on because it is the one the tutorial's step waits for
    OutOfTime,     // the countdown has run out
    Paused,        // the level is paused (start pause, pop-up, last task, hint video)
    ToolOut,       // a cleaning tool is being dragged or cleaning
    MenuOpen,      // a pop-up is open
    Tutorial,      // the tutorial runs and waits for another input
};

inline bool Passes(GateVerdict v) {
    return v == GateVerdict::Pass || v == GateVerdict::TutorialStep;
}

const char* GateVerdictName(GateVerdict v);

// The state the gate reads, taken at once so that one decision sees one moment.
struct GateState {
    bool outOfTime = false;
    bool paused = false;
    int activeToolNo = 0;
    std::string activeMenu;
    bool tutorialRuns = false;
    int tutorialPhase = 0;
    std::string tutorialTapItem;   // name of the first child of the tap step's marker
    std::string tutorialDragItem;  // name of the only child of the drag step's marker

    // The game's statics and the running tutorial's markers now.
    static GateState Now();
};

class InputGate {
  public:
    // A tap on the item named `itemName` doing `action`.
    static GateVerdict ItemTap(const GateState& s, const std::string& itemName,
                               ItemActionType action);
    // A drag begin on the item named `itemName`.
    static GateVerdict ItemDragBegin(const GateState& s, const std::string& itemName);
    // A drag begin on the tool of slot `toolNo` (1 to 3). Tools do not look at the pause flag or
    // the pop-ups: the start pause leaves them free and open pop-ups cover them.
    static GateVerdict ToolDragBegin(const GateState& s, int toolNo);

    static GateVerdict ItemTap(const std::string& itemName, ItemActionType action) {
        return ItemTap(GateState::Now(), itemName, action);
    }
    static GateVerdict ItemDragBegin(const std::string& itemName) {
        return ItemDragBegin(GateState::Now(), itemName);
    }
    static GateVerdict ToolDragBegin(int toolNo) { return ToolDragBegin(GateState::Now(), toolNo); }
};

}  // namespace tidy
