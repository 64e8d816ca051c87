// The game's name on the intro, splash and home screens stands out from the screen behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "art/art_raster.h"

namespace {

using nlohmann::json;

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Relative luminance of an sRGB pixel, 0 (black) to 1 (white).
double Luminance(const Uint8* p) {
    auto linear = [](Uint8 v) {
        const double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(p[0]) + 0.7152 * linear(p[1]) + 0.0722 * linear(p[2]);
}

double Contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// Luminances of a picture's fully opaque pixels (of all of them when opaqueOnly is false).
std::vector<double> Luminances(json sprite, int w, int h, tidy::art::Fonts& fonts,
                               bool opaqueOnly) {
    sprite.erase("units");  // the sprite's size in the scene, not part of its picture
    const Surface s(tidy::art::Rasterize(sprite, w, h, fonts));
    std::vector<double> out;
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
            if (!opaqueOnly || p[3] == 255) out.push_back(Luminance(p));
        }
    }
    return out;
}

double Percentile(std::vector<double> v, double at) {
    const auto k = static_cast<size_t>(at * double(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

TEST(TitleArt, LetteringStandsOutFromItsScreen) {
    struct Case {
        const char* file;
        const char* title;
        const char* background;
    };
    const Case cases[] = {
        {"intro.json", "intro/title", "intro/background"},
        {"splash.json", "splash/title", "splash/bg"},
        {"home.json", "home/title", "home/bg"},
    };
    tidy::art::Fonts fonts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        std::ifstream in(std::filesystem::path(NEATNEST_CONTENT_DIR) / "art" / c.file);
        const json art = json::parse(in);
        const json& title = art.at(c.title);
        const int w = title.at("size")[0].get<int>(), h = title.at("size")[1].get<int>();
        const std::vector<double> ink = Luminances(title, w, h, fonts, true);
        ASSERT_GT(ink.size(), 1000u);
        const std::vector<double> behind = Luminances(art.at(c.background), 320, 180, fonts, false);
        double mean = 0;
        for (double l : behind) mean += l;
        mean /= double(behind.size());
        // The letters are most of the solid pixels; whether they are darker or lighter than the
        // screen, one end of the range is theirs. 4.5 : 1 is what small text needs to read well.
        const double best =
            std::max(Contrast(Percentile(ink, 0.1), mean), Contrast(Percentile(ink, 0.9), mean));
        EXPECT_GE(best, 4.5) << "screen luminance " << mean;
    }
}

// Home's subtitle: its letters stay on the pill drawn behind them, clear of the rounded ends.
TEST(TitleArt, HomeSubtitleStaysInsideItsPill) {
    std::ifstream in(std::filesystem::path(NEATNEST_CONTENT_DIR) / "art" / "home.json");
    const json hero = json::parse(in).at("home/hero");
    const int w = hero.at("size")[0].get<int>(), h = hero.at("size")[1].get<int>();
    json pill, letters = hero;
    letters.erase("units");
    letters["layers"] = json::array();
    for (const json& layer : hero.at("layers")) {
        if (layer.contains("text")) letters["layers"].push_back(layer);
        if (layer.contains("radius")) pill = layer;
    }
    ASSERT_FALSE(pill.is_null());
    ASSERT_EQ(letters["layers"].size(), 1u);
    tidy::art::Fonts fonts;
    const Surface s(tidy::art::Rasterize(letters, w, h, fonts));
    int left = s->w, right = -1;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (static_cast<const Uint8*>(s->pixels)[y * s->pitch + x * 4 + 3] > 24) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, 0) << "no letters drawn";
    const double x0 = pill.at("rect")[0], pw = pill.at("rect")[2], radius = pill.at("radius");
    // Half the end's radius in from each side keeps the letters off the curve.
    EXPECT_GE(left, x0 + radius / 2);
    EXPECT_LE(right, x0 + pw - radius / 2);
}

}  // namespace
