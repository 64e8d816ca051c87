#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tidy {

// How the player finishes an item's task. Stored as a 32-bit integer; the values are fixed.
enum class ItemActionType : int32_t {
    rotate = 0,
    move,
    moveAndChangeSprite,
    dispose,
    clean,
    changeSprite,
    eraseSprite,
    hide,
    none,
};

// Kinds of cleaning tool. Only duster, sponge, brush (and none) are ever created by the game.
enum class ToolType : int32_t { mop = 0, cloth, glass, duster, sponge, broom, brush, none };

// Names as they are written in the room tables ("moveAndChangeSprite", "duster").
std::string_view ItemActionTypeName(ItemActionType action);
std::optional<ItemActionType> ItemActionTypeFromName(std::string_view name);
std::string_view ToolTypeName(ToolType tool);
std::optional<ToolType> ToolTypeFromName(std::string_view name);

// One row of a room table. Every field starts at the value a row gets when the table does not
// set it; the loader then overwrites the fields the row gives.
struct ItemData {
    struct Scale {
        float x = 45.0f;
        float y = 45.0f;
        bool operator==(const Scale&) const = default;
    };

    // END_ROT value that means "end at the start rotation".
    static constexpr float kKeepRotation = -999.0f;

    ItemActionType ACTION = ItemActionType::rotate;
    Scale SCALE;
    float END_SCALE_FACTOR = 1.0f;
    std::string END_POS_ANCHOR;
    std::string START_POS_ANCHORS;  // one or more start anchors, ';'-separated
    int32_t START_ROT = 0;
    float END_ROT = kKeepRotation;
    ToolType TOOL = ToolType::none;
    std::string ITEM_HOLDER;
    bool DESTROY_WITH_I_H = false;
    std::string ITEMS_LIST;
    std::string END_POS_ANCHOR2;
    std::string PREFAB2;

    bool operator==(const ItemData&) const = default;
};

}  // namespace tidy
