#include "engine/content_library.h"

#include <fstream>
#include <set>
#include <sstream>

#include "engine/engine.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/sprite.h"
#include "platform/ui.h"

namespace tidy {

using nlohmann::json;

namespace {

std::map<std::string, ComponentFactory::Creator>& Creators() {
    static std::map<std::string, ComponentFactory::Creator> c;
    return c;
}

[[noreturn]] void Fail(const std::string& file, const std::string& where, const std::string& what) {
    throw ContentError(file + ": " + (where.empty() ? "(top)" : where) + ": " + what);
}

std::string TypeOf(const json& v) {
    if (v.is_null()) return "null";
    if (v.is_boolean()) return "a boolean";
    if (v.is_number_integer()) return "an integer";
    if (v.is_number()) return "a number";
    if (v.is_string()) return "a text";
    if (v.is_array()) return "a list";
    return "an object";
}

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

struct BuildContext {
    std::string file;
    SceneNode* root = nullptr;  // template root; null for scenes (paths from the scene roots)
    std::vector<SceneNode*> sceneRoots;
    struct Pending {
        NodeRef* ref;
        std::string path;
        std::string where;
    };
    std::vector<Pending> refs;
    struct PendingList {
        std::vector<NodeRef>* list;
        std::vector<std::string> paths;
        std::string where;
    };
    std::vector<PendingList> lists;
};

namespace {

// Reads a component's fields from its JSON object and checks that every key was used.
class JsonFields : public Fields {
  public:
    JsonFields(const json& obj, const std::string& file, const std::string& where,
               BuildContext& ctx, ContentLibrary& lib)
        : obj_(obj), file_(file), where_(where), ctx_(ctx), lib_(lib) {}

