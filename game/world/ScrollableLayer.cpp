/*
 * Turns one chunk into ground and background blocks, shows and hides them as the camera moves,
 * spawns the chunk's objects and can overlay a vehicle chunk. construct() borrows grids and fills
 * cells, but ends by resetting positions and links, so setPosition(), setPrev() and setNext() must
 * follow it. update() then runs per frame, working from notes taken of the blocks. Code that
 * moves, breaks or re-kinds blocks must set `blocksChanged_`, or those notes go stale. Borrowed
 * grids are returned under the stored chunk or vehicle name.
 */
#include "world/ScrollableLayer.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "2d/Node.h"
#include "base/Log.h"
#include "base/Value.h"
#include "data/Gamedata.h"
#include "data/ObjectsData.h"
#include "effects/Blood.h"
#include "effects/Explosion.h"
#include "enemies/EnnemisPool.h"
#include "enemies/Ennemy.h"
#include "io/TMXMap.h"
#include "mapobjects/BoxesPool.h"
#include "mapobjects/CollectableCoinsPool.h"
#include "mapobjects/ElementsPool.h"
#include "player/PlayerCamera.h"
#include "world/BasePoolTile.h"
#include "world/GroundTile.h"
#include "world/MapData.h"
#include "world/MapDatas.h"
#include "world/TileData.h"
#include "world/TileInPool.h"
#include "world/WorldHero.h"

namespace {
constexpr const char* kPlainLayer = "plain";
constexpr const char* kPlainBackLayer = "plain_back";
// The same number as MapDatas::MAX_OBJECTS_PER_GROUP, so a list filled from one full group does
// not have to grow.
constexpr size_t kObjectsReserve = 64;

// Returns a reference, so the fallback for missing tile data is static and outlives the call.
const TileDescriptor& descriptorOf(int id) {
    static const TileDescriptor none;
    TileData* data = Gamedata::getInstance()->getTileData();
    return data ? data->getTData(id) : none;
}

// An index outside the layer reads as 0, an empty cell, so a layer shorter than its grid leaves
// the remaining cells without ground.
unsigned gidAt(const eng::TMXLayer& layer, int index) {
    return index >= 0 && index < (int)layer.gids.size() ? layer.gids[(size_t)index] : 0u;
}
}  // namespace

ScrollableLayer::ScrollableLayer(eng::Node* layer, b2World* world, Explosion* explosion, EnnemisPool* enemies,
                                 TilesPool* tilesPool, BoxesPool* boxes, ElementsPool* elements,
                                 CollectableCoinsPool* coins, WorldHero* hero, Blood* blood, MapDatas* registry)
    : explosion_(explosion),
      enemyPool_(enemies),
      boxPool_(boxes),
      elementPool_(elements),
      coinPool_(coins),
      registry_(registry),
      layer_(layer),
      world_(world),
      tilesPool_(tilesPool),
      hero_(hero),
      blood_(blood) {
    enemies_.reserve(kObjectsReserve);
    boxes_.reserve(kObjectsReserve);
    elements_.reserve(kObjectsReserve);
    chunkName_.reserve(64);
    vehicleName_.reserve(64);
    scratchName_.reserve(64);
}

// Returns the borrowed grids while their names are still known, then unhooks the neighbours so
// that neither keeps a pointer to this layer or its grid. A neighbour already linked to another
// layer is left alone. Live and spare blocks can both be deleted without a double delete, since a
// block is in one list or the other.
ScrollableLayer::~ScrollableLayer() {
    resetVehicleMapData();
    giveBackGrid(mapData_, chunkName_);
    scratchName_.assign(chunkName_).append(MapDatas::BACKGROUND_SUFFIX);
    giveBackGrid(bgMapData_, scratchName_);
    if (prev_ && prev_->next_ == this) prev_->setNext(nullptr);
    if (next_ && next_->prev_ == this) next_->setPrev(nullptr);
    for (auto* list : {&blocks_, &bgBlocks_, &spareBlocks_, &spareBgBlocks_})
        for (GroundTile* t : *list) delete t;
}

// The pointer is taken by reference and cleared, so a second call does nothing. The reset comes
// first because the next borrower must not inherit destroyed cells or links to old neighbours.
void ScrollableLayer::giveBackGrid(MapData*& grid, const std::string& name) {
    if (!grid) return;
    grid->reset();
    if (registry_) registry_->setMapDataAvailable(name, grid);
    grid = nullptr;
}

const eng::TMXLayer* ScrollableLayer::findLayer(const MapData* grid, const char* name) {
    if (!grid) return nullptr;
    for (const eng::TMXLayer& l : grid->getLayers())
        if (l.name == name) return &l;
    return nullptr;
}

float ScrollableLayer::heroX() {
    eng::Node* n = hero_ ? hero_->getHeroNode() : nullptr;
    return n ? n->getPositionX() : 0.f;
}

