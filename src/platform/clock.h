// The local clock and the culture's date-and-time text.
#pragma once
#include <optional>
#include <string>

namespace tidy::Clock {

struct LocalDateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

LocalDateTime Now();
// The general date-and-time text form of the current culture, and its parse.
std::string Format(const LocalDateTime& t);
std::optional<LocalDateTime> Parse(const std::string& text);

}  // namespace tidy::Clock