    void Field(const char* name, bool& v) override {
        if (auto* j = Get(name)) {
            if (!j->is_boolean()) Bad(name, "true or false", *j);
            v = j->get<bool>();
        }
    }
    void Field(const char* name, int& v) override {
        if (auto* j = Get(name)) {
            if (!j->is_number_integer()) Bad(name, "a whole number", *j);
            v = j->get<int>();
        }
    }
    void Field(const char* name, float& v) override {
        if (auto* j = Get(name)) {
            if (!j->is_number()) Bad(name, "a number", *j);
            v = j->get<float>();
        }
    }
    void Field(const char* name, std::string& v) override {
        if (auto* j = Get(name)) {
            if (!j->is_string()) Bad(name, "a text", *j);
            v = j->get<std::string>();
        }
    }
    void Field(const char* name, Vec2& v) override {
        if (auto* j = Get(name)) {
            auto f = Numbers(name, *j, 2, 2);
            v = {f[0], f[1]};
        }
    }
    void Field(const char* name, Vec3& v) override {
        if (auto* j = Get(name)) {
            auto f = Numbers(name, *j, 2, 3);
            v = {f[0], f[1], f.size() > 2 ? f[2] : 0.0f};
        }
    }
    void Field(const char* name, Color& v) override {
        if (auto* j = Get(name)) v = ParseColor(name, *j);
    }
    void Field(const char* name, NodeRef& v) override {
        if (auto* j = Get(name)) {
            if (j->is_null()) return;
            ctx_.refs.push_back({&v, RefPath(name, *j), where_ + "." + name});
        }
    }
    void Field(const char* name, std::vector<NodeRef>& v) override {
        if (auto* j = Get(name)) {
            if (!j->is_array()) Bad(name, "a list of node references (\"@path\")", *j);
            BuildContext::PendingList pl{&v, {}, where_ + "." + name};
            for (size_t i = 0; i < j->size(); ++i)
                pl.paths.push_back(
                    RefPath((std::string(name) + "[" + std::to_string(i) + "]").c_str(), (*j)[i]));
            ctx_.lists.push_back(std::move(pl));
        }
    }
    void Field(const char* name, std::vector<std::string>& v) override {
        if (auto* j = Get(name)) {
            if (!j->is_array()) Bad(name, "a list of texts", *j);
            v.clear();
            for (auto& e : *j) {
                if (!e.is_string()) Bad(name, "a list of texts", *j);
                v.push_back(e.get<std::string>());
            }
        }
    }
    void Sprite(const char* name, std::string& v) override {
        if (auto* j = Get(name)) {
            if (!j->is_string()) Bad(name, "an art id (text)", *j);
            std::string id = j->get<std::string>();
            if (!id.empty() && !lib_.HasArt(id))
                Fail(file_, where_ + "." + name, "no art named '" + id + "'");
            v = id;
        }
    }
    void Enum(const char* name, int& v, const std::vector<std::string>& names) override {
        if (auto* j = Get(name)) {
            std::string all;
            for (auto& n : names) all += (all.empty() ? "" : ", ") + n;
            if (!j->is_string()) Bad(name, "one of " + all, *j);
            auto it = std::find(names.begin(), names.end(), j->get<std::string>());
            if (it == names.end())
                Fail(file_, where_ + "." + name,
                     "expected one of " + all + ", got '" + j->get<std::string>() + "'");
            v = static_cast<int>(it - names.begin());
        }
    }
    void Bindings(const char* name, std::vector<ButtonBinding>& v) override {
        auto* j = Get(name);
        if (!j) return;
        if (!j->is_array()) Bad(name, "a list of {target, op, arg}", *j);
        v.assign(j->size(), ButtonBinding{});
        for (size_t i = 0; i < j->size(); ++i) {
            const json& b = (*j)[i];
            std::string w = where_ + "." + name + "[" + std::to_string(i) + "]";
            if (!b.is_object()) Fail(file_, w, "expected an object {target, op, arg}");
            for (auto& [k, _] : b.items())
                if (k != "target" && k != "op" && k != "arg")
                    Fail(file_, w + "." + k, "unknown key");
            if (!b.contains("op") || !b["op"].is_string() || b["op"].get<std::string>().empty())
                Fail(file_, w + ".op", "expected the operation name");
            v[i].op = b["op"].get<std::string>();
            if (!b.contains("target")) Fail(file_, w + ".target", "expected \"@path\"");
            ctx_.refs.push_back({&v[i].target, RefPath("target", b["target"]), w + ".target"});
            if (b.contains("arg")) {
                const json& a = b["arg"];
                if (a.is_boolean())
                    v[i].arg = a.get<bool>();
                else if (a.is_number_integer())
                    v[i].arg = a.get<int>();
                else if (a.is_number())
                    v[i].arg = a.get<float>();
                else if (a.is_string())
                    v[i].arg = a.get<std::string>();
                else
                    Fail(file_, w + ".arg", "expected a boolean, number or text");
            }
        }
    }

    void CheckAllUsed(const std::string& type) const {
        for (auto& [k, _] : obj_.items())
            if (k != "type" && k != "enabled" && !used_.count(k))
                Fail(file_, where_ + "." + k, "unknown field for " + type);
    }

