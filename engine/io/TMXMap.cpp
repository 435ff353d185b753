#include "io/TMXMap.h"

#include <zlib.h>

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

/// Tiled keeps flip flags in the top bits of a gid: horizontal, vertical,
/// diagonal and (hexagonal maps) 120-degree rotation.
constexpr unsigned kGidMask = 0x0FFFFFFFu;
/// Layers bigger than this many cells are taken for broken data, not maps.
constexpr long long kMaxCells = 1LL << 24;
/// Nested layer groups deeper than this are ignored.
constexpr int kMaxGroupDepth = 32;

struct ParseError {
    std::string message;
};

bool attrInt(const pugi::xml_node& n, const char* name, int& out) {
    pugi::xml_attribute a = n.attribute(name);
    if (!a) return false;
    const char* s = a.value();
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s, &end, 10);
    if (end == s || errno == ERANGE || v > INT_MAX || v < INT_MIN) return false;
    while (*end == ' ') ++end;
    if (*end) return false;
    out = static_cast<int>(v);
    return true;
}

double attrDouble(const pugi::xml_node& n, const char* name, double fallback = 0.0) {
    pugi::xml_attribute a = n.attribute(name);
    if (!a) return fallback;
    const char* s = a.value();
    char* end = nullptr;
    double d = std::strtod(s, &end);
    if (end == s || !std::isfinite(d)) return fallback;
    return d;
}

/// A gid from text: a decimal number up to 2^32 - 1. False when it is not one.
bool parseGid(const char* begin, const char* end, unsigned& out) {
    if (begin == end) return false;
    unsigned long long v = 0;
    for (const char* p = begin; p != end; ++p) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + static_cast<unsigned>(*p - '0');
        if (v > 0xFFFFFFFFull) return false;
    }
    out = static_cast<unsigned>(v);
    return true;
}

int roundToInt(double d) {
    double r = std::round(d);
    if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(r);
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

/// Standard base64 with optional padding; white space anywhere is skipped.
bool decodeBase64(const char* text, std::string& out) {
    out.clear();
    unsigned acc = 0;
    int bits = 0;
    int digits = 0;
    bool padding = false;
    for (const char* p = text; *p; ++p) {
        char c = *p;
        if (isSpace(c)) continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        if (padding) return false;  // data after padding
        int d = base64Digit(c);
        if (d < 0) return false;
        acc = (acc << 6) | static_cast<unsigned>(d);
        bits += 6;
        ++digits;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((acc >> bits) & 0xFF));
        }
    }
    // One lone digit in the last group cannot hold a byte.
    return digits % 4 != 1;
}

/// Inflates zlib or gzip data (windowBits 15 + 32 detects either) into
/// exactly `expected` bytes; false when the stream is broken or its length differs.
bool inflateExact(const std::string& in, size_t expected, std::string& out, std::string& why) {
    out.assign(expected, '\0');
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 32) != Z_OK) {
        why = "zlib init failed";
        return false;
    }
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = reinterpret_cast<Bytef*>(&out[0]);
    zs.avail_out = static_cast<uInt>(expected);
    int rc = inflate(&zs, Z_FINISH);
    size_t produced = zs.total_out;
    bool ok = false;
    if (rc == Z_STREAM_END) {
        ok = produced == expected;
        if (!ok) why = "decompressed " + std::to_string(produced) + " bytes, expected " + std::to_string(expected);
    } else if (rc == Z_BUF_ERROR && zs.avail_out == 0) {
        why = "decompressed data is longer than the " + std::to_string(expected) + " bytes expected";
    } else if (rc == Z_BUF_ERROR) {
        why = "compressed data is truncated";
    } else {
        why = std::string("bad compressed data") + (zs.msg ? std::string(": ") + zs.msg : std::string());
    }
    inflateEnd(&zs);
    return ok;
}

Value propertyValue(const pugi::xml_node& prop) {
    const char* type = prop.attribute("type").value();
    // Multi-line strings are stored as the element's text instead of "value".
    pugi::xml_attribute va = prop.attribute("value");
    std::string text = va ? va.value() : prop.child_value();
    if (std::strcmp(type, "int") == 0 || std::strcmp(type, "object") == 0) return Value(Value(text).asInt());
    if (std::strcmp(type, "float") == 0) return Value(Value(text).asDouble());
    if (std::strcmp(type, "bool") == 0) return Value(text == "true" || text == "1");
    return Value(std::move(text));  // string, color, file and anything newer
}

