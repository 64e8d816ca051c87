// Line breaking of labels, measured here as 10 px per character.
#include "engine/text_wrap.h"

#include <gtest/gtest.h>

namespace tidy {
namespace {

float TenPerChar(std::string_view s) {
    float n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) n += 10;  // UTF-8 continuation bytes are not characters
    return n;
}

TEST(TextWrap, BreaksAtSpacesCutsOnlyWordsWiderThanTheLineAndKeepsLineBreaks) {
    using Lines = std::vector<std::string>;
    struct Case {
        const char* text;
        float width;
        Lines lines;
    };
    const Case cases[] = {
        {"fits on one", 110, {"fits on one"}},
        {"the video is not ready", 100, {"the video", "is not", "ready"}},
        {"two  spaces   here", 90, {"two", "spaces", "here"}},
        {"first line\nsecond", 200, {"first line", "second"}},
        {"a\n\nb", 100, {"a", "", "b"}},
        {"", 100, {""}},
        {"abcdefghijkl end", 50, {"abcde", "fghij", "kl", "end"}},
        {"go abcdefgh", 50, {"go", "abcde", "fgh"}},
        // Two-byte and three-byte characters are never split.
        {"\xC3\xA9\xC3\xA9\xC3\xA9 \xE2\x82\xAC\xE2\x82\xAC",
         20,
         {"\xC3\xA9\xC3\xA9", "\xC3\xA9", "\xE2\x82\xAC\xE2\x82\xAC"}},
        // Too narrow for any character: one per line, and it ends.
        {"abc", 5, {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WrapText(c.text, c.width, TenPerChar), c.lines);
    }
}

}  // namespace
}  // namespace tidy
