// Checks the room tables the game ships against the facts the level design is built on: counts
// per room and action, the cleaning tools, the holders and what goes into them, the twins.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "state/item_names.h"
#include "state/room_tables.h"

namespace tidy {
namespace {

using Row = RoomTables::Row;

// Loads the tables on the first call and hands every later caller the same object, so the tests
// share one read-only copy and do not depend on their order. If loading throws, the static stays
// uninitialized: the calling test fails and the next call tries again.
const RoomTables& Shipped() {
    // The macro must expand to a string literal, because it is joined to the file name by placing
    // the two literals side by side.
    static const RoomTables tables =
        RoomTables::FromFile(NEATNEST_CONTENT_DIR "/tables/rooms.json");
    return tables;
}

// Cuts a key at its first star: "Cobweb*2" gives "Cobweb". Without a star find returns npos, and
// substr then returns the whole key, so "Drawer" stays "Drawer".
std::string TemplateName(const std::string& key) {
    return key.substr(0, key.find('*'));
}

// Works on its own copy and replaces "_A" wherever it occurs, not only at the end: "Cup2_A"
// becomes "Cup2_B", while "Cup" comes back unchanged.
std::string BVariantName(std::string name) {
    // The search resumes at the spot just replaced, which now reads "_B" and cannot match again,
    // so the loop ends.
    for (std::size_t at = name.find("_A"); at != std::string::npos; at = name.find("_A", at)) {
        name.replace(at, 2, "_B");
    }
    return name;
}

// Scans the room for an exact key, including any star and number, and returns null when there is
// none, so callers must check before reading. The pointer leads into the shared tables and stays
// valid for the whole run.
const Row* FindRow(int room, const std::string& key) {
    for (const Row& row : Shipped().Rows(room)) {
        if (row.key == key) return &row;
    }
    return nullptr;
}

// Counts the rows of each room by action and by tool, then compares them with fixed numbers.
// Adding, removing or retyping a shipped row means updating both the room's line and the totals at
// the end.
TEST(ShippedTables, RowsPerRoomAndAction) {
    struct Counts {
        int room, rows, rotate, move, moveAndChangeSprite, dispose;
        int duster, brush, sponge, changeSprite, eraseSprite;
    };
    // The values follow the member order of Counts. Room 1 adds up as 3 rotate, 10 move, 2
    // moveAndChangeSprite, 0 dispose, 2 + 2 + 2 cleaning, 2 changeSprite and 1 eraseSprite, which
    // makes its 24 rows.
    const Counts expected[] = {
        {1, 24, 3, 10, 2, 0, 2, 2, 2, 2, 1}, {2, 27, 0, 15, 4, 0, 2, 2, 2, 1, 1},
        {3, 30, 0, 5, 10, 6, 2, 2, 3, 2, 0}, {4, 35, 7, 8, 7, 6, 2, 2, 2, 1, 0},
        {5, 35, 4, 6, 7, 6, 3, 3, 3, 2, 1},  {6, 39, 5, 18, 2, 6, 3, 2, 2, 1, 0},
        {7, 38, 3, 10, 6, 7, 3, 3, 3, 2, 1}, {8, 39, 4, 15, 7, 0, 3, 3, 3, 3, 1},
    };
    // Runs across all rooms, while the two maps inside the loop start empty for each room.
    std::map<ItemActionType, int> total;
    for (const Counts& want : expected) {
        SCOPED_TRACE("room " + std::to_string(want.room));
        std::map<ItemActionType, int> actions;
        std::map<ToolType, int> tools;
        for (const Row& row : Shipped().Rows(want.room)) {
            // Indexing a map creates a missing count as 0, so an action that a room does not use
            // reads as 0 in the checks below.
            ++actions[row.data.ACTION];
            ++total[row.data.ACTION];
            if (row.data.ACTION == ItemActionType::clean) ++tools[row.data.TOOL];
        }
        EXPECT_EQ(static_cast<int>(Shipped().Rows(want.room).size()), want.rows);
        EXPECT_EQ(actions[ItemActionType::rotate], want.rotate);
        EXPECT_EQ(actions[ItemActionType::move], want.move);
        EXPECT_EQ(actions[ItemActionType::moveAndChangeSprite], want.moveAndChangeSprite);
        EXPECT_EQ(actions[ItemActionType::dispose], want.dispose);
        EXPECT_EQ(actions[ItemActionType::changeSprite], want.changeSprite);
        EXPECT_EQ(actions[ItemActionType::eraseSprite], want.eraseSprite);
        // Neither action may appear in shipped tables. Counts are not negative, so a sum of 0
        // means both are 0.
        EXPECT_EQ(actions[ItemActionType::hide] + actions[ItemActionType::none], 0);
        EXPECT_EQ(tools[ToolType::duster], want.duster);
        EXPECT_EQ(tools[ToolType::brush], want.brush);
        EXPECT_EQ(tools[ToolType::sponge], want.sponge);
        // Catches a clean row whose tool is none of the three: it would leave the tool counts
        // right but make this sum too small.
        EXPECT_EQ(actions[ItemActionType::clean], want.duster + want.brush + want.sponge);
    }
    // The totals are written out instead of being summed from the table above, so they check it as
    // well: rotate is 3 + 0 + 0 + 7 + 4 + 5 + 3 + 4 = 26.
    EXPECT_EQ(total[ItemActionType::rotate], 26);
    EXPECT_EQ(total[ItemActionType::move], 87);
    EXPECT_EQ(total[ItemActionType::moveAndChangeSprite], 45);
    EXPECT_EQ(total[ItemActionType::dispose], 31);
    EXPECT_EQ(total[ItemActionType::clean], 59);
    EXPECT_EQ(total[ItemActionType::changeSprite], 14);
    EXPECT_EQ(total[ItemActionType::eraseSprite], 5);
}

// Each room's keys in table order, as runs of one action: "action key key ... | action ...".
TEST(ShippedTables, KeysInTableOrderWithTheirActions) {
    // Adjacent literals are joined as they stand, so a piece that breaks between two words must
    // keep its trailing space or the two would fuse into one. The bar needs spaces around it, as
    // it is recognized only as a word of its own. An action may open several runs in one room, as
    // move does in room 1.
    const std::pair<int, const char*> runs[] = {
        {1,
         "clean Cobweb*1 Cobweb*2 Stain*1 Stain*2 Dirt*1 Dirt*2 | moveAndChangeSprite Pillow_A "
         "Knob_A | changeSprite Blanket_A LampShade_A | eraseSprite Drawer | move Candle Sweater "
         "Benkica Sock2 Sock1 Shorts | rotate Picture1 Picture2 Picture3 | move Rocket PalmTree "
         "BabyMonitor PictureFrame"},
        {2,
         "clean Cobweb*1 Cobweb*2 Stain*1 Stain*2 Dirt*1 Dirt*2 | eraseSprite Door | move "
         "HairCurlers HairBrushRound HairGel HairDryer HairBrushFlat | changeSprite "
         "DoorWashingMachine_A | move Shorts Sweater Benkica Sock1 Sock2 Apple1 Apple2 "
         "ShampooPurple Sponge SoapBotle | moveAndChangeSprite Towel_A HeartBottle_A "
         "ToothBrush_A ToothPaste_A"},
        {3,
         "clean Cobweb*1 Cobweb*2 Dirt*1 Dirt*2 Stain*1 Stain*2 Stain*3 | dispose AppleBad*1 "
         "AppleBad*2 CrumpledPaper*1 CrumpledPaper*2 BrokenPlate BananaBad | move Cup Cactus*1 "
         "Cactus*2 Vinegar Bread | changeSprite Door_A BreadBoxLid_A | moveAndChangeSprite "
         "Cup2_A Plate_A Salt_A Heart_A CuttingBoard_A Fork_A Spoon_A Knife_A Glowe_A "
         "TeaTowel_A"},
        {4,
         "clean Cobweb*1 Cobweb*2 Stain*1 Stain*2 Dirt*1 Dirt*2 | rotate Picture1 Picture2 "
         "Lamp1 Lamp3 Chandelier Crown VaseAndFlowers | moveAndChangeSprite Blanket_A "
         "BookBlue_A BookPink_A Doily_A Flowers_A WheelScrew_A Cushion_A | changeSprite "
         "Curtain_A | move Cactus*1 Cactus*2 CandleBlue CandleWhite TeddyBear CoffeeCup*1 "
         "CoffeeCup*2 Kitty | dispose AppleBad*1 AppleBad*2 Paper CrumpledPaper1*1 "
         "CrumpledPaper1*2 BananaBad"},
        {5,
         "clean Cobweb*1 Cobweb*2 Cobweb*3 Stain*1 Stain*2 Stain*3 Dirt*1 Dirt*2 Dirt*3 | "
         "moveAndChangeSprite Scissors_A Pen_A Pencil_A PinkBook_A GreenBook_A BlueBook_A "
         "BrownBook_A | changeSprite LampSpring_A Vase_A | move Box Quill PinkCandle PalmTree "
         "BlueCandle CoffeeCup | dispose Paper BrokenPlate CrumpledPaper1*1 CrumpledPaper1*2 "
         "Apple Banana | rotate Painting3 Painting2 Chandelier Clock | eraseSprite Curtain"},
        {6,
         "clean Cobweb*1 Cobweb*2 Cobweb*3 Stain*1 Stain*2 Dirt*1 Dirt*2 | dispose Apple*1 "
         "Apple*2 Banana CrumpledPaper*1 CrumpledPaper*2 BrokenPlate | rotate Poster "
         "MushrumShade O Note Painting | move TeaPot LavaLamp FlowerPot1 FlowerPot2 Lego1 Lego2 "
         "Puppy Kitty TeddyBear TeaCup1 TeaCup2 LetterBricks Ball RubberDucky Airplane Car "
         "Elephant Octopuss | changeSprite ToyChestLid_A | moveAndChangeSprite Book_A Book2_A"},
        {7,
         "clean Cobweb*1 Cobweb*2 Cobweb*3 Stain*1 Stain*2 Stain*3 Dirt*1 Dirt*2 Dirt*3 | "
         "eraseSprite Drawer | rotate Picture1 Picture2 Picture3 | dispose BrokenPlate "
         "CrumpledPaper*1 CrumpledPaper*2 CrumpledPaper*3 AppleBad*1 AppleBad*2 BananaBad | "
         "move Shoes1 Shoe2 Shoe3 Shoe4 Shoe5 | changeSprite Stool_A Vase_A | "
         "moveAndChangeSprite Knob_A Vest_A Sweater_A Benka_A Jacket_A Shirt_A | move Shorts "
         "Sock1 Sock2 Sock3 Sock4"},
        {8,
         "clean Cobweb*1 Cobweb*2 Cobweb*3 Stain*1 Stain*2 Stain*3 Dirt*1 Dirt*2 Dirt*3 | "
         "eraseSprite Drawer | changeSprite Door_A Perfume_A Poster_A | moveAndChangeSprite "
         "GreenBook_A PinkBook_A Shoe_A Brush_A Flower_A EyeShadow_A Brush2_A | rotate "
         "Chandelier Lamp Picture1 Picture2 | move CandlePink CandleWhite Powder Perfume2 "
         "HairBrushRound HairBrushFlat HairDryer HairCurlers HairStraightener Wig1 Wig2 Comb "
         "Bracelete Necklace Tiara"},
    };
    for (const auto& [room, text] : runs) {
        std::vector<std::string> expected;
        std::stringstream in(text);
        std::string action;
        // An empty action means that the next word names one. For example "clean Cobweb*1 Cobweb*2
        // | move Candle" unfolds to "clean Cobweb*1", "clean Cobweb*2" and "move Candle", the same
        // form as the list built from the tables.
        for (std::string word; in >> word;) {
            if (word == "|") {
                // Clearing the action is what makes the word after the bar an action and not a
                // key.
                action.clear();
            } else if (action.empty()) {
                action = word;
            } else {
                expected.push_back(action + " " + word);
            }
        }
        std::vector<std::string> actual;
        for (const Row& row : Shipped().Rows(room)) {
            actual.push_back(std::string(ItemActionTypeName(row.data.ACTION)) + " " + row.key);
        }
        // Comparing whole lists catches a missing, extra, renamed or moved row as well as a
        // changed action.
        EXPECT_EQ(actual, expected) << "room " << room;
    }
}

// Cobwebs go with the duster, stains with the sponge, dirt with the brush, and nothing else is
// cleaned; numbered Cobweb*1, Cobweb*2, ... in table order.
TEST(ShippedTables, CleanRowsAreCobwebsStainsAndDirtWithTheirTool) {
    const std::map<std::string, ToolType> toolOf = {
        {"Cobweb", ToolType::duster}, {"Stain", ToolType::sponge}, {"Dirt", ToolType::brush}};
    for (int room = 1; room <= RoomTables::kRoomCount; ++room) {
        // Starts anew in each room, because the numbering after the star begins again at 1 there.
        std::map<std::string, int> seen;
        for (const Row& row : Shipped().Rows(room)) {
            SCOPED_TRACE("room " + std::to_string(room) + " " + row.key);
            // Looks up the part before the star, so "Stain*3" finds the entry for "Stain". A plain
            // "Stain" would find it too, and then fail the key check below.
            const auto tool = toolOf.find(TemplateName(row.key));
            if (tool == toolOf.end()) {
                // Rows outside the three templates must neither be cleaned nor carry a tool, which
                // the counts per room would not notice for a tool on a row of another action.
                EXPECT_NE(row.data.ACTION, ItemActionType::clean);
                EXPECT_EQ(row.data.TOOL, ToolType::none);
                continue;
            }
            EXPECT_EQ(row.data.ACTION, ItemActionType::clean);
            EXPECT_EQ(row.data.TOOL, tool->second);
            // Increments before use, so the first cobweb of a room must be "Cobweb*1" and the next
            // "Cobweb*2"; a gap, a repeat or a swapped order fails.
            const int number = ++seen[tool->first];
            EXPECT_EQ(row.key, tool->first + "*" + std::to_string(number));
        }
    }
}

TEST(ShippedTables, HoldersAndWhatGoesIntoThem) {
    // Describes one holder from both sides: the list in its own row and the rows that name it as
    // their holder. The two factors are inclusive bounds on the END_SCALE_FACTOR of the rows
    // inside, and are equal where these share one value.
    struct Holder {
        int room;
        std::string holder;
        ItemActionType action;
        std::string itemsList;
        std::set<std::string> inside;  // keys of the rows naming this holder
        float minFactor, maxFactor;
        bool destroyWithHolder;
    };
    using A = ItemActionType;
    const Holder expected[] = {
        {1,
         "Drawer",
         A::eraseSprite,
         "Benkica;Sweater;Sock2;Sock1;Shorts",
         {"Sweater", "Benkica", "Sock2", "Sock1", "Shorts"},
         0.6f,
         0.7f,
         true},
        {2,
         "Door",
         A::eraseSprite,
         "HairCurlers;HairBrushRound;HairGel;HairDryer;HairBrushFlat",
         {"HairCurlers", "HairBrushRound", "HairGel", "HairDryer", "HairBrushFlat"},
         0.001f,
         0.001f,
         true},
        {2,
         "DoorWashingMachine_A",
         A::changeSprite,
         "Shorts;Sweater;Benkica;Sock1;Sock2",
         {"Shorts", "Sweater", "Benkica", "Sock1", "Sock2"},
         0.701f,
         0.701f,
         false},
        {3,
         "Door_A",
         A::changeSprite,
         "Cup;Cup2_B;Plate_B",
         {"Cup", "Cup2_A", "Plate_A"},
         1.0f,
         1.0f,
         true},
        {3, "BreadBoxLid_A", A::changeSprite, "Bread", {"Bread"}, 1.0f, 1.0f, true},
        {6,
         "ToyChestLid_A",
         A::changeSprite,
         "Ball;RubberDucky;Airplane;LetterBricks;Car;Elephant;Octopuss",
         {"Ball", "RubberDucky", "Airplane", "LetterBricks", "Car", "Elephant", "Octopuss"},
         0.001f,
         0.001f,
         true},
        {7,
         "Drawer",
         A::eraseSprite,
         "Shorts;Sock1;Sock2;Sock3;Sock4",
         {"Shorts", "Sock1", "Sock2", "Sock3", "Sock4"},
         0.001f,
         0.001f,
         true},
        {8,
         "Drawer",
         A::eraseSprite,
         "Bracelete;Necklace;Tiara",
         {"Bracelete", "Necklace", "Tiara"},
         0.45f,
         0.45f,
         true},
        {8,
         "Door_A",
         A::changeSprite,
         "Comb;Wig2;Wig1;HairStraightener;HairCurlers;HairDryer;HairBrushFlat;HairBrushRound;"
         "Powder",
         {"Comb", "Wig2", "Wig1", "HairStraightener", "HairCurlers", "HairDryer", "HairBrushFlat",
          "HairBrushRound", "Powder"},
         0.6f,
         0.8f,
         true},
    };

    // The room is part of the key because names recur: there is a "Drawer" in rooms 1, 7 and 8,
    // and a "Door_A" in rooms 3 and 8.
    std::set<std::pair<int, std::string>> holderKeys;
    for (const Holder& want : expected) {
        SCOPED_TRACE("room " + std::to_string(want.room) + " holder " + want.holder);
        holderKeys.insert({want.room, want.holder});
        const Row* holder = FindRow(want.room, want.holder);
        // Ends the whole test if the holder is missing, since the pointer is read right after.
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->data.ACTION, want.action);
        // Compares the list as text, so its order counts here; the comparison of sets further down
        // ignores order.
        EXPECT_EQ(holder->data.ITEMS_LIST, want.itemsList);

        std::set<std::string> inside;
        std::set<std::string> recordedNames;
        for (const Row& row : Shipped().Rows(want.room)) {
            // Selects by the name alone, which is enough because only rows of the holder's own
            // room are visited.
            if (row.data.ITEM_HOLDER != want.holder) continue;
            SCOPED_TRACE(row.key);
            inside.insert(row.key);
            EXPECT_TRUE(row.data.ACTION == A::move || row.data.ACTION == A::moveAndChangeSprite);
            EXPECT_EQ(row.data.DESTROY_WITH_I_H, want.destroyWithHolder);
            EXPECT_GE(row.data.END_SCALE_FACTOR, want.minFactor);
            EXPECT_LE(row.data.END_SCALE_FACTOR, want.maxFactor);
            // An eraseSprite holder looks for its children by node name; a changeSprite holder
            // for what was recorded, which is the name with "_A" turned into "_B".
            const std::string name = TemplateName(row.key);
            // Room 3's "Door_A" is a changeSprite holder, so its rows Cup, Cup2_A and Plate_A give
            // Cup, Cup2_B and Plate_B, matching its list. Room 1's "Drawer" is an eraseSprite
            // holder, so its names are taken as they are.
            recordedNames.insert(want.action == A::changeSprite ? BVariantName(name) : name);
        }
        EXPECT_EQ(inside, want.inside);
        const auto listed = SplitList(want.itemsList, EmptyEntries::kKeep);
        // Both sides become sets because rows and list may name the same items in a different
        // order: in room 1 the list starts with Benkica, the table with Sweater.
        EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), recordedNames);
    }

    // No other row holds items or waits for any.
    for (int room = 1; room <= RoomTables::kRoomCount; ++room) {
        for (const Row& row : Shipped().Rows(room)) {
            SCOPED_TRACE("room " + std::to_string(room) + " " + row.key);
            // A row naming a holder that is not in the table above fails here, and so does a row
            // with a list that is not one of those holders. Adding a holder to the game therefore
            // means adding it above too.
            if (!row.data.ITEM_HOLDER.empty()) {
                EXPECT_TRUE(holderKeys.contains({room, row.data.ITEM_HOLDER}));
            }
            if (!row.data.ITEMS_LIST.empty()) {
                EXPECT_TRUE(holderKeys.contains({room, row.key}));
            }
            if (row.data.ITEM_HOLDER.empty()) {
                // The flag refers to a holder, so a row without one must leave it false.
                EXPECT_FALSE(row.data.DESTROY_WITH_I_H);
            }
        }
    }
}

