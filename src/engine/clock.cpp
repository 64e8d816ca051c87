/*
 * Supplies the local date and time the game sees, turns date texts into values and back, and holds
 * the locale that settles their order. Now returns the device's time, or a set base plus the
 * seconds ClockControl::Advance has added; Plus does that sum by way of a day count. Parse walks
 * the text with a Reader, asks the locale only about dates with slashes, and leaves the final
 * range check to RealDateTime. The set time and the locale are process-wide, so a change shows in
 * every later call.
 */
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "engine/clock_control.h"

namespace tidy {

namespace {

using Clock::LocalDateTime;

// The time a script or test set, and the real seconds stepped since.
struct SetClock {
    bool on = false;
    LocalDateTime base;
    // Kept with its fraction, so short frames add up; Now drops the fraction only when reading.
    double elapsed = 0;
};
SetClock g_set;
std::optional<std::string> g_locale;  // none: from the environment

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and back.
long long DaysFromCivil(int y, int m, int d) {
    // Years are counted from March, which puts the leap day at the end and gives the months before
    // it a fixed pattern. An era is 400 years or 146097 days, and 719468 days lie between
    // 0000-03-01 and 1970-01-01. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe
    // 135080, so the result is 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    // Takes out the leap days so that a plain division by 365 finds the year. Day 0 has doe
    // 135080, giving (135080 - 92 + 3 - 0) / 365 = 369, and from there January 1 of 1970.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

LocalDateTime Plus(const LocalDateTime& t, long long seconds) {
    long long s = DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 +
                  t.second + seconds;
    // Rounds down for negative counts too, as plain division would round towards zero. With s = -1
    // the day is -1 and the rest 86399, which is 23:59:59 of the day before.
    long long days = s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
    long long rest = s - days * 86400;
    LocalDateTime out;
    CivilFromDays(days, out.year, out.month, out.day);
    out.hour = static_cast<int>(rest / 3600);
    out.minute = static_cast<int>(rest / 60 % 60);
    out.second = static_cast<int>(rest % 60);
    return out;
}

bool RealDateTime(const LocalDateTime& t) {
    return t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
           t.day <= Clock::DaysInMonth(t.year, t.month) && t.hour >= 0 && t.hour <= 23 &&
           t.minute >= 0 && t.minute <= 59 && t.second >= 0 && t.second <= 59;
}

// ---- locale names ----

bool Letters(std::string_view s) {
    // The cast matters: isalpha is undefined for a negative char, which bytes of UTF-8 text can
    // be. An empty part counts as no letters.
    for (char c : s)
        if (!std::isalpha(static_cast<unsigned char>(c))) return false;
    return !s.empty();
}

bool Alnum(std::string_view s) {
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return !s.empty();
}

// "en_us" -> "en-US", "sr-latn-rs" -> "sr-Latn-RS"; none when it is no culture name.
std::optional<std::string> Normalised(std::string_view name) {
    std::string lower;
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "invariant") return lower;
    std::string out;
    size_t start = 0;
    // Running while start equals the size gives an empty last part for "en-", which is then
    // refused, as is an empty name.
    for (int part = 0; start <= name.size(); ++part) {
        size_t end = name.find_first_of("-_", start);
        if (end == std::string_view::npos) end = name.size();
        std::string sub(lower.substr(start, end - start));
        if (part == 0) {
            if (sub.size() < 2 || sub.size() > 3 || !Letters(sub)) return std::nullopt;
        } else {
            if (sub.size() < 2 || sub.size() > 8 || !Alnum(sub)) return std::nullopt;
            // Two letters are taken for a region and four for a script; other parts stay in lower
            // case.
            if (sub.size() == 2 && Letters(sub)) {
                for (char& c : sub)
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            } else if (sub.size() == 4 && Letters(sub)) {
                sub[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sub[0])));
            }
            out += '-';
        }
        out += sub;
        if (end == name.size()) break;
        start = end + 1;
    }
    return out;
}

std::string EnvironmentLocale() {
    for (const char* var : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* v = std::getenv(var);
        // The first variable that is set and not empty decides, even if its value is no culture
        // name and ends up as "invariant".
        if (!v || !*v) continue;
        std::string_view s(v);
        s = s.substr(0, s.find_first_of(".@"));  // "de_DE.UTF-8", "ca_ES@valencia"
        if (s == "C" || s == "POSIX") return "invariant";
        return Normalised(s).value_or("invariant");
    }
    return "invariant";
}

