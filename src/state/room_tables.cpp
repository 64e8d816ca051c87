/*
 * Turns the JSON text of the room tables into rows of ItemData and stops at the first mistake with
 * a ContentError. FromFile reads the bytes and hands them to FromText, which runs a Loader over
 * them; the Loader parses, checks the top level, then goes down room by room and row by row. The
 * position travels along as a growing path string such as rooms[2].rows[5], so a failure can say
 * where it is. Shape is checked before contents, because the later steps rely on it. Tables are
 * handed out only after eight distinct rooms have loaded.
 */
#include "state/room_tables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "platform/content_json.h"
#include "state/content_error.h"
#include "state/item_names.h"

namespace tidy {
namespace {

// Keeps the document's member order, so the first mistake reported is the first in the file.
using Json = nlohmann::ordered_json;

// The fields a row may have, used both to refuse unknown names and to list the choices in that
// error. LoadRow has one branch for each name; a name added here without a branch there would be
// accepted and its value dropped.
constexpr std::array<std::string_view, 14> kRowFields = {
    "key",
    "ACTION",
    "SCALE",
    "END_SCALE_FACTOR",
    "END_POS_ANCHOR",
    "START_POS_ANCHORS",
    "START_ROT",
    "END_ROT",
    "TOOL",
    "ITEM_HOLDER",
    "DESTROY_WITH_I_H",
    "ITEMS_LIST",
    "END_POS_ANCHOR2",
    "PREFAB2",
};

std::string JoinNames(auto names) {
    std::string out;
    for (std::string_view name : names) {
        if (!out.empty()) out += ", ";
        out += name;
    }
    return out;
}

// Counts from 0 up to none, so the list in the error is complete only while none stays the last
// enumerator and the values have no gaps. ToolNames depends on the same order in ToolType.
std::string ActionNames() {
    std::vector<std::string_view> names;
    for (int i = 0; i <= static_cast<int>(ItemActionType::none); ++i) {
        names.push_back(ItemActionTypeName(static_cast<ItemActionType>(i)));
    }
    return JoinNames(names);
}

std::string ToolNames() {
    std::vector<std::string_view> names;
    for (int i = 0; i <= static_cast<int>(ToolType::none); ++i) {
        names.push_back(ToolTypeName(static_cast<ToolType>(i)));
    }
    return JoinNames(names);
}

// Short, single-line description of what was found, for error messages.
std::string Describe(const Json& value) {
    if (value.is_array()) return "an array of " + std::to_string(value.size());
    if (value.is_object()) return "an object";
    // dump() escapes control characters, so the message stays on one line.
    std::string text = value.dump();
    // Long values are cut so that one bad field cannot flood the message: a dump of 60 bytes is
    // shown as its first 48 followed by "...".
    constexpr std::size_t kMaxShown = 48;
    if (text.size() > kMaxShown) text = text.substr(0, kMaxShown) + "...";
    return text;
}

// Goes through Json so that a key is quoted, escaped and shortened in the same way as a value
// found in the file.
std::string QuotedKey(std::string_view text) {
    return Describe(Json(std::string(text)));
}

// Uses SplitList in its default mode, unlike the START_POS_ANCHORS check, which asks for empty
// entries to be kept.
std::size_t CountNonEmpty(std::string_view list) {
    return SplitList(list).size();
}

// The part before '*' becomes a resource path and a node name, so it is kept to plain
// identifier characters; the part after '*' only tells rows of one template apart.
bool IsValidKey(std::string_view key) {
    const auto isNameChar = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_';
    };
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const std::size_t star = key.find('*');
    // Without a '*', star is npos and substr gives the whole key. "Cup*12" splits into "Cup" and
    // "12"; "Cup*" fails below for its empty number, and "Cup*1*2" fails because the second '*' is
    // not a digit.
    const std::string_view name = key.substr(0, star);
    if (name.empty() || !std::all_of(name.begin(), name.end(), isNameChar)) return false;
    if (star == std::string_view::npos) return true;
    const std::string_view number = key.substr(star + 1);
    return !number.empty() && std::all_of(number.begin(), number.end(), isDigit);
}

class Loader {
  public:
    using Rooms = std::array<std::vector<RoomTables::Row>, RoomTables::kRoomCount>;

