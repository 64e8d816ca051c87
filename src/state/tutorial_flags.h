// The tutorial's run flag and step for this run. They live with the progress state because
// GameData::Init starts them over; the level's Tutorial reaches them under its own names.
#pragma once

namespace tidy {

struct TutorialFlags {
    static inline bool bTutorial = false;
    static inline int TutorialPhase = 0;
};

}  // namespace tidy
