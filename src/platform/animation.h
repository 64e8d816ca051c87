// Animation controllers defined in content: states with a length, value tracks, events at times,
// trigger and boolean parameters, transitions.
#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/scene.h"

namespace tidy {

struct AnimTrack {
    std::string target;    // child path from the animator's node, "" for itself
    std::string property;  // "pos", "scale", "rot", "alpha", "color", "fill", "active"
    std::vector<std::pair<float, std::vector<float>>> keys;  // time -> value
};

struct AnimEvent {
    float time = 0;
    std::string op;
    MsgArg arg;
};

struct AnimState {
    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<AnimTrack> tracks;
    std::vector<AnimEvent> events;
    std::string next;  // state entered when this one ends ("" = stay)
};

struct AnimTransition {
    std::string from;  // state name, or "*" for any
    std::string to;
    std::string trigger;   // consumed when the transition is taken
    std::string boolName;  // or a boolean condition
    bool boolValue = true;
};

struct AnimController {
    std::string defaultState;
    std::map<std::string, AnimState> states;
    std::vector<AnimTransition> transitions;
};

class Animator : public Component {
  public:
    const char* TypeName() const override { return "Animator"; }
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    bool IsTriggerSet(const std::string& name) const { return triggers_.count(name) != 0; }
    void Play(const std::string& state);
    const std::string& CurrentState() const { return current_; }
    float CurrentStateLength() const;
    float CurrentStateTime() const { return time_; }
    // Advances the controller by dt: transitions, tracks, events.
    void Advance(float dt);
    void Awake() override;
    void Bind(Fields& f) override;
    std::string DumpState() const override;
    std::shared_ptr<const AnimController> controller;
    std::string controllerPath;

  private:
    void Enter(const std::string& state);
    void ApplyTracks();
    void ApplyTracksAt(const AnimState& st, float t);
    std::set<std::string> triggers_;
    std::map<std::string, bool> bools_;
    std::string current_;
    float time_ = 0;
};

}  // namespace tidy
