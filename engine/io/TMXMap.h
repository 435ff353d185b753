#pragma once
// Tiled TMX reader (orthogonal maps).
//
// Tile layers in CSV, base64, base64+zlib and base64+gzip. External tilesets
// (.tsx) and tileset images are found as the editor finds them: beside the
// file that names them first, then on the asset search path. Gids have their
// flip bits masked off.
//
// A map is outside data: every size is checked before it is used (a layer's
// cells against the map's size and the limits before its data is decoded,
// compressed data never inflated past the layer's declared size), the counts
// of layers, objects and properties are limited, and the element tree is
// walked without recursion. A map over a limit is refused (null, logged).
// Object groups become lists of key-value maps holding at least "x", "y"
// (rounded, in y-up coordinates from the map's lower-left corner, the object's
// own y measured at its bottom edge as Tiled stores it for tile objects),
// "width", "height", "gid" (0 when none), "name", "type", plus the object's
// own properties (typed when Tiled gives a type). Anything else is ignored.
#include <string>
#include <vector>

#include "base/Ref.h"
#include "base/Types.h"
#include "base/Value.h"

namespace eng {

struct TMXLayer {
    std::string name;
    int width = 0;   ///< columns
    int height = 0;  ///< rows
    /// Row-major gids, row 0 at the top as Tiled stores it; flip bits masked.
    std::vector<unsigned> gids;
    ValueMap properties;
    /// Gid at column x, row y counted from the top; 0 outside.
    unsigned gidAt(int x, int y) const;
};

struct TMXObjectGroup {
    std::string name;
    ValueVector objects;  ///< each a ValueMap
    ValueMap properties;
};

struct TMXTileset {
    std::string name;
    unsigned firstGid = 1;
    int tileWidth = 0, tileHeight = 0;
    int tileCount = 0;
    std::string image;       ///< the image's name as the tileset gives it ("" for none)
    std::string imagePath;   ///< where that image was found ("" when none or not found)
    std::string source;      ///< an external tileset's name as the map gives it ("" when embedded)
    std::string sourcePath;  ///< where the external tileset was found ("" when embedded or not found)
};

/// How much one map may hold. Far above what any level needs; a file beyond
/// them is broken or hostile, and refused before it costs memory.
struct TMXLimits {
    int maxSide = 4096;                  ///< columns or rows of the map
    int maxTileSide = 4096;              ///< tile width or height, pixels
    long long maxLayerCells = 1 << 20;   ///< cells of one tile layer
    long long maxCells = 1 << 22;        ///< cells of all tile layers together
    int maxLayers = 64;                  ///< tile layers
    int maxObjectGroups = 64;
    int maxObjectsPerGroup = 1024;
    int maxObjects = 4096;               ///< in all groups together
    int maxProperties = 256;             ///< of the map, or of one layer, group or object
    int maxTilesets = 64;
    int maxGroupDepth = 32;              ///< nested layer groups; deeper ones are skipped
};

/// Where a map's text comes from, so that the files it names are found.
struct TMXOrigin {
    std::string assetDir;  ///< the map's directory as an asset name ("levels/"; "" for the root)
    std::string fileDir;   ///< the map's directory on disk, tried first ("" when unknown)
    /// Names must stay inside the asset root (maps the game loads); a designer's file
    /// read by path may name files anywhere relative to it, as the editor allows.
    bool confined = true;

    /// The origin of a file-system path (not an asset): tilesets beside it, then the search path.
    static TMXOrigin ofPath(const std::string& path);
};
class TMXMap : public Ref {
public:
    /// Reads an asset map; null (logged) when missing, malformed or over the limits.
    static TMXMap* create(const std::string& assetName, const TMXLimits& limits = TMXLimits());
    /// Parses map XML text; `baseDir` is the asset directory for external tilesets.
    static TMXMap* createWithXML(const std::string& xml, const std::string& baseDir = "",
                                 const std::string& nameForLog = "", const TMXLimits& limits = TMXLimits());
    /// Parses map XML text that came from `origin`. On failure `error`, when given, gets
    /// the reason that was logged (without the map's name).
    static TMXMap* createWithXML(const std::string& xml, const TMXOrigin& origin, const std::string& nameForLog,
                                 const TMXLimits& limits = TMXLimits(), std::string* error = nullptr);

    /// External tileset files read and parsed so far by the whole program: one that several
    /// maps name is parsed once while it stays unchanged on disk.
    static unsigned long getExternalTilesetsParsed();

    TMXMap() = default;
    bool initWithXML(const std::string& xml, const TMXOrigin& origin, const std::string& nameForLog,
                     const TMXLimits& limits = TMXLimits(), std::string* error = nullptr);

    const Size& getMapSize() const { return mapSize_; }    ///< in tiles
    const Size& getTileSize() const { return tileSize_; }  ///< in pixels
    const std::string& getName() const { return name_; }
    const std::vector<TMXLayer>& getLayers() const { return layers_; }
    const std::vector<TMXObjectGroup>& getObjectGroups() const { return groups_; }
    const std::vector<TMXTileset>& getTilesets() const { return tilesets_; }
    const ValueMap& getProperties() const { return properties_; }

    /// Null when absent.
    const TMXLayer* getLayer(const std::string& name) const;
    const TMXObjectGroup* getObjectGroup(const std::string& name) const;

private:
    std::string name_;
    Size mapSize_;
    Size tileSize_;
    std::vector<TMXLayer> layers_;
    std::vector<TMXObjectGroup> groups_;
    std::vector<TMXTileset> tilesets_;
    ValueMap properties_;
};

}  // namespace eng
