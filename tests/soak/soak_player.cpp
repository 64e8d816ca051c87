#include "soak_player.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <set>
#include <sstream>
#include <utility>

#include "engine/engine.h"
#include "engine/input_system.h"
#include "items/cleaning_tool.h"
#include "items/item.h"
#include "level/room_scene.h"
#include "level_finisher.h"
#include "platform/screen.h"
#include "platform/ui.h"
#include "room_solver.h"
#include "screens/menu_manager.h"

namespace tidy::test {

namespace {

template <class T>
std::vector<T*> Live(Engine& engine) {
    std::vector<T*> out;
    engine.ForEachComponent([&](Component* c) {
        if (auto* t = dynamic_cast<T*>(c); t && t->IsActiveAndEnabled()) out.push_back(t);
        return true;
    });
    return out;
}

std::string At(Vec2 p) {
    std::ostringstream out;
    out << "(" << static_cast<int>(p.x) << ", " << static_cast<int>(p.y) << ")";
    return out.str();
}

// The room's anchors and its trash: where things may be dropped.
std::vector<SceneNode*> Anchors() {
    std::vector<SceneNode*> out;
    if (SceneNode* room = Scene::Find("ImageBG/Room" + std::to_string(RoomScene::selectedRoom)))
        for (int i = 0; i < room->ChildCount(); ++i) out.push_back(room->Child(i));
    return out;
}

}  // namespace

SoakPlayer::SoakPlayer(Engine& engine, uint64_t seed, std::function<void(float)> frame,
                       std::function<Vec2(SceneNode*)> centreOf)
    : engine_(engine), rng_(seed), frame_(std::move(frame)), centreOf_(std::move(centreOf)) {}

int SoakPlayer::Pick(int n) {
    return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng_);
}

float SoakPlayer::FrameLength() {
    // Mostly smooth, now and then a slow frame, rarely the longest one the app lets through.
    const int r = Pick(100);
    return r < 80 ? 1.0f / 60 : r < 95 ? 1.0f / 30 : 0.1f;
}

void SoakPlayer::Frames(int n) {
    for (int i = 0; i < n; ++i) frame_(FrameLength());
}

void SoakPlayer::Seconds(float s) {
    for (float t = 0; t < s;) {
        const float dt = FrameLength();
        frame_(dt);
        t += dt;
    }
}

void SoakPlayer::Note(std::string what) {
    // NEATNEST_SOAK_TRACE=1 prints every action as it happens, to replay a fault by eye.
    static const bool trace = std::getenv("NEATNEST_SOAK_TRACE") != nullptr;
    if (trace)
        std::cout << engine_.Now() << " " << Scene::ActiveName() << ": " << what << std::endl;
    recent_.push_back(std::move(what));
    if (recent_.size() > 12) recent_.pop_front();
}

std::string SoakPlayer::Recent() const {
    std::string out;
    for (const std::string& r : recent_) out += (out.empty() ? "" : "; ") + r;
    return out;
}

void SoakPlayer::Tap(Vec2 p) {
    engine_.QueuePointerDown(p);
    engine_.QueuePointerUp(p);
    Frames(1);
}

Vec2 SoakPlayer::AnyPoint() {
    return {static_cast<float>(Pick(engine_.ScreenWidth())),
            static_cast<float>(Pick(engine_.ScreenHeight()))};
}

void SoakPlayer::Act() {
    ++actions_;
    if (--spellLeft_ <= 0) {
        const int m = Pick(12);
        mood_ = m < 4 ? Mood::Purpose : m < 5 ? Mood::Distraction : Mood::Mischief;
        spellLeft_ = mood_ == Mood::Distraction ? 1 + Pick(3) : 10 + Pick(50);
    }
    if (mood_ == Mood::Purpose && Pick(3) != 0) return DoATask();
    if (mood_ == Mood::Distraction) {
        Note("away from the phone");
        Seconds(20.0f + static_cast<float>(Pick(40)));
        return Pick(2) ? TapButton() : TapAnywhere();
    }
    // Buttons and items most, the rest now and then.
    using Action = void (SoakPlayer::*)();
    static constexpr std::pair<int, Action> kWeights[] = {
        {12, &SoakPlayer::DoATask},     {18, &SoakPlayer::TapButton}, {4, &SoakPlayer::TapItem},
        {12, &SoakPlayer::TapAnywhere}, {22, &SoakPlayer::DragItem},  {12, &SoakPlayer::DragTool},
        {5, &SoakPlayer::DragAnywhere}, {6, &SoakPlayer::Back},       {3, &SoakPlayer::PauseApp},
        {6, &SoakPlayer::Idle}};
    int r = Pick(100);
    for (const auto& [weight, action] : kWeights) {
        if (r < weight) return (this->*action)();
        r -= weight;
    }
}

