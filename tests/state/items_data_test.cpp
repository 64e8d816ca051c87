/*
 * Checks how ItemsData turns a source of room tables into the maps the game walks. SetSource
 * supplies the rows, Init fills the requested room's map if it is still empty, and ActiveRoom then
 * points at that map. All of this is static state shared between tests, so the fixture resets it
 * around each one. The last test covers the ordered map on its own.
 */
#include "state/items_data.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace tidy {
namespace {

// Loaded from disk once, on first use; being static, it outlives every test that hands its address
// to SetSource.
const RoomTables& Shipped() {
    static const RoomTables tables = RoomTables::FromFile(NEATNEST_CONTENT_DIR "/tables/rooms.json");
    return tables;
}

OrderedItemMap* const kRooms[] = {&ItemsData::Room1, &ItemsData::Room2, &ItemsData::Room3,
                                  &ItemsData::Room4, &ItemsData::Room5, &ItemsData::Room6,
                                  &ItemsData::Room7, &ItemsData::Room8};

std::vector<std::string> Keys(const OrderedItemMap& map) {
    std::vector<std::string> keys;
    for (const auto& [key, data] : map) keys.push_back(key);
    return keys;
}

class ItemsDataTest : public testing::Test {
  protected:
    // The reset before a test gives it empty tables and no source; the one after it drops pointers
    // to a source local to the test body, which is gone by then.
    void SetUp() override { ItemsData::ResetForTests(); }
    void TearDown() override { ItemsData::ResetForTests(); }
};

TEST_F(ItemsDataTest, EachRoomWalksInTableOrderThroughActiveRoom) {
    ItemsData::SetSource(&Shipped());
    for (int room = 1; room <= 8; ++room) {
        ItemsData::Init(room);
        SCOPED_TRACE("room " + std::to_string(room));
        ASSERT_EQ(ItemsData::ActiveRoom, kRooms[room - 1]);
        const auto& rows = Shipped().Rows(room);
        // An assert, not an expect: the loop below indexes rows by the map's length, so a longer
        // map would read past the end.
        ASSERT_EQ(ItemsData::ActiveRoom->size(), rows.size());
        std::size_t i = 0;
        for (const auto& [key, data] : *ItemsData::ActiveRoom) {
            EXPECT_EQ(key, rows[i].key);
            EXPECT_EQ(data, rows[i].data);
            ++i;
        }
    }
    ItemsData::Init(1);
    const auto keys = Keys(*ItemsData::ActiveRoom);
    // The loop compares the map with the very tables it was filled from; these literal keys also
    // pin the order to the shipped content.
    EXPECT_EQ(keys.front(), "Cobweb*1");
    EXPECT_EQ(keys.back(), "PictureFrame");
}

TEST_F(ItemsDataTest, SecondInitReusesTheFilledTable) {
    ItemsData::SetSource(&Shipped());
    ItemsData::Init(3);
    const ItemData* cup = ItemsData::Room3.Find("Cup2_A");
    ASSERT_NE(cup, nullptr);

    // Even a different source does not refill a table that already has rows.
    const RoomTables other =
        RoomTables::FromText(R"({"rooms":[)"
                             R"({"room":1,"rows":[{"key":"X","START_POS_ANCHORS":"A1"}]},)"
                             R"({"room":2,"rows":[{"key":"X","START_POS_ANCHORS":"A1"}]},)"
                             R"({"room":3,"rows":[{"key":"X","START_POS_ANCHORS":"A1"}]},)"
                             R"({"room":4,"rows":[{"key":"X","START_POS_ANCHORS":"A1"}]},)"
                             R"({"room":5,"rows":[{"key":"X","START_POS_ANCHORS":"A1"}]},)"
                             R"({"room":6,"rows":[{"key":"X","START_POS_ANCHORS":"A1"}]},)"
                             R"({"room":7,"rows":[{"key":"X","START_POS_ANCHORS":"A1"}]},)"
                             R"({"room":8,"rows":[{"key":"X","START_POS_ANCHORS":"A1"}]}]})",
                             "other.json");
    ItemsData::SetSource(&other);
    ItemsData::Init(3);

    EXPECT_EQ(ItemsData::ActiveRoom, &ItemsData::Room3);
    // A refill from the second source would have brought in the key X; the old row count and the
    // missing X show that none took place.
    EXPECT_EQ(ItemsData::Room3.size(), 30u);
    EXPECT_EQ(ItemsData::Room3.Find("Cup2_A"), cup);  // the same record, not a copy
    EXPECT_EQ(ItemsData::Room3.Find("X"), nullptr);
}

TEST_F(ItemsDataTest, RoomOutsideOneToEightChangesNothing) {
    ItemsData::SetSource(&Shipped());
    ItemsData::Init(2);
    for (int room : {9, 0, -1}) {
        ItemsData::Init(room);
        EXPECT_EQ(ItemsData::ActiveRoom, &ItemsData::Room2) << room;
    }
    // Init fills just the room it is asked for: after Init(2) and three refused numbers, room 2
    // alone has rows.
    for (int room = 1; room <= 8; ++room) {
        EXPECT_EQ(kRooms[room - 1]->empty(), room != 2) << room;
    }
}

TEST_F(ItemsDataTest, OutOfRangeFirstInitLeavesAnEmptyActiveRoom) {
    // No source is needed for a number that fills nothing.
    ItemsData::Init(0);
    ASSERT_NE(ItemsData::ActiveRoom, nullptr);
    EXPECT_TRUE(ItemsData::ActiveRoom->empty());
    // The fallback is a map of its own, so code that walks ActiveRoom sees no rows and no room's
    // table stands in for it.
    for (OrderedItemMap* room : kRooms) EXPECT_NE(ItemsData::ActiveRoom, room);
}

TEST_F(ItemsDataTest, InitWithoutSourceThrowsAndChangesNothing) {
    OrderedItemMap* before = ItemsData::ActiveRoom;
    EXPECT_THROW(ItemsData::Init(1), std::logic_error);
    EXPECT_EQ(ItemsData::ActiveRoom, before);
    EXPECT_TRUE(ItemsData::Room1.empty());
}

TEST(OrderedItemMap, KeepsInsertionOrderAndUniqueKeys) {
    OrderedItemMap map;
    ItemData plate;
    plate.START_POS_ANCHORS = "A2";
    map.Add("Pillow_A", {});
    map.Add("Cup", {});
    map.Add("Plate", plate);
    EXPECT_EQ(Keys(map), (std::vector<std::string>{"Pillow_A", "Cup", "Plate"}));

    // A duplicate key is refused outright: the size stays 3 and Cup keeps its empty anchors
    // instead of taking the A2 of plate.
    EXPECT_THROW(map.Add("Cup", plate), std::invalid_argument);
    EXPECT_EQ(map.size(), 3u);
    ASSERT_NE(map.Find("Plate"), nullptr);
    EXPECT_EQ(map.Find("Plate")->START_POS_ANCHORS, "A2");
    EXPECT_EQ(map.Find("Cup")->START_POS_ANCHORS, "");
    // The lookup takes the whole key, so a star suffix is not stripped to reach Cup.
    EXPECT_EQ(map.Find("Cup*1"), nullptr);
}

}  // namespace
}  // namespace tidy
