/*
 * Loads the level chunks and lends their grids out by name. load() parses each name once, tests
 * the result against the size set by the first accepted chunk, and makes ground and background
 * grids that share the parsed map. getMapData() removes a grid from its name's free list and
 * setMapDataAvailable() puts it back, while a separate list keeps ownership throughout. The static
 * size tests keep no state, so they also work without a registry.
 */
#include "world/MapDatas.h"

#include <algorithm>

#include "base/Log.h"
#include "data/Gamedata.h"
#include "data/LevelsData.h"

MapDatas::MapDatas() {
    Gamedata* data = Gamedata::getInstance();
    LevelsData* levels = data ? data->getLevelsData() : nullptr;
    if (!levels) {
        eng::logWarning("MapDatas: the game data has no \"levels\" section; no chunk loaded");
        return;
    }
    load(levels->getLevelNames());
}

MapDatas::MapDatas(const std::vector<std::string>& levelNames) { load(levelNames); }

// Deletes grids that are still lent out as well. A ScrollableLayer resets and returns its grids
// when destroyed, so the layers must go before the registry.
MapDatas::~MapDatas() {
    for (MapData* d : all_) delete d;
}

std::string ChunkSize::describe() const {
    return std::to_string(columns) + " x " + std::to_string(rows) + " tiles of " + std::to_string(tileSize) +
           " pixels";
}

// The caps leave wide room around the shipped size: 20 x 26 is 520 cells, against 16384 allowed in
// one layer and 65536 in all.
eng::TMXLimits MapDatas::chunkLimits() {
    eng::TMXLimits l;
    l.maxSide = 256;
    l.maxTileSide = 1024;
    l.maxLayerCells = 1 << 14;
    l.maxCells = 1 << 16;
    l.maxLayers = 16;
    l.maxObjectGroups = 16;
    l.maxObjectsPerGroup = MAX_OBJECTS_PER_GROUP;
    l.maxObjects = MAX_OBJECTS;
    l.maxProperties = 64;
    l.maxTilesets = 16;
    return l;
}

namespace {
/// A float size of the reader as an int, when it is a whole number in [1, 2^20].
bool toCount(float f, int& out) {
    // Written as a negated range so that NaN fails too. The range test must stand before the cast,
    // because converting a float that does not fit an int is undefined.
    if (!(f >= 1.f && f <= 1048576.f) || f != static_cast<float>(static_cast<int>(f))) return false;
    out = static_cast<int>(f);
    return true;
}
}  // namespace

bool MapDatas::readChunkSize(const eng::TMXMap& map, ChunkSize& out) {
    ChunkSize s;
    // The reader bounds its sizes already; checked again here because every float
    // that becomes an int must be in range first. A tile of one pixel has no width
    // once neighbours overlap by a pixel.
    if (!toCount(map.getMapSize().width, s.columns) || !toCount(map.getMapSize().height, s.rows) ||
        !toCount(map.getTileSize().width, s.tileSize) || s.tileSize < 2)
        return false;
    out = s;
    return true;
}

std::string MapDatas::findLayerProblem(const eng::TMXMap& map) {
    ChunkSize size;
    if (!readChunkSize(map, size)) return "";  // reported as a size problem
    const int w = size.columns, h = size.rows;
    for (const char* name : {"plain", "plain_back"}) {
        const eng::TMXLayer* layer = map.getLayer(name);
        // A missing layer passes here; findChunkProblem() is what insists on "plain". The product
        // is taken in size_t before it is compared with the number of gids.
        if (layer && (layer->width != w || layer->height != h ||
                      layer->gids.size() != static_cast<size_t>(w) * static_cast<size_t>(h))) {
            return std::string("layer \"") + name + "\" is not " + std::to_string(w) + " x " +
                   std::to_string(h);
        }
    }
    return "";
}

std::string MapDatas::findSizeProblem(const eng::TMXMap& map, const ChunkSize& expected,
                                      const std::string& expectedFrom) {
    ChunkSize size;
    if (!readChunkSize(map, size)) return "the map's size is no usable chunk size";
    // An unset `expected` accepts any usable size, which is how the first chunk gets to set it.
    if (!expected.isSet() || size == expected) return "";
    return "size " + size.describe() + " differs from the first chunk's, " + expected.describe() + " (\"" +
           expectedFrom + "\")";
}

