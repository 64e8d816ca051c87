#include "level/room_content_hooks.h"

#include <algorithm>

#include "items/item.h"
#include "platform/content_error.h"
#include "platform/content_hooks.h"
#include "platform/content_json.h"
#include "platform/physics.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/sprite.h"

namespace tidy {

using nlohmann::json;

namespace {

constexpr const char* kTemplatePrefix = "Items/Room";

[[noreturn]] void Fail(const ContentSpot& at, const std::string& key, const std::string& what) {
    throw ContentError(at.file + ": " + at.where + "." + key + ": " + what);
}

// "Items/Room3/Cup2_A" -> room 3, "Cup2_A"; false for any other form.
bool SplitTemplatePath(const std::string& path, int& room, std::string& name) {
    const std::string pre = kTemplatePrefix;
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

bool IsRoom(int room) {
    return room >= RoomContent::kFirstRoom && room <= RoomContent::kLastRoom;
}

std::optional<ContentHooks::TemplateDefinition> ResolveTemplate(const std::string& path) {
    int room;
    std::string name;
    if (!SplitTemplatePath(path, room, name)) return std::nullopt;
    ContentHooks::TemplateDefinition def;
    def.spot = {RoomContent::File(room), "templates"};
    if (!IsRoom(room)) return def;
    if (!LoadedRoom(room).templates.count(name)) return def;
    def.spot.where = "templates." + name;
    // The checked template's art stands for its definition: the room file's document is not
    // kept, and the loader only asks whether there is one.
    def.object = &LoadedRoom(room).templates.at(name).art;
    return def;
}

// An item: its picture, a circle collider and the Item component; extra pictures as children.
SceneNode* BuildItem(const std::string& path, const ContentHooks::TemplateDefinition&,
                     SceneNode* parent) {
    int room;
    std::string name;
    SplitTemplatePath(path, room, name);
    const RoomContent::Template& t = LoadedRoom(room).templates.at(name);
    std::string id = RoomContent::TemplatePath(room, name);
    SceneNode* n = Scene::CreateNode(name, parent);
    auto* sr = n->AddComponent<SpriteRenderer>();
    sr->sprite = id;
    sr->sortingOrder = t.order;
    auto* col = n->AddComponent<CircleCollider2D>();
    col->radius = t.collider * sr->NativeSize().y;
    n->AddComponent<Item>();
    for (const RoomContent::Child& c : t.children) {
        SceneNode* cn = Scene::CreateNode(c.name, n);
        cn->SetLocalPosition({c.offset.x * kItemUnit, c.offset.y * kItemUnit, 0});
        auto* csr = cn->AddComponent<SpriteRenderer>();
        csr->sprite = id + "#" + c.name;
        csr->sortingOrder = t.order + 1;
    }
    return n;
}

// Room `n`'s pictures: its background and its templates' art.
void AddRoomArt(int n, const ContentHooks::ArtAdder& add) {
    if (!ContentHooks::Exists(RoomContent::File(n))) return;
    const RoomContent& r = LoadedRoom(n);
    if (r.background)
        add(RoomContent::BackgroundArt(n), *r.background,
            {r.backgroundSize.x / 100.0f, r.backgroundSize.y / 100.0f});
    for (auto& [name, t] : r.templates) {
        std::string id = RoomContent::TemplatePath(n, name);
        add(id, t.art, {kItemUnit * t.aspect.x, kItemUnit * t.aspect.y});
        for (const RoomContent::Child& c : t.children)
            add(id + "#" + c.name, c.art, {kItemUnit * c.aspect.x, kItemUnit * c.aspect.y});
    }
}

// Room `n`'s anchors, trash area and picture size. The level scene places every room's anchors
// and keeps only the played room's, so the other rooms' files are scanned for these alone; a file
// the scan cannot vouch for is read in full, which names its error.
const RoomContent& RoomLayout(int n) {
    const std::string file = RoomContent::File(n);
    const auto& layout = ContentHooks::Cached<std::optional<RoomContent>>(
        "layout " + file, [&] { return RoomContent::ParseLayout(ContentHooks::Text(file), file); });
    return layout ? *layout : LoadedRoom(n);
}

// {"kind": "roomAnchors", "room": N, "trash": false}: room N's anchors (tagged "ANCHOR") and,
// unless "trash" is false, its trash area on the physics layer "Trash".
void GenerateRoomAnchors(SceneNode* node, const json& args, const ContentSpot& at) {
    for (auto& [k, _] : args.items())
        if (k != "kind" && k != "room" && k != "trash") Fail(at, EscapedText(k), "unknown key");
    int n = 0;
    if (!args.contains("room") || !ReadInt(args["room"], n))
        Fail(at, "room", "expected the room number");
    if (!IsRoom(n))
        Fail(at, "room",
             "expected " + std::to_string(RoomContent::kFirstRoom) + " to " +
                 std::to_string(RoomContent::kLastRoom));
    bool trash = true;
    if (args.contains("trash")) {
        if (!ReadBool(args["trash"], trash)) Fail(at, "trash", "expected true or false");
    }
    const RoomContent& r = RoomLayout(n);
    for (auto& [name, p] : r.anchors) {
        SceneNode* a = Scene::CreateNode(name, node);
        a->SetLocalPosition(r.ToContainer(p));
        a->SetTag("ANCHOR");
    }
    if (!trash || !r.trash) return;
    SceneNode* tn = Scene::CreateNode("Trash", node);
    tn->SetLocalPosition(r.ToContainer(r.trash->center));
    tn->SetLayer("Trash");
    float radius = r.trash->radius / 100.0f;
    auto* col = tn->AddComponent<CircleCollider2D>();
    col->radius = radius;
    // The bin itself, drawn behind the items.
    if (Resources::HasSprite("ui/trash")) {
        auto* sr = tn->AddComponent<SpriteRenderer>();
        sr->sprite = "ui/trash";
        sr->sortingOrder = -5;
        float k = radius * 2.2f / std::max(0.01f, sr->NativeSize().y);
        tn->SetLocalScale({k, k, 1});
        col->radius = radius / k;  // the collider keeps its radius in world units
    }
}

}  // namespace

const RoomContent& LoadedRoom(int room) {
    const std::string file = RoomContent::File(room);
    // Parsed here rather than through the loader's cache of documents: the room keeps its art
    // recipes, and a second copy of them would only cost time and memory.
    return ContentHooks::Cached<RoomContent>(file, [&] {
        return RoomContent::Parse(ParseContentJson<json>(ContentHooks::Text(file), file), file);
    });
}

void RegisterRoomContent() {
    ContentHooks::AddTemplateSource(kTemplatePrefix, {ResolveTemplate, BuildItem});
    // One source a room: a room's pictures read its file alone.
    for (int n = RoomContent::kFirstRoom; n <= RoomContent::kLastRoom; ++n)
        ContentHooks::AddArtSource(
            "room" + std::to_string(n),
            [n](const ContentHooks::ArtAdder& add) { AddRoomArt(n, add); },
            {RoomContent::TemplatePath(n, ""), RoomContent::BackgroundArt(n)});
    ContentHooks::AddGenerator("roomAnchors", GenerateRoomAnchors);
}

}  // namespace tidy
