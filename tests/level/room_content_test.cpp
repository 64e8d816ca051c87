// Room files: read and checked in one place, and turned into anchors, a trash area and item
// templates through the content hooks.
#include "level/room_content.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/content_library.h"
#include "engine/engine.h"
#include "items/item.h"
#include "level/room_content_hooks.h"
#include "platform/content_error.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace tidy::test {
namespace {

using nlohmann::json;

// The background is 1000 x 800, so [500, 400] is its centre. E1 at [600, 300] lies 100 px right of
// it and 100 px above. Dividing by 100 px per unit and turning y to point up gives (1, 1). The
// trash radius and the lamp's collider are left out of the text on purpose, so that their defaults
// are checked too.
TEST(RoomContent, ReadsAnchorsTrashAndTemplatesInTheirUnits) {
    const json j = json::parse(R"({"background": {"size": [1000, 800], "layers": []},
      "anchors": {"A1": [500, 400], "E1": [600, 300]}, "trash": {"center": [100, 700]},
      "templates": {"Lamp": {"art": {"layers": []}, "aspect": [2, 1], "order": 3,
        "children": [{"name": "Shade", "art": {"layers": []}, "offset": [0, 0.5]}]}}})");
    const RoomContent r = RoomContent::Parse(j, "rooms/room2.json");
    ASSERT_EQ(r.anchors.size(), 2u);
    const Vec3 a1 = r.ToContainer(r.anchors.at("A1")), e1 = r.ToContainer(r.anchors.at("E1"));
    EXPECT_EQ(a1.x, 0.0f);  // the picture's centre
    EXPECT_EQ(a1.y, 0.0f);
    EXPECT_EQ(e1.x, 1.0f);  // 100 px right and up
    EXPECT_EQ(e1.y, 1.0f);
    ASSERT_TRUE(r.trash);
    // The text gives only a centre. 70 is the default radius and stays in picture px here, not in
    // scene units.
    EXPECT_EQ(r.trash->radius, 70.0f);
    const RoomContent::Template& lamp = r.templates.at("Lamp");
    EXPECT_EQ(lamp.aspect.x, 2.0f);
    // Not in the text either: 0.45 is the collider a template gets when it names none.
    EXPECT_EQ(lamp.collider, 0.45f);
    EXPECT_EQ(lamp.order, 3);
    ASSERT_EQ(lamp.children.size(), 1u);
    // Child offsets are in item units and come through unscaled, unlike the anchors, which
    // ToContainer converts.
    EXPECT_EQ(lamp.children[0].offset.y, 0.5f);
    EXPECT_EQ(RoomContent::TemplatePath(2, "Lamp"), "Items/Room2/Lamp");
}

// One row of the table below: a room text with an error and the message it must produce. Both
// BadRoomFile tests run on each row, so a new row has to hold for the full read and for the layout
// scan.
struct BadRoom {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores, as GoogleTest demands.
    const char* name;
    // Must be well-formed JSON with numbers a double can hold. Otherwise json::parse throws its
    // own exception type, which the ContentError handler does not catch.
    const char* text;
    const char* expect;  // the whole error line
};

// Carries one BadRoom row per test instance and keeps no state of its own.
class BadRoomFile : public ::testing::TestWithParam<BadRoom> {};

// Compares the complete message, so the file name, the JSON path, the expectation and the value
// found are all fixed by the row. A change of wording in the parser has to be made in the table as
// well.
TEST_P(BadRoomFile, NamesTheFileAndPath) {
    try {
        RoomContent::Parse(json::parse(GetParam().text), "rooms/room1.json");
        // Reached when Parse accepts the text; without it a row that raises no error would pass.
        FAIL() << "no error";
    } catch (const ContentError& e) {
        EXPECT_STREQ(e.what(), GetParam().expect);
    }
}