  private:
    const json* Get(const char* name) {
        auto it = obj_.find(name);
        if (it == obj_.end()) return nullptr;
        used_.insert(name);
        return &*it;
    }
    [[noreturn]] void Bad(const char* name, const std::string& expected, const json& got) const {
        Fail(file_, where_ + "." + name, "expected " + expected + ", got " + TypeOf(got));
    }
    std::vector<float> Numbers(const char* name, const json& j, size_t lo, size_t hi) const {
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
    Color ParseColor(const char* name, const json& j) const {
        Color c;
        if (j.is_string()) {
            if (!ParseHexColor(j.get<std::string>(), c))
                Fail(file_, where_ + "." + name, "expected \"#rrggbb\" or \"#rrggbbaa\"");
            return c;
        }
        auto f = Numbers(name, j, 3, 4);
        return {f[0], f[1], f[2], f.size() > 3 ? f[3] : 1.0f};
    }
    std::string RefPath(const char* name, const json& j) const {
        if (!j.is_string() || j.get<std::string>().size() < 2 || j.get<std::string>()[0] != '@')
            Bad(name, "a node reference \"@path\"", j);
        return j.get<std::string>().substr(1);
    }
    const json& obj_;
    std::string file_, where_;
    BuildContext& ctx_;
    ContentLibrary& lib_;
    std::set<std::string> used_;
};

SceneNode* FindInRoots(const std::vector<SceneNode*>& roots, const std::string& path) {
    size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (SceneNode* r : roots)
        if (r->Name() == first) {
            if (slash == std::string::npos) return r;
            if (SceneNode* n = r->FindChild(path.substr(slash + 1))) return n;
        }
    return nullptr;
}

}  // namespace

// ---- factory ----

void ComponentFactory::Register(const std::string& type, Creator c) {
    Creators()[type] = std::move(c);
}
std::unique_ptr<Component> ComponentFactory::Create(const std::string& type) {
    auto it = Creators().find(type);
    return it == Creators().end() ? nullptr : it->second();
}
bool ComponentFactory::Has(const std::string& type) {
    return Creators().count(type) != 0;
}

// ---- library ----

ContentLibrary::ContentLibrary(std::filesystem::path root) : root_(std::move(root)) {
    RegisterEngineComponents();
}

json ContentLibrary::ReadJson(const std::filesystem::path& rel) const {
    std::filesystem::path p = root_ / rel;
    std::ifstream in(p, std::ios::binary);
    if (!in) throw ContentError(rel.generic_string() + ": cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        return json::parse(ss.str());
    } catch (const json::parse_error& e) {
        throw ContentError(rel.generic_string() + ": not valid JSON (" + e.what() + ")");
    }
}

bool ContentLibrary::HasScene(const std::string& name) const {
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        return false;
    return std::filesystem::exists(root_ / "scenes" / (name + ".json"));
}

const json& ContentLibrary::Room(int n) {
    auto it = rooms_.find(n);
    if (it != rooms_.end()) return it->second;
    std::string rel = "rooms/room" + std::to_string(n) + ".json";
    json j = ReadJson(rel);
    if (!j.is_object()) Fail(rel, "", "expected an object");
    for (const char* key : {"anchors", "templates"})
        if (!j.contains(key) || !j[key].is_object()) Fail(rel, key, "expected an object");
    return rooms_[n] = std::move(j);
}

namespace {
// "Items/Room3/Cup2_A" -> room 3, "Cup2_A"
bool SplitItemPath(const std::string& path, int& room, std::string& name) {
    const std::string pre = "Items/Room";
    if (path.rfind(pre, 0) != 0) return false;
    size_t slash = path.find('/', pre.size());
    if (slash == std::string::npos) return false;
    std::string num = path.substr(pre.size(), slash - pre.size());
    if (num.empty() || num.size() > 2 || num.find_first_not_of("0123456789") != std::string::npos)
        return false;
    room = std::stoi(num);
    name = path.substr(slash + 1);
    return !name.empty() && name.find('/') == std::string::npos;
}

bool SafeRelative(const std::string& path) {
    return !path.empty() && path[0] != '/' && path.find("..") == std::string::npos &&
           path.find('\\') == std::string::npos;
}
}  // namespace

bool ContentLibrary::HasTemplate(const std::string& path) {
    int room;
    std::string name;
    if (SplitItemPath(path, room, name)) {
        if (room < 1 || room > 8) return false;
        return Room(room)["templates"].contains(name);
    }
    return SafeRelative(path) && std::filesystem::exists(root_ / "resources" / (path + ".json"));
}

void ContentLibrary::LoadArtFolder() {
    if (artLoaded_) return;
    artLoaded_ = true;
    std::filesystem::path dir = root_ / "art";
    if (!std::filesystem::exists(dir)) return;
    std::vector<std::filesystem::path> files;
    for (auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (auto& f : files) {
        std::string rel = "art/" + f.filename().string();
        json j = ReadJson(rel);
        if (!j.is_object()) Fail(rel, "", "expected an object of art entries");
        for (auto& [id, e] : j.items()) {
            if (!e.is_object()) Fail(rel, id, "expected an art recipe object");
            ArtEntry a;
            a.recipe = e;
            if (!e.contains("units") || !e["units"].is_array() || e["units"].size() != 2 ||
                !e["units"][0].is_number() || !e["units"][1].is_number())
                Fail(rel, id + ".units", "expected [width, height] in world units");
            a.units = {e["units"][0].get<float>(), e["units"][1].get<float>()};
            a.recipe.erase("units");
            art_[id] = std::move(a);
        }
    }
    for (int n = 1; n <= 8; ++n)
        if (std::filesystem::exists(root_ / "rooms" / ("room" + std::to_string(n) + ".json")))
            LoadRoomArt(n);
}

void ContentLibrary::LoadRoomArt(int n) {
    const json& r = Room(n);
    std::string rel = "rooms/room" + std::to_string(n) + ".json";
    std::string prefix = "Items/Room" + std::to_string(n) + "/";
    if (r.contains("background")) {
        const json& bg = r["background"];
        Vec2 size{1280, 840};
        if (bg.contains("size") && bg["size"].is_array() && bg["size"].size() == 2)
            size = {bg["size"][0].get<float>(), bg["size"][1].get<float>()};
        art_["BGCompressed/Room" + std::to_string(n)] = {bg, {size.x / 100.0f, size.y / 100.0f}};
    }
    for (auto& [name, t] : r["templates"].items()) {
        std::string where = "templates." + name;
        if (!t.is_object() || !t.contains("art") || !t["art"].is_object())
            Fail(rel, where + ".art", "expected an art recipe object");
        Vec2 aspect{1, 1};
        if (t.contains("aspect")) {
            const json& a = t["aspect"];
            if (!a.is_array() || a.size() != 2 || !a[0].is_number() || !a[1].is_number())
                Fail(rel, where + ".aspect", "expected [width, height]");
            aspect = {a[0].get<float>(), a[1].get<float>()};
        }
        art_[prefix + name] = {t["art"], {kItemUnit * aspect.x, kItemUnit * aspect.y}};
        if (t.contains("children")) {
            if (!t["children"].is_array()) Fail(rel, where + ".children", "expected a list");
            for (size_t i = 0; i < t["children"].size(); ++i) {
                const json& c = t["children"][i];
                std::string cw = where + ".children[" + std::to_string(i) + "]";
                if (!c.is_object() || !c.contains("name") || !c["name"].is_string())
                    Fail(rel, cw + ".name", "expected a text");
                if (!c.contains("art") || !c["art"].is_object())
                    Fail(rel, cw + ".art", "expected an art recipe object");
                Vec2 ca{1, 1};
                if (c.contains("aspect") && c["aspect"].is_array() && c["aspect"].size() == 2)
                    ca = {c["aspect"][0].get<float>(), c["aspect"][1].get<float>()};
                art_[prefix + name + "#" + c["name"].get<std::string>()] = {
                    c["art"], {kItemUnit * ca.x, kItemUnit * ca.y}};
            }
        }
    }
}

bool ContentLibrary::HasArt(const std::string& id) {
    LoadArtFolder();
    return art_.count(id) != 0;
}

const ArtEntry& ContentLibrary::Art(const std::string& id) {
    LoadArtFolder();
    auto it = art_.find(id);
    if (it == art_.end()) throw ContentError("art: no picture named '" + id + "'");
    return it->second;
}

std::vector<std::string> ContentLibrary::ArtIds() {
    LoadArtFolder();
    std::vector<std::string> ids;
    for (auto& [k, _] : art_) ids.push_back(k);
    return ids;
}

std::shared_ptr<const AnimController> ContentLibrary::Animation(const std::string& path) {
    auto it = anims_.find(path);
    if (it != anims_.end()) return it->second;
    if (!SafeRelative(path)) throw ContentError("animation path '" + path + "' is not allowed");
    std::string rel = "anim/" + path + ".json";
    json j = ReadJson(rel);
    auto c = std::make_shared<AnimController>();
    if (!j.is_object() || !j.contains("states") || !j["states"].is_object())
        Fail(rel, "states", "expected an object of states");
    for (auto& [name, s] : j["states"].items()) {
        std::string w = "states." + name;
        AnimState st;
        st.name = name;
        if (!s.is_object()) Fail(rel, w, "expected an object");
        for (auto& [k, _] : s.items())
            if (k != "length" && k != "loop" && k != "tracks" && k != "events" && k != "next")
                Fail(rel, w + "." + k, "unknown key");
        if (!s.contains("length") || !s["length"].is_number())
            Fail(rel, w + ".length", "expected seconds");
        st.length = s["length"].get<float>();
        st.loop = s.value("loop", false);
        st.next = s.value("next", std::string());
        if (s.contains("tracks")) {
            for (size_t i = 0; i < s["tracks"].size(); ++i) {
                const json& t = s["tracks"][i];
                std::string tw = w + ".tracks[" + std::to_string(i) + "]";
                AnimTrack tr;
                tr.target = t.value("target", std::string());
                if (!t.contains("property") || !t["property"].is_string())
                    Fail(rel, tw + ".property",
                         "expected pos, scale, rot, alpha, color, fill or active");
                tr.property = t["property"].get<std::string>();
                static const std::set<std::string> props{"pos",   "scale", "rot",   "alpha",
                                                         "color", "fill",  "active"};
                if (!props.count(tr.property))
                    Fail(rel, tw + ".property",
                         "expected pos, scale, rot, alpha, color, fill or active");
                if (!t.contains("keys") || !t["keys"].is_array() || t["keys"].empty())
                    Fail(rel, tw + ".keys", "expected a list of [time, values...]");
                for (auto& k : t["keys"]) {
                    if (!k.is_array() || k.size() < 2)
                        Fail(rel, tw + ".keys", "expected [time, values...]");
                    std::vector<float> vals;
                    for (size_t q = 1; q < k.size(); ++q) {
                        if (!k[q].is_number()) Fail(rel, tw + ".keys", "expected numbers");
                        vals.push_back(k[q].get<float>());
                    }
                    tr.keys.push_back({k[0].get<float>(), vals});
                }
                st.tracks.push_back(std::move(tr));
            }
        }
        if (s.contains("events")) {
            for (size_t i = 0; i < s["events"].size(); ++i) {
                const json& e = s["events"][i];
                std::string ew = w + ".events[" + std::to_string(i) + "]";
                if (!e.contains("time") || !e["time"].is_number())
                    Fail(rel, ew + ".time", "expected seconds");
                if (!e.contains("op") || !e["op"].is_string())
                    Fail(rel, ew + ".op", "expected a name");
                AnimEvent ev{e["time"].get<float>(), e["op"].get<std::string>(), {}};
                if (e.contains("arg")) {
                    const json& a = e["arg"];
                    if (a.is_boolean())
                        ev.arg = a.get<bool>();
                    else if (a.is_number_integer())
                        ev.arg = a.get<int>();
                    else if (a.is_number())
                        ev.arg = a.get<float>();
                    else if (a.is_string())
                        ev.arg = a.get<std::string>();
                }
                st.events.push_back(std::move(ev));
            }
        }
        c->states[name] = std::move(st);
    }
    c->defaultState = j.value("default", std::string());
    if (!c->defaultState.empty() && !c->states.count(c->defaultState))
        Fail(rel, "default", "no state named '" + c->defaultState + "'");
    if (j.contains("transitions")) {
        for (size_t i = 0; i < j["transitions"].size(); ++i) {
            const json& t = j["transitions"][i];
            std::string tw = "transitions[" + std::to_string(i) + "]";
            AnimTransition tr;
            tr.from = t.value("from", std::string("*"));
            tr.to = t.value("to", std::string());
            tr.trigger = t.value("trigger", std::string());
            if (t.contains("bool")) {
                tr.boolName = t["bool"].get<std::string>();
                tr.boolValue = t.value("value", true);
            }
            if (!c->states.count(tr.to)) Fail(rel, tw + ".to", "no state named '" + tr.to + "'");
            if (tr.from != "*" && !c->states.count(tr.from))
                Fail(rel, tw + ".from", "no state named '" + tr.from + "'");
            if (tr.trigger.empty() && tr.boolName.empty())
                Fail(rel, tw, "expected a trigger or a bool condition");
            c->transitions.push_back(tr);
        }
    }
    for (auto& [n, st] : c->states)
        if (!st.next.empty() && !c->states.count(st.next))
            Fail(rel, "states." + n + ".next", "no state named '" + st.next + "'");
    anims_[path] = c;
    return c;
}

// ---- building nodes ----

SceneNode* ContentLibrary::BuildNode(const json& j, const std::string& file,
                                     const std::string& where, SceneNode* parent,
                                     BuildContext& ctx) {
    if (!j.is_object()) Fail(file, where, "expected a node object");
    static const std::set<std::string> keys{
        "name",       "active",   "tag",      "layer",    "pos",  "rot",   "scale",
        "components", "children", "template", "generate", "room", "trash", "comment"};
    for (auto& [k, _] : j.items())
        if (!keys.count(k)) Fail(file, where + "." + k, "unknown node key");
    SceneNode* n = nullptr;
    if (j.contains("template")) {
        if (!j["template"].is_string()) Fail(file, where + ".template", "expected a template path");
        std::string path = j["template"].get<std::string>();
        if (!HasTemplate(path)) Fail(file, where + ".template", "no template '" + path + "'");
        n = InstantiateTemplate(path, parent);
    } else {
        if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
            Fail(file, where + ".name", "expected the node's name");
        n = Engine::Current().CreateNode(j["name"].get<std::string>(), parent);
    }
    if (j.contains("name")) n->SetName(j["name"].get<std::string>());
    auto vec = [&](const char* key, Vec3 def) {
        if (!j.contains(key)) return def;
        const json& v = j[key];
        if (!v.is_array() || v.size() < 2 || v.size() > 3 || !v[0].is_number() ||
            !v[1].is_number() || (v.size() == 3 && !v[2].is_number()))
            Fail(file, where + "." + key, "expected [x, y] or [x, y, z]");
        return Vec3{v[0].get<float>(), v[1].get<float>(), v.size() > 2 ? v[2].get<float>() : def.z};
    };
    n->SetLocalPosition(vec("pos", n->LocalPosition()));
    n->SetLocalScale(vec("scale", n->LocalScale()));
    if (j.contains("rot")) {
        if (!j["rot"].is_number()) Fail(file, where + ".rot", "expected degrees");
        n->SetLocalRotation(j["rot"].get<float>());
    }
    if (j.contains("active")) {
        if (!j["active"].is_boolean()) Fail(file, where + ".active", "expected true or false");
        // New nodes start active, so this only ever switches one off: nothing wakes here.
        n->SetActive(j["active"].get<bool>());
    }
    if (j.contains("tag")) n->SetTag(j["tag"].get<std::string>());
    if (j.contains("layer")) n->SetLayer(j["layer"].get<std::string>());
    if (j.contains("components")) {
        const json& cs = j["components"];
        if (!cs.is_array()) Fail(file, where + ".components", "expected a list");
        for (size_t i = 0; i < cs.size(); ++i) {
            std::string cw = where + ".components[" + std::to_string(i) + "]";
            const json& c = cs[i];
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                Fail(file, cw + ".type", "expected the component type");
            std::string type = c["type"].get<std::string>();
            auto comp = ComponentFactory::Create(type);
            if (!comp) Fail(file, cw + ".type", "unknown component type '" + type + "'");
            if (c.contains("enabled")) {
                if (!c["enabled"].is_boolean())
                    Fail(file, cw + ".enabled", "expected true or false");
                comp->SetEnabled(c["enabled"].get<bool>());
            }
            JsonFields f(c, file, cw, ctx, *this);
            comp->Bind(f);
            f.CheckAllUsed(type);
            n->AddComponentPtr(std::move(comp));
        }
    }
    if (j.contains("generate")) Generate(j, file, where, n, ctx);
    if (j.contains("children")) {
        const json& ch = j["children"];
        if (!ch.is_array()) Fail(file, where + ".children", "expected a list");
        for (size_t i = 0; i < ch.size(); ++i)
            BuildNode(ch[i], file, where + ".children[" + std::to_string(i) + "]", n, ctx);
    }
    return n;
}

void ContentLibrary::Generate(const json& j, const std::string& file, const std::string& where,
                              SceneNode* node, BuildContext&) {
    std::string kind = j["generate"].is_string() ? j["generate"].get<std::string>() : "";
    if (kind != "roomAnchors") Fail(file, where + ".generate", "expected \"roomAnchors\"");
    if (!j.contains("room") || !j["room"].is_number_integer())
        Fail(file, where + ".room", "expected the room number");
    int n = j["room"].get<int>();
    if (n < 1 || n > 8) Fail(file, where + ".room", "expected 1 to 8");
    const json& r = Room(n);
    std::string rel = "rooms/room" + std::to_string(n) + ".json";
    // The room picture is 1280 x 840 design px centred on the container; y grows downwards.
    Vec2 size{1280, 840};
    if (r.contains("background") && r["background"].contains("size"))
        size = {r["background"]["size"][0].get<float>(), r["background"]["size"][1].get<float>()};
    auto toLocal = [&](const json& p, const std::string& w) {
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
            Fail(rel, w, "expected [x, y] in picture px");
        return Vec3{(p[0].get<float>() - size.x / 2) / 100.0f,
                    (size.y / 2 - p[1].get<float>()) / 100.0f, 0};
    };
    for (auto& [name, p] : r["anchors"].items()) {
        SceneNode* a = Engine::Current().CreateNode(name, node);
        a->SetLocalPosition(toLocal(p, "anchors." + name));
        a->SetTag("ANCHOR");
    }
    bool trash = j.value("trash", true);
    if (trash && r.contains("trash")) {
        const json& t = r["trash"];
        if (!t.contains("center")) Fail(rel, "trash.center", "expected [x, y]");
        SceneNode* tn = Engine::Current().CreateNode("Trash", node);
        tn->SetLocalPosition(toLocal(t["center"], "trash.center"));
        tn->SetLayer("Trash");
        float radius = t.value("radius", 70.0f) / 100.0f;
        auto* col = tn->AddComponent<CircleCollider2D>();
        col->radius = radius;
        // The bin itself, drawn behind the items.
        if (HasArt("ui/trash")) {
            auto* sr = tn->AddComponent<SpriteRenderer>();
            sr->sprite = "ui/trash";
            sr->sortingOrder = -5;
            float k = radius * 2.2f / std::max(0.01f, art_["ui/trash"].units.y);
            tn->SetLocalScale({k, k, 1});
            col->radius = radius / k;  // the collider keeps its radius in world units
        }
    }
}

namespace {
// Rectangles are laid out as soon as they exist, active or not.
void LayoutTree(SceneNode* n) {
    if (auto* rt = n->GetComponent<RectTransform>()) rt->Apply();
    for (SceneNode* c : n->Children()) LayoutTree(c);
}
}  // namespace

void ContentLibrary::ResolveRefs(BuildContext& ctx) {
    auto resolve = [&](const std::string& path, const std::string& where) -> SceneNode* {
        SceneNode* target = nullptr;
        if (ctx.root) {
            if (path == ".")
                target = ctx.root;
            else
                target = ctx.root->FindChild(path.rfind("./", 0) == 0 ? path.substr(2) : path);
        } else {
            target = FindInRoots(ctx.sceneRoots, path);
            // Persistent nodes from earlier scenes can be referenced too.
            if (!target) target = FindInRoots(Engine::Current().Roots(), path);
        }
        if (!target) Fail(ctx.file, where, "no node at path '" + path + "'");
        return target;
    };
    for (auto& p : ctx.refs) *p.ref = NodeRef(resolve(p.path, p.where));
    for (auto& l : ctx.lists) {
        l.list->clear();
        for (auto& path : l.paths) l.list->push_back(NodeRef(resolve(path, l.where)));
    }
}

std::vector<SceneNode*> ContentLibrary::InstantiateScene(const std::string& name) {
    if (!HasScene(name)) throw ContentError("scenes/" + name + ".json: no such scene");
    std::string rel = "scenes/" + name + ".json";
    auto it = jsonCache_.find(rel);
    if (it == jsonCache_.end()) it = jsonCache_.emplace(rel, ReadJson(rel)).first;
    const json& j = it->second;
    if (!j.is_object() || !j.contains("nodes") || !j["nodes"].is_array())
        Fail(rel, "nodes", "expected a list of root nodes");
    BuildContext ctx;
    ctx.file = rel;
    for (size_t i = 0; i < j["nodes"].size(); ++i)
        ctx.sceneRoots.push_back(
            BuildNode(j["nodes"][i], rel, "nodes[" + std::to_string(i) + "]", nullptr, ctx));
    ResolveRefs(ctx);
    for (SceneNode* r : ctx.sceneRoots) LayoutTree(r);
    return ctx.sceneRoots;
}

SceneNode* ContentLibrary::InstantiateTemplate(const std::string& path, SceneNode* parent) {
    int room;
    std::string name;
    if (SplitItemPath(path, room, name)) {
        if (room < 1 || room > 8 || !Room(room)["templates"].contains(name))
            throw ContentError("rooms/room" + std::to_string(room) +
                               ".json: templates: no template '" + name + "'");
        LoadArtFolder();
        const json& t = Room(room)["templates"][name];
        std::string id = "Items/Room" + std::to_string(room) + "/" + name;
        SceneNode* n = Engine::Current().CreateNode(name, parent);
        auto* sr = n->AddComponent<SpriteRenderer>();
        sr->sprite = id;
        sr->sortingOrder = t.value("order", 0);
        auto* col = n->AddComponent<CircleCollider2D>();
        col->radius = t.value("collider", 0.45f) * art_[id].units.y;
        if (ComponentFactory::Has("Item")) n->AddComponentPtr(ComponentFactory::Create("Item"));
        if (t.contains("children"))
            for (auto& c : t["children"]) {
                std::string cname = c["name"].get<std::string>();
                SceneNode* cn = Engine::Current().CreateNode(cname, n);
                if (c.contains("offset")) {
                    const json& o = c["offset"];
                    cn->SetLocalPosition(
                        {o[0].get<float>() * kItemUnit, o[1].get<float>() * kItemUnit, 0});
                }
                auto* csr = cn->AddComponent<SpriteRenderer>();
                csr->sprite = id + "#" + cname;
                csr->sortingOrder = t.value("order", 0) + 1;
            }
        return n;
    }
    if (!SafeRelative(path) || !HasTemplate(path))
        throw ContentError("resources/" + path + ".json: no such template");
    std::string rel = "resources/" + path + ".json";
    auto it = jsonCache_.find(rel);
    if (it == jsonCache_.end()) it = jsonCache_.emplace(rel, ReadJson(rel)).first;
    BuildContext ctx;
    ctx.file = rel;
    // The template root is built first; its references are resolved relative to it.
    json j = it->second;
    if (!j.is_object()) Fail(rel, "", "expected a node object");
    SceneNode* n = BuildNode(j, rel, "", parent, ctx);
    ctx.root = n;
    ResolveRefs(ctx);
    LayoutTree(n);
    return n;
}

}  // namespace tidy
