// What the rasteriser draws: sizes, covered areas, blending, turning, emoji and text.
#include "art/art_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using nlohmann::json;
using tidy::art::ArtError;
using tidy::art::Fonts;

Fonts& SharedFonts() {
    static Fonts fonts;
    return fonts;
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

Surface Draw(const char* recipe, int w, int h) {
    return Surface(tidy::art::Rasterize(json::parse(recipe), w, h, SharedFonts()));
}

const Uint8* Px(const Surface& s, int x, int y) {
    return static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
}

// Sum of alpha in pixels (a fully covered pixel counts 1).
double Coverage(const Surface& s) {
    double sum = 0;
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) sum += Px(s, x, y)[3] / 255.0;
    }
    return sum;
}

TEST(ArtRaster, HonoursTheSizeAskedForAndMapsTheDesignCanvasOntoIt) {
    // The right half of a 256 x 128 canvas, drawn at 64 x 32 px.
    const Surface s = Draw(
        R"({"size": [256, 128], "layers": [{"rect": [128, 0, 128, 128], "color": "#ff0000"}]})", 64,
        32);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->w, 64);
    EXPECT_EQ(s->h, 32);
    EXPECT_EQ(s->format->format, SDL_PIXELFORMAT_RGBA32);
    EXPECT_EQ(Px(s, 31, 16)[3], 0);
    EXPECT_EQ(Px(s, 32, 16)[3], 255);
    EXPECT_EQ(Px(s, 63, 0)[3], 255);
    EXPECT_NEAR(Coverage(s), 32 * 32, 0.5);
}

TEST(ArtRaster, ShapesCoverTheirAreaWithSoftEdges) {
    struct Case {
        const char* layer;
        double area;  // in px at 128 x 128
    };
    const double pi = 3.14159265358979;
    const Case cases[] = {
        {R"({"rect": [32, 32, 64, 32], "color": "#ffffff"})", 64 * 32},
        {R"({"rect": [10.5, 10.25, 20, 30], "color": "#ffffff"})", 20 * 30},
        {R"({"ellipse": [64, 64, 40, 20], "color": "#ffffff"})", pi * 40 * 20},
        {R"({"ellipse": [64, 64, 40, 40], "outline": "#ffffff", "outlineWidth": 10})",
         pi * (40 * 40 - 30 * 30)},
        {R"({"polygon": [[0, 0], [100, 0], [0, 100]], "color": "#ffffff"})", 5000},
        {R"({"rect": [20, 20, 60, 60], "color": "#ffffff", "radius": 10})",
         60 * 60 - (4 - pi) * 100},
        {R"({"line": [[20, 64], [100, 64]], "color": "#ffffff", "width": 10})", 80 * 10 + pi * 25},
        // A blurred shape keeps its weight; it only spreads it.
        {R"({"ellipse": [64, 64, 30, 30], "color": "#ffffff", "blur": 12})", pi * 30 * 30},
        // Shapes reaching past the canvas are cut at its border.
        {R"({"rect": [-50, -50, 100, 100], "color": "#ffffff"})", 50 * 50},
    };
    for (const Case& c : cases) {
        const std::string recipe = std::string(R"({"layers": [)") + c.layer + "]}";
        const Surface s = Draw(recipe.c_str(), 128, 128);
        EXPECT_NEAR(Coverage(s), c.area, c.area * 0.01 + 1.0) << c.layer;
    }
    // The half-covered column at x = 10.5 gets half alpha.
    const Surface edge =
        Draw(R"({"layers": [{"rect": [10.5, 0, 20, 128], "color": "#ffffff"}]})", 128, 128);
    EXPECT_NEAR(Px(edge, 10, 64)[3], 128, 2);
    EXPECT_EQ(Px(edge, 11, 64)[3], 255);
}

TEST(ArtRaster, StainsAndDirtStayInsideTheirBounds) {
    const Surface s = Draw(R"({"layers": [
        {"blob": [40, 40, 30], "color": "#ff0000", "seed": 9, "lumps": 8},
        {"specks": [80, 80, 40, 40], "color": "#00ff00", "count": 200, "seed": 4, "size": [2, 6]}]})",
                           128, 128);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            if (Px(s, x, y)[3] == 0) continue;
            const double d = std::hypot(x + 0.5 - 40, y + 0.5 - 40);
            const bool inBlob = d <= 31;
            const bool inSpecks = x >= 79 && x <= 120 && y >= 79 && y <= 120;
            EXPECT_TRUE(inBlob || inSpecks) << x << "," << y;
        }
    }
    // Something was drawn in both.
    EXPECT_GT(Px(s, 40, 40)[3], 0);
    double specks = 0;
    for (int y = 80; y < 120; ++y) {
        for (int x = 80; x < 120; ++x) specks += Px(s, x, y)[3];
    }
    EXPECT_GT(specks, 0);
}

TEST(ArtRaster, BlendsPremultipliedSoFadesKeepTheirColour) {
    // Half-transparent red over nothing stays pure red at half alpha.
    const Surface half =
        Draw(R"({"layers": [{"rect": [0, 0, 128, 128], "color": "#ff000080"}]})", 8, 8);
    EXPECT_EQ(Px(half, 4, 4)[0], 255);
    EXPECT_EQ(Px(half, 4, 4)[1], 0);
    EXPECT_NEAR(Px(half, 4, 4)[3], 128, 1);
    // A fade from red to transparent black does not darken the red on its way out.
    const Surface fade = Draw(
        R"({"layers": [{"gradient": [0, 0, 128, 128], "from": "#ff0000", "to": "#00000000", "vertical": false}]})",
        128, 8);
    EXPECT_EQ(Px(fade, 96, 4)[0], 255);
    EXPECT_NEAR(Px(fade, 96, 4)[3], 64, 3);
    // Red then half-transparent blue: an even mix, fully opaque.
    const Surface over = Draw(R"({"layers": [{"rect": [0, 0, 128, 128], "color": "#ff0000"},
                                             {"rect": [0, 0, 128, 128], "color": "#0000ff80"}]})",
                              8, 8);
    EXPECT_NEAR(Px(over, 4, 4)[0], 127, 2);
    EXPECT_NEAR(Px(over, 4, 4)[2], 128, 2);
    EXPECT_EQ(Px(over, 4, 4)[3], 255);
}

TEST(ArtRaster, GroupsTurnClockwiseAboutTheirPivot) {
    // The right half turned 90 degrees clockwise (y down) becomes the bottom half.
    const Surface s = Draw(
        R"({"layers": [{"group": [{"rect": [64, 0, 64, 128], "color": "#ffffff"}], "rot": 90}]})",
        64, 64);
    EXPECT_EQ(Px(s, 32, 10)[3], 0);
    EXPECT_EQ(Px(s, 32, 54)[3], 255);
    EXPECT_EQ(Px(s, 5, 40)[3], 255);
    // A framed group: a 256 x 128 picture turned 90 fills a 128 x 256 canvas.
    const Surface framed = Draw(R"({"size": [128, 256], "layers": [{"group": [
        {"rect": [0, 0, 128, 128], "color": "#ff0000"}, {"rect": [128, 0, 128, 128], "color": "#0000ff"}],
        "frame": [256, 128], "rot": 90}]})",
                                64, 128);
    EXPECT_NEAR(Coverage(framed), 64 * 128, 64 * 128 * 0.01);
    EXPECT_GT(Px(framed, 32, 20)[0], 200);   // left part now on top
    EXPECT_GT(Px(framed, 32, 108)[2], 200);  // right part now at the bottom
}

