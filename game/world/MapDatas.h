#pragma once
// The registry of chunk grids: every chunk named by the "levels" section is
// parsed three times at start-up (two chunks on screen and one being prepared
// never need more), each parse giving one ground grid (under the level name)
// and one background grid (under the name followed by "_bg").
//
// A chunk that cannot be read, lacks its "plain" layer or has another size than
// the shipped chunks is left out with a log line, so it is never handed out.
#include <map>
#include <string>
#include <vector>

#include "world/MapData.h"

class MapDatas {
public:
    /// Instances made of every chunk.
    static constexpr int INSTANCES_PER_CHUNK = 3;
    /// Suffix of the background grids' names.
    static constexpr const char* BACKGROUND_SUFFIX = "_bg";

    /// Parses every level of the game data's "levels" section.
    MapDatas();
    /// Parses the given asset names (duplicates included, in order).
    explicit MapDatas(const std::vector<std::string>& levelNames);
    ~MapDatas();
    MapDatas(const MapDatas&) = delete;
    MapDatas& operator=(const MapDatas&) = delete;

    /// A free instance of `name` (taken from the front), or null when the name
    /// is unknown or every instance is in use.
    MapData* getMapData(const std::string& name);
    /// Gives an instance back (appended); ignored for an unknown name. Reset it first.
    void setMapDataAvailable(const std::string& name, MapData* data);

    /// Whether the chunk was loaded (so getMapData can ever answer for it).
    bool hasMapData(const std::string& name) const { return registry_.count(name) != 0; }
    /// Free instances of a name (0 for an unknown one).
    size_t getAvailableCount(const std::string& name) const;

    /// Why a parsed chunk cannot be used ("" when it can): no "plain" layer, a
    /// layer whose size is not the map's, or a size other than the shipped chunks'.
    static std::string findChunkProblem(const eng::TMXMap& map);
    /// The parts of it: a layer whose size is not the map's; a map size other than the shipped chunks'.
    static std::string findLayerProblem(const eng::TMXMap& map);
    static std::string findSizeProblem(const eng::TMXMap& map);

private:
    void load(const std::vector<std::string>& levelNames);

    std::map<std::string, std::vector<MapData*>> registry_;
    std::vector<MapData*> all_;  ///< every instance made, for deletion
};
