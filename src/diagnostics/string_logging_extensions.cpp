/*
 * Builds rich-text tags by plain concatenation. The message goes in unescaped, so the wrappers can
 * be nested, and tags already in it stay active.
 */
#include "diagnostics/string_logging_extensions.h"

#include <array>

namespace tidy {

namespace {

// Indexed by the enumerator's value, so the order must match Colors exactly: aqua is 0, red 16,
// yellow 20. A new colour goes in at the same place in both.
constexpr std::array<const char*, 21> kColorNames = {
    "aqua",  "black",  "blue",      "brown",  "cyan",    "darkblue", "fuchsia",
    "green", "grey",   "lightblue", "lime",   "magenta", "maroon",   "navy",
    "olive", "purple", "red",       "silver", "teal",    "white",    "yellow"};

}  // namespace

std::string StringLoggingExtensions::ColorName(Colors color) {
    auto i = static_cast<int32_t>(color);
    // A cast can put any int32_t into the enum, so the index is checked first.
    if (i < 0 || i >= static_cast<int32_t>(kColorNames.size())) return {};
    return kColorNames[static_cast<size_t>(i)];
}

std::string StringLoggingExtensions::Bold(const std::string& message) {
    return "<b>" + message + "</b>";
}

std::string StringLoggingExtensions::Italics(const std::string& message) {
    return "<i>" + message + "</i>";
}

std::string StringLoggingExtensions::Colored(const std::string& message, Colors color) {
    // A value outside the enumeration gives an empty name, hence the tag "<color=>".
    return Colored(message, ColorName(color));
}

std::string StringLoggingExtensions::Colored(const std::string& message,
                                             const std::string& colorCode) {
    return "<color=" + colorCode + ">" + message + "</color>";
}

std::string StringLoggingExtensions::Sized(const std::string& message, int size) {
    return "<size=" + std::to_string(size) + ">" + message + "</size>";
}

}  // namespace tidy
