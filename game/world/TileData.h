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
//
// The stored cache belongs to the tile table it was computed from: beside it,
// "surrounding_digest" holds a digest of the "tiles" section and the pattern
// table. A stored cache whose digest is missing (saved by an older build) or
// differs (the shipped tiles changed) is dropped when loading, so a new tile
// table shows at once instead of the old suffixes.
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
    /// Key of the digest of the tile table the stored cache was computed from
    /// (16 lower-case hex digits, not versioned).
    static constexpr const char* SURROUNDING_DIGEST_KEY = "surrounding_digest";
    /// Suffix of the interior block; also the fallback of unmatched neighbourhoods.
    static constexpr const char* FALLBACK_SUFFIX = "_42";
    /// Number of patterns in the table.
    static constexpr int PATTERNS_COUNT = 52;

    using Descriptors = std::map<int, TileDescriptor>;
    using Cache = std::map<std::string, std::string>;

    /// No "tiles" section: no descriptors.
    TileData();
    /// Reads the section object: member name = block id (leading decimal
    /// digits), value = {"basePath", "hardness", "friction"}, all optional. A
    /// friction that is not a number from 0 to MAX_FRICTION keeps the default
    /// (logged).
    explicit TileData(const rapidjson::Value& tiles);

    /// Highest friction a block kind may have.
    static constexpr float MAX_FRICTION = 1000.f;

    /// The descriptor of `id`, or the default one (empty basePath, hardness 0, id 0).
    const TileDescriptor& getTData(int id) const;
    bool hasTData(int id) const { return descriptors_.count(id) != 0; }
    Descriptors::const_iterator begin() const { return descriptors_.begin(); }
    Descriptors::const_iterator end() const { return descriptors_.end(); }
    size_t size() const { return descriptors_.size(); }

    /// The neighbourhood cache: key -> suffix.
    Cache& getSurroundingToTileId() { return surroundingToTileId_; }
    const Cache& getSurroundingToTileId() const { return surroundingToTileId_; }
    /// Fills the cache from the key-value store. A parse error, a value that is
    /// not an object, or a cache stored for another tile table (digest missing
    /// or different) is logged and changes nothing.
    void loadSurroundingToTileIds();
    /// Writes the cache to the key-value store as pretty JSON (four spaces),
    /// then the digest of this tile table beside it.
    void saveSurroundingToTileIds() const;
    /// Digest of the tile table the cache is computed from: 64-bit FNV-1a of
    /// the "tiles" section's compact JSON text and the pattern table, in hex.
    const std::string& getTableDigest() const { return digest_; }
    /// The digest for a given compact text of the "tiles" section ("" = none).
    static std::string tableDigest(const std::string& tilesText);
    /// The text that saveSurroundingToTileIds stores.
    std::string surroundingToJson() const;
    /// Merges a stored text into the cache; false (logged) when it does not parse
    /// or is not an object. Takes no digest into account.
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
    /// Takes the well-formed members of a parsed cache object.
    void mergeSurrounding(const rapidjson::Value& cache);

    Descriptors descriptors_;
    std::string digest_;
    TileDescriptor default_;
    Cache surroundingToTileId_;
    std::string key_ = std::string(9, '0');  ///< scratch neighbourhood key
    std::string empty_;
};
