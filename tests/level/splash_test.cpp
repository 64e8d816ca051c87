/*
 * Boots the splash scene on a private copy of the content and steps the engine by hand, checking
 * the stored start counter, the progress bar and the hand-over to Home. Boot must run first in
 * each test, since it starts the engine and loads the scene.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "game_harness.h"
#include "platform/scene.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "screens/splash_scene.h"

namespace tidy::test {
namespace {

class SplashTest : public GameHarness {
  protected:
    void SetUp() override {
        GameHarness::SetUp();
        // Copied because Home.json is overwritten below, which must not touch the source content.
        std::filesystem::copy(NEATNEST_CONTENT_DIR, dir / "content",
                              std::filesystem::copy_options::recursive);
        // A title screen that only marks its arrival.
        std::ofstream(dir / "content" / "scenes" / "Home.json")
            << R"({"nodes":[{"name":"HomeMarker"}]})";
    }
    // With 0 the key stays unwritten, so the splash meets a store without a count.
    void Boot(int stored) {
        HarnessOptions options;
        options.content = dir / "content";
        options.tutorialDone = false;
        options.seed = 0;
        StartEngine(options);
        if (stored > 0) engine->Store().SetInt("appStartedNumber", stored);
        engine->RequestLoad("Splash", false);
        engine->ApplyPendingLoad();
    }
};

TEST_F(SplashTest, CountsTheStartAndFillsInTwentyStepsThenLoadsHome) {
    Boot(0);
    engine->Step(1.0f / 60);
    EXPECT_EQ(engine->Store().GetInt("appStartedNumber"), 1);
    Image* bar = Scene::Find("ProgressBar")->GetComponent<Image>();
    // One step of twenty: 1 / 20 = 0.05.
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.05f);
    // Each step waits 0.05 s; at 100 frames a second every step takes five frames.
    int frames = 0;
    // The cap of 500 frames, five times the expected 100, makes a stuck splash fail instead of
    // looping forever.
    while (Scene::ActiveName() == "Splash" && frames < 500) {
        engine->Step(0.01f);
        ++frames;
    }
    EXPECT_EQ(Scene::ActiveName(), "Home");
    EXPECT_NEAR(frames * 0.01f, 1.0f, 0.03f);  // about a second after the first frame
    EXPECT_NE(Scene::Find("HomeMarker"), nullptr);
}

TEST_F(SplashTest, AddsOneToTheStoredCount) {
    Boot(5);
    engine->Step(1.0f / 60);
    EXPECT_EQ(engine->Store().GetInt("appStartedNumber"), 6);
}

}  // namespace
}  // namespace tidy::test