// --- layout -------------------------------------------------------------------------

void ScrollableLayer::initMapData(MapData* grid, const eng::TMXLayer& layer, int count) {
    if (!grid) return;
    if (count < 0) count = 0;
    scratchStates_.assign((size_t)count, MapData::BLOC_EMPTY);
    for (int i = 0; i < count; ++i)
        scratchStates_[(size_t)i] = gidAt(layer, i) != 0 ? MapData::BLOC_SOLID : MapData::BLOC_EMPTY;
    // init() also stores these as the initial states, which is what a later reset of the grid goes
    // back to.
    grid->init(scratchStates_);
}

void ScrollableLayer::tilePositionFromIndex(int index, const MapData* grid, eng::Vec2& out) const {
    int w = grid->getWidth();
    if (w <= 0) {
        out = eng::Vec2();
        return;
    }
    // In a grid 20 wide, index 45 is column 5 of row 2. The result is relative to the chunk;
    // setPosition() adds the place in the world.
    out = MapData::cellCentre(index % w, index / w, grid->getHeight(), grid->getTileSize());
}

// Makes one cell match its tile id. A cell has at most one block object, either live in `slots` or
// parked in `spares`, and changing between ground and air moves the pointer across. The rest of
// the class relies on this: an empty slot means no ground, and the destructor deletes both lists.
void ScrollableLayer::layoutCell(Kind kind, int index, MapData* grid, unsigned gid) {
    std::vector<GroundTile*>& slots = kind == Kind::GROUND ? blocks_ : bgBlocks_;
    std::vector<GroundTile*>& spares = kind == Kind::GROUND ? spareBlocks_ : spareBgBlocks_;
    // The two lists grow together, so an index valid in one is valid in the other.
    if ((int)slots.size() <= index) {
        slots.resize((size_t)index + 1, nullptr);
        spares.resize((size_t)index + 1, nullptr);
    }
    eng::Vec2 p;
    if (kind == Kind::GROUND) {
        tilePositionFromIndex(index, grid, p);
    } else {
        // Background cells use their own grid's size with the ground grid's tile size.
        int w = grid->getWidth();
        // Vertical placing still uses the background grid's own height; only the tile size comes
        // from the ground grid, to keep both layers on the same spacing.
        int t = mapData_ ? mapData_->getTileSize() : grid->getTileSize();
        p = MapData::cellCentre(w > 0 ? index % w : 0, w > 0 ? index / w : 0, grid->getHeight(), t);
    }
    GroundTile*& slot = slots[(size_t)index];
    GroundTile*& spare = spares[(size_t)index];
    if (gid == 0) {
        if (slot) {
            slot->resetPosition();
            spare = slot;
            slot = nullptr;
        }
        // Every cell owns a block object from the first layout on, so that later
        // chunks with ground here re-kind it instead of allocating.
        if (!spare) {
            spare = new GroundTile(layer_, p, world_, grid, index, this, tilesPool_,
                                   descriptorOf(kind == Kind::GROUND ? 1 : 0));
            spare->resetPosition();
        }
        return;
    }
    // Background blocks all use descriptor 0 whatever their tile id; the id decides only whether a
    // block is there.
    const TileDescriptor& d = descriptorOf(kind == Kind::GROUND ? (int)gid : 0);
    if (!slot && spare) {
        slot = spare;
        spare = nullptr;
    }
    if (slot) {
        slot->setEnabled(false);  // a sprite of the old kind or suffix goes back first
        slot->setInitialPosition(p);
        slot->setMapData(grid);
        slot->setTileDescriptor(d);
    } else {
        slot = new GroundTile(layer_, p, world_, grid, index, this, tilesPool_, d);
    }
}

namespace {
// Slots past the cells of the chunk laid out now (a smaller chunk) are parked and kept.
void parkFrom(std::vector<GroundTile*>& slots, std::vector<GroundTile*>& spares, size_t from) {
    // Starting from 0 parks the whole list, which construct() uses when a layer was not laid out.
    for (size_t i = from; i < slots.size(); ++i) {
        if (!slots[i]) continue;
        slots[i]->resetPosition();
        if (!spares[i]) {
            spares[i] = slots[i];
        } else {
            // Reached when the cell already has a parked block: deleting this one keeps the rule
            // of one block per cell.
            delete slots[i];
        }
        slots[i] = nullptr;
    }
}
}  // namespace

