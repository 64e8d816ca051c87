// Headless engine with the services registered, over a temporary content folder with small test
// scenes: "Boot" (the process-wide objects), and the screens "Home", "Map" and "Room".
#pragma once
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/scene.h"

namespace tidy::test {

// On the main camera of the test scenes: records the messages the services send there. Its
// btnBackClick opens the leave confirmation as the map screen does.
class Probe : public Component {
  public:
    Probe();
    const char* TypeName() const override { return "Probe"; }
    void Bind(Fields& f) override;
    NodeRef menuManager, backPopUp;
    static inline std::vector<std::string> calls;

  private:
    void Record(const std::string& what);
};

struct BootOptions {
    bool ads = false;
    bool isTesting = false;
};

class ServicesTest : public EngineTest {
  protected:
    void SetUp() override;
    // Writes the test scenes (and the shipped pop-up animation).
    void WriteScenes(const BootOptions& boot = {});
    // Starts the engine on "Boot" and runs its first frame.
    void StartOnBoot(const BootOptions& boot = {});
    // Loads a scene and runs the frame in which its components start.
    void Go(const std::string& scene);
    void PressBack();
    // Presses and releases the pointer on the centre of the node's rectangle.
    void TapNode(const std::string& path);
    // The node a press at the centre of the node at `path` would reach.
    SceneNode* HitAtCentreOf(const std::string& path);
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    bool Logged(const std::string& line) const;
    // Index of the first log line equal to `line`, or -1.
    int LogIndex(const std::string& line) const;
    std::vector<std::string>& Stack();
};

// Screen-space centre of a node's UI rectangle.
Vec2 CentreOf(SceneNode* n);

}  // namespace tidy::test
