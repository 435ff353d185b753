#include "world/MapDatas.h"

#include <algorithm>

#include "base/Log.h"
#include "data/Gamedata.h"
#include "data/LevelsData.h"

MapDatas::MapDatas() {
    Gamedata* data = Gamedata::getInstance();
    LevelsData* levels = data ? data->getLevelsData() : nullptr;
    if (!levels) {
        eng::log("MapDatas: the game data has no \"levels\" section; no chunk loaded");
        return;
    }
    load(levels->getLevelNames());
}

MapDatas::MapDatas(const std::vector<std::string>& levelNames) { load(levelNames); }

MapDatas::~MapDatas() {
    for (MapData* d : all_) delete d;
}

std::string MapDatas::findLayerProblem(const eng::TMXMap& map) {
    int w = static_cast<int>(map.getMapSize().width);
    int h = static_cast<int>(map.getMapSize().height);
    for (const char* name : {"plain", "plain_back"}) {
        const eng::TMXLayer* layer = map.getLayer(name);
        if (layer && (layer->width != w || layer->height != h ||
                      static_cast<int>(layer->gids.size()) != w * h)) {
            return std::string("layer \"") + name + "\" is not " + std::to_string(w) + " x " +
                   std::to_string(h);
        }
    }
    return "";
}

std::string MapDatas::findSizeProblem(const eng::TMXMap& map) {
    int w = static_cast<int>(map.getMapSize().width);
    int h = static_cast<int>(map.getMapSize().height);
    int t = static_cast<int>(map.getTileSize().width);
    if (w == MapData::CHUNK_COLUMNS && h == MapData::CHUNK_ROWS && t == MapData::CHUNK_TILE_SIZE) return "";
    return "size " + std::to_string(w) + " x " + std::to_string(h) + " tiles of " + std::to_string(t) +
           " pixels instead of " + std::to_string(MapData::CHUNK_COLUMNS) + " x " +
           std::to_string(MapData::CHUNK_ROWS) + " tiles of " + std::to_string(MapData::CHUNK_TILE_SIZE);
}

std::string MapDatas::findChunkProblem(const eng::TMXMap& map) {
    if (!map.getLayer("plain")) return "no \"plain\" layer";
    std::string problem = findLayerProblem(map);
    return problem.empty() ? findSizeProblem(map) : problem;
}

void MapDatas::load(const std::vector<std::string>& levelNames) {
    for (const std::string& name : levelNames) {
        std::vector<MapData*> ground;
        std::vector<MapData*> background;
        ground.reserve(INSTANCES_PER_CHUNK);
        background.reserve(INSTANCES_PER_CHUNK);
        bool usable = true;
        for (int i = 0; i < INSTANCES_PER_CHUNK && usable; ++i) {
            eng::TMXMap* map = eng::TMXMap::create(name);
            if (!map) {
                eng::log("MapDatas: chunk \"%s\" cannot be read; left out", name.c_str());
                usable = false;
                break;
            }
            if (i == 0) {
                std::string problem = findChunkProblem(*map);
                if (!problem.empty()) {
                    eng::log("MapDatas: chunk \"%s\" refused: %s", name.c_str(), problem.c_str());
                    usable = false;
                    break;
                }
            }
            map->retain();  // held by the grids below; the autorelease pool drops its own share
            int w = static_cast<int>(map->getMapSize().width);
            int h = static_cast<int>(map->getMapSize().height);
            int t = static_cast<int>(map->getTileSize().width);
            ground.push_back(new MapData(w, h, t, map));
            background.push_back(new MapData(w, h, t, map));
            map->release();
        }
        for (MapData* d : ground) all_.push_back(d);
        for (MapData* d : background) all_.push_back(d);
        if (!usable) continue;
        registry_[name] = std::move(ground);
        registry_[name + BACKGROUND_SUFFIX] = std::move(background);
    }
}

MapData* MapDatas::getMapData(const std::string& name) {
    auto it = registry_.find(name);
    if (it == registry_.end() || it->second.empty()) return nullptr;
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
        eng::log("MapDatas: instance of \"%s\" given back twice; ignored", name.c_str());
        return;
    }
    it->second.push_back(data);
}

size_t MapDatas::getAvailableCount(const std::string& name) const {
    auto it = registry_.find(name);
    return it == registry_.end() ? 0 : it->second.size();
}
