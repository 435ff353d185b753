#pragma once
// One chunk placed in the world. The streamer owns three and recycles them:
// it lays a chunk file out on one (`construct`), moves it to its place in the
// row (`setPosition`), links it to its neighbours and updates it every frame.
// The update lends sprites to the blocks near the screen and brings the
// chunk's enemies, boxes and elements to life just before they scroll into
// view. As the destruction listener of its blocks it re-tiles the neighbours
// of a destroyed block (across chunk borders too), wipes the blood on it,
// throws debris, may shake the screen and may drop a coin. While the hero
// rides a vehicle, the part of the chunk still off screen is overlaid with a
// vehicle chunk.
//
// Not an engine node: the blocks' sprites live on the shared world layer.
//
// Block slots are kept per cell index for the life of the layer: a cell that
// is empty in the chunk laid out now parks its block instead of deleting it,
// and every cell gets its block object on the first layout, so laying out
// later chunks allocates nothing.
#include <box2d/box2d.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/Types.h"
#include "world/ObjectDescriptor.h"
#include "world/TileDestructionListener.h"

namespace eng {
class Node;
struct TMXLayer;
}  // namespace eng
class BoxesPool;
class Blood;
class CollectableCoinsPool;
class ElementsPool;
class EnnemisPool;
class Explosion;
class GroundTile;
class MapData;
class MapDatas;
class TilesPool;
class WorldHero;
struct CameraView;
struct TileDescriptor;

class ScrollableLayer : public TileDestructionListener {
public:
    /// Offset from an object's tile-map position to where it is placed, pixels.
    static constexpr float OBJECT_OFFSET_X = -70.f;
    static constexpr float OBJECT_OFFSET_Y = 45.f;
    /// Width of the strip right of the screen in which objects come to life, pixels.
    static constexpr float SPAWN_STRIP = 100.f;
    /// A destroyed block farther than this right of the hero may drop a coin, pixels.
    static constexpr float COIN_DISTANCE = 100.f;
    /// Strength of the screen shake of a destroyed block (one time in two).
    static constexpr float DESTRUCTION_SHAKE = 0.8f;
    /// Frame the debris is cut from when the block's sprite has no name.
    static constexpr const char* DEFAULT_DEBRIS_FRAME = "sand.png";
    /// The "boxes" id that stands for a random weapon box (305 to 310).
    static constexpr int BOX_RANDOM_WEAPON = 304;

    ScrollableLayer(eng::Node* layer, b2World* world, Explosion* explosion, EnnemisPool* enemies,
                    TilesPool* tilesPool, BoxesPool* boxes, ElementsPool* elements, CollectableCoinsPool* coins,
                    WorldHero* hero, Blood* blood, MapDatas* registry);
    ~ScrollableLayer() override;
    ScrollableLayer(const ScrollableLayer&) = delete;
    ScrollableLayer& operator=(const ScrollableLayer&) = delete;

    /// Lays out chunk `name`: grids from the registry, one block per solid cell, the objects.
    /// The blocks are left parked; setPosition places them.
    void construct(const std::string& name);
    /// Places the chunk with its origin at `p` (world pixels): blocks revived, objects ready to spawn.
    void setPosition(const eng::Vec2& p);
    const eng::Vec2& getPosition() const { return position_; }
    /// W × (T − 1) of the ground grid, pixels.
    float getLayerWidth() const { return layerWidth_; }
    /// 0, or the vehicle kind whose chunk is overlaid.
    int getMapType() const { return mapType_; }

    /// Neighbouring chunk layers; their ground grids are linked for cross-border lookups.
    void setNext(ScrollableLayer* next);
    void setPrev(ScrollableLayer* prev);
    ScrollableLayer* getNext() const { return next_; }
    ScrollableLayer* getPrev() const { return prev_; }
    /// Re-tiles the blocks of the first and the last column (after a neighbour was linked).
    void init(bool log);
    /// Per frame: block visibility, then spawning in the strip right of the screen.
    void update(float dt);
    void tileDestructed(GroundTile* tile) override;
    /// Re-tiles the block at (col, row) when the cell is solid and holds a block.
    void updateTile(int col, int row, bool fromDestroy);
    /// Parks every block; with `giveBack` the grids also go back to the registry.
    void reset(bool giveBack);

    // --- vehicle overlay ------------------------------------------------------------------
    /// Overlays the vehicle chunk `name` of `kind` on the cells right of the screen.
    void dynamicMapDataUpdate(const std::string& name, int kind);
    /// Restores the chunk's own content right of the screen and gives the vehicle chunk back.
    void resetMapDataUpdate();
    /// Gives the vehicle chunk's grids back to the registry.
    void resetVehicleMapData();

    /// Makes the block objects of `cells` cells up front (parked), so that the first layout of a
    /// chunk on this layer allocates nothing either.
    void reserveBlocks(int cells);

    /// Centre of cell `index` of `grid` relative to the chunk origin.
    void tilePositionFromIndex(int index, const MapData* grid, eng::Vec2& out) const;
    /// Fills `grid` from a tile layer: solid for a non-zero id.
    void initMapData(MapData* grid, const eng::TMXLayer& layer, int count);

