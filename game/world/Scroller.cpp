#include "world/Scroller.h"

#include <algorithm>
#include <cstdlib>

#include "2d/Node.h"
#include "app/Director.h"
#include "io/TMXMap.h"
#include "world/TileData.h"
#include "app/RunStats.h"
#include "backgrounds/AmbiantManager.h"
#include "backgrounds/ParallaxFactory.h"
#include "backgrounds/ParallaxLayer.h"
#include "base/Log.h"
#include "data/Gamedata.h"
#include "data/LevelsData.h"
#include "effects/Blood.h"
#include "effects/Explosion.h"
#include "enemies/EnnemisPool.h"
#include "mapobjects/BoxesPool.h"
#include "mapobjects/CollectableCoinsPool.h"
#include "mapobjects/ElementsPool.h"
#include "player/PlayerCamera.h"
#include "progression/StatsManager.h"
#include "world/MapData.h"
#include "world/MapDatas.h"
#include "world/ScrollableLayer.h"
#include "world/TilesPool.h"
#include "world/WorldHero.h"

namespace {
constexpr const char* kParallaxFiles[] = {"bg_parallax.json", "middle_parallax.json", "fore_parallax.json",
                                          "underground_parallax.json"};
constexpr int kChunkLayers = 3;

/// Most blocks of each kind in one column of a grid's tile layer ("plain" for a ground grid, whose ids
/// name the kinds; "plain_back" for a background grid, every block of kind 0).
void countColumns(const MapData* grid, bool ground, const TileData* tiles, std::map<int, int>& perColumn) {
    if (!grid) return;
    const char* layerName = ground ? "plain" : "plain_back";
    for (const eng::TMXLayer& l : grid->getLayers()) {
        if (l.name != layerName) continue;
        std::map<int, int> column;
        for (int c = 0; c < l.width; ++c) {
            column.clear();
            for (int r = 0; r < l.height; ++r) {
                unsigned gid = l.gidAt(c, r);
                if (gid == 0) continue;
                int kind = ground ? (tiles ? tiles->getTData((int)gid).id : 1) : 0;
                ++column[kind];
            }
            for (const auto& k : column) perColumn[k.first] = std::max(perColumn[k.first], k.second);
        }
        return;
    }
}
}  // namespace

Scroller::Scroller(eng::Node* layer, b2World* world, WorldHero* hero, Blood* blood, EnnemisPool* enemies,
                   BulletsPool* bullets)
    : blood_(blood), enemyPool_(enemies), hero_(hero), layer_(layer), world_(world) {
    active_.reserve(kChunkLayers);
    spare_.reserve(kChunkLayers);
    for (int slot = 0; slot < (int)(sizeof kParallaxFiles / sizeof kParallaxFiles[0]); ++slot) {
        if (ParallaxLayer* p = ParallaxFactory::createFromFilename(layer_, kParallaxFiles[slot])) {
            parallax_.push_back(p);
            parallaxSlot_.push_back(slot);
        }
    }
    ownBoxPool_ = boxPool_ = new BoxesPool(layer_, world_);
    warmCaches();
    registry_ = new MapDatas();
    std::map<int, int> perColumn;
    if (const LevelsData* levels = Gamedata::getInstance()->getLevelsData())
        perColumn = warmGrids(*registry_, levels->getLevelNames());
    if (enemyPool_) enemyPool_->init(hero_ ? hero_->getHeroNode() : nullptr, layer_, world_, blood_, bullets);
    explosion_ = new Explosion(layer_, world_, DEBRIS_COUNT, DEBRIS_FRAME);
    tilesPool_ = new TilesPool(layer_, world_);
    // The up-front tiles are topped up to the largest screenful the shipped chunks can show,
    // so streaming never has to make one in the middle of a run.
    const ChunkSize& chunk = registry_->getChunkSize();  // every chunk's, read from the files
    for (const auto& need : tilesNeeded(perColumn, chunk.tileSize, chunk.rows))
        tilesPool_->reserve(need.first, need.second);
    ownElementPool_ = elementPool_ = new ElementsPool(layer_, world_, explosion_);
    ownCoinPool_ = coinPool_ = new CollectableCoinsPool(layer_, world_);
}

Scroller::~Scroller() {
    deleteChunks();
    for (ParallaxLayer* p : parallax_) delete p;
    delete ownCoinPool_;
    delete ownElementPool_;
    delete tilesPool_;
    delete explosion_;
    delete registry_;
    delete ownBoxPool_;
}

std::map<int, int> Scroller::tilesNeeded(const std::map<int, int>& perColumn, int tileSize, int rows) {
    // A block keeps its sprite while within half a screen width of the view, whose right edge
    // reaches 1.2 half-widths right of centre: 2.1 screen widths of columns in all.
    const float width = eng::Director::getInstance()->getVisibleSize().width;
    const int step = tileSize > 1 ? tileSize - 1 : 1;
    const int columns = (int)(2.1f * width) / step + 2;
    std::map<int, int> need;
    for (const auto& k : perColumn)
        // Plus the border columns that are re-tiled off screen when chunks are linked.
        need[k.first] = columns * k.second + 2 * rows;
    return need;
}

