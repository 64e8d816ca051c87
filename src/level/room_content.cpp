/*
 * Turns a room's JSON into a RoomContent by a full route and a quick one. Parse checks and stores
 * everything, art recipes and templates included, and throws a ContentError at the first fault.
 * ParseLayout scans the text and builds values only for the anchors, the trash area and the
 * background size; it returns nullopt when it cannot vouch for the text, which leaves the error
 * message to a full read. Both routes pass through ParseLayoutChecked, so the layout obeys the
 * same rules either way.
 */
#include "level/room_content.h"

#include <set>

#include "platform/content_error.h"
#include "platform/content_json.h"

namespace tidy {

using nlohmann::json;

namespace {

// Checks single JSON values and fails with the file and the dotted place of the value, so the
// parsing code can use what it gets back without testing it again.
class Reader {
  public:
    explicit Reader(const std::string& file) : file_(file) {}

    // "#rrggbb", opaque.
    Color Colour(const json& v, const std::string& where) const {
        std::string s;
        // Length, leading sign and digits are all tested here, so the conversion below cannot
        // throw.
        bool ok = ReadText(v, s) && s.size() == 7 && s[0] == '#' &&
                  s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!ok) Fail(where, "expected a colour \"#rrggbb\", got " + FoundValue(v));
        auto channel = [&](size_t i) {
            // For "#ff8000", channel(1) reads "ff" as 255 / 255 = 1, channel(3) reads "80" as 128
            // / 255, about 0.5, and channel(5) gives 0.
            return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f;
        };
        return {channel(1), channel(3), channel(5), 1};
    }

    [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
        throw ContentError(file_ + ": " + (where.empty() ? "(top)" : where) + ": " + what);
    }
    // Also rejects anything that is not an object; the callers count on this for the document
    // itself and for "trash".
    void Keys(const json& j, const std::string& where, const std::set<std::string>& keys) const {
        if (!j.is_object()) Fail(where, "expected an object, got " + FoundValue(j));
        for (auto& [k, _] : j.items())
            if (!keys.count(k)) Fail(PathKey(where, k), "unknown key");
    }
    // The length is tested before the elements are read, so a short list fails with a message.
    Vec2 Pair(const json& j, const std::string& where, const char* expected) const {
        Vec2 v;
        if (!j.is_array() || j.size() != 2 || !ReadFloat(j[0], v.x) || !ReadFloat(j[1], v.y))
            Fail(where, std::string("expected ") + expected + ", got " + FoundValue(j));
        return v;
    }
    // A missing aspect means square; zero and negative sides are refused.
    Vec2 Aspect(const json& owner, const std::string& where) const {
        if (!owner.contains("aspect")) return {1, 1};
        Vec2 a = Pair(owner["aspect"], where + ".aspect", "[width, height]");
        if (a.x <= 0 || a.y <= 0) Fail(where + ".aspect", "expected [width, height] above 0");
        return a;
    }
    // Returns a reference into the owner, not a copy, so that Take can move the recipe out of it.
    const json& Art(const json& owner, const std::string& where) const {
        if (!owner.contains("art") || !owner["art"].is_object())
            Fail(where + ".art",
                 "expected an art recipe object, got " +
                     (owner.contains("art") ? FoundValue(owner["art"]) : std::string("nothing")));
        return owner["art"];
    }
    // The default stands in only for a missing key; a value of the wrong type fails.
    float Number(const json& owner, const char* key, const std::string& where, float def) const {
        if (!owner.contains(key)) return def;
        float v = def;
        if (!ReadFloat(owner[key], v))
            Fail(Join(where, key), "expected a number, got " + FoundValue(owner[key]));
        return v;
    }
    static std::string Join(const std::string& where, const std::string& key) {
        return where.empty() ? key : where + "." + key;
    }

  private:
    // A reference, so the file name must outlive the reader.
    const std::string& file_;
};

// A plain scan of JSON text, enough to find an object's members without building its values.
// It vouches only for what it can see: a key with an escape or anything out of place makes it
// give up, and the caller then reads the text in full.
class Scanner {
  public:
    // Keeps a view only, and the keys and values handed out are views too, so the text must
    // outlive them all.
    explicit Scanner(std::string_view s) : s_(s) {}

