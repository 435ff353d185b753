#pragma once
// Owns every block sprite and body and lends them to ground blocks near the
// screen. Made up front: 50 ordinary ground tiles, 50 background tiles and
// 10 tiles of every special kind of the "tiles" section; the pool grows by
// one tile (with a log line) when a request finds its free list empty, and
// never shrinks. Free lists are first-in first-out.
//
// Also exposes the autotiling pattern table (52 patterns).
#include <box2d/box2d.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace eng {
class Node;
}
#include "world/TileDescriptor.h"

class BasePoolTile;

class TilesPool {
public:
    /// Tiles made up front for ordinary ground and for the background.
    static constexpr int INITIAL_TILES = 50;
    /// Tiles made up front for every special kind.
    static constexpr int INITIAL_SPECIAL_TILES = 10;
    /// Suffix the up-front ground and background tiles are made with.
    static constexpr const char* INITIAL_SUFFIX = "_01";

    TilesPool(eng::Node* layer, b2World* world);
    ~TilesPool();
    TilesPool(const TilesPool&) = delete;
    TilesPool& operator=(const TilesPool&) = delete;

    /// A free tile of that kind showing `suffix` (special kinds keep their single sprite).
    /// Null only for a special kind the "tiles" section does not have.
    BasePoolTile* getAvailableTile(const std::string& suffix, int kind);
    /// Back to the free list of its kind (disable it first).
    void setTileAsAvailable(BasePoolTile* tile);

    /// Makes tiles of `kind` up front until `total` exist (never fewer than made already).
    /// The streamer sizes the pool this way for the largest screenful its chunks can show.
    void reserve(int kind, int total);
    /// Tiles of a kind made so far (up front and on demand).
    int getMadeCount(int kind) const;

    /// Tiles made so far for ordinary ground and the background (one per pair up front).
    int getCreatedCount() const { return createdCount_; }
    /// Free tiles of a kind now.
    size_t getFreeCount(int kind) const;

    // --- the autotiling table ----------------------------------------------
    static int getTilesCount();
    static const std::pair<std::string, std::string>& getTileMapAt(int i);
    static const std::map<std::string, std::string>& getTilesMap();

private:
    /// A first-in first-out list over a ring buffer: taking and giving back never
    /// allocate; only growing past its capacity does (when the pool grows).
    class Queue {
    public:
        void reserve(size_t n);
        bool empty() const { return count_ == 0; }
        size_t size() const { return count_; }
        void push(BasePoolTile* t);
        BasePoolTile* pop();

    private:
        std::vector<BasePoolTile*> ring_;
        size_t head_ = 0;
        size_t count_ = 0;
    };

    static TileDescriptor descriptorOf(int kind);
    Queue* queueOf(int kind);
    BasePoolTile* makeTile(int kind, const std::string& suffix);

    eng::Node* layer_;
    b2World* world_;
    Queue ground_;
    Queue background_;
    std::map<int, Queue> special_;
    int createdCount_ = 0;
    std::map<int, int> made_;  ///< tiles made per kind
    std::vector<BasePoolTile*> all_;  ///< every tile made, owned
};
