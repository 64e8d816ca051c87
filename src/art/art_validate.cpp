// Checks an art recipe field by field; the first mistake becomes one ArtError line.
#include <cmath>
#include <string>
#include <vector>

#include "art/art_raster.h"
#include "art/art_recipe.h"

namespace tidy::art {

namespace {

using nlohmann::json;

// Each value has its own case in CheckValue, which holds the actual test and the message. A new
// kind needs a case there, or its values pass unchecked.
enum class Kind {
    Number,    // any finite number
    Positive,  // > 0
    NonNeg,    // >= 0
    Unit,      // 0..1
    Point,     // [x, y]
    Rect,      // [x, y, w, h], w and h >= 0
    Circle,    // [cx, cy, r], r >= 0
    Ellipse,   // [cx, cy, rx, ry], radii >= 0
    Points2,   // [[x, y], ...] at least 2
    Points3,   // at least 3
    Color,     // "#rrggbb" / "#rrggbbaa"
    Bool,
    Text,
    Emoji,
    Seed,       // integer 0 .. 2^32-1
    Count,      // integer, range per field
    SizeRange,  // [min, max], 0 < min <= max
    Arc,        // [from, to] degrees, from < to, at most a full turn
    Layers,
    Scale,  // number > 0 or [sx, sy] > 0
    Frame,  // [w, h], 0 < w, h <= 8192
};

// One row of the format table. Fields are optional unless the row says otherwise, and both lo and
// hi are allowed values.
struct Field {
    const char* name;
    Kind kind;
    bool required = false;
    int lo = 0, hi = 0;  // for Count
};

// The name does double duty: its presence in a layer object selects the type, and its value holds
// the main data, such as the rectangle or the nested layers. That is why it is also listed as a
// required field.
struct LayerType {
    const char* name;
    std::vector<Field> fields;  // the naming key first
};

// The table that drives Layer, built on the first call and shared afterwards. The row order
// decides which bad field is reported first and how the names are listed in messages. No field may
// share its name with a layer type, since Layer would then find two types in one object.
const std::vector<LayerType>& Types() {
    static const std::vector<LayerType> types = {
        {"emoji",
         {{"emoji", Kind::Emoji, true},
          {"center", Kind::Point, true},
          {"size", Kind::Positive, true},
          {"rot", Kind::Number},
          {"flipX", Kind::Bool},
          {"flipY", Kind::Bool},
          {"scaleX", Kind::Positive},
          {"scaleY", Kind::Positive},
          {"tint", Kind::Color},
          {"alpha", Kind::Unit},
          {"gray", Kind::Unit}}},
        {"rect",
         {{"rect", Kind::Rect, true},
          {"color", Kind::Color},
          {"radius", Kind::NonNeg},
          {"outline", Kind::Color},
          {"outlineWidth", Kind::Positive},
          {"alpha", Kind::Unit},
          {"blur", Kind::NonNeg}}},
        {"gradient",
         {{"gradient", Kind::Rect, true},
          {"from", Kind::Color, true},
          {"to", Kind::Color, true},
          {"vertical", Kind::Bool},
          {"radius", Kind::NonNeg},
          {"alpha", Kind::Unit},
          {"blur", Kind::NonNeg}}},
        {"ellipse",
         {{"ellipse", Kind::Ellipse, true},
          {"color", Kind::Color},
          {"outline", Kind::Color},
          {"outlineWidth", Kind::Positive},
          {"alpha", Kind::Unit},
          {"blur", Kind::NonNeg}}},
        {"polygon",
         {{"polygon", Kind::Points3, true},
          {"color", Kind::Color, true},
          {"alpha", Kind::Unit},
          {"blur", Kind::NonNeg}}},
        {"line",
         {{"line", Kind::Points2, true},
          {"color", Kind::Color, true},
          {"width", Kind::Positive, true},
          {"closed", Kind::Bool},
          {"alpha", Kind::Unit},
          {"blur", Kind::NonNeg}}},
        {"blob",
         {{"blob", Kind::Circle, true},
          {"color", Kind::Color, true},
          {"seed", Kind::Seed},
          {"lumps", Kind::Count, false, 0, 12},
          {"alpha", Kind::Unit},
          {"blur", Kind::NonNeg}}},
        {"specks",
         {{"specks", Kind::Rect, true},
          {"color", Kind::Color, true},
          {"count", Kind::Count, true, 0, 20000},
          {"seed", Kind::Seed, true},
          {"size", Kind::SizeRange, true},
          {"alpha", Kind::Unit},
          {"blur", Kind::NonNeg}}},
        {"web",
         {{"web", Kind::Circle, true},
          {"color", Kind::Color, true},
          {"spokes", Kind::Count, true, 2, 64},
          {"rings", Kind::Count, true, 0, 32},
          {"width", Kind::Positive},
          {"arc", Kind::Arc},
          {"alpha", Kind::Unit}}},
        {"text",
         {{"text", Kind::Text, true},
          {"center", Kind::Point, true},
          {"size", Kind::Positive, true},
          {"color", Kind::Color, true},
          {"bold", Kind::Bool},
          {"rot", Kind::Number},
          {"outline", Kind::Color},
          {"outlineWidth", Kind::Positive},
          {"alpha", Kind::Unit}}},
        {"group",
         {{"group", Kind::Layers, true},
          {"frame", Kind::Frame},
          {"rot", Kind::Number},
          {"pivot", Kind::Point},
          {"at", Kind::Point},
          {"offset", Kind::Point},
          {"scale", Kind::Scale},
          {"flipX", Kind::Bool},
          {"flipY", Kind::Bool},
          {"alpha", Kind::Unit}}},
    };
    return types;
}

// Goes by the first letter only, which suits the type names in the table: "an emoji", "an
// ellipse", "a rect".
std::string WithArticle(const std::string& noun) {
    const bool vowel = !noun.empty() && std::string("aeiou").find(noun[0]) != std::string::npos;
    return (vowel ? "an " : "a ") + noun;
}

// Walks the recipe from Recipe to Layers to Layer to CheckValue, which goes back to Layers for a
// group. The first failure throws, so any line reached can rely on all checks before it. The
// checker borrows both the where text and the fonts, so they must outlive it.
class Checker {
  public:
    Checker(std::string_view where, const Fonts* fonts) : where_(where), fonts_(fonts) {}