std::map<int, int> Scroller::warmGrids(MapDatas& registry, const std::vector<std::string>& names) {
    std::map<int, int> perColumn;
    TileData* tiles = Gamedata::getInstance()->getTileData();
    std::vector<MapData*> taken;
    std::vector<int> states;
    for (const std::string& level : names) {
        for (const std::string& name : {level, level + MapDatas::BACKGROUND_SUFFIX}) {
            if (registry.getAvailableCount(name) == 0) continue;  // unknown, or already warmed (a duplicate)
            taken.clear();
            while (MapData* m = registry.getMapData(name)) taken.push_back(m);
            countColumns(taken.front(), name == level, tiles, perColumn);
            for (MapData* m : taken) {
                // Only the storage matters: sized like the grid, then back to an empty one.
                states.assign((size_t)(m->getWidth() * m->getHeight()), MapData::BLOC_EMPTY);
                if (m->getStates().empty()) {
                    // Copy-assigning keeps a vector's storage: fill once, then empty again.
                    m->init(states);
                    m->init(std::vector<int>());
                }
                m->reset();
                registry.setMapDataAvailable(name, m);
            }
        }
    }
    return perColumn;
}

void Scroller::setPoolsForTesting(EnnemisPool* enemies, BoxesPool* boxes, ElementsPool* elements,
                                  CollectableCoinsPool* coins) {
    if (enemies) enemyPool_ = enemies;
    if (boxes) boxPool_ = boxes;
    if (elements) elementPool_ = elements;
    if (coins) coinPool_ = coins;
}

float Scroller::heroX() const {
    eng::Node* n = hero_ ? hero_->getHeroNode() : nullptr;
    return n ? n->getPositionX() : 0.f;
}

void Scroller::setDifficulty(int d) {
    difficulty_ = d;
    RunStats::get().difficulty = d;
}

void Scroller::setDemoMode(bool demo) {
    demoMode_ = demo;
    if (!demo) setDifficulty(1);
}

void Scroller::gameOver() {
    if (enemyPool_) enemyPool_->clearTarget();
}

void Scroller::updateDifficulty(int& difficulty) {
    if (!demoMode_ && chunkCounter_ % CHUNKS_PER_DIFFICULTY == 0) difficulty += 1;
    RunStats::get().difficulty = difficulty_;
}

const std::string* Scroller::getRandomLevelName() {
    const LevelsData* levels = Gamedata::getInstance()->getLevelsData();
    if (!levels) return nullptr;
    // A chunk left out of the registry (missing, unreadable, wrong size) is never drawn:
    // draw again a few times, then take the first chunk that was loaded.
    for (int attempt = 0; attempt < MAX_DRAWS; ++attempt) {
        const std::string* name = levels->getRandomLevelForDifficulty(LevelsData::KIND_NONE, difficulty_);
        if (!name) name = levels->getRandomLevel();
        if (!name) return nullptr;
        if (!registry_ || registry_->hasMapData(*name)) return name;
    }
    if (registry_)
        for (const std::string& name : levels->getLevelNames())
            if (registry_->hasMapData(name)) return &name;
    return nullptr;
}

void Scroller::warmCaches() {
    // Every neighbourhood of a block is resolved once now (the cache is saved with the
    // autotiling, so only a first launch does the search here), and the destroyed-tile
    // statistic exists: breaking ground in play then only reads and counts.
    if (TileData* tiles = Gamedata::getInstance()->getTileData()) {
        int states[9];
        for (int key = 0; key < 256; ++key) {
            for (int i = 0, bit = 0; i < 9; ++i)
                states[i] = i == 4 ? MapData::BLOC_SOLID : (((key >> bit++) & 1) ? MapData::BLOC_SOLID : MapData::BLOC_EMPTY);
            tiles->resolveNeighbourhood(states);
        }
    }
    StatsManager::getInstance()->getStat(Stat::STAT_DESTROY_TILE);
}

ScrollableLayer* Scroller::newChunkLayer() {
    return new ScrollableLayer(layer_, world_, explosion_, enemyPool_, tilesPool_, boxPool_, elementPool_, coinPool_,
                               hero_, blood_, registry_);
}

void Scroller::layOut(ScrollableLayer* chunk, const eng::Vec2& at) {
    const std::string* name = getRandomLevelName();
    if (name) {
        chunk->construct(*name);
        ++RunStats::get().chunksPlaced;
    } else {
        ENG_LOG_REPEATED_WARNING("Scroller: no level chunk to lay out");
    }
    chunk->setPosition(at);
}

void Scroller::deleteChunks() {
    pending_ = nullptr;
    spare_.clear();
    active_.clear();
    for (ScrollableLayer* c : layers_) delete c;
    layers_.clear();
}

