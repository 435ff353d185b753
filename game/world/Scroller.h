#pragma once
// Builds the endless world. Owns the chunk registry, the tile pool, the
// debris system, the box, element and coin pools, the parallax bands and
// three chunk layers that it recycles: two placed side by side under the
// camera and a third prepared to their right as the camera's left edge comes
// within 100 pixels of the end of the first. Each new chunk is drawn at
// random for the current difficulty, which rises every fourth chunk during a
// run (never in the title's demo run). While the hero rides a vehicle the
// chunks are overlaid with chunks of that vehicle's kind.
//
// Game creates it once; calls reset at each title (after setDemoMode(true)),
// setDemoMode at each switch between demo and play, update every frame and
// gameOver at each game over.
#include <box2d/box2d.h>

#include <map>
#include <string>
#include <vector>

#include "base/Types.h"

namespace eng {
class Node;
}
class BoxesPool;
class Blood;
class BulletsPool;
class CollectableCoinsPool;
class ElementsPool;
class EnnemisPool;
class Explosion;
class MapDatas;
class ParallaxLayer;
class ScrollableLayer;
class TilesPool;
class WorldHero;

class Scroller {
public:
    /// Pieces of debris shared by every chunk, and the frame they are cut from by default.
    static constexpr int DEBRIS_COUNT = 80;
    static constexpr const char* DEBRIS_FRAME = "sand.png";
    /// A new chunk is prepared when the camera's left edge is this close to the end of the first.
    static constexpr float PREPARE_DISTANCE = 100.f;
    /// Chunks between two difficulty steps.
    static constexpr int CHUNKS_PER_DIFFICULTY = 4;
    /// Draws of a level name before giving up on chunks that were left out of the registry.
    static constexpr int MAX_DRAWS = 8;

    /// Builds the pools and parses every level chunk. `hero` is the player as the world sees it.
    Scroller(eng::Node* layer, b2World* world, WorldHero* hero, Blood* blood, EnnemisPool* enemies,
             BulletsPool* bullets);
    ~Scroller();
    Scroller(const Scroller&) = delete;
    Scroller& operator=(const Scroller&) = delete;

    /// A fresh world from x = 0: two chunks placed, one spare. The three chunk layers are
    /// recycled rather than rebuilt (their grids go back, their blocks are parked).
    void reset();
    /// `cameraLeft`: world x of the screen's left edge; speeds: the hero's, m/s.
    void update(float dt, float cameraLeft, float speedX, float speedY);
    /// Demo run on or off; leaving it sets the difficulty to 1.
    void setDemoMode(bool demo);
    /// The enemies stop aiming at the hero.
    void gameOver();
    /// Outside demo mode, one more when the chunk counter is a multiple of 4.
    void updateDifficulty(int& difficulty);
    /// An ordinary chunk for the current difficulty, else any chunk; never one that the registry
    /// left out; null when there is none.
    const std::string* getRandomLevelName();

    // --- reading ------------------------------------------------------------------
    const std::vector<ScrollableLayer*>& getActiveChunks() const { return active_; }
    const std::vector<ScrollableLayer*>& getSpareChunks() const { return spare_; }
    ScrollableLayer* getPendingChunk() const { return pending_; }
    float getNextX() const { return nextX_; }
    float getSwitchX() const { return switchX_; }
    int getDifficulty() const { return difficulty_; }
    void setDifficulty(int d);
    int getChunksStreamed() const { return chunksStreamed_; }
    int getChunkCounter() const { return chunkCounter_; }
    bool isDemoMode() const { return demoMode_; }
    TilesPool* getTilesPool() const { return tilesPool_; }
    MapDatas* getRegistry() const { return registry_; }
    Explosion* getExplosion() const { return explosion_; }
    BoxesPool* getBoxesPool() const { return boxPool_; }
    ElementsPool* getElementsPool() const { return elementPool_; }
    CollectableCoinsPool* getCoinsPool() const { return coinPool_; }
    EnnemisPool* getEnnemisPool() const { return enemyPool_; }
    /// The bands that could be built, back to front.
    const std::vector<ParallaxLayer*>& getParallaxLayers() const { return parallax_; }

    /// Fills every free grid of the chunks `names` (and their background twins) once, so that
    /// laying a chunk out later never has to size a grid's storage in the middle of play.
    /// Returns, per block kind, the most blocks of that kind in one column of any chunk.
    static std::map<int, int> warmGrids(MapDatas& registry, const std::vector<std::string>& names);
    /// Tiles of each kind that one screenful (with the blocks' visibility margins) can need at most,
    /// from the column counts that warmGrids returns.
    static std::map<int, int> tilesNeeded(const std::map<int, int>& perColumn, int tileSize, int rows);

    /// Test hook: the pools the chunk layers made from now on call (not owned; the
    /// streamer's own pools stay owned and are freed with it).
    void setPoolsForTesting(EnnemisPool* enemies, BoxesPool* boxes, ElementsPool* elements,
                            CollectableCoinsPool* coins);

private:
    ScrollableLayer* newChunkLayer();
    void warmCaches();
    void layOut(ScrollableLayer* chunk, const eng::Vec2& at);
    void deleteChunks();
    void recycleChunks();
    float heroX() const;

    /// The three chunk layers, made at the first reset and recycled for the life of the streamer.
    std::vector<ScrollableLayer*> layers_;
    std::vector<ScrollableLayer*> active_;
    std::vector<ScrollableLayer*> spare_;
    ScrollableLayer* pending_ = nullptr;
    float nextX_ = 0.f;
    float switchX_ = 0.f;
    Explosion* explosion_ = nullptr;
    Blood* blood_;
    EnnemisPool* enemyPool_;
    BoxesPool* boxPool_ = nullptr;
    ElementsPool* elementPool_ = nullptr;
    TilesPool* tilesPool_ = nullptr;
    CollectableCoinsPool* coinPool_ = nullptr;
    std::vector<ParallaxLayer*> parallax_;
    /// Which band file each built band comes from (its colour of the scheme follows it).
    std::vector<int> parallaxSlot_;
    WorldHero* hero_;
    eng::Node* layer_;
    b2World* world_;
    MapDatas* registry_ = nullptr;
    bool demoMode_ = false;
    int difficulty_ = 0;
    int chunksStreamed_ = 0;
    int chunkCounter_ = 0;

    // Owned pools, kept apart from the ones the chunk layers call (tests swap those).
    BoxesPool* ownBoxPool_ = nullptr;
    ElementsPool* ownElementPool_ = nullptr;
    CollectableCoinsPool* ownCoinPool_ = nullptr;
};
