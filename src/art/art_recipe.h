// Reading the values of an art recipe. Validate checks a whole recipe first, so the painter can
// read fields without checking them again.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "art/art_canvas.h"

namespace tidy::art::recipe {

// "#rrggbb" or "#rrggbbaa".
std::optional<Rgba> ParseColor(std::string_view text);

// The single code point of an emoji layer (U+FE0F selectors dropped), or the reason why the text
// is not one.
struct EmojiCode {
    char32_t code = 0;
    std::string error;  // empty when code is valid
};
EmojiCode DecodeEmoji(std::string_view utf8);

// The layer types, by the key that names them.
inline constexpr std::string_view kLayerTypes[] = {"emoji",   "rect", "gradient", "ellipse",
                                                   "polygon", "line", "blob",     "specks",
                                                   "web",     "text", "group"};

}  // namespace tidy::art::recipe
