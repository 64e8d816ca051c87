// One harness for the game's headless tests: an engine over the shipped content (or a folder
// the test names) with a temporary store, the game's statics as a fresh process has them, and
// a player's hands: tap, drag, and seconds of fixed frames.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace tidy::test {

// Every static of the game back to its start value. Run before the game is installed: the room
// tables lose their source here.
void ResetGameStatics();

struct HarnessOptions {
    std::filesystem::path content = NEATNEST_CONTENT_DIR;
    bool installGame = true;
    bool tutorialDone = true;  // stores "TUTORIAL" = 1; the tutorial has its own tests
    uint64_t seed = 1;
    int width = 1280;
    int height = 720;
};

class GameHarness : public ::testing::Test {
  protected:
    // A fresh temporary folder, the log captured, the statics reset.
    void SetUp() override;
    void TearDown() override;

    // Replaces any running engine with a new one on the same store file.
    Engine& StartEngine(const HarnessOptions& options = {});
    // Deletes the store file and its backup: the next StartEngine() is a new player's first
    // run. Writes reach the disk in the frame that made them, so a restart would see them.
    void ForgetStore();
    // Loads `scene` at once and runs the frame in which its components start.
    void LoadNow(const std::string& scene);
    // Fixed frames of `frame` seconds for about `s` seconds.
    void Seconds(float s);

    // A press and release at a screen point, or on the centre of the node at `path` (its UI
    // rectangle, or its position when it has none). One frame runs.
    void Tap(Vec2 screen);
    void Tap(const std::string& path);
    // A press at `from`, `moves` pointer moves on a straight line with a frame each, a release
    // at `to`.
    void Drag(Vec2 from, Vec2 to, int moves = 10);
    void Drag(const std::string& fromPath, Vec2 to, int moves = 10);

    // What the player saw in the last frame, in draw order (the recorded draw list).
    const std::vector<DrawCmd>& Drawn() const { return engine->LastDrawList(); }

    SceneNode* Node(const std::string& path);
    // The screen point a tap on the node reaches.
    static Vec2 CentreOf(SceneNode* n);
    bool Logged(const std::string& line) const;

    float frame = 1.0f / 60;
    std::filesystem::path dir;
    std::unique_ptr<Engine> engine;
    std::vector<std::string> logs;

  private:
    int sink_ = 0;
};

}  // namespace tidy::test