    // Builds messages such as "art: layers[2].size: expected a number > 0, got -1"; an empty path
    // leaves out the middle part. As it never returns, callers need no else branch after a failed
    // check.
    [[noreturn]] void Fail(const std::string& path, const std::string& what) const {
        std::string msg(where_);
        if (!path.empty()) msg += ": " + path;
        msg += ": " + what;
        throw ArtError(msg);
    }

    static std::string Got(const json& v) {
        std::string s = v.dump();
        // Keeps the quoted value to 40 bytes, 37 of its own plus the dots, so a large nested value
        // does not flood the error line.
        if (s.size() > 40) s = s.substr(0, 37) + "...";
        return ", got " + s;
    }

    // The type test must come first, because get<double>() throws the JSON library's own exception
    // on a non-number instead of an ArtError. NaN and infinity are refused here, so the range
    // checks need not think of them.
    bool IsNum(const json& v) const { return v.is_number() && std::isfinite(v.get<double>()); }

    void Numbers(const json& v, size_t n, const std::string& path, const char* shape) const {
        bool ok = v.is_array() && v.size() == n;
        // The loop stops as soon as ok is false, so v is not indexed when it is no array or has
        // the wrong length.
        for (size_t i = 0; ok && i < n; ++i) ok = IsNum(v[i]);
        if (!ok) Fail(path, std::string("expected ") + shape + Got(v));
    }

