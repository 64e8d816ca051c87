#include "level/room_content.h"

#include <set>

#include "platform/content_error.h"
#include "platform/content_json.h"

namespace tidy {

using nlohmann::json;

namespace {

class Reader {
  public:
    explicit Reader(const std::string& file) : file_(file) {}

    // "#rrggbb", opaque.
    Color Colour(const json& v, const std::string& where) const {
        std::string s;
        bool ok = ReadText(v, s) && s.size() == 7 && s[0] == '#' &&
                  s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!ok) Fail(where, "expected a colour \"#rrggbb\", got " + FoundValue(v));
        auto channel = [&](size_t i) {
            return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f;
        };
        return {channel(1), channel(3), channel(5), 1};
    }

    [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
        throw ContentError(file_ + ": " + (where.empty() ? "(top)" : where) + ": " + what);
    }
    void Keys(const json& j, const std::string& where, const std::set<std::string>& keys) const {
        if (!j.is_object()) Fail(where, "expected an object, got " + FoundValue(j));
        for (auto& [k, _] : j.items())
            if (!keys.count(k)) Fail(PathKey(where, k), "unknown key");
    }
    Vec2 Pair(const json& j, const std::string& where, const char* expected) const {
        Vec2 v;
        if (!j.is_array() || j.size() != 2 || !ReadFloat(j[0], v.x) || !ReadFloat(j[1], v.y))
            Fail(where, std::string("expected ") + expected + ", got " + FoundValue(j));
        return v;
    }
    Vec2 Aspect(const json& owner, const std::string& where) const {
        if (!owner.contains("aspect")) return {1, 1};
        Vec2 a = Pair(owner["aspect"], where + ".aspect", "[width, height]");
        if (a.x <= 0 || a.y <= 0) Fail(where + ".aspect", "expected [width, height] above 0");
        return a;
    }
    const json& Art(const json& owner, const std::string& where) const {
        if (!owner.contains("art") || !owner["art"].is_object())
            Fail(where + ".art",
                 "expected an art recipe object, got " +
                     (owner.contains("art") ? FoundValue(owner["art"]) : std::string("nothing")));
        return owner["art"];
    }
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
    const std::string& file_;
};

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

RoomContent RoomContent::Parse(const json& j, const std::string& file) {
    try {
        return ParseChecked(j, file);
    } catch (const json::exception& e) {
        // The last resort: a library error the checks missed is still one line naming the file.
        throw ContentError(file + ": " + EscapedText(e.what()));
    }
}

RoomContent RoomContent::ParseChecked(const json& j, const std::string& file) {
    Reader r(file);
    RoomContent room;
    room.file = file;
    r.Keys(j, "", {"room", "theme", "background", "fill", "anchors", "trash", "templates"});
    if (j.contains("fill")) room.fill = r.Colour(j["fill"], "fill");
    if (j.contains("background")) {
        const json& bg = j["background"];
        if (!bg.is_object())
            r.Fail("background", "expected an art recipe object, got " + FoundValue(bg));
        if (bg.contains("size")) {
            room.backgroundSize = r.Pair(bg["size"], "background.size", "[width, height] in px");
            if (room.backgroundSize.x <= 0 || room.backgroundSize.y <= 0)
                r.Fail("background.size", "expected [width, height] above 0");
        }
        room.background = bg;
    }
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
        trash.radius = r.Number(t, "radius", "trash", trash.radius);
        room.trash = trash;
    }
    if (!j.contains("templates") || !j["templates"].is_object())
        r.Fail("templates", "expected an object");
    for (auto& [name, t] : j["templates"].items()) {
        std::string where = PathKey("templates", name);
        if (!t.is_object()) r.Fail(where + ".art", "expected an art recipe object");
        r.Keys(t, where, {"art", "aspect", "collider", "order", "children"});
        Template tp;
        tp.art = r.Art(t, where);
        tp.aspect = r.Aspect(t, where);
        tp.collider = r.Number(t, "collider", where, tp.collider);
        if (t.contains("order")) {
            if (!ReadInt(t["order"], tp.order))
                r.Fail(where + ".order", "expected a whole number, got " + FoundValue(t["order"]));
        }
        if (t.contains("children")) {
            if (!t["children"].is_array())
                r.Fail(where + ".children", "expected a list, got " + FoundValue(t["children"]));
            for (size_t i = 0; i < t["children"].size(); ++i) {
                const json& c = t["children"][i];
                std::string cw = where + ".children[" + std::to_string(i) + "]";
                Child ch;
                if (!c.is_object() || !c.contains("name") || !ReadText(c["name"], ch.name) ||
                    ch.name.empty())
                    r.Fail(cw + ".name", "expected a text");
                r.Keys(c, cw, {"name", "art", "offset", "aspect"});
                ch.art = r.Art(c, cw);
                if (c.contains("offset"))
                    ch.offset = r.Pair(c["offset"], cw + ".offset", "[x, y] in item units");
                ch.aspect = r.Aspect(c, cw);
                tp.children.push_back(std::move(ch));
            }
        }
        room.templates[name] = std::move(tp);
    }
    return room;
}

Vec3 RoomContent::ToContainer(Vec2 px) const {
    // 100 picture px to the unit; the picture's y grows downwards.
    return {(px.x - backgroundSize.x / 2) / 100.0f, (backgroundSize.y / 2 - px.y) / 100.0f, 0};
}

}  // namespace tidy