void SoakPlayer::DoATask() {
    // While a pop-up, a pause or a tool holds the level no item takes input: the player goes for
    // a button instead, without asking the solver, whose search of every item is the soak's
    // dearest step.
    if (Scene::ActiveName() != "Room" || RoomScene::bPause || !MenuManager::activeMenu.empty() ||
        CleaningTool::activeToolNo != 0)
        return TapButton();
    RoomSolver solver([this](Vec2 s) { return engine_.Input().HitTest(s); });
    std::vector<NodeRef> order;
    for (Item* it : RoomSolver::OpenItems()) order.push_back(&it->node());
    std::optional<Gesture> g = solver.Next(order);
    if (!g) return TapButton();
    Note("do " + g->text);
    PlayGesture(engine_, *g, frame_, FrameLength());
    Frames(Pick(40));
}

void SoakPlayer::TapButton() {
    // Buttons that leave the screen (replay, home, next room, yes to leaving) come up less
    // often than the rest, so a level lives long enough to be won or to run out of time.
    static const std::set<std::string> leaving = {
        "btnReplayClick", "btnHomeClick", "btnNextLevelClick", "btnBackYes", "btnPlayClick"};
    std::vector<Button*> buttons;
    for (Button* b : Live<Button>(engine_)) {
        if (!b->IsInteractable()) continue;
        const bool leaves = std::any_of(b->onClick.begin(), b->onClick.end(),
                                        [](auto& c) { return leaving.count(c.op) > 0; });
        for (int w = leaves ? 1 : 6; w > 0; --w) buttons.push_back(b);
    }
    if (buttons.empty()) return TapAnywhere();
    Button* b = Any(buttons);
    const Vec2 p = centreOf_(&b->node());
    Note("tap " + b->node().Path());
    Tap(p);
    // Quick second taps: on the same spot (a double tap) or on whatever button is there next.
    if (Pick(4) == 0) {
        Frames(Pick(40));
        Note("and again");
        Tap(p);
    }
    Frames(Pick(30));
}

void SoakPlayer::TapItem() {
    std::vector<Item*> items = Live<Item>(engine_);
    if (items.empty()) return TapAnywhere();
    Item* it = Any(items);
    const Vec2 p = Screen::WorldToScreen(it->node().WorldPosition());
    Note("tap item " + RoomSolver::Label(it->node()));
    engine_.QueuePointerDown(p);
    Frames(Pick(3));
    engine_.QueuePointerUp(p);
    Frames(1 + Pick(30));
}

void SoakPlayer::TapAnywhere() {
    const Vec2 p = AnyPoint();
    Note("tap " + At(p));
    Tap(p);
    Frames(Pick(20));
}

void SoakPlayer::DragItem() {
    std::vector<Item*> items = Live<Item>(engine_);
    if (items.empty()) return DragAnywhere();
    Item* it = Any(items);
    // Where to: its own place, one of its alternatives, any anchor (the trash is one), another
    // item, or anywhere at all.
    std::vector<SceneNode*> targets;
    const int r = Pick(10);
    if (r < 3) {
        if (it->EndPosition) targets.push_back(it->EndPosition.Get());
        for (const NodeRef& a : it->alternativeEndPositions)
            if (a) targets.push_back(a.Get());
    } else if (r < 6) {
        targets = Anchors();
    } else if (r < 7) {
        for (Item* other : items) targets.push_back(&other->node());
    }
    const bool interrupt = Pick(12) == 0;
    if (targets.empty()) {
        const Vec2 from = Screen::WorldToScreen(it->node().WorldPosition()), to = AnyPoint();
        Note("drag item " + RoomSolver::Label(it->node()) + " to " + At(to));
        return Drag(from, to, interrupt);
    }
    SceneNode* target = Any(targets);
    RoomSolver solver([this](Vec2 s) { return engine_.Input().HitTest(s); });
    std::string why;
    std::optional<Gesture> g = solver.DragOnto(it->node(), target->WorldPosition(), why);
    if (!g) {
        // Covered, or its drop point off the screen: a rough drag to the spot all the same.
        const Vec2 from = Screen::WorldToScreen(it->node().WorldPosition());
        const Vec2 to = Screen::WorldToScreen(target->WorldPosition());
        Note("drag item " + RoomSolver::Label(it->node()) + " toward " + target->Name());
        return Drag(from, to, interrupt);
    }
    Note("drag " + g->text);
    // The release point depends on where the finger held the item; it is known once it moves.
    engine_.QueuePointerDown(g->press);
    Frames(1);
    engine_.QueuePointerMove(g->press + Vec2{12, 12});
    Frames(1);
    Drag(g->press + Vec2{12, 12}, RoomSolver::ReleasePoint(*g), interrupt);
}