// The layout scan reads the anchors, trash and background size only: it must refuse every file
// whose error lies there (the full read then names it) and may pass one whose error lies elsewhere.
TEST_P(BadRoomFile, TheLayoutScanRefusesEveryErrorInWhatItReads) {
    const std::string expect = GetParam().expect;
    // Cuts the file prefix by its length, leaving the JSON path in front. "rooms/room1.json:
    // trash.center: expected [x, y]" becomes "trash.center: expected [x, y]". Each row's message
    // therefore has to begin with exactly this prefix.
    const std::string at = expect.substr(std::string("rooms/room1.json: ").size());
    // The prefix is "anchor" without an s, so it covers both "anchors.A1: ..." and the unknown key
    // "anchor: ...". The scan thus has to refuse a misspelt anchors key as well, while "fill: ..."
    // and "templates.Cup...." count as errors outside the layout.
    const bool layoutError =
        at.rfind("anchor", 0) == 0 || at.rfind("trash", 0) == 0 || at.rfind("background", 0) == 0;
    // An empty optional is the scan's refusal. The comparison works both ways: for these rows the
    // scan must also accept the text when the error lies outside the layout.
    EXPECT_EQ(!RoomContent::ParseLayout(GetParam().text, "rooms/room1.json"), layoutError);
}

