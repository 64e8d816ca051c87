// A headless engine on the shipped content with the game installed and a fresh store.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>

#include "app/game_setup.h"
#include "engine/engine.h"
#include "level/room_scene.h"
#include "platform/settings_store.h"
#include "state/game_data.h"
#include "state/items_data.h"

namespace tidy::test {

class RoomFixture : public ::testing::Test {
  protected:
    void TearDown() override {
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Boots an engine and loads "Room" for `room`, stepping the first frame.
    void StartRoom(int room, uint64_t seed = 1, int w = 1280, int h = 720) {
        engine.reset();
        if (dir.empty()) {
            std::random_device rd;
            dir = std::filesystem::temp_directory_path() / ("neatnest-room-" + std::to_string(rd()));
        }
        EngineOptions o;
        o.contentDir = NEATNEST_CONTENT_DIR;
        o.storeFile = dir / "settings.json";
        o.seed = seed;
        o.screenWidth = w;
        o.screenHeight = h;
        engine = std::make_unique<Engine>(o);
        GameData::ResetForTests();
        ItemsData::ResetForTests();
        InstallGame(*engine);
        engine->Store().SetInt("TUTORIAL", 1);  // the tutorial has its own tests
        SetDevelopmentRoom(room);
        engine->RequestLoad("Room", false);
        engine->ApplyPendingLoad();
        engine->Step(1.0f / 60);
    }
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5f); ++i) engine->Step(1.0f / 60);
    }
    std::filesystem::path dir;
    std::unique_ptr<Engine> engine;
};

}  // namespace tidy::test