    // Checks one value by its kind. Cases that call Numbers first may index v freely afterwards,
    // because Numbers throws on a wrong shape. The depth matters only to nested layers.
    void CheckValue(const Field& f, const json& v, const std::string& path, int depth) const {
        switch (f.kind) {
            case Kind::Number:
                if (!IsNum(v)) Fail(path, "expected a number" + Got(v));
                break;
            case Kind::Positive:
                if (!IsNum(v) || v.get<double>() <= 0) Fail(path, "expected a number > 0" + Got(v));
                break;
            case Kind::NonNeg:
                if (!IsNum(v) || v.get<double>() < 0) Fail(path, "expected a number >= 0" + Got(v));
                break;
            case Kind::Unit:
                if (!IsNum(v) || v.get<double>() < 0 || v.get<double>() > 1) {
                    Fail(path, "expected a number from 0 to 1" + Got(v));
                }
                break;
            case Kind::Point:
                Numbers(v, 2, path, "[x, y]");
                break;
            case Kind::Rect:
                Numbers(v, 4, path, "[x, y, w, h]");
                if (v[2].get<double>() < 0 || v[3].get<double>() < 0) {
                    Fail(path, "expected [x, y, w, h] with w and h >= 0" + Got(v));
                }
                break;
            case Kind::Circle:
                Numbers(v, 3, path, "[cx, cy, r]");
                if (v[2].get<double>() < 0) Fail(path, "expected [cx, cy, r] with r >= 0" + Got(v));
                break;
            case Kind::Ellipse:
                Numbers(v, 4, path, "[cx, cy, rx, ry]");
                if (v[2].get<double>() < 0 || v[3].get<double>() < 0) {
                    Fail(path, "expected [cx, cy, rx, ry] with radii >= 0" + Got(v));
                }
                break;
            case Kind::Points2:
            case Kind::Points3: {
                const size_t min = f.kind == Kind::Points2 ? 2 : 3;
                const std::string shape =
                    "a list of at least " + std::to_string(min) + " points [[x, y], ...]";
                if (!v.is_array() || v.size() < min) Fail(path, "expected " + shape + Got(v));
                for (size_t i = 0; i < v.size(); ++i) {
                    // The point's index goes into the path, so a bad third corner is reported at
                    // "layers[0].polygon[2]".
                    Numbers(v[i], 2, path + "[" + std::to_string(i) + "]", "a point [x, y]");
                }
                break;
            }
            case Kind::Color:
                // The parser itself is the rule, so the accepted colours cannot drift away from
                // what it can read.
                if (!v.is_string() || !recipe::ParseColor(v.get<std::string>())) {
                    Fail(path, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"" + Got(v));
                }
                break;
            case Kind::Bool:
                if (!v.is_boolean()) Fail(path, "expected true or false" + Got(v));
                break;
            case Kind::Text:
                if (!v.is_string()) Fail(path, "expected a text" + Got(v));
                break;
            case Kind::Emoji: {
                if (!v.is_string()) Fail(path, "expected an emoji text such as \"🧦\"" + Got(v));
                const recipe::EmojiCode e = recipe::DecodeEmoji(v.get<std::string>());
                if (!e.error.empty()) Fail(path, e.error + Got(v));
                // Without fonts this test is skipped, so a recipe can pass here and still fail
                // once fonts are given.
                if (fonts_ && !fonts_->HasEmoji(e.code)) {
                    char buf[16];
                    std::snprintf(buf, sizeof buf, "U+%04X", unsigned(e.code));
                    Fail(path, std::string("expected an emoji of the emoji font; it has no ") +
                                   buf + Got(v));
                }
                break;
            }
            case Kind::Seed:
                // Compared as long long, since the upper limit does not fit a 32-bit int. A number
                // written with a fraction, such as 3.0, is not an integer to the JSON library and
                // is refused.
                if (!v.is_number_integer() || v.get<long long>() < 0 ||
                    v.get<long long>() > 4294967295LL) {
                    Fail(path, "expected a whole number from 0 to 4294967295" + Got(v));
                }
                break;
            case Kind::Count:
                // The range comes from the table row: a web accepts 2 to 64 spokes, and 0 rings is
                // fine.
                if (!v.is_number_integer() || v.get<long long>() < f.lo ||
                    v.get<long long>() > f.hi) {
                    Fail(path, "expected a whole number from " + std::to_string(f.lo) + " to " +
                                   std::to_string(f.hi) + Got(v));
                }
                break;
            case Kind::SizeRange:
                Numbers(v, 2, path, "[min, max]");
                // Equal values are allowed and give specks of one size.
                if (v[0].get<double>() <= 0 || v[1].get<double>() < v[0].get<double>()) {
                    Fail(path, "expected [min, max] with 0 < min <= max" + Got(v));
                }
                break;
            case Kind::Arc:
                Numbers(v, 2, path, "[from, to] in degrees");
                // Either end may be negative or above 360, only the difference counts: [-90, 270]
                // is exactly one turn and passes, [0, 361] does not.
                if (v[1].get<double>() <= v[0].get<double>() ||
                    v[1].get<double>() - v[0].get<double>() > 360) {
                    Fail(path,
                         "expected [from, to] in degrees with from < to <= from + 360" + Got(v));
                }
                break;
            case Kind::Frame:
                Numbers(v, 2, path, "[w, h]");
                if (v[0].get<double>() <= 0 || v[1].get<double>() <= 0 ||
                    v[0].get<double>() > 8192 || v[1].get<double>() > 8192) {
                    Fail(path, "expected [w, h] from 0 to 8192" + Got(v));
                }
                break;
            case Kind::Layers:
                // The only place where depth grows, so it counts the groups around a layer.
                Layers(v, path, depth + 1);
                break;
            case Kind::Scale:
                // A single number is tried first. Anything else must be a pair, and the message
                // from Numbers names both forms.
                if (IsNum(v)) {
                    if (v.get<double>() <= 0) Fail(path, "expected a number > 0" + Got(v));
                } else {
                    Numbers(v, 2, path, "a number > 0 or [sx, sy]");
                    if (v[0].get<double>() <= 0 || v[1].get<double>() <= 0) {
                        Fail(path, "expected a number > 0 or [sx, sy] > 0" + Got(v));
                    }
                }
                break;
        }
    }

