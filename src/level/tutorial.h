// The first level's tutorial: its run flag and step are shared with items, tools and hints.
// The step-by-step demonstration is driven by TutorialProgress; set-up enables or tears it down.
#pragma once
#include "platform/animation.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "state/tutorial_flags.h"

namespace tidy {

class Tutorial : public Component {
  public:
    const char* TypeName() const override { return "Tutorial"; }
    static inline bool& bTutorial = TutorialFlags::bTutorial;
    static inline int& TutorialPhase = TutorialFlags::TutorialPhase;

    // The tutorial's rules apply: it runs and has never been completed (a forced replay makes
    // the stored flag 0 on its first frame).
    static bool Runs() { return TutorialFlags::Runs(); }

    Ref<Animator> animPointer;
    Ref<Button> btnHints;
    NodeRef F1Start, F1End, F2Start, F3Start, F3End, F4Start;

    // Tears the tutorial down: the pointer's parent goes, sequences stop, the component is off.
    void DestroyTut();
    void Start() override;
    void OnDestroy() override;
    void Bind(Fields& f) override;

    // Not built yet; the tutorial issue adds here the demonstration, one step per run:
    //   TimedSequence TutorialProgress();   started by name, chooses its step by TutorialPhase
    //   (tool, tap, drag and hint steps) and keeps ct1, the duster of the demonstration.
    // Until then the first frame only sets phase 1, and nothing moves it on.
};

}  // namespace tidy
