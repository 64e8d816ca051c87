/*
 * Turns the text values of a recipe into typed ones: a colour string into float channels, an emoji
 * string into one code point. Neither parser knows the field it reads for. Bad input comes back as
 * an empty optional or an error text, and the caller adds the path.
 */
#include "art/art_recipe.h"

#include <cstdio>

namespace tidy::art::recipe {

namespace {

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<Rgba> ParseColor(std::string_view text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    float ch[4] = {0.f, 0.f, 0.f, 1.f};
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        // Each pass reads the two digits after i, so i = 0, 2, 4 covers "#rrggbb" and i = 6 adds
        // alpha. Without that fourth pass ch[3] keeps 1, opaque. The pair "80" gives 8 * 16 + 0 =
        // 128, stored as about 0.502.
        const int hi = Hex(text[i + 1]);
        const int lo = i + 2 < text.size() ? Hex(text[i + 2]) : -1;
        if (hi < 0 || lo < 0) return std::nullopt;
        ch[i / 2] = float(hi * 16 + lo) / 255.f;
    }
    return Rgba{ch[0], ch[1], ch[2], ch[3]};
}

EmojiCode DecodeEmoji(std::string_view s) {
    std::u32string cps;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int len = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            len = 1;
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return {0, "expected UTF-8 text"};
        }
        // Checked before the loop below reads the continuation bytes, so a sequence cut off at the
        // end of the text is refused instead of read past it.
        if (i + size_t(len) > s.size()) return {0, "expected UTF-8 text"};
        for (int k = 1; k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((cc & 0xC0) != 0x80) return {0, "expected UTF-8 text"};
            cp = (cp << 6) | (cc & 0x3F);
        }
        i += size_t(len);
        if (cp == 0xFE0F) continue;
        if (cp == 0x200D) {
            return {0,
                    "expected a single emoji code point; ZWJ sequences (joined emoji) are not "
                    "supported"};
        }
        cps.push_back(cp);
    }
    // Empty text, or text with only selectors, also ends here, with a count of 0.
    if (cps.size() != 1) {
        return {0, "expected a single emoji code point, not " + std::to_string(cps.size())};
    }
    return {cps[0], ""};
}

}  // namespace tidy::art::recipe
