// Blood: drops in a cone, splats that stick to real ground blocks (a chunk layer
// in a stepped world with the contact queue), erased with their block, reused,
// hidden at the next run; refused on a slow frame rate; nothing allocated in play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "../game_world/AllocCounting.h"
#include "../game_world/WorldFixture.h"
#include "2d/Sprite.h"
#include "app/Director.h"
#include "effects/Blood.h"
#include "effects/BloodParticle.h"
#include "physics/ContactsListener.h"
#include "physics/PhysicNode.h"
#include "world/GroundTile.h"
#include "world/MapDatas.h"
#include "world/ScrollableLayer.h"
#include "world/Scroller.h"
#include "world/TilesPool.h"

using namespace worldtest;

namespace {

constexpr float DT = 1.f / 60.f;
constexpr float PI = 3.14159265f;
/// Top row of the flat ground of the test chunk.
constexpr int GROUND_ROW = D + 12;

BloodParticle* drop(PhysicParticle* p) { return static_cast<BloodParticle*>(p); }

/// Direction of a drop's flight, degrees from straight up towards the right.
float flightAngle(const BloodParticle* d) {
    const b2Vec2 v = d->getNode()->getBody()->GetLinearVelocity();
    return std::atan2(v.x, v.y) / PI * 180.f;
}

class BloodTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        loadData();
        world->SetContactListener(&contacts);
        srand48(16);
    }
    void TearDown() override {
        delete blood;
        delete chunk;
        delete pool;
        delete registry;
        world->SetContactListener(nullptr);
        WorldTest::TearDown();
    }

    /// A chunk of flat ground from GROUND_ROW down, at the origin, its blocks on screen with bodies.
    void buildGround() {
        writeChunk("flat.tmx", chunkXml(flatGround(GROUND_ROW), nothing()));
        const std::vector<std::string> names = {"flat.tmx"};
        registry = new MapDatas(names);
        Scroller::warmGrids(*registry, names);
        pool = new TilesPool(layer, world);
        chunk = new ScrollableLayer(layer, world, nullptr, nullptr, pool, nullptr, nullptr, nullptr, &hero, blood,
                                    registry);
        chunk->construct("flat.tmx");
        chunk->setPosition(eng::Vec2(0.f, 0.f));
        chunk->init(false);
        chunk->update(0.f);
        ASSERT_TRUE(chunk->getBlock(10, GROUND_ROW)->isEnabled());
    }
    /// One frame in the game's order: world step, the blood (in the streamer), contact delivery.
    void frames(float seconds) {
        for (float t = 0.f; t < seconds; t += DT) {
            world->Step(DT, 2, 1);
            blood->update(DT);
            contacts.update(DT);
        }
    }
    /// A spurt of `n` drops at `angle` from a 40-pixel square centred on (x, y).
    bool spurt(float angle, float x, float y, int n) {
        blood->shootAngle(angle);
        return blood->start(x, y, 40.f, 40.f, n);
    }
    /// Drops shown, whatever their state.
    int shown() const {
        int n = 0;
        for (PhysicParticle* p : blood->getParticles()) n += drop(p)->getSprite()->isVisible() ? 1 : 0;
        return n;
    }
    /// Top edge of the ground, world pixels.
    float groundTop() const { return cellWorld(0, GROUND_ROW).y + T / 2.f; }
    /// The ground block whose square (side T) holds `p`, or null.
    GroundTile* blockAt(const eng::Vec2& p) const {
        for (GroundTile* b : chunk->getBlocks())
            if (b && !b->isDestroyed() && std::fabs(b->getPosition().x - p.x) < T / 2 &&
                std::fabs(b->getPosition().y - p.y) < T / 2)
                return b;
        return nullptr;
    }

    ContactsListener contacts;
    MapDatas* registry = nullptr;
    TilesPool* pool = nullptr;
    ScrollableLayer* chunk = nullptr;
    Blood* blood = nullptr;
};

// --- flight --------------------------------------------------------------------------------------

