// Reading content JSON safely: the parse with a depth limit and the JSON path of a bad number,
// text from a file made fit for a one-line message, and typed reads that check before they take.
// Header only, so the readers without the engine (room files, room tables) share it.
#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content_error.h"

namespace tidy {

// Content is hand-written and shallow (node trees stop at kMaxNodeDepth); a deeper document is a
// mistake, and refusing it keeps the recursive readers and copies within the stack.
constexpr int kMaxJsonDepth = 256;
constexpr int kMaxNodeDepth = 64;

// Text from a file as it may appear in an error line: control bytes (and the C1 controls some
// terminals obey), backslashes and quotes are escaped, so the line stays one line and inert.
inline std::string EscapedText(std::string_view s) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        unsigned code = c;
        if (c == 0xc2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(s[i + 1]) <= 0x9f)
            code = static_cast<unsigned char>(s[++i]);
        else if (c >= 0x80) {
            out += s[i];
            continue;
        }
        if (code == '\n')
            out += "\\n";
        else if (code == '\t')
            out += "\\t";
        else if (code == '\r')
            out += "\\r";
        else if (code == '\\' || code == '\'' || code == '"')
            out += {'\\', static_cast<char>(code)};
        else if (code < 0x20 || code >= 0x7f)
            out += {'\\', 'x', hex[code >> 4], hex[code & 15]};
        else
            out += static_cast<char>(code);
    }
    return out;
}

// A word from a file in a message: 'word', escaped.
inline std::string Quoted(std::string_view s) {
    return "'" + EscapedText(s) + "'";
}

// A JSON path one key deeper; the key comes from the file, so it is escaped.
inline std::string PathKey(const std::string& path, std::string_view key) {
    return (path.empty() ? "" : path + ".") + EscapedText(key);
}

// What was found, for "expected X, got Y": the type, and a short value for numbers and texts.
template <class Json>
std::string FoundValue(const Json& v) {
    if (v.is_null()) return "null";
    if (v.is_boolean()) return v.template get<bool>() ? "true" : "false";
    if (v.is_array()) return "a list of " + std::to_string(v.size());
    if (v.is_object()) return "an object";
    if (v.is_string()) {
        const auto& s = v.template get_ref<const std::string&>();
        return "the text " + Quoted(s.size() > 40 ? s.substr(0, 37) + "..." : s);
    }
    return v.dump();
}

// Typed reads: true and the value when `v` holds one that fits, false otherwise.
template <class Json>
bool ReadFloat(const Json& v, float& out) {
    if (!v.is_number()) return false;
    const double d = v.template get<double>();
    if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

template <class Json>
bool ReadInt(const Json& v, int& out) {
    if (v.is_number_unsigned()) {
        const auto n = v.template get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(n);
        return true;
    }
    if (!v.is_number_integer()) return false;
    const auto n = v.template get<std::int64_t>();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(n);
    return true;
}

template <class Json>
bool ReadText(const Json& v, std::string& out) {
    if (!v.is_string()) return false;
    out = v.template get<std::string>();
    return true;
}

template <class Json>
bool ReadBool(const Json& v, bool& out) {
    if (!v.is_boolean()) return false;
    out = v.template get<bool>();
    return true;
}

// Parses `text` as the content file `file` names. Every failure is a ContentError of one line:
// bad syntax with the library's position, a number beyond range or nesting beyond kMaxJsonDepth
// with the JSON path where it happened. `onKey(path, key)` sees each member name as it is read.
template <class Json>
Json ParseContentJson(std::string_view text, const std::string& file,
                      const std::function<void(const std::string& path, const std::string& key,
                                               std::set<std::string>& seen)>& onKey = nullptr) {
    struct Frame {
        bool isArray;
        size_t index = 0;
        std::string key;
        std::set<std::string> seen;
    };
    std::vector<Frame> stack;
    auto path = [&stack] {
        std::string p;
        for (const Frame& f : stack)
            p = f.isArray ? p + "[" + std::to_string(f.index) + "]" : PathKey(p, f.key);
        return p;
    };
    auto done = [&stack] {
        if (!stack.empty() && stack.back().isArray) ++stack.back().index;
    };
    auto fail = [&](const std::string& what) -> void {
        const std::string p = path();
        throw ContentError(file + ": " + (p.empty() ? "(top)" : p) + ": " + what);
    };
    using Event = typename Json::parse_event_t;
    auto callback = [&](int depth, Event event, Json& parsed) {
        switch (event) {
            case Event::object_start:
            case Event::array_start:
                if (depth >= kMaxJsonDepth)
                    fail("expected lists and objects nested at most " +
                         std::to_string(kMaxJsonDepth) + " deep, found deeper");
                stack.push_back(Frame{event == Event::array_start, 0, {}, {}});
                break;
            case Event::key:
                stack.back().key = parsed.template get<std::string>();
                if (onKey) onKey(path(), stack.back().key, stack.back().seen);
                break;
            case Event::object_end:
            case Event::array_end:
                stack.pop_back();
                done();
                break;
            case Event::value:
                done();
                break;
        }
        return true;
    };
    try {
        return Json::parse(text.begin(), text.end(), callback);
    } catch (const typename Json::out_of_range& e) {
        // A number too large for a double ("1e400"): the library names the token in quotes.
        std::string m = e.what();
        size_t a = m.find('\''), b = m.rfind('\'');
        fail("expected a number within range, found " +
             (a < b ? EscapedText(m.substr(a + 1, b - a - 1)) : std::string("a larger one")));
    } catch (const typename Json::exception& e) {
        // Drop the library's "[json.exception.parse_error.101] " tag; keep its position.
        std::string m = e.what();
        if (size_t end = m.find("] "); m.rfind("[json.", 0) == 0 && end != std::string::npos)
            m.erase(0, end + 2);
        throw ContentError(file + ": not valid JSON: " + EscapedText(m));
    }
    return Json();
}

}  // namespace tidy
