// The local clock and the texts of dates and times.
//
// The game writes a date and time as ISO 8601 ("2026-12-22T20:32:03") and reads back what it or
// an earlier version wrote in a culture's general form:
//   "12/22/2026 8:32:03 PM"  "22/12/2026 20:32:03"  "22.12.2026 20:32:03"  "22.12.2026. 20:32:03"
//   "2026/12/22 20:32:03"    "2026-12-22 20:32:03"  "2026-12-22T20:32:03"  "2026. 12. 22. 20:32:03"
// The time may lack its seconds or carry a fraction and an AM/PM marker ("AM", "pm", "p.m."); a
// no-break space may stand for a space.
//
// Day or month, when both are 12 or less: a four-digit first number is the year, and then the
// order is year, month, day. With the year last, a number above 12 is the day; when both are 12
// or less, dots and dashes mean day first (every culture that writes them puts the day first),
// and slashes follow the current locale: month first in "invariant", "en" and the regions that
// write the month first (US and its territories, PH, FM, MH, PW), day first everywhere else.
#pragma once
#include <optional>
#include <string>

namespace tidy::Clock {

struct LocalDateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    bool operator==(const LocalDateTime&) const = default;
};

// The local date and time: the device's clock, or the time a script or test set, running on with
// the frames since.
LocalDateTime Now();
// ISO 8601 with seconds and no zone: "2026-12-22T20:32:03".
std::string Format(const LocalDateTime& t);
// Any form above; none for text that is not a real date (and time).
std::optional<LocalDateTime> Parse(const std::string& text);
// Exactly "YYYY-MM-DDTHH:MM:SS", a real date and time; none otherwise.
std::optional<LocalDateTime> ParseIso(const std::string& text);

// The culture whose order settles an ambiguous date with slashes: set by SetLocale, else taken
// from LC_ALL, LC_TIME or LANG ("de_DE.UTF-8" is "de-DE"; "C", "POSIX" or none is "invariant").
std::string Locale();
bool LocaleWritesMonthFirst();

// Days in a month of the Gregorian calendar.
int DaysInMonth(int year, int month);

}  // namespace tidy::Clock
