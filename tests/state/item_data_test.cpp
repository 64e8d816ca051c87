/*
 * Pins the two enums of the item tables to their integers and their spellings, in both directions.
 * One test walks arrays laid out in value order, so a row's index doubles as the expected integer;
 * the other feeds near misses to the from-name lookups, which must answer with an empty optional.
 */
#include "state/item_data.h"

#include <gtest/gtest.h>

namespace tidy {
namespace {

// The integer values are part of the stored format; the names are what the tables write.
TEST(ItemDataNames, EveryValueRoundTripsThroughItsName) {
    const std::pair<ItemActionType, const char*> actions[] = {
        {ItemActionType::rotate, "rotate"},
        {ItemActionType::move, "move"},
        {ItemActionType::moveAndChangeSprite, "moveAndChangeSprite"},
        {ItemActionType::dispose, "dispose"},
        {ItemActionType::clean, "clean"},
        {ItemActionType::changeSprite, "changeSprite"},
        {ItemActionType::eraseSprite, "eraseSprite"},
        {ItemActionType::hide, "hide"},
        {ItemActionType::none, "none"},
    };
    // Row order matters: clean stands at index 4, so its value must be 4. A new enumerator needs
    // its row here and a higher bound.
    for (int i = 0; i < 9; ++i) {
        const auto [action, name] = actions[i];
        EXPECT_EQ(static_cast<int32_t>(action), i) << name;
        EXPECT_EQ(ItemActionTypeName(action), name);
        EXPECT_EQ(ItemActionTypeFromName(name), action);
    }

    const std::pair<ToolType, const char*> tools[] = {
        {ToolType::mop, "mop"},       {ToolType::cloth, "cloth"},   {ToolType::glass, "glass"},
        {ToolType::duster, "duster"}, {ToolType::sponge, "sponge"}, {ToolType::broom, "broom"},
        {ToolType::brush, "brush"},   {ToolType::none, "none"},
    };
    for (int i = 0; i < 8; ++i) {
        const auto [tool, name] = tools[i];
        EXPECT_EQ(static_cast<int32_t>(tool), i) << name;
        EXPECT_EQ(ToolTypeName(tool), name);
        EXPECT_EQ(ToolTypeFromName(name), tool);
    }
}

TEST(ItemDataNames, NamesMatchExactly) {
    // Case and trailing spaces count, and a number is no name: "4" is refused although clean has
    // that value.
    for (const char* name : {"", "Move", "move ", "MOVE", "4"}) {
        EXPECT_FALSE(ItemActionTypeFromName(name).has_value()) << '"' << name << '"';
    }
    for (const char* name : {"", "Duster", "duster ", "6"}) {
        EXPECT_FALSE(ToolTypeFromName(name).has_value()) << '"' << name << '"';
    }
}

}  // namespace
}  // namespace tidy