    void Space() {
        while (i_ < s_.size() && IsSpace(s_[i_])) ++i_;
    }
    // On a mismatch only white space has been passed, so the caller can go on to try another
    // character.
    bool Take(char c) {
        Space();
        if (i_ >= s_.size() || s_[i_] != c) return false;
        ++i_;
        return true;
    }
    // Gives a null character at the end of the text, which matches no bracket or quote.
    char Peek() {
        Space();
        return i_ < s_.size() ? s_[i_] : '\0';
    }
    size_t Place() const { return i_; }
    std::string_view Since(size_t start) const { return s_.substr(start, i_ - start); }
    bool AtEnd() {
        Space();
        return i_ == s_.size();
    }
    // A key without escapes, its text between the quotes.
    bool Key(std::string_view& out) {
        Space();
        const size_t start = i_;
        if (!SkipString()) return false;
        // SkipString stops just past the closing quote. For "fill" with its quotes that is 6
        // characters, and taking off 2 leaves the 4 of the name.
        out = s_.substr(start + 1, i_ - start - 2);
        // An escaped key would have to be decoded before it could be compared, so it is refused.
        return out.find('\\') == std::string_view::npos;
    }
    // One value, its text as written.
    bool Value(std::string_view& out) {
        Space();
        const size_t start = i_;
        // Strings and containers are passed as a whole, because commas and brackets inside them do
        // not end the value. Anything else runs to the next comma or closing bracket, its spelling
        // unchecked.
        if (i_ < s_.size() && s_[i_] == '"') {
            if (!SkipString()) return false;
        } else if (i_ < s_.size() && (s_[i_] == '{' || s_[i_] == '[')) {
            if (!SkipContainer()) return false;
        } else {
            while (i_ < s_.size() && s_[i_] != ',' && s_[i_] != '}' && s_[i_] != ']') ++i_;
        }
        out = s_.substr(start, i_ - start);
        while (!out.empty() && IsSpace(out.back())) out.remove_suffix(1);
        // Empty when a comma or bracket follows the colon directly.
        return !out.empty();
    }

  private:
    static bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
    // From an opening bracket past its matching closing one; only quotes and brackets matter on
    // the way. Deeper than the parse allows is not vouched for.
    bool SkipContainer() {
        // A stack of the closing brackets still expected. For {"a":[1]} the depth goes 1, 2, 1, 0,
        // and at 0 the container is complete.
        char closers[kMaxJsonDepth];
        int depth = 0;
        const size_t n = s_.size();
        while (i_ < n) {
            const char c = s_[i_];
            if (!IsStructural(c)) {
                ++i_;
            } else if (c == '"') {
                // Strings are skipped whole, so brackets inside a text do not count.
                if (!SkipString()) return false;
            } else if (c == '{' || c == '[') {
                // Tested before the push, as the array has no room for a deeper level.
                if (depth == kMaxJsonDepth) return false;
                closers[depth++] = c == '{' ? '}' : ']';
                ++i_;
            } else {
                // A closer must match the latest opener, so [} is refused.
                if (depth == 0 || closers[depth - 1] != c) return false;
                ++i_;
                if (--depth == 0) return true;
            }
        }
        return false;
    }
    static bool IsStructural(char c) {
        return c == '"' || c == '{' || c == '[' || c == '}' || c == ']';
    }
    bool SkipString() {
        const size_t n = s_.size();
        if (i_ >= n || s_[i_] != '"') return false;
        for (++i_; i_ < n; ++i_) {
            // Together with the loop's own step this passes two characters, so an escaped quote
            // does not end the string.
            if (s_[i_] == '\\')
                ++i_;  // the escaped character, whatever it is
            else if (s_[i_] == '"') {
                ++i_;
                return true;
            }
        }
        return false;
    }
    std::string_view s_;
    size_t i_ = 0;
};

using Members = std::map<std::string_view, std::string_view>;

// The members of the object at the scan's place, each value as written; the last of a doubled key
// counts, as in the full read. The value of `nestedKey`, when it is an object, has its own members
// taken into `nested` on the same pass. False when the scan cannot vouch for the text.
bool ReadMembers(Scanner& s, Members& out, std::string_view nestedKey = {},
                 Members* nested = nullptr) {
    if (!s.Take('{')) return false;
    if (s.Take('}')) return true;
    do {
        std::string_view key, value;
        // A comma before the closing brace ends here as a failure, since no key follows it.
        if (!s.Key(key) || !s.Take(':')) return false;
        if (nested && key == nestedKey && s.Peek() == '{') {
            // When the key is doubled, members of the earlier object must not mix with those of
            // the later one.
            nested->clear();
            // Peek has already skipped the white space, so the value starts right at its brace;
            // ParseLayout tests for that character.
            const size_t start = s.Place();
            // No nested key is passed on, so only one level is opened up this way.
            if (!ReadMembers(s, *nested)) return false;
            value = s.Since(start);
        } else if (!s.Value(value)) {
            return false;
        }
        out[key] = value;
    } while (s.Take(','));
    return s.Take('}');
}

}  // namespace

