#include "platform/clock.h"

#include <cstdio>
#include <ctime>

namespace tidy {

Clock::LocalDateTime Clock::Now() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// The general form of the invariant culture: month/day/year hour:minute:second.
std::string Clock::Format(const LocalDateTime& t) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", t.month, t.day, t.year, t.hour,
                  t.minute, t.second);
    return buf;
}

std::optional<Clock::LocalDateTime> Clock::Parse(const std::string& text) {
    LocalDateTime t;
    char tail = 0;
    int n = std::sscanf(text.c_str(), "%d/%d/%d %d:%d:%d%c", &t.month, &t.day, &t.year, &t.hour,
                        &t.minute, &t.second, &tail);
    if (n != 6) return std::nullopt;
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.year < 1 || t.hour < 0 ||
        t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 60)
        return std::nullopt;
    return t;
}

}  // namespace tidy
