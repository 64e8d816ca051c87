/*
 * Reads a script of one command per line into a list of typed commands. Load checks the file and
 * passes its text to Parse, which cuts it into lines and hands each to ParseLine. There the Words
 * reader splits the line, the first word picks the kind, and the switch checks the arguments and
 * fills the fields that kind uses. Helpers report a mistake by throwing LineError, and Parse turns
 * it into a ScriptError with file name and line number. A script with a mistake thus fails before
 * any command is returned.
 */
#include "app/script.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <sstream>

#include "engine/clock_control.h"

namespace tidy {

namespace {

// `quoted` is kept because quotes change the meaning: 12 can be a number, while "12" in quotes is
// text, and a quoted first word is never a command.
struct Token {
    std::string text;
    bool quoted = false;
};

// Carries only the reason, because the code that throws it does not know the line number. It must
// not leave Parse, which adds the place.
struct LineError {
    std::string what;
};

bool Space(char c) {
    return c == ' ' || c == '\t';
}

// Reads the words of a line one at a time: plain words and "quoted words" (with \" and \\).
class Words {
  public:
    explicit Words(std::string_view line) : line_(line) {}

    // The next word, or false at the end of the line or at a comment.
    bool Next(Token& t) {
        SkipSpace();
        // A '#' opens a comment only where a word would begin. Inside a plain word it is an
        // ordinary character, so `a#b` is one word.
        if (i_ >= line_.size() || line_[i_] == '#') return false;
        t = Token{};
        if (line_[i_] != '"') {
            while (i_ < line_.size() && !Space(line_[i_])) t.text += line_[i_++];
            return true;
        }
        t.quoted = true;
        ++i_;
        for (;;) {
            if (i_ >= line_.size()) throw LineError{"a quote is not closed"};
            char c = line_[i_++];
            if (c == '"') break;
            if (c == '\\' && i_ < line_.size() && (line_[i_] == '"' || line_[i_] == '\\'))
                c = line_[i_++];
            t.text += c;
        }
        // Refuses `"a"b`, which could be read as one word or two. A '#' directly after the quote
        // is allowed and starts a comment.
        if (i_ < line_.size() && !Space(line_[i_]) && line_[i_] != '#')
            throw LineError{"expected a space after the closing quote"};
        return true;
    }

    // The rest of the line as written, without a trailing comment: a '#' that starts a word
    // outside double quotes.
    std::string_view Rest() {
        SkipSpace();
        // `end` marks the place after the last non-blank character seen, so trailing blanks fall
        // away while blanks inside the text stay. For `"a # b" # note` the result is `"a # b"`,
        // because the first '#' is inside quotes.
        size_t end = i_;
        bool quoted = false;
        for (size_t k = i_; k < line_.size(); ++k) {
            char c = line_[k];
            if (quoted && c == '\\') {
                // Steps over the escaped character so that \" does not close the quote. If the
                // backslash is the last character, `end` lands one past the line, and `substr`
                // cuts the length back to what is there.
                ++k;
            } else if (c == '"') {
                quoted = !quoted;
            } else if (!quoted && c == '#' && (k == 0 || Space(line_[k - 1]))) {
                break;
            }
            if (!Space(c)) end = k + 1;
        }
        std::string_view rest = line_.substr(i_, end > i_ ? end - i_ : 0);
        i_ = line_.size();
        return rest;
    }