std::string RoomContent::File(int room) {
    return "rooms/room" + std::to_string(room) + ".json";
}

std::string RoomContent::TemplatePath(int room, const std::string& name) {
    return "Items/Room" + std::to_string(room) + "/" + name;
}

std::string RoomContent::BackgroundArt(int room) {
    return "BGCompressed/Room" + std::to_string(room);
}

namespace {

// The last resort: a library error the checks missed is still one line naming the file.
template <class F>
RoomContent Guarded(const std::string& file, F&& parse) {
    try {
        // Only the library's own exceptions are reworded below; a ContentError from the checks
        // already names its place and passes through.
        return parse();
    } catch (const json::exception& e) {
        throw ContentError(file + ": " + EscapedText(e.what()));
    }
}

// A value of the document: moved out when the caller handed the document over (it is not const
// then, and nothing reads the value again), copied otherwise.
json Take(const json& v, bool own) {
    // Casting away const is allowed only because own is true solely when the caller gave up a
    // document that was not const.
    return own ? std::move(const_cast<json&>(v)) : v;
}

// The top-level keys of a room file.
const std::set<std::string> kRoomKeys = {"room",    "theme", "background", "fill",
                                         "anchors", "trash", "templates"};

}  // namespace

RoomContent RoomContent::Parse(const json& j, const std::string& file) {
    // The document stays the caller's, so art recipes are copied.
    return Guarded(file, [&] { return ParseChecked(j, file, false); });
}

RoomContent RoomContent::Parse(json&& j, const std::string& file) {
    // Inside the function j is an ordinary named value, so the true flag is what permits moving.
    // The caller's document is left with its recipes taken out.
    return Guarded(file, [&] { return ParseChecked(j, file, true); });
}

RoomContent RoomContent::ParseChecked(const json& j, const std::string& file, bool own) {
    Reader r(file);
    RoomContent room;
    room.file = file;
    // Comes first: it also proves that j is an object, which the lookups below need.
    r.Keys(j, "", kRoomKeys);
    if (j.contains("fill")) room.fill = r.Colour(j["fill"], "fill");
    // Must run before the background is taken: it reads the size inside it, which would be gone
    // once the recipe is moved out.
    ParseLayoutChecked(j, file, room);
    // The background is optional here and stays unset when the file has none.
    if (j.contains("background")) room.background = Take(j["background"], own);
    if (!j.contains("templates") || !j["templates"].is_object())
        r.Fail("templates", "expected an object");
    for (auto& [name, t] : j["templates"].items()) {
        std::string where = PathKey("templates", name);
        if (!t.is_object()) r.Fail(where + ".art", "expected an art recipe object");
        r.Keys(t, where, {"art", "aspect", "collider", "order", "children"});
        Template tp;
        // Keys has already looked through the template, and nothing reads its art after this.
        tp.art = Take(r.Art(t, where), own);
        tp.aspect = r.Aspect(t, where);
        tp.collider = r.Number(t, "collider", where, tp.collider);
        if (t.contains("order")) {
            // A number that ReadInt does not accept fails instead of falling back on the default
            // order.
            if (!ReadInt(t["order"], tp.order))
                r.Fail(where + ".order", "expected a whole number, got " + FoundValue(t["order"]));
        }
        if (t.contains("children")) {
            if (!t["children"].is_array())
                r.Fail(where + ".children", "expected a list, got " + FoundValue(t["children"]));
            for (size_t i = 0; i < t["children"].size(); ++i) {
                const json& c = t["children"][i];
                // Children are numbered from 0 in messages, as in
                // "templates.Lamp.children[0].name", because the name itself may be what is wrong.
                std::string cw = where + ".children[" + std::to_string(i) + "]";
                Child ch;
                if (!c.is_object() || !c.contains("name") || !ReadText(c["name"], ch.name) ||
                    ch.name.empty())
                    r.Fail(cw + ".name", "expected a text");
                r.Keys(c, cw, {"name", "art", "offset", "aspect"});
                ch.art = Take(r.Art(c, cw), own);
                if (c.contains("offset"))
                    ch.offset = r.Pair(c["offset"], cw + ".offset", "[x, y] in item units");
                ch.aspect = r.Aspect(c, cw);
                tp.children.push_back(std::move(ch));
            }
        }
        // Reached only when the whole template has passed; one fault throws and the room is
        // dropped with it.
        room.templates[name] = std::move(tp);
    }
    return room;
}

