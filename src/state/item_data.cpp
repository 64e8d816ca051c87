/*
 * Converts item actions and tools to and from their table names. Both directions share one array
 * per enum, with the position as the value, so a name converts back to the value it came from.
 */
#include "state/item_data.h"

#include <array>

namespace tidy {
namespace {

// Indexed by the enum value, so the order here must follow the enums.
constexpr std::array<std::string_view, 9> kActionNames = {
    "rotate", "move", "moveAndChangeSprite", "dispose", "clean", "changeSprite", "eraseSprite",
    "hide",   "none",
};
constexpr std::array<std::string_view, 8> kToolNames = {
    "mop", "cloth", "glass", "duster", "sponge", "broom", "brush", "none",
};
// `none` must stay the last enumerator: its value 8 plus 1 matches the 9 names. This catches a
// missing name but not a swapped pair.
static_assert(static_cast<std::size_t>(ItemActionType::none) + 1 == kActionNames.size());
static_assert(static_cast<std::size_t>(ToolType::none) + 1 == kToolNames.size());

template <typename Enum, std::size_t N>
std::string_view NameOf(const std::array<std::string_view, N>& names, Enum value) {
    // A negative value turns into a huge index, so it also fails the range test and yields an
    // empty name.
    const auto index = static_cast<std::size_t>(value);
    return index < N ? names[index] : std::string_view{};
}

template <typename Enum, std::size_t N>
std::optional<Enum> FromName(const std::array<std::string_view, N>& names, std::string_view name) {
    // The match is exact and case-sensitive; an unknown name gives nullopt rather than `none`.
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == name) return static_cast<Enum>(i);
    }
    return std::nullopt;
}

}  // namespace

std::string_view ItemActionTypeName(ItemActionType action) {
    return NameOf(kActionNames, action);
}

std::optional<ItemActionType> ItemActionTypeFromName(std::string_view name) {
    return FromName<ItemActionType>(kActionNames, name);
}

std::string_view ToolTypeName(ToolType tool) {
    return NameOf(kToolNames, tool);
}

std::optional<ToolType> ToolTypeFromName(std::string_view name) {
    return FromName<ToolType>(kToolNames, name);
}

}  // namespace tidy
