/*
 * Takes a ground block through its life: parked, placed, lit with a borrowed tile, damaged,
 * destroyed or recycled. The block keeps its own position, life and kind, while sprite and body
 * come from the tile pool and are held only through tile_. setPosition() must place it before
 * update() can lend it a tile, and resetPosition() parks it again. Damage enters through
 * collided() and ends in destroyTile(), which empties the cell in the MapData grid that suffixes
 * are resolved from.
 */
#include "world/GroundTile.h"

#include "app/Director.h"
#include "app/RunStats.h"
#include "base/Log.h"
#include "data/Gamedata.h"
#include "data/PlayerData.h"
#include "physics/ExplosiveSensor.h"
#include "player/PlayerCamera.h"
#include "progression/ScoreInfo.h"
#include "progression/StatsManager.h"
#include "state/GameInfo.h"
#include "world/BasePoolTile.h"
#include "world/ExplosiveCarrier.h"
#include "world/MapData.h"
#include "world/TileData.h"
#include "world/TileDescriptor.h"
#include "world/TileDestructionListener.h"
#include "world/TileInPool.h"
#include "world/TilesPool.h"
#include "world/WorldHero.h"

namespace {
// What marks both values as parked is their negative x: the visibility test and updateTile() treat
// x <= 0 as parked. A placed block must therefore land at an x above 0.
const eng::Vec2 kNotPlaced(-1000.f, -1000.f);
const eng::Vec2 kRecycled(-10000.f, -10000.f);

void addScore(int points) {
    if (ScoreInfo* score = GameInfo::getInstance()->getScoreInfo()) score->addScore(points, false);
}

const PlayerData* playerData() { return Gamedata::getInstance()->getPlayerData(); }
}  // namespace

GroundTile::GroundTile(eng::Node* layer, const eng::Vec2& position, b2World* world, MapData* mapData, int index,
                       TileDestructionListener* listener, TilesPool* tilesPool, const TileDescriptor& descriptor)
    : position_(kNotPlaced),
      initialPosition_(position),
      mapData_(mapData),
      index_(index),
      listener_(listener),
      layer_(layer),
      tilesPool_(tilesPool) {
    (void)world;
    type_ = descriptor.id;
    life_ = hardness_ = descriptor.hardness;
    margin_ = eng::Vec2(eng::Director::getInstance()->getVisibleSize().width / 2.f, VISIBILITY_MARGIN_Y);
    currentTile_.reserve(8);
    initialTile_.reserve(8);
    displayTile();
    // Kept as the baseline that init() compares with to report a changed suffix.
    initialTile_ = currentTile_;
}

GroundTile::~GroundTile() {
    if (tile_) {
        // The tile goes back to the pool and can outlive this block, so it must drop its collider
        // first; otherwise its body would still name a deleted object.
        if (TileInPool* t = tile_->asTileInPool()) t->setCollider(nullptr, Collider::MAIN_FIXTURE);
        tile_->setEnabled(false);
        tilesPool_->setTileAsAvailable(tile_);
        tile_ = nullptr;
    }
}

// Cells are numbered row by row: with a width of 20, index 45 is column 5, row 2. Without a grid
// or tile data, kinds 0 and 1 get the fallback suffix and special kinds an empty one. Only the
// name changes here; a held tile keeps its sprite until updateTile() swaps it.
void GroundTile::displayTile() {
    TileData* data = Gamedata::getInstance()->getTileData();
    if (!mapData_ || mapData_->getWidth() <= 0) {
        currentTile_.assign(type_ >= 2 ? "" : TileData::FALLBACK_SUFFIX);
        return;
    }
    int w = mapData_->getWidth();
    int col = index_ % w;
    int row = index_ / w;
    if (data)
        currentTile_.assign(data->resolveSuffix(*mapData_, col, row, type_));
    else
        currentTile_.assign(type_ >= 2 ? "" : TileData::FALLBACK_SUFFIX);
}

// Call it on a block that holds no tile: the visibility test skips parked blocks and would not
// give one back.
void GroundTile::setInitialPosition(const eng::Vec2& position) {
    initialPosition_ = position;
    position_ = kNotPlaced;
}