// ---- reading date texts ----

// Reads a text from left to right; every read either advances or leaves the position alone.
class Reader {
  public:
    explicit Reader(std::string_view s) : s_(s) {}

    bool AtEnd() const { return i_ >= s_.size(); }
    // The '\0' at the end matches no digit, separator or marker letter, so the reads below stop
    // there by themselves.
    char Peek() const { return AtEnd() ? '\0' : s_[i_]; }
    bool Take(char c) {
        if (Peek() != c) return false;
        ++i_;
        return true;
    }
    // Spaces, tabs and the no-break spaces some cultures write before AM/PM (U+00A0, U+202F).
    bool Spaces() {
        size_t from = i_;
        for (;;) {
            if (Take(' ') || Take('\t')) continue;
            if (s_.substr(i_, 2) == "\xc2\xa0") {
                i_ += 2;
                continue;
            }
            if (s_.substr(i_, 3) == "\xe2\x80\xaf") {
                i_ += 3;
                continue;
            }
            break;
        }
        return i_ > from;
    }
    // A whole number of 1 to `maxDigits` digits; `digits` says how many there were.
    bool Number(int maxDigits, int& value, int& digits) {
        value = digits = 0;
        while (std::isdigit(static_cast<unsigned char>(Peek()))) {
            // More digits than allowed fail the read instead of being cut short. Callers ask for
            // at most 9, which an int can hold.
            if (++digits > maxDigits) return false;
            value = value * 10 + (s_[i_++] - '0');
        }
        return digits > 0;
    }
    bool Number(int maxDigits, int& value) {
        int digits = 0;
        return Number(maxDigits, value, digits);
    }
    // "AM", "pm", "a.m.", "P.M.": +1 afternoon, -1 morning, 0 none.
    int Marker() {
        size_t from = i_;
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(Peek())));
        if (c != 'a' && c != 'p') return 0;
        ++i_;
        bool dots = Take('.');
        if (std::tolower(static_cast<unsigned char>(Peek())) != 'm') {
            i_ = from;
            return 0;
        }
        ++i_;
        // A dot after the first letter calls for one after the 'm': "a.m" is no marker, and the
        // position goes back to where it was.
        if (dots && !Take('.')) {
            i_ = from;
            return 0;
        }
        return c == 'p' ? 1 : -1;
    }

  private:
    std::string_view s_;
    size_t i_ = 0;
};

// Reads hours and minutes, then optional seconds, fraction and marker, and must use up the whole
// text. A fraction is read but dropped. Without a marker the ranges are left for Parse to check;
// on failure t may be half filled.
bool ReadTime(Reader& r, LocalDateTime& t) {
    if (!r.Number(2, t.hour) || !r.Take(':') || !r.Number(2, t.minute)) return false;
    if (r.Take(':')) {
        if (!r.Number(2, t.second)) return false;
        if (r.Take('.') || r.Take(',')) {
            int fraction = 0;
            if (!r.Number(9, fraction)) return false;
        }
    }
    r.Spaces();
    if (int marker = r.Marker()) {
        if (t.hour < 1 || t.hour > 12) return false;
        // 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes 15.
        t.hour = t.hour % 12 + (marker > 0 ? 12 : 0);
    }
    r.Spaces();
    return r.AtEnd();
}

}  // namespace

// Returns 0 for a month outside 1 to 12. 2000 is a leap year, 1900 is not.
int Clock::DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

Clock::LocalDateTime Clock::Now() {
    if (g_set.on) return Plus(g_set.base, static_cast<long long>(std::floor(g_set.elapsed)));
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // std::tm counts years from 1900 and months from 0.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string Clock::Format(const LocalDateTime& t) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return buf;
}

std::optional<Clock::LocalDateTime> Clock::ParseIso(const std::string& text) {
    // Digits where the form has them, so " 2026-..." or "+2026-..." are not taken.
    static constexpr std::string_view kForm = "dddd-dd-ddTdd:dd:dd";
    // The form fixes the length and the place of every digit; Parse then reads the values and
    // refuses dates such as February 30.
    if (text.size() != kForm.size()) return std::nullopt;
    for (size_t i = 0; i < kForm.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(text[i]));
        if (kForm[i] == 'd' ? !digit : text[i] != kForm[i]) return std::nullopt;
    }
    return Parse(text);
}

