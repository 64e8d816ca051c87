// The command line of the neatnest program.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tidy {

// A bad command line: one line saying what is wrong (the caller adds the usage).
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct AppOptions {
    bool help = false;
    bool headless = false;
    std::filesystem::path script;                // empty: no script
    std::optional<std::filesystem::path> store;  // folder of settings.json
    uint64_t seed = 0;                           // 0: from the clock
    std::string scene;                           // development start
    std::optional<int> room;
    std::optional<std::string> ads;  // "always", "never" or "random"
    std::filesystem::path screenshot;
    std::optional<double> after;  // seconds before the screenshot
    bool mute = false;
    bool benchFirstFrame = false;
    bool fps = false;  // the frame-rate counter over every scene
    bool autoplay = false;
    // Window or headless screen size in pixels (--size WxH); none: 1280 x 720.
    std::optional<int> width, height;

    // Throws UsageError.
    static AppOptions Parse(const std::vector<std::string>& args);
    static std::string Usage();
};

}  // namespace tidy
