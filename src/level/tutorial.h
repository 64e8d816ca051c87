// The first level's tutorial: a hand pointer shows four things in turn (clean with the duster,
// tap an item, drag an item to its place, press the hint button) and waits each time for the
// player to copy it. Its run flag and step are shared with items, tools and hints; set-up
// enables it or tears it down. The hint's end records it as done.
#pragma once
#include "items/cleaning_tool.h"
#include "platform/animation.h"
#include "platform/scene.h"
#include "platform/sequence.h"
#include "platform/ui.h"
#include "state/tutorial_flags.h"

namespace tidy {

class Tutorial : public Component {
  public:
    const char* TypeName() const override { return "Tutorial"; }
    static inline bool& bTutorial = TutorialFlags::bTutorial;
    static inline int& TutorialPhase = TutorialFlags::TutorialPhase;
    // The running tutorial of the loaded level; null when none.

    // The tutorial's rules apply: it runs and has never been completed (a forced replay makes
    // the stored flag 0 on its first frame).
    static bool Runs() { return TutorialFlags::Runs(); }

    // How long a step waits for the player before it shows its demonstration again.
    static constexpr float kReplayAfter = 5.0f;

    Ref<Animator> animPointer;
    Ref<Button> btnHints;
    NodeRef F1Start, F1End, F2Start, F3Start, F3End, F4Start;
    // The duster the demonstration carries.
    Ref<CleaningTool> ct1;

    // Tears the tutorial down: the pointer's parent goes, sequences stop, the component is off.
    void DestroyTut();
    void Start() override;
    void OnDestroy() override;
    void Bind(Fields& f) override;

  private:
    // One run: the step that the phase at its start asks for (none once the hint is running).
    // Each step starts the next run when it ends, so one run is active at a time.
    TimedSequence TutorialProgress();
    void StartNextRun();
    TimedSequence ToolStep();
    TimedSequence TapStep();
    TimedSequence DragStep();
    TimedSequence HintStep();

    // The markers must be laid out as the steps use them; a gap stops the level at once with a
    // content error instead of a tutorial that waits for an input that cannot come.
    void CheckMarkers() const;

    SceneNode* Pointer() const { return animPointer.Node(); }
    // Sets the pointer's trigger `set`, after resetting `reset` when given.
    void Trigger(const char* set, const char* reset = nullptr);
    // The pointer on a marker, mirrored or not.
    void PlacePointer(const NodeRef& marker, bool mirrored);
    // One frame of a move from `from` to `to`: t grows by the frame time and the pointer goes to
    // the interpolation at t. False once t has reached 1.1 (the move then rests 0.1 s).
    bool MovePointer(Vec3 from, Vec3 to, float& t);
    // One frame of a step's wait for the player: true once the phase has become `done` or
    // kReplayAfter seconds have passed with neither the duster nor `shown` in the player's hand.
    bool WaitOver(float& idle, int done, const NodeRef& shown) const;
    // After a step's wait: while the phase is still `waiting` it goes back one, so the
    // demonstration plays again at once; once the player has copied it, the pause before the
    // next step. Returns that pause.
    static float EndOfWait(int waiting);

    // The hand's picture: drawn over whatever the pointer carries.
    void KeepHandOnTop() const;
};

}  // namespace tidy
