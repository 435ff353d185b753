#pragma once
// The hostile inputs every reader of outside data is tried with. Each reader
// row of the table tests (one per reader family) feeds every input here to its
// reader and checks that the process survives, that the reader logs a line
// naming its file or key, and that it falls back to its defaults.
#include <cstddef>
#include <string>
#include <vector>

namespace hostile {

/// Nesting depth of the deep cases: far beyond any recursion the stack takes.
constexpr std::size_t DEEP = 200000;

struct Input {
    const char* name;  ///< shown in the test's failure message
    std::string bytes;
};

inline std::string repeat(const std::string& s, std::size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
}

/// Deeply nested JSON arrays, closed or left open.
inline std::string deepJsonArrays(bool closed) {
    return repeat("[", DEEP) + (closed ? repeat("]", DEEP) : std::string());
}

/// Deeply nested JSON objects: {"a":{"a":...}}.
inline std::string deepJsonObjects() {
    return repeat("{\"a\":", DEEP) + "1" + repeat("}", DEEP);
}

/// Deeply nested XML elements inside a root of the given name.
inline std::string deepXml(const std::string& root) {
    return "<?xml version=\"1.0\"?><" + root + ">" + repeat("<a>", DEEP) + repeat("</a>", DEEP) + "</" +
           root + ">";
}

/// Binary noise with NUL bytes, deterministic.
inline std::string noise(std::size_t n) {
    std::string out(n, '\0');
    unsigned x = 2463534242u;
    for (std::size_t i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out[i] = static_cast<char>(x & 0xFF);
    }
    return out;
}

/// The inputs shared by every reader, whatever its format.
inline std::vector<Input> common() {
    return {
        {"empty", ""},
        {"noise", noise(4096)},
        {"nul bytes", std::string(64, '\0')},
        {"deep json arrays", deepJsonArrays(true)},
        {"deep json arrays, unclosed", deepJsonArrays(false)},
        {"deep json objects", deepJsonObjects()},
        {"deep xml", deepXml("map")},
        {"truncated json", "{\"a\": [1, 2, {\"b\": "},
        {"json of the wrong shape", "[1, \"two\", null, true, 1e400, -9223372036854775809]"},
        {"huge numbers", "{\"a\": 1e999999, \"b\": -1e999999, \"c\": 99999999999999999999999}"},
    };
}

}  // namespace hostile