    explicit Loader(std::string_view file) : file_(file) {}

    Rooms Load(std::string_view text) {
        const Json doc = Parse(text);
        if (!doc.is_object()) {
            Fail("top level", Expected("an object {\"rooms\": [...]}", doc));
        }
        for (const auto& [name, value] : doc.items()) {
            if (name != "rooms") Fail(PathKey("", name), "unknown field; expected only \"rooms\"");
        }
        const auto rooms = doc.find("rooms");
        if (rooms == doc.end()) {
            Fail("rooms", "missing; expected an array with one entry for each room 1 to 8");
        }
        if (!rooms->is_array()) {
            Fail("rooms", Expected("an array with one entry for each room 1 to 8", *rooms));
        }

        Rooms result;
        // For each room number, the index of the entry that supplied it. Entries may come in any
        // order: an entry at index 0 with room 3 fills slot 2. The stored index lets a duplicate
        // name the earlier entry, and a slot still unset after the loop is a missing room.
        std::array<std::optional<std::size_t>, RoomTables::kRoomCount> entryOf;
        for (std::size_t i = 0; i < rooms->size(); ++i) {
            const std::string path = "rooms[" + std::to_string(i) + "]";
            const Json& entry = (*rooms)[i];
            // Has to come before LoadRows, which takes for granted that the entry is an object. It
            // also keeps the number within 1 to 8, so room - 1 is a valid index from 0 to 7.
            const int room = LoadRoomNumber(entry, path);
            auto& seen = entryOf[static_cast<std::size_t>(room - 1)];
            if (seen) {
                Fail(path + ".room", "room " + std::to_string(room) + " is also rooms[" +
                                         std::to_string(*seen) + "]; expected each room once");
            }
            seen = i;
            result[static_cast<std::size_t>(room - 1)] = LoadRows(entry, path);
        }
        for (int room = 1; room <= RoomTables::kRoomCount; ++room) {
            if (!entryOf[static_cast<std::size_t>(room - 1)]) {
                Fail("rooms", "room " + std::to_string(room) +
                                  " is missing; expected one entry for each room 1 to 8");
            }
        }
        return result;
    }

  private:
    // Being noreturn matters to the callers: they go on to dereference an optional or an iterator
    // right after a failed check would have called this, with no else branch.
    [[noreturn]] void Fail(const std::string& path, const std::string& what) const {
        throw ContentError(file_ + ": " + path + ": " + what);
    }

    static std::string Expected(const std::string& what, const Json& found) {
        return "expected " + what + ", found " + Describe(found);
    }

    // The JSON library keeps the last of two equal member names without a word. A doubled field
    // would silently drop a value from the tables, so the parse refuses it, naming where it is.
    Json Parse(std::string_view text) const {
        return ParseContentJson<Json>(
            text, file_,
            [this](const std::string& path, const std::string& key, std::set<std::string>& seen) {
                // insert reports false when the name is already in the set, which is how the
                // second use of a field is noticed.
                if (!seen.insert(key).second)
                    Fail(path, "field given twice; expected each field once");
            });
    }

    // Runs before the members are looked up, so a misspelt field is reported as unknown under its
    // own name and not as a missing field. The allowed list is also what the message prints.
    void CheckFields(const Json& object, const std::string& path, auto allowed) const {
        for (const auto& [name, value] : object.items()) {
            if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) {
                Fail(PathKey(path, name), "unknown field; expected one of " + JoinNames(allowed));
            }
        }
    }

    int LoadRoomNumber(const Json& entry, const std::string& path) const {
        if (!entry.is_object()) {
            Fail(path, Expected("an object {\"room\": n, \"rows\": [...]}", entry));
        }
        CheckFields(entry, path, std::array<std::string_view, 2>{"room", "rows"});
        const auto room = entry.find("room");
        if (room == entry.end()) Fail(path + ".room", "missing; expected a room number 1 to 8");
        // The type is settled before the range: a value that is no integer gives nullopt here and
        // ends in the same message as 0 or 9.
        const auto number = ToInt32(*room);
        if (!number || *number < 1 || *number > RoomTables::kRoomCount) {
            Fail(path + ".room", Expected("a room number 1 to 8", *room));
        }
        return *number;
    }

