#include "items/cleaning_tool.h"

#include <string>
#include <vector>

#include "platform/animation.h"
#include "platform/content_error.h"
#include "platform/physics.h"
#include "platform/screen.h"
#include "platform/ui.h"
#include "services/sound_manager.h"
#include "state/game_data.h"
#include "state/level_state.h"
#include "state/tutorial_flags.h"

namespace tidy {

namespace {

// The steps of the flights: the values are the floats just below 0.2 and 0.1, which make six
// steps to the dirt (the sixth lands on it) and ten home.
constexpr float kStepToDirt = 0.19999999f;
constexpr float kStepHome = 0.099999994f;
constexpr float kStepWait = 0.02f;
// The pointer's depth in front of the camera at which a carried tool sits.
constexpr float kCarryDepth = 100;

void Cue(void (SoundManager::*play)()) {
    if (SoundManager* s = SoundManager::Instance()) (s->*play)();
}

}  // namespace

CleaningTool::CleaningTool() {
    Op("StartMoveBack", &CleaningTool::StartMoveBack);
}

std::array<ToolType, 3> CleaningTool::ReturnRoomTools(int room) {
    if (room >= 1 && room <= 8) return {ToolType::duster, ToolType::brush, ToolType::sponge};
    return {ToolType::none, ToolType::none, ToolType::none};
}

const char* CleaningTool::CleanTrigger(ToolType type) {
    switch (type) {
        case ToolType::sponge:
            return "tUpDownClean";
        case ToolType::brush:
            return "tLeftRightClean";
        case ToolType::duster:
            return "tDusterClean";
        default:
            return "";
    }
}

Vec3 CleaningTool::WipeOffset(ToolType type) {
    if (type == ToolType::brush) return {0, 0.3f, 0};
    if (type == ToolType::duster) return {-0.2f, 0, 0};
    return {};
}

GateVerdict CleaningTool::PickUpGate() const {
    GateVerdict v = InputGate::ToolDragBegin(ToolNo);
    if (!Passes(v)) return v;
    // A tool on its way home is not picked up either: its flight would carry on under the hand
    // and give the lock back while the hand still holds it.
    if (bIskoriscen || bDrag || bMovingBack) return GateVerdict::Busy;
    return v;
}

void CleaningTool::Start() {
    bCleaning = false;
    bDrag = false;
    activeToolNo = 0;
    if (auto* rt = node().GetComponent<RectTransform>()) {
        if (toolType == ToolType::duster || toolType == ToolType::sponge ||
            toolType == ToolType::brush)
            rt->SetAnchoredPosition({0, 0});
        else if (toolType == ToolType::broom)
            rt->SetAnchoredPosition({48, 69});
    }
    StartPosition = node().WorldPosition();
    StartParent = node().Parent();
    ActiveToolParent = Scene::Find("ActiveTool");

    // What the tool reaches later, checked now so that a gap in the scene shows at once.
    const std::string me = "CleaningTool '" + node().Path() + "': ";
    if (!ActiveToolParent) throw ContentError(me + "no scene node 'ActiveTool' to carry it under");
    SceneNode* slot = StartParent.Get();
    if (!slot || !slot->GetComponent<Mask>() || !slot->GetComponent<Image>())
        throw ContentError(me + "its slot must carry a Mask and a background Image");
    SceneNode* mark = slot->Parent() ? slot->Parent()->FindChild("toolInactive") : nullptr;
    if (!mark || !mark->GetComponent<Image>())
        throw ContentError(me + "no 'toolInactive' image next to its slot '" + slot->Name() + "'");
    if (node().ChildCount() == 0 || !node().Child(0)->GetComponent<Animator>())
        throw ContentError(me + "its first child must carry the wiping Animator");
}

void CleaningTool::Update() {
    if (GameData::bOutOfTime && bDrag) {
        StartMoveBack();
        bDrag = false;
    }
}

void CleaningTool::OnBeginDrag(const PointerEvent& e) {
    GateVerdict v = PickUpGate();
    if (v == GateVerdict::OutOfTime) return;
    bCleaning = false;
    if (!Passes(v)) return;
    Cue(&SoundManager::Play_ToolClick);
    bDrag = true;
    Vec3 grip = Screen::ScreenToWorld({e.position.x, e.position.y, kCarryDepth});
    diffPos = node().WorldPosition() - grip;
    diffPos.z = 0;
    node().SetParent(ActiveToolParent.Get(), true);
    activeToolNo = ToolNo;
}

void CleaningTool::OnDrag(const PointerEvent& e) {
    if (bIskoriscen || !bDrag || activeToolNo != ToolNo) return;
    x = e.position.x;
    y = e.position.y;
    node().SetWorldPosition(HeldAt({x, y}));
}

void CleaningTool::OnEndDrag(const PointerEvent& e) {
    if (GameData::bOutOfTime) {
        StartMoveBack();
        return;
    }
    if (bIskoriscen || !bDrag || activeToolNo != ToolNo) return;
    node().SetWorldPosition(HeldAt(e.position));
    node().SetLocalScale({1, 1, 1});
    bDrag = false;

    Vec3 at = node().WorldPosition();
    std::vector<Collider2D*> hits = Physics::OverlapCircleAll(
        {at.x, at.y}, kReach, "Tool" + std::to_string(ToolNo) + "Interact");
    if (hits.empty()) {
        Cue(&SoundManager::Play_Error);
        StartMoveBack();
        return;
    }
    // The messages go out in the order reported; a fading item drops off the layer's query at
    // once, so it is neither hit nor counted twice.
    std::vector<NodeRef> dirt;
    for (Collider2D* c : hits) dirt.emplace_back(&c->node());
    SceneNode* last = nullptr;
    for (const NodeRef& d : dirt) {
        SceneNode* n = d.Get();
        if (!n) continue;
        last = n;
        SendMessage(n, "FadeOut_CleaningTool");
        int& left = LevelState::ToolActionsLeft[static_cast<size_t>(ToolNo - 1)];
        if (--left <= 0) bIskoriscen = true;
    }
    Vec3 spot = (last ? last->WorldPosition() : at) + WipeOffset(toolType);
    if (auto* anim = node().Child(0)->GetComponent<Animator>())
        anim->SetTrigger(CleanTrigger(toolType));
    StartSequence(CleanAndMoveBack(spot), "CleanAndMoveBack");
    if (TutorialFlags::Runs() && TutorialFlags::TutorialPhase == 2)
        TutorialFlags::TutorialPhase = 3;
}

void CleaningTool::StartMoveBack() {
    StartSequence(MoveBack(), "MoveBack");
}

Vec3 CleaningTool::HeldAt(Vec2 screen) const {
    return Screen::ScreenToWorld({screen.x, screen.y, kCarryDepth}) + diffPos;
}

void CleaningTool::SetSlotLook(bool on) const {
    SceneNode* slot = StartParent.Get();
    if (!slot) return;
    if (auto* m = slot->GetComponent<Mask>()) m->SetEnabled(on);
    if (auto* img = slot->GetComponent<Image>()) img->SetEnabled(on);
}

float CleaningTool::StepToward(Vec3 target, float& t, float step) {
    t += step;
    node().SetWorldPosition(Lerp(node().WorldPosition(), target, t));
    return kStepWait;
}

void CleaningTool::LeaveForHome() {
    node().SetParent(StartParent.Get(), true);
    SetSlotLook(false);
}

void CleaningTool::ArriveHome() {
    node().SetWorldPosition(StartPosition);
    SetSlotLook(true);
    // Only the lock this tool took: a tool sent home without one (a drop after the time ran out,
    // the tutorial's demonstration) must not free the tool that is still out.
    if (activeToolNo == ToolNo) activeToolNo = 0;
}

TimedSequence CleaningTool::CleanAndMoveBack(Vec3 target) {
    LevelState::bTaskAnim = true;
    bCleaning = true;
    for (float t = 0; t < 1;) co_await Wait(StepToward(target, t, kStepToDirt));
    co_await Wait(0.1f);
    co_await EndOfFrame();
    // The wipe plays out: as long as the state the animation is in now lasts.
    float wipe = 0;
    if (auto* anim = node().Child(0)->GetComponent<Animator>()) wipe = anim->CurrentStateLength();
    co_await Wait(wipe);
    LeaveForHome();
    co_await EndOfFrame();
    for (float t = 0; t < 1;) co_await Wait(StepToward(StartPosition, t, kStepHome));
    ArriveHome();
    if (bIskoriscen)
        if (SceneNode* slot = StartParent.Get(); slot && slot->Parent())
            if (SceneNode* mark = slot->Parent()->FindChild("toolInactive"))
                if (auto* img = mark->GetComponent<Image>()) img->SetEnabled(true);
    co_await Wait(0.5f);
    bCleaning = false;
}

TimedSequence CleaningTool::MoveBack() {
    co_await EndOfFrame();
    if (bMovingBack) co_return;
    bMovingBack = true;
    LeaveForHome();
    co_await EndOfFrame();
    for (float t = 0; t < 1;) co_await Wait(StepToward(StartPosition, t, kStepHome));
    ArriveHome();
    bMovingBack = false;
}

void CleaningTool::Bind(Fields& f) {
    static const std::vector<std::string> names{"mop",    "cloth", "glass", "duster",
                                                "sponge", "broom", "brush", "none"};
    int t = static_cast<int>(toolType);
    f.Enum("toolType", t, names);
    toolType = static_cast<ToolType>(t);
}

}  // namespace tidy