// Two rows test number limits after json::parse has succeeded. 3000000000 is above 2147483647, the
// top of a 32-bit int, and 1e300 fits a double but not a float, which ends near 3.4e38. The lambda
// at the end names the instances, giving for example
// Table/BadRoomFile.NamesTheFileAndPath/FlatAspect.
INSTANTIATE_TEST_SUITE_P(
    Table, BadRoomFile,
    ::testing::Values(
        BadRoom{"NoAnchors", R"({"templates": {}})",
                "rooms/room1.json: anchors: expected an object of name: [x, y]"},
        BadRoom{"AnchorNotAPoint", R"({"anchors": {"A1": [1]}, "templates": {}})",
                "rooms/room1.json: anchors.A1: expected [x, y] in picture px, got a list of 1"},
        BadRoom{"UnknownTopKey", R"({"anchor": {}, "anchors": {}, "templates": {}})",
                "rooms/room1.json: anchor: unknown key"},
        BadRoom{"TrashWithoutCentre", R"({"anchors": {}, "trash": {"radius": 5}, "templates": {}})",
                "rooms/room1.json: trash.center: expected [x, y]"},
        BadRoom{"TemplateWithoutArt", R"({"anchors": {}, "templates": {"Cup": {"order": 1}}})",
                "rooms/room1.json: templates.Cup.art: expected an art recipe object, got nothing"},
        BadRoom{"FlatAspect",
                R"({"anchors": {}, "templates": {"Cup": {"art": {}, "aspect": [1, 0]}}})",
                "rooms/room1.json: templates.Cup.aspect: expected [width, height] above 0"},
        BadRoom{"MisspeltTemplateKey",
                R"({"anchors": {}, "templates": {"Cup": {"art": {}, "colider": 0.3}}})",
                "rooms/room1.json: templates.Cup.colider: unknown key"},
        BadRoom{"ChildWithoutName",
                R"({"anchors": {}, "templates": {"Cup": {"art": {}, "children": [{"art": {}}]}}})",
                "rooms/room1.json: templates.Cup.children[0].name: expected a text"},
        // Arrays of fixed length, wrong types and numbers beyond range.
        BadRoom{"SizeOfOneNumber",
                R"({"background": {"size": [5]}, "anchors": {}, "templates": {}})",
                "rooms/room1.json: background.size: expected [width, height] in px, got a list "
                "of 1"},
        BadRoom{"SizeOfTexts",
                R"({"background": {"size": ["a", "b"]}, "anchors": {}, "templates": {}})",
                "rooms/room1.json: background.size: expected [width, height] in px, got a list "
                "of 2"},
        BadRoom{"EmptyChildOffset",
                R"({"anchors": {}, "templates": {"Cup": {"art": {}, "children": [)"
                R"({"name": "Lid", "art": {}, "offset": []}]}}})",
                "rooms/room1.json: templates.Cup.children[0].offset: expected [x, y] in item "
                "units, got a list of 0"},
        BadRoom{"ChildOffsetOfOneNumber",
                R"({"anchors": {}, "templates": {"Cup": {"art": {}, "children": [)"
                R"({"name": "Lid", "art": {}, "offset": [3]}]}}})",
                "rooms/room1.json: templates.Cup.children[0].offset: expected [x, y] in item "
                "units, got a list of 1"},
        BadRoom{"OrderAsText",
                R"({"anchors": {}, "templates": {"Cup": {"art": {}, "order": "front"}}})",
                "rooms/room1.json: templates.Cup.order: expected a whole number, got the text "
                "'front'"},
        BadRoom{"OrderBeyondInt",
                R"({"anchors": {}, "templates": {"Cup": {"art": {}, "order": 3000000000}}})",
                "rooms/room1.json: templates.Cup.order: expected a whole number, got 3000000000"},
        BadRoom{"RadiusBeyondFloat",
                R"({"anchors": {}, "trash": {"center": [1, 1], "radius": 1e300}, "templates": {}})",
                "rooms/room1.json: trash.radius: expected a number, got 1e+300"},
        BadRoom{"FillAsNumber", R"({"fill": 5, "anchors": {}, "templates": {}})",
                "rooms/room1.json: fill: expected a colour \"#rrggbb\", got 5"},
        // Keys from the file are escaped: the line stays one line and inert.
        BadRoom{"AnchorNameWithNewlineAndEscape",
                R"({"anchors": {"A\n\u001b[2J": [1]}, "templates": {}})",
                "rooms/room1.json: anchors.A\\n\\x1b[2J: expected [x, y] in picture px, got a "
                "list of 1"}),
    [](const auto& i) { return std::string(i.param.name); });

// The scan agrees with the full read on every room the game ships.
TEST(RoomLayout, MatchesTheFullReadOfEveryRoomFile) {
    // Both ends are included, so a room added by raising kLastRoom is checked without a change
    // here.
    for (int n = RoomContent::kFirstRoom; n <= RoomContent::kLastRoom; ++n) {
        const std::string file = RoomContent::File(n);
        // A file that cannot be opened yields an empty text, which json::parse rejects with an
        // exception, so an absent room fails the test and is not skipped.
        std::ifstream in(std::filesystem::path(NEATNEST_CONTENT_DIR) / file);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        const RoomContent full = RoomContent::Parse(json::parse(text), file);
        const std::optional<RoomContent> layout = RoomContent::ParseLayout(text, file);
        // Stops here on a refusal, because the optional is dereferenced from the next line on.
        ASSERT_TRUE(layout) << file;
        EXPECT_EQ(layout->anchors, full.anchors) << file;
        // Both must agree on having a trash area before its fields are compared; otherwise the
        // block below could dereference an empty layout->trash.
        ASSERT_EQ(layout->trash.has_value(), full.trash.has_value()) << file;
        if (full.trash) {
            EXPECT_EQ(layout->trash->center, full.trash->center) << file;
            EXPECT_EQ(layout->trash->radius, full.trash->radius) << file;
        }
        EXPECT_EQ(layout->backgroundSize, full.backgroundSize) << file;
    }
}

// Text the scan must see through (quotes, brackets and braces inside texts, a doubled key whose
// last value counts) and text it must refuse rather than guess at.
TEST(RoomLayout, ScansTextsAndRefusesWhatItCannotVouchFor) {
    // Gives the scan the raw text, without json::parse before it, so that malformed input reaches
    // it too.
    const auto layout = [](const std::string& text) {
        return RoomContent::ParseLayout(text, "rooms/room1.json");
    };
    // The key a\"} holds an escaped quote and a brace. In "]\\" the two backslashes are one
    // escaped backslash, so the quote after them does close the text; a scan that took it for an
    // escaped quote would run on into the next key. The brackets and braces inside the texts must
    // not change the nesting depth.
    const auto read = layout(R"({"templates": {"a\"}": {"x": "]\\"}, "b": [{}, "{"]},
        "anchors": {"A1": [1, 2]}, "background": {"layers": ["}"], "size": [200, 100]},
        "anchors": {"A2": [3, 4]}})");
    ASSERT_TRUE(read);
    // One anchor, not two: the second "anchors" object replaces the first and is not merged with
    // it, so A1 is gone.
    EXPECT_EQ(read->anchors.size(), 1u);
    EXPECT_EQ(read->anchors.at("A2").x, 3.0f);
    EXPECT_EQ(read->backgroundSize.x, 200.0f);
    const char* refused[] = {
        R"({"anchors": {}, "templates": {}} x)",                // text after the object
        R"({"anchors": {}, "templates": {"a": [}]}})",          // brackets that do not pair
        R"({"anchors": {}, "templates": {"a": "open})",         // a text never closed
        R"({"anchors": {}, "temp\u006cates": {}})",             // a key with an escape
        R"({"anchors": {"A1": [1e400, 1]}, "templates": {}})",  // a number beyond range
        R"({"anchors": {"A1": [1, 1],}, "templates": {}})",     // not JSON where it reads
        R"({"anchors": {}, "background": [], "templates": {}})",
        R"([])",
    };
    for (const char* text : refused) EXPECT_FALSE(layout(text)) << text;
}

