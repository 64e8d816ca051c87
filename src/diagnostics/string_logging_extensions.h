// Wraps log messages in the engine's rich-text markup: bold, italics, colour and size. A
// development aid; the game's own lines stay plain.
#pragma once
#include <cstdint>
#include <string>

namespace tidy {

enum class Colors : int32_t {
    aqua,
    black,
    blue,
    brown,
    cyan,
    darkblue,
    fuchsia,
    green,
    grey,
    lightblue,
    lime,
    magenta,
    maroon,
    navy,
    olive,
    purple,
    red,
    silver,
    teal,
    white,
    yellow,
};

class StringLoggingExtensions {
  public:
    // The enumerator's own name ("red"); "" for a value outside the enumeration.
    static std::string ColorName(Colors color);

    static std::string Bold(const std::string& message);
    static std::string Italics(const std::string& message);
    static std::string Colored(const std::string& message, Colors color);
    // colorCode: a colour name or a hexadecimal code ("#ff8800"), passed as given.
    static std::string Colored(const std::string& message, const std::string& colorCode);
    static std::string Sized(const std::string& message, int size);
};

}  // namespace tidy
