#pragma once
// Tiled TMX reader (orthogonal maps).
//
// Tile layers in CSV, base64, base64+zlib and base64+gzip; external tilesets
// (.tsx) resolved relative to the map. Gids have their flip bits masked off.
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
    std::string image;
};

class TMXMap : public Ref {
public:
    /// Reads an asset map; null (logged) when missing or malformed.
    static TMXMap* create(const std::string& assetName);
    /// Parses map XML text; `baseDir` is the asset directory for external tilesets.
    static TMXMap* createWithXML(const std::string& xml, const std::string& baseDir = "",
                                 const std::string& nameForLog = "");

    TMXMap() = default;
    bool initWithXML(const std::string& xml, const std::string& baseDir, const std::string& nameForLog);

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