std::optional<Clock::LocalDateTime> Clock::Parse(const std::string& text) {
    Reader r(text);
    r.Spaces();
    int n[3] = {0, 0, 0}, digits[3] = {0, 0, 0};
    char sep = 0;
    for (int k = 0; k < 3; ++k) {
        if (!r.Number(4, n[k], digits[k])) return std::nullopt;
        if (k == 0) {
            // The first separator sets the one that must follow the second number, so "2026-12/22"
            // is refused.
            sep = r.Peek();
            if (sep != '/' && sep != '.' && sep != '-') return std::nullopt;
        }
        if (k < 2 && !r.Take(sep)) return std::nullopt;
        // "2026. 12. 22." and "22.12.2026." write a dot after each number, and a space after.
        if (sep == '.') {
            if (k == 2) r.Take('.');
            r.Spaces();
        }
    }
    LocalDateTime t;
    // Four digits in front mean year, month, day. Otherwise the year must be last and have four
    // digits, so a two-digit year is refused.
    if (digits[0] == 4) {
        if (digits[1] > 2 || digits[2] > 2) return std::nullopt;
        t.year = n[0];
        t.month = n[1];
        t.day = n[2];
    } else {
        if (digits[2] != 4 || digits[0] > 2 || digits[1] > 2) return std::nullopt;
        t.year = n[2];
        // Dots and dashes mean day first; slashes follow the locale, so "3/4/2026" is March 4 for
        // en-US and April 3 for en-GB. A number above 12 can only be the day and overrides both;
        // if both are above 12, RealDateTime refuses the month.
        bool dayFirst = sep != '/' || !LocaleWritesMonthFirst();
        if (n[0] > 12) dayFirst = true;
        if (n[1] > 12) dayFirst = false;
        t.day = dayFirst ? n[0] : n[1];
        t.month = dayFirst ? n[1] : n[0];
    }
    // The time follows a space, or the 'T' of ISO 8601; a date alone reads as midnight.
    bool iso = sep == '-' && digits[0] == 4 && r.Take('T');
    if (!iso) r.Spaces();
    // After a 'T' a time must follow, while a text that ends after the date is complete.
    if (iso || !r.AtEnd())
        if (!ReadTime(r, t)) return std::nullopt;
    if (!RealDateTime(t)) return std::nullopt;
    return t;
}

std::string Clock::Locale() {
    // The environment is read once and kept; later changes to it show only after
    // UseEnvironmentLocale.
    if (!g_locale) g_locale = EnvironmentLocale();
    return *g_locale;
}

bool Clock::LocaleWritesMonthFirst() {
    const std::string name = Locale();
    if (name == "invariant" || name == "en") return true;
    static constexpr std::string_view kMonthFirst[] = {"US", "AS", "GU", "MP", "PR", "UM",
                                                       "VI", "PH", "FM", "MH", "PW"};
    for (std::string_view region : kMonthFirst) {
        const std::string tag = "-" + std::string(region);
        const size_t at = name.rfind(tag);
        // The region has to be the last part of the name: "es-US" matches. Normalised has already
        // put regions in upper case.
        if (at != std::string::npos && at + tag.size() == name.size()) return true;
    }
    return false;
}

void ClockControl::Set(const Clock::LocalDateTime& t) {
    g_set = {true, t, 0};
}

void ClockControl::UseDeviceClock() {
    g_set = {};
}

bool ClockControl::IsSet() {
    return g_set.on;
}

void ClockControl::Advance(double seconds) {
    // Zero or negative steps are ignored, so a set clock never runs backwards.
    if (g_set.on && seconds > 0) g_set.elapsed += seconds;
}

bool ClockControl::SetLocale(const std::string& name) {
    auto n = Normalised(name);
    if (!n) return false;
    // Stored in its normal form, which LocaleWritesMonthFirst relies on when it compares.
    g_locale = *n;
    return true;
}

bool ClockControl::IsLocaleName(const std::string& name) {
    return Normalised(name).has_value();
}

void ClockControl::UseEnvironmentLocale() {
    g_locale.reset();
}

}  // namespace tidy