void GroundTile::setTileDescriptor(const TileDescriptor& descriptor) {
    type_ = descriptor.id;
    life_ = hardness_ = descriptor.hardness;
    currentTile_.clear();
    displayTile();
    initialTile_.assign(currentTile_);
}

void GroundTile::setPosition(float x, float y) {
    destroyed_ = false;
    fromDestroy_ = false;
    // The cell centre loses its fraction before the origin is added: 48.5 with an origin of 1000
    // gives 1048. A held tile is not moved.
    position_ = eng::Vec2((float)(int)initialPosition_.x + x, (float)(int)initialPosition_.y + y);
}

eng::Vec2 GroundTile::getPosition() const { return tile_ ? tile_->getPosition() : position_; }

void GroundTile::resetPosition() {
    life_ = hardness_;
    giveBackTile();
    // destroyed_ keeps its value here; the parked x holds the block inactive until setPosition()
    // clears the flag.
    position_ = kRecycled;
}

void GroundTile::giveBackTile() {
    if (!tile_) return;
    // A free tile names nobody: a contact still queued for its body reaches no block.
    if (TileInPool* t = tile_->asTileInPool()) t->setCollider(nullptr, Collider::MAIN_FIXTURE);
    tile_->setEnabled(false);
    tilesPool_->setTileAsAvailable(tile_);
    tile_ = nullptr;
}

void GroundTile::takeTile(const eng::Vec2& at) {
    tile_ = tilesPool_->getAvailableTile(currentTile_, type_);
    if (!tile_) return;
    tile_->setPosition(at.x, at.y);
    tile_->setEnabled(true);
}

void GroundTile::setEnabled(bool on) {
    fromDestroy_ = false;
    if (on) {
        if (tile_) return;  // already lit
        takeTile(position_);
        // When the pool has no tile to lend, the block stays unlit and the next visibility test
        // that finds it near tries again.
        if (!tile_) return;
        // Life is refilled at each new loan, so a damaged block that leaves the view and returns
        // is whole again. updateTile() swaps tiles through takeTile() instead and so keeps the
        // damage.
        life_ = hardness_;
        if (type_ >= 1)
            if (TileInPool* t = tile_->asTileInPool()) t->setCollider(this, Collider::MAIN_FIXTURE);
    } else {
        giveBackTile();
    }
}

void GroundTile::update(float dt) {
    (void)dt;
    PlayerCamera* camera = PlayerCamera::getInstance();
    if (!camera) {
        // Without a camera nothing counts as near, so a placed block gives its tile back.
        updateVisibility(nullptr);
        return;
    }
    const CameraView view = camera->getView();
    updateVisibility(&view);
}

void GroundTile::updateTile(bool fromDestroy) {
    displayTile();
    // A destroyed block stays a hole until its chunk is placed again: re-tiling
    // (a neighbour blasted, a neighbouring chunk linked) only resolves its
    // suffix and lends it neither a sprite nor a body. The same holds for a
    // parked block, which update() never visits to give a tile back.
    if (destroyed_ || position_.x <= 0.f) {
        giveBackTile();
        return;
    }
    eng::Vec2 at = getPosition();
    giveBackTile();
    takeTile(at);
    if (type_ >= 1 && tile_) {
        TileInPool* t = tile_->asTileInPool();
        if (!t) return;
        t->setCollider(this, Collider::MAIN_FIXTURE);
        // The mark survives later re-tilings, so each replacement tile gets fromDestroy() again
        // until setEnabled() or setPosition() clears it.
        if (fromDestroy) fromDestroy_ = true;
        if (fromDestroy_) t->fromDestroy();
    }
}

void GroundTile::init(bool log) {
    updateTile(false);
    if (currentTile_ != initialTile_ && log) {
        eng::logDebug("_currentTile != _initalTile");
        displayTile();
    }
}