// Creates the block objects ahead of play, so that laying out a chunk of up to `cells` cells
// reuses them. For 520 cells that is up to 520 ground and 520 background blocks. Cells that
// already own a block are skipped, so a repeated call adds only what is missing.
void ScrollableLayer::reserveBlocks(int cells) {
    blocksChanged_ = true;
    if (cells <= 0) return;
    scratchStates_.reserve((size_t)cells);
    for (Kind kind : {Kind::GROUND, Kind::BACKGROUND}) {
        std::vector<GroundTile*>& slots = kind == Kind::GROUND ? blocks_ : bgBlocks_;
        std::vector<GroundTile*>& spares = kind == Kind::GROUND ? spareBlocks_ : spareBgBlocks_;
        if ((int)slots.size() < cells) {
            slots.resize((size_t)cells, nullptr);
            spares.resize((size_t)cells, nullptr);
        }
        BlockNotes& notes = kind == Kind::GROUND ? blockNotes_ : bgNotes_;
        if (notes.slots.size() < slots.size()) notes.slots.resize(slots.size());
        // Columns and rows are fewer than cells: room for any grid of this many cells.
        for (auto* line : {&notes.colX, &notes.rowY}) line->reserve((size_t)cells);
        for (auto* line : {&notes.colIn, &notes.rowIn, &notes.colNow, &notes.rowNow}) line->reserve((size_t)cells);
        for (int i = 0; i < cells; ++i) {
            if (slots[(size_t)i] || spares[(size_t)i]) continue;
            // Made without a grid or a real position; layoutCell() supplies both when the cell is
            // first filled.
            GroundTile* t = new GroundTile(layer_, eng::Vec2(), world_, nullptr, i, this, tilesPool_,
                                           descriptorOf(kind == Kind::GROUND ? 1 : 0));
            t->resetPosition();
            spares[(size_t)i] = t;
        }
    }
}

// Replaces whatever this layer held with the named chunk. If no grid is free, the layer ends up
// empty rather than keeping old blocks: all slots are parked and the object lists cleared.
void ScrollableLayer::construct(const std::string& name) {
    blocksChanged_ = true;
    // Grids still held (a layout without the streamer's reset) go back first.
    resetVehicleMapData();
    giveBackGrid(mapData_, chunkName_);
    scratchName_.assign(chunkName_).append(MapDatas::BACKGROUND_SUFFIX);
    giveBackGrid(bgMapData_, scratchName_);

    // Changed only now, because the grids above had to go back under the old name.
    chunkName_.assign(name);
    mapType_ = 0;
    layerWidth_ = 0.f;
    mapData_ = registry_ ? registry_->getMapData(name) : nullptr;
    bool groundLaid = false;
    bool backLaid = false;
    if (!mapData_) {
        eng::logWarning("chunk %s has no free grid: nothing laid out", name.c_str());
    } else {
        for (const eng::TMXLayer& l : mapData_->getLayers()) {
            if (l.name == kPlainLayer && !groundLaid) {
                int w = mapData_->getWidth(), h = mapData_->getHeight();
                // Neighbouring tiles share one pixel, so 20 columns of 64 pixels span 20 * 63 =
                // 1260.
                layerWidth_ = (float)(w * (mapData_->getTileSize() - 1));
                initMapData(mapData_, l, w * h);
                // The flag set after this loop makes the first layer of that name count; a second
                // one with the same name is ignored.
                for (int i = 0; i < w * h; ++i) layoutCell(Kind::GROUND, i, mapData_, gidAt(l, i));
                parkFrom(blocks_, spareBlocks_, (size_t)(w * h));
                groundLaid = true;
            } else if (l.name == kPlainBackLayer && !backLaid) {
                scratchName_.assign(name).append(MapDatas::BACKGROUND_SUFFIX);
                bgMapData_ = registry_->getMapData(scratchName_);
                // With no free background grid the chunk is still used, and the old background
                // blocks are parked below.
                if (!bgMapData_) continue;
                int w = bgMapData_->getWidth(), h = bgMapData_->getHeight();
                initMapData(bgMapData_, l, w * h);
                for (int i = 0; i < w * h; ++i) layoutCell(Kind::BACKGROUND, i, bgMapData_, gidAt(l, i));
                parkFrom(bgBlocks_, spareBgBlocks_, (size_t)(w * h));
                backLaid = true;
            }
        }
    }
    if (!groundLaid) parkFrom(blocks_, spareBlocks_, 0);
    if (!backLaid) parkFrom(bgBlocks_, spareBgBlocks_, 0);
    constructObjects(mapData_);
    // Keeps the new grids but clears the links and resets the block positions, so the layer is not
    // in the world until it is placed and linked again.
    reset(false);
}