    std::vector<RoomTables::Row> LoadRows(const Json& entry, const std::string& roomPath) const {
        const std::string path = roomPath + ".rows";
        const auto rows = entry.find("rows");
        if (rows == entry.end()) Fail(path, "missing; expected an array of the room's items");
        if (!rows->is_array()) Fail(path, Expected("an array of the room's items", *rows));
        // A room without rows would be a level with nothing to do.
        if (rows->empty()) Fail(path, "empty; expected at least one item");

        std::vector<RoomTables::Row> result;
        // Remembers the row in which each key first appeared. Keys must be unique within a room
        // because OrderedItemMap::Add throws on a second one; the same key in two rooms is fine,
        // since this map is new for each call.
        std::map<std::string, std::size_t, std::less<>> rowOfKey;
        for (std::size_t i = 0; i < rows->size(); ++i) {
            const std::string rowPath = path + "[" + std::to_string(i) + "]";
            RoomTables::Row row = LoadRow((*rows)[i], rowPath);
            // The key is copied into the map here, before the row is moved into the result. On a
            // duplicate, emplace leaves the old element alone, so it->second is still the index of
            // the earlier row.
            const auto [it, added] = rowOfKey.emplace(row.key, i);
            if (!added) {
                Fail(rowPath + ".key", QuotedKey(row.key) + " is also rows[" +
                                           std::to_string(it->second) +
                                           "]; expected keys unique within a room");
            }
            result.push_back(std::move(row));
        }
        return result;
    }

    // Walks the members in file order and writes each into its ItemData field. Only key and
    // START_POS_ANCHORS are required; a field that is left out keeps the value ItemData starts
    // with.
    RoomTables::Row LoadRow(const Json& row, const std::string& path) const {
        if (!row.is_object()) Fail(path, Expected("an object describing one item", row));
        CheckFields(row, path, kRowFields);

        RoomTables::Row result;
        ItemData& d = result.data;
        bool hasKey = false;
        bool hasStartAnchors = false;
        for (const auto& [name, value] : row.items()) {
            const std::string at = PathKey(path, name);
            if (name == "key") {
                const std::string& key = Text(value, at);
                if (!IsValidKey(key)) {
                    Fail(at, Expected("a template name of letters, digits and '_', optionally "
                                      "followed by '*' and a number",
                                      value));
                }
                result.key = key;
                hasKey = true;
            } else if (name == "ACTION") {
                const auto action = ItemActionTypeFromName(Text(value, at));
                if (!action) Fail(at, Expected("one of " + ActionNames(), value));
                d.ACTION = *action;
            } else if (name == "SCALE") {
                // Both factors have to be given: a single number or a one-element array is
                // refused, so value[0] and value[1] below exist.
                if (!value.is_array() || value.size() != 2) {
                    Fail(at, Expected("an array of two numbers [x, y]", value));
                }
                d.SCALE.x = Float(value[0], at + "[0]");
                d.SCALE.y = Float(value[1], at + "[1]");
            } else if (name == "END_SCALE_FACTOR") {
                d.END_SCALE_FACTOR = Float(value, at);
            } else if (name == "END_POS_ANCHOR") {
                d.END_POS_ANCHOR = Text(value, at);
            } else if (name == "START_POS_ANCHORS") {
                d.START_POS_ANCHORS = Text(value, at);
                // Set-up picks one entry at random: an empty one would fail only now and then.
                const auto parts = SplitList(d.START_POS_ANCHORS, EmptyEntries::kKeep);
                // Because empty entries were kept by the split, the gap in "A;;B" is still there
                // as an empty string and is refused.
                if (std::any_of(parts.begin(), parts.end(),
                                [](const std::string& p) { return p.empty(); })) {
                    Fail(at, Expected("one or more anchor names separated by ';'", value));
                }
                hasStartAnchors = true;
            } else if (name == "START_ROT") {
                // START_ROT is stored as a whole number, so it goes through ToInt32, while END_ROT
                // below may have a fraction.
                const auto degrees = ToInt32(value);
                if (!degrees) Fail(at, Expected("a whole number of degrees", value));
                d.START_ROT = *degrees;
            } else if (name == "END_ROT") {
                d.END_ROT = Float(value, at);
            } else if (name == "TOOL") {
                const auto tool = ToolTypeFromName(Text(value, at));
                if (!tool) Fail(at, Expected("one of " + ToolNames(), value));
                d.TOOL = *tool;
            } else if (name == "ITEM_HOLDER") {
                d.ITEM_HOLDER = Text(value, at);
            } else if (name == "DESTROY_WITH_I_H") {
                // ReadBool writes straight into the field and its result only says whether the
                // value was usable.
                if (!ReadBool(value, d.DESTROY_WITH_I_H))
                    Fail(at, Expected("true or false", value));
            } else if (name == "ITEMS_LIST") {
                d.ITEMS_LIST = Text(value, at);
            } else if (name == "END_POS_ANCHOR2") {
                d.END_POS_ANCHOR2 = Text(value, at);
            } else if (name == "PREFAB2") {
                d.PREFAB2 = Text(value, at);
            }
        }
        if (!hasKey) Fail(path + ".key", "missing; expected the item key");
        if (!hasStartAnchors) {
            Fail(path + ".START_POS_ANCHORS",
                 "missing; expected one or more anchor names separated by ';'");
        }
        // A drop on alternative k shows template k, so the two lists must pair up.
        const std::size_t anchors = CountNonEmpty(d.END_POS_ANCHOR2);
        // Counted after the loop because the two fields may stand in either order in the file. Two
        // anchors with one template give "1 template name(s) for 2 END_POS_ANCHOR2 entries".
        const std::size_t templates = CountNonEmpty(d.PREFAB2);
        if (anchors != templates) {
            Fail(path + ".PREFAB2", std::to_string(templates) + " template name(s) for " +
                                        std::to_string(anchors) +
                                        " END_POS_ANCHOR2 entries; expected one for each");
        }
        return result;
    }