TEST(ArtRaster, EmojiAreColourPicturesAtTheirSize) {
    const Surface s =
        Draw(R"({"layers": [{"emoji": "🍎", "center": [64, 64], "size": 64}]})", 128, 128);
    int red = 0, outside = 0;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const Uint8* p = Px(s, x, y);
            if (p[3] < 128) continue;
            if (p[0] > p[1] + 80 && p[0] > p[2] + 80) ++red;
            if (std::abs(x - 64) > 34 || std::abs(y - 64) > 34) ++outside;
        }
    }
    EXPECT_GT(red, 1000);   // an apple is mostly red
    EXPECT_EQ(outside, 0);  // and no bigger than asked
    // Tint multiplies, gray takes the colour out.
    const Surface gray =
        Draw(R"({"layers": [{"emoji": "🍎", "center": [64, 64], "size": 100, "gray": 1}]})", 64, 64);
    const Uint8* g = Px(gray, 32, 36);
    EXPECT_GT(g[3], 200);
    EXPECT_NEAR(g[0], g[1], 3);
    EXPECT_NEAR(g[1], g[2], 3);
}

TEST(ArtRaster, MirroredEmojiMirrorTheirPixels) {
    const Surface a =
        Draw(R"({"layers": [{"emoji": "🚀", "center": [64, 64], "size": 100}]})", 64, 64);
    const Surface b = Draw(
        R"({"layers": [{"emoji": "🚀", "center": [64, 64], "size": 100, "flipX": true}]})", 64, 64);
    int diff = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) diff += std::abs(Px(a, x, y)[3] - Px(b, 63 - x, y)[3]);
    }
    EXPECT_LT(diff, 64 * 64 * 2);
}

