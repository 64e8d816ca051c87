#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "state/item_data.h"
#include "state/room_tables.h"

namespace tidy {

// Map from item key to its record that walks in insertion order: level set-up creates the
// items in table order, so a sorted or hashed map would not do.
class OrderedItemMap {
  public:
    struct Entry {
        std::string key;
        ItemData data;
    };
    using const_iterator = std::vector<Entry>::const_iterator;

    // Keys are unique; adding one that is already there throws std::invalid_argument.
    void Add(std::string key, ItemData data);
    // nullptr when the key is not in the map.
    const ItemData* Find(std::string_view key) const;

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    void Clear() { entries_.clear(); }

  private:
    // A room has at most a few dozen rows; a linear search beats keeping a second index.
    std::vector<Entry> entries_;
};

// The eight room tables, filled on first use from the loaded content, and the table of the
// level being played.
class ItemsData {
  public:
    static OrderedItemMap Room1;
    static OrderedItemMap Room2;
    static OrderedItemMap Room3;
    static OrderedItemMap Room4;
    static OrderedItemMap Room5;
    static OrderedItemMap Room6;
    static OrderedItemMap Room7;
    static OrderedItemMap Room8;
    // Starts at an empty map of its own; after Init it is one of Room1..Room8.
    static OrderedItemMap* ActiveRoom;

    // Room 1..8: fills that room's table from the source if it is still empty, then makes it
    // the active table. Any other number changes nothing. Throws std::logic_error when a table
    // must be filled and no source is installed.
    static void Init(int room);

    // Installed by the app once the tables are loaded, before the first level. The tables
    // must outlive every later Init.
    static void SetSource(const RoomTables* tables);

    // Empties all nine maps, forgets the source and points ActiveRoom back at its empty map.
    static void ResetForTests();

  private:
    static OrderedItemMap* Table(int room);

    static OrderedItemMap noRoom_;
    static const RoomTables* source_;
};

}  // namespace tidy
