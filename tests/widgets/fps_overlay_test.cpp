// The --fps counter over the game's screens, on the shipped content.
#include <gtest/gtest.h>

#include "app/game_setup.h"
#include "game_harness.h"

namespace tidy::test {
namespace {

class FpsOverlayTest : public GameHarness {};

TEST_F(FpsOverlayTest, TheCounterIsDrawnOverEveryScreenOnlyWhenAskedFor) {
    StartEngine();
    LoadNow("Boot");
    auto topText = [this] {
        for (auto it = Drawn().rbegin(); it != Drawn().rend(); ++it)
            if (it->kind == DrawCmd::kText) return it->art;
        return std::string();
    };
    Scene::Load("Home");
    Seconds(1);
    EXPECT_EQ(Scene::Find("FPSCounter"), nullptr);  // not in normal play

    ShowFrameRate();
    for (const char* scene : {"Home", "Map", "Room"}) {
        SCOPED_TRACE(scene);
        Scene::Load(scene);
        Seconds(1);
        ASSERT_EQ(Scene::ActiveName(), scene);
        EXPECT_EQ(topText(), "60.00 FPS");  // drawn last, over everything
    }
}

}  // namespace
}  // namespace tidy::test
