/*
 * Reads content files below one root folder and turns them into scenes, templates, art entries,
 * animation controllers and the layer list. Text comes in through ReadFile, is parsed by ReadJson,
 * and the results stay in maps that later calls answer from. Loading is lazy: art comes from the
 * folder first, and the registered sources are consulted only for an id the folder lacks or for
 * the full list. Scene and template building is handed to the builder, which works back through
 * this library.
 */
#include "engine/content_library.h"

#include <algorithm>
#include <fstream>

#include "engine/animation_loader.h"
#include "engine/hook_registry.h"
#include "engine/json_fields.h"
#include "platform/content_json.h"

namespace tidy {

using nlohmann::json;

// builder_ is declared before the caches, so they do not exist yet while it is constructed with
// *this; its constructor must not load content.
ContentLibrary::ContentLibrary(std::filesystem::path root)
    : root_(std::move(root)), builder_(*this) {
    RegisterEngineComponents();
}

std::string ContentLibrary::ReadFile(const std::filesystem::path& rel) const {
    // rel must be a relative path: with an absolute right-hand side, operator/ drops root_.
    const std::filesystem::path p = root_ / rel;
    std::ifstream in(p, std::ios::binary);
    if (!in) throw ContentError(rel.generic_string() + ": cannot be read");
    // Read in blocks into one buffer, sized up front for a plain file: no stream copy of the text.
    std::string text;
    // The error_code overloads keep a failed size query from throwing; it only costs the
    // reservation, as the loop below finds the real length.
    std::error_code ec;
    if (std::filesystem::is_regular_file(p, ec))
        if (const auto size = std::filesystem::file_size(p, ec); !ec) text.reserve(size);
    char block[16384];
    // The last, short read sets the fail state but still delivers bytes, hence the gcount test.
    // For 20000 bytes the blocks are 16384 and 3616, then a count of 0 ends the loop. An empty
    // file gives an empty string.
    while (in.read(block, sizeof block) || in.gcount() > 0)
        text.append(block, static_cast<size_t>(in.gcount()));
    return text;
}

json ContentLibrary::ReadJson(const std::filesystem::path& rel) const {
    return ParseContentJson<json>(ReadFile(rel), rel.generic_string());
}

namespace {

// The last resort at the file's boundary: a library error the checks above missed still becomes
// our one line naming the file.
template <class F>
auto Guarded(const std::string& file, F&& read) {
    // Only JSON library exceptions are rewritten; others pass through unchanged. The work must run
    // inside the callable to be covered, parsing included.
    try {
        return read();
    } catch (const json::exception& e) {
        throw ContentError(file + ": " + EscapedText(e.what()));
    }
}

}  // namespace

const json& ContentLibrary::Json(const std::string& rel) {
    auto it = jsonCache_.find(rel);
    // ReadJson finishes before anything is inserted, so a failed read leaves no entry and the next
    // call tries again. Map references stay valid as other documents are added.
    if (it == jsonCache_.end()) it = jsonCache_.emplace(rel, ReadJson(rel)).first;
    return it->second;
}

bool ContentLibrary::Exists(const std::string& rel) const {
    return std::filesystem::exists(root_ / rel);
}

std::shared_ptr<const void> ContentLibrary::CachedObject(
    const std::string& key, const std::function<std::shared_ptr<const void>()>& make) {
    auto it = objects_.find(key);
    if (it != objects_.end()) return it->second;
    // If make throws, nothing is stored and the next call runs it again. A null result is stored
    // like any other, so make is not repeated for that key.
    auto made = make();
    objects_[key] = made;
    return made;
}

bool ContentLibrary::HasScene(const std::string& name) const {
    // A scene name is a bare file stem directly under scenes, so "a/b" and "a..b" both count as no
    // scene.
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        return false;
    return std::filesystem::exists(root_ / "scenes" / (name + ".json"));
}

std::vector<SceneNode*> ContentLibrary::InstantiateScene(const std::string& name) {
    if (!HasScene(name)) throw ContentError("scenes/" + EscapedText(name) + ".json: no such scene");
    std::string rel = "scenes/" + name + ".json";
    return Guarded(rel, [&] { return builder_.BuildScene(Json(rel), rel); });
}

bool ContentLibrary::HasTemplate(const std::string& path) {
    return builder_.HasTemplate(path);
}

SceneNode* ContentLibrary::InstantiateTemplate(const std::string& path, SceneNode* parent) {
    return Guarded("template " + Quoted(path),
                   [&] { return builder_.BuildTemplate(path, parent); });
}

const std::vector<std::string>& ContentLibrary::SortingLayers() {
    // An empty list doubles as the "not read yet" mark, which works because the checks below
    // refuse an empty array.
    if (!layers_.empty()) return layers_;
    const json& j = Json(kLayersFile);
    const char* expected = "expected the list of sorting layers, back to front";
    // The order matters: operator[] on a const json needs an object that holds the key, so both
    // are tested first.
    if (!j.is_object() || !j.contains("sortingLayers") || !j["sortingLayers"].is_array() ||
        j["sortingLayers"].empty())
        ContentFail(kLayersFile, "sortingLayers", expected);
    // Names gather in a local list, so a bad entry throws with layers_ still empty and the next
    // call checks the file afresh.
    std::vector<std::string> layers;
    const json& list = j["sortingLayers"];
    for (size_t i = 0; i < list.size(); ++i) {
        std::string w = "sortingLayers[" + std::to_string(i) + "]";
        std::string name;
        if (!ReadText(list[i], name) || name.empty())
            ContentFail(kLayersFile, w, "expected a layer name, got " + FoundValue(list[i]));
        // A layer's position in the list is its depth, so a repeated name would have two. With A,
        // B, A the error points at sortingLayers[2].
        if (std::find(layers.begin(), layers.end(), name) != layers.end())
            ContentFail(kLayersFile, w, Quoted(name) + " is listed twice");
        layers.push_back(name);
    }
    layers_ = std::move(layers);
    return layers_;
}

void ContentLibrary::LoadArtFolder() {
    if (artLoaded_) return;
    artLoaded_ = true;
    std::filesystem::path dir = root_ / "art";
    std::vector<std::filesystem::path> files;
    if (std::filesystem::exists(dir))
        for (auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().extension() == ".json") files.push_back(e.path());
    // Directory order is unspecified. Sorting makes the outcome repeatable when two files define
    // one id: the later file name wins, so b.json replaces the entry from a.json.
    std::sort(files.begin(), files.end());
    for (auto& f : files) {
        std::string rel = "art/" + f.filename().string();
        json j = ReadJson(rel);
        if (!j.is_object()) ContentFail(rel, "", "expected an object of art entries");
        for (auto& [id, e] : j.items()) {
            if (!e.is_object())
                ContentFail(rel, PathKey("", id),
                            "expected an art recipe object, got " + FoundValue(e));
            ArtEntry a;
            auto units = e.find("units");
            // Each test protects the next: the entry exists, is an array and has two elements
            // before either is indexed.
            if (units == e.end() || !units->is_array() || units->size() != 2 ||
                !ReadFloat((*units)[0], a.units.x) || !ReadFloat((*units)[1], a.units.y))
                ContentFail(rel, PathKey(id, "units"),
                            "expected [width, height] in world units, got " +
                                (units == e.end() ? std::string("nothing") : FoundValue(*units)));
            // Erased only after both numbers are read, since this ends the iterator. The recipe
            // keeps the remaining fields.
            e.erase(units);
            a.recipe = std::move(e);  // the file's document is dropped after this loop
            art_[id] = std::move(a);
        }
    }
}

// The game's art sources (the rooms' pictures) read their files only when a picture the art
// folder lacks is first asked for, and only the sources that may define it: the screens before a
// room need none of them, and a room needs only its own file.
void ContentLibrary::LoadArtSources(const std::string* id) {
    // The folder goes in first, so a source that supplies an id already loaded from it replaces
    // that entry.
    LoadArtFolder();
    for (auto& [name, entry] : HookRegistry::ArtSources()) {
        // A null id skips the Covers test and so reads every source still unread. A source passed
        // over here is not marked, so a later id can still bring it in.
        if (sourcesRead_.count(name) || (id && !entry.Covers(*id))) continue;
        // Marked before the call, so a source that asks this library for art while it runs is not
        // started a second time.
        sourcesRead_.insert(name);
        entry.source([this](const std::string& art, const json& recipe, Vec2 units) {
            art_[art] = {recipe, units};
        });
    }
}

bool ContentLibrary::HasArt(const std::string& id) {
    LoadArtFolder();
    if (art_.count(id)) return true;
    LoadArtSources(&id);
    return art_.count(id) != 0;
}

const ArtEntry& ContentLibrary::Art(const std::string& id) {
    LoadArtFolder();
    auto it = art_.find(id);
    if (it == art_.end()) {
        LoadArtSources(&id);
        // The first lookup returned end(), so the map must be searched again once the sources have
        // added their entries.
        it = art_.find(id);
    }
    if (it == art_.end()) throw ContentError("art: no picture named " + Quoted(id));
    return it->second;
}

std::vector<std::string> ContentLibrary::ArtIds() {
    // Null forces all the sources to be read, so this can cost far more than one lookup. The ids
    // come out in the map's sorted order.
    LoadArtSources(nullptr);
    std::vector<std::string> ids;
    for (auto& [k, _] : art_) ids.push_back(k);
    return ids;
}

std::shared_ptr<const AnimController> ContentLibrary::Animation(const std::string& path) {
    auto it = anims_.find(path);
    if (it != anims_.end()) return it->second;
    if (!IsSafeContentPath(path))
        throw ContentError("animation path " + Quoted(path) + " is not allowed");
    std::string rel = "anim/" + path + ".json";
    // Uses ReadJson rather than Json, because only the finished controller is worth keeping, not
    // its document. A failure throws before the path is cached.
    auto c = Guarded(rel, [&] { return ReadAnimController(ReadJson(rel), rel); });
    anims_[path] = c;
    return c;
}

}  // namespace tidy
