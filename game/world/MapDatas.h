#pragma once
// The registry of chunk grids: every chunk named by the "levels" section is
// parsed once at start-up and given three instances (two chunks on screen and
// one being prepared never need more), each a ground grid (under the level
// name) and a background grid (under the name followed by "_bg") over the
// same parsed file.
//
// Every chunk has the size of the first one that loads (columns, rows and tile
// size, read from the file): chunks are placed side by side and vehicle chunks
// are copied cell by cell over ordinary ones, so one size serves all. A chunk
// that cannot be read, lacks its "plain" layer, is over the chunk limits or
// has another size is left out with a log line, so it is never handed out.
#include <map>
#include <string>
#include <vector>

#include "io/TMXMap.h"
#include "world/MapData.h"

/// The size of a chunk: W columns by H rows of T-pixel tiles.
struct ChunkSize {
    int columns = 0;
    int rows = 0;
    int tileSize = 0;  ///< pixels (the tile width; the tile height is not used)

    bool isSet() const { return columns > 0; }
    bool operator==(const ChunkSize& o) const {
        return columns == o.columns && rows == o.rows && tileSize == o.tileSize;
    }
    bool operator!=(const ChunkSize& o) const { return !(*this == o); }
    /// "20 x 26 tiles of 64 pixels".
    std::string describe() const;
};

class MapDatas {
public:
    /// Instances made of every chunk.
    static constexpr int INSTANCES_PER_CHUNK = 3;
    /// Suffix of the background grids' names.
    static constexpr const char* BACKGROUND_SUFFIX = "_bg";
    /// Objects one chunk may place, per object group and in all groups: what the chunk
    /// layers keep room for, so laying a chunk out in play never grows a list.
    static constexpr int MAX_OBJECTS_PER_GROUP = 64;
    static constexpr int MAX_OBJECTS = 256;

    /// What one chunk file may hold at most (layers, cells, objects, properties); a file
    /// beyond it is refused when it is read, before it costs memory.
    static eng::TMXLimits chunkLimits();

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

    /// The size every loaded chunk has: that of the first chunk that loaded (unset when none did).
    const ChunkSize& getChunkSize() const { return chunkSize_; }
    /// The chunk the size was taken from ("" when none loaded).
    const std::string& getSizeSource() const { return sizeSource_; }

    /// The map's size as ints; false (and `out` unset) when it is not a usable chunk size.
    static bool readChunkSize(const eng::TMXMap& map, ChunkSize& out);
    /// Why a parsed chunk cannot be used ("" when it can): no "plain" layer, a layer whose
    /// size is not the map's, or a size other than `expected` (any usable size when unset;
    /// `expectedFrom` names where `expected` came from, for the message).
    static std::string findChunkProblem(const eng::TMXMap& map, const ChunkSize& expected,
                                        const std::string& expectedFrom);
    /// The parts of it: a layer whose size is not the map's; a size that is unusable or not `expected`.
    static std::string findLayerProblem(const eng::TMXMap& map);
    static std::string findSizeProblem(const eng::TMXMap& map, const ChunkSize& expected,
                                       const std::string& expectedFrom);
    /// The size of the first of `levelNames` that is a usable chunk, read once each in
    /// order as the registry reads them; false when none is. `from` names that chunk.
    static bool findFirstChunkSize(const std::vector<std::string>& levelNames, ChunkSize& size, std::string& from);

    /// Reads one chunk file with the chunk limits (null, logged, when it cannot be used).
    static eng::TMXMap* parseChunk(const std::string& name);
    /// Chunk files parsed so far by the whole program (each parse counts, whoever asked).
    static unsigned long getChunkFilesParsed();

private:
    void load(const std::vector<std::string>& levelNames);

    std::map<std::string, std::vector<MapData*>> registry_;
    std::vector<MapData*> all_;  ///< every instance made, for deletion
    ChunkSize chunkSize_;
    std::string sizeSource_;
};
