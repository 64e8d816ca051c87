// Every picture in the shipped room files is a valid art recipe whose emoji the font has.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "art/art_raster.h"

namespace {

using nlohmann::json;

TEST(RoomArt, EveryShippedPictureValidates) {
    tidy::art::Fonts fonts;
    const std::filesystem::path dir = std::filesystem::path(NEATNEST_CONTENT_DIR) / "rooms";
    if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no room files yet in " << dir;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        const std::string name = entry.path().filename().string();
        std::ifstream in(entry.path());
        const json room = json::parse(in);
        EXPECT_NO_THROW(tidy::art::Validate(room.at("background"), name + ": background", &fonts));
        for (const auto& [key, t] : room.at("templates").items()) {
            const std::string where = name + ": templates." + key;
            try {
                tidy::art::Validate(t.at("art"), where + ".art", &fonts);
                if (t.contains("children")) {
                    for (size_t i = 0; i < t["children"].size(); ++i) {
                        tidy::art::Validate(t["children"][i].at("art"),
                                            where + ".children[" + std::to_string(i) + "].art",
                                            &fonts);
                    }
                }
            } catch (const tidy::art::ArtError& e) {
                ADD_FAILURE() << e.what();
            }
        }
    }
    EXPECT_GT(files, 0);
}

}  // namespace