// Twins are two move rows in one room that can trade places: each names the other's end anchor and
// template as its alternative.
TEST(ShippedTables, TwinsNameEachOthersEndAnchor) {
    // The room comes first, then the two keys in either order, as every pair is checked in both
    // directions.
    const std::vector<std::tuple<int, std::string, std::string>> twins = {
        {3, "Cactus*1", "Cactus*2"},
        {4, "Cactus*1", "Cactus*2"},
        {4, "CoffeeCup*1", "CoffeeCup*2"},
        {6, "FlowerPot1", "FlowerPot2"},
        {6, "Lego1", "Lego2"},
        {6, "TeaCup1", "TeaCup2"},
    };
    std::set<std::pair<int, std::string>> twinKeys;
    for (const auto& [room, first, second] : twins) {
        const Row* a = FindRow(room, first);
        const Row* b = FindRow(room, second);
        // Stops before the loop reads either pointer if one of the keys is not in the room.
        ASSERT_TRUE(a && b) << "room " << room << " " << first << "/" << second;
        // Runs the same checks twice with the roles swapped, so a link that holds in one direction
        // only is caught.
        for (const auto& [self, other] : {std::pair{a, b}, std::pair{b, a}}) {
            SCOPED_TRACE("room " + std::to_string(room) + " " + self->key);
            twinKeys.insert({room, self->key});
            EXPECT_EQ(self->data.ACTION, ItemActionType::move);
            // If both had the same end anchor, the alternative would add nothing and the next
            // check would pass without showing a link.
            EXPECT_NE(self->data.END_POS_ANCHOR, other->data.END_POS_ANCHOR);
            EXPECT_EQ(self->data.END_POS_ANCHOR2, other->data.END_POS_ANCHOR);
            // PREFAB2 holds a template name, not a key: for "Cactus*2" it is "Cactus", while
            // "FlowerPot2" has no star and is used whole.
            EXPECT_EQ(self->data.PREFAB2, TemplateName(other->key));
        }
    }
    for (int room = 1; room <= RoomTables::kRoomCount; ++room) {
        for (const Row& row : Shipped().Rows(room)) {
            // Rows outside the pairs must leave both alternative fields empty, so a new pair has
            // to be added to the list above.
            if (twinKeys.contains({room, row.key})) continue;
            EXPECT_EQ(row.data.END_POS_ANCHOR2, "") << "room " << room << " " << row.key;
            EXPECT_EQ(row.data.PREFAB2, "") << "room " << room << " " << row.key;
        }
    }
}

