#pragma once
// One cell of ground (or of background) of a placed chunk. A logical block:
// it knows its cell, kind, hit points and world position, and borrows a
// sprite with a body from the tile pool only while it is near the screen.
// It takes damage from bullets, the knife, the hero's head, vehicles and
// explosions; destroyed, it marks its cell empty, counts itself in the
// statistics and tells its chunk layer, which re-tiles the neighbours.
//
// Positions are world pixels. A block whose x is not above 0 is parked
// ((-1000, -1000) before its chunk is placed, (-10000, -10000) once its
// chunk is recycled) and stays inactive.
#include <box2d/box2d.h>

#include <string>

#include "base/Types.h"
#include "physics/Collider.h"
#include "player/CameraView.h"

namespace eng {
class Node;
}
class BasePoolTile;
class ExplosiveSensor;
class MapData;
class TileDestructionListener;
class TilesPool;
struct TileDescriptor;

class GroundTile : public Collider {
public:
    /// Fixture ids of the hero's circles that touch blocks.
    static constexpr int PLAYER_FRONT_FIXTURE = 1;
    static constexpr int PLAYER_HEAD_FIXTURE = 2;
    /// Vertical margin of the visibility test, pixels (the horizontal one is half the screen).
    static constexpr float VISIBILITY_MARGIN_Y = 200.f;

    /// A parked block of kind `descriptor` at cell `index` of `mapData`; `position`
    /// is the cell centre relative to the chunk origin. The world is not kept:
    /// bodies come with the pooled sprites.
    GroundTile(eng::Node* layer, const eng::Vec2& position, b2World* world, MapData* mapData, int index,
               TileDestructionListener* listener, TilesPool* tilesPool, const TileDescriptor& descriptor);
    /// Gives back a held tile (after detaching itself as its collider).
    ~GroundTile() override;

    // --- Collider ----------------------------------------------------------------------
    void collided(int ownFixtureId, Collider* other, int otherFixtureId) override;
    int getCollisionType() override { return COLLISION_GROUND; }
    bool isCollisionActive() override { return true; }

    /// Resolves the suffix of this block from its grid and kind; it becomes the current tile name.
    void displayTile();
    /// New cell centre relative to the chunk origin; the block is parked at (-1000, -1000).
    void setInitialPosition(const eng::Vec2& position);
    void setMapData(MapData* mapData) { mapData_ = mapData; }
    MapData* getMapData() const { return mapData_; }
    int getIndex() const { return index_; }
    /// The borrowed tile, or null.
    BasePoolTile* getCurrentTile() const { return tile_; }
    bool isEnabled() const { return tile_ != nullptr; }
    /// Kind, life and hardness from `descriptor`; the suffix is resolved again.
    void setTileDescriptor(const TileDescriptor& descriptor);

    /// Places the block at its cell centre plus the chunk origin (x, y) and revives it.
    void setPosition(float x, float y);
    /// The held tile's position, else the block's own.
    eng::Vec2 getPosition() const;
    /// Full life, tile given back, parked at (-10000, -10000).
    void resetPosition();
    /// Borrows a tile (on) or gives it back (off).
    void setEnabled(bool on);
    /// Per frame: a tile while near the screen, none otherwise.
    void update(float dt);
    /// The same against a view taken once for many blocks (null: no camera, nothing is near).
    /// Inline: a chunk runs it for each of its blocks every frame, and most have nothing to do.
    void updateVisibility(const CameraView* view) {
        if (position_.x <= 0.f) return;  // parked
        const bool near = !destroyed_ && view && view->isVisible(position_, margin_);
        if (near != (tile_ != nullptr)) setEnabled(near);
    }

    /// Re-tiles the block (a neighbour changed); `fromDestroy` when the block right above was destroyed.
    /// A destroyed or parked block only resolves its suffix: it gets no sprite and no body.
    void updateTile(bool fromDestroy);
    /// Re-tiles after a neighbouring chunk was linked; with `log`, reports a suffix that changed.
    void init(bool log);

    /// Damage by an explosion: destroyed when its power overcomes the hardness.
    void checkExplosion(ExplosiveSensor* sensor);
    /// Cell emptied, counted, the listener told, tile given back.
    void destroyTile();
    /// Only marks the cell empty.
    void destroyTileState();

    int getLife() const { return life_; }
    int getHardness() const { return hardness_; }
    int getType() const { return type_; }
    bool isDestroyed() const { return destroyed_; }
    bool isFromDestroy() const { return fromDestroy_; }
    const std::string& getCurrentTileName() const { return currentTile_; }
    const std::string& getInitialTileName() const { return initialTile_; }
    const eng::Vec2& getInitialPosition() const { return initialPosition_; }
    /// The block's own position (parked values included).
    const eng::Vec2& getBlockPosition() const { return position_; }
    /// How far around the view the block keeps its tile, pixels (half a screen across, 200 up and down).
    const eng::Vec2& getVisibilityMargin() const { return margin_; }

private:
    void giveBackTile();
    void takeTile(const eng::Vec2& at);

    // What the per-frame visibility test reads comes first: one cache line a block.
    eng::Vec2 position_;
    eng::Vec2 margin_;
    BasePoolTile* tile_ = nullptr;
    bool destroyed_ = false;
    eng::Vec2 initialPosition_;
    MapData* mapData_;
    int index_;
    TileDestructionListener* listener_;
    [[maybe_unused]] eng::Node* layer_;
    TilesPool* tilesPool_;
    std::string initialTile_;
    std::string currentTile_;
    int life_ = 0;
    int hardness_ = 0;
    int type_ = 0;
    bool fromDestroy_ = false;
};