    // Finds the type, then rejects unknown keys, then checks the fields, then the rules that span
    // several fields. Unknown keys come before missing ones so that a misspelt field is named
    // itself: "colour" in a polygon is reported as unknown, not as a missing "color".
    void Layer(const json& layer, const std::string& path, int depth) const {
        if (!layer.is_object()) Fail(path, "expected a layer object" + Got(layer));
        const LayerType* type = nullptr;
        // The search goes on after a match, because a second type key in the same object would
        // make the layer ambiguous.
        for (const LayerType& t : Types()) {
            if (!layer.contains(t.name)) continue;
            if (type) {
                Fail(path, std::string("expected one layer type, got both \"") + type->name +
                               "\" and \"" + t.name + "\"");
            }
            type = &t;
        }
        if (!type) {
            std::string names;
            for (const LayerType& t : Types())
                names += std::string(names.empty() ? "" : ", ") + t.name;
            Fail(path, "expected a layer type key (one of " + names + ")");
        }
        for (auto it = layer.begin(); it != layer.end(); ++it) {
            // A note is accepted in every layer type without being listed in the table.
            if (it.key() == "note") {
                if (!it.value().is_string())
                    Fail(path + ".note", "expected a text" + Got(it.value()));
                continue;
            }
            bool known = false;
            for (const Field& f : type->fields) known = known || it.key() == f.name;
            if (!known) {
                std::string names;
                for (const Field& f : type->fields)
                    names += std::string(names.empty() ? "" : ", ") + f.name;
                Fail(path + "." + it.key(), "unknown field of " + WithArticle(type->name) +
                                                " layer (expected " + names + ", note)");
            }
        }
        // Goes through the table, not the object, to catch required fields that are absent. An
        // absent optional field is skipped; one that is present gets the full check, even if its
        // value is null.
        for (const Field& f : type->fields) {
            const auto it = layer.find(f.name);
            if (it == layer.end()) {
                if (f.required) {
                    Fail(path + "." + f.name,
                         "missing; " + WithArticle(type->name) + " layer needs it");
                }
                continue;
            }
            CheckValue(f, *it, path + "." + f.name, depth);
        }
        const std::string name = type->name;
        // The table can only mark single fields as required, so this either-or rule stands apart.
        // A rect with just an outline passes; one with neither colour would draw nothing.
        if ((name == "rect" || name == "ellipse") && !layer.contains("color") &&
            !layer.contains("outline")) {
            Fail(path + ".color",
                 "missing; " + WithArticle(name) + " layer needs a color or an outline");
        }
        // Only types that list outlineWidth get this far with one, as the others failed above on
        // an unknown field.
        if (layer.contains("outlineWidth") && !layer.contains("outline")) {
            Fail(path + ".outline", "missing; outlineWidth needs an outline colour");
        }
    }

    void Layers(const json& v, const std::string& path, int depth) const {
        // The top list has depth 0, so 16 groups inside each other pass and the 17th fails.
        // Testing this before going down keeps the recursion, and with it the stack use, bounded.
        if (depth > 16) Fail(path, "expected groups nested at most 16 deep");
        if (!v.is_array()) Fail(path, "expected a list of layers" + Got(v));
        // An empty list is valid, both at the top and in a group.
        for (size_t i = 0; i < v.size(); ++i)
            Layer(v[i], path + "[" + std::to_string(i) + "]", depth);
    }

    // Entry point for the whole tree. Top-level keys are checked before any layer, so a misspelt
    // "layers" is reported under its own name and not as missing.
    void Recipe(const json& recipe) const {
        if (!recipe.is_object())
            Fail("", "expected an art recipe object {\"size\": [w, h], \"layers\": [...]}" +
                         Got(recipe));
        for (auto it = recipe.begin(); it != recipe.end(); ++it) {
            if (it.key() != "size" && it.key() != "layers" && it.key() != "note") {
                Fail(it.key(), "unknown field of an art recipe (expected size, layers, note)");
            }
        }
        // The size may be left out; only a size that is present is checked.
        if (const auto it = recipe.find("size"); it != recipe.end()) {
            Numbers(*it, 2, "size", "[w, h]");
            const double w = (*it)[0].get<double>(), h = (*it)[1].get<double>();
            // The same limits as for a group's frame. Fractions are allowed, zero is not.
            if (w <= 0 || h <= 0 || w > 8192 || h > 8192) {
                Fail("size", "expected [w, h] from 0 to 8192" + Got(*it));
            }
        }
        const auto layers = recipe.find("layers");
        if (layers == recipe.end()) Fail("layers", "missing; an art recipe needs a list of layers");
        Layers(*layers, "layers", 0);
    }

  private:
    std::string_view where_;
    // Not owned; null turns off the check against the emoji font.
    const Fonts* fonts_;
};

}  // namespace

// The checker lives only for this call, so where and fonts need to stay valid no longer than that.
// A normal return means that every layer, nested ones included, has passed.
void Validate(const nlohmann::json& recipe, std::string_view where, const Fonts* fonts) {
    Checker(where, fonts).Recipe(recipe);
}

}  // namespace tidy::art