void GroundTile::collided(int ownFixtureId, Collider* other, int otherFixtureId) {
    (void)ownFixtureId;
    // A block gives its body back when destroyed; a contact of the same step
    // that is delivered after the destruction must not destroy it twice.
    if (destroyed_ || !tile_ || !other) return;
    switch (other->getCollisionType()) {
        case COLLISION_PLAYER_BULLET:
        case COLLISION_ENEMY_BULLET: {
            if (ExplosiveCarrier* grenade = dynamic_cast<ExplosiveCarrier*>(other)) {
                // Grenade and rocket bodies harm nothing; their explosion does.
                if (otherFixtureId == EXPLOSION_SENSOR_FIXTURE) checkExplosion(grenade->getSensor());
                return;
            }
            // Each bullet costs one life: at hardness 3 the third hit destroys the block, if it
            // kept its tile in between. Only a player's bullet earns the ground score.
            life_ -= 1;
            if (life_ <= 0) {
                if (other->getCollisionType() == COLLISION_PLAYER_BULLET) {
                    const PlayerData* pd = playerData();
                    addScore(pd ? pd->getScoreGround() : 0);
                }
                destroyTile();
            }
            return;
        }
        case COLLISION_ENEMY:
        case COLLISION_ELEMENT: {
            // Only a kamikaze's or an explosive's blast counts; bodies just lean on the ground.
            if (otherFixtureId != EXPLOSION_SENSOR_FIXTURE) return;
            if (ExplosiveCarrier* carrier = dynamic_cast<ExplosiveCarrier*>(other)) checkExplosion(carrier->getSensor());
            return;
        }
        case COLLISION_VEHICLE:
            // A bike's or car's bumper ploughs through.
            if (otherFixtureId == EXPLOSION_SENSOR_FIXTURE) destroyTile();
            return;
        case COLLISION_PLAYER: {
            WorldHero* hero = dynamic_cast<WorldHero*>(other);
            if (!hero) return;
            if (otherFixtureId == PLAYER_HEAD_FIXTURE) {
                // Jumping into a block from below breaks it at once.
                if (hero->getHeroSpeedY() >= PlayerCamera::FALLING_SPEED && !hero->isHeroDying()) {
                    addScore(0);
                    destroyTile();
                }
            } else if (otherFixtureId == EXPLOSION_SENSOR_FIXTURE) {
                checkExplosion(hero->getHeroFallSensor());
            } else if (otherFixtureId == PLAYER_FRONT_FIXTURE && hero->isHeroKnifing()) {
                // The knife draws on the same life counter as bullets, one life for each contact
                // delivered while the hero is knifing.
                life_ -= 1;
                if (life_ <= 0) {
                    addScore(0);
                    destroyTile();
                }
            }
            return;
        }
        default:
            return;
    }
}

void GroundTile::checkExplosion(ExplosiveSensor* sensor) {
    if (!sensor || sensor->getState() != ExplosiveSensor::STATE_EXPLODING || destroyed_) return;
    float power = sensor->getPower(getPosition());
    ENG_LOG_REPEATED_DEBUG("explosion power %f _life", power);
    // Power is weighed against the full hardness, not the life left. At hardness 3, a power of 2.5
    // leaves a block with 1 life standing and its life unchanged, while a power of 3 destroys it.
    if ((float)hardness_ - power > 0.f && life_ >= 1) return;
    Collider* source = sensor->getCollider();
    if (source && source->getCollisionType() == COLLISION_PLAYER_BULLET) {
        const PlayerData* pd = playerData();
        addScore(pd ? pd->getScoreGroundExplode() : 0);
    }
    destroyTile();
}

void GroundTile::destroyTileState() {
    if (mapData_) mapData_->setBlocState(index_, MapData::BLOC_EMPTY);
}

void GroundTile::destroyTile() {
    if (destroyed_) return;
    // The cell is emptied before the listener is told, so neighbours re-tiled in response already
    // find the hole in the grid.
    destroyTileState();
    if (TypeStat* stat = dynamic_cast<TypeStat*>(StatsManager::getInstance()->getStat(Stat::STAT_DESTROY_TILE)))
        stat->increment(type_);
    ++RunStats::get().blocksDestroyed;
    if (listener_) listener_->tileDestructed(this);
    setEnabled(false);
    // From here on the visibility test lends no tile and collided() ignores contacts, until
    // setPosition() revives the block.
    destroyed_ = true;
}