  private:
    void SkipSpace() {
        while (i_ < line_.size() && Space(line_[i_])) ++i_;
    }
    std::string_view line_;
    size_t i_ = 0;
};

std::optional<double> Number(const Token& t) {
    if (t.quoted || t.text.empty()) return std::nullopt;
    double v = 0;
    const char* b = t.text.data();
    const char* e = b + t.text.size();
    if (*b == '+') ++b;  // from_chars takes no plus sign
    auto [p, ec] = std::from_chars(b, e, v);
    // The whole word must be used up, so "3x" is not a number. `from_chars` also accepts words
    // such as "inf" and "nan", which the finite test turns away.
    if (ec != std::errc() || p != e || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Longer than any real wait, and short enough that its frame count fits a long.
constexpr double kMaxSeconds = 1e9;

double Seconds(const Token& t, const char* what) {
    auto v = Number(t);
    if (!v || *v < 0)
        throw LineError{std::string(what) + ": expected seconds (a number, 0 or more), got '" +
                        Script::Shown(t.text) + "'"};
    if (*v > kMaxSeconds)
        throw LineError{std::string(what) + ": " + Script::Shown(t.text) +
                        " seconds is out of range (at most 1000000000)"};
    return *v;
}

// A number beyond a float's range is a mistake in the script, not an infinity.
float ToFloat(double v, const Token& t, const char* what) {
    if (std::fabs(v) > std::numeric_limits<float>::max())
        throw LineError{std::string(what) + ": the number '" + Script::Shown(t.text) +
                        "' is out of range for a float"};
    return static_cast<float>(v);
}

Vec2 Point(const Token& x, const Token& y, const char* what) {
    auto vx = Number(x), vy = Number(y);
    if (!vx || !vy)
        throw LineError{std::string(what) + ": expected X Y in reference pixels, got '" +
                        Script::Shown(x.text) + " " + Script::Shown(y.text) + "'"};
    return {ToFloat(*vx, x, what), ToFloat(*vy, y, what)};
}

// A whole number that fits an int, as the settings store keeps it.
std::optional<int> WholeNumber(const Token& t) {
    if (t.quoted || t.text.empty()) return std::nullopt;
    int n = 0;
    const char* b = t.text.data();
    const char* e = b + t.text.size();
    if (*b == '+') ++b;
    auto [p, ec] = std::from_chars(b, e, n);
    // `from_chars` reports a value too big for an int as an error, so 2147483648 gives nullopt.
    // "3.0" fails as well, because reading stops at the point.
    if (ec != std::errc() || p != e) return std::nullopt;
    return n;
}

std::string Path(const Token& t, const char* what) {
    // A plain word has at least one character, so only an empty pair of quotes gets here with no
    // text.
    if (t.text.empty()) throw LineError{std::string(what) + ": expected a node path"};
    return t.text;
}

using Kind = Script::Kind;

const std::map<std::string, Kind, std::less<>>& Names() {
    // A command added here also needs a case in ParseLine's switch, which has no default: without
    // one its arguments would go unchecked and be dropped.
    static const std::map<std::string, Kind, std::less<>> names{
        {"wait", Kind::kWait},
        {"frames", Kind::kFrames},
        {"tap", Kind::kTap},
        {"tap-node", Kind::kTapNode},
        {"drag", Kind::kDrag},
        {"drag-node", Kind::kDragNode},
        {"back", Kind::kBack},
        {"pause", Kind::kPause},
        {"resume", Kind::kResume},
        {"quit", Kind::kQuit},
        {"dump", Kind::kDump},
        {"expect", Kind::kExpect},
        {"screenshot", Kind::kScreenshot},
        {"call", Kind::kCall},
        {"set-key", Kind::kSetKey},
        {"load", Kind::kLoad},
        {"clock", Kind::kClock},
        {"locale", Kind::kLocale},
    };
    return names;
}

// Null when the line holds no command.
std::optional<Script::Command> ParseLine(std::string_view line) {
    Words words(line);
    std::vector<Token> t(1);
    if (!words.Next(t[0])) return std::nullopt;
    const bool expect = !t[0].quoted && t[0].text == "expect";
    // An expectation's value is the rest of the line as written, so JSON keeps its form.
    std::string_view rest;
    // For `expect` the loop stops after the key, so `t` holds two words at most and Rest finds the
    // value untouched. Other commands read words to the end of the line.
    for (Token w; (!expect || t.size() < 2) && words.Next(w);) t.push_back(std::move(w));
    if (expect) rest = words.Rest();
    auto it = Names().find(t[0].text);
    if (t[0].quoted || it == Names().end())
        throw LineError{"unknown command '" + Script::Shown(t[0].text) + "'"};
    Script::Command c{};
    c.kind = it->second;
    const size_t args = t.size() - 1;
    const std::string& name = t[0].text;
    // Returns the error and leaves the `throw` to the caller, so each case visibly ends there.
    auto usage = [&](const char* form) { return LineError{name + ": expected " + form}; };
    switch (c.kind) {
        case Kind::kWait:
            if (args != 1) throw usage("wait SECONDS");
            c.seconds = Seconds(t[1], "wait");
            break;
        case Kind::kFrames: {
            if (args != 1) throw usage("frames N");
            long n = -1;
            const std::string& s = t[1].text;
            auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
            // The comparison with the end of the text refuses leftovers such as "5x" or "2.5", and
            // the error code refuses a count too big for a long.
            if (t[1].quoted || ec != std::errc() || p != s.data() + s.size() || n < 0)
                throw LineError{"frames: expected a whole number 0 or more, got '" +
                                Script::Shown(s) + "'"};
            c.frames = n;
            break;
        }
        case Kind::kTap:
            if (args != 2) throw usage("tap X Y");
            c.from = Point(t[1], t[2], "tap");
            break;
        case Kind::kTapNode:
            if (args != 1) throw usage("tap-node PATH");
            c.path = Path(t[1], "tap-node");
            break;
        case Kind::kDrag:
            if (args != 4 && args != 5) throw usage("drag X1 Y1 X2 Y2 [SECONDS]");
            c.from = Point(t[1], t[2], "drag");
            c.to = Point(t[3], t[4], "drag");
            c.seconds = args == 5 ? Seconds(t[5], "drag") : Script::kDragSeconds;
            break;
        case Kind::kDragNode: {
            if (args < 2 || args > 4)
                throw usage("drag-node PATH X Y [SECONDS] or drag-node PATH PATH2 [SECONDS]");
            c.path = Path(t[1], "drag-node");
            // Two numbers after the path are a point; anything else is a second node.
            bool point = args >= 3 && Number(t[2]) && Number(t[3]);
            if (point) {
                c.to = Point(t[2], t[3], "drag-node");
                c.seconds = args == 4 ? Seconds(t[4], "drag-node") : Script::kDragSeconds;
            } else {
                // Four arguments fit only the form with a point, so without two numbers in the
                // middle no form is left.
                if (args == 4)
                    throw usage("drag-node PATH X Y [SECONDS] or drag-node PATH PATH2 [SECONDS]");
                c.path2 = Path(t[2], "drag-node");
                c.seconds = args == 3 ? Seconds(t[3], "drag-node") : Script::kDragSeconds;
            }
            break;
        }
        case Kind::kBack:
        case Kind::kPause:
        case Kind::kResume:
        case Kind::kQuit:
            if (args != 0) throw LineError{name + ": takes no arguments"};
            break;
        case Kind::kDump:
            if (args > 1) throw usage("dump [FILE]");
            if (args == 1) c.file = t[1].text;
            if (args == 1 && c.file.empty()) throw LineError{"dump: the file name is empty"};
            break;
        case Kind::kScreenshot:
            if (args != 1 || t[1].text.empty()) throw usage("screenshot FILE");
            c.file = t[1].text;
            break;
        case Kind::kCall: {
            // The count may be 2, 3 or 5: no argument, one argument, or the three numbers of a
            // vector. Four would be a vector with a part missing.
            if (args < 2 || args == 4 || args > 5) throw usage("call PATH OP [ARG]");
            c.path = Path(t[1], "call");
            if (t[2].text.empty()) throw usage("call PATH OP [ARG]");
            c.key = t[2].text;
            if (args == 5) {
                // Three numbers are one vector argument (a world position).
                for (int i = 3; i <= 5; ++i) {
                    auto n = t[i].quoted ? std::nullopt : Number(t[i]);
                    if (!n) throw usage("call PATH OP [ARG]");
                    // The value starts as JSON null, and the first `push_back` turns it into an
                    // array, so the three numbers end up in order as x, y, z.
                    c.value.push_back(ToFloat(*n, t[i], "call"));
                }
            }
            if (args == 3) {
                const Token& a = t[3];
                // The spelling decides the type: true and false become booleans, 7 an int, 1.5 a
                // float, and the rest text. Quotes force text, so "true" in quotes stays a string.
                if (!a.quoted && (a.text == "true" || a.text == "false")) {
                    c.value = a.text == "true";
                } else if (auto n = a.quoted ? std::nullopt : Number(a)) {
                    // A point or an exponent makes it a float even if the value is whole: 1e3
                    // becomes the float 1000, while 1000 becomes an int.
                    bool whole = a.text.find_first_of(".eE") == std::string::npos;
                    if (!whole) {
                        c.value = ToFloat(*n, a, "call");
                    } else if (auto i = WholeNumber(a)) {
                        c.value = *i;
                    } else {
                        // Operations take an int; a bigger whole number has no int to become.
                        throw LineError{"call: the whole number '" + Script::Shown(a.text) +
                                        "' is out of range (-2147483648 to 2147483647)"};
                    }
                } else {
                    c.value = a.text;
                }
            }
            break;
        }
        case Kind::kSetKey:
            if (args != 2 || t[1].text.empty()) throw usage("set-key KEY VALUE");
            c.key = t[1].text;
            // Only an unquoted whole number is stored as an int. Something like 1.5 or a quoted
            // "5" is kept as text.
            if (auto n = WholeNumber(t[2]))
                c.value = *n;
            else
                c.value = t[2].text;
            break;
        case Kind::kLoad:
            // The count is tested first, because `t[1]` exists only when there is at least one
            // argument.
            if (args < 1 || args > 2 || t[1].text.empty()) throw usage("load SCENE [ROOM]");
            c.key = t[1].text;
            if (args == 2) {
                auto n = WholeNumber(t[2]);
                if (!n || *n < 1 || *n > 8)
                    throw LineError{"load: expected a room from 1 to 8, got '" +
                                    Script::Shown(t[2].text) + "'"};
                c.room = *n;
            }
            break;
        case Kind::kClock:
        case Kind::kLocale: {
            const bool clock = c.kind == Kind::kClock;
            if (args != 1) throw usage(clock ? "clock YYYY-MM-DDTHH:MM:SS" : "locale NAME");
            c.key = t[1].text;
            // Checked while parsing, so a bad date or culture name is reported with its line. The
            // command still carries the text itself, not the parsed result.
            const bool valid =
                clock ? Clock::ParseIso(c.key).has_value() : ClockControl::IsLocaleName(c.key);
            if (!valid)
                throw LineError{name + ": expected " +
                                (clock ? "a real local date and time YYYY-MM-DDTHH:MM:SS"
                                       : "a culture name such as en-US, de-DE or invariant") +
                                ", got '" + Script::Shown(c.key) + "'"};
            break;
        }
        case Kind::kExpect: {
            if (args < 1 || rest.empty()) throw usage("expect KEY VALUE");
            c.key = t[1].text;
            c.valueText = std::string(rest);
            // With exceptions turned off, text that is not JSON gives a discarded value, and the
            // raw text is then used as a string. So `3` is compared as a number and `hello` as a
            // string, while `valueText` keeps the spelling from the script.
            c.value = nlohmann::json::parse(c.valueText, nullptr, false);
            if (c.value.is_discarded()) c.value = c.valueText;
            break;
        }
    }
    return c;
}

}  // namespace

// Makes text fit for a one-line message: control bytes become hex, so byte 0x1b is written as \x1b
// from its halves 1 and b. A backslash is doubled so that it cannot be mistaken for such an
// escape. Bytes from 0x80 up pass unchanged, which keeps UTF-8 readable.
std::string Script::Shown(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // A plain char may be signed, and a negative value would pass the test for control bytes
        // and give a wrong index into `kHex`.
        auto b = static_cast<unsigned char>(ch);
        if (b < 0x20 || b == 0x7f) {
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 0xf];
        } else if (ch == '\\') {
            out += "\\\\";
        } else {
            out += ch;
        }
    }
    return out;
}

Script Script::Load(const std::filesystem::path& file) {
    const std::string name = file.string();
    auto fail = [&](const std::string& why) { return ScriptError("script " + name + ": " + why); };
    // A folder opens as an empty stream and a FIFO or a device never ends: only a regular file
    // is a script.
    std::error_code ec;
    // `status` follows symbolic links, so a link to a regular file is accepted as a script.
    std::filesystem::file_status st = std::filesystem::status(file, ec);
    if (ec) throw fail("cannot be read (" + ec.message() + ")");
    if (std::filesystem::is_directory(st)) throw fail("is a folder, not a script file");
    if (!std::filesystem::is_regular_file(st)) throw fail("is not a regular file");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw fail(std::string("cannot be read (") + std::strerror(errno) + ")");
    std::ostringstream text;
    text << in.rdbuf();
    // Only `in` is tested. Inserting an empty buffer sets the fail bit on `text`, so testing that
    // stream would refuse an empty file, which is a valid script without commands.
    if (in.bad()) throw fail("cannot be read");
    return Parse(text.str(), name);
}

Script Script::Parse(std::string_view text, const std::string& fileName) {
    Script s;
    s.fileName_ = fileName;
    int lineNo = 0;
    while (!text.empty() || lineNo == 0) {
        ++lineNo;
        size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // After a final line break nothing is left and the loop ends, so "quit\n" is one line and
        // not two.
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        // Takes off one carriage return, so files with Windows line ends parse alike; Words does
        // not count it as a blank and would make it part of the last word.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        try {
            // Blank lines and comments give no command but still count in `lineNo`, so the numbers
            // in messages match the file.
            if (std::optional<Command> c = ParseLine(line)) {
                c->line = lineNo;
                s.commands_.push_back(std::move(*c));
            }
        } catch (const LineError& e) {
            throw ScriptError("script " + fileName + ":" + std::to_string(lineNo) + ": " + e.what);
        }
        if (nl == std::string_view::npos) break;
    }
    return s;
}

}  // namespace tidy
