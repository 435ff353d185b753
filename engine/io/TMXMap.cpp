#include "io/TMXMap.h"

#include <zlib.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

#include <sys/stat.h>

#include <pugixml.hpp>

#include "base/Log.h"
#include "io/FileUtils.h"

namespace eng {

namespace {

/// Tiled keeps flip flags in the top bits of a gid: horizontal, vertical,
/// diagonal and (hexagonal maps) 120-degree rotation.
constexpr unsigned kGidMask = 0x0FFFFFFFu;
/// Base64 text beyond twice the bytes it should hold (plus this much white
/// space) is not a layer of that size.
constexpr size_t kMaxBase64Slack = 4096;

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
/// False when there are more than `limit` of them.
bool readProperties(const pugi::xml_node& owner, ValueMap& out, int limit) {
    int count = 0;
    for (pugi::xml_node p : owner.child("properties").children("property")) {
        if (++count > limit) return false;
        const char* name = p.attribute("name").value();
        if (!*name) continue;
        if (p.child("properties")) continue;  // class-typed values: not used
        out[name] = propertyValue(p);
    }
    return true;
}

bool isAbsoluteName(const std::string& name) {
    return !name.empty() && (name[0] == '/' || name[0] == '\\' || (name.size() >= 2 && name[1] == ':'));
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

/// A file named by a map or a tileset, found as the editor finds it.
/// External tilesets already read, by where they were found: chunk files share one tileset,
/// which is then parsed once however many chunks name it. An entry stands while the file
/// keeps its size and modification time.
struct ParsedTileset {
    long long size = -1;
    long long mtimeNs = -1;
    std::string name;
    int tileWidth = 0, tileHeight = 0, tileCount = 0;
    std::string image;
};
std::map<std::string, ParsedTileset>& parsedTilesets() {
    static std::map<std::string, ParsedTileset> cache;
    return cache;
}
unsigned long g_tilesetsParsed = 0;

bool fileStamp(const std::string& path, long long& size, long long& mtimeNs) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    size = static_cast<long long>(st.st_size);
    mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return true;
}

struct Found {
    bool refused = false;
    std::string path;      ///< on disk; "" when not found
    TMXOrigin origin;      ///< of the found file, for the files it names in turn
};

/// Looks `name` up beside the file of `from` first, then on the asset search path.
Found findNamedFile(const std::string& name, const TMXOrigin& from) {
    Found f;
    if (name.empty() || name.find('\0') != std::string::npos || isAbsoluteName(name)) {
        f.refused = true;
        return f;
    }
    // The name as an asset: "" when it climbs out of the asset root.
    const std::string asset = FileUtils::normalizeAssetName(from.assetDir + name);
    if (asset.empty() && from.confined) {
        f.refused = true;
        return f;
    }
    f.origin.confined = from.confined;
    f.origin.assetDir = asset.empty() ? std::string() : FileUtils::directoryOf(asset);
    if (!from.fileDir.empty()) {
        std::string beside = std::filesystem::path(from.fileDir + name).lexically_normal().string();
        if (isRegularFile(beside)) {
            f.path = beside;
            f.origin.fileDir = FileUtils::directoryOf(beside);
            return f;
        }
    }
    if (!asset.empty()) {
        f.path = FileUtils::getInstance().fullPathForFilename(asset);
        if (!f.path.empty()) f.origin.fileDir = FileUtils::directoryOf(f.path);
    }
    return f;
}

/// Reads the map's element tree into the map's parts, counting against the limits.
struct Reader {
    std::string label;
    TMXOrigin origin;
    TMXLimits limits;
    int mapWidth = 0, mapHeight = 0, tileWidth = 0, tileHeight = 0;
    long long cellsRead = 0;
    int objectsRead = 0;
    std::vector<TMXLayer>* layers = nullptr;
    std::vector<TMXObjectGroup>* groups = nullptr;
    std::vector<TMXTileset>* tilesets = nullptr;

    std::string tooMany(const char* what, long long limit) const {
        return std::string("more than ") + std::to_string(limit) + " " + what;
    }

