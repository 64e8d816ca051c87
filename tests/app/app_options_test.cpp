/*
 * Checks how AppOptions::Parse turns an argument list into options, and what it says when it
 * refuses one. The first test reads back the values of good command lines, including the defaults
 * of an empty one. The second runs a table of bad command lines and compares the start of each
 * UsageError message.
 */
#include "app/app_options.h"

#include <gtest/gtest.h>

#include <tuple>

namespace tidy {
namespace {

TEST(AppOptions, ParsesEveryOption) {
    // Mixes the two ways to give a value, "--script s.txt" and "--store=/tmp/st". The seed is the
    // largest unsigned 64-bit number, so parsing through a signed or narrower type would show.
    // "--fps" right after "--mute" shows that a switch does not swallow the next argument.
    AppOptions o = AppOptions::Parse({"--headless", "--script", "s.txt", "--store=/tmp/st",
                                      "--seed", "18446744073709551615", "--scene", "Map", "--room",
                                      "8", "--ads", "random", "--mute", "--fps"});
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "s.txt");
    ASSERT_TRUE(o.store);
    EXPECT_EQ(*o.store, "/tmp/st");
    EXPECT_EQ(o.seed, 18446744073709551615u);
    EXPECT_EQ(o.scene, "Map");
    EXPECT_EQ(o.room, 8);
    EXPECT_EQ(o.ads, "random");
    EXPECT_TRUE(o.mute);
    EXPECT_TRUE(o.fps);

    o = AppOptions::Parse({"--screenshot", "a.png", "--after", "2.5"});
    EXPECT_EQ(o.screenshot, "a.png");
    EXPECT_EQ(o.after, 2.5);
    // The previous command line had --headless, so this shows that a new parse does not inherit
    // it.
    EXPECT_FALSE(o.headless);

    // With no arguments, store, room, ads and width stay unset, so a caller can tell "not given"
    // from a given value.
    AppOptions none = AppOptions::Parse({});
    EXPECT_FALSE(none.headless);
    EXPECT_TRUE(none.script.empty());
    EXPECT_FALSE(none.store);
    EXPECT_FALSE(none.room);
    EXPECT_FALSE(none.ads);
    EXPECT_FALSE(none.width);
    EXPECT_FALSE(none.fps);
    EXPECT_TRUE(AppOptions::Parse({"--help"}).help);

    // Window and headless alike; the smallest window SDL opens and a wide screen.
    for (auto [arg, w, h] :
         {std::tuple{"320x180", 320, 180}, {"2560x1080", 2560, 1080}, {"1024x768", 1024, 768}}) {
        for (bool headless : {false, true}) {
            std::vector<std::string> args{"--size", arg};
            if (headless) args.push_back("--headless");
            o = AppOptions::Parse(args);
            EXPECT_EQ(o.width, w) << arg;
            EXPECT_EQ(o.height, h) << arg;
        }
    }
    EXPECT_EQ(AppOptions::Parse({"--size=1280x720"}).height, 720);
}

// The cases cover unknown names, missing or malformed values, and options that do not go together.
// The sizes probe the limits one pixel outside: 319x180, 320x179 and 16385x768. The twenty-digit
// seed is too large for 64 bits.
TEST(AppOptions, BadCommandLinesSayWhat) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--fast"}, "unknown option '--fast'"},
        {{"room"}, "unexpected argument 'room'"},
        {{"--script"}, "--script: needs a value"},
        {{"--seed", "-4"}, "--seed: expected a whole number, got '-4'"},
        {{"--seed", "12abc"}, "--seed: expected a whole number, got '12abc'"},
        {{"--seed", "99999999999999999999"}, "--seed: expected a whole number"},
        {{"--room", "9"}, "--room: expected a room from 1 to 8, got '9'"},
        {{"--room", "0"}, "--room: expected a room from 1 to 8"},
        {{"--ads", "sometimes"}, "--ads: expected always, never or random, got 'sometimes'"},
        {{"--after", "soon", "--screenshot", "a.png"}, "--after: expected seconds"},
        {{"--after", "1"}, "--after goes with --screenshot"},
        {{"--headless", "--screenshot", "a.png"}, "--screenshot needs a window"},
        {{"--headless", "--bench-first-frame"}, "--bench-first-frame needs a window"},
        {{"--autoplay", "--script", "a.txt"}, "--autoplay plays by itself"},
        {{"--autoplay=1"}, "--autoplay: takes no value"},
        {{"--mute=yes"}, "--mute: takes no value"},
        {{"--scene="}, "--scene: the scene name is empty"},
        {{"--size"}, "--size: needs a value"},
        {{"--size", "1024"},
         "--size: expected WIDTHxHEIGHT in pixels, from 320x180 to "
         "16384x16384, got '1024'"},
        {{"--size", "1024x"}, "--size: expected WIDTHxHEIGHT"},
        {{"--size", "x768"}, "--size: expected WIDTHxHEIGHT"},
        {{"--size", "1024X768"}, "--size: expected WIDTHxHEIGHT"},
        {{"--size", "1024x768x2"}, "--size: expected WIDTHxHEIGHT"},
        {{"--size", "-1024x768"}, "--size: expected WIDTHxHEIGHT"},
        {{"--size", "1024.5x768"}, "--size: expected WIDTHxHEIGHT"},
        {{"--size", "319x180"}, "--size: expected WIDTHxHEIGHT"},
        {{"--size", "320x179"}, "--size: expected WIDTHxHEIGHT"},
        {{"--size", "16385x768"}, "--size: expected WIDTHxHEIGHT"},
        {{"--size", "99999999999x768"}, "--size: expected WIDTHxHEIGHT"},
    };
    for (const Case& c : cases) {
        try {
            AppOptions::Parse(c.args);
            // Reached only when Parse returned without throwing. ADD_FAILURE does not end the
            // test, so the remaining cases still run.
            ADD_FAILURE() << "no error for " << c.args[0];
        } catch (const UsageError& e) {
            // rfind with position 0 can match only at the very start, so this is a prefix test: it
            // gives 0 on a match and npos otherwise. That lets a case list just the first part of
            // a long message.
            EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << e.what();
        }
    }
}

}  // namespace
}  // namespace tidy