    // The reference points into the parsed document, which Load keeps alive until the last row is
    // built. Callers copy the text into the row before then.
    const std::string& Text(const Json& value, const std::string& path) const {
        if (!value.is_string()) Fail(path, Expected("a text", value));
        return value.get_ref<const std::string&>();
    }

    float Float(const Json& value, const std::string& path) const {
        if (!value.is_number()) Fail(path, Expected("a number", value));
        const double number = value.get<double>();
        // The check is made on the double, before the cast, because converting a value beyond
        // float's range is undefined behaviour. 1e39 is refused, as the limit is about 3.4e38; a
        // value such as 0.1 is only rounded to the nearest float.
        if (std::abs(number) > std::numeric_limits<float>::max()) {
            Fail(path, Expected("a number within float range", value));
        }
        return static_cast<float>(number);
    }

    // Turns ReadInt's success flag and output argument into an optional, so a refused value cannot
    // be mistaken for a real 0.
    static std::optional<int32_t> ToInt32(const Json& value) {
        int number = 0;
        if (!ReadInt(value, number)) return std::nullopt;
        return number;
    }

    std::string file_;
};

}  // namespace

RoomTables RoomTables::FromFile(const std::filesystem::path& file) {
    const std::string name = file.string();
    // Binary mode keeps the platform from translating line ends, so the parser sees the bytes as
    // they are on disk.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(name + ": cannot open; expected the room tables file here");
    std::ostringstream text;
    text << in.rdbuf();
    // Looks at the input stream, not at text: inserting an empty file sets the fail bit on text
    // only, so an empty file goes on to the parser as empty text and is judged there.
    if (in.bad()) throw ContentError(name + ": read failed; expected a readable file");
    return FromText(text.str(), name);
}

// The file name serves error messages alone; nothing is opened here. If Load throws, the exception
// leaves before tables is returned, so a caller never gets half-filled tables.
RoomTables RoomTables::FromText(std::string_view text, std::string_view fileName) {
    RoomTables tables;
    tables.rooms_ = Loader(fileName).Load(text);
    return tables;
}

// The reference stays valid only as long as this RoomTables lives and is not assigned to. Room 1
// is at index 0 and room 8 at index 7, hence the range check before the subtraction.
const std::vector<RoomTables::Row>& RoomTables::Rows(int room) const {
    if (room < 1 || room > kRoomCount) {
        throw std::out_of_range("RoomTables::Rows: room " + std::to_string(room) +
                                " is not 1 to 8");
    }
    return rooms_[static_cast<std::size_t>(room - 1)];
}

}  // namespace tidy
