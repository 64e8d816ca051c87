#include "engine/json_fields.h"

#include <algorithm>

#include "platform/ui.h"

namespace tidy {

using nlohmann::json;

void ContentFail(const std::string& file, const std::string& where, const std::string& what) {
    throw ContentError(file + ": " + (where.empty() ? "(top)" : where) + ": " + what);
}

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
    if (!owner[key].is_string()) ContentFail(file, where + "." + key, "expected a text");
    return owner[key].get<std::string>();
}

bool IsSafeContentPath(const std::string& path) {
    return !path.empty() && path[0] != '/' && path.find("..") == std::string::npos &&
           path.find('\\') == std::string::npos;
}

bool ReadMsgArg(const json& a, MsgArg& arg) {
    if (a.is_boolean())
        arg = a.get<bool>();
    else if (a.is_number_integer())
        arg = a.get<int>();
    else if (a.is_number())
        arg = a.get<float>();
    else if (a.is_string())
        arg = a.get<std::string>();
    else
        return false;
    return true;
}

namespace {

bool ParseHexColor(const std::string& s, Color& c) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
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
    c.a = 1;
    return hex(1, c.r) && hex(3, c.g) && hex(5, c.b) && (s.size() == 7 || hex(7, c.a));
}

}  // namespace

JsonFields::JsonFields(const json& obj, std::string file, std::string where, PendingRefs& refs,
                       HasArt hasArt)
    : obj_(obj),
      file_(std::move(file)),
      where_(std::move(where)),
      refs_(refs),
      hasArt_(std::move(hasArt)) {}

void JsonFields::Field(const char* name, bool& v) {
    if (auto* j = Get(name)) {
        if (!j->is_boolean()) Bad(name, "true or false", *j);
        v = j->get<bool>();
    }
}

void JsonFields::Field(const char* name, int& v) {
    if (auto* j = Get(name)) {
        if (!j->is_number_integer()) Bad(name, "a whole number", *j);
        v = j->get<int>();
    }
}

void JsonFields::Field(const char* name, float& v) {
    if (auto* j = Get(name)) {
        if (!j->is_number()) Bad(name, "a number", *j);
        v = j->get<float>();
    }
}

void JsonFields::Field(const char* name, std::string& v) {
    if (auto* j = Get(name)) {
        if (!j->is_string()) Bad(name, "a text", *j);
        v = j->get<std::string>();
    }
}

void JsonFields::Field(const char* name, Vec2& v) {
    if (auto* j = Get(name)) {
        auto f = Numbers(name, *j, 2, 2);
        v = {f[0], f[1]};
    }
}

void JsonFields::Field(const char* name, Vec3& v) {
    if (auto* j = Get(name)) {
        auto f = Numbers(name, *j, 2, 3);
        v = {f[0], f[1], f.size() > 2 ? f[2] : 0.0f};
    }
}

void JsonFields::Field(const char* name, Color& v) {
    if (auto* j = Get(name)) v = ParseColor(name, *j);
}

void JsonFields::Field(const char* name, NodeRef& v) {
    if (auto* j = Get(name)) {
        if (j->is_null()) return;
        refs_.refs.push_back({&v, RefPath(name, *j), where_ + "." + name});
    }
}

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
            if (!e.is_string()) Bad(name, "a list of texts", *j);
            v.push_back(e.get<std::string>());
        }
    }
}

void JsonFields::Sprite(const char* name, std::string& v) {
    if (auto* j = Get(name)) {
        if (!j->is_string()) Bad(name, "an art id (text)", *j);
        std::string id = j->get<std::string>();
        if (!id.empty() && !hasArt_(id))
            ContentFail(file_, where_ + "." + name, "no art named '" + id + "'");
        v = id;
    }
}

void JsonFields::Enum(const char* name, int& v, const std::vector<std::string>& names) {
    if (auto* j = Get(name)) {
        std::string all;
        for (auto& n : names) all += (all.empty() ? "" : ", ") + n;
        if (!j->is_string()) Bad(name, "one of " + all, *j);
        auto it = std::find(names.begin(), names.end(), j->get<std::string>());
        if (it == names.end())
            ContentFail(file_, where_ + "." + name,
                        "expected one of " + all + ", got '" + j->get<std::string>() + "'");
        v = static_cast<int>(it - names.begin());
    }
}

void JsonFields::Bindings(const char* name, std::vector<ButtonBinding>& v) {
    auto* j = Get(name);
    if (!j) return;
    if (!j->is_array()) Bad(name, "a list of {target, op, arg}", *j);
    v.assign(j->size(), ButtonBinding{});
    for (size_t i = 0; i < j->size(); ++i) {
        const json& b = (*j)[i];
        std::string w = where_ + "." + name + "[" + std::to_string(i) + "]";
        if (!b.is_object()) ContentFail(file_, w, "expected an object {target, op, arg}");
        for (auto& [k, _] : b.items())
            if (k != "target" && k != "op" && k != "arg")
                ContentFail(file_, w + "." + k, "unknown key");
        if (!b.contains("op") || !b["op"].is_string() || b["op"].get<std::string>().empty())
            ContentFail(file_, w + ".op", "expected the operation name");
        v[i].op = b["op"].get<std::string>();
        if (!b.contains("target")) ContentFail(file_, w + ".target", "expected \"@path\"");
        refs_.refs.push_back({&v[i].target, RefPath("target", b["target"]), w + ".target"});
        if (b.contains("arg") && !ReadMsgArg(b["arg"], v[i].arg))
            ContentFail(file_, w + ".arg", "expected a boolean, number or text");
    }
}

void JsonFields::CheckAllUsed(const std::string& type) const {
    for (auto& [k, _] : obj_.items())
        if (k != "type" && k != "enabled" && !used_.count(k))
            ContentFail(file_, where_ + "." + k, "unknown field for " + type);
}

const json* JsonFields::Get(const char* name) {
    auto it = obj_.find(name);
    if (it == obj_.end()) return nullptr;
    used_.insert(name);
    return &*it;
}

void JsonFields::Bad(const char* name, const std::string& expected, const json& got) const {
    ContentFail(file_, where_ + "." + name, "expected " + expected + ", got " + JsonTypeName(got));
}

std::vector<float> JsonFields::Numbers(const char* name, const json& j, size_t lo,
                                       size_t hi) const {
    if (!j.is_array() || j.size() < lo || j.size() > hi)
        Bad(name,
            "a list of " + std::to_string(lo) + (lo == hi ? "" : "-" + std::to_string(hi)) +
                " numbers",
            j);
    std::vector<float> f;
    for (auto& e : j) {
        if (!e.is_number()) Bad(name, "numbers", e);
        f.push_back(e.get<float>());
    }
    return f;
}

Color JsonFields::ParseColor(const char* name, const json& j) const {
    Color c;
    if (j.is_string()) {
        if (!ParseHexColor(j.get<std::string>(), c))
            ContentFail(file_, where_ + "." + name, "expected \"#rrggbb\" or \"#rrggbbaa\"");
        return c;
    }
    auto f = Numbers(name, j, 3, 4);
    return {f[0], f[1], f[2], f.size() > 3 ? f[3] : 1.0f};
}

std::string JsonFields::RefPath(const char* name, const json& j) const {
    if (!j.is_string() || j.get<std::string>().size() < 2 || j.get<std::string>()[0] != '@')
        Bad(name, "a node reference \"@path\"", j);
    return j.get<std::string>().substr(1);
}

}  // namespace tidy
