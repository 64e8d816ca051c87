/*
 * Runs CheckRoomContent twice: over the shipped content, where it must find nothing, and over a
 * damaged copy, where it must name both removed entries. Each test builds an Engine on the content
 * folder before the check, which is itself handed just the tables read from that folder. The
 * second test damages the room file and leaves the tables alone, so the two disagree.
 */
#include "level/content_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "state/room_tables.h"

namespace tidy::test {
namespace {

TEST(ContentCheck, ShippedRoomsSupplyEverythingTheirTablesName) {
    EngineOptions o;
    o.contentDir = NEATNEST_CONTENT_DIR;
    o.storeFile = std::filesystem::temp_directory_path() / "neatnest-check" / "s.json";
    Engine e(o);
    RoomTables tables = RoomTables::FromFile(o.contentDir / "tables" / "rooms.json");
    auto problems = CheckRoomContent(tables);
    std::string all;
    for (auto& p : problems) all += p + "\n";
    EXPECT_TRUE(problems.empty()) << all;
}

TEST(ContentCheck, AMissingNameIsReportedByRoomRowAndName) {
    // A copy of the shipped content with one anchor and one B variant taken out of room 1.
    auto dir = std::filesystem::temp_directory_path() / "neatnest-check-bad";
    // Leftovers of an aborted run would make the copy throw, since no overwrite option is given.
    std::filesystem::remove_all(dir);
    std::filesystem::copy(NEATNEST_CONTENT_DIR, dir, std::filesystem::copy_options::recursive);
    nlohmann::json room;
    std::ifstream(dir / "rooms" / "room1.json") >> room;
    room["anchors"].erase("E2");
    room["templates"].erase("Pillow_B");
    std::ofstream(dir / "rooms" / "room1.json") << room.dump();
    EngineOptions o;
    o.contentDir = dir;
    o.storeFile = dir / "s.json";
    Engine e(o);
    RoomTables tables = RoomTables::FromFile(dir / "tables" / "rooms.json");
    auto problems = CheckRoomContent(tables);
    // Matches whole messages, so their wording is under test too.
    auto has = [&](const std::string& s) {
        return std::any_of(problems.begin(), problems.end(), [&](auto& p) { return p == s; });
    };
    EXPECT_TRUE(has("Room 1, row 7 (Pillow_A): no end anchor 'E2'"));
    EXPECT_TRUE(has("Room 1, row 7 (Pillow_A): no B variant 'Pillow_B'"));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tidy::test
