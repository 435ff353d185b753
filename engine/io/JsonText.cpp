#include "io/JsonText.h"

#include <algorithm>

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/reader.h>

#include "base/Log.h"

namespace eng {

namespace {

using rapidjson::SizeType;

/// Hands the reader's events to the document, refusing to open one level more
/// than JSON_MAX_DEPTH: the reader then stops with a termination error.
class DepthLimitedHandler {
public:
    explicit DepthLimitedHandler(rapidjson::Document& doc) : doc_(doc) {}

    bool Null() { return doc_.Null(); }
    bool Bool(bool b) { return doc_.Bool(b); }
    bool Int(int i) { return doc_.Int(i); }
    bool Uint(unsigned u) { return doc_.Uint(u); }
    bool Int64(int64_t i) { return doc_.Int64(i); }
    bool Uint64(uint64_t u) { return doc_.Uint64(u); }
    bool Double(double d) { return doc_.Double(d); }
    bool RawNumber(const char* s, SizeType n, bool copy) { return doc_.RawNumber(s, n, copy); }
    bool String(const char* s, SizeType n, bool copy) { return checkText(s, n) && doc_.String(s, n, copy); }
    bool Key(const char* s, SizeType n, bool copy) { return checkText(s, n) && doc_.Key(s, n, copy); }
    bool StartObject() { return enter() && doc_.StartObject(); }
    bool EndObject(SizeType members) {
        --depth_;
        return doc_.EndObject(members);
    }
    bool StartArray() { return enter() && doc_.StartArray(); }
    bool EndArray(SizeType elements) {
        --depth_;
        return doc_.EndArray(elements);
    }

    bool tooDeep() const { return tooDeep_; }
    bool loneSurrogate() const { return loneSurrogate_; }

private:
    /// The text itself is checked as UTF-8 while it is read, but an escaped
    /// lone low surrogate ("\udc00") decodes to bytes that are not UTF-8: such a
    /// string would be written back as is and make the saved value unreadable.
    bool checkText(const char* s, SizeType n) {
        for (SizeType i = 0; i + 1 < n; ++i) {
            if (static_cast<unsigned char>(s[i]) == 0xED && static_cast<unsigned char>(s[i + 1]) >= 0xA0) {
                loneSurrogate_ = true;
                return false;
            }
        }
        return true;
    }

    bool enter() {
        if (depth_ >= JSON_MAX_DEPTH) {
            tooDeep_ = true;
            return false;
        }
        ++depth_;
        return true;
    }

    rapidjson::Document& doc_;
    unsigned depth_ = 0;
    bool tooDeep_ = false;
    bool loneSurrogate_ = false;
};

/// Runs the reader over the text for GenericDocument::Populate, which keeps
/// the value only when this returns true.
class TextGenerator {
public:
    explicit TextGenerator(const std::string& text) : text_(text) {}

    bool operator()(rapidjson::Document& doc) {
        constexpr unsigned flags =
            rapidjson::kParseIterativeFlag | rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseValidateEncodingFlag;
        rapidjson::MemoryStream bytes(text_.data(), text_.size());
        rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> in(bytes);
        DepthLimitedHandler handler(doc);
        rapidjson::Reader reader;
        rapidjson::ParseResult result = reader.Parse<flags>(in, handler);
        if (result.IsError()) {
            offset_ = result.Offset();
            if (handler.tooDeep() && result.Code() == rapidjson::kParseErrorTermination) {
                what_ = "nesting deeper than " + std::to_string(JSON_MAX_DEPTH) + " levels";
            } else if (handler.loneSurrogate() && result.Code() == rapidjson::kParseErrorTermination) {
                what_ = "a string escapes a lone surrogate";
            } else {
                what_ = rapidjson::GetParseError_En(result.Code());
            }
            return false;
        }
        // The reader stops after the root value: anything but white space after
        // it (a NUL byte too) makes the text something else than one document.
        std::size_t end = in.Tell();
        while (end < text_.size() &&
               (text_[end] == ' ' || text_[end] == '\t' || text_[end] == '\n' || text_[end] == '\r'))
            ++end;
        if (end < text_.size()) {
            offset_ = end;
            what_ = rapidjson::GetParseError_En(rapidjson::kParseErrorDocumentRootNotSingular);
            return false;
        }
        return true;
    }

    bool failed() const { return !what_.empty(); }
    std::size_t offset() const { return offset_; }
    std::string what() const {
        std::string w = what_;
        while (!w.empty() && (w.back() == '.' || w.back() == ' ')) w.pop_back();
        return w;
    }

private:
    const std::string& text_;
    std::size_t offset_ = 0;
    std::string what_;
};

}  // namespace

void jsonTextPosition(const std::string& text, std::size_t offset, std::size_t& line, std::size_t& column,
                      const JsonLineMap* lines) {
    offset = std::min(offset, text.size());
    if (lines != nullptr && !lines->segments.empty()) {
        // The last kept line starting at or before the offset holds it.
        auto it = std::upper_bound(lines->segments.begin(), lines->segments.end(), offset,
                                   [](std::size_t o, const JsonLineMap::Segment& s) { return o < s.offset; });
        if (it != lines->segments.begin()) {
            --it;
            line = it->line;
            column = offset - it->offset + 1;
            return;
        }
    }
    line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    column = offset - lineStart + 1;
}

bool parseJsonText(const std::string& text, rapidjson::Document& doc, const std::string& source,
                   JsonParseFailure* failure, const JsonLineMap* lines) {
    TextGenerator generator(text);
    doc.SetNull();
    doc.Populate(generator);
    if (!generator.failed()) return true;
    doc.SetNull();

    JsonParseFailure f;
    f.what = generator.what();
    f.offset = generator.offset();
    jsonTextPosition(text, f.offset, f.line, f.column, lines);
    f.message = "parse error " + source + ": " + f.what + " at line " + std::to_string(f.line) + " column " +
                std::to_string(f.column);
    if (failure != nullptr) {
        *failure = std::move(f);
    } else {
        // Nothing stored yet (a first run) is how the game finds out; anything
        // else is text someone wrote that cannot be used.
        const bool blank = text.find_first_not_of(" \t\r\n") == std::string::npos;
        logAt(blank ? LogLevel::debug : LogLevel::warning, "%s", f.message.c_str());
    }
    return false;
}

}  // namespace eng
