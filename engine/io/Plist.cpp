#include "io/Plist.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <pugixml.hpp>

#include "base/Log.h"
#include "io/FileUtils.h"

namespace eng {

namespace {

/// Deeper nesting than this is not a real plist; it is cut off, so that the
/// values built (which copy and free themselves level by level) stay shallow.
constexpr int kMaxDepth = 64;

std::string trimmedText(const pugi::xml_node& n) {
    std::string s = n.child_value();
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

Value parseInteger(const std::string& text) {
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0') {
        // Some writers put "12.0" in an <integer>: read it as a number anyway.
        double d = std::strtod(text.c_str(), &end);
        if (end != text.c_str() && *end == '\0' && std::isfinite(d)) return Value(static_cast<int>(
            d >= INT_MAX ? INT_MAX : d <= INT_MIN ? INT_MIN : d));
        return Value(0);
    }
    // Too big for int: keep the number as a float rather than wrapping it.
    if (errno == ERANGE || v > INT_MAX || v < INT_MIN) return Value(static_cast<double>(v));
    return Value(static_cast<int>(v));
}

Value parseReal(const std::string& text) {
    char* end = nullptr;
    double d = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0') return Value(0.0);
    return Value(d);
}

/// A value that holds no others: string, number, boolean, date, data.
Value parseScalar(const pugi::xml_node& n) {
    const char* name = n.name();
    if (std::strcmp(name, "string") == 0) return Value(std::string(n.child_value()));
    if (std::strcmp(name, "integer") == 0) return parseInteger(trimmedText(n));
    if (std::strcmp(name, "real") == 0) return parseReal(trimmedText(n));
    if (std::strcmp(name, "true") == 0) return Value(true);
    if (std::strcmp(name, "false") == 0) return Value(false);
    if (std::strcmp(name, "date") == 0) return Value(trimmedText(n));
    if (std::strcmp(name, "data") == 0) {
        // Kept as text; base64 data may be wrapped over lines, so white space is dropped.
        std::string packed;
        for (const char* p = n.child_value(); *p; ++p)
            if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') packed += *p;
        return Value(std::move(packed));
    }
    return Value();  // unknown element: null
}

bool isContainer(const pugi::xml_node& n) {
    return std::strcmp(n.name(), "dict") == 0 || std::strcmp(n.name(), "array") == 0;
}

/// One dict or array being read.
struct Frame {
    pugi::xml_node next;      ///< the next child element to look at
    bool isDict = false;
    ValueMap map;             ///< a dict's entries so far
    ValueVector vector;       ///< an array's items so far
    std::string key;          ///< a dict's key waiting for its value
    bool haveKey = false;
    std::string keyInParent;  ///< where this goes in a parent dict
};

void place(Frame& f, std::string& key, Value v) {
    if (f.isDict)
        f.map[key] = std::move(v);
    else
        f.vector.push_back(std::move(v));
}

/// Reads the dict `root` with an explicit stack of open containers rather than
/// recursion, since the nesting depth comes from the file. Containers deeper
/// than kMaxDepth become null (`truncated` is set).
ValueMap parseTree(const pugi::xml_node& root, bool& truncated) {
    std::vector<Frame> open;
    open.reserve(16);
    open.emplace_back();
    open.back().isDict = true;
    open.back().next = root.first_child();
    for (;;) {
        Frame& f = open.back();
        pugi::xml_node c = f.next;
        if (!c) {
            // Done with this container: it becomes a value of its parent.
            if (open.size() == 1) return std::move(f.map);
            Value v = f.isDict ? Value(std::move(f.map)) : Value(std::move(f.vector));
            std::string key = std::move(f.keyInParent);
            open.pop_back();
            place(open.back(), key, std::move(v));
            continue;
        }
        f.next = c.next_sibling();
        if (c.type() != pugi::node_element) continue;
        std::string key;
        if (f.isDict) {
            if (std::strcmp(c.name(), "key") == 0) {
                f.key = c.child_value();
                f.haveKey = true;
                continue;
            }
            if (!f.haveKey) continue;  // a value without its key
            key = std::move(f.key);
            f.haveKey = false;
        }
        if (!isContainer(c)) {
            place(f, key, parseScalar(c));
            continue;
        }
        if (static_cast<int>(open.size()) + 1 > kMaxDepth) {
            truncated = true;
            place(f, key, Value());
            continue;
        }
        Frame child;
        child.isDict = std::strcmp(c.name(), "dict") == 0;
        child.next = c.first_child();
        child.keyInParent = std::move(key);
        open.push_back(std::move(child));  // `f` is not used past this point
    }
}

}  // namespace

ValueMap parsePlist(const std::string& xml, const std::string& nameForLog) {
    const char* label = nameForLog.empty() ? "(text)" : nameForLog.c_str();
    // pugixml parses without recursion and frees a whole document page by page; only
    // removing nodes one by one would recurse on depth, and nothing here does.
    pugi::xml_document doc;
    pugi::xml_parse_result res = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_auto);
    if (!res) {
        logWarning("Plist: %s: XML error at offset %lld: %s", label, static_cast<long long>(res.offset),
            res.description());
        return ValueMap();
    }
    pugi::xml_node root = doc.document_element();
    pugi::xml_node dict;
    if (root && std::strcmp(root.name(), "plist") == 0) {
        for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element) {
                dict = c;
                break;
            }
    } else {
        dict = root;
    }
    if (!dict || std::strcmp(dict.name(), "dict") != 0) {
        logWarning("Plist: %s: the root is not a dictionary", label);
        return ValueMap();
    }
    bool truncated = false;
    ValueMap out = parseTree(dict, truncated);
    if (truncated) logWarning("Plist: %s: nesting deeper than %d levels was dropped", label, kMaxDepth);
    return out;
}

ValueMap readPlistFile(const std::string& assetName) {
    if (!FileUtils::getInstance().isFileExist(assetName)) {
        // A refused name was logged by FileUtils already.
        if (FileUtils::isSafeAssetName(assetName)) logWarning("Plist: file not found: \"%s\"", assetName.c_str());
        return ValueMap();
    }
    std::string text = FileUtils::getInstance().getStringFromFile(assetName);
    if (text.empty()) {
        logWarning("Plist: \"%s\" is empty", assetName.c_str());
        return ValueMap();
    }
    return parsePlist(text, assetName);
}

}  // namespace eng
