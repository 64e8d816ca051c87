/*
 * Compares the scene layout and the room files with the task tables and gathers the mismatches as
 * text, so one run can report many problems. CheckRoomContent loads the scene first and looks up
 * its fixed nodes with FindJson and HasTag. It then walks the rooms, checking container heights,
 * the background, the trash area and finally the names each table row uses. An unreadable scene
 * ends the check with a single problem, while an unreadable room file only costs that room its
 * remaining checks.
 */
#include "level/content_check.h"

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>

#include "level/room_content_hooks.h"
#include "level/room_scene.h"
#include "platform/content_hooks.h"
#include "platform/content_json.h"
#include "state/item_names.h"
#include "state/room_tables.h"

namespace tidy {

namespace {

// Finds a node object by path in a scene's JSON (the names of generated children are not known
// here, so a path stops at a generated container).
const nlohmann::json* FindJson(const nlohmann::json& nodes, const std::string& path) {
    // Each call resolves one step: "ImageBG/Room3" matches "ImageBG" here, then searches its
    // children for "Room3". Without a slash the whole path is the name.
    size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (auto& n : nodes) {
        if (n.value("name", std::string()) != first) continue;
        if (slash == std::string::npos) return &n;
        // The first sibling with the right name decides; a later one of the same name is not
        // tried.
        if (n.contains("children")) return FindJson(n["children"], path.substr(slash + 1));
        return nullptr;
    }
    return nullptr;
}

// Searches depth first. A node that generates children counts as a match for whatever tag is
// asked.
bool HasTag(const nlohmann::json& nodes, const std::string& tag) {
    for (auto& n : nodes) {
        if (n.value("tag", std::string()) == tag) return true;
        if (n.contains("generate")) return true;  // generated anchors carry the tag
        if (n.contains("children") && HasTag(n["children"], tag)) return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> CheckRoomContent(const RoomTables& tables) {
    std::vector<std::string> problems;
    // The layout the set-up looks up.
    nlohmann::json scene;
    try {
        scene = ContentHooks::Json("scenes/Room.json");
    } catch (const std::exception& e) {
        return {e.what()};
    }
    // A scene object without "nodes" yields null here, which iterates as empty, so the lookups
    // below report their nodes as missing.
    const nlohmann::json& nodes = scene["nodes"];
    std::vector<std::string> paths{"TopLeftBorder", "ImageBG/BG", "HelpImageBG/BG", "GLOW"};
    for (int k = 1; k <= 3; ++k) {
        // The tool holders may sit anywhere; look for a node of that name.
        std::string name = "Tool0" + std::to_string(k) + "Mask";
        // A std::function, because the lambda has to call itself by name.
        std::function<bool(const nlohmann::json&)> has = [&](const nlohmann::json& ns) {
            for (auto& n : ns)
                if (n.value("name", std::string()) == name ||
                    (n.contains("children") && has(n["children"])))
                    return true;
            return false;
        };
        if (!has(nodes)) problems.push_back("Room layout: no node '" + name + "'");
    }
    for (int n = RoomContent::kFirstRoom; n <= RoomContent::kLastRoom; ++n) {
        paths.push_back("ImageBG/Room" + std::to_string(n));
        paths.push_back("HelpImageBG/Room" + std::to_string(n));
    }
    for (auto& p : paths)
        if (!FindJson(nodes, p)) problems.push_back("Room layout: no node at '" + p + "'");
    if (!HasTag(nodes, "ANCHOR")) problems.push_back("Room layout: no node tagged 'ANCHOR'");
    for (int k = RoomContent::kFirstRoom; k <= RoomContent::kLastRoom; ++k) {
        std::string room = "Room " + std::to_string(k);
        // The containers sit at the picture's vertical offset so anchors line up with it.
        float y = 0;
        // RoomOffset hands the picture's offset back through y, in pixels.
        RoomScene::RoomOffset(k, y);
        for (const char* layer : {"ImageBG", "HelpImageBG"}) {
            const nlohmann::json* c =
                FindJson(nodes, std::string(layer) + "/Room" + std::to_string(k));
            // The scene's own read has checked "pos" by now; a bad one reads as 0 here.
            float pos = 0.0f;
            if (c && c->contains("pos") && (*c)["pos"].is_array() && (*c)["pos"].size() > 1)
                ReadFloat((*c)["pos"][1], pos);
            // Scene units are 100 px each, so a pos of 1.2 is 120 px: a picture at 120.4 passes,
            // one at 121 is reported. A missing container was already reported by the path loop.
            if (c && std::abs(pos * 100 - y) > 0.5f)
                problems.push_back(room + ": " + layer + "/Room" + std::to_string(k) +
                                   " sits at y " + std::to_string(pos * 100) +
                                   " px, the picture at " + std::to_string(y));
        }
        const RoomContent* file = nullptr;
        try {
            file = &LoadedRoom(k);
        } catch (const std::exception& e) {
            problems.push_back(room + ": " + e.what());
            // file is still null here, so the rest of this room has to be skipped.
            continue;
        }
        if (!file->background)
            problems.push_back(room + ": no background picture '" + RoomContent::BackgroundArt(k) +
                               "'");
        if (!file->trash) problems.push_back(room + ": no trash area");
        const auto& anchors = file->anchors;
        const auto& templates = file->templates;
        // Rows are counted from 1 in the messages.
        int row = 0;
        for (const auto& r : tables.Rows(k)) {
            ++row;
            std::string where = room + ", row " + std::to_string(row) + " (" + r.key + ")";
            const ItemData& d = r.data;
            auto anchor = [&](const std::string& a, const char* what) {
                if (!anchors.count(a))
                    problems.push_back(where + ": no " + what + " anchor '" + a + "'");
            };
            auto tmpl = [&](const std::string& t, const char* what) {
                if (!templates.count(t))
                    problems.push_back(where + ": no " + what + " '" + t + "'");
            };
            std::string name = TemplateName(r.key);
            tmpl(name, "template");
            for (auto& a : SplitList(d.START_POS_ANCHORS)) anchor(a, "start");
            // The end anchor is a single optional name, unlike the start and alternative anchors,
            // which are lists.
            if (!d.END_POS_ANCHOR.empty()) anchor(d.END_POS_ANCHOR, "end");
            for (auto& a : SplitList(d.END_POS_ANCHOR2)) anchor(a, "alternative end");
            for (auto& t : SplitList(d.PREFAB2)) tmpl(t, "alternative template");
            // The search finds "_A" anywhere in the name, so "Lamp_A2" needs a B variant just as
            // "Lamp_A" does.
            if (name.find("_A") != std::string::npos) tmpl(BVariantName(name), "B variant");
            if (!d.ITEM_HOLDER.empty()) {
                bool found = false;
                // The holder may stand before or after the row that names it, so the room's whole
                // table is searched.
                for (const auto& h : tables.Rows(k)) found |= TemplateName(h.key) == d.ITEM_HOLDER;
                if (!found) problems.push_back(where + ": no holder row '" + d.ITEM_HOLDER + "'");
            }
        }
    }
    return problems;
}

}  // namespace tidy