// Rebuilds the three object lists from the file's groups; groups with other names are ignored. The
// lists are emptied before the null test, so a missing grid leaves no objects behind. Positions
// are relative to the chunk until placeObjects() has run.
void ScrollableLayer::constructObjects(const MapData* grid) {
    enemies_.clear();
    boxes_.clear();
    elements_.clear();
    if (!grid) return;
    for (const eng::TMXObjectGroup& group : grid->getObjects()) {
        std::vector<ObjectDescriptor>* list = nullptr;
        if (group.name == "ennemis")
            list = &enemies_;
        else if (group.name == "boxes")
            list = &boxes_;
        else if (group.name == "elements")
            list = &elements_;
        if (!list) continue;
        for (const eng::Value& v : group.objects) {
            const eng::ValueMap& obj = v.asValueMap();
            const eng::Value& gid = eng::valueAt(obj, "gid");
            if (gid.isNull()) {
                eng::logWarning("object group \"%s\": an object without gid skipped", group.name.c_str());
                continue;
            }
            ObjectDescriptor d;
            d.id = gid.asInt();
            d.initialPosition = eng::Vec2((float)eng::valueAt(obj, "x").asInt() + OBJECT_OFFSET_X,
                                          (float)eng::valueAt(obj, "y").asInt() + OBJECT_OFFSET_Y);
            d.position = d.initialPosition;
            d.spawned = false;
            list->push_back(d);
        }
    }
}

void ScrollableLayer::placeObjects() {
    for (auto* list : {&enemies_, &boxes_, &elements_}) {
        for (ObjectDescriptor& d : *list) {
            // Computed from the initial position rather than added to the current one, so repeated
            // calls do not drift: (128, 300) in a chunk at (1260, 0) is (1388, 300) each time.
            // Clearing `spawned` lets objects that have already appeared spawn again.
            d.position = d.initialPosition + position_;
            d.spawned = false;
        }
    }
}

// `p` is the chunk's origin, not an offset to add. Placing also re-arms the objects, so calling
// this on a layer in play would spawn its objects a second time.
void ScrollableLayer::setPosition(const eng::Vec2& p) {
    blocksChanged_ = true;
    for (GroundTile* t : blocks_)
        if (t) t->setPosition(p.x, p.y);
    for (GroundTile* t : bgBlocks_)
        if (t) t->setPosition(p.x, p.y);
    position_ = p;
    placeObjects();
}

// Links this side only; the neighbour needs its own setPrev(). The grid link copies the
// neighbour's grid pointer as it is now, so both layers must have been constructed first and be
// linked again after either takes a new grid.
void ScrollableLayer::setNext(ScrollableLayer* next) {
    next_ = next;
    if (mapData_) mapData_->setNext(next ? next->mapData_ : nullptr);
}

void ScrollableLayer::setPrev(ScrollableLayer* prev) {
    prev_ = prev;
    if (mapData_) mapData_->setPrev(prev ? prev->mapData_ : nullptr);
}

// Null for an empty cell as well as for one outside the grid: parked blocks are not returned.
GroundTile* ScrollableLayer::getBlock(int col, int row) const {
    if (!mapData_ || !mapData_->isInGrid(col, row)) return nullptr;
    size_t i = (size_t)(col + row * mapData_->getWidth());
    return i < blocks_.size() ? blocks_[i] : nullptr;
}

// Handles just the first and last columns, the ones that touch a neighbouring chunk. In a chunk
// one column wide the single column is done once.
void ScrollableLayer::init(bool log) {
    blocksChanged_ = true;
    if (!mapData_) return;
    int w = mapData_->getWidth();
    for (int row = 0; row < mapData_->getHeight(); ++row) {
        if (GroundTile* first = getBlock(0, row)) first->init(log);
        if (w > 1)
            if (GroundTile* last = getBlock(w - 1, row)) last->init(log);
    }
}

// --- per frame ------------------------------------------------------------------------

void ScrollableLayer::update(float dt) {
    (void)dt;
    // One view for every block: lending and taking back tiles moves neither the camera
    // nor the hero, so each block gets the answer its own camera test would give.
    PlayerCamera* camera = PlayerCamera::getInstance();
    // Without a camera the pointer passed on stays null, and the tests then treat all blocks as
    // out of view.
    CameraView view;
    if (camera) view = camera->getView();
    const CameraView* v = camera ? &view : nullptr;
    if (blocksChanged_) {
        // Something moved, broke, re-tiled or laid out blocks since the last frame: each is
        // asked, and what the frame's test reads of it is noted again.
        const bool bgSettled = walkBlocks(bgBlocks_, bgNotes_, bgMapData_ ? bgMapData_->getWidth() : 0, v);
        const bool settled = walkBlocks(blocks_, blockNotes_, mapData_ ? mapData_->getWidth() : 0, v);
        // Stays set while some block's state differs from what its view test expects, so the next
        // frame asks all of them again instead of trusting the notes.
        blocksChanged_ = !bgSettled || !settled;
    } else {
        // Nothing but the view changed: the notes tell which blocks change sides, and only
        // those are touched, in the same order as a walk over all of them.
        const bool bgSettled = updateChangedBlocks(bgNotes_, v);
        const bool settled = updateChangedBlocks(blockNotes_, v);
        blocksChanged_ = !bgSettled || !settled;
    }
    spawnObjects();
}