std::string MapDatas::findChunkProblem(const eng::TMXMap& map, const ChunkSize& expected,
                                       const std::string& expectedFrom) {
    if (!map.getLayer("plain")) return "no \"plain\" layer";
    std::string problem = findLayerProblem(map);
    return problem.empty() ? findSizeProblem(map, expected, expectedFrom) : problem;
}

namespace {
unsigned long g_chunkFilesParsed = 0;
}  // namespace

unsigned long MapDatas::getChunkFilesParsed() { return g_chunkFilesParsed; }

eng::TMXMap* MapDatas::parseChunk(const std::string& name) {
    // Counted before the read, so failed attempts are included.
    ++g_chunkFilesParsed;
    return eng::TMXMap::create(name, chunkLimits());
}

bool MapDatas::findFirstChunkSize(const std::vector<std::string>& levelNames, ChunkSize& size, std::string& from) {
    for (const std::string& name : levelNames) {
        eng::TMXMap* map = parseChunk(name);
        // Passes an unset size, since the purpose here is to find the first one.
        if (!map || !findChunkProblem(*map, ChunkSize(), "").empty()) continue;
        readChunkSize(*map, size);
        from = name;
        return true;
    }
    return false;
}

void MapDatas::load(const std::vector<std::string>& levelNames) {
    for (const std::string& name : levelNames) {
        // A name given twice is one chunk: its instances are made once.
        if (registry_.count(name) != 0) continue;
        // One parse serves every instance: the grids only read the parsed file, each keeps
        // its own cell states.
        eng::TMXMap* map = parseChunk(name);
        if (!map) {
            eng::logWarning("MapDatas: chunk \"%s\" cannot be read; left out", name.c_str());
            continue;
        }
        // Until a chunk has been accepted `chunkSize_` is unset. Each later chunk is held to the
        // first accepted one, even if names before that one were refused.
        std::string problem = findChunkProblem(*map, chunkSize_, sizeSource_);
        ChunkSize size;
        // Needed for its result as well as its test: it fills `size`, which the grids below are
        // built from.
        if (problem.empty() && !readChunkSize(*map, size)) problem = "the map's size is no usable chunk size";
        if (!problem.empty()) {
            eng::logWarning("MapDatas: chunk \"%s\" refused: %s", name.c_str(), problem.c_str());
            continue;
        }
        std::vector<MapData*> ground;
        std::vector<MapData*> background;
        ground.reserve(INSTANCES_PER_CHUNK);
        background.reserve(INSTANCES_PER_CHUNK);
        for (int i = 0; i < INSTANCES_PER_CHUNK; ++i) {
            // The grids hold the map (the autorelease pool drops the parse's own share).
            ground.push_back(new MapData(size.columns, size.rows, size.tileSize, map));
            background.push_back(new MapData(size.columns, size.rows, size.tileSize, map));
        }
        // `all_` owns the grids, while the registry lists merely hold the free ones. A grid that
        // is lent out is in no list but is still deleted at the end.
        for (MapData* d : ground) all_.push_back(d);
        for (MapData* d : background) all_.push_back(d);
        // Set only after the chunk has passed, so a refused file never decides the size.
        if (!chunkSize_.isSet()) {
            chunkSize_ = size;
            sizeSource_ = name;
        }
        registry_[name] = std::move(ground);
        registry_[name + BACKGROUND_SUFFIX] = std::move(background);
    }
    if (!levelNames.empty() && !chunkSize_.isSet()) eng::logError("MapDatas: no level chunk could be loaded");
}

MapData* MapDatas::getMapData(const std::string& name) {
    auto it = registry_.find(name);
    if (it == registry_.end() || it->second.empty()) return nullptr;
    // Taken from the front and returned at the back, so the instances rotate: from A, B, C, taking
    // A and giving it back leaves B, C, A.
    MapData* d = it->second.front();
    it->second.erase(it->second.begin());
    return d;
}

void MapDatas::setMapDataAvailable(const std::string& name, MapData* data) {
    if (!data) return;
    auto it = registry_.find(name);
    if (it == registry_.end()) return;
    // Giving the same instance back twice would hand it out to two chunks.
    if (std::find(it->second.begin(), it->second.end(), data) != it->second.end()) {
        eng::logWarning("MapDatas: instance of \"%s\" given back twice; ignored", name.c_str());
        return;
    }
    it->second.push_back(data);
}

size_t MapDatas::getAvailableCount(const std::string& name) const {
    auto it = registry_.find(name);
    return it == registry_.end() ? 0 : it->second.size();
}