struct ConeCase {
    const char* name;
    float angle;
    float width;  ///< of the square the drops start from, pixels
};

class BloodCone : public BloodTest, public ::testing::WithParamInterface<ConeCase> {};

TEST_P(BloodCone, DropsFlyWithinTwentyDegreesOfTheShootAngleFromTheSquare) {
    const ConeCase c = GetParam();
    blood = new Blood(layer, world, 70);
    blood->shootAngle(c.angle);
    ASSERT_TRUE(blood->start(500.f, 400.f, c.width, c.width, 70));
    ASSERT_EQ(blood->activeCount(), 70);
    float lowest = 1e9f, highest = -1e9f, slowest = 1e9f, fastest = 0.f;
    for (PhysicParticle* p : blood->getParticles()) {
        BloodParticle* d = drop(p);
        EXPECT_TRUE(d->getSprite()->isVisible());
        EXPECT_FLOAT_EQ(d->getShootAngle(), c.angle);
        const float a = flightAngle(d);
        EXPECT_GE(a, c.angle - 20.f - 1e-3f);
        EXPECT_LE(a, c.angle + 20.f + 1e-3f);
        lowest = std::min(lowest, a);
        highest = std::max(highest, a);
        const float speed = d->getNode()->getSpeed();
        slowest = std::min(slowest, speed);
        fastest = std::max(fastest, speed);
        const b2Vec2& at = d->getNode()->getBody()->GetPosition();
        const int half = static_cast<int>(c.width) / 2;
        EXPECT_GE(at.x * PhysicNode::PTM_RATIO, 500.f - half - 1e-3f);
        EXPECT_LT(at.x * PhysicNode::PTM_RATIO, 500.f - half + std::max(c.width, 1.f));
        EXPECT_GE(at.y * PhysicNode::PTM_RATIO, 400.f - half - 1e-3f);
        EXPECT_LT(at.y * PhysicNode::PTM_RATIO, 400.f - half + std::max(c.width, 1.f));
        EXPECT_GE(d->getSprite()->getScale(), 1.f);
        EXPECT_LT(d->getSprite()->getScale(), 2.f);
    }
    // A spread cone and a spread of speeds, not one line of drops.
    EXPECT_GT(highest - lowest, 25.f);
    EXPECT_GT(fastest, 2.f * slowest);
}

INSTANTIATE_TEST_SUITE_P(Angles, BloodCone,
                         ::testing::Values(ConeCase{"Up", 0.f, 40.f}, ConeCase{"Right", 90.f, 40.f},
                                           ConeCase{"Left", -90.f, 40.f}, ConeCase{"Clamped40", 40.f, 40.f},
                                           ConeCase{"FromAPoint", 0.f, 0.f}),
                         [](const ::testing::TestParamInfo<ConeCase>& info) { return std::string(info.param.name); });

TEST_F(BloodTest, AngleZeroRisesAndNinetyGoesRightThroughTheWorldStep) {
    blood = new Blood(layer, world, 30);
    spurt(0.f, 500.f, 400.f, 15);
    spurt(90.f, 500.f, 400.f, 15);
    std::vector<eng::Vec2> from;
    for (PhysicParticle* p : blood->getParticles()) from.push_back(drop(p)->getSprite()->getPosition());
    frames(3 * DT);
    for (int i = 0; i < 30; ++i) {
        const eng::Vec2 moved = drop(blood->getParticles()[i])->getSprite()->getPosition() - from[i];
        if (i < 15) {
            EXPECT_GT(moved.y, std::fabs(moved.x)) << i;  // mostly up
        } else {
            EXPECT_GT(moved.x, std::fabs(moved.y)) << i;  // mostly right
        }
    }
}

TEST_F(BloodTest, ADropThatTouchesNoGroundIsGoneAfterTwoSeconds) {
    blood = new Blood(layer, world, 20);
    spurt(0.f, 500.f, 400.f, 20);
    frames(1.9f);
    EXPECT_EQ(blood->activeCount(), 20);
    EXPECT_EQ(shown(), 20);
    frames(0.2f);
    EXPECT_EQ(blood->activeCount(), 0);
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(blood->splatCount(), 0);
}

