// Bad art recipes: each gives one line naming where, the JSON path and what was expected.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "art/art_raster.h"

namespace {

using nlohmann::json;
using tidy::art::ArtError;
using tidy::art::Fonts;
using tidy::art::Validate;

// One row of the table. The name becomes the suffix of the test's name, so it must be unique and
// hold only letters, digits and underscores. The recipe must be well-formed JSON, since only its
// meaning as a recipe is under test.
struct BadSpec {
    const char* name;
    const char* recipe;
    // Compared in full, so it includes the location prefix the test passes in, and rewording a
    // message in the validator means changing its row here too.
    const char* error;  // the whole message
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// BadSpec. With it a failing case shows its recipe instead of the raw bytes of three pointers.
void PrintTo(const BadSpec& c, std::ostream* os) {
    *os << c.recipe;
}

// Runs its one test body once for each row of kBad, so a new bad recipe needs only a new row.
class ArtValidate : public ::testing::TestWithParam<BadSpec> {
  protected:
    // The function-local static is built on the first call and then shared by all cases, so the
    // rows don't each set up their own Fonts.
    static Fonts& SharedFonts() {
        static Fonts fonts;
        return fonts;
    }
};

// Passes only if Validate throws an ArtError with exactly the expected text. An exception of
// another type isn't caught here, and GoogleTest then reports the case as failed.
TEST_P(ArtValidate, GivesOneLineWithThePath) {
    const BadSpec& c = GetParam();
    // Parsed outside the try block, so a typo in a row's JSON shows up as a parse exception and
    // can't be mistaken for a rejected recipe.
    const json recipe = json::parse(c.recipe);
    try {
        // The second argument is the location that starts the message; the path inside the recipe
        // follows it, as in "room1.json: templates.Sock1.art: layers[1].color: ...". The fonts let
        // an emoji be looked up: "A" is refused because the emoji font has no U+0041.
        Validate(recipe, "room1.json: templates.Sock1.art", &SharedFonts());
        // Reached only when Validate returns normally, which means that the bad recipe was
        // accepted.
        FAIL() << "accepted " << c.recipe;
    } catch (const ArtError& e) {
        // Copied into a std::string so that the comparison below is by content and the newline
        // search can use find.
        const std::string msg = e.what();
        EXPECT_EQ(msg, c.error);
        // Checked apart from the exact text, so a row whose expected message itself held a line
        // break would still fail.
        EXPECT_EQ(msg.find('\n'), std::string::npos);
    }
}

// clang-format off
const BadSpec kBad[] = {
    {"NotAnObject", R"([1, 2])",
     R"(room1.json: templates.Sock1.art: expected an art recipe object {"size": [w, h], "layers": [...]}, got [1,2])"},
    {"NoLayers", R"({"size": [128, 128]})",
     "room1.json: templates.Sock1.art: layers: missing; an art recipe needs a list of layers"},
    {"UnknownTopField", R"({"layers": [], "colour": "#ffffff"})",
     "room1.json: templates.Sock1.art: colour: unknown field of an art recipe (expected size, layers, note)"},
    {"ZeroSize", R"({"size": [128, 0], "layers": []})",
     "room1.json: templates.Sock1.art: size: expected [w, h] from 0 to 8192, got [128,0]"},
    {"NoLayerType", R"({"layers": [{"color": "#ffffff"}]})",
     "room1.json: templates.Sock1.art: layers[0]: expected a layer type key (one of emoji, rect, gradient, "
     "ellipse, polygon, line, blob, specks, web, text, group)"},
    {"TwoLayerTypes", R"({"layers": [{"rect": [0, 0, 4, 4], "ellipse": [1, 1, 1, 1], "color": "#ffffff"}]})",
     R"(room1.json: templates.Sock1.art: layers[0]: expected one layer type, got both "rect" and "ellipse")"},
    {"UnknownLayerField", R"({"layers": [{"rect": [0, 0, 4, 4], "colour": "#ffffff"}]})",
     "room1.json: templates.Sock1.art: layers[0].colour: unknown field of a rect layer (expected rect, color, "
     "radius, outline, outlineWidth, alpha, blur, note)"},
    {"BadColour", R"({"layers": [{"rect": [0, 0, 4, 4], "color": "#ffffff"}, {"ellipse": [9, 9, 4, 4], "color": "red"}]})",
     R"(room1.json: templates.Sock1.art: layers[1].color: expected a colour "#rrggbb" or "#rrggbbaa", got "red")"},
    {"NegativeRect", R"({"layers": [{"rect": [0, 0, -4, 4], "color": "#ffffff"}]})",
     "room1.json: templates.Sock1.art: layers[0].rect: expected [x, y, w, h] with w and h >= 0, got [0,0,-4,4]"},
    {"RectWithoutPaint", R"({"layers": [{"rect": [0, 0, 4, 4]}]})",
     "room1.json: templates.Sock1.art: layers[0].color: missing; a rect layer needs a color or an outline"},
    {"ZwjEmoji", R"({"layers": [{"emoji": "👨‍👩‍👧", "center": [64, 64], "size": 100}]})",
     "room1.json: templates.Sock1.art: layers[0].emoji: expected a single emoji code point; ZWJ sequences "
     R"((joined emoji) are not supported, got "👨‍👩‍👧")"},
    {"TwoEmoji", R"({"layers": [{"emoji": "🧦🧦", "center": [64, 64], "size": 100}]})",
     R"(room1.json: templates.Sock1.art: layers[0].emoji: expected a single emoji code point, not 2, got "🧦🧦")"},
    {"EmojiNotInFont", R"({"layers": [{"emoji": "A", "center": [64, 64], "size": 100}]})",
     R"(room1.json: templates.Sock1.art: layers[0].emoji: expected an emoji of the emoji font; it has no U+0041, got "A")"},
    {"MissingSize", R"({"layers": [{"emoji": "🧦", "center": [64, 64]}]})",
     "room1.json: templates.Sock1.art: layers[0].size: missing; an emoji layer needs it"},
    {"OnePointLine", R"({"layers": [{"line": [[0, 0]], "color": "#000000", "width": 2}]})",
     "room1.json: templates.Sock1.art: layers[0].line: expected a list of at least 2 points [[x, y], ...], got [[0,0]]"},
    {"BadPoint", R"({"layers": [{"polygon": [[0, 0], [4, 0], [4]], "color": "#000000"}]})",
     "room1.json: templates.Sock1.art: layers[0].polygon[2]: expected a point [x, y], got [4]"},
    {"TooFewSpokes", R"({"layers": [{"web": [64, 64, 50], "color": "#888888", "spokes": 1, "rings": 3}]})",
     "room1.json: templates.Sock1.art: layers[0].spokes: expected a whole number from 2 to 64, got 1"},
    {"SpecksWithoutSeed", R"({"layers": [{"specks": [0, 0, 9, 9], "color": "#000000", "count": 5, "size": [1, 2]}]})",
     "room1.json: templates.Sock1.art: layers[0].seed: missing; a specks layer needs it"},
    {"OutlineWidthAlone", R"({"layers": [{"ellipse": [9, 9, 4, 4], "color": "#ffffff", "outlineWidth": 3}]})",
     "room1.json: templates.Sock1.art: layers[0].outline: missing; outlineWidth needs an outline colour"},
    {"BadColourInGroup", R"({"layers": [{"group": [{"rect": [0, 0, 4, 4], "color": "#fff"}], "rot": 90}]})",
     R"(room1.json: templates.Sock1.art: layers[0].group[0].color: expected a colour "#rrggbb" or "#rrggbbaa", got "#fff")"},
    {"AlphaAboveOne", R"({"layers": [{"emoji": "🧦", "center": [64, 64], "size": 100, "alpha": 1.5}]})",
     "room1.json: templates.Sock1.art: layers[0].alpha: expected a number from 0 to 1, got 1.5"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(BadSpecs, ArtValidate, ::testing::ValuesIn(kBad),
                         [](const auto& info) { return std::string(info.param.name); });

// The counterpart to the bad rows: a validator that refused everything would pass those but fail
// here. The heart is U+2764 followed by the variation selector U+FE0F, two code points that must
// count as one emoji, although two socks are refused.
TEST(ArtValidateGood, AcceptsEveryLayerTypeAndDropsTheVariationSelector) {
    // Holds each of the eleven layer types, with text twice, once bold and once outlined. Some
    // values sit at the edge of what is allowed: the ellipse has an outline but no color, the blob
    // has 0 lumps and the gradient ends in an eight-digit colour.
    const json recipe = json::parse(R"({
      "size": [200, 100], "note": "one of each",
      "layers": [
        {"emoji": "❤️", "center": [50, 50], "size": 80, "rot": 10, "flipX": true, "tint": "#ffcccc", "gray": 0.2},
        {"rect": [0, 0, 20, 20], "color": "#112233", "radius": 4, "outline": "#000000", "outlineWidth": 2},
        {"gradient": [0, 0, 200, 100], "from": "#ffffff", "to": "#00000000", "vertical": false},
        {"ellipse": [100, 50, 30, 20], "outline": "#445566"},
        {"polygon": [[0, 0], [10, 0], [5, 9]], "color": "#abcdef80", "blur": 2},
        {"line": [[0, 0], [50, 50], [90, 10]], "color": "#000000", "width": 3, "closed": true},
        {"blob": [150, 50, 30], "color": "#80402080", "seed": 3, "lumps": 0},
        {"specks": [0, 0, 200, 100], "color": "#000000", "count": 10, "seed": 1, "size": [1, 3]},
        {"web": [190, 10, 40], "color": "#888888", "spokes": 6, "rings": 3, "arc": [90, 180]},
        {"text": "Hi", "center": [100, 50], "size": 20, "color": "#ffffff", "bold": true},
        {"text": "Hi", "center": [100, 50], "size": 20, "color": "#ffffff", "outline": "#402010", "outlineWidth": 3},
        {"group": [{"rect": [0, 0, 10, 10], "color": "#ff0000"}], "frame": [10, 20], "rot": 90, "scale": [1, 2]}
      ]})");
    // SharedFonts is a protected member of the ArtValidate fixture, which this plain TEST doesn't
    // use, so it needs Fonts of its own.
    static Fonts fonts;
    EXPECT_NO_THROW(Validate(recipe, "here", &fonts));
}

}  // namespace