// Anchor names, where end anchors appear, and the range of values the art is sized for.
TEST(ShippedTables, NamesAndValuesFollowTheTableRules) {
    // regex_match has to cover the whole text, so "A12" passes while "A", "A12x" and an empty text
    // fail.
    const std::regex startAnchor("A[0-9]+");
    const std::regex endAnchor("E[0-9]+");
    // The starting values lie far outside the expected range, so the first row replaces both.
    float minScale = 1e9f;
    float maxScale = -1e9f;
    int zeroEndRotations = 0;
    for (int room = 1; room <= RoomTables::kRoomCount; ++room) {
        for (const Row& row : Shipped().Rows(room)) {
            SCOPED_TRACE("room " + std::to_string(room) + " " + row.key);
            const ItemData& d = row.data;
            for (const std::string& anchor : SplitList(d.START_POS_ANCHORS, EmptyEntries::kKeep)) {
                EXPECT_TRUE(std::regex_match(anchor, startAnchor)) << anchor;
            }
            const bool hasEnd = d.ACTION == ItemActionType::move ||
                                d.ACTION == ItemActionType::moveAndChangeSprite ||
                                d.ACTION == ItemActionType::changeSprite;
            if (hasEnd) {
                // The pattern admits one anchor only, so this also requires the field to be filled
                // and to hold no list such as "E1;E2".
                EXPECT_TRUE(std::regex_match(d.END_POS_ANCHOR, endAnchor)) << d.END_POS_ANCHOR;
            } else {
                EXPECT_EQ(d.END_POS_ANCHOR, "");
            }
            if (!d.ITEM_HOLDER.empty()) {
                // Only rows that move can wait for a holder, and only rows whose sprite changes or
                // is erased can list items.
                EXPECT_TRUE(d.ACTION == ItemActionType::move ||
                            d.ACTION == ItemActionType::moveAndChangeSprite);
            }
            if (!d.ITEMS_LIST.empty()) {
                EXPECT_TRUE(d.ACTION == ItemActionType::changeSprite ||
                            d.ACTION == ItemActionType::eraseSprite);
            }
            // Takes both axes, so a row scaled unevenly counts with its smaller and its larger
            // side.
            minScale = std::min({minScale, d.SCALE.x, d.SCALE.y});
            maxScale = std::max({maxScale, d.SCALE.x, d.SCALE.y});
            // An exact comparison is meant here: 0.01 must not count as zero.
            if (d.END_ROT == 0.0f) ++zeroEndRotations;
        }
    }
    // Whole numbers of this size are exact in a float, so plain equality is enough. The two limits
    // must actually occur in the tables, not merely bound them.
    EXPECT_EQ(minScale, 21.0f);
    EXPECT_EQ(maxScale, 110.0f);
    EXPECT_EQ(zeroEndRotations, 1);  // room 6 "Book_A"; upright ends are written 0.01
}

