#include "level/tutorial.h"

#include "state/game_data.h"

namespace tidy {

void Tutorial::DestroyTut() {
    if (SceneNode* pointer = animPointer.Node())
        if (SceneNode* parent = pointer->Parent()) parent->Destroy();
    StopAllSequences();
    SetEnabled(false);
}

void Tutorial::Start() {
    // The items' input gate lets through only the items on these markers while the tutorial runs.
    TutorialFlags::tapMarker = F2Start;
    TutorialFlags::dragMarker = F3Start;
    if (SceneNode* pointer = animPointer.Node()) pointer->SetActive(true);
    if (GameData::TutorialShown == 0 || GameData::TestTutorial) {
        GameData::TutorialShown = 0;
        TutorialPhase = 1;
    }
    if (auto* b = btnHints.Get()) b->interactable = false;
}

void Tutorial::OnDestroy() {
    if (TutorialFlags::tapMarker == F2Start) TutorialFlags::tapMarker = {};
    if (TutorialFlags::dragMarker == F3Start) TutorialFlags::dragMarker = {};
}

void Tutorial::Bind(Fields& f) {
    f.Field("animPointer", animPointer);
    f.Field("btnHints", btnHints);
    f.Field("F1Start", F1Start);
    f.Field("F1End", F1End);
    f.Field("F2Start", F2Start);
    f.Field("F3Start", F3Start);
    f.Field("F3End", F3End);
    f.Field("F4Start", F4Start);
}

}  // namespace tidy