// --- splats ---------------------------------------------------------------------------------------

TEST_F(BloodTest, LandedDropsStayAsSplatsPushedOneSpriteWidthIntoTheBlock) {
    blood = new Blood(layer, world, 40);
    buildGround();
    ASSERT_TRUE(spurt(0.f, 600.f, 420.f, 40));
    frames(1.9f);
    ASSERT_EQ(blood->activeCount(), 0);  // all landed before their life time was over
    ASSERT_EQ(blood->splatCount(), 40);
    std::vector<eng::Vec2> where;
    for (PhysicParticle* p : blood->getParticles()) {
        BloodParticle* d = drop(p);
        const eng::Vec2 at = d->getSprite()->getPosition();
        where.push_back(at);
        // Stuck on the ground's top face, then pushed inside the block it touched.
        EXPECT_NEAR(d->getLastPosition().y, groundTop(), 4.f);  // the box, its skin and one step
        const float push = d->getSprite()->getContentSize().width * d->getSprite()->getScale();
        EXPECT_NEAR((at - d->getLastPosition()).length(), push, 0.01f);
        EXPECT_LT(at.y, groundTop());
        EXPECT_NE(blockAt(at), nullptr) << at.x << ", " << at.y;
    }
    // Long after: still there, unmoved.
    frames(10.f);
    EXPECT_EQ(blood->splatCount(), 40);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(drop(blood->getParticles()[i])->getSprite()->getPosition(), where[i]);
}

TEST_F(BloodTest, ADropTouchingTwoBlocksInOneStepSticksToTheFirstAndOnlyGroundCounts) {
    blood = new Blood(layer, world, 1);
    buildGround();
    GroundTile* left = chunk->getBlock(9, GROUND_ROW);
    GroundTile* right = chunk->getBlock(10, GROUND_ROW);
    const float seam = (left->getPosition().x + right->getPosition().x) / 2.f;
    spurt(0.f, seam, groundTop() + 1.f, 1);
    BloodParticle* d = drop(blood->getParticles()[0]);
    FakeCollider enemy(Collider::COLLISION_ENEMY);
    d->collided(0, &enemy, 0);
    d->collided(0, nullptr, 0);
    EXPECT_FALSE(d->available());  // still flying
    d->collided(0, left, 0);
    const eng::Vec2 stuck = d->getSprite()->getPosition();
    EXPECT_LT(stuck.x, d->getLastPosition().x);  // pushed towards the left block's centre
    d->collided(0, right, 0);                    // the same step's second contact
    EXPECT_EQ(d->getSprite()->getPosition(), stuck);
    EXPECT_TRUE(d->isSplat());
}

TEST_F(BloodTest, DestroyingTheBlockUnderASplatHidesItAndTheNeighboursSplatsStay) {
    blood = new Blood(layer, world, 70);
    buildGround();
    spurt(0.f, 600.f, 420.f, 70);
    frames(2.f);
    ASSERT_EQ(blood->splatCount(), 70);
    // The block under the first splat, broken the way the game breaks blocks.
    GroundTile* broken = blockAt(drop(blood->getParticles()[0])->getSprite()->getPosition());
    ASSERT_NE(broken, nullptr);
    const eng::Vec2 centre = broken->getPosition();
    broken->destroyTile();
    ASSERT_TRUE(broken->isDestroyed());
    int erased = 0, kept = 0;
    for (PhysicParticle* p : blood->getParticles()) {
        eng::Sprite* s = drop(p)->getSprite();
        const eng::Vec2& at = s->getPosition();
        const bool inside = std::fabs(at.x - centre.x) < T / 2 && std::fabs(at.y - centre.y) < T / 2;
        EXPECT_EQ(s->isVisible(), !inside) << at.x << ", " << at.y;
        (inside ? erased : kept) += 1;
    }
    EXPECT_GE(erased, 1);
    EXPECT_GE(kept, 1);
    EXPECT_EQ(blood->splatCount(), kept);
}

