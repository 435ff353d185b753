// How each kind of projectile flies, what ends its flight, and how grenades and rockets blow up.
#include <cmath>

#include "2d/ParticleSystem.h"
#include "2d/Sprite.h"
#include "WeaponsFixture.h"
#include "app/RunStats.h"
#include "data/PlayerData.h"
#include "effects/MovieClip.h"
#include "physics/ExplosiveSensor.h"
#include "progression/ScoreInfo.h"
#include "state/GameInfo.h"
#include "weapons/GrenadeLaunched.h"
#include "weapons/HandGrenade.h"
#include "weapons/Rocket.h"
#include "weapons/StandardBullet.h"
#include "world/GroundTile.h"
#include "world/MapData.h"
#include "world/TileData.h"
#include "world/TilesPool.h"

using namespace weapontest;

namespace {

// Launches projectiles taken from the pool from the centre of the camera's view and steps the game
// frame by frame until their flight ends. Blocks with a CountingCollider stand in for walls,
// floors and enemies; they count contacts with bodies apart from contacts with a blast's sensor,
// which tells a hit from an explosion reaching them. Grenades and rockets are followed through
// their states, from flying to exploded, and for the hand grenade on to finished and back in the
// pool. Most launches go through fire(); where a test needs an exact speed it applies an impulse
// scaled by the body's mass.
class ProjectilesTest : public WeaponsTest {
protected:
    /// Runs the engine's frames at `fps` until its measured frame rate has settled there.
    void settleFrameRate(float fps) {
        // The measured rate follows the frame times gradually, so it takes many frames to settle:
        // 300 are 5 s at 60 per second and 7.5 s at 40.
        for (int i = 0; i < 300; ++i) eng::Director::getInstance()->mainLoop(1.f / fps);
        // A failure here ends this helper and marks the test as failed, but the calling test goes
        // on.
        ASSERT_NEAR(eng::Director::getInstance()->getFrameRate(), fps, 0.5f);
    }
    static float speedOf(Bullet* b) { return b->getPhysic()->getSpeed(); }
};

TEST_F(ProjectilesTest, BulletFliesStraightAtItsSpeedFactorAndGoesBackWhenOutOfView) {
    const struct {
        float angle, speed;
    } cases[] = {{kAhead, 50.f}, {kPi / 4.f, 60.f}, {0.f, 40.f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        pool->reset();
        Bullet* b = fire(Bullet::BULLET_STANDARD, viewCentre(), c.angle, c.speed);
        ASSERT_NE(b, nullptr);
        const b2Vec2 v0 = b->getPhysic()->getBody()->GetLinearVelocity();
        // Angles start at straight up and turn towards straight ahead, so x takes the sine and y
        // the cosine. At kPi / 4 and speed 60 both are about 42.4.
        EXPECT_NEAR(v0.x, c.speed * std::sin(c.angle), 0.05f) << "capped at once, not after a long first step";
        EXPECT_NEAR(v0.y, c.speed * std::cos(c.angle), 0.05f);
        // The sprite's rotation is the angle in degrees less 90: 0 for straight ahead, -45 for kPi
        // / 4, -90 for straight up.
        EXPECT_NEAR(b->getSprite()->getRotation(), c.angle * 180.f / kPi - 90.f, 0.01f);
        for (int i = 0; i < 10; ++i) {
            frame();
            // Gravity must not show: the speed holds for the bullet fired straight up as well.
            EXPECT_NEAR(speedOf(b), c.speed, 0.05f);
        }
        eng::Vec2 lastSeen;
        ASSERT_TRUE(framesUntil(
            [&] {
                // Noted while the bullet is enabled, so this ends up as the last place it was seen
                // in flight.
                if (b->isEnabled()) lastSeen = b->getPosition();
                return pool->getInFlightCount() == 0;
            },
            600));
        // It went back at the edge of the view widened by the margin, not before.
        const CameraView view = camera->getView();
        // How far the bullet goes in one frame, from metres per second to pixels, with one pixel
        // of slack.
        const float step = c.speed * PhysicNode::PTM_RATIO * kDt + 1.f;
        const float margin = Bullet::VISIBILITY_MARGIN;
        EXPECT_TRUE(view.isVisible(lastSeen, eng::Vec2(margin, margin)));
        // The bullet is looked at once a frame, so its last position can be up to one step short
        // of the edge. It has to be inside the full margin and outside the margin less that step.
        EXPECT_FALSE(view.isVisible(lastSeen, eng::Vec2(margin - step, margin - step)));
    }
}

TEST_F(ProjectilesTest, BulletStopsOnWhatItHurtsAndPassesEverythingElse) {
    const struct {
        int type;
        bool stops;
    } cases[] = {
        {Collider::COLLISION_ENEMY, true},        {Collider::COLLISION_PLAYER, true},
        {Collider::COLLISION_VEHICLE, true},      {Collider::COLLISION_GROUND, true},
        {Collider::COLLISION_ELEMENT, true},      {Collider::COLLISION_BOX, false},
        {Collider::COLLISION_COIN, false},        {Collider::COLLISION_BULLET_SHELL, false},
        {Collider::COLLISION_PLAYER_BULLET, false}, {Collider::COLLISION_ENEMY_BULLET, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        pool->reset();
        Bullet* b = fire(Bullet::BULLET_STANDARD, viewCentre(), kAhead, 50.f);
        CountingCollider other(c.type);
        // Called directly, without the physics world, so collision masks play no part and the
        // bullet's own reaction is tested even for types it would not meet in flight.
        b->collided(Collider::MAIN_FIXTURE, &other, Collider::MAIN_FIXTURE);
        EXPECT_EQ(b->isEnabled(), !c.stops);
    }

    // In the world, the hero's bullets meet no box and no coin at all: their mask leaves them out.
    pool->reset();
    const eng::Vec2 at = viewCentre();
    CountingCollider box(Collider::COLLISION_BOX), coin(Collider::COLLISION_COIN);
    addBlock(&box, at.x + 100.f, at.y, 40, 40);
    addBlock(&coin, at.x + 200.f, at.y, 40, 40);
    Bullet* b = fire(Bullet::BULLET_STANDARD, at, kAhead, 50.f);
    // Runs until the bullet is past both blocks, at 100 and 200 ahead. Stopping sooner would make
    // a count of no contacts mean nothing.
    ASSERT_TRUE(framesUntil([&] { return b->getPosition().x > at.x + 300.f; }, 60));
    EXPECT_TRUE(b->isEnabled());
    EXPECT_EQ(box.contacts + coin.contacts, 0);
}

TEST_F(ProjectilesTest, BulletThrowsSparksOnGroundOnlyWhenTheGameRunsFastEnough) {
    const struct {
        float fps;
        bool sparks;
    } cases[] = {{60.f, true}, {40.f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fps);
        // Done before the bullet is fired, since settling runs hundreds of frames and the rate has
        // to hold when the bullet hits.
        settleFrameRate(c.fps);
        pool->reset();
        const eng::Vec2 at = viewCentre();
        CountingCollider ground(Collider::COLLISION_GROUND);
        PhysicNode* wall = addBlock(&ground, at.x + 150.f, at.y, 40, 200);
        auto* b = static_cast<StandardBullet*>(fire(Bullet::BULLET_STANDARD, at, kAhead, 50.f));
        ASSERT_NE(b->getSparks(), nullptr);
        // Stopped by hand, so that sparks found active after the hit were started by it.
        b->getSparks()->stopSystem();
        ASSERT_TRUE(framesUntil([&] { return !b->isEnabled(); }, 30));
        EXPECT_EQ(ground.contacts, 1);
        EXPECT_EQ(b->getSparks()->isActive(), c.sparks);
        if (c.sparks) {
            EXPECT_NEAR(b->getSparks()->getAngle(), 180.f, 0.01f) << "thrown back off the wall";
            // The wall is 40 wide and centred 150 ahead, so the bullet meets its near face at 130.
            EXPECT_NEAR(b->getSparks()->getPositionX(), at.x + 130.f, 20.f);
        }
        // The collider goes out of scope with this case and the next one puts its own wall in the
        // same place, so this one must take no further part in collisions.
        wall->setEnabled(false);
    }
}

TEST_F(ProjectilesTest, HandGrenadeBouncesOffAWallAndGoesOffWhenItsFuseIsOut) {
    const eng::Vec2 at = viewCentre();
    CountingCollider ground(Collider::COLLISION_GROUND);
    // Its top is at 40 below the launch point: 60 down to its centre, less half its height of 40.
    addBlock(&ground, at.x, at.y - 60.f, 2000, 40);         // floor
    // The near face is 100 ahead, and the wall reaches from 100 below the launch point to 500
    // above it, so the grenade cannot pass over or under it.
    addBlock(&ground, at.x + 120.f, at.y + 200.f, 40, 600);  // wall
    // The run statistics are shared and may already hold explosions, so the test compares with the
    // count before.
    const int explosionsBefore = RunStats::get().explosions;
    auto* g = static_cast<HandGrenade*>(pool->getBulletByType(Bullet::BULLET_HAND_GRENADE));
    g->setEnabled(true);
    g->setCollisionFilter(Collider::COLLISION_PLAYER_BULLET, Collider::MASK_PLAYER_BULLET);
    g->setPosition(at.x, at.y);
    const float mass = g->getPhysic()->getBody()->GetMass();
    // An impulse is mass times change of speed, so 12 times the mass starts the grenade at 12 m/s
    // whatever its body weighs.
    g->fire(kAhead, 12.f * mass, 1);  // 12 m/s at the wall
    EXPECT_EQ(g->getSprite()->getNumberOfRunningActions(), 1u) << "blinking red";

    bool bounced = false;
    int updates = 0;
    // The limit of 120 updates ends the loop if the grenade does not go off, and the state check
    // below then fails.
    while (g->getState() == Grenade::STATE_FLYING && updates < 120) {
        frame();
        ++updates;
        // It was thrown towards positive x, so a clear speed the other way can only come from the
        // wall.
        if (g->getPhysic()->getSpeedX() < -0.5f) bounced = true;
    }
    EXPECT_TRUE(bounced);
    EXPECT_GT(ground.contacts, 0);
    ASSERT_EQ(g->getState(), Grenade::STATE_EXPLODED);
    // The fuse is checked once a frame, so it can end up to one frame off; the extra hundredth
    // allows for float rounding.
    EXPECT_NEAR((float)updates * kDt, HandGrenade::FUSE, kDt * 1.01f) << "at its fuse, not at the wall";
    EXPECT_EQ(RunStats::get().explosions, explosionsBefore + 1);
    EXPECT_FALSE(g->getSprite()->isVisible());
    EXPECT_TRUE(g->isEnabled()) << "still in flight while the blast plays";
    EXPECT_EQ(g->getSensor()->getState(), ExplosiveSensor::STATE_EXPLODING);
    EXPECT_TRUE(g->getExplosionClip()->isVisible());

    // Once the blast has reached out and its picture is over, it goes back to the pool.
    ASSERT_TRUE(framesUntil([&] { return pool->getInFlightCount() == 0; }, 60));
    // The blinking has ended and the sensor is idle again, so the grenade can be handed out
    // afresh.
    EXPECT_EQ(g->getState(), Grenade::STATE_FINISHED);
    EXPECT_EQ(g->getSprite()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(g->getSensor()->getState(), ExplosiveSensor::STATE_IDLE);
    EXPECT_GT(ground.sensorContacts, 0);
}

TEST_F(ProjectilesTest, LaunchedGrenadeGoesOffOnTheFirstEnemyOrInTheAirAtItsFuse) {
    const eng::Vec2 at = viewCentre();
    CountingCollider enemy(Collider::COLLISION_ENEMY);
    addBlock(&enemy, at.x + 80.f, at.y, 40, 80);
    Bullet* g = fire(Bullet::BULLET_GRENADE_LAUNCHED, at, kAhead, 0.f);
    auto* launched = static_cast<GrenadeLaunched*>(g);
    // Fired with no force and then pushed by hand, so it leaves at 15 m/s.
    launched->getPhysic()->applyLinearImpulse(15.f * launched->getPhysic()->getBody()->GetMass(), 0.f);
    ASSERT_TRUE(framesUntil([&] { return enemy.contacts > 0; }, 30));
    EXPECT_EQ(launched->getState(), Grenade::STATE_EXPLODED) << "in the frame it touched the enemy";
    // The fuse timer counts down from 1.5 s. With more than 1 s left, it was the contact that set
    // the grenade off.
    EXPECT_GT(launched->getFuseTimer(), 1.f);
    // The blast's sensor needs another step of the world before it touches the enemy.
    frame();
    EXPECT_GT(enemy.sensorContacts, 0) << "the enemy is in the blast";

    // Thrown straight up with nothing to meet, it goes off in the air after 1.5 s.
    pool->reset();
    // Starts 300 back from the centre, clear of the enemy block, which is still standing.
    Bullet* up = fire(Bullet::BULLET_GRENADE_LAUNCHED, at + eng::Vec2(-300.f, 0.f), 0.f, 0.f);
    auto* air = static_cast<GrenadeLaunched*>(up);
    air->getPhysic()->applyLinearImpulse(0.f, 37.5f * air->getPhysic()->getBody()->GetMass());
    int updates = 0;
    while (air->getState() == Grenade::STATE_FLYING && updates < 200) {
        frame();
        ++updates;
    }
    EXPECT_EQ(air->getState(), Grenade::STATE_EXPLODED);
    EXPECT_NEAR((float)updates * kDt, GrenadeLaunched::FUSE, kDt * 1.01f);
}

TEST_F(ProjectilesTest, RocketThatMissesFliesAtItsTopSpeedUntilItLeavesTheView) {
    auto* r = static_cast<Rocket*>(fire(Bullet::BULLET_ROCKET, viewCentre(), kAhead, 25.f));
    ASSERT_NE(r->getSmoke(), nullptr);
    EXPECT_TRUE(r->getSmoke()->isActive());
    float top = 0.f;
    ASSERT_TRUE(framesUntil(
        [&] {
            // Ends the wait before the checks below, which hold for a rocket in flight.
            if (!r->isEnabled()) return true;
            // The highest speed is kept, so the rocket may be slower in some frames but must reach
            // 25 and must not go over it.
            top = std::max(top, speedOf(r));
            EXPECT_LE(speedOf(r), 25.01f);
            EXPECT_NEAR(r->getSmoke()->getPositionX(), r->getPosition().x, 0.01f) << "the trail follows";
            return false;
        },
        600));
    EXPECT_NEAR(top, 25.f, 0.05f);
    EXPECT_EQ(r->getState(), Grenade::STATE_FLYING) << "it never went off";
    EXPECT_FALSE(r->getSmoke()->isActive());
    // The wait ended as soon as the rocket was disabled; one more frame makes sure the pool has
    // taken it back.
    frame();
    EXPECT_EQ(pool->getFreeCount(Bullet::BULLET_ROCKET), BulletsPool::BULLETS_PER_TYPE);
}

TEST_F(ProjectilesTest, RocketGoesOffOnTheGroundAndItsBlastReachesIt) {
    const eng::Vec2 at = viewCentre();
    CountingCollider ground(Collider::COLLISION_GROUND);
    addBlock(&ground, at.x + 200.f, at.y, 60, 400);
    auto* r = static_cast<Rocket*>(fire(Bullet::BULLET_ROCKET, at, kAhead, 25.f));
    ASSERT_TRUE(framesUntil([&] { return r->getState() != Grenade::STATE_FLYING; }, 60));
    EXPECT_EQ(r->getState(), Grenade::STATE_EXPLODED);
    // Still short of the wall's centre, so it went off on the near side and did not pass through.
    EXPECT_LT(r->getPosition().x, at.x + 200.f);
    EXPECT_FALSE(r->getSmoke()->isActive());
    const float x = r->getPosition().x;
    // Eight frames are enough for the blast to reach the wall and for its lifetime to end, while
    // the rocket has to stay within 2 pixels of where it went off.
    for (int i = 0; i < 8; ++i) frame();
    EXPECT_GT(ground.sensorContacts, 0);
    EXPECT_NEAR(r->getPosition().x, x, 2.f) << "the motor stops with the blast";
    EXPECT_FALSE(r->isCollisionActive()) << "the body is parked when the blast's lifetime ends";
}

}  // namespace

// A real block of ground hit by a real rocket: the rocket's body does the block no harm, the
// rocket goes off on it, and its blast breaks it (with the hero's explosion score).
namespace {

class RocketOnGroundTest : public ProjectilesTest {};

TEST_F(RocketOnGroundTest, TheBodyDoesNoHarmTheBlastBreaksTheBlock) {
    constexpr int W = MapData::CHUNK_COLUMNS, H = MapData::CHUNK_ROWS, T = MapData::CHUNK_TILE_SIZE;
    // The order of these declarations matters: the block is declared after the pool and the grid
    // it points to, so it is destroyed before them.
    TilesPool tiles(layer, world);
    MapData grid(W, H, T, nullptr);
    grid.init(std::vector<int>(W * H, MapData::BLOC_SOLID));
    const int col = 3, row = 10;
    // Cells are numbered row by row, so the block's index is its column plus its row times the
    // columns in a chunk.
    GroundTile block(layer, MapData::cellCentre(col, row, H, T), world, &grid, col + row * W, nullptr, &tiles,
                     Gamedata::getInstance()->getTileData()->getTData(1));
    // Put the block just ahead of the view's centre and let it take its body.
    const eng::Vec2 at = viewCentre();
    const eng::Vec2 cell = MapData::cellCentre(col, row, H, T);
    // The position is an offset added to the centre of the block's cell, so that centre is taken
    // off to land the block 200 ahead of the view's centre. Whole numbers are used, which can
    // leave it a fraction of a pixel away.
    block.setPosition(at.x + 200.f - (float)(int)cell.x, at.y - (float)(int)cell.y);
    block.update(0.f);
    ASSERT_TRUE(block.isEnabled());
    const int life = block.getLife();
    ScoreInfo* score = GameInfo::getInstance()->getScoreInfo();
    // Starts the score from nothing, so points left from before cannot satisfy the check at the
    // end.
    score->resetScore();

    auto* r = static_cast<Rocket*>(fire(Bullet::BULLET_ROCKET, at, kAhead, 25.f));
    // Stops in the first frame after the rocket has gone off, when its body has touched the block
    // and the blast has not yet reached it. That is why the life is compared here.
    ASSERT_TRUE(framesUntil([&] { return r->getState() != Grenade::STATE_FLYING; }, 60));
    EXPECT_EQ(block.getLife(), life) << "a rocket's body is no bullet";
    EXPECT_FALSE(block.isDestroyed());
    ASSERT_TRUE(framesUntil([&] { return block.isDestroyed(); }, 10));
    // Breaking the block also has to clear its cell, or the grid would still hold solid ground
    // where none is left.
    EXPECT_EQ(grid.getBlocState(col, row), MapData::BLOC_EMPTY);
    const int points = Gamedata::getInstance()->getPlayerData()->getScoreGroundExplode();
    ASSERT_GT(points, 0);
    // New points may still be in the temporary score or already be in the total, so the two are
    // added.
    EXPECT_GE(score->getTempScore() + score->getScore(), points);
}

}  // namespace
