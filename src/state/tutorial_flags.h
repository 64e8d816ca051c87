// The tutorial's run flag, step and the two marker nodes whose items it lets through, for this
// run. They live with the progress state because GameData::Init starts them over and the items'
// input gate reads them; the level's Tutorial reaches them under its own names.
#pragma once
#include "platform/scene.h"

namespace tidy {

struct TutorialFlags {
    static inline bool bTutorial = false;
    static inline int TutorialPhase = 0;
    // The tap step's marker (its first child is the item to tap) and the drag step's marker (its
    // only child is the item to drag); null when no tutorial is in the scene.
    static inline NodeRef tapMarker, dragMarker;

    // The tutorial's rules apply: it runs and has never been completed.
    static bool Runs();
};

}  // namespace tidy
