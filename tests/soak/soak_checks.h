// What must hold after every frame, whatever the player has done: the task count within its
// total and the counter showing it, no input blocker left up, a back stack that only holds what
// the screen and its open pop-ups put there, and a level that is either running, waiting on
// something the player can see, or ended by its own pop-up. Scene-agnostic: it looks at the
// screen that is loaded now and starts its timers afresh with every load.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/scene.h"

namespace tidy::test {

class SoakChecks {
  public:
    // Longest a blocker may catch every touch, or the level may sit paused with nothing on the
    // screen to resume it.
    static constexpr float kLongestBlock = 6.0f;
    // Longest from the last task (or the countdown's end) to the pop-up that ends the level.
    static constexpr float kLongestEndWait = 3.0f;

    // `context`: what the player did lately, put beside the first report of each fault;
    // `centreOf`: the screen point a tap on a node reaches.
    SoakChecks(std::function<std::string()> context, std::function<Vec2(SceneNode*)> centreOf)
        : context_(std::move(context)), centreOf_(std::move(centreOf)) {}

    // Looks at the game as the frame of `dt` seconds just left it; new log lines too.
    void AfterFrame(float dt, const std::vector<std::string>& newLogLines);
    // A new engine (the app started again): nothing carried over from the last one.
    void Restart();

    // Every kind of fault seen, with the first time it was seen and what led to it.
    const std::map<std::string, std::string>& Faults() const { return faults_; }
    std::string Report() const;
    // What the soak went through: scenes loaded, tasks done, levels won and failed, pop-ups.
    std::string Summary() const;

  private:
    void Fault(const std::string& kind, const std::string& detail);
    void NewScene(SceneNode* canvas);
    void CheckTasks();
    // The sound switch, the store and the level's sound button agree.
    void CheckSound();
    void CheckBlockers(float dt);
    void CheckBackStack();
    void CheckLevel(float dt);
    void CheckTopPopUpReachable(float dt);

    std::function<std::string()> context_;
    std::function<Vec2(SceneNode*)> centreOf_;
    std::map<uint64_t, float> unreachable_;  // buttons of the top pop-up a tap does not reach
    float sinceLook_ = 0;                    // since they were last tried
    std::map<std::string, std::string> faults_;
    std::map<std::string, int> seen_;
    int lastDone_ = 0;
    bool wonShown_ = false, failedShown_ = false;
    double clock_ = 0;  // seconds since the soak began
    std::string scene_;
    NodeRef canvas_;
    NodeRef level_;  // the node of the level's controller, in "Room"
    int room_ = 0;   // the room it was set up for (the next-room button moves on before the load)
    std::vector<std::pair<NodeRef, float>> blockers_;  // each with the time it has been up
    float pausedAlone_ = 0, wonWithoutEnd_ = 0, outOfTimeWithoutEnd_ = 0;
};

}  // namespace tidy::test