// A small content folder with one room, a scene that generates it and the game's hooks.
class RoomHooks : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        // The random number keeps test processes running side by side out of each other's folder.
        dir = std::filesystem::temp_directory_path() / ("neatnest-rooms-" + std::to_string(rd()));
        Write("layers.json", R"({"sortingLayers": ["Default", "UI"]})");
        // The centre is (640, 420), so A1 at [740, 320] lands on (1, 1), and the radius of 50 px
        // becomes 0.5 units. The tests below rely on these numbers unless they write a room1.json
        // of their own.
        Write("rooms/room1.json", R"({"background": {"size": [1280, 840], "layers": []},
          "anchors": {"A1": [740, 320]}, "trash": {"center": [640, 420], "radius": 50},
          "templates": {"Cup": {"art": {"layers": []}, "aspect": [1, 2], "collider": 0.5}}})");
        // Runs for each test of the fixture, before Build creates an engine that needs the hooks.
        RegisterRoomContent();
    }
    void TearDown() override {
        // The engine was given this folder for its content and its settings file, so it is
        // destroyed before the folder is removed.
        engine.reset();
        std::filesystem::remove_all(dir);
    }
    // Replaces a file that already exists, which lets a test swap room1.json after SetUp. The
    // temporary stream closes at the end of the statement, so the text is on disk before Build
    // starts an engine on it.
    void Write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((dir / rel).parent_path());
        std::ofstream(dir / rel) << text;
    }
    // Pastes `generate` unquoted into a scene with a single node, so it has to be a complete JSON
    // value. The generated node is element 0 of the result, and errors in the arguments carry the
    // path nodes[0].generate. A ContentError passes through to the caller.
    std::vector<SceneNode*> Build(const std::string& generate) {
        Write("scenes/S.json", R"({"nodes": [{"name": "Room1", "generate": )" + generate + "}]}");
        EngineOptions o;
        o.contentDir = dir;
        o.storeFile = dir / "settings.json";
        // Ends the old engine first. The assignment alone would construct the new one while the
        // old one was still alive.
        engine.reset();
        engine = std::make_unique<Engine>(o);
        return engine->Content().InstantiateScene("S");
    }
    std::filesystem::path dir;
    std::unique_ptr<Engine> engine;
};

TEST_F(RoomHooks, GenerateTheAnchorsAndTrashAndBuildItems) {
    SceneNode* room = Build(R"({"kind": "roomAnchors", "room": 1})")[0];
    // The one anchor of the room file and the trash area.
    ASSERT_EQ(room->ChildCount(), 2);
    SceneNode* a1 = room->FindChild("A1");
    EXPECT_EQ(a1->Tag(), "ANCHOR");
    EXPECT_EQ(a1->LocalPosition().x, 1.0f);
    EXPECT_EQ(a1->LocalPosition().y, 1.0f);
    SceneNode* trash = room->FindChild("Trash");
    EXPECT_EQ(trash->Layer(), "Trash");
    EXPECT_EQ(trash->GetComponent<CircleCollider2D>()->radius, 0.5f);  // no bin picture here

    // The cup is 1 wide and 2 high with a collider factor of 0.5, so the radius checked below is
    // 0.5 x 2 = 1 item unit, that is 0.8 / 35 or about 0.023.
    SceneNode* cup = engine->Content().InstantiateTemplate("Items/Room1/Cup", nullptr);
    EXPECT_EQ(cup->Name(), "Cup");
    // Half the sprite's height: 2 item units of 0.8 / 35.
    EXPECT_NEAR(cup->GetComponent<CircleCollider2D>()->radius, 0.8f / 35, 1e-6);
    EXPECT_NE(cup->GetComponent<Item>(), nullptr);
    // An unknown item and a room number outside the range both answer false; neither raises an
    // error.
    EXPECT_FALSE(engine->Content().HasTemplate("Items/Room1/Plate"));
    EXPECT_FALSE(engine->Content().HasTemplate("Items/Room9/Cup"));
    EXPECT_TRUE(engine->Content().HasArt("BGCompressed/Room1"));
}

