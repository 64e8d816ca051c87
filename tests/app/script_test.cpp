/*
 * Checks how script text becomes commands and how mistakes are reported. Script::Parse turns each
 * line that holds a command into a Command, whose kind says which of the other fields carry its
 * arguments; a bad line anywhere throws a ScriptError and no script comes back. The tests lean on
 * that split: good lines mostly go through One, which expects a single command, while bad lines
 * are compared with the start of the error text. Script::Load adds checks on the file itself, and
 * Script::Shown is the escaping seen in messages.
 */
#include "app/script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace tidy {
namespace {

using Kind = Script::Kind;

// Parses one line and copies out its single command. When the count is not one the failure is
// recorded with the line, and an empty result becomes a default Command so that the remaining
// checks still run instead of indexing an empty vector.
Script::Command One(const std::string& line) {
    Script s = Script::Parse(line, "t.txt");
    EXPECT_EQ(s.Commands().size(), 1u) << line;
    return s.Commands().empty() ? Script::Command{} : s.Commands()[0];
}

TEST(ScriptParse, GoodLines) {
    auto c = One("wait 1.5");
    EXPECT_EQ(c.kind, Kind::kWait);
    EXPECT_DOUBLE_EQ(c.seconds, 1.5);

    c = One("frames 12");
    EXPECT_EQ(c.kind, Kind::kFrames);
    EXPECT_EQ(c.frames, 12);

    // Leading blanks, a plus sign and a trailing comment are all accepted. 360.5 is exact in a
    // float, so the points can be compared with ==.
    c = One("  tap 640 +360.5   # the middle");
    EXPECT_EQ(c.kind, Kind::kTap);
    EXPECT_EQ(c.from, (Vec2{640, 360.5f}));

    // In the script this is a quoted path holding backslash-quote pairs; each pair gives one quote
    // mark and the blanks stay in the path.
    c = One("tap-node \"Main Camera/Canvas/Play \\\"Now\\\"\"");
    EXPECT_EQ(c.kind, Kind::kTapNode);
    EXPECT_EQ(c.path, "Main Camera/Canvas/Play \"Now\"");

    c = One("drag 10 20 30 40");
    EXPECT_EQ(c.kind, Kind::kDrag);
    EXPECT_EQ(c.from, (Vec2{10, 20}));
    EXPECT_EQ(c.to, (Vec2{30, 40}));
    EXPECT_DOUBLE_EQ(c.seconds, Script::kDragSeconds);
    EXPECT_DOUBLE_EQ(One("drag 10 20 30 40 2").seconds, 2);

    // Two numbers after the path are a point; a second word is a node.
    c = One("drag-node Items/Sock 300 200 0.5");
    EXPECT_EQ(c.path, "Items/Sock");
    // An empty path2 marks the form that ends at a point, where the field to is filled instead.
    EXPECT_TRUE(c.path2.empty());
    EXPECT_EQ(c.to, (Vec2{300, 200}));
    EXPECT_DOUBLE_EQ(c.seconds, 0.5);
    c = One("drag-node Items/Sock ImageBG/Room1/E3 1");
    EXPECT_EQ(c.path2, "ImageBG/Room1/E3");
    EXPECT_DOUBLE_EQ(c.seconds, 1);
    // Quotes keep 12 a name: it lands in path2 and the duration stays at the default.
    c = One("drag-node A \"12\"");
    EXPECT_EQ(c.path2, "12");
    EXPECT_DOUBLE_EQ(c.seconds, Script::kDragSeconds);

    EXPECT_EQ(One("back").kind, Kind::kBack);
    EXPECT_EQ(One("pause").kind, Kind::kPause);
    EXPECT_EQ(One("resume").kind, Kind::kResume);
    EXPECT_EQ(One("quit").kind, Kind::kQuit);
    EXPECT_TRUE(One("dump").file.empty());
    EXPECT_EQ(One("dump out/state.json").file, "out/state.json");
    EXPECT_EQ(One("screenshot \"my shot.png\"").file, "my shot.png");

    // A named message to a node, with its argument typed as content would write it.
    Script::Command call = One("call \"Main Camera\" btnPlayClick 3");
    EXPECT_EQ(call.kind, Kind::kCall);
    EXPECT_EQ(call.path, "Main Camera");
    EXPECT_EQ(call.key, "btnPlayClick");
    EXPECT_EQ(call.value, 3);
    EXPECT_TRUE(One("call AdsManager ShowInterstitial").value.is_null());
    EXPECT_EQ(One("call X Scale 0.5").value, 0.5f);
    EXPECT_EQ(One("call X SetSound false").value, false);
    EXPECT_EQ(One("call X Say \"12\"").value, "12");
    EXPECT_EQ(One("call \"Main Camera\" TaskCompleted 1 -2.5 0").value,
              nlohmann::json({1.0f, -2.5f, 0.0f}));
    // The two ends of the 32-bit range are still accepted; one step past the lower end is refused
    // in BadLinesNameFileLineAndMistake.
    EXPECT_EQ(One("call X Add 2147483647").value, 2147483647);
    EXPECT_EQ(One("call X Add -2147483648").value, -2147483648LL);
    // The exponent makes this a float, so 3e9 passes although 3000000000 written in full is out of
    // range as a whole number.
    EXPECT_EQ(One("call X Scale 3e9").value, 3e9f);

    // A stored value is a whole number when it reads as one, else a text.
    struct KeyCase {
        const char* line;
        const char* key;
        nlohmann::json value;
    };
    // A plus sign is dropped, quotes keep 1 a text, and 0.5 is text since it is not whole.
    // 99999999999 does not fit 32 bits and falls back to text, where call would throw for a number
    // that large.
    const KeyCase keys[] = {
        {"set-key TUTORIAL 1", "TUTORIAL", 1},
        {"set-key Level -3", "Level", -3},
        {"set-key Level +4", "Level", 4},
        {"set-key Level \"1\"", "Level", "1"},
        {"set-key Volume 0.5", "Volume", "0.5"},
        {"set-key Big 99999999999", "Big", "99999999999"},
        {"set-key LastVisit \"12/24/2026 09:00:00\"", "LastVisit", "12/24/2026 09:00:00"},
    };
    for (const KeyCase& k : keys) {
        c = One(k.line);
        EXPECT_EQ(c.kind, Kind::kSetKey) << k.line;
        EXPECT_EQ(c.key, k.key) << k.line;
        EXPECT_EQ(c.value, k.value) << k.line;
    }

    c = One("load Room 4");
    EXPECT_EQ(c.kind, Kind::kLoad);
    EXPECT_EQ(c.key, "Room");
    EXPECT_EQ(c.room, 4);
    // Rooms run from 1 to 8, so 0 can stand for a load without a room.
    EXPECT_EQ(One("load Map").room, 0);

    c = One("clock 2028-02-29T23:59:59");
    EXPECT_EQ(c.kind, Kind::kClock);
    // 2028 is a leap year, so 29 February is real; the same day in 2027 is refused among the bad
    // lines. The key keeps the text as written.
    EXPECT_EQ(c.key, "2028-02-29T23:59:59");
    c = One("locale de_DE");
    EXPECT_EQ(c.kind, Kind::kLocale);
    EXPECT_EQ(c.key, "de_DE");
}

TEST(ScriptParse, ExpectValueIsJsonWhenItParsesElseText) {
    struct Case {
        const char* line;
        nlohmann::json value;
    };
    // The braces follow nlohmann's rules: {"PopUpPause", "PopUpMenu"} is an array of two texts,
    // while {{"SoundOn", 1}}, a list of name and value pairs, is an object. In the scripts, 4:45
    // and two words are not JSON and stay text, and a # inside quotes does not start a comment.
    const Case cases[] = {
        {"expect GameData.CompletedTasks 3", 3},
        {"expect RoomScene.bPause false", false},
        {"expect scene \"Room\"", "Room"},
        {"expect scene Room", "Room"},
        {"expect popups [\"PopUpPause\", \"PopUpMenu\"]   # both open",
         {"PopUpPause", "PopUpMenu"}},
        {"expect labels.txtTimeLeft 4:45", "4:45"},
        {"expect a.b two words", "two words"},
        {"expect a.b \"#ffffff\"", "#ffffff"},
        {"expect store {\"SoundOn\": 1}", {{"SoundOn", 1}}},
    };
    for (const Case& c : cases) {
        Script::Command cmd = One(c.line);
        EXPECT_EQ(cmd.kind, Kind::kExpect) << c.line;
        EXPECT_EQ(cmd.value, c.value) << c.line;
    }
    // valueText keeps the value as the script spells it, inner blank included, with the comment
    // and the blanks before it cut off; a compactly serialised value would read [1,2].
    EXPECT_EQ(One("expect popups [1, 2]  # x").valueText, "[1, 2]");
}

TEST(ScriptParse, CommentsBlankLinesAndLineNumbers) {
    Script s = Script::Parse("# set-up\r\n\n   \nwait 1\r\n\t# again\nquit", "s.txt");
    ASSERT_EQ(s.Commands().size(), 2u);
    EXPECT_EQ(s.Commands()[0].line, 4);
    EXPECT_EQ(s.Commands()[1].line, 6);
    EXPECT_EQ(s.Commands()[1].kind, Kind::kQuit);
    EXPECT_TRUE(Script::Parse("", "e.txt").Commands().empty());
}

TEST(ScriptParse, BadLinesNameFileLineAndMistake) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Two kinds of numeric overflow differ here. 1e999 is too big even for a double and is not
    // taken as a number, so tap asks for X Y; 1e39 is a valid double beyond the float maximum of
    // about 3.4e38, so the message names the range. A comment is cut before arguments are counted,
    // which leaves expect scene # Room without a value.
    const Case cases[] = {
        {"jump 1", "script s.txt:1: unknown command 'jump'"},
        {"wait\n", "script s.txt:1: wait: expected wait SECONDS"},
        {"frames 1\nwait soon",
         "script s.txt:2: wait: expected seconds (a number, 0 or more), got 'soon'"},
        {"wait -1", "script s.txt:1: wait: expected seconds"},
        {"wait nan", "script s.txt:1: wait: expected seconds"},
        {"wait inf", "script s.txt:1: wait: expected seconds"},
        {"frames 2.5", "script s.txt:1: frames: expected a whole number 0 or more, got '2.5'"},
        {"frames -3", "script s.txt:1: frames: expected a whole number"},
        {"tap 10", "script s.txt:1: tap: expected tap X Y"},
        {"tap 10 y", "script s.txt:1: tap: expected X Y in reference pixels, got '10 y'"},
        {"tap 1e999 3", "script s.txt:1: tap: expected X Y"},
        {"tap-node", "script s.txt:1: tap-node: expected tap-node PATH"},
        {"tap-node A B", "script s.txt:1: tap-node: expected tap-node PATH"},
        {"tap-node \"\"", "script s.txt:1: tap-node: expected a node path"},
        {"drag 1 2 3", "script s.txt:1: drag: expected drag X1 Y1 X2 Y2 [SECONDS]"},
        {"drag 1 2 3 4 slow", "script s.txt:1: drag: expected seconds"},
        {"drag-node A", "script s.txt:1: drag-node: expected drag-node PATH X Y"},
        {"drag-node A B C D", "script s.txt:1: drag-node: expected"},
        {"drag-node A B -1", "script s.txt:1: drag-node: expected seconds"},
        {"back now", "script s.txt:1: back: takes no arguments"},
        {"quit 0", "script s.txt:1: quit: takes no arguments"},
        {"pause 1", "script s.txt:1: pause: takes no arguments"},
        {"dump a b", "script s.txt:1: dump: expected dump [FILE]"},
        {"screenshot", "script s.txt:1: screenshot: expected screenshot FILE"},
        {"call AdsManager", "script s.txt:1: call: expected call PATH OP [ARG]"},
        {"call A b c d", "script s.txt:1: call: expected call PATH OP [ARG]"},
        {"call A b 1 2 z", "script s.txt:1: call: expected call PATH OP [ARG]"},
        // Numbers out of the range of what they become are mistakes, not wrapped or infinite.
        {"call A b 3000000000",
         "script s.txt:1: call: the whole number '3000000000' is out of range (-2147483648 to "
         "2147483647)"},
        {"call A b -2147483649", "script s.txt:1: call: the whole number '-2147483649' is out"},
        {"call A b 1e39", "script s.txt:1: call: the number '1e39' is out of range for a float"},
        {"call A b 1 -1e39 0", "script s.txt:1: call: the number '-1e39' is out of range"},
        {"tap 1e39 3", "script s.txt:1: tap: the number '1e39' is out of range for a float"},
        {"drag-node A 5 1e300", "script s.txt:1: drag-node: the number '1e300' is out of range"},
        {"wait 1e300", "script s.txt:1: wait: 1e300 seconds is out of range (at most 1000000000)"},
        // Control bytes from the script are shown escaped, so the message stays one line and
        // cannot drive the terminal.
        {"jump\x1b[2J\x07", "script s.txt:1: unknown command 'jump\\x1b[2J\\x07'"},
        {"frames 1\r2", "script s.txt:1: frames: expected a whole number 0 or more, got '1\\x0d2'"},
        {"tap 1 \"\x1b]0;x\x07\"",
         "script s.txt:1: tap: expected X Y in reference pixels, got "
         "'1 \\x1b]0;x\\x07'"},
        {"load Room \"\x7f\\\\\"",
         "script s.txt:1: load: expected a room from 1 to 8, got '\\x7f\\\\'"},
        {"expect scene", "script s.txt:1: expect: expected expect KEY VALUE"},
        {"set-key TUTORIAL", "script s.txt:1: set-key: expected set-key KEY VALUE"},
        {"set-key A b c", "script s.txt:1: set-key: expected set-key KEY VALUE"},
        {"set-key \"\" 1", "script s.txt:1: set-key: expected set-key KEY VALUE"},
        {"load", "script s.txt:1: load: expected load SCENE [ROOM]"},
        {"load Room 1 2", "script s.txt:1: load: expected load SCENE [ROOM]"},
        {"load Room 9", "script s.txt:1: load: expected a room from 1 to 8, got '9'"},
        {"load Room 0", "script s.txt:1: load: expected a room from 1 to 8, got '0'"},
        {"load Room two", "script s.txt:1: load: expected a room from 1 to 8, got 'two'"},
        {"load Room 1.5", "script s.txt:1: load: expected a room from 1 to 8"},
        {"expect scene # Room", "script s.txt:1: expect: expected expect KEY VALUE"},
        {"clock", "script s.txt:1: clock: expected clock YYYY-MM-DDTHH:MM:SS"},
        {"clock 2026-12-22 20:32:03", "script s.txt:1: clock: expected clock YYYY-MM-DDTHH:MM:SS"},
        {"clock 2027-02-29T10:00:00",
         "script s.txt:1: clock: expected a real local date and time YYYY-MM-DDTHH:MM:SS, got "
         "'2027-02-29T10:00:00'"},
        {"clock 12/22/2026", "script s.txt:1: clock: expected a real local date and time"},
        {"locale", "script s.txt:1: locale: expected locale NAME"},
        {"locale \"en US\"", "script s.txt:1: locale: expected a culture name such as en-US"},
        {"locale ../x\x1b",
         "script s.txt:1: locale: expected a culture name such as en-US, de-DE "
         "or invariant, got '../x\\x1b'"},
        {"tap-node \"Canvas/Play", "script s.txt:1: a quote is not closed"},
        {"tap-node \"Canvas\"/Play", "script s.txt:1: expected a space after the closing quote"},
        {"\"wait\" 1", "script s.txt:1: unknown command 'wait'"},
        {"WAIT 1", "script s.txt:1: unknown command 'WAIT'"},
        // The whole file is checked: a mistake at the end stops the run before line 1 runs.
        {"wait 1\ntap 1 2\n\n# fine so far\nquit now", "script s.txt:5: quit: takes no arguments"},
    };
    for (const Case& c : cases) {
        try {
            Script::Parse(c.text, "s.txt");
            ADD_FAILURE() << "no error for: " << c.text;
        } catch (const ScriptError& e) {
            std::string what = e.what();
            // rfind with position 0 can match only at the start, which makes this a prefix test.
            EXPECT_EQ(what.rfind(c.error, 0), 0u) << c.text << " gave: " << what;
            // unsigned char matters: as a signed char a UTF-8 byte such as 0xc3 would be negative
            // and fail the >= 0x20 test.
            for (unsigned char ch : what)
                EXPECT_TRUE(ch >= 0x20 && ch != 0x7f) << "a control byte in: " << what;
        }
    }
}

