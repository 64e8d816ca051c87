#include <gtest/gtest.h>

#include <fstream>

#include "app/game_setup.h"
#include "engine/engine.h"
#include "platform/scene.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "screens/splash_scene.h"

namespace tidy::test {
namespace {

class SplashTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir =
            std::filesystem::temp_directory_path() /
            ("neatnest-splash-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::filesystem::copy(NEATNEST_CONTENT_DIR, dir / "content",
                              std::filesystem::copy_options::recursive);
        // A title screen that only marks its arrival.
        std::ofstream(dir / "content" / "scenes" / "Home.json")
            << R"({"nodes":[{"name":"HomeMarker"}]})";
    }
    void TearDown() override {
        engine.reset();
        std::filesystem::remove_all(dir);
    }
    void Boot(int stored) {
        EngineOptions o;
        o.contentDir = dir / "content";
        o.storeFile = dir / "settings.json";
        engine = std::make_unique<Engine>(o);
        InstallGame(*engine);
        if (stored > 0) engine->Store().SetInt("appStartedNumber", stored);
        engine->RequestLoad("Splash", false);
        engine->ApplyPendingLoad();
    }
    std::filesystem::path dir;
    std::unique_ptr<Engine> engine;
};

TEST_F(SplashTest, CountsTheStartAndFillsInTwentyStepsThenLoadsHome) {
    Boot(0);
    engine->Step(1.0f / 60);
    EXPECT_EQ(engine->Store().GetInt("appStartedNumber"), 1);
    Image* bar = Scene::Find("ProgressBar")->GetComponent<Image>();
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.05f);
    // Each step waits 0.05 s; at 100 frames a second every step takes five frames.
    int frames = 0;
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
