// The clock's texts: every stored form it reads, the day/month rule of the locale, what it
// refuses, what it writes, and the set clock running on.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/clock_control.h"

namespace tidy::test {
namespace {

using Clock::LocalDateTime;

// ClockControl's time and locale outlive a single test, so whatever one test sets would carry into
// the next. TearDown puts both back, also after a failed ASSERT.
class ClockTest : public ::testing::Test {
  protected:
    void TearDown() override {
        ClockControl::UseDeviceClock();
        ClockControl::UseEnvironmentLocale();
    }
};

// The 22 cannot be a month, so each text has one reading and all four locales must agree on it.
// The forms also cover a fraction of a second, which is dropped (3.125 reads as second 3), blanks
// round the text and a no-break space before PM.
TEST_F(ClockTest, ReadsEveryStoredFormInEveryLocale) {
    const LocalDateTime want{2026, 12, 22, 20, 32, 3};
    const char* forms[] = {
        "12/22/2026 8:32:03 PM",   "22/12/2026 20:32:03",     "22.12.2026 20:32:03",
        "22.12.2026. 20:32:03",    "2026/12/22 20:32:03",     "2026-12-22 20:32:03",
        "2026-12-22T20:32:03",     "2026. 12. 22. 20:32:03",  "12/22/2026 8:32:03\u202fPM",
        "12/22/2026 8:32:03 p.m.", "2026-12-22T20:32:03.125", " 22-12-2026 20:32:03 ",
    };
    for (const char* locale : {"en-US", "de-DE", "invariant", "ja-JP"}) {
        ASSERT_TRUE(ClockControl::SetLocale(locale));
        for (const char* text : forms) {
            auto t = Clock::Parse(text);
            ASSERT_TRUE(t) << text << " in " << locale;
            EXPECT_EQ(*t, want) << text << " in " << locale;
        }
    }
}

// When both numbers are 12 or less, a slashed date follows the region, not the language: 05/06 is
// 6 May in es-US as in en-US, but 5 June in en-GB. A bare "en" and the invariant locale read the
// month first.
TEST_F(ClockTest, TheLocaleOrdersAmbiguousSlashedDatesOnly) {
    struct Case {
        const char* locale;
        const char* text;
        int month, day;
    } cases[] = {
        {"en-US", "05/06/2026 10:00:00", 5, 6},
        {"en-GB", "05/06/2026 10:00:00", 6, 5},
        {"invariant", "05/06/2026 10:00:00", 5, 6},
        {"en", "05/06/2026 10:00:00", 5, 6},
        {"es-US", "05/06/2026 10:00:00", 5, 6},
        {"sr-Latn-RS", "05/06/2026 10:00:00", 6, 5},
        // Dots and dashes put the day first in every culture that writes them.
        {"en-US", "05.06.2026 10:00:00", 6, 5},
        {"en-US", "05-06-2026 10:00:00", 6, 5},
        // A number above 12 can only be the day; a leading year is never ambiguous.
        {"en-GB", "12/22/2026 10:00:00", 12, 22},
        {"en-US", "22/12/2026 10:00:00", 12, 22},
        {"en-GB", "2026/05/06 10:00:00", 5, 6},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(ClockControl::SetLocale(c.locale));
        auto t = Clock::Parse(c.text);
        ASSERT_TRUE(t) << c.text << " in " << c.locale;
        EXPECT_EQ(t->month, c.month) << c.text << " in " << c.locale;
        EXPECT_EQ(t->day, c.day) << c.text << " in " << c.locale;
    }
}

// No locale is set because 22 can only be the day. Twelve is the special hour: 12:05 AM becomes
// 0:05 and 12:05 PM stays 12:05, while 11 P.M. gains twelve and becomes 23. The seconds may be
// left out, as in "1:05 am".
TEST_F(ClockTest, TwelveHourTimes) {
    struct Case {
        const char* text;
        int hour, minute;
    } cases[] = {
        {"12/22/2026 12:05:00 AM", 0, 5},
        {"12/22/2026 12:05:00 PM", 12, 5},
        {"12/22/2026 1:05 am", 1, 5},
        {"12/22/2026 11:59:59 P.M.", 23, 59},
    };
    for (const Case& c : cases) {
        auto t = Clock::Parse(c.text);
        ASSERT_TRUE(t) << c.text;
        EXPECT_EQ(t->hour, c.hour) << c.text;
        EXPECT_EQ(t->minute, c.minute) << c.text;
    }
}

TEST_F(ClockTest, RefusesTextThatIsNoRealDate) {
    ASSERT_TRUE(ClockControl::SetLocale("en-US"));
    // An hour beside AM or PM must be 1 to 12, so 13 PM and 0 AM both fail. The year needs four
    // digits, the separators within a date must match, and no text may follow the time, not even a
    // Z.
    const char* bad[] = {
        "",
        "5",
        "then",
        "13/13/2026 10:00:00",
        "02/30/2026 10:00:00",
        "2026-02-29T10:00:00",  // not a leap year
        "2026-12-22T25:00:00",
        "2026-12-22T20:60:00",
        "12/22/2026 13:32:03 PM",
        "12/22/2026 0:32:03 AM",
        "12/22/26 8:32:03 PM",
        "12/22/2026 8:32:03 PM and more",
        "2026-12-22T",
        "2026-12-22T20:32:03Z",
        "22.12/2026 20:32:03",
        "0000-01-01T00:00:00",
        "\xd9\xa2\xd9\xa0\xd9\xa2\xd9\xa6-12-22",
        "99999/12/22 20:32:03",
    };
    for (const char* text : bad) EXPECT_FALSE(Clock::Parse(text)) << text;
}

TEST_F(ClockTest, WritesIsoThatReadsBack) {
    const LocalDateTime t{2028, 2, 29, 7, 5, 9};
    EXPECT_EQ(Clock::Format(t), "2028-02-29T07:05:09");
    // ParseIso is narrower than Parse: the blank between date and time that Parse accepts is
    // refused below. The right shape is not enough either, since 29 February 2027 does not exist.
    ASSERT_TRUE(Clock::ParseIso("2028-02-29T07:05:09"));
    EXPECT_EQ(*Clock::ParseIso("2028-02-29T07:05:09"), t);
    // The script's form is exact.
    for (const char* text : {"2028-2-29T07:05:09", "2028-02-29 07:05:09", "2028-02-29T07:05",
                             "+2028-02-29T07:05:09", "2027-02-29T07:05:09"})
        EXPECT_FALSE(Clock::ParseIso(text)) << text;
}

TEST_F(ClockTest, ASetClockRunsOnWithTheFrames) {
    ClockControl::Set({2026, 12, 31, 23, 59, 59});
    EXPECT_EQ(Clock::Now(), (LocalDateTime{2026, 12, 31, 23, 59, 59}));
    // Part seconds add up between calls: after 0.5 the clock still reads 59, and another 1.0 makes
    // 1.5 in all, which carries through every field into 2027.
    ClockControl::Advance(0.5);
    EXPECT_EQ(Clock::Now().second, 59);
    ClockControl::Advance(1.0);
    EXPECT_EQ(Clock::Now(), (LocalDateTime{2027, 1, 1, 0, 0, 0}));
    ClockControl::Set({2028, 2, 28, 23, 59, 59});
    // 86400 seconds are one day, so the time of day stays and only the date moves, first onto the
    // leap day and then over the month's end.
    ClockControl::Advance(86400);
    EXPECT_EQ(Clock::Now(), (LocalDateTime{2028, 2, 29, 23, 59, 59}));
    ClockControl::Advance(86400);
    EXPECT_EQ(Clock::Now(), (LocalDateTime{2028, 3, 1, 23, 59, 59}));
}

TEST_F(ClockTest, LocaleNames) {
    struct Case {
        const char* name;
        const char* shown;  // nullptr: refused
    } cases[] = {
        {"en_us", "en-US"},
        {"sr-latn-rs", "sr-Latn-RS"},
        {"INVARIANT", "invariant"},
        {"de", "de"},
        {"es-419", "es-419"},
        {"", nullptr},
        {"e", nullptr},
        {"en-", nullptr},
        {"en US", nullptr},
        {"../etc", nullptr},
        {"en-US;rm", nullptr},
        {"english", nullptr},
    };
    // A refused name must leave the current locale standing, so each case starts from fr-FR, which
    // no row asks for.
    ASSERT_TRUE(ClockControl::SetLocale("fr-FR"));
    for (const Case& c : cases) {
        EXPECT_EQ(ClockControl::SetLocale(c.name), c.shown != nullptr) << c.name;
        EXPECT_EQ(Clock::Locale(), c.shown ? c.shown : "fr-FR") << c.name;
        // An accepted case has just replaced the locale; without this, the next refused name would
        // be compared with the wrong one.
        ASSERT_TRUE(ClockControl::SetLocale("fr-FR"));
    }
}

TEST_F(ClockTest, TheEnvironmentGivesTheLocale) {
    // Copied into strings because setenv may invalidate what getenv returned. The check for null
    // is needed because a std::string cannot be built from it.
    const std::string saved[] = {std::getenv("LC_ALL") ? std::getenv("LC_ALL") : "",
                                 std::getenv("LC_TIME") ? std::getenv("LC_TIME") : "",
                                 std::getenv("LANG") ? std::getenv("LANG") : ""};
    // LC_ALL wins over LANG unless it is empty, even when it is C. The encoding after the dot and
    // the modifier after the @ are dropped.
    struct Case {
        const char* lcAll;
        const char* lang;
        const char* locale;
    } cases[] = {
        {"de_DE.UTF-8", "en_US.UTF-8", "de-DE"}, {"", "en_US.UTF-8", "en-US"},
        {"C", "de_DE.UTF-8", "invariant"},       {"", "", "invariant"},
        {"ca_ES@valencia", "", "ca-ES"},         {"not a locale", "", "invariant"},
    };
    for (const Case& c : cases) {
        setenv("LC_ALL", c.lcAll, 1);
        unsetenv("LC_TIME");
        setenv("LANG", c.lang, 1);
        ClockControl::UseEnvironmentLocale();
        EXPECT_EQ(Clock::Locale(), c.locale) << c.lcAll << " / " << c.lang;
    }
    // Restored before TearDown reads the environment again. The loop uses EXPECT, so a failed row
    // still gets here. A variable that was absent comes back empty.
    setenv("LC_ALL", saved[0].c_str(), 1);
    setenv("LC_TIME", saved[1].c_str(), 1);
    setenv("LANG", saved[2].c_str(), 1);
}

}  // namespace
}  // namespace tidy::test