    bool readTileset(const pugi::xml_node& n, std::string& error) {
        if (static_cast<int>(tilesets->size()) >= limits.maxTilesets) {
            error = tooMany("tilesets", limits.maxTilesets);
            return false;
        }
        TMXTileset ts;
        int firstGid = 1;
        if (attrInt(n, "firstgid", firstGid) && firstGid > 0) ts.firstGid = static_cast<unsigned>(firstGid);
        pugi::xml_document external;
        pugi::xml_node node = n;
        TMXOrigin namedFrom = origin;  // where the tileset's own names are looked up
        ts.source = n.attribute("source").value();
        if (!ts.source.empty()) {
            Found found = findNamedFile(ts.source, origin);
            if (found.refused) {
                logWarning("TMXMap: %s: tileset \"%s\" refused (absolute or outside the asset root)", label.c_str(),
                    ts.source.c_str());
                tilesets->push_back(ts);
                return true;
            }
            if (found.path.empty()) {
                logWarning("TMXMap: %s: tileset \"%s\" not found", label.c_str(), ts.source.c_str());
                tilesets->push_back(ts);
                return true;
            }
            long long size = -1, mtimeNs = -1;
            const bool stamped = fileStamp(found.path, size, mtimeNs);
            auto known = parsedTilesets().find(found.path);
            if (stamped && known != parsedTilesets().end() && known->second.size == size &&
                known->second.mtimeNs == mtimeNs) {
                const ParsedTileset& p = known->second;
                ts.sourcePath = found.path;
                ts.name = p.name;
                ts.tileWidth = p.tileWidth;
                ts.tileHeight = p.tileHeight;
                ts.tileCount = p.tileCount;
                ts.image = p.image;
                if (!ts.image.empty()) {
                    Found image = findNamedFile(ts.image, found.origin);
                    if (!image.refused) ts.imagePath = image.path;
                }
                tilesets->push_back(std::move(ts));
                return true;
            }
            std::string text;
            FileUtils::ReadResult read = FileUtils::readFile(found.path, text);
            pugi::xml_parse_result res;
            if (read) res = external.load_buffer(text.data(), text.size());
            ++g_tilesetsParsed;
            if (!read || !res || std::strcmp(external.document_element().name(), "tileset") != 0) {
                logWarning("TMXMap: %s: tileset \"%s\" unreadable: %s", label.c_str(), found.path.c_str(),
                    !read ? FileUtils::describe(read.status) : (res ? "root is not <tileset>" : res.description()));
                tilesets->push_back(ts);
                return true;
            }
            ts.sourcePath = found.path;
            namedFrom = found.origin;
            node = external.document_element();
        }
        ts.name = node.attribute("name").value();
        attrInt(node, "tilewidth", ts.tileWidth);
        attrInt(node, "tileheight", ts.tileHeight);
        attrInt(node, "tilecount", ts.tileCount);
        ts.image = node.child("image").attribute("source").value();
        if (!ts.sourcePath.empty()) {
            long long size = -1, mtimeNs = -1;
            if (fileStamp(ts.sourcePath, size, mtimeNs)) {
                ParsedTileset& p = parsedTilesets()[ts.sourcePath];
                p.size = size;
                p.mtimeNs = mtimeNs;
                p.name = ts.name;
                p.tileWidth = ts.tileWidth;
                p.tileHeight = ts.tileHeight;
                p.tileCount = ts.tileCount;
                p.image = ts.image;
            }
        }
        if (!ts.image.empty()) {
            Found image = findNamedFile(ts.image, namedFrom);
            if (!image.refused) ts.imagePath = image.path;
        }
        tilesets->push_back(std::move(ts));
        return true;
    }

