// Breaking a label's text into lines that fit its width: at spaces where it can, inside a word
// only when the word alone is wider than the line. Line breaks in the text are kept.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tidy {

// widthOf measures one line as it would be drawn. Each line holds at least one character, so a
// width too small for any character still ends.
std::vector<std::string> WrapText(std::string_view text, float maxWidth,
                                  const std::function<float(std::string_view)>& widthOf);

}  // namespace tidy
