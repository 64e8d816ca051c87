/*
 * Watches a running game for states that should not occur. AfterFrame is called once per frame and
 * runs the checks in turn; they read the scene, the game's statics and the settings store, and
 * report through Fault, which keeps the first report of each kind. States that are normal for a
 * moment, such as a blocker or a pause, are timed by adding up dt and become faults only past a
 * limit. NewScene resets those timers and picks up the nodes to watch whenever the scene or its
 * canvas changes.
 */
#include "soak_checks.h"

#include <set>
#include <sstream>

#include "ads/ad_host.h"
#include "engine/engine.h"
#include "engine/input_system.h"
#include "level/room_scene.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "screens/escape_button_manager.h"
#include "services/sound_manager.h"
#include "state/game_data.h"

namespace tidy::test {

namespace {

// The asterisk is part of the entry, not a wildcard. The pop-up's node name follows it:
// "ClosePopUpMenuEsc*PopUpMessage" closes PopUps/PopUpMessage.
constexpr const char* kCloseEntry = "ClosePopUpMenuEsc*";

bool Shown(const NodeRef& ref) {
    SceneNode* n = ref.Get();
    return n && n->ActiveInHierarchy();
}

bool AdOnScreen() {
    ads::AdHost* host = ads::AdHost::Find();
    return host && host->OverlayOpen();
}

// Any pop-up of the screen on the way in, open, or on the way out.
bool AnyPopUpShown(SceneNode* canvas) {
    SceneNode* popUps = canvas ? canvas->FindChild("PopUps") : nullptr;
    if (!popUps) return false;
    for (int i = 0; i < popUps->ChildCount(); ++i)
        if (popUps->Child(i)->ActiveSelf()) return true;
    return false;
}

std::string StackText() {
    std::string out;
    for (const std::string& e : EscapeButtonManager::EscapeButonFunctionStack)
        out += (out.empty() ? "" : ", ") + e;
    return "[" + out + "]";
}

}  // namespace

// With the scene name and canvas forgotten, the next AfterFrame takes the scene for a new one and
// calls NewScene. The clock, the faults and the counts for the summary are kept.
void SoakChecks::Restart() {
    scene_.clear();
    canvas_ = {};
    blockers_.clear();
    unreachable_.clear();
    pausedAlone_ = wonWithoutEnd_ = outOfTimeWithoutEnd_ = 0;
}

void SoakChecks::Fault(const std::string& kind, const std::string& detail) {
    // A broken state usually lasts many frames, so only its first sighting is stored, with the
    // actions that led to it. A later fault of the same kind is dropped even if its detail
    // differs.
    if (faults_.count(kind)) return;
    std::ostringstream out;
    out << "at " << clock_ << " s on \"" << scene_ << "\": " << detail
        << "\n    after: " << context_();
    faults_[kind] = out.str();
}

std::string SoakChecks::Report() const {
    std::string out;
    for (const auto& [kind, text] : faults_) out += "\n  " + kind + " " + text;
    return out;
}

std::string SoakChecks::Summary() const {
    std::string out;
    for (const auto& [what, n] : seen_)
        out += (out.empty() ? "" : ", ") + what + " " + std::to_string(n);
    return out;
}

void SoakChecks::NewScene(SceneNode* canvas) {
    scene_ = Scene::ActiveName();
    ++seen_["loads of " + scene_];
    lastDone_ = 0;
    wonShown_ = failedShown_ = false;
    canvas_ = canvas;
    blockers_.clear();
    unreachable_.clear();
    pausedAlone_ = wonWithoutEnd_ = outOfTimeWithoutEnd_ = 0;
    auto* room = Scene::FindObjectOfType<RoomScene>();
    level_ = room ? &room->node() : nullptr;
    // Remembered at load, so the end pop-up is judged by the room that was loaded even if the
    // selection changes later.
    room_ = RoomScene::selectedRoom;
    if (!canvas) return;
    // The screen's own blocker, and the level's blocker over everything.
    for (const char* name : {"BlockAll", "ForegroundBlockAll"})
        if (SceneNode* b = canvas->FindChild(name)) blockers_.push_back({b, 0.0f});
}

void SoakChecks::AfterFrame(float dt, const std::vector<std::string>& newLogLines) {
    clock_ += dt;
    // These run before the test for a new scene, so lines from the frame of a load are not lost.
    // The kind is cut at " failed": repeated failures of one sequence make one fault, while
    // another sequence gets its own. A line without that word is used whole.
    for (const std::string& line : newLogLines)
        if (line.rfind("Sequence '", 0) == 0 || line.rfind("Can't load scene", 0) == 0)
            Fault("log: " + line.substr(0, line.find(" failed")), line);
    // The canvas is compared as well as the scene's name, because loading "Room" again from "Room"
    // changes only the node.
    SceneNode* canvas = Scene::Find("Canvas");
    // The frame that loaded a scene ends before its components start: its pop-ups are still
    // open as the content has them.
    if (Scene::ActiveName() != scene_ || canvas_.Get() != canvas) return NewScene(canvas);
    CheckTasks();
    CheckSound();
    // Has to run before CheckTopPopUpReachable, which reads the blocker times of this same frame.
    CheckBlockers(dt);
    CheckBackStack();
    CheckTopPopUpReachable(dt);
    if (scene_ == "Room") CheckLevel(dt);
}

void SoakChecks::CheckTopPopUpReachable(float dt) {
    SceneNode* popUps = canvas_.Get() ? canvas_.Get()->FindChild("PopUps") : nullptr;
    // The last active child wins, as later siblings are drawn over earlier ones.
    SceneNode* top = nullptr;
    for (int i = 0; popUps && i < popUps->ChildCount(); ++i)
        if (popUps->Child(i)->ActiveSelf()) top = popUps->Child(i);
    // While a blocker or an ad holds the screen, nothing below it is meant to be reached.
    bool held = AdOnScreen();
    for (auto& [ref, up] : blockers_) held = held || up > 0;
    if (!top || held) {
        sinceLook_ = 0;
        return unreachable_.clear();
    }
    // Hit tests walk the whole screen: four looks a second are plenty against a 6 s limit.
    sinceLook_ += dt;
    if (sinceLook_ < 0.25f) return;
    // The time since the last look, not a fixed 0.25 s, is added below, so the totals stay right
    // at any frame length.
    const float elapsed = sinceLook_;
    sinceLook_ = 0;
    std::vector<Button*> buttons;
    std::function<void(SceneNode*)> collect = [&](SceneNode* n) {
        if (!n->ActiveSelf() || n->GetComponent<ScrollRect>()) return;  // pages may lie aside
        if (auto* b = n->GetComponent<Button>(); b && b->IsInteractable() && b->enabled())
            buttons.push_back(b);
        for (int i = 0; i < n->ChildCount(); ++i) collect(n->Child(i));
    };
    collect(top);
    // Holds only the buttons that this look could not reach, and then replaces the old map. A
    // button missed at three looks has about 0.75 s; if the fourth reaches it, its entry is gone
    // and a later miss starts from zero.
    std::map<uint64_t, float> still;
    for (Button* b : buttons) {
        const Vec2 p = centreOf_(&b->node());
        // The hit is often a child of the button, such as its label, so the walk goes up until it
        // meets the button or runs out of parents.
        const SceneNode* hit = Engine::Current().Input().HitTest(p);
        while (hit && hit != &b->node()) hit = hit->Parent();
        if (hit) continue;
        const float t = still[b->node().Id()] = unreachable_[b->node().Id()] + elapsed;
        if (t > kLongestBlock)
            Fault("unreachable " + b->node().Name(),
                  b->node().Path() + " is open and interactable, and a tap on it has reached " +
                      "something else for " + std::to_string(t) + " s");
    }
    unreachable_ = std::move(still);
}

void SoakChecks::CheckSound() {
    SettingsStore& store = Engine::Current().Store();
    // Before the key is first written there is nothing to compare with.
    if (store.HasKey("SoundOn") && store.GetInt("SoundOn") != SoundManager::soundOn)
        Fault("sound", "sound is " + std::string(SoundManager::soundOn ? "on" : "off") +
                           " and the store says " + std::to_string(store.GetInt("SoundOn")));
}

void SoakChecks::CheckTasks() {
    if (GameData::CompletedTasks < 0 || GameData::CompletedTasks > GameData::TotalTasks)
        Fault("task count", "CompletedTasks " + std::to_string(GameData::CompletedTasks) +
                                " of TotalTasks " + std::to_string(GameData::TotalTasks));
}

void SoakChecks::CheckBlockers(float dt) {
    for (auto& [ref, up] : blockers_) {
        SceneNode* n = ref.Get();
        auto* group = n ? n->GetComponent<CanvasGroup>() : nullptr;
        const bool blocking = group && n->ActiveInHierarchy() && group->blocksRaycasts;
        // Only unbroken blocking adds up: two blocks of 4 s with one free frame between them reach
        // 4 s, not 8. A node without a CanvasGroup never counts as blocking.
        up = blocking ? up + dt : 0;
        if (up > kLongestBlock)
            Fault("blocker " + n->Name(),
                  n->Path() + " has caught every touch for " + std::to_string(up) + " s");
    }
}

void SoakChecks::CheckBackStack() {
    const auto& stack = EscapeButtonManager::EscapeButonFunctionStack;
    SceneNode* canvas = canvas_.Get();
    if (scene_ == "Room") {
        // The level's pause entry, and the more-games pop-up's close entry while it is open.
        const bool promo = canvas && canvas->FindChild("PopUps/PopUpCrossPromotion") &&
                           canvas->FindChild("PopUps/PopUpCrossPromotion")->ActiveSelf();
        // While the more-games pop-up is open, the pause entry alone is accepted too. Once it is
        // closed, its close entry must be gone.
        const bool ok = (stack.size() == 1 && stack[0] == "btnPauseClick") ||
                        (promo && stack.size() == 2 && stack[0] == "btnPauseClick" &&
                         stack[1] == "btnCloseMoreAppsClick");
        if (!ok) Fault("back stack on " + scene_, "the level's back stack is " + StackText());
        return;
    }
    // The screen's own entry is allowed only at the bottom of the stack; anywhere higher it is
    // reported. Screens other than these two have no such entry, and an empty stack passes on all
    // of them.
    const std::string base = scene_ == "Home" ? "ExitGame" : scene_ == "Map" ? "btnBackClick" : "";
    std::set<std::string> named;
    for (size_t i = 0; i < stack.size(); ++i) {
        const std::string& e = stack[i];
        if (i == 0 && !base.empty() && e == base) continue;
        if (e.rfind(kCloseEntry, 0) != 0) {
            Fault("back stack on " + scene_,
                  "entry \"" + e + "\" that nothing on this screen put there: " + StackText());
            continue;
        }
        const std::string name = e.substr(std::string(kCloseEntry).size());
        SceneNode* popUp = canvas ? canvas->FindChild("PopUps/" + name) : nullptr;
        // The insert fails for a name already seen, so a duplicate is reported as such before the
        // pop-up's state is looked at.
        if (!named.insert(name).second)
            Fault("back stack on " + scene_, "two close entries for " + name + ": " + StackText());
        else if (!popUp || !popUp->ActiveSelf())
            Fault("back stack on " + scene_,
                  "a close entry for " + name + ", which is not open: " + StackText());
    }
}

void SoakChecks::CheckLevel(float dt) {
    SceneNode* level = level_.Get();
    auto* room = level ? level->GetComponent<RoomScene>() : nullptr;
    if (!room) return;
    const int done = GameData::CompletedTasks, total = GameData::TotalTasks;
    if (Text* label = room->txtCompletedTasks.Get(); label && label->text != std::to_string(done))
        Fault("counter", "the counter shows \"" + label->text + "\" with " + std::to_string(done) +
                             " of " + std::to_string(total) + " done");
    if (Text* all = room->txtAllTasks.Get(); all && all->text != std::to_string(total))
        Fault("counter", "the counter's total shows \"" + all->text + "\" of " +
                             std::to_string(total) + " tasks");

    if (Image* icon = room->BtnSoundIcon.Get();
        icon && icon->sprite != (SoundManager::soundOn ? room->SoundOn : room->SoundOff))
        Fault("sound", "the sound button shows " + icon->sprite + " with sound " +
                           (SoundManager::soundOn ? "on" : "off"));

    const bool won = Shown(room->PopUpLevelCompleted) || Shown(room->PopUpWIN);
    const bool failed = Shown(room->PopUpLevelFailed);
    // Room 8 ends with PopUpWIN and every other room with PopUpLevelCompleted; the test for the
    // wrong pop-up below relies on this.
    const bool lastRoom = room_ == 8;
    // Only increases are added: going from 3 to 5 adds 2, while a fall from 5 to 0 adds nothing
    // and later tasks count from 0.
    if (done > lastDone_) seen_["tasks done"] += done - lastDone_;
    lastDone_ = done;
    // Counted on the frame in which the pop-up appears, not on each frame it stays open.
    if (won && !wonShown_) ++seen_["levels won"];
    if (failed && !failedShown_) ++seen_["levels failed"];
    wonShown_ = won;
    failedShown_ = failed;
    if (won && done < total)
        Fault("end", "an end pop-up with " + std::to_string(done) + " of " + std::to_string(total) +
                         " tasks done");
    if (won && failed) Fault("end", "the level shows both its end and its failed pop-up");
    if (Shown(lastRoom ? room->PopUpLevelCompleted : room->PopUpWIN))
        Fault("end", "the wrong end pop-up for room " + std::to_string(room_));

    // A won level opens its end pop-up a second after the last task.
    wonWithoutEnd_ = done == total && !won ? wonWithoutEnd_ + dt : 0;
    if (wonWithoutEnd_ > kLongestEndWait)
        Fault("end", "every task is done and no end pop-up opened");

    // Time out: the video offer, the message that there is none, or the failed pop-up.
    const bool outOfTimeShown = failed || Shown(room->PopUpWatchVideoForTime) ||
                                Shown(room->PopUpVideoNotAvailable) || AnyPopUpShown(canvas_.Get());
    // An ad or a pop-up sets the wait back to zero instead of holding it, so the full limit
    // applies again once it has gone.
    outOfTimeWithoutEnd_ =
        GameData::bOutOfTime && !outOfTimeShown && !AdOnScreen() ? outOfTimeWithoutEnd_ + dt : 0;
    if (outOfTimeWithoutEnd_ > kLongestEndWait)
        Fault("out of time", "the countdown ran out and nothing on the screen says so");

    // A pause the player can see the reason of: a pop-up, an ad, a hint, the level's end.
    const bool reason =
        AnyPopUpShown(canvas_.Get()) || AdOnScreen() || Shown(room->HintBg) || done == total;
    // A finished level counts as a reason, because it may stand still before its end pop-up opens;
    // that wait has its own limit above.
    pausedAlone_ = RoomScene::bPause && !reason ? pausedAlone_ + dt : 0;
    if (pausedAlone_ > kLongestBlock)
        Fault("paused", "the level has stood still for " + std::to_string(pausedAlone_) +
                            " s with nothing on the screen to resume it");
}

}  // namespace tidy::test
