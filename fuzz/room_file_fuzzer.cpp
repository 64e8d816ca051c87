// A room file read as the game reads it: from a content folder through the content library, then
// checked by the room reader. A mistake is a ContentError; anything else is a finding. The layout
// scan reads the same text: where both reads accept it, they must agree.
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/content_library.h"
#include "level/room_content.h"
#include "temp_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const tidy::fuzz::TempFolder folder("room-file");
    static tidy::ContentLibrary content(folder.Path());
    const std::string file = tidy::RoomContent::File(1);
    folder.Write(file, data, size);
    const std::optional<tidy::RoomContent> layout = tidy::RoomContent::ParseLayout(
        std::string_view(reinterpret_cast<const char*>(data), size), file);
    try {
        const auto room = tidy::RoomContent::Parse(content.ReadJson(file), file);
        for (const auto& [name, at] : room.anchors) room.ToContainer(at);
        if (layout &&
            (layout->anchors != room.anchors || layout->backgroundSize != room.backgroundSize ||
             layout->trash.has_value() != room.trash.has_value() ||
             (room.trash && (layout->trash->center != room.trash->center ||
                             layout->trash->radius != room.trash->radius))))
            std::abort();
    } catch (const tidy::ContentError&) {
    }
    return 0;
}
