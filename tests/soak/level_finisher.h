// Finishes the level that is loaded, from wherever a soak left it, as a careful player would:
// closes what is open (ads, pause, more games, messages), takes the video offer or lets the
// level fail, and then does every open task with the room solver's gestures until the level's
// end pop-up opens. A level that fails on the way is replayed once from its failed pop-up.
#pragma once
#include <functional>
#include <string>

#include "platform/math.h"
#include "platform/scene.h"

namespace tidy {
class Engine;
struct Gesture;
}  // namespace tidy

namespace tidy::test {

// Plays one of the room solver's gestures with frames of `dt`: a tap, or a press, a first move
// that starts the drag, moves on a line to the point that drops the node on its target, and the
// release there.
void PlayGesture(Engine& engine, const Gesture& g, const std::function<void(float)>& frame,
                 float dt);

class LevelFinisher {
  public:
    struct Result {
        bool won = false;
        bool replayed = false;  // the level failed first and was replayed
        std::string why;        // when it was not won: what stood in the way
        int gestures = 0;
    };

    LevelFinisher(Engine& engine, std::function<void(float)> frame,
                  std::function<Vec2(SceneNode*)> centreOf);

    // At most `limit` game seconds.
    Result Finish(float limit = 900);

  private:
    void Seconds(float s);
    void Tap(Vec2 p);
    // Taps the button under `popUp` bound to `op` once a press there reaches it; false if the
    // pop-up has no such button.
    bool TapButton(SceneNode* popUp, const std::string& op);

    Engine& engine_;
    std::function<void(float)> frame_;
    std::function<Vec2(SceneNode*)> centreOf_;
    static constexpr float kFrame = 1.0f / 60;
};

}  // namespace tidy::test