// With a null block the other fields keep old values, so readers must test `block` before using
// them.
void ScrollableLayer::noteBlock(BlockState& note, GroundTile* t) {
    note.block = t;
    if (!t) return;
    note.position = t->getBlockPosition();
    note.margin = t->getVisibilityMargin();
    note.destroyed = t->isDestroyed();
    note.lit = t->isEnabled();
}

// Asks each block to update itself, then records what the cheaper per-frame test needs. Returns
// false when a placed block did not end up shown or hidden as the view test says. It also finds
// out whether the blocks form a regular grid, which lets later frames test columns and rows
// instead of single blocks.
bool ScrollableLayer::walkBlocks(const std::vector<GroundTile*>& blocks, BlockNotes& notes, int width,
                                 const CameraView* view) {
    std::vector<BlockState>& slots = notes.slots;
    if (slots.size() != blocks.size()) slots.resize(blocks.size());  // sized with the slots, up front
    bool settled = true;
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (GroundTile* t = blocks[i]) t->updateVisibility(view);
        BlockState& n = slots[i];
        noteBlock(n, blocks[i]);
        if (n.block && n.position.x > 0.f)
            settled = settled && n.lit == (!n.destroyed && view && view->isVisible(n.position, n.margin));
    }
    // The lines: does every placed block sit on its column's x and its row's y, with one margin?
    notes.width = width;
    notes.byLines = width > 0;
    if (!notes.byLines) return settled;
    // Rounded up: 520 slots at width 20 give 26 rows, and 521 would give 27. The list may be
    // longer than the present chunk, and each slot still needs a row to index.
    const size_t rows = (slots.size() + (size_t)width - 1) / (size_t)width;
    // Marks a line without any placed block. Comparisons with NaN are false, so such a line counts
    // as out of view without a separate flag.
    const float unset = std::numeric_limits<float>::quiet_NaN();
    notes.colX.assign((size_t)width, unset);
    notes.rowY.assign(rows, unset);
    bool haveMargin = false;
    for (size_t i = 0; i < slots.size() && notes.byLines; ++i) {
        const BlockState& n = slots[i];
        if (!n.block || n.position.x <= 0.f) continue;  // parked: never tested
        float& x = notes.colX[i % (size_t)width];
        float& y = notes.rowY[i / (size_t)width];
        // The first placed block of a line sets its coordinate; the rest must match it exactly. A
        // single mismatch ends the loop and leaves the layer on the block-by-block test.
        if (std::isnan(x)) x = n.position.x;
        if (std::isnan(y)) y = n.position.y;
        if (!haveMargin) notes.margin = n.margin;
        haveMargin = true;
        notes.byLines = x == n.position.x && y == n.position.y && n.margin == notes.margin;
    }
    if (!notes.byLines) return settled;
    lineAnswers(notes, view);
    // The answers just computed become the baseline that the next frame is compared with.
    notes.colIn = notes.colNow;
    notes.rowIn = notes.rowNow;
    return settled;
}

void ScrollableLayer::lineAnswers(BlockNotes& notes, const CameraView* view) {
    // The tests of CameraView::isVisible, split into columns and rows (NaN answers false).
    const eng::Vec2& m = notes.margin;
    notes.colNow.resize(notes.colX.size());
    notes.rowNow.resize(notes.rowY.size());
    for (size_t c = 0; c < notes.colX.size(); ++c) {
        const float x = notes.colX[c];
        // The margin widens the view on both sides: with edges at 1000 and 2000 and a margin of
        // 64, columns from 936 to 2064 count as in view.
        notes.colNow[c] = view && x >= view->left + -m.x && x <= view->right + m.x;
    }
    for (size_t r = 0; r < notes.rowY.size(); ++r) {
        const float y = notes.rowY[r];
        notes.rowNow[r] = view && y >= view->bottom + -m.y && y <= view->top + m.y;
    }
}

