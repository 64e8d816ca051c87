/*
 * Carries an item's task from the player's input to its completion. A gate check admits the input;
 * a tap starts one of the tap actions, while a drag moves the item until JudgeDrop picks a snap, a
 * fade or a flight home. Timed sequences do the moving, turning and fading, and those that
 * complete a task keep the shared bCleaning raised while they run. Once bTaskCompleted is set,
 * both of the item's gates answer Busy. PauseIfLastTask has to run before the task is reported,
 * because it compares the number of tasks completed so far.
 */
#include "items/item.h"

#include "items/glow.h"
#include "platform/messages.h"
#include "platform/physics.h"
#include "platform/resources.h"
#include "platform/screen.h"
#include "platform/sprite.h"
#include "platform/time.h"
#include "services/sound_manager.h"
#include "state/game_data.h"
#include "state/item_names.h"
#include "state/level_state.h"
#include "state/tutorial_flags.h"

namespace tidy {

namespace {

// Timed movements step t by the float just below 0.1, which still reaches 1 on the tenth step.
constexpr float kMoveStep = 0.099999994f;
// Ten steps with this wait make a flight of about 0.2 seconds, longer when frames are slow.
constexpr float kMoveWait = 0.02f;
constexpr float kFadeWait = 0.05f;
constexpr float kTrashRadius = 0.5f;
constexpr int kDragOrder = 10;
// The pointer's depth in front of the camera for drag steps.
constexpr float kDragDepth = 100;

void PlayToolClick() {
    if (SoundManager* s = SoundManager::Instance()) s->Play_ToolClick();
}

void PlayError() {
    if (SoundManager* s = SoundManager::Instance()) s->Play_Error();
}

bool IsDragged(ItemActionType a) {
    return a == ItemActionType::move || a == ItemActionType::moveAndChangeSprite ||
           a == ItemActionType::dispose;
}

// A dispose item is dragged too but is not placed: JudgeDrop looks for trash under it instead of
// an end anchor.
bool IsPlaced(ItemActionType a) {
    return a == ItemActionType::move || a == ItemActionType::moveAndChangeSprite;
}

// An end anchor takes an item when nothing sits on it and no other item is on its way to it:
// a placed item becomes the anchor's child only when it arrives, and a twin dropped on the same
// anchor meanwhile would land on top of it, leaving its own anchor empty.
bool AnchorFree(const SceneNode* anchor) {
    if (!anchor || anchor->ChildCount() != 0) return false;
    return !Scene::FindComponent([&](Component& c) {
        auto* it = dynamic_cast<Item*>(&c);
        // The item being dropped does not block its own anchor, since its bTaskCompleted is still
        // false when JudgeDrop asks.
        return it && it->enabled() && it->bTaskCompleted && IsPlaced(it->itemActionType) &&
               it->EndPosition.Get() == anchor;
    });
}

Glow* TheGlow() {
    SceneNode* g = Scene::Find("GLOW");
    return g ? g->GetComponent<Glow>() : nullptr;
}

void SwitchOffCollider(SceneNode& n) {
    if (auto* col = n.GetComponent<Collider2D>()) col->SetEnabled(false);
}

// A node placed as the finished look takes no input.
void SwitchOffInput(SceneNode& n) {
    SwitchOffCollider(n);
    if (auto* it = n.GetComponent<Item>()) it->SetEnabled(false);
}

// In room 3 the name "cup" gives "Items/Room3/cup".
std::string RoomTemplate(const std::string& name) {
    return "Items/Room" + std::to_string(LevelState::selectedRoom) + "/" + name;
}

}  // namespace

Item::Item() {
    Op("FadeOut_CleaningTool", &Item::FadeOut_CleaningTool);
}

// ---- input ----

void Item::Start() {
    // The flag is shared by all items and outlives them, so a value left over from before is
    // cleared here.
    bCleaning = false;
    // Kept once at the start and not at each drag begin, so RestoreDrawOrder brings back the
    // room's order and never kDragOrder.
    if (SpriteRenderer* sr = Sprite()) sortingOrder = sr->sortingOrder;
}

void Item::Update() {
    // Time ran out under the finger: the item goes home and its drag end is ignored.
    if (GameData::bOutOfTime && bDrag) {
        StartMoveBack();
        bDrag = false;
    }
}

void Item::OnPointerClick(const PointerEvent&) {
    GateVerdict v = TapGate();
    if (!Passes(v)) return;
    if (v == GateVerdict::TutorialStep) {
        // ItemTap answers TutorialStep only for a changeSprite item, so ChangeSprite is called
        // without looking at the action again.
        TutorialFlags::TutorialPhase = 5;
        ChangeSprite();
        PlayToolClick();
        return;
    }
    switch (itemActionType) {
        case ItemActionType::rotate:
            Rotate();
            PlayToolClick();
            break;
        case ItemActionType::changeSprite:
            ChangeSprite();
            break;
        case ItemActionType::eraseSprite:
            EraseSprite();
            break;
        default:
            break;
    }
}

void Item::OnBeginDrag(const PointerEvent& e) {
    if (!Passes(DragBeginGate())) return;
    PlayToolClick();
    if (!IsDragged(itemActionType)) return;
    bCleaning = false;
    bDrag = true;
    // The grip offset keeps the item from jumping its centre to the pointer. Gripped at world x
    // 2.6 with the item at 3.0, it is 0.4, and moving the pointer to 5.0 puts the item at 5.4.
    diffPos =
        node().WorldPosition() - Screen::ScreenToWorld({e.position.x, e.position.y, kDragDepth});
    diffPos.z = 0;
    if (SpriteRenderer* sr = Sprite()) {
        sr->sortingLayer = "MOVE";
        sr->sortingOrder = kDragOrder;
    }
    SetGlow();
}

void Item::OnDrag(const PointerEvent& e) {
    if (bTaskCompleted || GameData::bOutOfTime || !bDrag) return;
    x = e.position.x;
    y = e.position.y;
    Vec3 p = Screen::ScreenToWorld({x, y, kDragDepth}) + diffPos;
    // Only the top and the left are held back: the HUD and the tools sit there.
    if (p.x <= LeftBorder) p.x = LeftBorder;
    if (p.y >= TopBorder) p.y = TopBorder;
    node().SetWorldPosition({p.x, p.y, 0});
}

void Item::OnEndDrag(const PointerEvent&) {
    if (bTaskCompleted || GameData::bOutOfTime || !bDrag) return;
    bDrag = false;
    JudgeDrop();
}

// ---- the drop ----

void Item::JudgeDrop() {
    const Vec3 pos = node().WorldPosition();
    if (itemActionType == ItemActionType::dispose) {
        if (!Physics::OverlapCircleAll({pos.x, pos.y}, kTrashRadius, "Trash").empty()) {
            bTaskCompleted = true;  // the fading item takes no more input
            StartSequence(FadeOutSprite(0, 0.2f), "FadeOutSprite");
        } else {
            PlayError();
            StartMoveBack();
        }
        return;
    }
    if (!IsPlaced(itemActionType)) return;
    SceneNode* end = EndPosition.Get();
    // AnchorFree refuses a null anchor, so it must stay the first test before end is used. The
    // reach is exclusive: a drop at exactly SnapItemOffset misses.
    if (AnchorFree(end) && Distance(pos, end->WorldPosition()) < SnapItemOffset) {
        // An item that belongs in a holder goes home when that holder is no longer in the scene.
        // The alternative anchors are not tried in that case.
        if (!itemHolder.empty() && !Scene::Find(itemHolder)) {
            PlayError();
            StartMoveBack();
            return;
        }
        StartSequence(SnapToPosition(), "SnapToPosition");
        if (TutorialFlags::TutorialPhase == 7) TutorialFlags::TutorialPhase = 8;
        return;
    }
    if (TakeAlternativeEnd(pos)) {
        StartSequence(SnapToPosition(), "SnapToPosition");
        return;
    }
    PlayError();
    StartMoveBack();
}

bool Item::TakeAlternativeEnd(Vec3 pos) {
    const std::vector<std::string> prefabs = SplitList(alternativePrefabsName);
    for (size_t i = 0; i < alternativeEndPositions.size(); ++i) {
        SceneNode* alt = alternativeEndPositions[i].Get();
        if (!AnchorFree(alt) || Distance(pos, alt->WorldPosition()) >= SnapItemOffset) continue;
        // EndPosition is overwritten, so SnapToPosition, PlaceBVariant and the AnchorFree checks
        // of other items all work with the chosen anchor from here on.
        EndPosition = alt;
        // Names pair with anchors by index. With two names and three anchors, the third anchor
        // gets an empty name, and SnapToPosition falls back to the item's usual B variant.
        selectedAltPrefabName = i < prefabs.size() ? prefabs[i] : "";
        return true;
    }
    return false;
}

void Item::StartMoveBack() {
    StartSequence(MoveBack(), "MoveBack");
}

// ---- placing and returning ----

TimedSequence Item::SnapToPosition() {
    bCleaning = true;
    bTaskCompleted = true;
    LevelState::bTaskAnim = true;
    PauseIfLastTask();
    co_await EndOfFrame();

    SceneNode* end = EndPosition.Get();
    for (float t = 0; t < 1;) {
        t += kMoveStep;
        // Interpolating from the current place, not from the start, makes the steps shrink near
        // the end: 90% of the way is left after the first step, 72% after the second and about 50%
        // after the third.
        node().SetWorldPosition(Lerp(node().WorldPosition(), end->WorldPosition(), t));
        co_await Wait(kMoveWait);
    }
    node().SetWorldPosition(end->WorldPosition());
    SendTaskCompleted(end->WorldPosition());

    if (itemActionType == ItemActionType::moveAndChangeSprite) {
        const Vec3 s = node().LocalScale();
        SceneNode* b = PlaceBVariant(
            selectedAltPrefabName.empty() ? BVariantName(node().Name()) : selectedAltPrefabName,
            {s.x * endScaleFactor, s.y * endScaleFactor, s.z});
        RecordInHolder(*b);
        if (SpriteRenderer* sr = Sprite()) sr->SetEnabled(false);
        // This branch returns early and destroys the item, so it has to lower the flag and release
        // the glow itself instead of reaching the end of the sequence.
        bCleaning = false;
        ReleaseGlow();
        node().Destroy();
        co_return;
    }

    // The anchor's own scale would multiply into its new child, so it is set to 1 before the
    // item's scale is worked out.
    end->SetLocalScale({1, 1, 1});
    node().SetParent(end, false);
    node().SetLocalPosition({0, 0, 0});
    RestoreDrawOrder();
    node().SetWorldRotation(endRotation);
    const Vec3 s = node().LocalScale();
    node().SetLocalScale({s.x * endScaleFactor, s.y * endScaleFactor, s.z});
    SwitchOffInput(node());
    RecordInHolder(node());

    ReleaseGlow();
    co_await Wait(0.5f);
    bCleaning = false;
}

// Needs EndPosition to be set, for a tapped changeSprite item as much as for a dropped one. The
// new node belongs to the anchor, not to this item.
SceneNode* Item::PlaceBVariant(const std::string& name, Vec3 scale) {
    SceneNode* end = EndPosition.Get();
    SceneNode* b = Resources::Instantiate(RoomTemplate(name));
    end->SetLocalScale({1, 1, 1});
    b->SetParent(end, false);
    b->SetLocalPosition({0, 0, 0});
    b->SetLocalScale(scale);
    // The end rotation is added to the template's own: a template turned by 15 with an endRotation
    // of 90 ends at 105.
    b->SetLocalRotation(b->LocalRotation() + endRotation);
    SwitchOffInput(*b);
    return b;
}

void Item::RecordInHolder(SceneNode& placed) {
    if (itemHolder.empty()) return;
    SceneNode* holder = Scene::Find(itemHolder);
    if (!holder) return;  // the holder went first: the item stays where it was placed
    if (destroyWithItemHolder) placed.SetParent(holder, true);
    // The record is the B variant name of this item, whichever node was placed, including one from
    // an alternative prefab. ChangeSprite of the holder searches for these names.
    if (auto* h = holder->GetComponent<Item>())
        h->ContainingItemsList += BVariantName(node().Name()) + ";";
}

TimedSequence Item::MoveBack() {
    // A second start during the flight ends here, so two sequences do not step the same node.
    if (bMovingBack) co_return;
    bMovingBack = true;
    co_await EndOfFrame();
    ReleaseGlow();
    for (float t = 0; t < 1;) {
        t += kMoveStep;
        node().SetWorldPosition(Lerp(node().WorldPosition(), StartPosition, t));
        co_await Wait(kMoveWait);
    }
    node().SetWorldPosition(StartPosition);
    RestoreDrawOrder();
    bMovingBack = false;
}

// ---- tap actions ----

void Item::Rotate() {
    // Rotate is public and does not ask TapGate, so this latch is what keeps a second call from
    // starting another turn.
    if (bRotated) return;
    bRotated = true;
    StartSequence(RotateSprite(0.05f, 0.2f), "RotateSprite");
}

TimedSequence Item::RotateSprite(float waitTime, float rotateTime) {
    bTaskCompleted = true;
    LevelState::bTaskAnim = true;
    bCleaning = true;
    SetGlow();
    PauseIfLastTask();
    co_await Wait(waitTime);

    const float from = startRotation, to = endRotation;
    float t = 0;
    // The frame count ends the turn even if no frame time passes.
    for (int i = 0; i <= 999 && t <= 1;) {
        ++i;
        // Progress follows frame time: with a rotateTime of 0.2, a frame of 0.02 seconds adds 0.1.
        t += Time::DeltaTime() / rotateTime;
        co_await EndOfFrame();
        node().SetWorldRotation(NlerpAngle(from, to, t));
    }

    SendTaskCompleted(node().WorldPosition());
    SwitchOffInput(node());
    ReleaseGlow();
    co_await Wait(0.5f);
    bCleaning = false;
}

// DepnedentItemsList has to name B variants, because RecordInHolder stores those. The closing
// semicolon in the search keeps "cup" from being satisfied by a recorded "cup2".
void Item::ChangeSprite() {
    // A holder changes only once everything that belongs in it is recorded.
    for (const std::string& e : SplitList(DepnedentItemsList))
        if (ContainingItemsList.find(e + ";") == std::string::npos) {
            PlayError();
            return;
        }
    PauseIfLastTask();
    Vec3 s = node().LocalScale();
    s = {s.x * endScaleFactor, s.y * endScaleFactor, s.z};
    node().SetLocalScale(s);
    PlaceBVariant(BVariantName(node().Name()), {s.x * endScaleFactor, s.y * endScaleFactor, s.z});
    bTaskCompleted = true;
    LevelState::bTaskAnim = true;
    SendTaskCompleted(node().WorldPosition());
    PlayToolClick();
    StartSequence(CiscenjeJeUToku(), "CiscenjeJeUToku");
    // CiscenjeJeUToku looks at this after its half second and destroys the node only if the
    // renderer is off; left on, the old picture would stay beside the B variant.
    if (SpriteRenderer* sr = Sprite()) sr->SetEnabled(false);
}

TimedSequence Item::CiscenjeJeUToku() {
    bCleaning = true;
    co_await Wait(0.5f);
    bCleaning = false;
    // Whatever was put into the item as a child goes with it.
    if (SpriteRenderer* sr = Sprite(); sr && !sr->enabled()) node().Destroy();
}

void Item::EraseSprite() {
    // A holder goes only with every item that belongs in it inside, as its child.
    for (const std::string& e : SplitList(DepnedentItemsList)) {
        bool inside = false;
        // Children are compared by node name, so an item that is merely listed in
        // ContainingItemsList does not count as inside.
        for (SceneNode* c : node().Children()) inside = inside || c->Name() == e;
        if (!inside) {
            PlayError();
            return;
        }
    }
    PlayToolClick();
    bTaskCompleted = true;
    LevelState::bTaskAnim = true;
    SetGlow();
    SwitchOffCollider(node());
    StartSequence(FadeOutSprite(0, 1.0f), "FadeOutSprite");
}

void Item::FadeOut_CleaningTool() {
    SwitchOffCollider(node());  // the tool cannot hit it again
    StartSequence(FadeOutSprite(0.3f, 1.0f), "FadeOutSprite");
}

TimedSequence Item::FadeOutSprite(float waitTime, float fadeTime) {
    bCleaning = true;
    PauseIfLastTask();
    co_await Wait(waitTime);

    SpriteRenderer* own = Sprite();
    // Held as Refs and looked up again at each step, because a child may be gone after a wait.
    std::vector<Ref<SpriteRenderer>> children;
    for (SceneNode* c : node().Children())
        if (c->GetComponent<SpriteRenderer>()) children.emplace_back(c);
    // The share of alpha lost per wait: a fadeTime of 1.0 gives 0.05, about twenty steps from
    // opaque, and 0.2 gives 0.25, about four. Without a renderer the loop is skipped and the task
    // completes straight after waitTime.
    const float step = kFadeWait / fadeTime;
    while (own && own->color.a > 0) {
        co_await Wait(kFadeWait);
        const Color faded{1, 1, 1, own->color.a - step};
        own->color = faded;
        for (const auto& c : children)
            if (SpriteRenderer* sr = c.Get()) sr->color = faded;
    }

    SendTaskCompleted(node().WorldPosition());
    ReleaseGlow();
    co_await Wait(0.5f);
    bCleaning = false;
    node().Destroy();
}

// ---- shared steps ----

void Item::SetGlow() {
    if (Glow* g = TheGlow()) g->ActiveItem = &node();
}

void Item::ReleaseGlow() {
    // The room has one glow, so this clears it whichever item it points at.
    if (Glow* g = TheGlow()) g->ActiveItem = NodeRef();
}

void Item::SendTaskCompleted(Vec3 worldPos) {
    SendMessage(Scene::MainCamera(), "TaskCompleted", worldPos);
}

void Item::PauseIfLastTask() {
    // With 9 of 10 tasks completed, 9 + 1 equals 10 and the level pauses. Called after the count
    // had gone up, the test would compare 11 with 10 and miss the last task.
    if (GameData::CompletedTasks + 1 == GameData::TotalTasks) LevelState::bPause = true;
}

SpriteRenderer* Item::Sprite() const {
    return node().GetComponent<SpriteRenderer>();
}

void Item::RestoreDrawOrder() {
    if (SpriteRenderer* sr = Sprite()) {
        sr->sortingLayer = "Default";
        sr->sortingOrder = sortingOrder;
    }
}

}  // namespace tidy
