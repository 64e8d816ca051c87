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

// Builds the document from the parser's events, keeping the JSON path of where it is so that a
// failure names it. Cheaper than the library's filtering parse, which makes a value of every key.
template <class Json>
class ContentJsonReader {
  public:
    using number_integer_t = typename Json::number_integer_t;
    using number_unsigned_t = typename Json::number_unsigned_t;
    using number_float_t = typename Json::number_float_t;
    using string_t = typename Json::string_t;
    using binary_t = typename Json::binary_t;
    using OnKey = std::function<void(const std::string& path, const std::string& key,
                                     std::set<std::string>& seen)>;

    ContentJsonReader(const std::string& file, const OnKey& onKey) : file_(file), onKey_(onKey) {}

    bool null() { return Add(Json(nullptr)); }
    bool boolean(bool v) { return Add(Json(v)); }
    bool number_integer(number_integer_t v) { return Add(Json(v)); }
    bool number_unsigned(number_unsigned_t v) { return Add(Json(v)); }
    bool number_float(number_float_t v, const string_t&) { return Add(Json(v)); }
    bool string(string_t& v) { return Add(Json(std::move(v))); }
    bool binary(binary_t& v) { return Add(Json::binary(std::move(v))); }
    bool start_object(std::size_t) { return Open(Json::value_t::object); }
    bool start_array(std::size_t) { return Open(Json::value_t::array); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(string_t& k) {
        Frame& f = stack_.back();
        f.key = k;
        if (onKey_) onKey_(Path(), f.key, f.seen);
        // A key given twice keeps its last value, as the library's own parse does.
        slot_ = &(*f.value)[std::move(k)];
        return true;
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& e) {
        std::string m = e.what();
        if (e.id == 406) {
            // A number too large for a double ("1e400"): the library names the token in quotes.
            size_t a = m.find('\''), b = m.rfind('\'');
            Fail("expected a number within range, found " +
                 (a < b ? EscapedText(m.substr(a + 1, b - a - 1)) : std::string("a larger one")));
        }
        // Drop the library's "[json.exception.parse_error.101] " tag; keep its position.
        if (size_t end = m.find("] "); m.rfind("[json.", 0) == 0 && end != std::string::npos)
            m.erase(0, end + 2);
        throw ContentError(file_ + ": not valid JSON: " + EscapedText(m));
    }

    Json Take() { return std::move(root_); }

  private:
    struct Frame {
        Json* value;
        bool isArray;
        size_t index = 0;
        std::string key;
        std::set<std::string> seen;
    };

    std::string Path() const {
        std::string p;
        for (const Frame& f : stack_)
            p = f.isArray ? p + "[" + std::to_string(f.index) + "]" : PathKey(p, f.key);
        return p;
    }
    [[noreturn]] void Fail(const std::string& what) const {
        const std::string p = Path();
        throw ContentError(file_ + ": " + (p.empty() ? "(top)" : p) + ": " + what);
    }
    // Where the next value goes: the top, the open list's end or the last key's place.
    Json* Place(Json&& v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Frame& f = stack_.back();
        if (f.isArray) {
            f.value->push_back(std::move(v));
            return &f.value->back();
        }
        *slot_ = std::move(v);
        return slot_;
    }
    void Done() {
        if (!stack_.empty() && stack_.back().isArray) ++stack_.back().index;
    }
    bool Add(Json&& v) {
        Place(std::move(v));
        Done();
        return true;
    }
    bool Open(typename Json::value_t type) {
        if (stack_.size() >= static_cast<size_t>(kMaxJsonDepth))
            Fail("expected lists and objects nested at most " + std::to_string(kMaxJsonDepth) +
                 " deep, found deeper");
        Json* c = Place(Json(type));
        stack_.push_back(Frame{c, type == Json::value_t::array, 0, {}, {}});
        return true;
    }
    bool Close() {
        stack_.pop_back();
        Done();
        return true;
    }

    const std::string& file_;
    const OnKey& onKey_;
    Json root_;
    std::vector<Frame> stack_;
    Json* slot_ = nullptr;
};

// Parses `text` as the content file `file` names. Every failure is a ContentError of one line:
// bad syntax with the library's position, a number beyond range or nesting beyond kMaxJsonDepth
// with the JSON path where it happened. `onKey(path, key)` sees each member name as it is read.
template <class Json>
Json ParseContentJson(std::string_view text, const std::string& file,
                      const typename ContentJsonReader<Json>::OnKey& onKey = nullptr) {
    ContentJsonReader<Json> reader(file, onKey);
    try {
        Json::sax_parse(text.begin(), text.end(), &reader);
    } catch (const typename Json::exception& e) {
        // The last resort: a library error outside the parse events is still one line.
        throw ContentError(file + ": not valid JSON: " + EscapedText(e.what()));
    }
    return reader.Take();
}

}  // namespace tidy
