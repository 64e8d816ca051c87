/*
 * Reads a component's fields out of its JSON object and turns a mistake into a ContentError that
 * names the file and the JSON path. A field reader fetches its key through Get, which records it
 * as used, then converts the value into the caller's variable; an absent key leaves that variable
 * as it was. Node references are not resolved here but parked in the shared PendingRefs by
 * address. CheckAllUsed has to run after the readers, since it rejects keys that none of them
 * asked for.
 */
#include "engine/json_fields.h"

#include <algorithm>

#include "platform/content_json.h"
#include "platform/ui.h"

namespace tidy {

using nlohmann::json;

void ContentFail(const std::string& file, const std::string& where, const std::string& what) {
    throw ContentError(file + ": " + (where.empty() ? "(top)" : where) + ": " + what);
}

// The integer test comes before the general number test because an integer passes both: 3 gives
// "an integer", 1.5 gives "a number".
std::string JsonTypeName(const json& v) {
    if (v.is_null()) return "null";
    if (v.is_boolean()) return "a boolean";
    if (v.is_number_integer()) return "an integer";
    if (v.is_number()) return "a number";
    if (v.is_string()) return "a text";
    if (v.is_array()) return "a list";
    return "an object";
}

std::string TextField(const json& owner, const char* key, const std::string& file,
                      const std::string& where) {
    // The contains test guards owner[key], which on a const object requires the key to exist. An
    // owner that is not an object contains no key, so it fails with "got nothing".
    std::string text;
    if (!owner.contains(key) || !ReadText(owner[key], text))
        ContentFail(file, where + "." + key,
                    "expected a text, got " +
                        (owner.contains(key) ? FoundValue(owner[key]) : std::string("nothing")));
    return text;
}

// A plain text test, so ".." is refused inside a name too: "a..b" fails just like "../b". An empty
// path is also refused.
bool IsSafeContentPath(const std::string& path) {
    return !path.empty() && path[0] != '/' && path.find("..") == std::string::npos &&
           path.find('\\') == std::string::npos;
}

bool ReadMsgArg(const json& a, MsgArg& arg) {
    bool b;
    int i;
    float f;
    std::string s;
    // The order picks the stored type: a whole number becomes an int before float is tried. An
    // integer that ReadInt refuses is kept from the float branch, so it is not silently rounded.
    // When nothing matches, arg stays untouched.
    if (ReadBool(a, b))
        arg = b;
    else if (ReadInt(a, i))
        arg = i;
    else if (!a.is_number_integer() && ReadFloat(a, f))
        arg = f;
    else if (ReadText(a, s))
        arg = s;
    else
        return false;
    return true;
}

namespace {

// Accepts "#rrggbb" or "#rrggbbaa" in either letter case. On failure c may already be partly
// written, so the caller must not use it.
bool ParseHexColor(const std::string& s, Color& c) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    // Two hex digits at i make one channel from 0 to 1: "80" is 8 * 16 + 0 = 128, and 128 / 255 is
    // about 0.502.
    auto hex = [&](size_t i, float& out) {
        unsigned v = 0;
        for (size_t k = i; k < i + 2; ++k) {
            char ch = s[k];
            v *= 16;
            if (ch >= '0' && ch <= '9')
                v += static_cast<unsigned>(ch - '0');
            else if (ch >= 'a' && ch <= 'f')
                v += static_cast<unsigned>(ch - 'a' + 10);
            else if (ch >= 'A' && ch <= 'F')
                v += static_cast<unsigned>(ch - 'A' + 10);
            else
                return false;
        }
        out = static_cast<float>(v) / 255.0f;
        return true;
    };
    // Opaque unless the nine-character form overwrites it below.
    c.a = 1;
    return hex(1, c.r) && hex(3, c.g) && hex(5, c.b) && (s.size() == 7 || hex(7, c.a));
}

}  // namespace

// obj and refs are kept by reference, so both must outlive this reader.
JsonFields::JsonFields(const json& obj, std::string file, std::string where, PendingRefs& refs,
                       HasArt hasArt)
    : obj_(obj),
      file_(std::move(file)),
      where_(std::move(where)),
      refs_(refs),
      hasArt_(std::move(hasArt)) {}