// The room file's own parse: a number no double holds names the file and its JSON path.
TEST_F(RoomHooks, AnUnreadableNumberNamesTheRoomFileAndPath) {
    // 1e400 is above the largest double, about 1.8e308. It has to be written before Build, which
    // is where the anchors are read.
    Write("rooms/room1.json", R"({"anchors": {"A1": [1e400, 1]}, "templates": {}})");
    try {
        Build(R"({"kind": "roomAnchors", "room": 1})");
        FAIL() << "no error";
    } catch (const ContentError& e) {
        // The path goes down to the element, A1[0], because the number itself cannot be read. A
        // point of the wrong shape is reported at anchors.A1 instead.
        EXPECT_STREQ(
            e.what(),
            "rooms/room1.json: anchors.A1[0]: expected a number within range, found 1e400");
    }
}

// The scene places every room's anchors from a scan of the file; the full read, with its checks,
// comes with the room's first picture or template.
TEST_F(RoomHooks, AnchorsComeFromTheLayoutAndTheFullReadStillChecksTheRest) {
    // The anchors are sound and the misspelt "colider" sits in a template, a part the layout scan
    // does not check.
    Write("rooms/room1.json", R"({"anchors": {"A1": [740, 320]},
        "templates": {"Cup": {"art": {"layers": []}, "colider": 0.5}}})");
    SceneNode* room = Build(R"({"kind": "roomAnchors", "room": 1})")[0];
    EXPECT_NE(room->FindChild("A1"), nullptr);
    try {
        // Asked for its side effect: the first question about the room's art brings on the full
        // read, which throws before there is an answer.
        engine->Content().HasArt("Items/Room1/Cup");
        FAIL() << "no error";
    } catch (const ContentError& e) {
        EXPECT_STREQ(e.what(), "rooms/room1.json: templates.Cup.colider: unknown key");
    }
}

// The room file does have a trash area, so the single child, A1, shows that the scene's argument
// overrides the file.
TEST_F(RoomHooks, LeaveTheTrashOutWhenAsked) {
    SceneNode* room = Build(R"({"kind": "roomAnchors", "room": 1, "trash": false})")[0];
    EXPECT_EQ(room->ChildCount(), 1);
    EXPECT_EQ(room->FindChild("Trash"), nullptr);
}

TEST_F(RoomHooks, RejectBadGeneratorArguments) {
    // These mistakes are in the scene's arguments, so the messages name scenes/S.json and not the
    // room file.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"kind": "roomAnchors", "room": 9})",
         "scenes/S.json: nodes[0].generate.room: expected 1 to 8"},
        {R"({"kind": "roomAnchors"})",
         "scenes/S.json: nodes[0].generate.room: expected the room number"},
        {R"({"kind": "roomAnchors", "room": 1, "trash": "no"})",
         "scenes/S.json: nodes[0].generate.trash: expected true or false"},
        {R"({"kind": "roomAnchors", "room": 1, "bin": true})",
         "scenes/S.json: nodes[0].generate.bin: unknown key"},
    };
    for (auto& [generate, expect] : cases) {
        try {
            Build(generate);
            // Records the failure without leaving the test, unlike FAIL, so the remaining cases
            // still run.
            ADD_FAILURE() << "no error for " << generate;
        } catch (const ContentError& e) {
            EXPECT_STREQ(e.what(), expect);
        }
    }
}

}  // namespace
}  // namespace tidy::test