TEST(ArtRaster, TextIsWhiteAtTheLineHeightAsked) {
    std::unique_ptr<SDL_Surface, SurfaceDeleter> t(
        tidy::art::RenderText("Neat Nest!", 30, true, SharedFonts()));
    ASSERT_TRUE(t);
    EXPECT_NEAR(t->h, 30, 1);
    EXPECT_EQ(t->format->format, SDL_PIXELFORMAT_RGBA32);
    int ink = 0;
    for (int y = 0; y < t->h; ++y) {
        for (int x = 0; x < t->w; ++x) {
            const Uint8* p = static_cast<const Uint8*>(t->pixels) + y * t->pitch + x * 4;
            if (p[3] > 200) {
                ++ink;
                EXPECT_EQ(p[0], 255);
            }
        }
    }
    EXPECT_GT(ink, 100);
    std::unique_ptr<SDL_Surface, SurfaceDeleter> empty(
        tidy::art::RenderText("", 30, false, SharedFonts()));
    EXPECT_EQ(empty->w, 1);
}

TEST(ArtRaster, OutlinedTextGrowsByItsWidthUnderTheLetters) {
    constexpr int kW = 200, kH = 60, kWidth = 4;
    auto text = [](const char* color, const char* outline) {
        std::string layer = R"({"text": "Nest", "center": [100, 30], "size": 40, "bold": true, )"
                            R"("color": ")" +
                            std::string(color) + "\"";
        if (outline)
            layer += R"(, "outline": ")" + std::string(outline) + R"(", "outlineWidth": )" +
                     std::to_string(kWidth);
        return Draw((R"({"size": [200, 60], "layers": [)" + layer + "}]}").c_str(), kW, kH);
    };
    const Surface plain = text("#000000", nullptr);
    const Surface outlined = text("#000000", "#ffffff");
    const Surface shadow = text("#00000000", "#ff0000");
    // Distance to the nearest fully inked pixel of the plain letters, by brute force.
    auto nearInk = [&](int x, int y, int reach) {
        for (int v = std::max(0, y - reach); v <= std::min(kH - 1, y + reach); ++v) {
            for (int u = std::max(0, x - reach); u <= std::min(kW - 1, x + reach); ++u) {
                if (Px(plain, u, v)[3] > 128 &&
                    (u - x) * (u - x) + (v - y) * (v - y) <= reach * reach)
                    return true;
            }
        }
        return false;
    };
    int ring = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const Uint8* p = Px(plain, x, y);
            const Uint8* o = Px(outlined, x, y);
            const Uint8* sh = Px(shadow, x, y);
            if (p[3] == 255) {
                // Inside the letters: the fill on top; with no fill, the outline colour.
                EXPECT_LT(o[0], 40) << x << "," << y;
                EXPECT_EQ(sh[3], 255);
                EXPECT_GT(sh[0], 250);
                EXPECT_EQ(sh[1], 0);
            }
            if (o[3] > 0) {
                EXPECT_TRUE(nearInk(x, y, kWidth + 2))
                    << "ink far from the letters at " << x << "," << y;
            }
            if (p[3] == 0 && o[3] == 255 && o[0] == 255) ++ring;
        }
    }
    // The ring around "Nest" at 40 px is a few hundred pixels at the least.
    EXPECT_GT(ring, 400);
    EXPECT_GT(Coverage(outlined), Coverage(plain) + 400);
    EXPECT_NEAR(Coverage(outlined), Coverage(shadow), 1.0);
}

TEST(ArtRaster, RefusesBadSizesSpecsAndFonts) {
    const json ok = json::parse(R"({"layers": []})");
    EXPECT_THROW(tidy::art::Rasterize(ok, 0, 10, SharedFonts()), ArtError);
    EXPECT_THROW(tidy::art::Rasterize(json::parse(R"({"layers": 3})"), 8, 8, SharedFonts()),
                 ArtError);
    try {
        Fonts broken("/nonexistent/emoji.ttf");
        FAIL();
    } catch (const ArtError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/emoji.ttf"), std::string::npos);
    }
    // A file that is there but is no font is found out when that font is first used; the others
    // are opened on their own and still work.
    const std::filesystem::path notAFont =
        std::filesystem::temp_directory_path() / "neatnest-not-a-font.ttf";
    { std::ofstream(notAFont) << "not a font"; }
    Fonts someBroken(notAFont);
    std::unique_ptr<SDL_Surface, SurfaceDeleter> text(
        tidy::art::RenderText("Neat", 20, false, someBroken));
    EXPECT_NEAR(text->h, 20, 1);
    try {
        someBroken.HasEmoji(U'\U0001F9F9');
        FAIL();
    } catch (const ArtError& e) {
        EXPECT_NE(std::string(e.what()).find(notAFont.string()), std::string::npos);
    }
    std::filesystem::remove(notAFont);
}

}  // namespace
