#include "engine/text_wrap.h"

namespace tidy {

namespace {

// Bytes of the UTF-8 character that starts at text[i] (a stray byte counts as one).
size_t CharBytes(std::string_view text, size_t i) {
    const auto b = static_cast<unsigned char>(text[i]);
    size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
    return i + n <= text.size() ? n : 1;
}

// The longest start of `word` that fits, by whole characters; at least one character.
size_t FittingPrefix(std::string_view word, float maxWidth,
                     const std::function<float(std::string_view)>& widthOf) {
    size_t fit = CharBytes(word, 0);
    for (size_t end = fit; end < word.size();) {
        end += CharBytes(word, end);
        if (widthOf(word.substr(0, end)) > maxWidth) break;
        fit = end;
    }
    return fit;
}

void WrapParagraph(std::string_view para, float maxWidth,
                   const std::function<float(std::string_view)>& widthOf,
                   std::vector<std::string>& lines) {
    const size_t first = lines.size();
    std::string line;
    size_t i = 0;
    while (i < para.size()) {
        if (para[i] == ' ') {
            ++i;
            continue;
        }
        size_t end = para.find(' ', i);
        if (end == std::string_view::npos) end = para.size();
        std::string_view word = para.substr(i, end - i);
        i = end;
        std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
        if (widthOf(candidate) <= maxWidth) {
            line = std::move(candidate);
            continue;
        }
        if (!line.empty()) lines.push_back(std::move(line));
        line.clear();
        // A word wider than the line is cut where it must be.
        while (widthOf(word) > maxWidth) {
            size_t cut = FittingPrefix(word, maxWidth, widthOf);
            lines.emplace_back(word.substr(0, cut));
            word.remove_prefix(cut);
            if (word.empty()) break;
        }
        line = std::string(word);
    }
    // An empty paragraph (two line breaks in a row) stays an empty line.
    if (!line.empty() || lines.size() == first) lines.push_back(std::move(line));
}

}  // namespace

std::vector<std::string> WrapText(std::string_view text, float maxWidth,
                                  const std::function<float(std::string_view)>& widthOf) {
    std::vector<std::string> lines;
    for (;;) {
        size_t nl = text.find('\n');
        WrapParagraph(text.substr(0, nl), maxWidth, widthOf, lines);
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    return lines;
}

}  // namespace tidy
