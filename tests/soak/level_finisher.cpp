/*
 * Plays a level to its end by looking at the screen again and again: each pass of Finish handles
 * the first situation that applies and lets some frames run, so the next pass sees the result.
 * Pop-ups and ads come before tasks in that order, since they can lie over the room. Input goes
 * through the engine's queue as presses, moves and releases, and this code advances time only
 * through the frame callback, while Finish measures its limits on the engine's clock.
 */
#include "level_finisher.h"

#include "ads/ad_host.h"
#include "engine/engine.h"
#include "engine/input_system.h"
#include "level/room_scene.h"
#include "platform/ui.h"
#include "room_solver.h"
#include "state/game_data.h"

namespace tidy::test {

namespace {

bool Shown(const NodeRef& ref) {
    SceneNode* n = ref.Get();
    return n && n->ActiveInHierarchy();
}

// A node counts as within itself, and a null node, as from a hit test that reached nothing, is
// within no node.
bool Within(const SceneNode* n, const SceneNode* ancestor) {
    for (; n; n = n->Parent())
        if (n == ancestor) return true;
    return false;
}

// Searches depth first and returns the first match, without asking whether the button is active or
// can be tapped; TapButton waits for that.
Button* BoundTo(SceneNode* n, const std::string& op) {
    if (auto* b = n->GetComponent<Button>())
        for (const ButtonBinding& binding : b->onClick)
            if (binding.op == op) return b;
    for (int i = 0; i < n->ChildCount(); ++i)
        if (Button* b = BoundTo(n->Child(i), op)) return b;
    return nullptr;
}

std::vector<NodeRef> OpenInTableOrder() {
    std::vector<NodeRef> order;
    for (Item* it : RoomSolver::OpenItems()) order.push_back(&it->node());
    return order;
}

}  // namespace

void PlayGesture(Engine& engine, const Gesture& g, const std::function<void(float)>& frame,
                 float dt) {
    engine.QueuePointerDown(g.press);
    frame(dt);
    if (g.kind == Gesture::Kind::Drag) {
        // The first move fixes where the finger holds the dragged node.
        const Vec2 from = g.press + Vec2{0, -20};
        engine.QueuePointerMove(from);
        frame(dt);
        const Vec2 to = RoomSolver::ReleasePoint(g);
        // Each move gets a frame of its own. At i = 3 the pointer is halfway, and at i = 6 it is
        // on the release point, so the drag has arrived there before the pointer goes up.
        for (int i = 1; i <= 6; ++i) {
            engine.QueuePointerMove(from + (to - from) * (static_cast<float>(i) / 6));
            frame(dt);
        }
        engine.QueuePointerUp(to);
    } else {
        engine.QueuePointerUp(g.press);
    }
    frame(dt);
}

LevelFinisher::LevelFinisher(Engine& engine, std::function<void(float)> frame,
                             std::function<Vec2(SceneNode*)> centreOf)
    : engine_(engine), frame_(std::move(frame)), centreOf_(std::move(centreOf)) {}

void LevelFinisher::Seconds(float s) {
    // Rounds up to whole frames: 0.01 s still plays one.
    for (float t = 0; t < s; t += kFrame) frame_(kFrame);
}

void LevelFinisher::Tap(Vec2 p) {
    engine_.QueuePointerDown(p);
    engine_.QueuePointerUp(p);
    frame_(kFrame);
}

bool LevelFinisher::TapButton(SceneNode* popUp, const std::string& op) {
    Button* b = popUp ? BoundTo(popUp, op) : nullptr;
    if (!b) return false;
    // The point is taken once, before the wait. After five seconds without reaching the button the
    // tap is made anyway, so true means that the button exists, not that the tap worked.
    const Vec2 p = centreOf_(&b->node());
    // The pop-up's blocker holds every touch while it animates in.
    for (float t = 0; t < 5 && !Within(engine_.Input().HitTest(p), &b->node()); t += kFrame)
        frame_(kFrame);
    Tap(p);
    Seconds(0.2f);
    return true;
}

LevelFinisher::Result LevelFinisher::Finish(float limit) {
    Result r;
    RoomSolver solver([this](Vec2 s) { return engine_.Input().HitTest(s); });
    bool videoAsked = false;
    float sinceProgress = 0;
    int lastDone = GameData::CompletedTasks;
    for (float t = 0; t < limit;) {
        const double before = engine_.Now();
        auto* room = Scene::ActiveName() == "Room" ? Scene::FindObjectOfType<RoomScene>() : nullptr;
        ads::AdHost* ads = ads::AdHost::Find();
        SceneNode* canvas = Scene::Find("Canvas");
        if (!room || !canvas) {
            Seconds(0.1f);  // a load on its way
        } else if (Shown(room->PopUpLevelCompleted) || Shown(room->PopUpWIN)) {
            r.won = true;
            return r;
        } else if (ads && ads->OverlayOpen()) {
            // A video pays out on its own; an interstitial is closed.
            const bool video = ads->Overlay() == ads::OverlayKind::NetworkARewarded ||
                               ads->Overlay() == ads::OverlayKind::NetworkBRewarded;
            if (SceneNode* close = Scene::Find("ads/Overlay/Close"); close && !video)
                Tap(centreOf_(close));
            Seconds(0.5f);
        } else if (Shown(room->PopUpLevelFailed)) {
            if (r.replayed) {
                r.why = "the level failed again after a replay";
                return r;
            }
            r.replayed = true;
            // The replay is a new attempt, so its first time offer is answered with the video
            // again.
            videoAsked = false;
            TapButton(room->PopUpLevelFailed.Get(), "btnReplayClick");
            Seconds(1);
        } else if (Shown(room->PopUpWatchVideoForTime)) {
            // The first offer is taken and a second one declined, which keeps the level from being
            // extended again and again.
            TapButton(room->PopUpWatchVideoForTime.Get(),
                      videoAsked ? "btnTimeNoThanksClick" : "btnWatchVideoTime");
            videoAsked = true;
            Seconds(1.5f);
        } else if (Shown(room->PopUpPause)) {
            TapButton(room->PopUpPause.Get(), "btnResumeGameClick");
        } else if (Shown(room->PopUpCrossPromotion)) {
            TapButton(room->PopUpCrossPromotion.Get(), "btnCloseMoreAppsClick");
        } else if (Shown(room->PopUpVideoNotAvailable)) {
            TapButton(room->PopUpVideoNotAvailable.Get(), "btnClosePopUpVideoNotAvailable");
        } else if (SceneNode* message = canvas->FindChild("PopUps/PopUpMessage");
                   message && message->ActiveSelf() && TapButton(message, "ClosePopUpMenu")) {
        } else if (RoomScene::bPause || !RoomSolver::Settled()) {
            Seconds(0.1f);
        } else {
            std::vector<ItemPlan> blocked;
            if (std::optional<Gesture> g = solver.Next(OpenInTableOrder(), &blocked)) {
                PlayGesture(engine_, *g, frame_, kFrame);
                Seconds(0.1f);
                // Gestures are planned only for a settled room, so whatever this one set moving
                // gets up to 15 s to come to rest.
                for (float w = 0; w < 15 && !RoomSolver::Settled(); w += kFrame) frame_(kFrame);
                ++r.gestures;
            } else {
                // Rebuilt on every pass that finds no gesture, so the final report names the
                // latest obstacles only.
                r.why.clear();
                for (const ItemPlan& b : blocked)
                    r.why += "\n  " +
                             (b.item ? RoomSolver::Label(*b.item.Get()) : std::string("?")) + ": " +
                             b.why;
                Seconds(0.1f);
            }
        }
        t += static_cast<float>(engine_.Now() - before);
        // Any change counts as progress, also a drop, so a count that starts over gets its full
        // two minutes.
        if (GameData::CompletedTasks != lastDone) {
            lastDone = GameData::CompletedTasks;
            sinceProgress = 0;
        } else {
            sinceProgress += static_cast<float>(engine_.Now() - before);
        }
        if (sinceProgress > 120) {
            r.why = "no task done for two minutes; open tasks:" + r.why;
            return r;
        }
    }
    r.why = "not won within " + std::to_string(static_cast<int>(limit)) + " s:" + r.why;
    return r;
}

}  // namespace tidy::test
