/*
 * Holds the item tables of the eight rooms and selects the active one. SetSource must supply the
 * loaded tables before Init first fills a room; Init copies the rows into that room's map and
 * points ActiveRoom at it. Maps keep rows in the order they were added and refuse duplicate keys.
 */
#include "state/items_data.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace tidy {

void OrderedItemMap::Add(std::string key, ItemData data) {
    if (Find(key) != nullptr) {
        throw std::invalid_argument("OrderedItemMap::Add: key \"" + key + "\" is already present");
    }
    entries_.push_back(Entry{std::move(key), std::move(data)});
}

const ItemData* OrderedItemMap::Find(std::string_view key) const {
    // A linear search, run for every Add as well, so filling a table takes quadratic time in its
    // rows.
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [key](const Entry& entry) { return entry.key == key; });
    return it == entries_.end() ? nullptr : &it->data;
}

OrderedItemMap ItemsData::Room1;
OrderedItemMap ItemsData::Room2;
OrderedItemMap ItemsData::Room3;
OrderedItemMap ItemsData::Room4;
OrderedItemMap ItemsData::Room5;
OrderedItemMap ItemsData::Room6;
OrderedItemMap ItemsData::Room7;
OrderedItemMap ItemsData::Room8;
OrderedItemMap ItemsData::noRoom_;
// Starts at an empty table, so there is something to point at before a room is chosen.
OrderedItemMap* ItemsData::ActiveRoom = &ItemsData::noRoom_;
const RoomTables* ItemsData::source_ = nullptr;

OrderedItemMap* ItemsData::Table(int room) {
    switch (room) {
        case 1:
            return &Room1;
        case 2:
            return &Room2;
        case 3:
            return &Room3;
        case 4:
            return &Room4;
        case 5:
            return &Room5;
        case 6:
            return &Room6;
        case 7:
            return &Room7;
        case 8:
            return &Room8;
        default:
            return nullptr;
    }
}

void ItemsData::Init(int room) {
    OrderedItemMap* table = Table(room);
    // An unknown room number leaves the previous ActiveRoom in place.
    if (table == nullptr) return;
    // A table is filled once; replays reuse the same records.
    if (table->empty()) {
        if (source_ == nullptr) {
            throw std::logic_error("ItemsData::Init(" + std::to_string(room) +
                                   "): no room tables installed; call ItemsData::SetSource "
                                   "with the loaded tables first");
        }
        for (const RoomTables::Row& row : source_->Rows(room)) table->Add(row.key, row.data);
    }
    ActiveRoom = table;
}

void ItemsData::SetSource(const RoomTables* tables) {
    // Only the pointer is kept, so the tables must stay alive while Init may still read them.
    source_ = tables;
}

void ItemsData::ResetForTests() {
    // Table's result is used unchecked, so kRoomCount must not exceed the rooms its switch
    // handles.
    for (int room = 1; room <= RoomTables::kRoomCount; ++room) Table(room)->Clear();
    noRoom_.Clear();
    source_ = nullptr;
    ActiveRoom = &noRoom_;
}

}  // namespace tidy