TEST_F(BloodTest, EraseTakesOnlySplatsStrictlyInsideTheSquareAndNeverFlyingDrops) {
    blood = new Blood(layer, world, 4);
    spurt(0.f, 0.f, 0.f, 4);
    const eng::Vec2 at[4] = {{100.f, 100.f}, {131.f, 100.f}, {132.f, 100.f}, {100.f, 68.5f}};
    for (int i = 0; i < 3; ++i) {  // three splats, the last drop still flying
        BloodParticle* d = drop(blood->getParticles()[i]);
        d->getNode()->setEnabled(false);
        d->getSprite()->setPosition(at[i]);
    }
    drop(blood->getParticles()[3])->getSprite()->setPosition(at[3]);
    blood->eraseBloodFromTile(100.f, 100.f, 65);  // half of 65 is 32 pixels
    EXPECT_FALSE(drop(blood->getParticles()[0])->getSprite()->isVisible());
    EXPECT_FALSE(drop(blood->getParticles()[1])->getSprite()->isVisible());
    EXPECT_TRUE(drop(blood->getParticles()[2])->getSprite()->isVisible());  // on the edge: outside
    EXPECT_TRUE(drop(blood->getParticles()[3])->getSprite()->isVisible());  // flying: not a splat
}

TEST_F(BloodTest, ResetHidesEverySplatAndEveryFlyingDrop) {
    blood = new Blood(layer, world, 40);
    buildGround();
    spurt(0.f, 600.f, 420.f, 40);
    frames(2.f);
    spurt(0.f, 600.f, 420.f, 20);  // takes the first twenty splats
    frames(0.1f);
    ASSERT_EQ(blood->splatCount(), 20);
    ASSERT_EQ(blood->activeCount(), 20);
    blood->reset();
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(blood->activeCount(), 0);
    frames(1.f);  // nothing comes back
    EXPECT_EQ(shown(), 0);
}

// --- the pool and the frame rate ------------------------------------------------------------------

TEST_F(BloodTest, ASpurtWithEveryDropBusySpawnsFewerAndOldSplatsAreTakenFirstInOrder) {
    blood = new Blood(layer, world, 10);
    buildGround();
    EXPECT_TRUE(spurt(0.f, 600.f, 420.f, 30));
    EXPECT_EQ(blood->activeCount(), 10);  // only ten drops
    std::vector<eng::Vec2> before;
    for (PhysicParticle* p : blood->getParticles()) before.push_back(drop(p)->getSprite()->getPosition());
    EXPECT_TRUE(spurt(90.f, 100.f, 420.f, 5));  // every drop flying: nothing
    for (int i = 0; i < 10; ++i) {
        EXPECT_FLOAT_EQ(drop(blood->getParticles()[i])->getShootAngle(), 0.f);
        EXPECT_EQ(drop(blood->getParticles()[i])->getSprite()->getPosition(), before[i]);
    }
    frames(2.f);
    ASSERT_EQ(blood->splatCount(), 10);
    // New blood takes the first four splats, the other six stay.
    EXPECT_TRUE(spurt(90.f, 300.f, 420.f, 4));
    EXPECT_EQ(blood->activeCount(), 4);
    EXPECT_EQ(blood->splatCount(), 6);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(drop(blood->getParticles()[i])->isSplat(), i >= 4) << i;
    EXPECT_EQ(blood->getSpurts(), 3);
}

TEST_F(BloodTest, BelowFortyFiveFramesASecondNothingSpurts) {
    blood = new Blood(layer, world, 20);
    captureLog();
    eng::Director::getInstance()->mainLoop(1.f / 40.f);
    EXPECT_FALSE(spurt(0.f, 500.f, 400.f, 20));
    EXPECT_EQ(blood->activeCount(), 0);
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(blood->getSpurts(), 1);  // asked for, refused
    EXPECT_TRUE(logged("too slow"));
    // Back at 60 frames a second (smoothed: a few frames), blood flies again.
    eng::Director::getInstance()->reset();
    eng::Director::getInstance()->mainLoop(DT);
    EXPECT_TRUE(spurt(0.f, 500.f, 400.f, 20));
    EXPECT_EQ(blood->activeCount(), 20);
}

