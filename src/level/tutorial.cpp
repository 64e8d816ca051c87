#include "level/tutorial.h"

#include <string>
#include <vector>

#include "items/item.h"
#include "platform/content_error.h"
#include "platform/log.h"
#include "platform/sprite.h"
#include "platform/time.h"
#include "state/game_data.h"

namespace tidy {

namespace {

// A move runs one second and rests a tenth; the item's slide home takes half of that.
constexpr float kMoveEnd = 1.1f;
// After the player has copied a demonstration, before the next one.
constexpr float kNextStepPause = 1.5f;

Item* ItemOf(SceneNode* n) {
    return n ? n->GetComponent<Item>() : nullptr;
}

// The first child of `marker`, or null.
SceneNode* FirstChild(const NodeRef& marker) {
    SceneNode* m = marker.Get();
    return m && m->ChildCount() > 0 ? m->Child(0) : nullptr;
}

}  // namespace

void Tutorial::DestroyTut() {
    if (SceneNode* pointer = animPointer.Node())
        if (SceneNode* parent = pointer->Parent()) parent->Destroy();
    StopAllSequences();
    SetEnabled(false);
}

void Tutorial::Start() {
    // A room without the tutorial's layout (its markers live in room 1's) cannot be taught: the
    // tutorial would wait for an item that is not there, with the countdown standing still.
    if (!F1End || !F2Start || !F3Start || !F3End) {
        Log::Info("Tutorial: this room has none of its markers; the level plays without it");
        DestroyTut();
        bTutorial = false;
        return;
    }
    CheckMarkers();
    // The items' input gate lets through only the items on these markers while the tutorial runs.
    TutorialFlags::tapMarker = F2Start;
    TutorialFlags::dragMarker = F3Start;
    if (SceneNode* pointer = Pointer()) pointer->SetActive(true);
    if (GameData::TutorialShown == 0 || GameData::TestTutorial) {
        GameData::TutorialShown = 0;
        TutorialPhase = 1;
        StartSequence(TutorialProgress(), "TutorialProgress");
    }
    if (auto* b = btnHints.Get()) b->interactable = false;
}

void Tutorial::OnDestroy() {
    if (TutorialFlags::tapMarker == F2Start) TutorialFlags::tapMarker = {};
    if (TutorialFlags::dragMarker == F3Start) TutorialFlags::dragMarker = {};
}

void Tutorial::CheckMarkers() const {
    const std::string me = "Tutorial on '" + node().Path() + "': ";
    if (!Pointer() || !btnHints || !F1Start || !F4Start)
        throw ContentError(me + "needs animPointer, btnHints, F1Start and F4Start");
    SceneNode* holder = F1Start->FindChild("Tool01Mask");
    if (!holder || holder->ChildCount() == 0 || !holder->Child(0)->GetComponent<CleaningTool>())
        throw ContentError(me + "F1Start '" + F1Start->Path() +
                           "' must hold 'Tool01Mask' with the duster in it");
    Item* tap = ItemOf(FirstChild(F2Start));
    if (!tap || tap->itemActionType != ItemActionType::changeSprite)
        throw ContentError(me + "the first child of F2Start '" + F2Start->Path() +
                           "' must be a changeSprite item");
    if (F3Start->ChildCount() != 1 || !ItemOf(FirstChild(F3Start)))
        throw ContentError(me + "F3Start '" + F3Start->Path() + "' must hold exactly one item");
}

// ---- the runs ----

TimedSequence Tutorial::TutorialProgress() {
    const int phase = TutorialPhase;
    if (phase <= 2) return ToolStep();
    if (phase <= 4) return TapStep();
    if (phase <= 7) return DragStep();
    if (phase <= 9) return HintStep();
    return {};
}

void Tutorial::StartNextRun() {
    StartSequence(TutorialProgress(), "TutorialProgress");
}

TimedSequence Tutorial::ToolStep() {
    PlacePointer(F1Start, true);
    co_await Wait(1.0f);

    ct1 = FirstChild(F1Start->FindChild("Tool01Mask"));
    Trigger("tStart");
    co_await Wait(0.5f);

    Trigger("tDrag", "tStart");
    SceneNode* pointer = Pointer();
    pointer->SetLocalScale({1, 1, 1});
    if (CleaningTool* duster = ct1.Get()) {
        duster->node().SetParent(pointer, true);
        duster->node().SetLocalPosition({0, 0, 0});
        KeepHandOnTop();
    }
    const Vec3 from = F1Start->WorldPosition(), to = F1End->WorldPosition();
    for (float t = 0; MovePointer(from, to, t);) co_await NextFrame();

    Trigger("tRelease", "tDrag");
    co_await Wait(0.5f);

    if (CleaningTool* duster = ct1.Get()) duster->StartMoveBack();
    TutorialPhase = 2;
    for (float idle = 0; !WaitOver(idle, 3, {});) co_await NextFrame();

    if (const float pause = EndOfWait(2); pause > 0) co_await Wait(pause);
    StartNextRun();
}

TimedSequence Tutorial::TapStep() {
    PlacePointer(F2Start, false);
    co_await Wait(2.0f);

    Trigger("tStart");
    TutorialPhase = 4;
    while (TutorialPhase == 4) co_await NextFrame();

    Trigger("tFadeOut", "tStart");
    co_await Wait(1.0f);

    if (Animator* a = animPointer.Get()) a->ResetTrigger("tFadeOut");
    StartNextRun();  // it sees the tapped phase and shows the drag
    TutorialPhase = 6;
}

TimedSequence Tutorial::DragStep() {
    PlacePointer(F3Start, false);
    co_await Wait(2.0f);

    // The item the step shows; it is drawn just under the hand while the hand carries it.
    const NodeRef shown = FirstChild(F3Start);
    Trigger("tStart");
    if (SceneNode* item = shown.Get())
        if (auto* sr = item->GetComponent<SpriteRenderer>()) {
            sr->sortingLayer = "UI";
            sr->sortingOrder = -1;
        }
    co_await Wait(2.0f);

    Trigger("tDrag", "tStart");
    const Vec3 from = F3Start->WorldPosition(), to = F3End->WorldPosition();
    for (float t = 0; MovePointer(from, to, t);) {
        if (SceneNode* item = shown.Get()) {
            const Vec3 p = Pointer()->WorldPosition();
            item->SetWorldPosition({p.x, p.y, item->WorldPosition().z});
        }
        co_await NextFrame();
    }

    Trigger("tRelease", "tDrag");
    const Vec3 left = shown ? shown->LocalPosition() : Vec3{};
    co_await Wait(0.5f);

    for (float s = 0; s < kMoveEnd;) {
        s += 2 * Time::DeltaTime();
        if (SceneNode* item = shown.Get()) item->SetLocalPosition(Lerp(left, {0, 0, 0}, s));
        co_await NextFrame();
    }

    if (Animator* a = animPointer.Get()) a->ResetTrigger("tRelease");
    co_await Wait(0.5f);
    TutorialPhase = 7;
    for (float idle = 0; !WaitOver(idle, 8, shown);) co_await NextFrame();

    if (const float pause = EndOfWait(7); pause > 0) co_await Wait(pause);
    StartNextRun();
}

TimedSequence Tutorial::HintStep() {
    PlacePointer(F4Start, true);
    co_await Wait(2.0f);

    Trigger("tStart");
    if (Button* b = btnHints.Get()) b->interactable = true;
    TutorialPhase = 9;
    // The hint button moves the phase on and shows the hint; the hint's end closes the tutorial.
    while (TutorialPhase == 9) co_await NextFrame();

    Trigger("tFadeOut", "tStart");
    TutorialPhase = 10;
    co_await Wait(1.0f);
    if (Animator* a = animPointer.Get()) a->ResetTrigger("tFadeOut");
}

// ---- the pointer ----

void Tutorial::Trigger(const char* set, const char* reset) {
    Animator* a = animPointer.Get();
    if (!a) return;
    if (reset) a->ResetTrigger(reset);
    a->SetTrigger(set);
}

void Tutorial::PlacePointer(const NodeRef& marker, bool mirrored) {
    SceneNode* pointer = Pointer();
    SceneNode* m = marker.Get();
    if (!pointer || !m) return;
    const Vec3 at = m->WorldPosition();
    pointer->SetWorldPosition({at.x, at.y, pointer->WorldPosition().z});
    pointer->SetLocalScale({mirrored ? -1.0f : 1.0f, 1, 1});
}

bool Tutorial::MovePointer(Vec3 from, Vec3 to, float& t) {
    t += Time::DeltaTime();
    if (SceneNode* pointer = Pointer()) {
        const Vec3 p = Lerp(from, to, t);
        pointer->SetWorldPosition({p.x, p.y, pointer->WorldPosition().z});
    }
    return t < kMoveEnd;
}

bool Tutorial::WaitOver(float& idle, int done, const NodeRef& shown) const {
    if (TutorialPhase == done) return true;
    // A player who holds the duster, or the item the step shows, is still at it: the
    // demonstration must not take the item out of their hand.
    const CleaningTool* duster = ct1.Get();
    const Item* item = ItemOf(shown.Get());
    if ((duster && duster->bDrag) || (item && item->bDrag))
        idle = 0;
    else
        idle += Time::DeltaTime();
    return idle >= kReplayAfter;
}

float Tutorial::EndOfWait(int waiting) {
    if (TutorialPhase == waiting) {
        TutorialPhase = waiting - 1;
        return 0;
    }
    return TutorialPhase == waiting + 1 ? kNextStepPause : 0;
}

void Tutorial::KeepHandOnTop() const {
    SceneNode* pointer = Pointer();
    if (!pointer) return;
    std::vector<SceneNode*> hand;
    for (SceneNode* c : pointer->Children())
        if (!c->GetComponent<CleaningTool>()) hand.push_back(c);
    for (SceneNode* c : hand) c->SetParent(pointer, false);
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
