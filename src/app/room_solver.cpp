/*
 * Turns open items into taps and drags by looking at the live scene. Next goes through the
 * caller's order and calls Plan for each item not yet taken; Plan picks a tap, move, dispose or
 * clean gesture from the item's action type. Each of these first checks the rules of the game,
 * such as a free anchor or a usable tool, and then asks PointReaching for a screen point where a
 * press really arrives. Drags also go through DragOnto and ReleasePoint, which work out where to
 * let go. A step that fails returns no gesture and leaves its reason in `why`.
 */
#include "app/room_solver.h"

#include <algorithm>
#include <cmath>

#include "platform/physics.h"
#include "platform/screen.h"
#include "platform/ui.h"
#include "state/item_names.h"

namespace tidy {

namespace {

// Visits a node before its children. An inactive or destroyed node ends the walk for its whole
// branch, so active children under an inactive parent are not visited.
void Walk(SceneNode* n, const std::function<void(SceneNode&)>& visit) {
    if (!n || !n->ActiveSelf() || n->IsDestroyed()) return;
    visit(*n);
    for (SceneNode* c : n->Children()) Walk(c, visit);
}

void WalkScene(const std::function<void(SceneNode&)>& visit) {
    for (SceneNode* r : Scene::Roots()) Walk(r, visit);
}

// Nothing sits on the end anchor and no item is on its way to it, as items judge a drop.
bool AnchorFree(const SceneNode& anchor) {
    if (anchor.ChildCount() != 0) return false;
    bool claimed = false;
    WalkScene([&](SceneNode& n) {
        auto* it = n.GetComponent<Item>();
        // Catches an item that has started its move but is not yet a child of the anchor, which
        // the child count above cannot see. Only the two move actions count, since an item with
        // another action is not on its way to an anchor.
        if (it && it->enabled() && it->bTaskCompleted && it->EndPosition.Get() == &anchor &&
            (it->itemActionType == ItemActionType::move ||
             it->itemActionType == ItemActionType::moveAndChangeSprite))
            claimed = true;
    });
    return !claimed;
}

// The node carrying an enabled collider on the layer "Trash".
SceneNode* TrashNode() {
    SceneNode* found = nullptr;
    WalkScene([&](SceneNode& n) {
        // The visitor has no way to stop the walk, so `found` makes it ignore the nodes after the
        // first match.
        if (found || n.Layer() != "Trash") return;
        if (auto* c = n.GetComponent<Collider2D>(); c && c->enabled()) found = &n;
    });
    return found;
}

// Keeps one pixel clear of each edge: on a screen 800 wide, x may run from 1 to 799.
bool OnScreen(Vec2 p) {
    return p.x >= 1 && p.y >= 1 && p.x <= static_cast<float>(Screen::Width()) - 1 &&
           p.y <= static_cast<float>(Screen::Height()) - 1;
}

std::string Fmt(Vec2 p) {
    return "(" + std::to_string(static_cast<int>(std::lround(p.x))) + ", " +
           std::to_string(static_cast<int>(std::lround(p.y))) + ")";
}

// The node that receives pointer events of `mask` for a press that hit `hit`, as the engine
// hands them on: the hit node or its nearest ancestor that takes them.
SceneNode* HandlerFor(SceneNode* hit, uint32_t mask) {
    for (SceneNode* n = hit; n; n = n->Parent())
        for (Component* c : n->Components())
            if (c->enabled() && (c->PointerEvents() & mask)) return n;
    return nullptr;
}

// Where a dragged item ends when the pointer brings it to `p`: held back at the top and left.
Vec3 HeldBack(Vec3 p) {
    // The two limits act on their own axes, so an item held at the left still follows the pointer
    // up and down. There is no limit to the right or at the bottom.
    if (p.x <= Item::LeftBorder) p.x = Item::LeftBorder;
    if (p.y >= Item::TopBorder) p.y = Item::TopBorder;
    return {p.x, p.y, 0};
}

// A remark the press search left, added to a gesture's text and then dropped.
std::string Note(std::string& why) {
    std::string note = why.empty() ? "" : " (" + why + ")";
    why.clear();
    return note;
}

bool TakesTaps(ItemActionType a) {
    return a == ItemActionType::rotate || a == ItemActionType::changeSprite ||
           a == ItemActionType::eraseSprite;
}

Vec3 PointerWorld(Vec2 screen) {
    return Screen::ScreenToWorld({screen.x, screen.y, 100});
}

// World points on a node to try a press at, its middle first: inside its UI rectangle, or inside
// its collider.
std::vector<Vec3> PressCandidates(SceneNode& n) {
    std::vector<Vec3> out;
    Vec3 wp = n.WorldPosition();
    if (auto* rt = n.GetComponent<RectTransform>()) {
        Rect r = rt->LocalRect();
        Vec3 s = n.LossyScale();
        // Gives 25 points, and both lists start with 0.5 so that the middle comes first. With r.x
        // = -50 and r.w = 100, a fraction of 0.3 gives -50 + 30 = -20 in local pixels, which is
        // then scaled and divided down to world units.
        for (float fy : {0.5f, 0.3f, 0.7f, 0.15f, 0.85f})
            for (float fx : {0.5f, 0.3f, 0.7f, 0.15f, 0.85f})
                out.push_back({wp.x + (r.x + r.w * fx) * s.x / kPxPerUnit,
                               wp.y + (r.y + r.h * fy) * s.y / kPxPerUnit, 0});
        return out;
    }
    auto* col = n.GetComponent<Collider2D>();
    // An empty list means there is nothing to press, and PointReaching reports it that way.
    if (!col || !col->enabled()) return out;
    Vec3 centre = wp;
    // Used for colliders that are not circles, whose size is not asked for: the points are then
    // spread around the node's position and the filter below drops those that miss the shape.
    float radius = 0.5f;
    if (auto* c = dynamic_cast<CircleCollider2D*>(col)) {
        radius = c->WorldRadius();
        Vec3 s = n.LossyScale();
        centre = {wp.x + c->offset.x * s.x, wp.y + c->offset.y * s.y, 0};
    }
    out.push_back(centre);
    // Three rings of twelve points, 30 degrees apart: k = 3 gives an angle of pi / 2, straight
    // above the centre. The outermost ring stays at 0.9 of the radius, just inside the edge.
    for (float f : {0.35f, 0.65f, 0.9f})
        for (int k = 0; k < 12; ++k) {
            float a = static_cast<float>(k) * 3.14159265f / 6;
            out.push_back(
                {centre.x + f * radius * std::cos(a), centre.y + f * radius * std::sin(a), 0});
        }
    // Matters most for shapes other than circles, where even the centre point can lie outside the
    // collider and be dropped.
    std::erase_if(out, [&](const Vec3& w) { return !col->Contains({w.x, w.y}); });
    return out;
}

}  // namespace

void RoomSolver::WalkActive(SceneNode* root, const std::function<void(SceneNode&)>& visit) {
    if (root)
        Walk(root, visit);
    else
        WalkScene(visit);
}

SceneNode* RoomSolver::FindActive(const std::string& name) {
    SceneNode* found = nullptr;
    WalkScene([&](SceneNode& n) {
        if (!found && n.Name() == name) found = &n;
    });
    return found;
}

RoomSolver::RoomSolver(HitTest hit, SolverOptions options)
    : hit_(std::move(hit)), options_(options) {}

std::string RoomSolver::Label(const SceneNode& item) {
    SceneNode* p = item.Parent();
    return item.Name() + "@" + (p ? p->Name() : "?");
}

std::vector<Item*> RoomSolver::OpenItems() {
    std::vector<Item*> items;
    WalkScene([&](SceneNode& n) {
        auto* it = n.GetComponent<Item>();
        // `rfind` with position 0 only tests the start of the name, so an item with "HLP_" further
        // in still counts as open.
        if (it && it->enabled() && !it->bTaskCompleted && n.Name().rfind("HLP_", 0) != 0)
            items.push_back(it);
    });
    // The walk follows the hierarchy, which changes when an item gets a new parent. Sorting by
    // node id makes the order independent of that.
    std::sort(items.begin(), items.end(),
              [](Item* a, Item* b) { return a->node().Id() < b->node().Id(); });
    return items;
}

bool RoomSolver::Settled() {
    if (Item::bCleaning || CleaningTool::bCleaning || CleaningTool::activeToolNo != 0) return false;
    // The shared flag alone does not tell: any item's drag begin clears it while others run.
    // An item is under way while its component is still on and its task has started (placing,
    // turning, fading, waiting to go) or a tool has switched its collider off (being wiped).
    bool still = true;
    WalkScene([&](SceneNode& n) {
        auto* it = n.GetComponent<Item>();
        if (it && it->enabled()) {
            auto* col = n.GetComponent<Collider2D>();
            if (it->bDrag || it->bMovingBack || it->bTaskCompleted || (col && !col->enabled()))
                still = false;
        }
        if (auto* t = n.GetComponent<CleaningTool>(); t && (t->bDrag || t->bMovingBack))
            still = false;
    });
    return still;
}

bool RoomSolver::Taken(const NodeRef& item) {
    SceneNode* n = item.Get();
    // A reference that is empty, destroyed or without an Item counts as taken. Next relies on this
    // when it dereferences the reference and its Item straight after the test.
    if (!n || n->IsDestroyed()) return true;
    auto* it = n->GetComponent<Item>();
    return !it || it->bTaskCompleted;
}

std::optional<Gesture> RoomSolver::Next(const std::vector<NodeRef>& order,
                                        std::vector<ItemPlan>* blocked) const {
    for (const NodeRef& ref : order) {
        if (Taken(ref)) continue;
        ItemPlan plan = Plan(*ref->GetComponent<Item>());
        if (plan.gesture) return plan.gesture;
        // Plans that failed before the first success are added as well, and the list is not
        // cleared here. It covers all the open items of `order` only when the result is nullopt.
        if (blocked) blocked->push_back(std::move(plan));
    }
    return std::nullopt;
}

ItemPlan RoomSolver::Plan(Item& item) const {
    ItemPlan plan;
    plan.item = &item.node();
    switch (item.itemActionType) {
        case ItemActionType::rotate:
        case ItemActionType::changeSprite:
        case ItemActionType::eraseSprite:
            plan.gesture = TapGesture(item, plan.why);
            break;
        case ItemActionType::move:
        case ItemActionType::moveAndChangeSprite:
            plan.gesture = MoveGesture(item, plan.why);
            break;
        case ItemActionType::dispose:
            plan.gesture = DisposeGesture(item, plan.why);
            break;
        case ItemActionType::clean:
            plan.gesture = CleanGesture(item, plan.why);
            break;
        default:
            plan.why = "its action has no gesture";
    }
    // Set here for all gesture kinds. For a wipe this differs from `dragged`: the tool moves, but
    // the item is the one whose task gets done.
    if (plan.gesture) plan.gesture->item = &item.node();
    return plan;
}

bool RoomSolver::HolderReady(const Item& holder, std::string& missing) {
    // An erased holder goes with what became its children; a changed one with what it recorded.
    for (const std::string& entry : SplitList(holder.DepnedentItemsList)) {
        SceneNode* child = holder.node().FindChild(entry);
        // For an erased holder the entry must be a direct child, so one nested deeper does not
        // count. For other holders the entry is looked up with its closing semicolon: in
        // "Cup;Plate;" the entry Plate is found as "Plate;".
        bool in = holder.itemActionType == ItemActionType::eraseSprite
                      ? child && child->Parent() == &holder.node()
                      : holder.ContainingItemsList.find(entry + ";") != std::string::npos;
        if (in) continue;
        // Goes on after the first missing entry, so the reason names all of them, separated by
        // commas.
        missing += (missing.empty() ? "" : ", ") + entry;
        // Where it is instead tells a lost item from one not yet put in.
        if (SceneNode* elsewhere = FindActive(entry)) missing += " (at " + elsewhere->Path() + ")";
    }
    return missing.empty();
}

std::optional<Gesture> RoomSolver::TapGesture(Item& item, std::string& why) const {
    std::string missing;
    if (!HolderReady(item, missing)) {
        why = "waits for " + missing + " to be put in";
        return std::nullopt;
    }
    auto p = PressPoint(item.node(), why);
    if (!p) return std::nullopt;
    Gesture g;
    g.kind = Gesture::Kind::Tap;
    g.press = *p;
    g.text = "tap " + Label(item.node()) + " at " + Fmt(*p) + Note(why);
    return g;
}

std::optional<Gesture> RoomSolver::MoveGesture(Item& item, std::string& why) const {
    // An item without a holder name skips this test. With one, the holder must still be active
    // somewhere in the scene.
    if (!item.itemHolder.empty() && !FindActive(item.itemHolder)) {
        why = "its holder " + item.itemHolder + " is gone";
        return std::nullopt;
    }
    SceneNode* own = item.EndPosition.Get();
    if (!own) {
        why = "it has no end anchor";
        return std::nullopt;
    }
    const bool ownFree = AnchorFree(*own);
    SceneNode* chosen = nullptr;
    // Normally the item's own anchor wins and alternatives are tried only when it is taken. With
    // `preferAlternatives` the first free alternative in list order comes first, and the own
    // anchor is the fallback.
    if (options_.preferAlternatives || !ownFree)
        for (const NodeRef& ref : item.alternativeEndPositions)
            if (SceneNode* alt = ref.Get(); alt && AnchorFree(*alt)) {
                chosen = alt;
                break;
            }
    if (!chosen && ownFree) chosen = own;
    if (!chosen) {
        why = "its end anchor " + own->Name() + " is taken and no alternative is free";
        return std::nullopt;
    }
    Vec3 target = chosen->WorldPosition();
    if (chosen != own && ownFree) {
        // A drop near its own free anchor lands there, so an alternative nearer than the
        // snapping distance is reached only from beyond it, away from the own anchor.
        Vec3 away = target - own->WorldPosition();
        away.z = 0;
        const float apart = away.Length();
        if (apart < item.SnapItemOffset) {
            // With both anchors on one spot there is no direction to move away in, and the
            // division below would be by zero.
            if (apart <= 0) {
                why = "its alternative " + chosen->Name() + " lies on its own anchor";
                return std::nullopt;
            }
            // Moves the drop to between the two limits. With a snapping distance of 1 and anchors
            // 0.4 apart, it goes 1 - 0.2 = 0.8 beyond the alternative: that is within 1 of the
            // alternative but 1.2 from the own anchor.
            target = target + away * ((item.SnapItemOffset - apart / 2) / apart);
        }
    }
    Vec3 lands = HeldBack(target);
    // Tests where the item really ends after the borders have held it back, not where the pointer
    // aims. A distance equal to the snapping distance is already too far.
    if (Distance(lands, chosen->WorldPosition()) >= item.SnapItemOffset) {
        why = "the border holds it " + std::to_string(Distance(lands, chosen->WorldPosition())) +
              " units from " + chosen->Name();
        return std::nullopt;
    }
    auto g = DragOnto(item.node(), {target.x, target.y, 0}, why);
    if (!g) return g;
    g->ontoAlternative = chosen != own;
    g->text = "drag " + Label(item.node()) + " onto " + chosen->Name() + ": " + g->text;
    return g;
}

std::optional<Gesture> RoomSolver::DisposeGesture(Item& item, std::string& why) const {
    SceneNode* trash = TrashNode();
    if (!trash) {
        why = "there is no trash area";
        return std::nullopt;
    }
    Vec3 target = trash->WorldPosition();
    Vec3 lands = HeldBack(target);
    // The trash node only gives the point to aim at. Whether the drop counts is tested around the
    // held-back position, so a trash centre beyond the border still works if its collider reaches
    // into the circle.
    if (Physics::OverlapCircleAll({lands.x, lands.y}, kTrashReach, "Trash").empty()) {
        why = "the border holds it away from the trash";
        return std::nullopt;
    }
    auto g = DragOnto(item.node(), {target.x, target.y, 0}, why);
    if (g) g->text = "drag " + Label(item.node()) + " to the trash: " + g->text;
    return g;
}

std::optional<Gesture> RoomSolver::CleanGesture(Item& item, std::string& why) const {
    CleaningTool* tool = nullptr;
    WalkScene([&](SceneNode& n) {
        auto* t = n.GetComponent<CleaningTool>();
        // The layer name ties dirt to its tool: ToolNo 2 cleans items on the layer
        // "Tool2Interact". If several tools share a number, the first one in the walk is used.
        if (!tool && t && "Tool" + std::to_string(t->ToolNo) + "Interact" == item.node().Layer())
            tool = t;
    });
    if (!tool) {
        why = "no tool cleans the layer " + item.node().Layer();
        return std::nullopt;
    }
    if (tool->bIskoriscen) {
        why = "its tool " + tool->node().Name() + " is used up";
        return std::nullopt;
    }
    // The press lands on the tool, so PressPoint never looks at the dirt's own collider. It has to
    // be tested here.
    auto* col = item.node().GetComponent<Collider2D>();
    if (!col || !col->enabled()) {
        why = "its collider is off";
        return std::nullopt;
    }
    Vec3 target = item.node().WorldPosition();
    auto g = DragOnto(tool->node(), {target.x, target.y, 0}, why);
    if (g) g->text = "wipe " + Label(item.node()) + " with " + tool->node().Name() + ": " + g->text;
    return g;
}

std::optional<Gesture> RoomSolver::DragOnto(SceneNode& dragged, Vec3 target,
                                            std::string& why) const {
    auto press = PressPoint(dragged, why);  // says why not, or leaves a note on the press
    if (!press) return std::nullopt;
    Gesture g;
    g.kind = Gesture::Kind::Drag;
    g.press = *press;
    g.target = target;
    g.dragged = &dragged;
    // ReleasePoint reads the press, target and dragged node from the gesture, so these must be
    // filled in before the call.
    Vec2 release = ReleasePoint(g);
    if (!OnScreen(release)) {
        why = "letting go there needs the pointer at " + Fmt(release) + ", off the " +
              std::to_string(Screen::Width()) + "x" + std::to_string(Screen::Height()) + " screen";
        return std::nullopt;
    }
    g.text = Fmt(*press) + " to " + Fmt(release) + Note(why);
    return g;
}

Vec2 RoomSolver::ReleasePoint(const Gesture& g) {
    SceneNode* n = g.dragged.Get();
    if (!n) return g.press;
    // Before the drag begins the node's offset is where the press is taken from its position.
    Vec3 offset = n->WorldPosition() - PointerWorld(g.press);
    // Once the drag runs the node has left its old place, so the press no longer tells the offset.
    // The value the item or tool keeps in `diffPos` is used instead, which lets a caller ask again
    // in mid-drag.
    if (auto* it = n->GetComponent<Item>(); it && it->bDrag) offset = it->diffPos;
    if (auto* t = n->GetComponent<CleaningTool>(); t && t->bDrag) offset = t->diffPos;
    return Screen::WorldToScreen({g.target.x - offset.x, g.target.y - offset.y, 0});
}

std::optional<Vec2> RoomSolver::PressPoint(SceneNode& n, std::string& why) const {
    auto* it = n.GetComponent<Item>();
    // The event kind decides what may cover the node: an item done by a tap needs its click to
    // arrive, while other items and the tools need the start of a drag.
    return PointReaching(n, it && TakesTaps(it->itemActionType) ? kPointerClick : kBeginDrag, why);
}

std::optional<Vec2> RoomSolver::TapPoint(SceneNode& n, std::string& why) const {
    return PointReaching(n, kPointerClick, why);
}

std::optional<Vec2> RoomSolver::PointReaching(SceneNode& n, uint32_t mask, std::string& why) const {
    // Clears text from an earlier attempt. On success `why` is either empty or a remark about the
    // press, so callers must judge by the returned point and not by `why`.
    why.clear();
    std::vector<Vec3> candidates = PressCandidates(n);
    if (candidates.empty()) {
        why = "nothing on it takes a press";
        return std::nullopt;
    }
    std::string firstMiss;
    for (const Vec3& w : candidates) {
        Vec2 s = Screen::WorldToScreen(w);
        if (!OnScreen(s)) {
            if (firstMiss.empty()) firstMiss = "off screen at " + Fmt(s);
            continue;
        }
        SceneNode* hit = hit_(s);
        SceneNode* handler = HandlerFor(hit, mask);
        // The hit node need not be `n` itself: a press on a child counts when no node between them
        // takes this kind of event.
        if (handler == &n) {
            // Pressed off its middle: said with the gesture, so a half-covered item shows.
            if (!firstMiss.empty()) why = "its middle is covered: " + firstMiss;
            return s;
        }
        // Only the first miss is described, as that is the candidate nearest the middle. Later
        // misses just move on to the next point.
        if (!firstMiss.empty()) continue;
        firstMiss = "a press at " + Fmt(s) + " reaches ";
        if (!hit)
            firstMiss += "nothing";
        else if (!handler && (hit == &n || HandlerFor(hit, ~0u) == nullptr))
            firstMiss +=
                hit->Path() + ", which takes no " + (mask == kPointerClick ? "tap" : "drag");
        else
            firstMiss += (handler ? handler : hit)->Path();
    }
    why = "no press reaches it: " + firstMiss;
    return std::nullopt;
}

}  // namespace tidy