// --- bad set-ups -----------------------------------------------------------------------------------

TEST_F(BloodTest, WithoutAWorldThereAreNoDropsAndNothingBreaks) {
    captureLog();
    Blood none(layer, nullptr, 70);
    EXPECT_TRUE(logged("blood without a physics world"));
    EXPECT_EQ(none.getCount(), 70);
    EXPECT_TRUE(none.getParticles().empty());
    none.shootAngle(45.f);
    EXPECT_TRUE(none.start(0.f, 0.f, 40.f, 40.f, 30));
    none.update(DT);
    none.eraseBloodFromTile(0.f, 0.f, 64);
    none.reset();
    EXPECT_EQ(none.activeCount(), 0);
    EXPECT_EQ(none.getSpurts(), 1);
}

TEST_F(BloodTest, MissingDropPicturesGiveSmallPlainDropsAndALogLine) {
    captureLog();
    eng::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("sheet.plist");
    blood = new Blood(layer, world, 9);
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist");
    EXPECT_TRUE(logged("blood frame blood/"));
    ASSERT_EQ(blood->getParticles().size(), 9u);
    spurt(0.f, 500.f, 400.f, 9);
    for (PhysicParticle* p : blood->getParticles()) {
        EXPECT_GT(drop(p)->getSprite()->getContentSize().width, 0.f);
        EXPECT_TRUE(drop(p)->getSprite()->isVisible());
    }
}

TEST_F(BloodTest, EveryDropWearsOneOfTheNinePicturesAndWaitsHidden) {
    blood = new Blood(layer, world, 70);
    std::vector<std::string> seen;
    for (PhysicParticle* p : blood->getParticles()) {
        BloodParticle* d = drop(p);
        EXPECT_TRUE(d->available());
        EXPECT_FALSE(d->getSprite()->isVisible());
        EXPECT_EQ(d->getSprite()->getParent(), layer);
        EXPECT_EQ(d->getSprite()->getLocalZOrder(), BloodParticle::Z_ORDER);
        EXPECT_EQ(d->getCollisionType(), Collider::COLLISION_PARTICLE);
        const b2Filter f = d->getNode()->getBody()->GetFixtureList()->GetFilterData();
        EXPECT_EQ(f.categoryBits, Collider::COLLISION_DEBRIS);
        EXPECT_EQ(f.maskBits, Collider::COLLISION_GROUND);
        bool known = false;
        for (const char* name : BloodParticle::FRAMES) known = known || d->getFrameName() == name;
        EXPECT_TRUE(known) << d->getFrameName();
        if (std::find(seen.begin(), seen.end(), d->getFrameName()) == seen.end()) seen.push_back(d->getFrameName());
    }
    EXPECT_GE(seen.size(), 6u);  // drawn at random: most of the nine among 70 drops
}

// --- no allocation in play -------------------------------------------------------------------------

TEST_F(BloodTest, FlyingStickingErasingAndResettingAllocateNothing) {
    blood = new Blood(layer, world, 70);
    buildGround();
    // One round first: the world's contact and proxy storage grows once, at its first use.
    spurt(0.f, 600.f, 420.f, 70);
    frames(2.f);
    blood->reset();
    AllocGate gate;
    for (int round = 0; round < 3; ++round) {
        spurt(-30.f + 30.f * round, 600.f, 420.f, 35);
        frames(0.5f);
        spurt(45.f, 400.f, 420.f, 35);
        frames(2.f);
        blood->eraseBloodFromTile(600.f, groundTop() - T / 2.f, T);
    }
    blood->reset();
    EXPECT_EQ(gate.count(), 0u);
    EXPECT_GT(blood->getSpurts(), 6);
}

}  // namespace
