// A headless engine over a temporary content folder that each test fills as it needs.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace tidy::test {

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Writes a file below the content folder.
    void Write(const std::string& rel, const std::string& text);
    // Starts the engine (after the content is written).
    Engine& Start(int w = 1280, int h = 720);
    void Frames(int n, float dt = 1.0f / 60.0f);
    std::vector<std::string> logs;
    std::filesystem::path dir;
    std::unique_ptr<Engine> engine;

  private:
    int sink_ = 0;
};

}  // namespace tidy::test
