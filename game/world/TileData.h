#pragma once
// The "tiles" section (block kinds) and the autotiling of ordinary ground.
//
// A block of kind 0 or 1 shows the sprite whose suffix fits the state of its
// eight neighbours. The neighbourhood key is 9 digits, row above first, left
// to right: 1 empty, 2 solid, and always 0 for the centre. A fixed table of 52
// patterns (digit 0 = any state) names the suffixes. A key that is a pattern
// gives that pattern's suffix; any other key takes the pattern with the most
// specified cells that all match (the earliest on ties), or the interior
// block "_42" with a "missing" log when none fits. Keys found by that search
// are cached, and the cache is kept in the key-value store under
// "surrounding" from one run of the program to the next.
#include <map>
#include <string>
#include <utility>

#include <rapidjson/document.h>

#include "world/TileDescriptor.h"

class MapData;

class TileData {
public:
    /// Key-value store key of the neighbourhood cache (not versioned).
    static constexpr const char* SURROUNDING_KEY = "surrounding";
    /// Suffix of the interior block; also the fallback of unmatched neighbourhoods.
    static constexpr const char* FALLBACK_SUFFIX = "_42";
    /// Number of patterns in the table.
    static constexpr int PATTERNS_COUNT = 52;

    using Descriptors = std::map<int, TileDescriptor>;
    using Cache = std::map<std::string, std::string>;

    TileData() = default;
    /// Reads the section object: member name = block id (leading decimal
    /// digits), value = {"basePath", "hardness", "friction"}, all optional.
    explicit TileData(const rapidjson::Value& tiles);

    /// The descriptor of `id`, or the default one (empty basePath, hardness 0, id 0).
    const TileDescriptor& getTData(int id) const;
    bool hasTData(int id) const { return descriptors_.count(id) != 0; }
    Descriptors::const_iterator begin() const { return descriptors_.begin(); }
    Descriptors::const_iterator end() const { return descriptors_.end(); }
    size_t size() const { return descriptors_.size(); }

    /// The neighbourhood cache: key -> suffix.
    Cache& getSurroundingToTileId() { return surroundingToTileId_; }
    const Cache& getSurroundingToTileId() const { return surroundingToTileId_; }
    /// Fills the cache from the key-value store (a parse error is logged and changes nothing).
    void loadSurroundingToTileIds();
    /// Writes the cache to the key-value store as pretty JSON (four spaces).
    void saveSurroundingToTileIds() const;
    /// The text that saveSurroundingToTileIds stores.
    std::string surroundingToJson() const;
    /// Merges a stored text into the cache; false (logged) when it does not parse.
    bool surroundingFromJson(const std::string& text);

    /// The sprite suffix of a block of kind `id` at cell (col, row) of `grid`:
    /// "" for special kinds (2 and more), else the autotile suffix.
    const std::string& resolveSuffix(const MapData& grid, int col, int row, int id);
    /// The suffix for nine cell states (row above first; the centre's own
    /// state is read by the search but never enters the key).
    const std::string& resolveNeighbourhood(const int states[9]);

    // --- the pattern table --------------------------------------------------
    /// The i-th (pattern, suffix) pair, in table order (0-based).
    static const std::pair<std::string, std::string>& getPatternAt(int i);
    /// The table as a map pattern -> suffix.
    static const std::map<std::string, std::string>& getPatternsMap();
    /// Index of the pattern with the most specified cells that all match the
    /// states (earliest on ties), or -1 when none matches.
    static int findBestPattern(const int states[9]);

private:
    Descriptors descriptors_;
    TileDescriptor default_;
    Cache surroundingToTileId_;
    std::string key_ = std::string(9, '0');  ///< scratch neighbourhood key
    std::string empty_;
};
