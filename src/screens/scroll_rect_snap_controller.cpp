/*
 * Makes a grid of equal cells scroll as a list that comes to rest on one element at a time. Awake
 * sizes viewport and content and computes a snap position for each element; later decisions
 * compare the content's position along the scroll axis with these. Each frame Update finds the
 * current element, starts a glide once the list is slow and not held, scales the elements near it,
 * advances the glide and refreshes the buttons. A button step sets the glide's target itself, and
 * buttonPressed shuts out new pointer holds and further steps for a moment.
 */
#include "screens/scroll_rect_snap_controller.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/content_error.h"
#include "platform/input.h"

namespace tidy {

namespace {

constexpr float kSnapVelocity = 100;  // px per second: slower than this, a released list snaps
constexpr float kArrived = 1.0f;      // px from the target that end a glide
constexpr float kStepLock = 0.4f;     // seconds a button step keeps the buttons and pointer out

}  // namespace

ScrollRectSnapController::ScrollRectSnapController() {
    Op("BackwardButtonPressed", &ScrollRectSnapController::BackwardButtonPressed);
    Op("ForwardButtonPressed", &ScrollRectSnapController::ForwardButtonPressed);
}

void ScrollRectSnapController::Bind(Fields& f) {
    f.Field("horizontalList", horizontalList);
    f.Field("cellSizeX", cellSizeX);
    f.Field("cellSizeY", cellSizeY);
    f.Field("spacing", spacing);
    f.Field("lerpingSpeed", lerpingSpeed);
    f.Field("focusedElementScale", focusedElementScale);
    f.Field("unfocusedElementsScale", unfocusedElementsScale);
    f.Field("backwardButton", backwardButton);
    f.Field("forwardButton", forwardButton);
}

// The ScrollRect sits on the parent, the viewport; the result is null when either is absent.
ScrollRect* ScrollRectSnapController::View() const {
    SceneNode* viewport = node().Parent();
    return viewport ? viewport->GetComponent<ScrollRect>() : nullptr;
}

void ScrollRectSnapController::Awake() {
    const std::string where = "ScrollRectSnapController on '" + node().Path() + "': ";
    auto* grid = node().GetComponent<GridLayoutGroup>();
    auto* rect = node().GetComponent<RectTransform>();
    ScrollRect* view = View();
    auto* viewRect = node().Parent() ? node().Parent()->GetComponent<RectTransform>() : nullptr;
    if (!grid || !rect) throw ContentError(where + "needs a GridLayoutGroup and a RectTransform");
    if (!view || !viewRect)
        throw ContentError(where + "its parent must be the viewport, with a ScrollRect");
    if (node().ChildCount() == 0) throw ContentError(where + "needs at least one element");

    currentCharacter = 0;
    lerping = false;
    buttonPressed = false;

    // A cell size set on the grid wins and is copied into the fields, which the later arithmetic
    // uses; the fields apply only when the grid has none.
    if (grid->cellSize == Vec2{0, 0})
        grid->cellSize = {cellSizeX, cellSizeY};
    else {
        cellSizeX = grid->cellSize.x;
        cellSizeY = grid->cellSize.y;
    }
    // Exactly one element fits the viewport.
    viewRect->SetSize({cellSizeX, cellSizeY});

    view->horizontal = horizontalList;
    view->vertical = !horizontalList;
    if (horizontalList) {
        if (grid->spacing == Vec2{0, 0})
            grid->spacing = {spacing, 0};
        else if (grid->spacing.x != 0)
            spacing = grid->spacing.x;
        grid->startAxis = GridLayoutGroup::kVertical;
        grid->constraint = GridLayoutGroup::kFixedRowCount;
    } else {
        if (grid->spacing == Vec2{0, 0})
            grid->spacing = {0, spacing};
        else if (grid->spacing.y != 0)
            spacing = grid->spacing.y;
        grid->startAxis = GridLayoutGroup::kHorizontal;
        grid->constraint = GridLayoutGroup::kFixedColumnCount;
    }
    // One row for a horizontal list, one column for a vertical one.
    grid->constraintCount = 1;

    const float c = horizontalList ? cellSizeX : cellSizeY;
    // Half the distance between neighbouring snap positions: with cells of 200 and spacing 20 it
    // is 110.
    currentCharCheckTemp = (c + spacing) * 0.5f;
    snapPositions.clear();
    listOfCharacters.clear();
    for (SceneNode* child : node().Children()) listOfCharacters.push_back(child);

    const int n = Count();
    // There is one gap fewer than there are cells: three cells of 200 with spacing 20 give 640.
    const float length = static_cast<float>(n) * c + static_cast<float>(n - 1) * spacing;
    rect->SetSize(horizontalList ? Vec2{length, cellSizeY} : Vec2{cellSizeX, length});
    grid->Layout();

    // Positions fall by one cell plus spacing each time: 220, 0, -220 in that example.
    // UpdateButtons relies on this order, taking the front as the largest and the back as the
    // smallest.
    snapPositions.push_back(length / 2 - c / 2);
    for (int i = 1; i < n; ++i) snapPositions.push_back(snapPositions.back() - (c + spacing));

    // The list opens on its first element. (Placing the content at L - 2s along the axis, as a
    // layout anchored at the viewport's edge would, leaves it beyond every snap range here, so
    // the list would open on nothing and never snap.)
    Vec3 at = LocalPx();
    if (horizontalList)
        at.x = SnapOf(0);
    else
        at.y = SnapOf(0);
    MoveContentTo(at);

    // Every element is scaled here because the per-frame scaling reaches only the current one and
    // its neighbours.
    for (int e = 0; e < n; ++e) {
        float k = e == 0 ? focusedElementScale : unfocusedElementsScale;
        if (SceneNode* el = listOfCharacters[static_cast<size_t>(e)].Get())
            el->SetLocalScale({k, k, 1});
    }
}

// Node positions are in units, while sizes, snap positions and MoveContentTo work in pixels.
Vec3 ScrollRectSnapController::LocalPx() const {
    Vec3 p = node().LocalPosition();
    return {p.x * kPxPerUnit, p.y * kPxPerUnit, 0};
}

float ScrollRectSnapController::AxisPosition() const {
    Vec3 p = LocalPx();
    return horizontalList ? p.x : p.y;
}

void ScrollRectSnapController::MoveContentTo(Vec3 localPx) {
    node().GetComponent<RectTransform>()->SetLocalPositionPx({localPx.x, localPx.y});
}

int ScrollRectSnapController::RangeIndex() const {
    const float p = AxisPosition(), t = currentCharCheckTemp;
    // Neighbouring ranges share 1 px; the lower index takes it.
    for (int i = 0; i < Count(); ++i) {
        float s = snapPositions[static_cast<size_t>(i)];
        // With t = 110 and snap positions 220 and 0, the ranges are (109, 330] and (-111, 110], so
        // 109.5 gives index 0.
        if (s - t - 1 < p && p <= s + t) return i;
    }
    // The content is dragged past either end of the list; callers then leave the current element
    // as it was.
    return -1;
}

// Converts both ways, since the reversal is its own inverse: in a vertical list of three, index 0
// is element 2 and element 2 is index 0.
int ScrollRectSnapController::ElementOf(int i) const {
    return horizontalList ? i : Count() - 1 - i;
}

float ScrollRectSnapController::SnapOf(int element) const {
    return snapPositions[static_cast<size_t>(ElementOf(element))];
}

void ScrollRectSnapController::SetCurrentCharacter() {
    int i = RangeIndex();
    if (i >= 0) currentCharacter = ElementOf(i);
}

void ScrollRectSnapController::SetLerpPositionToClosestSnapPoint() {
    int i = RangeIndex();
    if (i < 0) return;
    currentCharacter = ElementOf(i);
    float s = snapPositions[static_cast<size_t>(i)];
    // The target across the scroll axis is 0, so a snap also removes sideways drift.
    newLerpPosition = horizontalList ? Vec3{s, 0, 0} : Vec3{0, s, 0};
    lerping = true;
}

void ScrollRectSnapController::Update() {
    if (!buttonPressed && Input::PointerHeld()) {
        holdingRect = true;
        SetCurrentCharacter();
    }
    // Not tied to buttonPressed, so a release during a button step still ends the hold.
    if (Input::PointerReleased()) holdingRect = false;

    if (!lerping && !holdingRect) {
        ScrollRect* view = View();
        float v = view ? (horizontalList ? view->velocity.x : view->velocity.y) : 0;
        // A list at rest passes here every frame: the target is already reached, and Glide
        // finishes within the same Update.
        if (std::fabs(v) < kSnapVelocity)
            SetLerpPositionToClosestSnapPoint();
        else
            SetCurrentCharacter();
    } else {
        // During a glide the current element follows the content, not the target.
        SetCurrentCharacter();
    }

    // Runs before Glide, so the final scales that Glide writes on arrival are not overwritten in
    // that frame.
    ScaleNearElements();
    if (lerping) Glide();
    UpdateButtons();
}

void ScrollRectSnapController::ScaleNearElements() {
    const int n = Count(), cc = currentCharacter;
    const float f = focusedElementScale, u = unfocusedElementsScale;
    const float step = std::fabs((horizontalList ? cellSizeX : cellSizeY) + spacing);
    const float p = AxisPosition();
    // The current element and its neighbours (at either end the one neighbour there is).
    for (int e = std::max(0, cc - 1); e <= std::min(n - 1, cc + 1); ++e) {
        float d = std::fabs(p - SnapOf(e));
        // Falls linearly from f at the snap position to u one step away, and no lower: with f = 1,
        // u = 0.8 and step = 220, a distance of 110 gives 0.9.
        float k = std::max(u, std::fabs(f - d * (f - u) / step));
        if (SceneNode* el = listOfCharacters[static_cast<size_t>(e)].Get())
            el->SetLocalScale({k, k, 1});
    }
}

void ScrollRectSnapController::Glide() {
    Vec3 now = LocalPx();
    Vec3 to = newLerpPosition;
    // A fixed share of the way each frame, whatever the frame's length.
    MoveContentTo(Lerp(now, to, lerpingSpeed));
    // Measured after the move. With lerpingSpeed 0.1, a glide of 100 px leaves 90, then 81, and
    // drops below 1 px on the 44th frame.
    Vec3 left = to - LocalPx();
    if (std::fabs(left.x) >= kArrived || std::fabs(left.y) >= kArrived ||
        std::fabs(left.z) >= kArrived)
        return;
    // Closes the last fraction of a pixel; the velocity is cleared so that leftover scrolling does
    // not carry the list off again.
    MoveContentTo(to);
    if (ScrollRect* view = View()) view->velocity = {};
    lerping = false;
    // Elements passed on the way can keep an in-between scale once they are no longer neighbours
    // of the current one.
    for (int e = 0; e < Count(); ++e)
        if (e != currentCharacter)
            if (SceneNode* el = listOfCharacters[static_cast<size_t>(e)].Get())
                el->SetLocalScale({unfocusedElementsScale, unfocusedElementsScale, 1});
}

void ScrollRectSnapController::UpdateButtons() {
    // Half the spacing is the tolerance at the ends: with snap positions from 220 to -220 and
    // spacing 20, afterFirst needs p below 210 and beforeLast needs p above -210.
    const float p = AxisPosition(), half = spacing / 2;
    const bool beforeLast = p > snapPositions.back() + half;
    const bool afterFirst = p < snapPositions.front() - half;
    // A vertical list counts its snap positions from the bottom element up.
    const bool backOn = horizontalList ? afterFirst : beforeLast;
    const bool forwardOn = horizontalList ? beforeLast : afterFirst;
    if (SceneNode* b = backwardButton.Get()) backOn ? SetButtonActive(b) : SetButtonInactive(b);
    if (SceneNode* b = forwardButton.Get()) forwardOn ? SetButtonActive(b) : SetButtonInactive(b);
}

// Colour and interactable are set together, so the button looks the way it responds.
void ScrollRectSnapController::SetButtonActive(SceneNode* button) {
    if (auto* img = button->GetComponent<Image>()) img->color = {1, 1, 1, 1};
    if (auto* b = button->GetComponent<Button>()) b->interactable = true;
}

void ScrollRectSnapController::SetButtonInactive(SceneNode* button) {
    if (auto* img = button->GetComponent<Image>()) img->color = {1, 1, 1, 0.3f};
    if (auto* b = button->GetComponent<Button>()) b->interactable = false;
}

void ScrollRectSnapController::BackwardButtonPressed() {
    // The bounds here and in ForwardButtonPressed keep Step's index valid; SnapOf does not check
    // it.
    if (currentCharacter >= 1 && !buttonPressed) Step(-1);
}

void ScrollRectSnapController::ForwardButtonPressed() {
    if (currentCharacter < Count() - 1 && !buttonPressed) Step(+1);
}

void ScrollRectSnapController::Step(int by) {
    buttonPressed = true;
    // Picks the target only: while the glide runs, Update sets the current element again from the
    // content's position.
    currentCharacter += by;
    Vec3 now = LocalPx();
    float s = SnapOf(currentCharacter);
    // Keeps the position across the scroll axis, unlike a snap.
    newLerpPosition = horizontalList ? Vec3{s, now.y, 0} : Vec3{now.x, s, 0};
    lerping = true;
    StartSequence(ButtonPressed(), "ButtonPressed");
}

// The lock ends by time, not on arrival, so a later press can redirect a glide still under way.
TimedSequence ScrollRectSnapController::ButtonPressed() {
    co_await Wait(kStepLock);
    buttonPressed = false;
}

std::string ScrollRectSnapController::DumpState() const {
    std::ostringstream s;
    // boolalpha stays in force for the later flags too; JSON needs true and false, not 1 and 0.
    s << "{\"currentCharacter\":" << currentCharacter << ",\"lerping\":" << std::boolalpha
      << lerping << ",\"holdingRect\":" << holdingRect << ",\"buttonPressed\":" << buttonPressed
      << ",\"position\":" << AxisPosition() << "}";
    return s.str();
}

}  // namespace tidy
