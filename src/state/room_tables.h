#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "state/item_data.h"

namespace tidy {

// The eight room item tables as shipped in content/tables/rooms.json, checked field by field
// when loaded. Any mistake throws ContentError with one line: file, JSON path, what was expected.
class RoomTables {
  public:
    static constexpr int kRoomCount = 8;

    struct Row {
        std::string key;  // template name, optionally followed by '*' and a number
        ItemData data;
    };

    static RoomTables FromFile(const std::filesystem::path& file);
    static RoomTables FromText(std::string_view text, std::string_view fileName);

    // Rows of room 1..8 in table order. Other numbers throw std::out_of_range.
    const std::vector<Row>& Rows(int room) const;

  private:
    std::array<std::vector<Row>, kRoomCount> rooms_;
};

}  // namespace tidy