/// Reads <properties> of `owner` into `out` (keys already present are overwritten).
void readProperties(const pugi::xml_node& owner, ValueMap& out) {
    for (pugi::xml_node p : owner.child("properties").children("property")) {
        const char* name = p.attribute("name").value();
        if (!*name) continue;
        if (p.child("properties")) continue;  // class-typed values: not used
        out[name] = propertyValue(p);
    }
}

struct Reader {
    std::string label;
    std::string baseDir;
    int mapWidth = 0, mapHeight = 0, tileWidth = 0, tileHeight = 0;
    std::vector<TMXLayer>* layers = nullptr;
    std::vector<TMXObjectGroup>* groups = nullptr;
    std::vector<TMXTileset>* tilesets = nullptr;

    void readTileset(const pugi::xml_node& n) {
        TMXTileset ts;
        int firstGid = 1;
        if (attrInt(n, "firstgid", firstGid) && firstGid > 0) ts.firstGid = static_cast<unsigned>(firstGid);
        pugi::xml_document external;
        pugi::xml_node node = n;
        const char* source = n.attribute("source").value();
        if (*source) {
            std::string asset = FileUtils::normalizeAssetName(baseDir + source);
            if (asset.empty()) {
                log("TMXMap: %s: tileset \"%s\" refused (outside the asset root)", label.c_str(), source);
                tilesets->push_back(ts);
                return;
            }
            std::string text = FileUtils::getInstance().getStringFromFile(asset);
            pugi::xml_parse_result res = text.empty() ? pugi::xml_parse_result() : external.load_buffer(text.data(), text.size());
            if (text.empty() || !res || std::strcmp(external.document_element().name(), "tileset") != 0) {
                log("TMXMap: %s: tileset \"%s\" unreadable%s%s", label.c_str(), asset.c_str(),
                    text.empty() ? "" : ": ", text.empty() ? "" : (res ? "root is not <tileset>" : res.description()));
                tilesets->push_back(ts);
                return;
            }
            node = external.document_element();
        }
        ts.name = node.attribute("name").value();
        attrInt(node, "tilewidth", ts.tileWidth);
        attrInt(node, "tileheight", ts.tileHeight);
        attrInt(node, "tilecount", ts.tileCount);
        ts.image = node.child("image").attribute("source").value();
        tilesets->push_back(std::move(ts));
    }

