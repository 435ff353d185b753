/*
 * Keeps parked tiles in one queue per kind, lends them out and takes them back, making new ones
 * only when a queue runs dry or reserve asks for more. Every tile is also recorded in all_, which
 * owns it whether it is lent or free; the queues hold plain pointers. Special kinds come from the
 * tile data and get their queues on demand. A borrower returns a tile through setTileAsAvailable,
 * which finds the queue by the tile's own type.
 */
#include "world/TilesPool.h"

#include "app/RunStats.h"
#include "base/Log.h"
#include "data/Gamedata.h"
#include "world/BgTile.h"
#include "world/TileData.h"
#include "world/TileInPool.h"

void TilesPool::Queue::reserve(size_t n) {
    if (n <= ring_.size()) return;
    std::vector<BasePoolTile*> grown(n, nullptr);
    // Unwraps the ring so the oldest tile lands in slot 0. With 4 slots, head_ 3 and count_ 2, the
    // tiles in slots 3 and 0 move to slots 0 and 1, which is why head_ restarts at 0.
    for (size_t i = 0; i < count_; ++i) grown[i] = ring_[(head_ + i) % ring_.size()];
    ring_.swap(grown);
    head_ = 0;
}

void TilesPool::Queue::push(BasePoolTile* t) {
    // Growing before the write also keeps the modulo below from dividing by zero on a ring that
    // has no slots yet.
    if (count_ == ring_.size()) reserve(ring_.empty() ? 16 : ring_.size() * 2);
    ring_[(head_ + count_) % ring_.size()] = t;
    ++count_;
}

BasePoolTile* TilesPool::Queue::pop() {
    if (count_ == 0) return nullptr;
    BasePoolTile* t = ring_[head_];
    head_ = (head_ + 1) % ring_.size();
    --count_;
    return t;
}

TileDescriptor TilesPool::descriptorOf(int kind) {
    TileData* data = Gamedata::getInstance()->getTileData();
    TileDescriptor d = data ? data->getTData(kind) : TileDescriptor();
    // A kind missing from the data still makes tiles that go back to its own free list.
    d.id = kind;
    return d;
}

TilesPool::TilesPool(eng::Node* layer, b2World* world) : layer_(layer), world_(world) {
    eng::logDebug("creating tiles");
    // Room for a pool that doubles once; the rings never allocate below that.
    ground_.reserve(INITIAL_TILES * 2);
    background_.reserve(INITIAL_TILES * 2);
    all_.reserve(INITIAL_TILES * 4 + 64);
    for (int i = 0; i < INITIAL_TILES; ++i) {
        ground_.push(makeTile(1, INITIAL_SUFFIX));
        background_.push(makeTile(0, INITIAL_SUFFIX));
        // Counts once per pair, so after this loop it reads 50 while 100 tiles exist; made_ has
        // the exact number per kind.
        ++createdCount_;
    }
    if (TileData* data = Gamedata::getInstance()->getTileData()) {
        for (const auto& entry : *data) {
            if (entry.first <= 1) continue;
            Queue& q = special_[entry.first];
            q.reserve(INITIAL_SPECIAL_TILES * 2);
            for (int i = 0; i < INITIAL_SPECIAL_TILES; ++i) q.push(makeTile(entry.first, ""));
        }
    }
    eng::logDebug("finished creating tiles %d", createdCount_);
}

TilesPool::~TilesPool() {
    // Lent tiles are deleted too, so no borrower may use one after the pool is gone.
    for (BasePoolTile* t : all_) delete t;
}

BasePoolTile* TilesPool::makeTile(int kind, const std::string& suffix) {
    BasePoolTile* t = nullptr;
    if (kind == 0) {
        t = new BgTile(layer_, suffix);
    } else if (kind == 1) {
        t = new TileInPool(layer_, world_, suffix, descriptorOf(1));
    } else {
        TileData* data = Gamedata::getInstance()->getTileData();
        // Null is returned before anything is recorded, so all_ and made_ count real tiles only.
        if (!data || !data->hasTData(kind)) return nullptr;
        t = new TileInPool(layer_, world_, suffix, data->getTData(kind));
    }
    all_.push_back(t);
    ++made_[kind];
    return t;
}

void TilesPool::reserve(int kind, int total) {
    // Lent tiles count as made. With 50 made, a total of 120 gives 70 missing; if all 50 are free,
    // the ring is asked to hold 50 + 70 + 16 = 136.
    int missing = total - getMadeCount(kind);
    if (missing <= 0) return;
    if (kind >= 2) {
        // Checked before queueOf, which would otherwise add an empty queue for an unknown kind.
        TileData* data = Gamedata::getInstance()->getTileData();
        if (!data || !data->hasTData(kind)) return;
    }
    eng::logDebug("reserving %d more tiles of kind %d", missing, kind);
    Queue* q = queueOf(kind);
    q->reserve(q->size() + (size_t)missing + 16);
    all_.reserve(all_.size() + (size_t)missing + 64);
    const char* suffix = kind >= 2 ? "" : INITIAL_SUFFIX;
    for (int i = 0; i < missing; ++i)
        if (BasePoolTile* t = makeTile(kind, suffix)) q->push(t);
}

int TilesPool::getMadeCount(int kind) const {
    auto it = made_.find(kind);
    return it == made_.end() ? 0 : it->second;
}

TilesPool::Queue* TilesPool::queueOf(int kind) {
    if (kind == 0) return &background_;
    if (kind == 1) return &ground_;
    // Creates the queue on first use. Map nodes do not move, so the pointer stays valid when other
    // kinds are added.
    return &special_[kind];
}

BasePoolTile* TilesPool::getAvailableTile(const std::string& suffix, int kind) {
    if (kind >= 2) {
        auto it = special_.find(kind);
        if (it != special_.end() && !it->second.empty()) return it->second.pop();
        BasePoolTile* t = makeTile(kind, "");
        if (t) ++RunStats::get().tilesCreated;
        return t;
    }
    Queue& q = kind == 0 ? background_ : ground_;
    BasePoolTile* tile = nullptr;
    if (q.empty()) {
        eng::logDebug("created new tile for name %s", suffix.c_str());
        ++createdCount_;
        eng::logDebug("total tiles count %d", createdCount_);
        // Made with the initial suffix and renamed below, like the tiles made up front. The
        // constructor's suffix decides whether a ground tile gets a decoration sprite at all, so
        // passing the requested one here would make tiles that differ.
        tile = makeTile(kind, INITIAL_SUFFIX);
        ++RunStats::get().tilesCreated;
    } else {
        tile = q.pop();
    }
    tile->setTileName(suffix);
    return tile;
}

void TilesPool::setTileAsAvailable(BasePoolTile* tile) {
    if (!tile) return;
    // Nothing here detects a tile that is already free. Give each one back once per loan, or the
    // same tile would be lent to two borrowers.
    queueOf(tile->getType())->push(tile);
}

size_t TilesPool::getFreeCount(int kind) const {
    if (kind == 0) return background_.size();
    if (kind == 1) return ground_.size();
    auto it = special_.find(kind);
    return it == special_.end() ? 0 : it->second.size();
}

int TilesPool::getTilesCount() { return TileData::PATTERNS_COUNT; }

const std::pair<std::string, std::string>& TilesPool::getTileMapAt(int i) { return TileData::getPatternAt(i); }

const std::map<std::string, std::string>& TilesPool::getTilesMap() { return TileData::getPatternsMap(); }
