// A restless player for the soak: from a seed, taps (on buttons, items and anywhere), drags
// (items and tools onto their anchors, other anchors, the trash, other items or anywhere, some
// cut short by a back press or the app going to the background), back presses, app pause and
// resume, and idle spells, at frame lengths a busy phone gives. It reads the screen only to
// choose where to put the finger; the game's input path does the rest.
#pragma once
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/scene.h"

namespace tidy {
class Engine;
}

namespace tidy::test {

class SoakPlayer {
  public:
    // `frame` runs one frame of the given length (and whatever checks go with it); `centreOf`
    // is the screen point a tap on a node reaches.
    SoakPlayer(Engine& engine, uint64_t seed, std::function<void(float)> frame,
               std::function<Vec2(SceneNode*)> centreOf);

    // One gesture, key press, pause or idle spell, with the frames it takes.
    void Act();
    // The last actions, oldest first, for a report.
    std::string Recent() const;
    uint64_t Actions() const { return actions_; }
    std::mt19937_64& Rng() { return rng_; }

  private:
    float FrameLength();
    void Frames(int n);
    void Seconds(float s);
    void Note(std::string what);
    int Pick(int n);
    // One of `v` at random; `v` must not be empty.
    template <class T>
    T* Any(const std::vector<T*>& v) {
        return v[static_cast<size_t>(Pick(static_cast<int>(v.size())))];
    }
    Vec2 AnyPoint();
    // A press and release in one frame.
    void Tap(Vec2 p);

    // What a player who knows the room would do next: the room solver's next gesture.
    void DoATask();
    void TapButton();
    void TapItem();
    void TapAnywhere();
    void DragItem();
    void DragTool();
    void DragAnywhere();
    void Back();
    void PauseApp();
    void Idle();
    // A press at `from`, a path of moves to `to` and a release there. With `interrupt`, a back
    // press or an app pause comes in the middle of it.
    void Drag(Vec2 from, Vec2 to, bool interrupt);

    Engine& engine_;
    std::mt19937_64 rng_;
    std::function<void(float)> frame_;
    std::function<Vec2(SceneNode*)> centreOf_;
    std::deque<std::string> recent_;
    uint64_t actions_ = 0;
    // The player goes through spells of purpose (mostly doing tasks), of distraction (the phone
    // left lying, so countdowns run out) and of mischief.
    enum class Mood { Mischief, Purpose, Distraction };
    Mood mood_ = Mood::Mischief;
    int spellLeft_ = 0;
};

}  // namespace tidy::test
