#include "level/tutorial.h"

#include "state/game_data.h"

namespace tidy {

bool Tutorial::Runs() {
    return bTutorial && GameData::TutorialShown == 0;
}

void Tutorial::DestroyTut() {
    if (SceneNode* pointer = animPointer.Node())
        if (SceneNode* parent = pointer->Parent()) parent->Destroy();
    StopAllSequences();
    SetEnabled(false);
}

void Tutorial::Start() {
    Instance = this;
    if (SceneNode* pointer = animPointer.Node()) pointer->SetActive(true);
    if (GameData::TutorialShown == 0 || GameData::TestTutorial) {
        GameData::TutorialShown = 0;
        TutorialPhase = 1;
    }
    if (auto* b = btnHints.Get()) b->interactable = false;
}

void Tutorial::OnDestroy() {
    if (Instance == this) Instance = nullptr;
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
