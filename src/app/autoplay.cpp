/*
 * Turns the live state of the game into pointer events, a step at a time. BeforeFrame notices a
 * new scene by its main camera's id, keeps the room records, then either carries on the gesture in
 * motion_ or, once the rest after the last one is over, asks Decide for a new one. Decide and its
 * helpers return a Gesture or say in why what they wait for; Begin and Play carry the gesture out
 * through the engine's pointer queue. Times are on the engine's clock, and lastProgress_ feeds
 * both the stuck check and the waits for a new scene or a pop-up.
 */
#include "app/autoplay.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>

#include "ads/ad_host.h"
#include "engine/engine.h"
#include "engine/input_system.h"
#include "level/room_scene.h"
#include "level/tutorial.h"
#include "platform/screen.h"
#include "platform/ui.h"
#include "screens/menu_manager.h"
#include "state/game_data.h"
#include "state/tutorial_flags.h"

namespace tidy {

namespace {

// How a watcher sees a gesture: the ring comes to the press, rests, then the drag moves at a
// pace an eye can follow.
constexpr float kApproachSeconds = 0.35f;
// A drag takes the base time plus its length over the pace: 700 pixels last 0.45 + 700 / 1400 =
// 0.95 s.
constexpr float kDragSeconds = 0.45f;
constexpr float kDragPixelsPerSecond = 1400;
constexpr float kRestAfterGesture = 0.3f;
// A pop-up is read before its button is pressed.
constexpr float kReadPopUpSeconds = 1.2f;
// Headless: the moves of a drag, a frame each.
constexpr int kFastMoves = 8;
// The first move of a drag, in pixels: it starts the drag before the pointer heads off.
constexpr float kNudge = 20;
// After a button that changes the scene, how long the old scene is left alone.
constexpr float kSceneChangeWait = 5;

// Buttons of any pop-up, best first: the one that goes on with play, else the one that closes.
const std::vector<std::string> kPopUpButtons = {"btnNextLevelClick",
                                                "Collect",
                                                "btnResumeGameClick",
                                                "btnWatchVideoTime",
                                                "btnClosePopUpVideoNotAvailable",
                                                "btnCloseMoreAppsClick",
                                                "btnCloseHelpClick",
                                                "NoThanks",
                                                "ClosePopUpMenu",
                                                "btnBackNo",
                                                "btnTimeNoThanksClick",
                                                "btnReplayClick"};

// Stands for one set-up of a scene: a room loaded again keeps its scene name but comes with a new
// camera id. 0 means there is no main camera.
uint64_t CameraId() {
    SceneNode* cam = Scene::MainCamera();
    return cam ? cam->Id() : 0;
}

float Length(Vec2 d) {
    return std::sqrt(d.x * d.x + d.y * d.y);
}

}  // namespace

// The solver's hit test holds a reference to the engine, so the engine must live as long as
// gestures are being chosen.
Autoplay::Autoplay(Engine& engine, AutoplayOptions options, std::ostream* report)
    : engine_(engine),
      options_(options),
      report_(report),
      solver_([&engine](Vec2 at) { return engine.Input().HitTest(at); }) {
    lastProgress_ = Now();
}

double Autoplay::Now() const {
    return engine_.Now();
}

void Autoplay::Finish(State s, const std::string& problem) {
    state_ = s;
    problem_ = problem;
    // Stage 1 queues the press and sets stage 2, so from 2 on the game has a pointer that is down.
    // Stages 0 and 1 have nothing to let go.
    if (motion_ && motion_->stage >= 2) engine_.QueuePointerUp(pointer_);  // never leave it down
    motion_.reset();
    if (SceneNode* ring = engine_.Lookup(ring_)) ring->SetActive(false);
    if (!report_) return;
    if (s == State::kWon)
        *report_ << "autoplay: game won: rooms " << (levels_.empty() ? 8 : levels_.front().room)
                 << " to 8 played, " << gestures_ << " gestures" << std::endl;
    else
        *report_ << "autoplay: stuck: " << problem << std::endl;
}

bool Autoplay::BeforeFrame() {
    if (state_ != State::kPlaying) return false;
    const uint64_t cam = CameraId();
    if (cam != sceneCamera_) {
        sceneCamera_ = cam;
        // A scene change counts as progress, so the stuck time starts again.
        lastProgress_ = Now();
        // Seen at once, before the scene's first frame has shown the player anything.
        restUntil_ = std::max(restUntil_, Now() + (options_.watchable ? 0.5 : 0.0));
    }
    if (Scene::ActiveName() == "Room") TrackLevel();
    // TrackLevel ends play on the last win; without this second look a gesture could still be
    // queued after Finish.
    if (state_ != State::kPlaying) return false;

    if (motion_) {
        Play(*motion_);
        return true;
    }
    if (Now() < restUntil_) return true;
    std::string why;
    // Begun and played in the same frame: headless, a tap is pressed and released in the frame
    // that chose it.
    if (auto g = Decide(why)) {
        Begin(*g);
        Play(*motion_);
        return true;
    }
    // InRoom calls Finish when a room was lost too often; returning here keeps a second stuck
    // report from being written on top of it.
    if (state_ != State::kPlaying) return false;
    waiting_ = why;
    // With stuckAfter 60 and the last progress at 100 s, it gives up on the first idle frame after
    // 160 s. Waiting for a video or a tutorial step counts too.
    if (Now() - lastProgress_ > options_.stuckAfter) {
        const std::string room = Scene::ActiveName() == "Room"
                                     ? " (room " + std::to_string(GameData::CurrentLevel) + ")"
                                     : "";
        Finish(State::kStuck, "nothing to do for " +
                                  std::to_string(static_cast<int>(options_.stuckAfter)) + " s in " +
                                  Scene::ActiveName() + room + ": " + waiting_);
        return false;
    }
    return true;
}

void Autoplay::TrackLevel() {
    auto* room = Scene::FindObjectOfType<RoomScene>();
    if (!room) return;
    const int n = GameData::CurrentLevel;
    if (const uint64_t cam = CameraId(); cam != levelCamera_) {
        // A new set-up: of the next room, or of this one again after it was lost.
        levelCamera_ = cam;
        // Room 3 lost and set up again finds an unfinished record for room 3 and counts a second
        // try; room 4 after a win gets a record of its own.
        if (!levels_.empty() && !levels_.back().won && levels_.back().room == n) {
            ++levels_.back().tries;
        } else {
            AutoplayLevel l;
            l.room = n;
            l.countdown = GameData::TimeLeft;
            levels_.push_back(l);
        }
        levelStart_ = Now();
    }
    AutoplayLevel& l = levels_.back();
    // The countdown is set during the set-up's first frame and stands still for its start pause.
    if (Now() - levelStart_ < 1) l.countdown = GameData::TimeLeft;
    // Before the set-up's first frame the last scene's pop-up is still the active menu.
    if (Now() <= levelStart_) return;
    const std::string& open = MenuManager::activeMenu;
    const bool won =
        (room->PopUpLevelCompleted && open == room->PopUpLevelCompleted->Name() &&
         room->PopUpLevelCompleted->ActiveSelf()) ||
        (room->PopUpWIN && open == room->PopUpWIN->Name() && room->PopUpWIN->ActiveSelf());
    // The pop-up stays open over many frames; l.won lets the first of them record the result and
    // keeps the rest from reporting it again.
    if (won && !l.won) {
        l.won = true;
        l.seconds = Now() - levelStart_;
        l.timeLeft = GameData::TimeLeft;
        l.tasks = GameData::CompletedTasks;
        nextRoom_ = n + 1;
        if (report_) {
            char secs[32];
            std::snprintf(secs, sizeof secs, "%.1f", l.seconds);
            *report_ << "autoplay: room " << n << " won in " << secs << " s, " << l.timeLeft
                     << " of " << l.countdown << " s left, " << l.tasks << " tasks, " << l.gestures
                     << " gestures" << (l.tries > 1 ? ", " : "")
                     << (l.tries > 1 ? std::to_string(l.tries) + " tries" : "") << std::endl;
        }
        if (n >= 8) Finish(State::kWon, "");
    }
}

std::optional<Gesture> Autoplay::Decide(std::string& why) {
    // A full-screen ad covers everything: an interstitial is closed, a video watched to its end.
    if (ads::AdHost* host = ads::AdHost::Find(); host && host->OverlayOpen()) {
        const ads::OverlayKind k = host->Overlay();
        if (k == ads::OverlayKind::NetworkARewarded || k == ads::OverlayKind::NetworkBRewarded) {
            why = "a rewarded video plays";
            return std::nullopt;
        }
        return PressButton(&host->node(), {"CloseAd"}, why);
    }
    const uint64_t cam = CameraId();
    // The old scene keeps its camera id until the new one replaces it, and its button would be
    // tapped again after each rest. A new id ends the wait at once; after 5 s with the same id the
    // button is tried again.
    if (pressedIn_ == cam && Now() - lastProgress_ < kSceneChangeWait) {
        why = "the next scene is loading";
        return std::nullopt;
    }
    const std::string& scene = Scene::ActiveName();
    SceneNode* popUp =
        MenuManager::activeMenu.empty() ? nullptr : RoomSolver::FindActive(MenuManager::activeMenu);
    // Comes before the general pop-up case, as InRoom has its own rules for the win and lost
    // pop-ups.
    if (scene == "Room") return InRoom(why);
    if (popUp) return PressButton(popUp, kPopUpButtons, why);
    if (scene == "Home") {
        auto g = PressButton(nullptr, {"btnPlayClick"}, why);
        if (g) pressedIn_ = cam;
        return g;
    }
    if (scene == "Map") {
        // A win raises nextRoom_, but the choice is held to LastLevel: with nextRoom_ 4 and
        // LastLevel 3 it taps room 3. The inner max keeps the upper bound at 1 or more, since
        // std::clamp is undefined when the bounds are the wrong way round.
        const int room = std::clamp(nextRoom_, 1, std::max(1, GameData::LastLevel));
        SceneNode* button = RoomSolver::FindActive("ButtonPlayRoom" + std::to_string(room));
        if (!button) {
            why = "the map has no button for room " + std::to_string(room);
            return std::nullopt;
        }
        auto g = TapOn(*button, "room " + std::to_string(room), why);
        if (g) pressedIn_ = cam;
        return g;
    }
    why = "the " + scene + " screen plays by itself";
    return std::nullopt;
}

std::optional<Gesture> Autoplay::InRoom(std::string& why) {
    auto* room = Scene::FindObjectOfType<RoomScene>();
    if (!room) {
        why = "the room is not set up";
        return std::nullopt;
    }
    if (!MenuManager::activeMenu.empty()) {
        SceneNode* popUp = RoomSolver::FindActive(MenuManager::activeMenu);
        if (!popUp) {
            why = "the pop-up " + MenuManager::activeMenu + " is not on screen";
            return std::nullopt;
        }
        if (room->PopUpWIN && popUp == room->PopUpWIN.Get()) {
            why = "the game is won";
            return std::nullopt;
        }
        if (room->PopUpLevelFailed && popUp == room->PopUpLevelFailed.Get()) {
            // tries is 1 for the first set-up: with maxTries 3, two losses lead to another go and
            // the third ends play.
            if (levels_.back().tries >= options_.maxTries) {
                Finish(State::kStuck, "room " + std::to_string(GameData::CurrentLevel) + " lost " +
                                          std::to_string(levels_.back().tries) + " times");
                return std::nullopt;
            }
        }
        // A player reads the pop-up before pressing on.
        if (options_.watchable && Now() - lastProgress_ < kReadPopUpSeconds) {
            why = "reading " + popUp->Name();
            return std::nullopt;
        }
        // Next and replay block input until the room loads again, so they are not pressed twice.
        return PressButton(popUp, kPopUpButtons, why);
    }
    if (RoomScene::bPause) {
        why = "the level is paused";
        return std::nullopt;
    }
    if (!RoomSolver::Settled()) {
        why = "the last move is still under way";
        return std::nullopt;
    }
    if (Tutorial::Runs()) return InTutorial(why);

    std::vector<NodeRef> order;
    for (Item* it : RoomSolver::OpenItems()) order.push_back(&it->node());
    std::vector<ItemPlan> blocked;
    // Items are offered in the order OpenItems lists them. The reasons that come back in blocked
    // are joined into why, which becomes the text of the stuck report if nothing changes.
    if (auto g = solver_.Next(order, &blocked)) return g;
    why = order.empty() ? "every task is done" : "no open item can be done:";
    for (const ItemPlan& p : blocked)
        why += " " + RoomSolver::Label(*p.item.Get()) + " " + p.why + ";";
    return std::nullopt;
}

// Acts in steps 2, 4, 7 and 9; in the others it waits for the tutorial to move on, with the stuck
// time still running.
std::optional<Gesture> Autoplay::InTutorial(std::string& why) {
    auto* tut = Scene::MainCamera() ? Scene::MainCamera()->GetComponent<Tutorial>() : nullptr;
    if (!tut) {
        why = "the tutorial runs without its component";
        return std::nullopt;
    }
    // Each step as the hand showed it: the cobweb it wiped, the item it tapped, the item it
    // carried, then the hint button.
    auto planned = [&](SceneNode* item) -> std::optional<Gesture> {
        auto* it = item ? item->GetComponent<Item>() : nullptr;
        if (!it) {
            why = "the tutorial's item is missing";
            return std::nullopt;
        }
        ItemPlan plan = solver_.Plan(*it);
        why = plan.why;
        return plan.gesture;
    };
    switch (Tutorial::TutorialPhase) {
        case 2: {
            // Looks for the open Tool1Interact item nearest to F1End. With distances 3.0, 1.2 and
            // 2.5, best goes to 3.0, then 1.2, and the third is passed over; of two equal ones the
            // first stays. No such item leaves shown null, which planned reports as missing.
            SceneNode* shown = nullptr;
            float best = 1e9f;
            const Vec3 end = tut->F1End ? tut->F1End->WorldPosition() : Vec3{};
            for (Item* it : RoomSolver::OpenItems())
                if (it->node().Layer() == "Tool1Interact" &&
                    Distance(it->node().WorldPosition(), end) < best) {
                    best = Distance(it->node().WorldPosition(), end);
                    shown = &it->node();
                }
            return planned(shown);
        }
        case 4: {
            SceneNode* marker = TutorialFlags::tapMarker.Get();
            return planned(marker && marker->ChildCount() ? marker->Children()[0] : nullptr);
        }
        case 7: {
            SceneNode* marker = TutorialFlags::dragMarker.Get();
            return planned(marker && marker->ChildCount() ? marker->Children()[0] : nullptr);
        }
        case 9:
            if (SceneNode* hints = tut->btnHints.Node())
                return TapOn(*hints, "the hint button", why);
            why = "the tutorial has no hint button";
            return std::nullopt;
        default:
            why = "the tutorial shows step " + std::to_string(Tutorial::TutorialPhase);
            return std::nullopt;
    }
}

// The outer loop runs over ops, so a better op wins over a button that comes earlier in the scene.
// If the button found has no point to tap, the search ends there with that reason instead of going
// on to the next op.
std::optional<Gesture> Autoplay::PressButton(SceneNode* root, const std::vector<std::string>& ops,
                                             std::string& why) const {
    for (const std::string& op : ops) {
        SceneNode* found = nullptr;
        RoomSolver::WalkActive(root, [&](SceneNode& n) {
            auto* b = n.GetComponent<Button>();
            // The walk goes on after a match; testing found skips the remaining buttons, so the
            // first match is kept.
            if (found || !b || !b->enabled() || !b->IsInteractable()) return;
            for (const ButtonBinding& bind : b->onClick)
                if (bind.op == op) found = &n;
        });
        if (found) return TapOn(*found, op, why);
    }
    why = (root ? root->Name() : Scene::ActiveName()) + " has no button to press";
    return std::nullopt;
}

std::optional<Gesture> Autoplay::TapOn(SceneNode& n, const std::string& what,
                                       std::string& why) const {
    auto p = solver_.TapPoint(n, why);
    if (!p) return std::nullopt;
    Gesture g;
    g.kind = Gesture::Kind::Tap;
    g.press = *p;
    g.text = "tap " + what;
    return g;
}

void Autoplay::Begin(const Gesture& g) {
    Motion m;
    m.g = g;
    m.stage = options_.watchable ? 0 : 1;
    m.stageAt = Now();
    m.from = pointer_;
    motion_ = m;
    ++gestures_;
    // After the win the record is closed: the tap on the next-level button counts in gestures_ but
    // not in the room's own number.
    if (!levels_.empty() && Scene::ActiveName() == "Room" && !levels_.back().won)
        ++levels_.back().gestures;
    lastProgress_ = Now();
}

// Does one frame's step of a gesture. Headless, a tap takes 1 frame and a drag 11: press, nudge, 8
// moves and release.
void Autoplay::Play(Motion& m) {
    const double now = Now();
    const float since = static_cast<float>(now - m.stageAt);
    auto next = [&](int stage) {
        m.stage = stage;
        m.stageAt = now;
    };
    // motion_ holds the object m refers to, so m is gone after this; return straight after calling
    // it.
    auto done = [&] {
        motion_.reset();
        restUntil_ = now + (options_.watchable ? kRestAfterGesture : 0);
        lastProgress_ = now;
    };
    const Vec2 press = m.g.press;
    switch (m.stage) {
        case 0: {  // the ring travels to the press
            // At 0.175 s t is 0.5, halfway from where the last gesture left the pointer. The min
            // keeps a late frame from overshooting the press point.
            const float t = std::min(1.0f, since / kApproachSeconds);
            pointer_ = m.from + (press - m.from) * t;
            ShowRing(pointer_, false);
            if (t >= 1) next(1);
            return;
        }
        case 1:  // press; a tap lets go in the same frame
            pointer_ = press;
            ShowRing(press, true);
            engine_.QueuePointerDown(press);
            if (m.g.kind == Gesture::Kind::Tap) {
                engine_.QueuePointerUp(press);
                done();
                return;
            }
            next(2);
            return;
        case 2: {  // a short first move starts the drag, towards where it goes
            const Vec2 d = RoomSolver::ReleasePoint(m.g) - press;
            const float len = Length(d);
            // With 400 pixels to go the factor is 20 / 400 = 0.05, a move of 20 pixels along the
            // line. At 1 pixel or less the direction means little and the factor would grow
            // without bound, so it moves to the right instead.
            pointer_ = len > 1 ? press + d * (kNudge / len) : press + Vec2{kNudge, 0};
            m.from = pointer_;
            m.duration = kDragSeconds + len / kDragPixelsPerSecond;
            engine_.QueuePointerMove(pointer_);
            ShowRing(pointer_, true);
            next(3);
            return;
        }
        case 3: {  // on to the point that lays the dragged node on its target
            // Taken again each frame: the offset is the one the drag began with.
            const Vec2 release = RoomSolver::ReleasePoint(m.g);
            // In a window t follows the clock; headless it counts calls, 1/8, 2/8 and on to 8/8,
            // so the number of moves does not depend on the frame time.
            float t = options_.watchable ? std::min(1.0f, since / m.duration)
                                         : static_cast<float>(++m.moves) / kFastMoves;
            t = std::min(t, 1.0f);
            pointer_ = m.from + (release - m.from) * t;
            engine_.QueuePointerMove(pointer_);
            ShowRing(pointer_, true);
            if (t >= 1) next(4);
            return;
        }
        default:  // let go where the last move was
            engine_.QueuePointerUp(pointer_);
            ShowRing(pointer_, false);
            done();
            return;
    }
}

// Creates the ring on first need and finds it by id after that, making a new one if the id no
// longer leads to a node. Headless returns at once, so ring_ stays 0 there and Finish has no ring
// to hide.
void Autoplay::ShowRing(Vec2 at, bool down) {
    if (!options_.watchable) return;
    SceneNode* ring = engine_.Lookup(ring_);
    if (!ring) {
        // Its own canvas above the game and the ads; it takes no touches.
        SceneNode* root = Scene::CreateNode("AutoplayPointer");
        root->DontDestroyOnLoad();
        auto* canvas = root->AddComponent<Canvas>();
        canvas->sortingLayer = "UI";
        canvas->sortingOrder = 32000;
        ring = Scene::CreateNode("Ring", root);
        auto* rt = ring->AddComponent<RectTransform>();
        rt->sizeDelta = {64, 64};
        auto* img = ring->AddComponent<Image>();
        img->sprite = "autoplay/ring";
        img->raycastTarget = false;
        ring_ = ring->Id();
    }
    ring->SetActive(true);
    Vec3 w = Screen::ScreenToWorld({at.x, at.y, 100});
    ring->SetWorldPosition({w.x, w.y, 0});
    const float s = down ? 0.8f : 1.0f;  // pressed: the ring tightens
    ring->SetLocalScale({s, s, 1});
}

}  // namespace tidy
