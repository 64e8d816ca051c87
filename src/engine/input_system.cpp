/*
 * Turns queued pointer and back-key events into calls on components. BeginFrame clears the
 * one-frame flags and has to run before Dispatch, which sets them. For each event Dispatch uses
 * HitTest to find the topmost node under the point, HandlerFor to climb from there to a node that
 * listens, and Send to call the listeners on it. The state of a press lasts across frames, from
 * the down event to the up event, and its nodes are kept as NodeRef because they may be destroyed
 * in between.
 */
#include "engine/input_system.h"

#include <cmath>
#include <functional>

#include "engine/draw_key.h"
#include "engine/engine.h"
#include "engine/node_parts.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/screen.h"
#include "platform/sprite.h"
#include "platform/ui.h"

namespace tidy {

void InputSystem::BeginFrame() {
    backDown_ = false;
    pressedThisFrame_ = false;
    releasedThisFrame_ = false;
}

SceneNode* InputSystem::HitTest(Vec2 screen) const {
    Vec3 w3 = Screen::ScreenToWorld({screen.x, screen.y, 10});
    Vec2 w{w3.x, w3.y};
    SceneNode* best = nullptr;
    DrawKey bestKey{-1, 0, 0};
    int index = 0;
    auto consider = [&](SceneNode* n, DrawKey k) {
        if (k > bestKey) {
            bestKey = k;
            best = n;
        }
    };
    // The same walk as the draw list's, so tree order numbers the nodes alike.
    std::function<void(SceneNode*, const Canvas*, bool)> walk = [&](SceneNode* n,
                                                                    const Canvas* canvas,
                                                                    bool blocked) {
        if (!n->ActiveSelf() || n->IsDestroyed()) return;
        // Every active node takes a number, whether or not it can be hit; numbering only the
        // candidates would break the match with the draw list.
        const int my = index++;
        NodeParts parts = NodeParts::Of(*n);
        // Passed down by value, so it covers this subtree only, and a group further down can't
        // lift it. It affects graphics alone: colliders are tested even when blocked.
        if (parts.group && !parts.group->blocksRaycasts) blocked = true;
        if (parts.canvas && parts.canvas->enabled()) canvas = parts.canvas;
        // UI graphics that catch rays.
        if (!blocked && canvas && parts.rect && (parts.kinds & NodeParts::kGraphic)) {
            bool target = false;
            for (auto& comp : n->Components())
                if (NodeParts::KindsOf(*comp) & NodeParts::kGraphic) {
                    auto* g = static_cast<Graphic*>(comp);
                    if (g->enabled() && g->raycastTarget) target = true;
                }
            if (target) {
                // The box in world units, upright along the axes. At 100 px to the unit, a node at
                // x 3 with scale 2 and a rect from -50, 100 wide, spans 3 - 1 = 2 to 3 + 1 = 4.
                Rect r = parts.rect->LocalRect();
                Vec3 wp = n->WorldPosition();
                Vec3 s = n->LossyScale();
                float x0 = wp.x + r.x * s.x / kPxPerUnit,
                      x1 = wp.x + (r.x + r.w) * s.x / kPxPerUnit;
                float y0 = wp.y + r.y * s.y / kPxPerUnit,
                      y1 = wp.y + (r.y + r.h) * s.y / kPxPerUnit;
                // A negative scale swaps the edges, hence min and max.
                if (w.x >= std::min(x0, x1) && w.x <= std::max(x0, x1) && w.y >= std::min(y0, y1) &&
                    w.y <= std::max(y0, y1))
                    consider(n, DrawKey::ForCanvas(canvas, my));
            }
        }
        // Colliders, ordered by the node's own sprite.
        if (parts.kinds & NodeParts::kCollider)
            for (auto& comp : n->Components()) {
                if (!(NodeParts::KindsOf(*comp) & NodeParts::kCollider)) continue;
                auto* col = static_cast<Collider2D*>(comp);
                if (!col->enabled() || !col->Contains(w)) continue;
                consider(n, parts.sprite ? DrawKey::ForRenderer(parts.sprite->sortingLayer,
                                                                parts.sprite->sortingOrder, my)
                                         : DrawKey::ForRenderer(DrawKey::kDefaultLayerName, 0, my));
                // One hit is enough, as another collider on this node would give the same key.
                break;
            }
        for (auto& c : n->Children()) walk(c, canvas, blocked);
    };
    for (SceneNode* r : engine_.Roots()) walk(r, nullptr, false);
    return best;
}

// Starts at the hit node itself and climbs to the nearest one with an active listener for at least
// one event in the mask. This is how a press on a label reaches the button around it.
SceneNode* InputSystem::HandlerFor(SceneNode* hit, uint32_t mask) const {
    for (SceneNode* n = hit; n; n = n->Parent())
        for (auto& c : n->Components())
            if (c->IsActiveAndEnabled() && (c->PointerEvents() & mask)) return n;
    return nullptr;
}

// The mask must be a single event here, because a combination matches no case of the switch. The
// listeners are collected first, as a handler may add or remove components.
void InputSystem::Send(SceneNode* target, uint32_t mask, const PointerEvent& ev) {
    if (!target || target->IsDestroyed()) return;
    std::vector<Component*> comps;
    for (auto& c : target->Components())
        if (c->IsActiveAndEnabled() && (c->PointerEvents() & mask)) comps.push_back(c);
    for (Component* c : comps) {
        switch (mask) {
            case kPointerDown:
                c->OnPointerDown(ev);
                break;
            case kPointerUp:
                c->OnPointerUp(ev);
                break;
            case kPointerClick:
                c->OnPointerClick(ev);
                break;
            case kPointerExit:
                c->OnPointerExit(ev);
                break;
            case kBeginDrag:
                c->OnBeginDrag(ev);
                break;
            case kDrag:
                c->OnDrag(ev);
                break;
            case kEndDrag:
                c->OnEndDrag(ev);
                break;
        }
    }
}

void InputSystem::Dispatch() {
    // The queue is emptied before any handler runs, so events queued by a handler wait for the
    // next Dispatch.
    auto events = std::move(queue_);
    queue_.clear();
    for (const Event& e : events) {
        // The delta is measured from the last known position, so this must come before pos_ is
        // updated below.
        PointerEvent ev{e.pos, pressPos_, e.pos - pos_};
        switch (e.kind) {
            case kBack:
                backDown_ = true;
                break;
            case kDown: {
                if (held_) break;  // one pointer only
                held_ = true;
                pressedThisFrame_ = true;
                dragging_ = false;
                exited_ = false;
                pos_ = pressPos_ = e.pos;
                ev = {e.pos, e.pos, {}};
                SceneNode* hit = HitTest(e.pos);
                pressHit_ = hit;
                // The nearest node that listens to any of these events, used for the exit test.
                // The down event itself goes to the nearest listener for down, which may be higher
                // up.
                pressTarget_ =
                    HandlerFor(hit, kPointerDown | kPointerUp | kPointerClick | kPointerExit);
                dragTarget_ = NodeRef();
                Send(HandlerFor(hit, kPointerDown), kPointerDown, ev);
                break;
            }
            case kMove: {
                if (!held_) {
                    pos_ = e.pos;
                    break;
                }
                ev.pressPosition = pressPos_;
                pos_ = e.pos;
                if (!dragging_) {
                    float dx = e.pos.x - pressPos_.x, dy = e.pos.y - pressPos_.y;
                    // Measured from where the press began, not from the last move, so slow drags
                    // count too. With a threshold of 10, a move of 6 across and 8 down gives
                    // exactly 10 and starts the drag.
                    if (std::sqrt(dx * dx + dy * dy) >= dragThreshold) {
                        dragging_ = true;
                        dragTarget_ = HandlerFor(pressHit_.Get(), kBeginDrag | kDrag | kEndDrag);
                        Send(HandlerFor(pressHit_.Get(), kBeginDrag), kBeginDrag, ev);
                    }
                }
                // The move that starts a drag also arrives here, so the target gets its first drag
                // event right after the begin.
                if (dragging_) Send(dragTarget_.Get(), kDrag, ev);
                // The press leaving its target (for pressed looks).
                if (!exited_ && pressTarget_) {
                    SceneNode* now = HitTest(e.pos);
                    bool inside = false;
                    // A hit on a child still counts as inside the press target. The exit is sent
                    // once per press, even if the pointer comes back and leaves again.
                    for (SceneNode* n = now; n; n = n->Parent())
                        if (n == pressTarget_.Get()) inside = true;
                    if (!inside) {
                        exited_ = true;
                        Send(pressTarget_.Get(), kPointerExit, ev);
                    }
                }
                break;
            }
            case kUp: {
                if (!held_) break;
                held_ = false;
                releasedThisFrame_ = true;
                ev.pressPosition = pressPos_;
                pos_ = e.pos;
                if (dragging_) Send(dragTarget_.Get(), kEndDrag, ev);
                SceneNode* upTarget = pressTarget_.Get();
                Send(HandlerFor(pressHit_.Get(), kPointerUp), kPointerUp, ev);
                // A click is a press and release on the same control without a drag.
                if (!dragging_ && upTarget) {
                    SceneNode* now = HitTest(e.pos);
                    SceneNode* clickNow = HandlerFor(now, kPointerClick);
                    SceneNode* clickPress = HandlerFor(pressHit_.Get(), kPointerClick);
                    // Compares the click handlers, not the nodes hit: pressing a button's label
                    // and releasing on its icon is still a click.
                    if (clickNow && clickNow == clickPress) Send(clickNow, kPointerClick, ev);
                }
                dragging_ = false;
                pressHit_ = pressTarget_ = dragTarget_ = NodeRef();
                break;
            }
        }
    }
}

}  // namespace tidy