void JsonFields::Field(const char* name, bool& v) {
    if (auto* j = Get(name)) {
        if (!ReadBool(*j, v)) Bad(name, "true or false", *j);
    }
}

void JsonFields::Field(const char* name, int& v) {
    if (auto* j = Get(name)) {
        if (!ReadInt(*j, v)) Bad(name, "a whole number", *j);
    }
}

void JsonFields::Field(const char* name, float& v) {
    if (auto* j = Get(name)) {
        if (!ReadFloat(*j, v)) Bad(name, "a number", *j);
    }
}

void JsonFields::Field(const char* name, std::string& v) {
    if (auto* j = Get(name)) {
        if (!ReadText(*j, v)) Bad(name, "a text", *j);
    }
}

// Exactly two numbers are required. Numbers throws on any other count, so the indexing below stays
// in range.
void JsonFields::Field(const char* name, Vec2& v) {
    if (auto* j = Get(name)) {
        auto f = Numbers(name, *j, 2, 2);
        v = {f[0], f[1]};
    }
}

void JsonFields::Field(const char* name, Vec3& v) {
    if (auto* j = Get(name)) {
        auto f = Numbers(name, *j, 2, 3);
        // A two-number list sets z to 0 instead of keeping the earlier z.
        v = {f[0], f[1], f.size() > 2 ? f[2] : 0.0f};
    }
}

void JsonFields::Field(const char* name, Color& v) {
    if (auto* j = Get(name)) v = ParseColor(name, *j);
}

void JsonFields::Field(const char* name, NodeRef& v) {
    if (auto* j = Get(name)) {
        // An explicit null counts as used but leaves the reference as it was.
        if (j->is_null()) return;
        // The address of v is stored, so the component must not move or die before the references
        // are resolved.
        refs_.refs.push_back({&v, RefPath(name, *j), where_ + "." + name});
    }
}

// Records one path per element and leaves v itself unfilled. The index goes into the name passed
// to RefPath, so a bad second entry of "targets" is reported at "targets[1]". A null element is an
// error here, unlike in the single reference.
void JsonFields::Field(const char* name, std::vector<NodeRef>& v) {
    if (auto* j = Get(name)) {
        if (!j->is_array()) Bad(name, "a list of node references (\"@path\")", *j);
        PendingRefs::List pl{&v, {}, where_ + "." + name};
        for (size_t i = 0; i < j->size(); ++i)
            pl.paths.push_back(
                RefPath((std::string(name) + "[" + std::to_string(i) + "]").c_str(), (*j)[i]));
        refs_.lists.push_back(std::move(pl));
    }
}

void JsonFields::Field(const char* name, std::vector<std::string>& v) {
    if (auto* j = Get(name)) {
        if (!j->is_array()) Bad(name, "a list of texts", *j);
        v.clear();
        for (auto& e : *j) {
            std::string s;
            if (!ReadText(e, s)) Bad(name, "a list of texts", e);
            v.push_back(std::move(s));
        }
    }
}

// An empty id is accepted without a lookup; any other must be known to hasArt_. v changes only
// after both checks pass.
void JsonFields::Sprite(const char* name, std::string& v) {
    if (auto* j = Get(name)) {
        std::string id;
        if (!ReadText(*j, id)) Bad(name, "an art id (text)", *j);
        if (!id.empty() && !hasArt_(id))
            ContentFail(file_, where_ + "." + name, "no art named " + Quoted(id));
        v = id;
    }
}

// Stores the position of the text in names, so names must be in the order of the values that v
// stands for. With {"Left", "Center", "Right"}, "Center" gives 1. The comparison is exact,
// including case.
void JsonFields::Enum(const char* name, int& v, const std::vector<std::string>& names) {
    if (auto* j = Get(name)) {
        std::string all;
        for (auto& n : names) all += (all.empty() ? "" : ", ") + n;
        std::string text;
        if (!ReadText(*j, text)) Bad(name, "one of " + all, *j);
        auto it = std::find(names.begin(), names.end(), text);
        if (it == names.end())
            ContentFail(file_, where_ + "." + name,
                        "expected one of " + all + ", got " + Quoted(text));
        v = static_cast<int>(it - names.begin());
    }
}