// Does the frame's work when only the camera may have moved. It trusts the notes, so it is valid
// only after walkBlocks() with no block changed since. Returns false when a block it asked did not
// take the expected state.
bool ScrollableLayer::updateChangedBlocks(BlockNotes& notes, const CameraView* view) {
    bool settled = true;
    // `near` is the state the block should end in. The block is read back afterwards instead of
    // assuming that the request worked.
    auto ask = [&](BlockState& n, bool near) {
        n.block->updateVisibility(view);
        n.lit = n.block->isEnabled();
        if (n.lit != near) settled = false;
    };
    if (!notes.byLines) {
        for (BlockState& n : notes.slots) {
            // The test of GroundTile::updateVisibility, on the notes.
            if (!n.block || n.position.x <= 0.f) continue;
            const bool near = !n.destroyed && view && view->isVisible(n.position, n.margin);
            if (near != n.lit) ask(n, near);
        }
        return settled;
    }
    lineAnswers(notes, view);
    // The usual cheap way out: for a 20 x 26 chunk this compares 20 columns and 26 rows instead of
    // testing 520 blocks.
    if (notes.colNow == notes.colIn && notes.rowNow == notes.rowIn) return true;  // no line crossed an edge
    const size_t w = (size_t)notes.width;
    for (size_t i = 0; i < notes.slots.size(); ++i) {
        const size_t c = i % w, r = i / w;
        // A block's answer depends on its column and row alone, so it can change only if one of
        // those two did.
        if (notes.colNow[c] == notes.colIn[c] && notes.rowNow[r] == notes.rowIn[r]) continue;
        BlockState& n = notes.slots[i];
        if (!n.block || n.position.x <= 0.f) continue;
        const bool near = !n.destroyed && notes.colNow[c] && notes.rowNow[r];
        if (near != n.lit) ask(n, near);
    }
    // Swapping makes this frame's answers the new baseline and keeps both buffers for reuse.
    notes.colIn.swap(notes.colNow);
    notes.rowIn.swap(notes.rowNow);
    return settled;
}

// Spawns the objects that have come within the strip on the camera's right, going through enemies,
// boxes and elements in turn. Each object gets one attempt per placing of the chunk; without a
// camera nothing is spawned.
void ScrollableLayer::spawnObjects() {
    PlayerCamera* camera = PlayerCamera::getInstance();
    if (!camera) return;
    Gamedata* data = Gamedata::getInstance();

    for (ObjectDescriptor& d : enemies_) {
        if (d.spawned || !camera->isOnRightWithInterval(d.position, SPAWN_STRIP)) continue;
        // Set before the record is looked up, so an object with a bad id is tried once and not
        // again each frame.
        d.spawned = true;
        const EnnemisData* table = data->getEnnemisData();
        const EnnemiData* record = table ? table->getEnnemiData(d.id) : nullptr;
        if (!record) {
            ENG_LOG_REPEATED_WARNING("chunk %s: enemy object %d names no \"ennemis\" record, skipped",
                                     chunkName_.c_str(), d.id);
            continue;
        }
        if (record->getType() < Ennemy::ENNEMY_HUMAN || record->getType() > Ennemy::ENNEMY_KAMIKAZE) {
            ENG_LOG_REPEATED_WARNING("chunk %s: enemy record %d has kind %d, which no enemy has (1 to 4), skipped",
                                     chunkName_.c_str(), d.id, record->getType());
            continue;
        }
        int n = record->getMaxRandSpawnCount();
        // A count of 3 gives 1 to 3 enemies and a count of 0 gives one. A negative count gives
        // zero or less, so the loop does not run; testing it first also keeps `%` away from a zero
        // divisor.
        int copies = n <= 0 ? n + 1 : 1 + (int)(lrand48() % n);
        for (int i = 0; i < copies; ++i) {
            int r = (int)(lrand48() % 120);
            // The random part runs from 0 to 119, so copies land between 60 pixels left and 59
            // pixels right of the object and do not all stack on one spot.
            if (enemyPool_) enemyPool_->spawnEnnemy(record, eng::Vec2(d.position.x - 60.f + (float)r, d.position.y));
        }
    }
    for (ObjectDescriptor& d : boxes_) {
        if (d.spawned || !camera->isOnRightWithInterval(d.position, SPAWN_STRIP)) continue;
        d.spawned = true;
        int id = d.id;
        // Draws one of the six ids 305 to 310. The descriptor keeps the original id, so the same
        // crate can give another weapon the next time the chunk is placed.
        if (id == BOX_RANDOM_WEAPON) id = 305 + (int)(lrand48() % 6);
        const ObjectsData* table = data->getBoxesData();
        const ObjectData* record = table ? table->getObjectData(id) : nullptr;
        if (!record) {
            ENG_LOG_REPEATED_WARNING("chunk %s: crate object %d names no \"boxes\" record, skipped",
                                     chunkName_.c_str(), id);
            continue;
        }
        if (boxPool_) boxPool_->spawnBox(record, d.position.x, d.position.y);
    }
    for (ObjectDescriptor& d : elements_) {
        if (d.spawned || !camera->isOnRightWithInterval(d.position, SPAWN_STRIP)) continue;
        d.spawned = true;
        const ElementsData* table = data->getElementsData();
        const ElementData* record = table ? table->getElementData(d.id) : nullptr;
        if (!record) {
            ENG_LOG_REPEATED_WARNING("chunk %s: element object %d names no \"elements\" record, skipped",
                                     chunkName_.c_str(), d.id);
            continue;
        }
        if (elementPool_) elementPool_->spawnElement(record, d.position.x, d.position.y);
    }
}

// --- destruction ------------------------------------------------------------------------

