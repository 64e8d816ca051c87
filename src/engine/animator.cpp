/*
 * Plays the states of an animation controller on a node and its children. Awake loads the
 * controller and enters its default state. SetTrigger and SetBool only record input, which the
 * next Advance reads to pick a transition. Advance then moves the time on, sends the events it
 * passed and handles the end of the state, and ApplyTracks writes the values for that time into
 * the target components. They share the current state's name and time, which Enter sets together.
 */
#include <sstream>

#include "engine/content_library.h"
#include "engine/engine.h"
#include "platform/animation.h"
#include "platform/sprite.h"
#include "platform/ui.h"

namespace tidy {

void Animator::Bind(Fields& f) {
    f.Field("controller", controllerPath);
}

void Animator::Awake() {
    // A controller set beforehand wins over the path, and a state already entered is kept.
    if (!controller && !controllerPath.empty())
        controller = Engine::Current().Content().Animation(controllerPath);
    if (controller && current_.empty() && !controller->defaultState.empty())
        Enter(controller->defaultState);
}

// A trigger stays set until a transition uses it up or ResetTrigger removes it; setting it twice
// counts once.
void Animator::SetTrigger(const std::string& name) {
    triggers_.insert(name);
}
void Animator::ResetTrigger(const std::string& name) {
    triggers_.erase(name);
}
void Animator::SetBool(const std::string& name, bool value) {
    bools_[name] = value;
}
// A bool that was never set reads false, so a transition waiting for false matches it.
bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

// A state the controller lacks is ignored. The pose is written at once instead of at the next
// Advance, and playing the current state restarts it.
void Animator::Play(const std::string& state) {
    if (!controller || !controller->states.count(state)) return;
    Enter(state);
    ApplyTracks();
}

float Animator::CurrentStateLength() const {
    if (!controller) return 0;
    auto it = controller->states.find(current_);
    return it == controller->states.end() ? 0 : it->second.length;
}

void Animator::Enter(const std::string& state) {
    current_ = state;
    time_ = 0;
}

void Animator::Advance(float dt) {
    if (!controller) return;
    // Transitions: the first that matches wins; a trigger is used up by it.
    for (auto& t : controller->transitions) {
        if (t.from != "*" && t.from != current_) continue;
        bool ok = false;
        if (!t.trigger.empty())
            ok = triggers_.count(t.trigger) != 0;
        else
            ok = GetBool(t.boolName) == t.boolValue;
        if (ok) {
            if (!t.trigger.empty()) triggers_.erase(t.trigger);
            // The new state also gets this step's dt below, so it starts moving in the same step.
            Enter(t.to);
            break;
        }
    }
    auto it = controller->states.find(current_);
    if (it == controller->states.end()) return;
    const AnimState& st = it->second;
    float before = time_;
    time_ += dt;
    float len = st.length;
    // Events whose time fell into this step, in order; an event at 0 fires on the first step.
    for (auto& e : st.events)
        if ((e.time > before || (before == 0 && e.time == 0)) && e.time <= time_)
            SendMessage(&node(), e.op, e.arg);
    // A loop keeps the overshoot: 1.3 s into a loop of 1 s goes on at 0.3 s. A state of length 0
    // has no end and just runs on.
    if (len > 0 && time_ >= len) {
        if (st.loop) {
            time_ = std::fmod(time_, len);
        } else if (!st.next.empty()) {
            // The step may have jumped over the last keys, so the end pose is written before the
            // next state starts at 0.
            ApplyTracksAt(st, len);
            Enter(st.next);
            return;
        } else {
            time_ = len;
        }
    }
    ApplyTracks();
}

void Animator::ApplyTracks() {
    if (!controller) return;
    auto it = controller->states.find(current_);
    if (it != controller->states.end()) ApplyTracksAt(it->second, time_);
}

void Animator::ApplyTracksAt(const AnimState& st, float t) {
    for (auto& tr : st.tracks) {
        // An empty target means the animator's own node; a target that is not found skips just
        // this track.
        SceneNode* target = tr.target.empty() ? &node() : node().FindChild(tr.target);
        if (!target || tr.keys.empty()) continue;
        std::vector<float> v = tr.keys.front().second;
        // From the last key on its value holds, and before the first key u = 0 holds the first
        // one. Between keys the value is linear: 0 at 0 s and 10 at 2 s give 2.5 at 0.5 s.
        if (t >= tr.keys.back().first) {
            v = tr.keys.back().second;
        } else {
            for (size_t i = 1; i < tr.keys.size(); ++i)
                if (t < tr.keys[i].first) {
                    auto& a = tr.keys[i - 1];
                    auto& b = tr.keys[i];
                    float span = b.first - a.first;
                    float u = span > 0 ? (t - a.first) / span : 1;
                    if (t < a.first) u = 0;
                    // Keys may differ in length; only the numbers both have are blended.
                    v.resize(std::min(a.second.size(), b.second.size()));
                    for (size_t k = 0; k < v.size(); ++k)
                        v[k] = a.second[k] + (b.second[k] - a.second[k]) * u;
                    break;
                }
        }
        // Numbers a key leaves out fall back to the default d.
        auto at = [&](size_t i, float d) { return i < v.size() ? v[i] : d; };
        const std::string& p = tr.property;
        if (p == "pos") {
            Vec3 lp = target->LocalPosition();
            if (auto* rt = target->GetComponent<RectTransform>())
                rt->SetAnchoredPosition({at(0, 0), at(1, 0)});
            else
                target->SetLocalPosition({at(0, lp.x), at(1, lp.y), lp.z});
        } else if (p == "scale") {
            // A single number scales both axes alike.
            target->SetLocalScale({at(0, 1), at(1, at(0, 1)), 1});
        } else if (p == "rot") {
            target->SetLocalRotation(at(0, 0));
        } else if (p == "alpha") {
            // Only the first of these components found on the target is changed.
            if (auto* g = target->GetComponent<CanvasGroup>())
                g->alpha = at(0, 1);
            else if (auto* img = target->GetComponent<Image>())
                img->color.a = at(0, 1);
            else if (auto* txt = target->GetComponent<Text>())
                txt->color.a = at(0, 1);
            else if (auto* sr = target->GetComponent<SpriteRenderer>())
                sr->color.a = at(0, 1);
        } else if (p == "color") {
            Color c{at(0, 1), at(1, 1), at(2, 1), at(3, 1)};
            if (auto* img = target->GetComponent<Image>())
                img->color = c;
            else if (auto* txt = target->GetComponent<Text>())
                txt->color = c;
            else if (auto* sr = target->GetComponent<SpriteRenderer>())
                sr->color = c;
        } else if (p == "fill") {
            if (auto* img = target->GetComponent<Image>()) img->fillAmount = at(0, 1);
        } else if (p == "active") {
            target->SetActive(at(0, 1) > 0.5f);
        }
    }
}

std::string Animator::DumpState() const {
    std::ostringstream s;
    s << "{\"state\":\"" << current_ << "\",\"time\":" << time_ << ",\"triggers\":[";
    bool first = true;
    for (auto& t : triggers_) {
        s << (first ? "" : ",") << "\"" << t << "\"";
        first = false;
    }
    s << "],\"bools\":{";
    first = true;
    for (auto& [k, v] : bools_) {
        s << (first ? "" : ",") << "\"" << k << "\":" << (v ? "true" : "false");
        first = false;
    }
    s << "}}";
    return s.str();
}

}  // namespace tidy