// Compares a few rows field by field with records built by hand, which covers values that the
// broader tests leave open, such as start anchors and start rotation.
TEST(ShippedTables, ExactRows) {
    // Sets only its action and anchors; the rest is the record's defaults.
    ItemData box;
    box.ACTION = ItemActionType::move;
    box.START_POS_ANCHORS = "A11";
    box.END_POS_ANCHOR = "E5";
    const Row* row = FindRow(5, "Box");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->data, box);
    // The row gives no end rotation, so the field must still hold the constant that marks this.
    EXPECT_EQ(row->data.END_ROT, ItemData::kKeepRotation);

    ItemData cobweb;
    cobweb.ACTION = ItemActionType::clean;
    cobweb.SCALE = {40.0f, 40.0f};
    cobweb.START_POS_ANCHORS = "A1;A3";
    cobweb.START_ROT = -45;
    cobweb.TOOL = ToolType::duster;
    // The pointer is reassigned inside the assertion, which evaluates its argument once and ends
    // the test on null, so the next line can read the new row.
    ASSERT_NE(row = FindRow(1, "Cobweb*1"), nullptr);
    EXPECT_EQ(row->data, cobweb);

    // Covers a row that goes into a holder: the holder's name, the shrink factor and the flag must
    // arrive together, while fields not set here keep their defaults.
    ItemData sock;
    sock.ACTION = ItemActionType::move;
    sock.END_SCALE_FACTOR = 0.7f;
    sock.END_POS_ANCHOR = "E11";
    sock.START_POS_ANCHORS = "A27;A28;A33";
    sock.ITEM_HOLDER = "Drawer";
    sock.DESTROY_WITH_I_H = true;
    ASSERT_NE(row = FindRow(1, "Sock1"), nullptr);
    EXPECT_EQ(row->data, sock);

    ASSERT_NE(row = FindRow(3, "Cup2_A"), nullptr);
    EXPECT_EQ(row->data.START_ROT, 90);
    // Negative one is an angle like others, distinct from the constant for an absent rotation; the
    // same goes for the 0 of "Book_A" below.
    EXPECT_EQ(row->data.END_ROT, -1.0f);
    ASSERT_NE(row = FindRow(6, "Book_A"), nullptr);
    EXPECT_EQ(row->data.END_ROT, 0.0f);
}

}  // namespace
}  // namespace tidy
