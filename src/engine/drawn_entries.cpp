/*
 * Turns draw commands into a JSON array, one object per command in the same order. Numbers go
 * through Short so that dumps stay readable and easy to compare. A command refers to its node by
 * id, and the engine resolves that id while the dump is made, so a list may name nodes that are
 * already gone.
 */
#include "engine/drawn_entries.h"

#include <cmath>

#include "engine/engine.h"
#include "platform/sprite.h"

namespace tidy {

namespace {
// Three decimals: positions read as 1.25, not 1.2500000476837158.
double Short(float v) {
    // The work is done in double so that no float tail comes back: 0.1f times 1000 rounds to 100,
    // and 100 / 1000 prints as 0.1.
    double r = std::round(static_cast<double>(v) * 1000.0) / 1000.0;
    return r == 0 ? 0.0 : r;  // no "-0.0"
}

const char* KindName(DrawCmd::Kind k) {
    switch (k) {
        case DrawCmd::kSprite:
            return "sprite";
        case DrawCmd::kImage:
            return "image";
        case DrawCmd::kText:
            return "text";
        case DrawCmd::kParticle:
            return "particle";
    }
    return "?";
}

nlohmann::json LayerName(int layer) {
    const auto& names = SortingLayers();
    if (layer >= 0 && static_cast<size_t>(layer) < names.size())
        return names[static_cast<size_t>(layer)];
    // An index outside the table is written as the number itself, so "layer" can be a string or an
    // integer.
    return layer;
}
}  // namespace

nlohmann::json DrawnEntries(const Engine& engine, const std::vector<DrawCmd>& cmds) {
    nlohmann::json list = nlohmann::json::array();
    for (const DrawCmd& c : cmds) {
        nlohmann::json e = {{"kind", KindName(c.kind)},
                            {c.kind == DrawCmd::kText ? "text" : "art", c.art},
                            {"pos", {Short(c.center.x), Short(c.center.y)}},
                            {"size", {Short(c.size.x), Short(c.size.y)}},
                            {"rotation", Short(c.rotation)},
                            {"alpha", Short(c.color.a)},
                            {"layer", LayerName(c.key.layer)},
                            {"order", c.key.order}};
        if (c.kind == DrawCmd::kText && c.wrap) e["wrap"] = true;
        // A node no longer registered gives null, and its entry simply has no "path".
        if (SceneNode* n = engine.Lookup(c.node)) e["path"] = n->Path();
        list.push_back(std::move(e));
    }
    return list;
}

nlohmann::json DrawnEntries(const Engine& engine) {
    return DrawnEntries(engine, engine.LastDrawList());
}

}  // namespace tidy