    // --- reading ---------------------------------------------------------------------------
    const std::vector<GroundTile*>& getBlocks() const { return blocks_; }
    const std::vector<GroundTile*>& getBackgroundBlocks() const { return bgBlocks_; }
    /// The block of cell (col, row) of the ground grid, or null.
    GroundTile* getBlock(int col, int row) const;
    MapData* getMapData() const { return mapData_; }
    MapData* getBgMapData() const { return bgMapData_; }
    MapData* getVehicleMapData() const { return vehicleMapData_; }
    const std::string& getChunkName() const { return chunkName_; }
    const std::string& getVehicleChunkName() const { return vehicleName_; }
    const std::vector<ObjectDescriptor>& getEnnemis() const { return enemies_; }
    const std::vector<ObjectDescriptor>& getBoxes() const { return boxes_; }
    const std::vector<ObjectDescriptor>& getElements() const { return elements_; }
    /// Reads the objects of `grid`'s file into the three lists (positions relative to the origin).
    void constructObjects(const MapData* grid);

private:
    enum class Kind { GROUND, BACKGROUND };
    /// Lays out cell `index` of `grid` with tile id `gid`.
    void layoutCell(Kind kind, int index, MapData* grid, unsigned gid);
    void overlay(MapData* v, MapData* vb, int kind);
    void overlayCells(Kind kind, MapData* source, MapData* own, const eng::TMXLayer* layer);
    void placeObjects();
    void spawnObjects();

    /// What the per-frame visibility test reads of one block slot.
    struct BlockState {
        GroundTile* block = nullptr;
        eng::Vec2 position;
        eng::Vec2 margin;
        bool destroyed = false;
        bool lit = false;  ///< holds a tile
    };
    /// The notes of one kind of slots (ground or background), kept beside the slots so that a
    /// frame in which only the view moved reads no block but those that change sides. When
    /// every placed block sits on its column's x and its row's y with one margin (as layouts
    /// place them), the test is made once per column and per row, and only the blocks of the
    /// rows and columns that crossed an edge of the view are asked.
    struct BlockNotes {
        std::vector<BlockState> slots;
        int width = 0;         ///< cells a row; 0 when there is no grid
        bool byLines = false;  ///< the column and row answers stand for every block
        eng::Vec2 margin;
        std::vector<float> colX, rowY;      ///< NaN where no placed block is
        std::vector<uint8_t> colIn, rowIn;  ///< the last frame's answers
        std::vector<uint8_t> colNow, rowNow;
    };
    static void noteBlock(BlockState& note, GroundTile* block);
    /// Every block asked in slot order, its notes taken anew; false when a block is left
    /// other than its test says (see below).
    static bool walkBlocks(const std::vector<GroundTile*>& blocks, BlockNotes& notes, int width,
                           const CameraView* view);
    /// Only the blocks the notes say may take or give back a tile, in slot order. False when
    /// a block did not end as its notes expect (a pool without a tile for it): the next frame
    /// then asks every block, as each frame would.
    static bool updateChangedBlocks(BlockNotes& notes, const CameraView* view);
    static void lineAnswers(BlockNotes& notes, const CameraView* view);
    void giveBackGrid(MapData*& grid, const std::string& name);
    static const eng::TMXLayer* findLayer(const MapData* grid, const char* name);
    float heroX();

    std::vector<GroundTile*> blocks_;
    std::vector<GroundTile*> bgBlocks_;
    /// Blocks kept for cells that are empty in the current chunk (same index as the slots).
    std::vector<GroundTile*> spareBlocks_;
    std::vector<GroundTile*> spareBgBlocks_;
    std::vector<ObjectDescriptor> enemies_;
    std::vector<ObjectDescriptor> boxes_;
    std::vector<ObjectDescriptor> elements_;
    Explosion* explosion_;
    EnnemisPool* enemyPool_;
    BoxesPool* boxPool_;
    ElementsPool* elementPool_;
    CollectableCoinsPool* coinPool_;
    MapData* mapData_ = nullptr;
    MapData* bgMapData_ = nullptr;
    MapData* vehicleMapData_ = nullptr;
    MapData* vehicleBgMapData_ = nullptr;
    std::string vehicleName_;
    MapDatas* registry_;
    eng::Node* layer_;
    b2World* world_;
    TilesPool* tilesPool_;
    WorldHero* hero_;
    float layerWidth_ = 0.f;
    ScrollableLayer* next_ = nullptr;
    ScrollableLayer* prev_ = nullptr;
    Blood* blood_;
    std::string chunkName_;
    int mapType_ = 0;
    eng::Vec2 position_;

    std::string scratchName_;       ///< "<name>_bg" without allocating
    std::vector<int> scratchStates_;

    BlockNotes blockNotes_;
    BlockNotes bgNotes_;
    /// Set by everything that changes blocks other than the per-frame test (layout, placing,
    /// linking, destruction, re-tiling, overlays): the next update asks every block.
    bool blocksChanged_ = true;
};