TEST(ScriptParse, ShownEscapesControlBytesAndBackslashes) {
    EXPECT_EQ(Script::Shown("Canvas/Play"), "Canvas/Play");
    // The length 11 keeps the final zero byte, at which a plain C string would end. Backslashes
    // are doubled so that a typed \x1b cannot be mistaken for an escaped control byte.
    EXPECT_EQ(Script::Shown(std::string("a\nb\x1b[31m\x07\\\0", 11)),
              "a\\x0ab\\x1b[31m\\x07\\\\\\x00");
    EXPECT_EQ(Script::Shown("caf\xc3\xa9"), "caf\xc3\xa9");  // UTF-8 text stays as it is
}

// A script is a readable regular file; anything else is one line naming it, never an empty run.
TEST(ScriptLoad, OnlyReadableRegularFilesAreScripts) {
    namespace fs = std::filesystem;
    // The process id keeps runs at the same time apart, and the removal clears leftovers, on which
    // mkfifo would fail.
    const fs::path dir = fs::temp_directory_path() / ("script_load_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "ok.txt") << "wait 1\nquit\n";
    EXPECT_EQ(Script::Load(dir / "ok.txt").Commands().size(), 2u);
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    // The link's target is what counts: it is a device, so the error is the one for a file that is
    // not regular.
    fs::create_symlink("/dev/zero", dir / "zero");

    struct Case {
        fs::path file;
        std::string error;
    };
    const Case cases[] = {
        {dir, "script " + dir.string() + ": is a folder, not a script file"},
        {dir / "fifo", "script " + (dir / "fifo").string() + ": is not a regular file"},
        {dir / "zero", "script " + (dir / "zero").string() + ": is not a regular file"},
        {dir / "none.txt", "script " + (dir / "none.txt").string() + ": cannot be read"},
    };
    for (const Case& c : cases) {
        try {
            Script::Load(c.file);
            // Stop here: a reader that takes the folder would hang on the FIFO or the device.
            FAIL() << "no error for " << c.file;
        } catch (const ScriptError& e) {
            std::string what = e.what();
            EXPECT_EQ(what.rfind(c.error, 0), 0u) << what;
            EXPECT_EQ(what.find('\n'), std::string::npos) << what;
        }
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tidy