    bool readLayer(const pugi::xml_node& n, std::string& error) {
        TMXLayer layer;
        layer.name = n.attribute("name").value();
        layer.width = mapWidth;
        layer.height = mapHeight;
        if (n.attribute("width") && !attrInt(n, "width", layer.width)) layer.width = -1;
        if (n.attribute("height") && !attrInt(n, "height", layer.height)) layer.height = -1;
        if (layer.width <= 0 || layer.height <= 0 ||
            static_cast<long long>(layer.width) * layer.height > kMaxCells) {
            error = "layer \"" + layer.name + "\" has a bad size";
            return false;
        }
        readProperties(n, layer.properties);
        pugi::xml_node data = n.child("data");
        if (!data) {
            error = "layer \"" + layer.name + "\" has no data";
            return false;
        }
        if (data.child("chunk")) {
            error = "layer \"" + layer.name + "\" is stored in chunks (infinite maps are not supported)";
            return false;
        }
        const size_t cells = static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height);
        layer.gids.reserve(cells);
        std::string encoding = data.attribute("encoding").value();
        std::string compression = data.attribute("compression").value();
        if (encoding == "csv") {
            const char* p = data.child_value();
            while (*p) {
                while (*p && (isSpace(*p) || *p == ',')) {
                    if (*p == ',') {
                        // an empty field between two commas
                        const char* q = p + 1;
                        while (*q && isSpace(*q)) ++q;
                        if (*q == ',') {
                            error = "layer \"" + layer.name + "\": empty CSV field";
                            return false;
                        }
                    }
                    ++p;
                }
                if (!*p) break;
                const char* b = p;
                while (*p && !isSpace(*p) && *p != ',') ++p;
                unsigned gid = 0;
                if (!parseGid(b, p, gid)) {
                    error = "layer \"" + layer.name + "\": bad CSV value \"" + std::string(b, p) + "\"";
                    return false;
                }
                if (layer.gids.size() >= cells) {
                    error = "layer \"" + layer.name + "\": more than " + std::to_string(cells) + " CSV values";
                    return false;
                }
                layer.gids.push_back(gid & kGidMask);
            }
        } else if (encoding == "base64") {
            std::string raw;
            if (!decodeBase64(data.child_value(), raw)) {
                error = "layer \"" + layer.name + "\": bad base64 data";
                return false;
            }
            std::string bytes;
            if (compression.empty()) {
                bytes.swap(raw);
            } else if (compression == "zlib" || compression == "gzip") {
                std::string why;
                if (!inflateExact(raw, cells * 4, bytes, why)) {
                    error = "layer \"" + layer.name + "\": " + compression + ": " + why;
                    return false;
                }
            } else {
                error = "layer \"" + layer.name + "\": compression \"" + compression + "\" is not supported";
                return false;
            }
            if (bytes.size() != cells * 4) {
                error = "layer \"" + layer.name + "\": " + std::to_string(bytes.size()) + " bytes of data, expected " +
                        std::to_string(cells * 4);
                return false;
            }
            const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data());
            for (size_t i = 0; i < cells; ++i, b += 4) {
                unsigned gid = static_cast<unsigned>(b[0]) | (static_cast<unsigned>(b[1]) << 8) |
                               (static_cast<unsigned>(b[2]) << 16) | (static_cast<unsigned>(b[3]) << 24);
                layer.gids.push_back(gid & kGidMask);
            }
        } else if (encoding.empty()) {
            // The oldest form: one <tile gid="..."/> per cell.
            for (pugi::xml_node t : data.children("tile")) {
                if (layer.gids.size() >= cells) {
                    error = "layer \"" + layer.name + "\": more than " + std::to_string(cells) + " tiles";
                    return false;
                }
                const char* g = t.attribute("gid").value();
                unsigned gid = 0;
                if (*g && !parseGid(g, g + std::strlen(g), gid)) {
                    error = "layer \"" + layer.name + "\": bad tile gid \"" + g + "\"";
                    return false;
                }
                layer.gids.push_back(gid & kGidMask);
            }
        } else {
            error = "layer \"" + layer.name + "\": encoding \"" + encoding + "\" is not supported";
            return false;
        }
        if (layer.gids.size() != cells) {
            error = "layer \"" + layer.name + "\": " + std::to_string(layer.gids.size()) + " tiles, expected " +
                    std::to_string(cells);
            return false;
        }
        layers->push_back(std::move(layer));
        return true;
    }

    void readObjectGroup(const pugi::xml_node& n) {
        TMXObjectGroup group;
        group.name = n.attribute("name").value();
        readProperties(n, group.properties);
        const double mapPixelHeight = static_cast<double>(mapHeight) * tileHeight;
        for (pugi::xml_node o : n.children("object")) {
            ValueMap obj;
            // The object's own properties first, so that the keys below win over
            // a property that happens to share their name.
            readProperties(o, obj);
            unsigned gid = 0;
            const char* g = o.attribute("gid").value();
            if (*g && !parseGid(g, g + std::strlen(g), gid)) gid = 0;
            obj["gid"] = Value(static_cast<int>(gid & kGidMask));
            obj["x"] = Value(roundToInt(attrDouble(o, "x")));
            obj["y"] = Value(roundToInt(mapPixelHeight - attrDouble(o, "y")));
            obj["width"] = Value(roundToInt(attrDouble(o, "width")));
            obj["height"] = Value(roundToInt(attrDouble(o, "height")));
            obj["name"] = Value(std::string(o.attribute("name").value()));
            // Tiled 1.9 renamed "type" to "class".
            const char* type = o.attribute("type") ? o.attribute("type").value() : o.attribute("class").value();
            obj["type"] = Value(std::string(type));
            int id = 0;
            if (attrInt(o, "id", id)) obj["id"] = Value(id);
            group.objects.push_back(Value(std::move(obj)));
        }
        groups->push_back(std::move(group));
    }

    bool readChildren(const pugi::xml_node& parent, int depth, std::string& error) {
        for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element) continue;
            const char* name = c.name();
            if (depth == 0 && std::strcmp(name, "tileset") == 0) {
                readTileset(c);
            } else if (std::strcmp(name, "layer") == 0) {
                if (!readLayer(c, error)) return false;
            } else if (std::strcmp(name, "objectgroup") == 0) {
                readObjectGroup(c);
            } else if (std::strcmp(name, "group") == 0) {
                if (depth + 1 > kMaxGroupDepth) continue;
                if (!readChildren(c, depth + 1, error)) return false;
            }
            // imagelayer, editorsettings and anything newer: not used
        }
        return true;
    }
};

}  // namespace