// Fills in what both routes share. It can throw with the room half filled, which does no harm as
// both callers then discard it.
void RoomContent::ParseLayoutChecked(const json& j, const std::string& file, RoomContent& room) {
    Reader r(file);
    if (j.contains("background")) {
        const json& bg = j["background"];
        if (!bg.is_object())
            r.Fail("background", "expected an art recipe object, got " + FoundValue(bg));
        // Without a size the default of backgroundSize remains, and ToContainer works from that.
        if (bg.contains("size")) {
            room.backgroundSize = r.Pair(bg["size"], "background.size", "[width, height] in px");
            if (room.backgroundSize.x <= 0 || room.backgroundSize.y <= 0)
                r.Fail("background.size", "expected [width, height] above 0");
        }
    }
    // The anchors are required, though the object may be empty; the trash area below may be left
    // out.
    if (!j.contains("anchors") || !j["anchors"].is_object())
        r.Fail("anchors", "expected an object of name: [x, y]");
    for (auto& [name, p] : j["anchors"].items())
        room.anchors[name] = r.Pair(p, PathKey("anchors", name), "[x, y] in picture px");
    if (j.contains("trash")) {
        const json& t = j["trash"];
        r.Keys(t, "trash", {"center", "radius"});
        if (!t.contains("center")) r.Fail("trash.center", "expected [x, y]");
        Trash trash;
        trash.center = r.Pair(t["center"], "trash.center", "[x, y] in picture px");
        // The radius already in the new Trash is the default when the file gives none.
        trash.radius = r.Number(t, "radius", "trash", trash.radius);
        room.trash = trash;
    }
}

std::optional<RoomContent> RoomContent::ParseLayout(std::string_view text,
                                                    const std::string& file) {
    Members top, background;
    Scanner scan(text);
    // The whole text has to be used up, so anything after the closing brace also sends the caller
    // to the full read.
    if (!ReadMembers(scan, top, "background", &background) || !scan.AtEnd()) return std::nullopt;
    json j = json::object();
    try {
        for (auto& [key, value] : top) {
            // An unknown key gives no result here, so that the full read can name it.
            if (!kRoomKeys.count(std::string(key))) return std::nullopt;
            // Templates and the fill colour are passed over unparsed, which saves the work; a
            // fault inside them shows only in a full read.
            if (key == "anchors" || key == "trash")
                j[std::string(key)] = ParseContentJson<json>(value, file);
        }
        if (auto bg = top.find("background"); bg != top.end()) {
            // Not an object: the full read names that.
            if (bg->second.empty() || bg->second[0] != '{') return std::nullopt;
            json& out = j["background"] = json::object();
            // Only the size is taken from the recipe, so a room from this route has no background
            // set.
            if (auto size = background.find("size"); size != background.end())
                out["size"] = ParseContentJson<json>(size->second, file);
        }
        RoomContent room;
        room.file = file;
        ParseLayoutChecked(j, file, room);
        return room;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The origin moves from the picture's top left corner to its centre. In a picture of 1000 by 600,
// the point (700, 100) gives x = (700 - 500) / 100 = 2 and y = (300 - 100) / 100 = 2.
Vec3 RoomContent::ToContainer(Vec2 px) const {
    // 100 picture px to the unit; the picture's y grows downwards.
    return {(px.x - backgroundSize.x / 2) / 100.0f, (backgroundSize.y / 2 - px.y) / 100.0f, 0};
}

}  // namespace tidy