void SoakPlayer::DragTool() {
    std::vector<CleaningTool*> tools = Live<CleaningTool>(engine_);
    if (tools.empty()) return DragAnywhere();
    CleaningTool* tool = Any(tools);
    const Vec2 from = Screen::WorldToScreen(tool->node().WorldPosition());
    std::vector<Item*> items = Live<Item>(engine_);
    const bool interrupt = Pick(12) == 0;
    if (items.empty() || Pick(3) == 0) {
        const Vec2 to = AnyPoint();
        Note("drag tool " + tool->node().Name() + " to " + At(to));
        return Drag(from, to, interrupt);
    }
    // Onto an item: dirt of its kind or of another, or something that is no dirt at all.
    Item* it = Any(items);
    Note("drag tool " + tool->node().Name() + " onto " + RoomSolver::Label(it->node()));
    Drag(from, Screen::WorldToScreen(it->node().WorldPosition()), interrupt);
}

void SoakPlayer::DragAnywhere() {
    const Vec2 from = AnyPoint(), to = AnyPoint();
    Note("drag " + At(from) + " to " + At(to));
    Drag(from, to, Pick(10) == 0);
}

void SoakPlayer::Drag(Vec2 from, Vec2 to, bool interrupt) {
    engine_.QueuePointerDown(from);
    Frames(1);
    const int moves = 1 + Pick(14);
    for (int i = 1; i <= moves; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(moves);
        engine_.QueuePointerMove(from + (to - from) * t);
        Frames(1);
        if (interrupt && i == moves / 2) {
            if (Pick(2) == 0) {
                Note("back key mid-drag");
                engine_.QueueBackKey();
                Frames(1 + Pick(10));
            } else {
                Note("app paused mid-drag");
                engine_.SendApplicationPause(true);
                Frames(Pick(20));
                engine_.SendApplicationPause(false);
            }
        }
    }
    Frames(Pick(20));  // held still before letting go
    if (Pick(15) == 0) {
        // A finger that stays down, wandering, while the countdown, ads and tasks go on.
        const int seconds = 2 + Pick(20);
        Note("held " + std::to_string(seconds) + " s");
        for (int i = 0; i < seconds * 4; ++i) {
            to = to + Vec2{static_cast<float>(Pick(41) - 20), static_cast<float>(Pick(41) - 20)};
            to = {std::clamp(to.x, 0.0f, static_cast<float>(engine_.ScreenWidth() - 1)),
                  std::clamp(to.y, 0.0f, static_cast<float>(engine_.ScreenHeight() - 1))};
            engine_.QueuePointerMove(to);
            Seconds(0.25f);
        }
    }
    engine_.QueuePointerUp(to);
    Frames(1 + Pick(40));
}

void SoakPlayer::Back() {
    Note("back key");
    engine_.QueueBackKey();
    Frames(1);
    // Impatient players press again, some before the lock-out is over.
    if (Pick(3) == 0) {
        Frames(Pick(180));
        Note("back key again");
        engine_.QueueBackKey();
        Frames(1);
    }
    Frames(Pick(40));
}

void SoakPlayer::PauseApp() {
    Note("app paused");
    engine_.SendApplicationPause(true);
    Frames(Pick(60));
    Note("app resumed");
    engine_.SendApplicationPause(false);
    Frames(1 + Pick(30));
}

void SoakPlayer::Idle() {
    // Mostly a moment; now and then long enough for a countdown to run down.
    const float s = Pick(8) == 0 ? 10.0f + static_cast<float>(Pick(50)) : 0.2f * (1 + Pick(20));
    Note("idle " + std::to_string(static_cast<int>(s)) + " s");
    Seconds(s);
}

}  // namespace tidy::test