unsigned TMXLayer::gidAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    return i < gids.size() ? gids[i] : 0;
}

TMXMap* TMXMap::create(const std::string& assetName) {
    FileUtils& fu = FileUtils::getInstance();
    std::string clean = FileUtils::normalizeAssetName(assetName);
    if (clean.empty()) {
        log("TMXMap: refused map name \"%s\" (absolute or outside the asset root)", assetName.c_str());
        return nullptr;
    }
    if (!fu.isFileExist(clean)) {
        log("TMXMap: map not found: \"%s\"", assetName.c_str());
        return nullptr;
    }
    std::string xml = fu.getStringFromFile(clean);
    return createWithXML(xml, FileUtils::directoryOf(clean), assetName);
}

TMXMap* TMXMap::createWithXML(const std::string& xml, const std::string& baseDir, const std::string& nameForLog) {
    TMXMap* map = new TMXMap();
    if (!map->initWithXML(xml, baseDir, nameForLog)) {
        delete map;
        return nullptr;
    }
    map->autorelease();
    return map;
}

bool TMXMap::initWithXML(const std::string& xml, const std::string& baseDir, const std::string& nameForLog) {
    name_ = nameForLog;
    layers_.clear();
    groups_.clear();
    tilesets_.clear();
    properties_.clear();
    const std::string label = nameForLog.empty() ? std::string("(text)") : nameForLog;

    pugi::xml_document doc;
    pugi::xml_parse_result res = doc.load_buffer(xml.data(), xml.size());
    if (!res) {
        log("TMXMap: %s: broken XML at offset %lld: %s", label.c_str(), static_cast<long long>(res.offset),
            res.description());
        return false;
    }
    pugi::xml_node root = doc.document_element();
    if (std::strcmp(root.name(), "map") != 0) {
        log("TMXMap: %s: the root element is not <map>", label.c_str());
        return false;
    }
    const char* orientation = root.attribute("orientation").value();
    if (*orientation && std::strcmp(orientation, "orthogonal") != 0) {
        log("TMXMap: %s: orientation \"%s\" is not supported (orthogonal only)", label.c_str(), orientation);
        return false;
    }
    if (root.attribute("infinite").as_int(0) != 0) {
        log("TMXMap: %s: infinite maps are not supported", label.c_str());
        return false;
    }
    Reader r;
    r.label = label;
    r.baseDir = baseDir.empty() || baseDir.back() == '/' ? baseDir : baseDir + "/";
    if (!attrInt(root, "width", r.mapWidth) || !attrInt(root, "height", r.mapHeight) ||
        !attrInt(root, "tilewidth", r.tileWidth) || !attrInt(root, "tileheight", r.tileHeight) || r.mapWidth <= 0 ||
        r.mapHeight <= 0 || r.tileWidth <= 0 || r.tileHeight <= 0) {
        log("TMXMap: %s: the map needs positive width, height, tilewidth and tileheight", label.c_str());
        return false;
    }
    r.layers = &layers_;
    r.groups = &groups_;
    r.tilesets = &tilesets_;
    std::string error;
    if (!r.readChildren(root, 0, error)) {
        log("TMXMap: %s: %s", label.c_str(), error.c_str());
        layers_.clear();
        groups_.clear();
        tilesets_.clear();
        return false;
    }
    readProperties(root, properties_);
    mapSize_ = Size(static_cast<float>(r.mapWidth), static_cast<float>(r.mapHeight));
    tileSize_ = Size(static_cast<float>(r.tileWidth), static_cast<float>(r.tileHeight));
    return true;
}

const TMXLayer* TMXMap::getLayer(const std::string& name) const {
    for (const auto& l : layers_)
        if (l.name == name) return &l;
    return nullptr;
}

const TMXObjectGroup* TMXMap::getObjectGroup(const std::string& name) const {
    for (const auto& g : groups_)
        if (g.name == name) return &g;
    return nullptr;
}

}  // namespace eng