void ScrollableLayer::updateTile(int col, int row, bool fromDestroy) {
    blocksChanged_ = true;
    if (!mapData_ || !mapData_->isInGrid(col, row)) return;
    // A cell that is already empty has no ground to re-tile.
    if (mapData_->getBlocState(col, row) != MapData::BLOC_SOLID) return;
    if (GroundTile* t = getBlock(col, row)) t->updateTile(fromDestroy);
}

// Handles the effects of a destroyed block: blood removal, an occasional shake, re-tiling of the
// eight cells around it, debris and perhaps a coin. The destroyed cell's own state is not changed
// here. Cells around it may belong to the previous or next chunk, which is why the links matter.
void ScrollableLayer::tileDestructed(GroundTile* tile) {
    blocksChanged_ = true;
    if (!tile) return;
    MapData* grid = tile->getMapData();
    if (!grid || grid->getWidth() <= 0) return;
    const int w = grid->getWidth();
    const int col = tile->getIndex() % w;
    const int row = tile->getIndex() / w;
    const eng::Vec2 pos = tile->getPosition();
    const int tileSize = grid->getTileSize();

    if (blood_) blood_->eraseBloodFromTile(pos.x, pos.y, tileSize);
    // Tests the lowest random bit, so about half of the destructions shake the screen.
    if (lrand48() & 1)
        if (PlayerCamera* camera = PlayerCamera::getInstance()) camera->shakeScreen(DESTRUCTION_SHAKE);

    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0) continue;
            const int c = col + dx, r = row + dy;
            // Row 0 is at the top, so a `dy` of 1 is the cell directly under the destroyed one. It
            // alone is re-tiled with `fromDestroy` set.
            const bool below = dx == 0 && dy == 1;
            if (grid->isInGrid(c, r)) {
                updateTile(c, r, below);
            } else if (grid->isColInGrid(r)) {
                if (c < 0 && prev_ && prev_->mapData_) {
                    int pw = prev_->mapData_->getWidth();
                    // Turns a column left of this chunk into one of the previous chunk: with both
                    // 20 wide, column -1 in row 2 gives (40 + 20 - 1) % 20 = 19, the last column.
                    if (pw > 0) prev_->updateTile((r * pw + pw + c) % pw, r, below);
                } else if (c >= w && next_ && next_->mapData_) {
                    int nw = next_->mapData_->getWidth();
                    // The same step to the right: column 20 in row 2 gives (20 + 40 - 20) % 20 =
                    // 0, the next chunk's first column.
                    if (nw > 0) next_->updateTile((c + r * nw - w) % nw, r, below);
                }
            }
        }
    }

    if (explosion_) {
        // The debris takes the picture of the tile the block holds at this moment. A block holding
        // none, or one without a frame name, falls back to the default frame.
        BasePoolTile* held = tile->getCurrentTile();
        TileInPool* ground = held ? held->asTileInPool() : nullptr;
        if (ground && !ground->getFrameName().empty())
            explosion_->setTexture(ground->getFrameName());
        else
            explosion_->setTexture(DEFAULT_DEBRIS_FRAME);
        // The last argument is random, from 5 to 9.
        explosion_->start(pos.x, pos.y, 10.f, 10.f, 5 + (int)(lrand48() % 5));
    }

    // Coins come only from blocks far enough to the right of the hero; without a hero node the
    // distance is measured from x = 0.
    if (coinPool_ && pos.x > heroX() + COIN_DISTANCE) coinPool_->spawnCoin(pos);
}

// --- life cycle -----------------------------------------------------------------------------

void ScrollableLayer::reset(bool giveBack) {
    // With `giveBack` the chunk's grids return to the registry; without it they stay, unlinked.
    // Vehicle grids go back either way. Block objects are kept for the next layout.
    blocksChanged_ = true;
    resetVehicleMapData();
    if (giveBack) {
        giveBackGrid(mapData_, chunkName_);
        scratchName_.assign(chunkName_).append(MapDatas::BACKGROUND_SUFFIX);
        giveBackGrid(bgMapData_, scratchName_);
    }
    for (GroundTile* t : blocks_)
        if (t) t->resetPosition();
    for (GroundTile* t : bgBlocks_)
        if (t) t->resetPosition();
    // Neighbours forget this layer too, so no grid that went back is read across a border.
    if (prev_ && prev_->next_ == this) prev_->setNext(nullptr);
    if (next_ && next_->prev_ == this) next_->setPrev(nullptr);
    next_ = nullptr;
    prev_ = nullptr;
    if (mapData_) {
        mapData_->setPrev(nullptr);
        mapData_->setNext(nullptr);
    }
}

// --- vehicle overlay ----------------------------------------------------------------------------

