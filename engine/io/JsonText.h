#pragma once
// Parsing JSON text that comes from outside the program: data files, values
// kept in the key-value store, skeleton files.
//
// Every such reader goes through parseJsonText, so all of them share the same
// guarantees:
//  - the parser never recurses (RapidJSON's iterative mode), and a document
//    nested deeper than JSON_MAX_DEPTH is refused while it is read, so code
//    that later walks, copies or writes the DOM recursively stays shallow;
//  - the text must be exactly one JSON value (white space around allowed):
//    trailing bytes, NUL bytes included, are an error, and strings must be
//    valid UTF-8;
//  - on failure the document is null and one line is logged:
//        parse error <source>: <what> at line L column C
//    where <source> is the file name or store key, and L and C (1-based,
//    columns in bytes) locate the error in the text as its author sees it.
#include <cstddef>
#include <string>
#include <vector>

#include <rapidjson/document.h>

namespace eng {

/// Deepest nesting of arrays and objects a document may have: the game's own
/// files need fewer than ten levels.
constexpr unsigned JSON_MAX_DEPTH = 64;

/// For a text pieced together from whole lines of a source file (comment lines
/// left out): where each kept line starts in the parsed text and which line of
/// the source it was.
struct JsonLineMap {
    struct Segment {
        std::size_t offset;  ///< byte offset of the line's start in the parsed text
        std::size_t line;    ///< 1-based line number in the source
    };
    std::vector<Segment> segments;  ///< in increasing offset order
};

/// Where a failed parse stopped.
struct JsonParseFailure {
    std::string what;          ///< the parser's message, without a final full stop
    std::size_t offset = 0;    ///< byte offset in the parsed text
    std::size_t line = 1;      ///< 1-based, in the source
    std::size_t column = 1;    ///< 1-based byte column, in the source
    std::string message;       ///< the whole "parse error ..." line
};

/// Line and column (both 1-based) of a byte offset of `text`; with `lines`,
/// those of the source the text was made from.
void jsonTextPosition(const std::string& text, std::size_t offset, std::size_t& line, std::size_t& column,
                      const JsonLineMap* lines = nullptr);

/// Parses `text` into `doc`. True on success; on failure `doc` is null, false is
/// returned and the "parse error" line is logged, unless `failure` is given, in
/// which case the line is put there (with its parts) instead of being logged.
bool parseJsonText(const std::string& text, rapidjson::Document& doc, const std::string& source,
                   JsonParseFailure* failure = nullptr, const JsonLineMap* lines = nullptr);

}  // namespace eng
