// Every picture in the shipped room files is a valid art recipe whose emoji the font has, and
// what the player must clean can be seen where it lies.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "art/art_raster.h"
#include "state/item_names.h"

namespace {

using nlohmann::json;
using tidy::art::Image;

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

json ReadJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    return json::parse(in);
}

// An sRGB colour (0..1) in CIE L*a*b*, where a distance of about 2 is the least the eye notices.
std::array<double, 3> Lab(const float* rgb) {
    double lin[3];
    for (int k = 0; k < 3; ++k) {
        lin[k] = rgb[k] <= 0.04045f ? rgb[k] / 12.92 : std::pow((rgb[k] + 0.055) / 1.055, 2.4);
    }
    const double x = (0.4124 * lin[0] + 0.3576 * lin[1] + 0.1805 * lin[2]) / 0.95047;
    const double y = 0.2126 * lin[0] + 0.7152 * lin[1] + 0.0722 * lin[2];
    const double z = (0.0193 * lin[0] + 0.1192 * lin[1] + 0.9505 * lin[2]) / 1.08883;
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// How much a picture changes what the player sees where it covers the background: the mean
// colour distance, over its pixels that are at least 30 % opaque, between the background with
// and without it. The picture lies centred on (cx, cy), turned by ccw degrees as the game does.
double MeanColourChange(const Image& bg, const Image& item, float cx, float cy, float ccw) {
    const double r = ccw * 3.14159265358979 / 180.0, c = std::cos(r), s = std::sin(r);
    double sum = 0;
    int n = 0;
    for (int y = 0; y < item.h; ++y) {
        for (int x = 0; x < item.w; ++x) {
            const float* p = item.At(x, y);
            if (p[3] < 0.3f) continue;
            const double dx = x + 0.5 - item.w * 0.5, dy = y + 0.5 - item.h * 0.5;
            const int bx = int(std::floor(cx + dx * c + dy * s));
            const int by = int(std::floor(cy - dx * s + dy * c));
            if (bx < 0 || by < 0 || bx >= bg.w || by >= bg.h) continue;
            const float* b = bg.At(bx, by);
            const float over[3] = {p[0] + (1 - p[3]) * b[0], p[1] + (1 - p[3]) * b[1],
                                   p[2] + (1 - p[3]) * b[2]};
            const auto l0 = Lab(b), l1 = Lab(over);
            sum += std::hypot(l1[0] - l0[0], l1[1] - l0[1], l1[2] - l0[2]);
            ++n;
        }
    }
    return n ? sum / n : 0.0;
}

// Cobwebs, stains and dirt must show against the wall or floor they start on, or the player
// hunts for them: white webs on the pale walls measured 10 to 15, every cleanable that reads
// well 21 or more.
TEST(RoomArt, EveryCleanableStandsOutFromWhereItStarts) {
    constexpr double kLeastChange = 18;
    tidy::art::Fonts fonts;
    const std::filesystem::path content(NEATNEST_CONTENT_DIR);
    const json tables = ReadJson(content / "tables" / "rooms.json");
    int checked = 0;
    for (const json& table : tables.at("rooms")) {
        const int n = table.at("room").get<int>();
        const json room = ReadJson(content / "rooms" / ("room" + std::to_string(n) + ".json"));
        const json& bgArt = room.at("background");
        const Image bg = tidy::art::RasterizeImage(bgArt, bgArt.at("size")[0].get<int>(),
                                                   bgArt.at("size")[1].get<int>(), fonts);
        for (const json& row : table.at("rows")) {
            if (row.value("ACTION", "") != "clean") continue;
            const std::string key = row.at("key").get<std::string>();
            const json& t = room.at("templates").at(tidy::TemplateName(key));
            const json aspect = t.value("aspect", json::array({1, 1}));
            // The standard item size is 2.286 reference px per unit of the table's scale.
            auto px = [&](int i) {
                return int(std::lround(2.286 * row.at("SCALE")[i].get<double>() *
                                       aspect[i].get<double>()));
            };
            const Image item = tidy::art::RasterizeImage(t.at("art"), px(0), px(1), fonts);
            for (const std::string& a :
                 tidy::SplitList(row.at("START_POS_ANCHORS").get<std::string>())) {
                const json& p = room.at("anchors").at(a);
                const double change = MeanColourChange(
                    bg, item, p[0].get<float>(), p[1].get<float>(), row.value("START_ROT", 0.f));
                EXPECT_GE(change, kLeastChange) << "room " << n << ": " << key << " at " << a;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
