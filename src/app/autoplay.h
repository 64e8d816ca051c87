// Plays the game by itself, as a player would and only through pointer input at screen points:
// from "Home" through the map into each room in turn, every task of a room as the room solver
// plans it from the live scene, room 1's tutorial as it teaches on a fresh store, the pop-ups and
// interstitials in between, and on to the next level after each win until room 8's win pop-up.
// Headless it acts as soon as the game takes input again; in a window it is paced so that a
// watcher can follow each move, and a ring shows where it presses.
#pragma once
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/room_solver.h"

namespace tidy {

class Engine;

// One room as the autoplay played it.
struct AutoplayLevel {
    int room = 0;
    int countdown = 0;   // seconds the level gave at its start
    int timeLeft = 0;    // seconds left on the countdown at the win
    double seconds = 0;  // game seconds from the room's set-up to its win
    int tasks = 0;       // tasks counted at the win
    int gestures = 0;    // taps and drags played in the room, over all tries
    int tries = 1;       // set-ups of the room: a lost level is replayed
    bool won = false;
};

struct AutoplayOptions {
    bool watchable = false;
    // Game seconds without a move or a scene change before it gives up and says why.
    float stuckAfter = 60;
    // Starts of one room before it gives up on that room.
    int maxTries = 3;
};

class Autoplay : public FramePlayer {
  public:
    // `report`, when given, gets one line per room won and one at the end.
    // It may outlive the engine: it touches the engine only while it plays.
    Autoplay(Engine& engine, AutoplayOptions options, std::ostream* report = nullptr);
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    bool BeforeFrame() override;
    bool Won() const override { return state_ == State::kWon; }
    bool Stuck() const { return state_ == State::kStuck; }
    // Why it stopped without the win; "" otherwise.
    const std::string& Problem() const { return problem_; }
    const std::vector<AutoplayLevel>& Levels() const { return levels_; }
    int Gestures() const { return gestures_; }

  private:
    enum class State { kPlaying, kWon, kStuck };
    // A gesture being played over frames.
    struct Motion {
        Gesture g;
        int stage = 0;  // approach, press, nudge, moves, release
        double stageAt = 0;
        int moves = 0;
        Vec2 from;
        float duration = 0;
    };

    // What to do this frame in each screen; a gesture to start, or nothing with `why` said.
    std::optional<Gesture> Decide(std::string& why);
    std::optional<Gesture> InRoom(std::string& why);
    std::optional<Gesture> InTutorial(std::string& why);
    // A tap on the first button under `root` (null: anywhere) bound to one of `ops`, in the order
    // of `ops`.
    std::optional<Gesture> PressButton(SceneNode* root, const std::vector<std::string>& ops,
                                       std::string& why) const;
    std::optional<Gesture> TapOn(SceneNode& n, const std::string& what, std::string& why) const;
    void TrackLevel();
    void Play(Motion& m);
    void Begin(const Gesture& g);
    void Finish(State s, const std::string& problem);
    void ShowRing(Vec2 at, bool down);
    double Now() const;

    Engine& engine_;
    AutoplayOptions options_;
    std::ostream* report_;
    RoomSolver solver_;
    State state_ = State::kPlaying;
    std::string problem_;
    std::optional<Motion> motion_;
    double restUntil_ = 0;      // no new gesture before this game time
    double lastProgress_ = 0;   // game time of the last gesture or scene change
    uint64_t sceneCamera_ = 0;  // id of the main camera of the scene it last acted in
    uint64_t pressedIn_ = 0;    // the scene a scene-changing button was pressed in
    uint64_t levelCamera_ = 0;  // the set-up of the room the last level record belongs to
    double levelStart_ = 0;
    std::string waiting_;  // what it waits for, for the stuck report
    std::vector<AutoplayLevel> levels_;
    int nextRoom_ = 1;  // the room to choose on the map
    int gestures_ = 0;
    uint64_t ring_ = 0;  // id of the press ring's node (watchable only)
    Vec2 pointer_;
};

}  // namespace tidy
