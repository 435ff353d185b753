#include "io/Plist.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <pugixml.hpp>

#include "base/Log.h"
#include "io/FileUtils.h"

namespace eng {

namespace {

/// Deeper nesting than this is not a real plist; it is cut off so that a
/// hostile file cannot exhaust the stack.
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

Value parseNode(const pugi::xml_node& n, int depth, bool& truncated);

ValueMap parseDict(const pugi::xml_node& dict, int depth, bool& truncated) {
    ValueMap out;
    std::string key;
    bool haveKey = false;
    for (pugi::xml_node c = dict.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (std::strcmp(c.name(), "key") == 0) {
            key = c.child_value();
            haveKey = true;
            continue;
        }
        if (!haveKey) continue;  // a value without its key
        out[key] = parseNode(c, depth + 1, truncated);
        haveKey = false;
    }
    return out;
}

Value parseNode(const pugi::xml_node& n, int depth, bool& truncated) {
    if (depth > kMaxDepth) {
        truncated = true;
        return Value();
    }
    const char* name = n.name();
    if (std::strcmp(name, "dict") == 0) return Value(parseDict(n, depth, truncated));
    if (std::strcmp(name, "array") == 0) {
        ValueVector v;
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element) v.push_back(parseNode(c, depth + 1, truncated));
        return Value(std::move(v));
    }
    if (std::strcmp(name, "string") == 0) return Value(std::string(n.child_value()));
    if (std::strcmp(name, "integer") == 0) return parseInteger(trimmedText(n));
    if (std::strcmp(name, "real") == 0) return parseReal(trimmedText(n));
    if (std::strcmp(name, "true") == 0) return Value(true);
    if (std::strcmp(name, "false") == 0) return Value(false);
    if (std::strcmp(name, "date") == 0 || std::strcmp(name, "data") == 0) {
        // Kept as text; base64 data may be wrapped over lines, so white space is dropped.
        std::string s = n.child_value();
        if (std::strcmp(name, "data") == 0) {
            std::string packed;
            for (char ch : s)
                if (ch != ' ' && ch != '\t' && ch != '\r' && ch != '\n') packed += ch;
            return Value(std::move(packed));
        }
        return Value(trimmedText(n));
    }
    return Value();  // unknown element: null
}

}  // namespace

ValueMap parsePlist(const std::string& xml, const std::string& nameForLog) {
    const char* label = nameForLog.empty() ? "(text)" : nameForLog.c_str();
    pugi::xml_document doc;
    pugi::xml_parse_result res = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_auto);
    if (!res) {
        log("Plist: %s: XML error at offset %lld: %s", label, static_cast<long long>(res.offset),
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
        log("Plist: %s: the root is not a dictionary", label);
        return ValueMap();
    }
    bool truncated = false;
    ValueMap out = parseDict(dict, 1, truncated);
    if (truncated) log("Plist: %s: nesting deeper than %d levels was dropped", label, kMaxDepth);
    return out;
}

ValueMap readPlistFile(const std::string& assetName) {
    if (!FileUtils::getInstance().isFileExist(assetName)) {
        // A refused name was logged by FileUtils already.
        if (FileUtils::isSafeAssetName(assetName)) log("Plist: file not found: \"%s\"", assetName.c_str());
        return ValueMap();
    }
    std::string text = FileUtils::getInstance().getStringFromFile(assetName);
    if (text.empty()) {
        log("Plist: \"%s\" is empty", assetName.c_str());
        return ValueMap();
    }
    return parsePlist(text, assetName);
}

}  // namespace eng
