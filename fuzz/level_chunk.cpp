// Level chunk bytes through the tile-map reader with the game's chunk limits,
// then through the grid as the game uses it: the registry's checks, a ground
// and a background grid filled from the layers, lookups across the borders
// into neighbours, the cell centres of every block, and the objects as the
// chunk layers read them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Log.h"
#include "base/Ref.h"
#include "base/Value.h"
#include "io/TMXMap.h"
#include "world/MapData.h"
#include "world/MapDatas.h"

namespace {
struct Setup {
    Setup() { eng::setLogSink([](const std::string&) {}, true); }
} setup;

/// Cell states of a layer as the chunk layers fill a grid: solid for a non-zero id.
std::vector<int> statesOf(const eng::TMXLayer* layer, const ChunkSize& size) {
    std::vector<int> states(static_cast<size_t>(size.columns) * static_cast<size_t>(size.rows),
                            MapData::BLOC_EMPTY);
    if (!layer) return states;
    for (int row = 0; row < size.rows; ++row)
        for (int col = 0; col < size.columns; ++col)
            if (layer->gidAt(col, row) != 0)
                states[static_cast<size_t>(col) + static_cast<size_t>(row) * static_cast<size_t>(size.columns)] =
                    MapData::BLOC_SOLID;
    return states;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string xml(reinterpret_cast<const char*>(data), size);
    eng::TMXMap* map = eng::TMXMap::createWithXML(xml, "levels/", "fuzz.tmx", MapDatas::chunkLimits());
    if (!map) return 0;
    ChunkSize chunk;
    const bool usable = MapDatas::findChunkProblem(*map, ChunkSize(), "").empty() && MapDatas::readChunkSize(*map, chunk);
    if (usable) {
        // Held to the shipped size as a registry that loaded a shipped chunk first would.
        MapDatas::findChunkProblem(*map, ChunkSize{MapData::CHUNK_COLUMNS, MapData::CHUNK_ROWS, MapData::CHUNK_TILE_SIZE},
                                   "levels/start_01.tmx");
        MapData ground(chunk.columns, chunk.rows, chunk.tileSize, map);
        MapData back(chunk.columns, chunk.rows, chunk.tileSize, map);
        MapData prev(chunk.columns, chunk.rows, chunk.tileSize, map);
        ground.init(statesOf(map->getLayer("plain"), chunk));
        back.init(statesOf(map->getLayer("plain_back"), chunk));
        prev.init(statesOf(map->getLayer("plain"), chunk));
        ground.setPrev(&prev);
        ground.setNext(&back);
        for (int row = -1; row <= chunk.rows; ++row) {
            for (int col = -1; col <= chunk.columns; ++col) {
                int state = ground.getBlocState(col, row);
                if (state != MapData::BLOC_EMPTY && state != MapData::BLOC_SOLID) __builtin_trap();
                if (ground.isInGrid(col, row)) MapData::cellCentre(col, row, chunk.rows, chunk.tileSize);
            }
        }
        ground.setBlocState(0, MapData::BLOC_EMPTY);
        ground.reset();
        if (ground.getPrev() || ground.getStates().size() != static_cast<size_t>(chunk.columns) * chunk.rows)
            __builtin_trap();
    }
    // Objects as the chunk layers read them: every value read as an int.
    long long sum = 0;
    for (const eng::TMXObjectGroup& group : map->getObjectGroups()) {
        for (const eng::Value& v : group.objects) {
            const eng::ValueMap& o = v.asValueMap();
            sum += eng::valueAt(o, "gid").asInt();
            sum += static_cast<long long>(static_cast<float>(eng::valueAt(o, "x").asInt()) + 0.5f);
            sum += eng::valueAt(o, "y").asInt();
        }
    }
    (void)sum;
    eng::AutoreleasePool::getInstance().drain();
    return 0;
}
