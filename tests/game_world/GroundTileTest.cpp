/*
 * Checks how one ground block takes damage, breaks, comes back and hands its sprite to and from a
 * pool. The fixture puts the block in a fully solid map; a test usually calls update so that a
 * visible block takes a pooled tile, then feeds it contacts by calling collided with fake
 * colliders. Results are read from the block, the map, the pool's free count, the score and the
 * spy. The last test sends its contact through a real physics step and the contact queue instead.
 */
#include <vector>

#include "2d/Sprite.h"
#include "WorldFixture.h"
#include "physics/ContactsListener.h"
#include "physics/ExplosiveSensor.h"
#include "physics/PhysicNode.h"
#include "app/RunStats.h"
#include "data/PlayerData.h"
#include "progression/ScoreInfo.h"
#include "progression/StatsManager.h"
#include "state/GameInfo.h"
#include "world/BasePoolTile.h"
#include "world/ExplosiveCarrier.h"
#include "world/GroundTile.h"
#include "world/TileData.h"
#include "world/TileDestructionListener.h"
#include "world/TileInPool.h"
#include "world/TilesPool.h"

using namespace worldtest;

namespace {

// Keeps a list rather than a flag so that a second notice for the same block shows up, and samples
// the block during the call, because by the time a test looks the block has let go of its tile.
class SpyListener : public TileDestructionListener {
public:
    void tileDestructed(GroundTile* t) override {
        destroyed.push_back(t);
        heldTileWhenTold = t->getCurrentTile() != nullptr;
    }
    std::vector<GroundTile*> destroyed;
    bool heldTileWhenTold = false;
};

/// A grenade or rocket as blocks see it: a bullet type that carries a sensor.
class FakeGrenade : public FakeCollider, public ExplosiveCarrier {
public:
    explicit FakeGrenade(int type) : FakeCollider(type) {}
    ExplosiveSensor* getSensor() override { return sensor; }
    ExplosiveSensor* sensor = nullptr;
};

class GroundTileTest : public WorldTest {
protected:
    static constexpr int COL = 5, ROW = D + 10;

    // The data must be loaded before a descriptor is read from it, and the pool and map must exist
    // before the block that is given pointers to them. Placing the block at chunk offset (0, 0)
    // takes it out of its parked position; clearing the score lets the tests compare with absolute
    // values.
    void SetUp() override {
        WorldTest::SetUp();
        loadData();
        pool = new TilesPool(layer, world);
        grid = new MapData(W, H, T, nullptr);
        grid->init(std::vector<int>(W * H, MapData::BLOC_SOLID));
        tile = new GroundTile(layer, cellWorld(COL, ROW), world, grid, COL + ROW * W, &spy, pool,
                              Gamedata::getInstance()->getTileData()->getTData(1));
        tile->setPosition(0.f, 0.f);
        score()->resetScore();
    }
    // The block goes first because its destructor gives a held tile back to the pool. A test that
    // has already deleted the block sets the pointer to null, which delete accepts.
    void TearDown() override {
        delete tile;
        delete grid;
        delete pool;
        WorldTest::TearDown();
    }
    ScoreInfo* score() { return GameInfo::getInstance()->getScoreInfo(); }
    // Session count for kind 1, the kind of the fixture's block. A statistic of another type gives
    // -1 both before and after, so the check for one more fails instead of passing unnoticed.
    int tileStat() {
        auto* s = dynamic_cast<TypeStat*>(StatsManager::getInstance()->getStat(Stat::STAT_DESTROY_TILE));
        return s ? s->getSession(1) : -1;
    }

