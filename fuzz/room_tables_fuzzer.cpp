// The room tables loader on any text. A mistake is a ContentError; anything else is a finding.
#include <string_view>

#include "state/content_error.h"
#include "state/room_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const auto tables = tidy::RoomTables::FromText(
            std::string_view(reinterpret_cast<const char*>(data), size), "tables/rooms.json");
        for (int room = 1; room <= tidy::RoomTables::kRoomCount; ++room) tables.Rows(room);
    } catch (const tidy::ContentError&) {
    }
    return 0;
}