    bool readLayer(const pugi::xml_node& n, std::string& error) {
        if (static_cast<int>(layers->size()) >= limits.maxLayers) {
            error = tooMany("tile layers", limits.maxLayers);
            return false;
        }
        TMXLayer layer;
        layer.name = n.attribute("name").value();
        layer.width = mapWidth;
        layer.height = mapHeight;
        if (n.attribute("width") && !attrInt(n, "width", layer.width)) layer.width = -1;
        if (n.attribute("height") && !attrInt(n, "height", layer.height)) layer.height = -1;
        // A finite map's layers are the map's size: checked before any data is
        // decoded, so a layer cannot declare more cells than the map has room for.
        if (layer.width != mapWidth || layer.height != mapHeight) {
            error = "layer \"" + layer.name + "\" has a bad size (" + std::string(n.attribute("width").value()) +
                    " x " + n.attribute("height").value() + ", the map is " + std::to_string(mapWidth) + " x " +
                    std::to_string(mapHeight) + ")";
            return false;
        }
        const size_t cells = static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height);
        cellsRead += static_cast<long long>(cells);
        if (cellsRead > limits.maxCells) {
            error = tooMany("cells in all tile layers", limits.maxCells);
            return false;
        }
        if (!readProperties(n, layer.properties, limits.maxProperties)) {
            error = "layer \"" + layer.name + "\": " + tooMany("properties", limits.maxProperties);
            return false;
        }
        pugi::xml_node data = n.child("data");
        if (!data) {
            error = "layer \"" + layer.name + "\" has no data";
            return false;
        }
        if (data.child("chunk")) {
            error = "layer \"" + layer.name + "\" is stored in chunks (infinite maps are not supported)";
            return false;
        }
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
                    error = "layer \"" + layer.name + "\": bad CSV value \"" + std::string(b, p).substr(0, 32) + "\"";
                    return false;
                }
                if (layer.gids.size() >= cells) {
                    error = "layer \"" + layer.name + "\": more than " + std::to_string(cells) + " CSV values";
                    return false;
                }
                layer.gids.push_back(gid & kGidMask);
            }
        } else if (encoding == "base64") {
            const char* text = data.child_value();
            // Base64 takes 4 characters for 3 bytes: far more text than the layer's
            // 4 bytes a cell can hold is refused before it is decoded.
            const size_t expectedBytes = cells * 4;
            if (std::strlen(text) > kMaxBase64Slack + expectedBytes * 2) {
                error = "layer \"" + layer.name + "\": " + std::to_string(std::strlen(text)) +
                        " characters of base64, far more than " + std::to_string(expectedBytes) + " bytes";
                return false;
            }
            std::string raw;
            if (!decodeBase64(text, raw)) {
                error = "layer \"" + layer.name + "\": bad base64 data";
                return false;
            }
            std::string bytes;
            if (compression.empty()) {
                bytes.swap(raw);
            } else if (compression == "zlib" || compression == "gzip") {
                std::string why;
                if (!inflateExact(raw, expectedBytes, bytes, why)) {
                    error = "layer \"" + layer.name + "\": " + compression + ": " + why;
                    return false;
                }
            } else {
                error = "layer \"" + layer.name + "\": compression \"" + compression.substr(0, 32) +
                        "\" is not supported";
                return false;
            }
            if (bytes.size() != expectedBytes) {
                error = "layer \"" + layer.name + "\": " + std::to_string(bytes.size()) + " bytes of data, expected " +
                        std::to_string(expectedBytes);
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
                    error = "layer \"" + layer.name + "\": bad tile gid \"" + std::string(g).substr(0, 32) + "\"";
                    return false;
                }
                layer.gids.push_back(gid & kGidMask);
            }
        } else {
            error = "layer \"" + layer.name + "\": encoding \"" + encoding.substr(0, 32) + "\" is not supported";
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

    bool readObjectGroup(const pugi::xml_node& n, std::string& error) {
        if (static_cast<int>(groups->size()) >= limits.maxObjectGroups) {
            error = tooMany("object groups", limits.maxObjectGroups);
            return false;
        }
        TMXObjectGroup group;
        group.name = n.attribute("name").value();
        if (!readProperties(n, group.properties, limits.maxProperties)) {
            error = "object group \"" + group.name + "\": " + tooMany("properties", limits.maxProperties);
            return false;
        }
        const double mapPixelHeight = static_cast<double>(mapHeight) * tileHeight;
        int count = 0;
        for (pugi::xml_node o : n.children("object")) {
            if (++count > limits.maxObjectsPerGroup) {
                error = "object group \"" + group.name + "\": " + tooMany("objects", limits.maxObjectsPerGroup);
                return false;
            }
            if (++objectsRead > limits.maxObjects) {
                error = tooMany("objects in all groups", limits.maxObjects);
                return false;
            }
            ValueMap obj;
            // The object's own properties first, so that the keys below win over
            // a property that happens to share their name.
            if (!readProperties(o, obj, limits.maxProperties)) {
                error = "object group \"" + group.name + "\": an object with " +
                        tooMany("properties", limits.maxProperties);
                return false;
            }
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
        return true;
    }

    /// The map's children in document order, layer groups entered in place. An
    /// explicit stack rather than recursion: the depth comes from the file.
    bool readChildren(const pugi::xml_node& root, std::string& error) {
        std::vector<pugi::xml_node> open;  // the next child to visit at each group level
        open.push_back(root.first_child());
        while (!open.empty()) {
            pugi::xml_node c = open.back();
            if (!c) {
                open.pop_back();
                continue;
            }
            open.back() = c.next_sibling();
            if (c.type() != pugi::node_element) continue;
            const int depth = static_cast<int>(open.size()) - 1;
            const char* name = c.name();
            bool ok = true;
            if (depth == 0 && std::strcmp(name, "tileset") == 0) {
                ok = readTileset(c, error);
            } else if (std::strcmp(name, "layer") == 0) {
                ok = readLayer(c, error);
            } else if (std::strcmp(name, "objectgroup") == 0) {
                ok = readObjectGroup(c, error);
            } else if (std::strcmp(name, "group") == 0) {
                if (depth + 1 <= limits.maxGroupDepth) open.push_back(c.first_child());
            }
            // imagelayer, editorsettings and anything newer: not used
            if (!ok) return false;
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

TMXOrigin TMXOrigin::ofPath(const std::string& path) {
    TMXOrigin o;
    o.fileDir = FileUtils::directoryOf(path);
    if (o.fileDir.empty()) o.fileDir = "./";
    o.confined = false;
    return o;
}

unsigned long TMXMap::getExternalTilesetsParsed() { return g_tilesetsParsed; }

TMXMap* TMXMap::create(const std::string& assetName, const TMXLimits& limits) {
    FileUtils& fu = FileUtils::getInstance();
    std::string clean = FileUtils::normalizeAssetName(assetName);
    if (clean.empty()) {
        logWarning("TMXMap: refused map name \"%s\" (absolute or outside the asset root)", assetName.c_str());
        return nullptr;
    }
    std::string full = fu.fullPathForFilename(clean);
    if (full.empty()) {
        logWarning("TMXMap: map not found: \"%s\"", assetName.c_str());
        return nullptr;
    }
    std::string xml;
    FileUtils::ReadResult read = FileUtils::readFile(full, xml);
    if (!read) {
        logWarning("TMXMap: %s: %s%s", assetName.c_str(), FileUtils::describe(read.status),
            read.status == FileUtils::ReadStatus::TOO_LARGE ? " for a map; not read" : "");
        return nullptr;
    }
    TMXOrigin origin;
    origin.assetDir = FileUtils::directoryOf(clean);
    origin.fileDir = FileUtils::directoryOf(full);
    return createWithXML(xml, origin, assetName, limits);
}

TMXMap* TMXMap::createWithXML(const std::string& xml, const std::string& baseDir, const std::string& nameForLog,
                              const TMXLimits& limits) {
    TMXOrigin origin;
    origin.assetDir = baseDir.empty() || baseDir.back() == '/' ? baseDir : baseDir + "/";
    return createWithXML(xml, origin, nameForLog, limits);
}

TMXMap* TMXMap::createWithXML(const std::string& xml, const TMXOrigin& origin, const std::string& nameForLog,
                              const TMXLimits& limits, std::string* error) {
    TMXMap* map = new TMXMap();
    if (!map->initWithXML(xml, origin, nameForLog, limits, error)) {
        delete map;
        return nullptr;
    }
    map->autorelease();
    return map;
}

bool TMXMap::initWithXML(const std::string& xml, const TMXOrigin& origin, const std::string& nameForLog,
                         const TMXLimits& limits, std::string* errorOut) {
    name_ = nameForLog;
    layers_.clear();
    groups_.clear();
    tilesets_.clear();
    properties_.clear();
    mapSize_ = Size();
    tileSize_ = Size();
    const std::string label = nameForLog.empty() ? std::string("(text)") : nameForLog;
    // Logs why the map is refused (naming it) and hands the reason to the caller.
    auto fail = [&](const std::string& why) {
        logWarning("TMXMap: %s: %s", label.c_str(), why.c_str());
        if (errorOut) *errorOut = why;
        return false;
    };
    char buf[256];

    // pugixml parses without recursion and frees a document page by page, so
    // no nesting depth reaches the stack (nodes are never removed one by one).
    pugi::xml_document doc;
    pugi::xml_parse_result res = doc.load_buffer(xml.data(), xml.size());
    if (!res) {
        std::snprintf(buf, sizeof buf, "broken XML at offset %lld: %s", static_cast<long long>(res.offset),
                      res.description());
        return fail(buf);
    }
    pugi::xml_node root = doc.document_element();
    if (std::strcmp(root.name(), "map") != 0) return fail("the root element is not <map>");
    const char* orientation = root.attribute("orientation").value();
    if (*orientation && std::strcmp(orientation, "orthogonal") != 0) {
        std::snprintf(buf, sizeof buf, "orientation \"%.32s\" is not supported (orthogonal only)", orientation);
        return fail(buf);
    }
    if (root.attribute("infinite").as_int(0) != 0) return fail("infinite maps are not supported");
    Reader r;
    r.label = label;
    r.origin = origin;
    if (!r.origin.assetDir.empty() && r.origin.assetDir.back() != '/') r.origin.assetDir += '/';
    if (!r.origin.fileDir.empty() && r.origin.fileDir.back() != '/') r.origin.fileDir += '/';
    r.limits = limits;
    if (!attrInt(root, "width", r.mapWidth) || !attrInt(root, "height", r.mapHeight) ||
        !attrInt(root, "tilewidth", r.tileWidth) || !attrInt(root, "tileheight", r.tileHeight) || r.mapWidth <= 0 ||
        r.mapHeight <= 0 || r.tileWidth <= 0 || r.tileHeight <= 0) {
        return fail("the map needs positive width, height, tilewidth and tileheight");
    }
    // Sizes are kept as floats and read back as ints by the game: bounded here,
    // far inside the range where both are exact.
    if (r.mapWidth > limits.maxSide || r.mapHeight > limits.maxSide ||
        static_cast<long long>(r.mapWidth) * r.mapHeight > limits.maxLayerCells) {
        std::snprintf(buf, sizeof buf, "map of %d x %d cells is over the limit (%d a side, %lld cells)", r.mapWidth,
                      r.mapHeight, limits.maxSide, limits.maxLayerCells);
        return fail(buf);
    }
    if (r.tileWidth > limits.maxTileSide || r.tileHeight > limits.maxTileSide) {
        std::snprintf(buf, sizeof buf, "tiles of %d x %d pixels are over the limit (%d)", r.tileWidth, r.tileHeight,
                      limits.maxTileSide);
        return fail(buf);
    }
    r.layers = &layers_;
    r.groups = &groups_;
    r.tilesets = &tilesets_;
    std::string error;
    bool ok = r.readChildren(root, error);
    if (ok && !readProperties(root, properties_, limits.maxProperties)) {
        ok = false;
        error = "the map has " + r.tooMany("properties", limits.maxProperties);
    }
    if (!ok) {
        layers_.clear();
        groups_.clear();
        tilesets_.clear();
        properties_.clear();
        return fail(error);
    }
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