    TilesPool* pool = nullptr;
    MapData* grid = nullptr;
    GroundTile* tile = nullptr;
    SpyListener spy;
};

// A new block waits at (-1000, -1000) whatever its cell, and setPosition moves it to that cell
// plus the chunk offset. Being parked outweighs visibility, so update gives it no tile until then.
TEST_F(GroundTileTest, LaidOutParkedThenPlacedAtItsCellAndLitWhenVisible) {
    GroundTile fresh(layer, cellWorld(1, 1), world, grid, 1 + W, &spy, pool,
                     Gamedata::getInstance()->getTileData()->getTData(1));
    EXPECT_EQ(fresh.getBlockPosition(), eng::Vec2(-1000.f, -1000.f));
    EXPECT_EQ(fresh.getCurrentTileName(), "_42");  // solid all round
    EXPECT_EQ(fresh.getInitialTileName(), "_42");
    fresh.update(0.f);
    EXPECT_FALSE(fresh.isEnabled());  // parked blocks are never lit

    EXPECT_EQ(tile->getBlockPosition(), cellWorld(COL, ROW));
    EXPECT_EQ(tile->getHardness(), 3);
    tile->update(0.f);
    ASSERT_TRUE(tile->isEnabled());
    EXPECT_EQ(tile->getCurrentTile()->getPosition(), cellWorld(COL, ROW));
}

// Both shooters do the same damage; only the player's bullet earns points.
struct BulletCase {
    int type;
    bool scores;
};

class GroundTileBullets : public GroundTileTest, public ::testing::WithParamInterface<BulletCase> {};

// Each bullet takes one point of life: 3, 2, 1, then destroyed. The third one must also empty the
// map cell, notify the listener once and raise both counters by one.
TEST_P(GroundTileBullets, HardnessThreeSurvivesTwoBulletsAndBreaksAtTheThird) {
    FakeCollider bullet(GetParam().type);
    tile->update(0.f);
    ASSERT_TRUE(tile->isEnabled());
    // Counters are compared with their values from before the hits, so counts left by earlier
    // blocks don't matter.
    int statBefore = tileStat();
    int destroyedBefore = RunStats::get().blocksDestroyed;

    tile->collided(0, &bullet, 0);
    tile->collided(0, &bullet, 0);
    EXPECT_EQ(tile->getLife(), 1);
    EXPECT_FALSE(tile->isDestroyed());
    EXPECT_TRUE(spy.destroyed.empty());

    tile->collided(0, &bullet, 0);
    EXPECT_TRUE(tile->isDestroyed());
    EXPECT_FALSE(tile->isEnabled());
    ASSERT_EQ(spy.destroyed.size(), 1u);
    // The listener has to be told before the tile goes back to the pool, while the block's sprite
    // can still be read.
    EXPECT_TRUE(spy.heldTileWhenTold);
    EXPECT_EQ(grid->getBlocState(COL, ROW), MapData::BLOC_EMPTY);
    EXPECT_EQ(tileStat(), statBefore + 1);
    EXPECT_EQ(RunStats::get().blocksDestroyed, destroyedBefore + 1);
    int points = Gamedata::getInstance()->getPlayerData()->getScoreGround();
    // With zero points in the data the two cases below would look alike, so the test stops here.
    ASSERT_GT(points, 0);
    EXPECT_EQ(score()->getTempScore(), GetParam().scores ? points : 0);

    // A contact of the same step delivered after the destruction changes nothing.
    tile->collided(0, &bullet, 0);
    EXPECT_EQ(spy.destroyed.size(), 1u);
    EXPECT_EQ(tileStat(), statBefore + 1);
    // Nor is a destroyed block lit again by visibility.
    tile->update(0.f);
    EXPECT_FALSE(tile->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(ByShooter, GroundTileBullets,
                         ::testing::Values(BulletCase{Collider::COLLISION_PLAYER_BULLET, true},
                                           BulletCase{Collider::COLLISION_ENEMY_BULLET, false}));

// Two hits bring life from 3 to 1. Moving the view far away makes update drop the tile, and the
// block is back at 3 when lit again. The two later hits leave it at 1; without the healing the
// first of them would have destroyed it.
TEST_F(GroundTileTest, DamagedBlockIsHealedAfterLeavingTheView) {
    FakeCollider bullet(Collider::COLLISION_PLAYER_BULLET);
    tile->update(0.f);
    tile->collided(0, &bullet, 0);
    tile->collided(0, &bullet, 0);
    EXPECT_EQ(tile->getLife(), 1);
    lookAt(100000.f);
    tile->update(0.f);
    EXPECT_FALSE(tile->isEnabled());
    lookAt(0.f);
    tile->update(0.f);
    ASSERT_TRUE(tile->isEnabled());
    EXPECT_EQ(tile->getLife(), 3);
    for (int i = 0; i < 2; ++i) tile->collided(0, &bullet, 0);
    EXPECT_FALSE(tile->isDestroyed());
}

// A head hit destroys the block at once from full life, without score, but only if the hero is
// alive and his vertical speed is not below -2. So -5 is refused, and -2 exactly is accepted.
TEST_F(GroundTileTest, HeroHeadBreaksABlockFromBelowButNotWhileFalling) {
    FakePlayerCollider player;
    tile->update(0.f);
    player.speedY = -5.f;  // falling onto it
    tile->collided(0, &player, GroundTile::PLAYER_HEAD_FIXTURE);
    EXPECT_FALSE(tile->isDestroyed());
    player.speedY = 3.f;
    player.dying = true;
    tile->collided(0, &player, GroundTile::PLAYER_HEAD_FIXTURE);
    EXPECT_FALSE(tile->isDestroyed());
    tile->collided(0, &player, 0);  // the main circle never breaks ground
    EXPECT_FALSE(tile->isDestroyed());
    player.dying = false;
    player.speedY = -2.f;  // not below -2: not falling
    tile->collided(0, &player, GroundTile::PLAYER_HEAD_FIXTURE);
    EXPECT_TRUE(tile->isDestroyed());
    EXPECT_EQ(score()->getTempScore(), 0);
}

// A front contact without the knife costs nothing. With it, three contacts take life from 3 to 0.
TEST_F(GroundTileTest, KnifeCutsOnePointPerContactOnlyWhileKnifing) {
    FakePlayerCollider player;
    tile->update(0.f);
    tile->collided(0, &player, GroundTile::PLAYER_FRONT_FIXTURE);
    EXPECT_EQ(tile->getLife(), 3);
    player.knifing = true;
    for (int i = 0; i < 2; ++i) tile->collided(0, &player, GroundTile::PLAYER_FRONT_FIXTURE);
    EXPECT_EQ(tile->getLife(), 1);
    tile->collided(0, &player, GroundTile::PLAYER_FRONT_FIXTURE);
    EXPECT_TRUE(tile->isDestroyed());
}

// What a contact does depends on the collider and on its fixture. The grenade has a bullet's
// collision type, yet its body does no damage because it is an explosive carrier. The sensor
// fixture id means a blast only for a carrier; on a vehicle it marks the bumper, which destroys
// the block at full life.
TEST_F(GroundTileTest, VehicleBumperPloughsThroughAndBodiesOnlyTouch) {
    FakeCollider vehicle(Collider::COLLISION_VEHICLE);
    FakeGrenade grenade(Collider::COLLISION_PLAYER_BULLET);
    FakeCollider enemy(Collider::COLLISION_ENEMY);
    tile->update(0.f);
    tile->collided(0, &vehicle, 0);
    tile->collided(0, &grenade, 0);  // a grenade's body harms nothing
    tile->collided(0, &enemy, Collider::EXPLOSION_SENSOR_FIXTURE);  // no sensor: not a kamikaze
    EXPECT_EQ(tile->getLife(), 3);
    EXPECT_FALSE(tile->isDestroyed());
    tile->collided(0, &vehicle, Collider::EXPLOSION_SENSOR_FIXTURE);
    EXPECT_TRUE(tile->isDestroyed());
    EXPECT_EQ(score()->getTempScore(), 0);
}

// Retiling has to work for a block that is out of view and holds no tile. It takes one from the
// pool and must place it, since a pooled sprite doesn't know the block's cell.
TEST_F(GroundTileTest, RetiledBlockWithoutSpriteGetsOneAtItsOwnPosition) {
    lookAt(100000.f);
    tile->update(0.f);
    ASSERT_FALSE(tile->isEnabled());
    grid->setBlocState(COL + (ROW - 1) * W, MapData::BLOC_EMPTY);  // air above
    tile->updateTile(false);
    ASSERT_TRUE(tile->isEnabled());
    EXPECT_EQ(tile->getCurrentTile()->getPosition(), cellWorld(COL, ROW));
    EXPECT_EQ(tile->getCurrentTileName(), "_02");  // pattern 010202222 (air above only) after the search
    EXPECT_EQ(tile->getCurrentTile()->asTileInPool()->getFrameName(), "tiles/ground_02.png");
    EXPECT_FALSE(tile->isFromDestroy());
}

// Retiling and init both normally fetch a tile, so they must leave a destroyed block alone. An
// unchanged free count proves that none was taken, not even one that was then dropped.
TEST_F(GroundTileTest, DestroyedBlockRetiledOrReinitialisedStaysWithoutSpriteOrBody) {
    tile->update(0.f);
    ASSERT_TRUE(tile->isEnabled());
    tile->destroyTile();
    ASSERT_TRUE(tile->isDestroyed());
    const size_t free = pool->getFreeCount(1);
    for (int i = 0; i < 2; ++i) {
        tile->updateTile(i == 0);  // a neighbour blasted, then a neighbouring chunk linked
        tile->init(true);
        EXPECT_TRUE(tile->isDestroyed());
        EXPECT_FALSE(tile->isEnabled());
        EXPECT_EQ(tile->getCurrentTile(), nullptr);
        EXPECT_EQ(pool->getFreeCount(1), free);
    }
    // Placed again with its chunk, it is a block like any other.
    grid->setBlocState(COL + ROW * W, MapData::BLOC_SOLID);
    // Destruction emptied the map cell, so it was made solid again first; setPosition is what
    // clears the destroyed state.
    tile->setPosition(0.f, 0.f);
    tile->update(0.f);
    EXPECT_TRUE(tile->isEnabled());
}

// The cell above is emptied because the grass decoration belongs to a block with air over it. Once
// set by updateTile(true), the flag outlasts later retiling and is cleared by setPosition.
TEST_F(GroundTileTest, FromDestroyHidesTheGrassUntilTheBlockIsPlacedAgain) {
    grid->setBlocState(COL + (ROW - 1) * W, MapData::BLOC_EMPTY);
    tile->update(0.f);
    tile->updateTile(true);
    EXPECT_TRUE(tile->isFromDestroy());
    TileInPool* t = tile->getCurrentTile()->asTileInPool();
    ASSERT_NE(t->getDecoration(), nullptr);
    EXPECT_FALSE(t->getDecoration()->isVisible());
    tile->updateTile(false);  // the flag stays: still no grass
    EXPECT_TRUE(tile->isFromDestroy());
    // The tile is asked for again, since retiling may have exchanged the one held in t.
    EXPECT_FALSE(tile->getCurrentTile()->asTileInPool()->getDecoration()->isVisible());
    tile->setPosition(0.f, 0.f);
    EXPECT_FALSE(tile->isFromDestroy());
}

// After resetPosition the block is parked farther out, at -10000, and update must not light it.
// Reuse then follows an order: initial position, descriptor, setPosition with the new chunk's
// offset, here 2016 pixels to the right.
TEST_F(GroundTileTest, ResetPositionParksWithFullLifeAndGivesTheTileBack) {
    FakeCollider bullet(Collider::COLLISION_ENEMY_BULLET);
    tile->update(0.f);
    tile->collided(0, &bullet, 0);
    size_t freeBefore = pool->getFreeCount(1);
    tile->resetPosition();
    EXPECT_EQ(tile->getLife(), 3);
    EXPECT_FALSE(tile->isEnabled());
    EXPECT_EQ(pool->getFreeCount(1), freeBefore + 1);
    EXPECT_EQ(tile->getBlockPosition(), eng::Vec2(-10000.f, -10000.f));
    tile->update(0.f);
    EXPECT_FALSE(tile->isEnabled());
    // Laid out again on a new chunk: new kind, revived by setPosition.
    tile->setInitialPosition(cellWorld(COL, ROW));
    EXPECT_EQ(tile->getBlockPosition(), eng::Vec2(-1000.f, -1000.f));
    tile->setTileDescriptor(Gamedata::getInstance()->getTileData()->getTData(2));
    EXPECT_EQ(tile->getCurrentTileName(), "");
    EXPECT_EQ(tile->getHardness(), Gamedata::getInstance()->getTileData()->getTData(2).hardness);
    tile->setPosition(2016.f, 0.f);
    EXPECT_EQ(tile->getBlockPosition(), cellWorld(COL, ROW) + eng::Vec2(2016.f, 0.f));
}

// The tile belongs to the pool and outlives the block, so t can still be read after the delete.
// Its node must no longer name the block as collider, or a later contact would reach a deleted
// object.
TEST_F(GroundTileTest, DestructorGivesTheHeldTileBackDetached) {
    tile->update(0.f);
    TileInPool* t = tile->getCurrentTile()->asTileInPool();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getNode()->getCollider(), tile);
    size_t freeBefore = pool->getFreeCount(1);
    delete tile;
    // Keeps TearDown from deleting the block twice.
    tile = nullptr;
    EXPECT_EQ(pool->getFreeCount(1), freeBefore + 1);
    EXPECT_EQ(t->getNode()->getCollider(), nullptr);
}

// The block breaks when power is at least its hardness: 5 against 5 breaks, 5 against 6 holds, and
// 0 against 0 breaks.
struct ExplosionCase {
    int hardness;
    float power;
    bool destroyed;
};

class GroundTileExplosion : public GroundTileTest, public ::testing::WithParamInterface<ExplosionCase> {};

// The blast is placed so that the radius less the distance equals the wanted power: for power 5 it
// stands 95 pixels away with a radius of 100. A separate block is built because the hardness
// varies by case.
TEST_P(GroundTileExplosion, PowerAgainstHardness) {
    const ExplosionCase c = GetParam();
    GroundTile block(layer, cellWorld(12, D + 12), world, grid, 12 + (D + 12) * W, &spy, pool,
                     TileDescriptor("tiles/ground", c.hardness, 0.f, 1));
    block.setPosition(0.f, 0.f);
    block.update(0.f);
    ASSERT_TRUE(block.isEnabled());
    const float radius = 100.f;
    PhysicNode* node = PhysicNode::createCircle(nullptr, world, 1.f, 0.f, 0.f, true, nullptr, 20,
                                                Collider::COLLISION_PLAYER_BULLET, 0, 0, false, false);
    node->setPosition(block.getPosition().x + (radius - c.power), block.getPosition().y);
    FakeGrenade grenade(Collider::COLLISION_PLAYER_BULLET);
    ExplosiveSensor sensor(node, &grenade, 8, nullptr, radius, 1.f, true);
    // Sensor and grenade point at each other, so this link can only be made once both exist.
    grenade.sensor = &sensor;

    block.collided(0, &grenade, Collider::EXPLOSION_SENSOR_FIXTURE);  // idle sensor: nothing
    EXPECT_FALSE(block.isDestroyed());
    sensor.createSensor();
    ASSERT_NEAR(sensor.getPower(block.getPosition()), c.power, 1e-3f);
    block.collided(0, &grenade, Collider::EXPLOSION_SENSOR_FIXTURE);
    EXPECT_EQ(block.isDestroyed(), c.destroyed);
    // Bullet damage does not weaken a block against explosions.
    EXPECT_EQ(score()->getTempScore(),
              c.destroyed ? Gamedata::getInstance()->getPlayerData()->getScoreGroundExplode() : 0);
    // The sensor object lives until the end of the test, after the node is deleted, so it is reset
    // while its node still exists.
    sensor.reset();
    delete node;
}

INSTANTIATE_TEST_SUITE_P(Power5, GroundTileExplosion,
                         ::testing::Values(ExplosionCase{3, 5.f, true}, ExplosionCase{5, 5.f, true},
                                           ExplosionCase{6, 5.f, false}, ExplosionCase{0, 0.f, true}));

// The blast is 50 pixels away with a radius of 200, far more than hardness 3 needs. The body
// contact comes first to show that a created sensor alone isn't enough; the contact must come from
// its fixture.
TEST_F(GroundTileTest, EnemyExplosionBreaksWithoutScoreAndDoneSensorsAreIgnored) {
    tile->update(0.f);
    PhysicNode* node = PhysicNode::createCircle(nullptr, world, 1.f, 0.f, 0.f, true, nullptr, 20,
                                                Collider::COLLISION_ENEMY, 0, 0, false, false);
    node->setPosition(tile->getPosition().x, tile->getPosition().y + 50.f);
    FakeGrenade kamikaze(Collider::COLLISION_ENEMY);
    ExplosiveSensor sensor(node, &kamikaze, 8, nullptr, 200.f, 1.f, false);
    kamikaze.sensor = &sensor;
    sensor.createSensor();
    tile->collided(0, &kamikaze, 0);  // the kamikaze's body: nothing
    EXPECT_FALSE(tile->isDestroyed());
    tile->collided(0, &kamikaze, Collider::EXPLOSION_SENSOR_FIXTURE);
    EXPECT_TRUE(tile->isDestroyed());
    EXPECT_EQ(score()->getTempScore(), 0);
    sensor.reset();
    delete node;
}

// Gravity is off for the node so that it stays 70 pixels above the block, well within the radius
// of 250.
TEST_F(GroundTileTest, HeroLandingExplosionReachesTheGroundThroughTheContactQueue) {
    // The road of a blast: the sensor touches the block in the step, the queue delivers it after.
    ContactsListener contacts;
    world->SetContactListener(&contacts);
    tile->update(0.f);
    FakePlayerCollider player;
    PhysicNode* node = PhysicNode::createCircle(nullptr, world, 1.f, 0.f, 0.f, true, &player, 40,
                                                Collider::COLLISION_PLAYER, 0, 0, false, false);
    node->enableGravity(false);
    node->setPosition(tile->getPosition().x, tile->getPosition().y + 70.f);
    ExplosiveSensor fall(node, &player, 8, nullptr, 250.f, 1.f, false);
    player.fallSensor = &fall;
    fall.createSensor();
    world->Step(1.f / 60.f, 2, 1);
    contacts.update(1.f / 60.f);
    EXPECT_TRUE(tile->isDestroyed());
    EXPECT_EQ(spy.destroyed.size(), 1u);
    fall.reset();
    // One more step and delivery after the reset let the ended contact pass through the queue
    // while the node and colliders still exist. The listener is a local object, so the world must
    // let go of it before the test returns.
    world->Step(1.f / 60.f, 2, 1);
    contacts.update(1.f / 60.f);
    world->SetContactListener(nullptr);
    delete node;
}

}  // namespace