void Scroller::recycleChunks() {
    // Each layer gives back the grids it holds and parks its blocks; the objects are kept,
    // so a new title neither frees nor makes a block.
    for (ScrollableLayer* c : layers_) c->reset(true);
    pending_ = nullptr;
    spare_.clear();
    active_.clear();
    const ChunkSize& chunk = registry_->getChunkSize();
    while (layers_.size() < (size_t)kChunkLayers) {
        layers_.push_back(newChunkLayer());
        layers_.back()->reserveBlocks(chunk.columns * chunk.rows);
    }
}

void Scroller::reset() {
    setDifficulty(0);
    chunksStreamed_ = 0;
    chunkCounter_ = 0;

    // Each band takes its colour of the current scheme; a band the scheme does not colour is
    // white, not left in the colour of an earlier scheme.
    const Ambiant* ambiance = AmbiantManager::getInstance()->getCurrentAmbiant();
    for (size_t i = 0; i < parallax_.size(); ++i) {
        parallax_[i]->reset();
        parallax_[i]->setColor(ambiance->getLayerColorAt(parallaxSlot_[i]));
    }
    if (enemyPool_) enemyPool_->reset(hero_ ? hero_->getHeroNode() : nullptr);
    if (boxPool_) boxPool_->reset();
    if (elementPool_) elementPool_->reset();
    if (coinPool_) coinPool_->reset();
    if (explosion_) explosion_->reset();

    recycleChunks();
    nextX_ = 0.f;
    switchX_ = 0.f;

    for (ParallaxLayer* p : parallax_) p->init(heroX());

    ScrollableLayer* a = layers_[0];
    layOut(a, eng::Vec2(0.f, 0.f));
    active_.push_back(a);
    ++chunkCounter_;
    updateDifficulty(difficulty_);
    switchX_ = a->getLayerWidth();
    nextX_ += a->getLayerWidth();

    ScrollableLayer* b = layers_[1];
    layOut(b, eng::Vec2(a->getLayerWidth(), 0.f));
    nextX_ += b->getLayerWidth();
    active_.push_back(b);
    ++chunkCounter_;
    a->setNext(b);
    b->setPrev(a);
    a->init(false);
    b->init(false);
    updateDifficulty(difficulty_);

    spare_.push_back(layers_[2]);
}

void Scroller::update(float dt, float cameraLeft, float speedX, float speedY) {
    PlayerCamera* camera = PlayerCamera::getInstance();
    float offsetX = camera ? camera->getOffset().x : 0.f;
    for (ParallaxLayer* p : parallax_) p->update(dt, speedX, speedY, heroX() - offsetX);

    if (enemyPool_) enemyPool_->update(dt);
    if (boxPool_) boxPool_->update(dt);
    if (elementPool_) elementPool_->update(dt);
    if (coinPool_) coinPool_->update(dt);
    if (explosion_) explosion_->update(dt);
    if (blood_) blood_->update(dt);

    const int vehicle = hero_ ? hero_->getHeroVehicleKind() : 0;
    const LevelsData* levels = Gamedata::getInstance()->getLevelsData();
    for (ScrollableLayer* chunk : active_) {
        if (vehicle != 0 && chunk->getMapType() != vehicle) {
            const std::string* name = levels ? levels->getRandomLevelForDifficulty(vehicle, chunksStreamed_) : nullptr;
            if (name && registry_->hasMapData(*name)) {
                chunk->dynamicMapDataUpdate(*name, vehicle);
                if (chunk->getMapType() == vehicle) ++RunStats::get().vehicleChunks;
            }
        } else if (vehicle == 0 && chunk->getMapType() != 0) {
            chunk->resetMapDataUpdate();
        }
        chunk->update(dt);
    }

    const float end = switchX_;
    if (cameraLeft > end - PREPARE_DISTANCE && !pending_) {
        if (spare_.empty() || active_.empty()) return;
        unsigned long r = (unsigned long)lrand48();
        size_t index = std::min((size_t)(r % spare_.size()), spare_.size() - 1);
        pending_ = spare_[index];
        spare_.erase(spare_.begin() + (std::ptrdiff_t)index);

        ++chunkCounter_;
        updateDifficulty(difficulty_);
        ++chunksStreamed_;

        pending_->reset(false);
        layOut(pending_, eng::Vec2(nextX_, 0.f));
        ScrollableLayer* last = active_.back();
        last->setNext(pending_);
        pending_->setPrev(last);
        last->init(false);
        pending_->init(true);
        return;
    }
    if (cameraLeft > end && pending_) {
        ScrollableLayer* first = active_.front();
        first->reset(true);
        spare_.push_back(first);
        ScrollableLayer* last = active_.back();
        active_.front() = last;
        active_.back() = pending_;
        nextX_ += pending_->getLayerWidth();
        switchX_ += last->getLayerWidth();
        pending_ = nullptr;
    }
}