void JsonFields::Bindings(const char* name, std::vector<ButtonBinding>& v) {
    auto* j = Get(name);
    if (!j) return;
    if (!j->is_array()) Bad(name, "a list of {target, op, arg}", *j);
    // Sized once before the loop, because the address of each target is handed to refs_ below.
    // Growing the list, then or before the references are resolved, would leave those addresses
    // dangling.
    v.assign(j->size(), ButtonBinding{});
    for (size_t i = 0; i < j->size(); ++i) {
        const json& b = (*j)[i];
        std::string w = where_ + "." + name + "[" + std::to_string(i) + "]";
        if (!b.is_object())
            ContentFail(file_, w, "expected an object {target, op, arg}, got " + FoundValue(b));
        // CheckAllUsed looks only at the component's own keys, so misspelled keys inside a binding
        // have to be caught here.
        for (auto& [k, _] : b.items())
            if (k != "target" && k != "op" && k != "arg")
                ContentFail(file_, PathKey(w, k), "unknown key");
        if (!b.contains("op") || !ReadText(b["op"], v[i].op) || v[i].op.empty())
            ContentFail(file_, w + ".op", "expected the operation name");
        if (!b.contains("target")) ContentFail(file_, w + ".target", "expected \"@path\"");
        refs_.refs.push_back({&v[i].target, RefPath("target", b["target"]), w + ".target"});
        // arg is optional; without it the binding keeps its default argument.
        if (b.contains("arg") && !ReadMsgArg(b["arg"], v[i].arg))
            ContentFail(file_, w + ".arg", "expected a boolean, number or text");
    }
}

// "type" and "enabled" are exempt because they are not read through Get.
void JsonFields::CheckAllUsed(const std::string& type) const {
    for (auto& [k, _] : obj_.items())
        if (k != "type" && k != "enabled" && !used_.count(k))
            ContentFail(file_, PathKey(where_, k), "unknown field for " + type);
}

// The key is marked used as soon as it is found, before its value is checked. The pointer leads
// into obj_ and is null when the key is absent.
const json* JsonFields::Get(const char* name) {
    auto it = obj_.find(name);
    if (it == obj_.end()) return nullptr;
    used_.insert(name);
    return &*it;
}

void JsonFields::Bad(const char* name, const std::string& expected, const json& got) const {
    // A number is shown as it is: a wrong kind (1.5 for a whole number) or out of range.
    ContentFail(
        file_, where_ + "." + name,
        "expected " + expected + ", got " + (got.is_number() ? got.dump() : JsonTypeName(got)));
}

// Returns between lo and hi floats, both included, or throws. With lo 2 and hi 3 the message reads
// "a list of 2-3 numbers".
std::vector<float> JsonFields::Numbers(const char* name, const json& j, size_t lo,
                                       size_t hi) const {
    if (!j.is_array() || j.size() < lo || j.size() > hi)
        Bad(name,
            "a list of " + std::to_string(lo) + (lo == hi ? "" : "-" + std::to_string(hi)) +
                " numbers",
            j);
    std::vector<float> f(j.size());
    for (size_t i = 0; i < j.size(); ++i)
        if (!ReadFloat(j[i], f[i])) Bad(name, "numbers", j[i]);
    return f;
}

// A text is parsed as hex; anything else must be a list of 3 or 4 numbers, taken as they are
// without scaling or clamping. Three numbers give alpha 1.
Color JsonFields::ParseColor(const char* name, const json& j) const {
    Color c;
    std::string text;
    if (ReadText(j, text)) {
        if (!ParseHexColor(text, c))
            ContentFail(file_, where_ + "." + name, "expected \"#rrggbb\" or \"#rrggbbaa\"");
        return c;
    }
    auto f = Numbers(name, j, 3, 4);
    return {f[0], f[1], f[2], f.size() > 3 ? f[3] : 1.0f};
}

// Strips the marker, so "@Panel/Title" gives "Panel/Title". A lone "@" is refused because it names
// no node.
std::string JsonFields::RefPath(const char* name, const json& j) const {
    std::string text;
    if (!ReadText(j, text) || text.size() < 2 || text[0] != '@')
        Bad(name, "a node reference \"@path\"", j);
    return text.substr(1);
}

}  // namespace tidy