void ScrollableLayer::dynamicMapDataUpdate(const std::string& name, int kind) {
    // One overlay at a time: an earlier vehicle chunk's grids are returned before others are
    // borrowed.
    if (vehicleMapData_ || vehicleBgMapData_) resetVehicleMapData();
    if (!registry_) return;
    vehicleMapData_ = registry_->getMapData(name);
    scratchName_.assign(name).append(MapDatas::BACKGROUND_SUFFIX);
    vehicleBgMapData_ = registry_->getMapData(scratchName_);
    vehicleName_.assign(name);
    // Both grids are needed, so a vehicle chunk whose instances are used up leaves the present
    // cells and objects untouched.
    if (vehicleMapData_ && vehicleBgMapData_) {
        overlay(vehicleMapData_, vehicleBgMapData_, kind);
    } else {
        // Half a vehicle chunk is no overlay: give back what was taken.
        giveBackGrid(vehicleMapData_, vehicleName_);
        giveBackGrid(vehicleBgMapData_, scratchName_);
        vehicleName_.clear();
    }
}

// Undoes an overlay by laying the chunk's own file over its own grid, which brings back the
// original cells right of the screen and the original objects. The vehicle grids are returned
// afterwards.
void ScrollableLayer::resetMapDataUpdate() {
    overlay(mapData_, bgMapData_, 0);
    resetVehicleMapData();
}

// Returns the borrowed grids only; cells already copied into this chunk stay until
// resetMapDataUpdate() or a new layout replaces them.
void ScrollableLayer::resetVehicleMapData() {
    if (!vehicleMapData_ && !vehicleBgMapData_) return;
    giveBackGrid(vehicleMapData_, vehicleName_);
    scratchName_.assign(vehicleName_).append(MapDatas::BACKGROUND_SUFFIX);
    giveBackGrid(vehicleBgMapData_, scratchName_);
    vehicleName_.clear();
}

void ScrollableLayer::overlay(MapData* v, MapData* vb, int kind) {
    blocksChanged_ = true;
    mapType_ = kind;
    if (v) overlayCells(Kind::GROUND, v, mapData_, findLayer(v, kPlainLayer));
    if (vb) overlayCells(Kind::BACKGROUND, vb, bgMapData_, findLayer(vb, kPlainBackLayer));
    // The object lists are rebuilt from the overlaid chunk and placed at once, because their fresh
    // positions are relative to the chunk. Objects not yet spawned from the old lists are dropped.
    constructObjects(v ? v : mapData_);
    placeObjects();
}

// Copies cells from `source` into `own`, limited to those still right of the screen, so the change
// is not seen happening. The blocks are bound to `own`, not to the vehicle grid, so later damage
// is recorded in the chunk's own grid.
void ScrollableLayer::overlayCells(Kind kind, MapData* source, MapData* own, const eng::TMXLayer* layer) {
    if (!source || !own || !layer) return;
    PlayerCamera* camera = PlayerCamera::getInstance();
    const int count = source->getWidth() * source->getHeight();
    // The source's states from its file. A vehicle grid is filled with them; the
    // chunk's own grid keeps the cells on screen as they are (holes included).
    initMapData(source == own ? nullptr : source, *layer, count);
    // For its own grid the call above was given null and did nothing, since init() would have
    // overwritten the cells on screen. The file's states are worked out in the scratch list
    // instead.
    if (source == own) {
        scratchStates_.assign((size_t)count, MapData::BLOC_EMPTY);
        for (int i = 0; i < count; ++i)
            scratchStates_[(size_t)i] = gidAt(*layer, i) != 0 ? MapData::BLOC_SOLID : MapData::BLOC_EMPTY;
    }
    const std::vector<int>& fileStates = source == own ? scratchStates_ : source->getStates();
    std::vector<int>& ownStates = own->getStates();
    const int ownCount = (int)ownStates.size();
    const int tileSize = mapData_ ? mapData_->getTileSize() : source->getTileSize();
    const int w = source->getWidth();
    bool logged = false;
    // Bounded by both grids, so a source of another cell count cannot run past either list of
    // states.
    for (int i = 0; i < ownCount && i < count; ++i) {
        eng::Vec2 p = MapData::cellCentre(i % w, i / w, source->getHeight(), tileSize) + position_;
        if (!camera || !camera->isOnRight(p, eng::Vec2())) continue;
        if (!logged && kind == Kind::GROUND) {
            eng::logDebug("index x %d", i % w);
            logged = true;
        }
        // Changes the current states but not the stored initial ones, so resetting the grid brings
        // back the chunk's own cells.
        ownStates[(size_t)i] = fileStates[(size_t)i];
        layoutCell(kind, i, own, gidAt(*layer, i));
        std::vector<GroundTile*>& slots = kind == Kind::GROUND ? blocks_ : bgBlocks_;
        // layoutCell() leaves a chunk-relative position, so the block must be moved to the chunk's
        // place in the world here. Cells that became empty have no live block and are skipped.
        if (GroundTile* t = slots[(size_t)i]) t->setPosition(position_.x, position_.y);
    }
}
