/*
 * Feeds room-table JSON to RoomTables and checks what loads, what is refused and how the refusal
 * reads. Small builders nest inside one another: rows text goes into a room entry and entries go
 * into a document, so a case can spell out just the part it is about. The refused documents, each
 * paired with an expected path and a hint, run through one parameterized test that catches
 * ContentError and examines its message. Plain tests cover the rest: a document that loads, with
 * its values, defaults and room bounds, and a path that cannot be opened.
 */
#include "state/room_tables.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "state/content_error.h"

namespace tidy {
namespace {

// One plain row per room, so each case spells out only the part it breaks.
std::string Room(int room, const std::string& rows = R"({"key":"Cup","START_POS_ANCHORS":"A1"})") {
    // The rows text goes between the brackets unchecked, so "" gives an empty array, two objects
    // joined by a comma give two rows, and a bare text gives a row that is not an object.
    return R"({"room":)" + std::to_string(room) + R"(,"rows":[)" + rows + "]}";
}

// Joins finished entries into a document without checking them. An entry's position here becomes
// the index in the expected path, counted from 0 and unrelated to the room number: in
// Doc({Room(1), Room(9)}) the bad entry is rooms[1].
std::string Doc(const std::vector<std::string>& entries) {
    std::string text = R"({"rooms":[)";
    // The comma goes before every entry but the first, so the list never ends in a stray comma
    // that would make the JSON itself invalid.
    for (std::size_t i = 0; i < entries.size(); ++i) text += (i ? "," : "") + entries[i];
    return text + "]}";
}

// All eight rooms, room 1 carrying the given rows.
std::string WithRoom1Rows(const std::string& rows) {
    // Room 1 comes first, which is why the row cases expect paths starting with rooms[0]. Rooms 2
    // to 8 get the plain row, so a complaint can only stem from the rows passed in.
    std::vector<std::string> entries{Room(1, rows)};
    for (int room = 2; room <= 8; ++room) entries.push_back(Room(room));
    return Doc(entries);
}

// Room 1 with a single row made of a valid key and anchors plus the given fields.
std::string WithRow(const std::string& fields) {
    // The fields text has to start with its own comma because it follows a finished field:
    // ,"TOOL":"Duster" gives {"key":"Cup","START_POS_ANCHORS":"A1","TOOL":"Duster"}. An empty text
    // leaves the plain row.
    return WithRoom1Rows(R"({"key":"Cup","START_POS_ANCHORS":"A1")" + fields + "}");
}

// Builds an otherwise valid document with one room left out. AllRoomsExcept(5) has seven entries,
// so no single entry is at fault and the complaint is expected at rooms itself.
std::string AllRoomsExcept(int missing) {
    std::vector<std::string> entries;
    for (int room = 1; room <= 8; ++room) {
        if (room != missing) entries.push_back(Room(room));
    }
    return Doc(entries);
}

// One refused document and what its message must contain. The path has to match exactly and in
// place, while the hint may appear anywhere in the message. The name becomes part of the test's
// name, so it must be unique and made of letters and digits.
struct BadCase {
    const char* name;
    std::string text;
    std::string path;  // what follows "bad.json: "
    std::string hint;  // part of what the message says was expected or found
};

// Keeps test listings readable: the case name instead of a byte dump.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

// Holds no state of its own; it only ties the parameter type to the test below.
class RoomTablesBadContent : public testing::TestWithParam<BadCase> {};

// Loads the document and expects a ContentError. An exception of another type is not caught here,
// so it leaves the body and googletest reports the case as failed.
TEST_P(RoomTablesBadContent, GivesOneLineNamingFileAndPath) {
    const BadCase& c = GetParam();
    try {
        RoomTables::FromText(c.text, "bad.json");
        // Reached only when loading returned normally. FAIL also leaves the test body, so a
        // wrongly accepted document cannot pass by skipping the catch block.
        FAIL() << "loaded without complaint";
    } catch (const ContentError& error) {
        const std::string message = error.what();
        // The colon and space after the path fix where it ends: an expected "rooms" does not
        // accept a message about "rooms[0].room".
        EXPECT_TRUE(message.starts_with("bad.json: " + c.path + ": ")) << message;
        EXPECT_NE(message.find(c.hint), std::string::npos) << message;
        // Matters most for the cases that carry a line break in their own text or field name,
        // since quoting the input as it stands would split the message.
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

// The last row of room 3 gives SCALE twice, while the row before it gives it once, so a name may
// recur in sibling rows but not within one object. Rooms 4 to 8 are absent too, and the case using
// this list expects the repeated field to be reported, not the missing rooms.
const std::vector<std::string> kThreeRooms = {
    Room(1),
    Room(2),
    Room(3, R"({"key":"A","START_POS_ANCHORS":"A1","SCALE":[1,2]},)"
            R"({"key":"B","START_POS_ANCHORS":"A2","SCALE":[1,2],"SCALE":[3,4]})"),
};

// Some documents have more than one fault, so the expected path also fixes which one is reported:
// RoomZero lacks other rooms as well, yet must complain about rooms[0].room. In
// TwoAlternativesOneTemplate "E2;E3" counts as 2 against the single name "Cactus", hence "1
// template name(s) for 2". The closing lambda turns the case name into the test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoomTablesBadContent,
    testing::Values(
        // Document shape.
        BadCase{"Truncated", R"({"rooms": [)", "not valid JSON", "line 1"},
        BadCase{"NewlineInsideTextStaysOneLine", "{\"rooms\": [\"a\nb\"]}", "not valid JSON",
                "parse error"},
        BadCase{"TopLevelArray", "[]", "top level", "expected an object"},
        BadCase{"NoRooms", "{}", "rooms", "missing"},
        BadCase{"UnknownTopField", R"({"rooms":[],"version":2})", "version", "unknown field"},
        BadCase{"RoomsNotArray", R"({"rooms":{}})", "rooms", "found an object"},
        BadCase{"RoomEntryNotObject", R"({"rooms":[3]})", "rooms[0]", "found 3"},
        BadCase{"RoomZero", Doc({Room(0)}), "rooms[0].room", "found 0"},
        BadCase{"RoomNine", Doc({Room(1), Room(9)}), "rooms[1].room", "found 9"},
        BadCase{"RoomAsText", R"({"rooms":[{"room":"1","rows":[]}]})", "rooms[0].room",
                R"(found "1")"},
        BadCase{"RoomAsFraction", R"({"rooms":[{"room":1.5,"rows":[]}]})", "rooms[0].room",
                "found 1.5"},
        BadCase{"RoomMissing", R"({"rooms":[{"rows":[]}]})", "rooms[0].room", "missing"},
        BadCase{"RoomTwice", Doc({Room(1), Room(2), Room(1)}), "rooms[2].room",
                "room 1 is also rooms[0]"},
        BadCase{"RoomLeftOut", AllRoomsExcept(5), "rooms", "room 5 is missing"},
        BadCase{"UnknownRoomField", Doc({R"({"room":1,"rows":[],"theme":"x"})"}), "rooms[0].theme",
                "unknown field"},
        BadCase{"RowsMissing", Doc({R"({"room":1})"}), "rooms[0].rows", "missing"},
        BadCase{"RowsNotArray", Doc({R"({"room":1,"rows":"Cup"})"}), "rooms[0].rows",
                "expected an array"},
        BadCase{"RowsEmpty", WithRoom1Rows(""), "rooms[0].rows", "at least one item"},
        BadCase{"FieldGivenTwice", Doc(kThreeRooms), "rooms[2].rows[1].SCALE", "twice"},
        BadCase{"RoomFieldGivenTwice", Doc({R"({"room":1,"room":2,"rows":[]})"}), "rooms[0].room",
                "twice"},
        // Rows and keys.
        BadCase{"RowNotObject", WithRoom1Rows(R"("Cup")"), "rooms[0].rows[0]",
                "expected an object"},
        BadCase{"KeyMissing", WithRoom1Rows(R"({"START_POS_ANCHORS":"A1"})"),
                "rooms[0].rows[0].key", "missing"},
        BadCase{"KeyNotText", WithRoom1Rows(R"({"key":5,"START_POS_ANCHORS":"A1"})"),
                "rooms[0].rows[0].key", "expected a text"},
        BadCase{"KeyEmpty", WithRoom1Rows(R"({"key":"","START_POS_ANCHORS":"A1"})"),
                "rooms[0].rows[0].key", "template name"},
        BadCase{"KeyStarWithoutNumber", WithRoom1Rows(R"({"key":"Cup*","START_POS_ANCHORS":"A1"})"),
                "rooms[0].rows[0].key", "template name"},
        BadCase{"KeyStarWithText", WithRoom1Rows(R"({"key":"Cup*x","START_POS_ANCHORS":"A1"})"),
                "rooms[0].rows[0].key", "template name"},
        BadCase{"KeyLeavesTheRoomFolder",
                WithRoom1Rows(R"({"key":"../Room2/Cup","START_POS_ANCHORS":"A1"})"),
                "rooms[0].rows[0].key", "template name"},
        BadCase{"KeyTwice",
                WithRoom1Rows(R"({"key":"Cup","START_POS_ANCHORS":"A1"},)"
                              R"({"key":"Plate","START_POS_ANCHORS":"A2"},)"
                              R"({"key":"Cup","START_POS_ANCHORS":"A3"})"),
                "rooms[0].rows[2].key", R"("Cup" is also rows[0])"},
        BadCase{"UnknownRowField", WithRow(R"(,"SCAEL":[1,1])"), "rooms[0].rows[0].SCAEL",
                "unknown field"},
        // Field values.
        BadCase{"ActionWrongCase", WithRow(R"(,"ACTION":"Move")"), "rooms[0].rows[0].ACTION",
                R"(expected one of rotate, move, moveAndChangeSprite)"},
        BadCase{"ActionAsNumber", WithRow(R"(,"ACTION":1)"), "rooms[0].rows[0].ACTION",
                "expected a text"},
        BadCase{"ScaleOneNumber", WithRow(R"(,"SCALE":[45])"), "rooms[0].rows[0].SCALE",
                "two numbers"},
        BadCase{"ScaleNotArray", WithRow(R"(,"SCALE":45)"), "rooms[0].rows[0].SCALE",
                "two numbers"},
        BadCase{"ScaleText", WithRow(R"(,"SCALE":[45,"45"])"), "rooms[0].rows[0].SCALE[1]",
                "expected a number"},
        BadCase{"FactorText", WithRow(R"(,"END_SCALE_FACTOR":"0.7")"),
                "rooms[0].rows[0].END_SCALE_FACTOR", "expected a number"},
        BadCase{"EndRotKeepWritten", WithRow(R"(,"END_ROT":"keep")"), "rooms[0].rows[0].END_ROT",
                "expected a number"},
        BadCase{"EndRotBeyondFloat", WithRow(R"(,"END_ROT":1e300)"), "rooms[0].rows[0].END_ROT",
                "float range"},
        BadCase{"StartRotFraction", WithRow(R"(,"START_ROT":12.5)"), "rooms[0].rows[0].START_ROT",
                "whole number"},
        BadCase{"StartRotText", WithRow(R"(,"START_ROT":"90")"), "rooms[0].rows[0].START_ROT",
                "whole number"},
        BadCase{"StartRotBeyondInt32", WithRow(R"(,"START_ROT":3000000000)"),
                "rooms[0].rows[0].START_ROT", "whole number"},
        BadCase{"StartAnchorsMissing", WithRoom1Rows(R"({"key":"Cup"})"),
                "rooms[0].rows[0].START_POS_ANCHORS", "missing"},
        BadCase{"StartAnchorsEmpty", WithRoom1Rows(R"({"key":"Cup","START_POS_ANCHORS":""})"),
                "rooms[0].rows[0].START_POS_ANCHORS", "anchor names"},
        BadCase{"StartAnchorsEmptyEntry",
                WithRoom1Rows(R"({"key":"Cup","START_POS_ANCHORS":"A1;;A2"})"),
                "rooms[0].rows[0].START_POS_ANCHORS", "anchor names"},
        BadCase{"StartAnchorsTrailingSeparator",
                WithRoom1Rows(R"({"key":"Cup","START_POS_ANCHORS":"A1;"})"),
                "rooms[0].rows[0].START_POS_ANCHORS", "anchor names"},
        BadCase{"ToolWrongCase", WithRow(R"(,"TOOL":"Duster")"), "rooms[0].rows[0].TOOL",
                "expected one of mop, cloth, glass, duster"},
        BadCase{"DestroyFlagAsNumber", WithRow(R"(,"DESTROY_WITH_I_H":1)"),
                "rooms[0].rows[0].DESTROY_WITH_I_H", "true or false"},
        BadCase{"DestroyFlagAsText", WithRow(R"(,"DESTROY_WITH_I_H":"true")"),
                "rooms[0].rows[0].DESTROY_WITH_I_H", "true or false"},
        BadCase{"ItemsListAsArray", WithRow(R"(,"ITEMS_LIST":["Cup"])"),
                "rooms[0].rows[0].ITEMS_LIST", "expected a text"},
        BadCase{"HolderAsNull", WithRow(R"(,"ITEM_HOLDER":null)"), "rooms[0].rows[0].ITEM_HOLDER",
                "found null"},
        BadCase{"TemplateWithoutAlternative", WithRow(R"(,"PREFAB2":"Cactus")"),
                "rooms[0].rows[0].PREFAB2", "1 template name(s) for 0"},
        BadCase{"NumberBeyondDouble", WithRow(R"(,"END_ROT":1e400)"), "rooms[0].rows[0].END_ROT",
                "expected a number within range, found 1e400"},
        BadCase{"NestedTooDeep", R"({"rooms":)" + std::string(100000, '['),
                "rooms" +
                    [] {
                        // The outer object is level 1 and the array under rooms is level 2, so a
                        // value behind k indices sits at level k + 2. With 255 indices that is
                        // level 257, the first one past the limit of 256. The brackets are never
                        // closed either, so the depth must be reported before the missing end.
                        std::string p;
                        for (int i = 0; i < 255; ++i) p += "[0]";
                        return p;
                    }(),
                "nested at most 256 deep"},
        BadCase{"FieldNameWithNewline", WithRow(R"(,"SCA\nLE":1)"), "rooms[0].rows[0].SCA\\nLE",
                "unknown field"},
        BadCase{"TwoAlternativesOneTemplate",
                WithRow(R"(,"END_POS_ANCHOR2":"E2;E3","PREFAB2":"Cactus")"),
                "rooms[0].rows[0].PREFAB2", "1 template name(s) for 2"}),
    [](const testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

TEST(RoomTables, LoadsEveryFieldAndKeepsDefaultsForTheRest) {
    const std::string full =
        R"({"key":"Cactus*1","ACTION":"move","SCALE":[36,21.5],"END_SCALE_FACTOR":0.701,)"
        R"("END_POS_ANCHOR":"E2","START_POS_ANCHORS":"A14;A15","START_ROT":-90,"END_ROT":0.01,)"
        R"("TOOL":"brush","ITEM_HOLDER":"Door_A","DESTROY_WITH_I_H":true,"ITEMS_LIST":"Cup;Plate_B",)"
        R"("END_POS_ANCHOR2":"E3;","PREFAB2":"Cactus"})";
    // The key comes after the anchors here, so this row also shows that the order of fields within
    // a row does not matter.
    const std::string minimal = R"({"START_POS_ANCHORS":"A7","key":"Box"})";
    // Rooms may come in any order; each lands in its own table.
    std::vector<std::string> entries;
    for (int room = 8; room >= 2; --room) entries.push_back(Room(room));
    // The comma makes two rows of the two objects, and their order in the text is the order
    // expected in the table.
    entries.push_back(Room(1, full + "," + minimal));
    const RoomTables tables = RoomTables::FromText(Doc(entries), "ok.json");

    const auto& rows = tables.Rows(1);
    // Stops the test on a wrong size, because rows[0] and rows[1] are read below without a further
    // check.
    ASSERT_EQ(rows.size(), 2u);
    ItemData expected;
    expected.ACTION = ItemActionType::move;
    expected.SCALE = {36.0f, 21.5f};
    expected.END_SCALE_FACTOR = 0.701f;
    expected.END_POS_ANCHOR = "E2";
    expected.START_POS_ANCHORS = "A14;A15";
    expected.START_ROT = -90;
    expected.END_ROT = 0.01f;
    expected.TOOL = ToolType::brush;
    expected.ITEM_HOLDER = "Door_A";
    expected.DESTROY_WITH_I_H = true;
    expected.ITEMS_LIST = "Cup;Plate_B";
    // A trailing separator is accepted in this field, unlike in START_POS_ANCHORS, and the empty
    // piece after it needs no template name: "E3;" goes with the single "Cactus".
    expected.END_POS_ANCHOR2 = "E3;";
    expected.PREFAB2 = "Cactus";
    EXPECT_EQ(rows[0].key, "Cactus*1");
    EXPECT_EQ(rows[0].data, expected);

    // The anchors have to be set even here, since a row without them is refused.
    ItemData defaults;
    defaults.START_POS_ANCHORS = "A7";
    EXPECT_EQ(rows[1].key, "Box");
    EXPECT_EQ(rows[1].data, defaults);
    // Comparing with a default record proves only that the loader left the other fields alone.
    // These checks fix the main default values themselves, so changing one of them fails here.
    EXPECT_EQ(defaults.ACTION, ItemActionType::rotate);
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(defaults.SCALE, (ItemData::Scale{45.0f, 45.0f}));
    EXPECT_EQ(defaults.END_ROT, -999.0f);
    EXPECT_EQ(defaults.TOOL, ToolType::none);

    for (int room = 2; room <= 8; ++room) {
        ASSERT_EQ(tables.Rows(room).size(), 1u);
        EXPECT_EQ(tables.Rows(room)[0].key, "Cup");
    }
    // Valid rooms are 1 to 8, so these are the nearest numbers outside on either side.
    EXPECT_THROW(tables.Rows(0), std::out_of_range);
    EXPECT_THROW(tables.Rows(9), std::out_of_range);
}

TEST(RoomTables, MissingFileNamesThePath) {
    // The parent directory is not expected to exist, so opening fails without the test having to
    // create or delete anything.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "neatnest_no_such_dir" / "rooms.json";
    try {
        RoomTables::FromFile(file);
        FAIL() << "loaded a file that is not there";
    } catch (const ContentError& error) {
        // The message must open with the path as passed in, in the same "name: problem" shape that
        // text input gives.
        EXPECT_TRUE(std::string(error.what()).starts_with(file.string() + ": ")) << error.what();
    }
}

}  // namespace
}  // namespace tidy
