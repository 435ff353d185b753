/*
 * Runs pool tiles through their cycle: lent by name suffix and kind, placed, enabled, disabled and
 * handed back. Every test starts with a fresh pool over the fixture's layer and physics world, so
 * free counts begin from the tiles made up front. For ground tiles (kind 1) the suffix given at
 * lending picks the frame, while the tint is static state that outlives the pool and reaches a
 * tile only when it is enabled. Background tiles (kind 0) answer null to asTileInPool() and are
 * checked through BgTile instead.
 */
#include <vector>

#include "2d/Sprite.h"
#include "WorldFixture.h"
#include "physics/PhysicNode.h"
#include "world/BgTile.h"
#include "world/TileInPool.h"
#include "world/TilesPool.h"

using namespace worldtest;

namespace {

class TilesPoolTest : public WorldTest {
protected:
    void SetUp() override {
        // The base set-up comes first: it creates the layer and world the pool is built on, and
        // the camera that loadData() uses.
        WorldTest::SetUp();
        loadData();
        pool = new TilesPool(layer, world);
    }
    void TearDown() override {
        // The pool goes before the base tear-down, which releases the layer and destroys the
        // physics world its tiles were built with.
        delete pool;
        // The tile colour is static, so a tint set by one test would otherwise carry over into the
        // next.
        TileInPool::setTileColor(eng::Color3B::white());
        WorldTest::TearDown();
    }
    TilesPool* pool = nullptr;
};

TEST_F(TilesPoolTest, FiftyFirstGroundTileIsCreatedAndStaysInThePool) {
    EXPECT_EQ(pool->getFreeCount(1), 50u);
    EXPECT_EQ(pool->getFreeCount(0), 50u);
    EXPECT_EQ(pool->getCreatedCount(), 50);
    std::vector<BasePoolTile*> out;
    for (int i = 0; i < 50; ++i) out.push_back(pool->getAvailableTile("_42", 1));
    EXPECT_EQ(pool->getFreeCount(1), 0u);

    // Capturing starts after the 50 ordinary loans, so the messages checked below can come only
    // from the 51st.
    captureLog();
    BasePoolTile* extra = pool->getAvailableTile("_02", 1);
    ASSERT_NE(extra, nullptr);
    EXPECT_TRUE(logged("created new tile for name _02"));
    EXPECT_TRUE(logged("total tiles count 51"));
    EXPECT_EQ(pool->getCreatedCount(), 51);
    ASSERT_NE(extra->asTileInPool(), nullptr);
    EXPECT_EQ(extra->asTileInPool()->getFrameName(), "tiles/ground_02.png");

    out.push_back(extra);
    for (BasePoolTile* t : out) {
        t->setEnabled(false);
        pool->setTileAsAvailable(t);
    }
    EXPECT_EQ(pool->getFreeCount(1), 51u);
    // The sink stays on, but the earlier "created new tile" line has to go or the last check would
    // find it and fail.
    lines.clear();
    for (int i = 0; i < 51; ++i) pool->getAvailableTile("_42", 1);
    EXPECT_FALSE(logged("created new tile"));
}

TEST_F(TilesPoolTest, FreeListsAreFirstInFirstOut) {
    BasePoolTile* a = pool->getAvailableTile("_42", 1);
    BasePoolTile* b = pool->getAvailableTile("_42", 1);
    // Handing back in reverse order tells the two policies apart: a last-in-first-out list would
    // lend a next, not b after the 48 others.
    pool->setTileAsAvailable(b);
    pool->setTileAsAvailable(a);
    // 48 tiles that were never lent come first, then b, then a.
    for (int i = 0; i < 48; ++i) {
        BasePoolTile* t = pool->getAvailableTile("_42", 1);
        EXPECT_NE(t, a);
        EXPECT_NE(t, b);
    }
    EXPECT_EQ(pool->getAvailableTile("_42", 1), b);
    EXPECT_EQ(pool->getAvailableTile("_42", 1), a);
}

TEST_F(TilesPoolTest, RelentTileShowsTheNewSuffixAndItsDecorationWhereItExists) {
    // The up-front tiles are made with "_01", which has a decoration frame.
    TileInPool* t = pool->getAvailableTile("_02", 1)->asTileInPool();
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->getDecoration(), nullptr);
    t->setPosition(300.f, 200.f);
    t->setEnabled(true);
    EXPECT_TRUE(t->isDecorationAvailable());
    EXPECT_TRUE(t->getDecoration()->isVisible());
    // The decoration has taken over the position given to the tile, so callers place only the
    // tile.
    EXPECT_EQ(t->getDecoration()->getPosition(), eng::Vec2(300.f, 200.f));
    EXPECT_TRUE(t->getNode()->isEnabled());

    t->setEnabled(false);
    EXPECT_FALSE(t->getSprite()->isVisible());
    EXPECT_FALSE(t->getDecoration()->isVisible());
    EXPECT_FALSE(t->getNode()->isEnabled());
    // The tile joins the end of the queue behind the 49 never lent, so 49 loans must pass before
    // it comes up again.
    pool->setTileAsAvailable(t);

    // Interior block "_42": no decoration frame, so the grass stays off when lent again.
    for (int i = 0; i < 49; ++i) pool->getAvailableTile("_42", 1);
    BasePoolTile* again = pool->getAvailableTile("_42", 1);
    // The checks below mean something only on the same instance, whose decoration was showing
    // under "_02" before.
    ASSERT_EQ(again, t);
    EXPECT_EQ(t->getFrameName(), "tiles/ground_42.png");
    t->setEnabled(true);
    EXPECT_FALSE(t->isDecorationAvailable());
    EXPECT_FALSE(t->getDecoration()->isVisible());

    // A block blasted from above loses its grass.
    t->setTileName("_02");
    t->setEnabled(true);
    EXPECT_TRUE(t->getDecoration()->isVisible());
    // The tile is still enabled here: only the grass goes, without a setEnabled(false).
    t->fromDestroy();
    EXPECT_FALSE(t->getDecoration()->isVisible());
}

TEST_F(TilesPoolTest, EnablingTintsWithTheCurrentTileColour) {
    TileInPool* t = pool->getAvailableTile("_02", 1)->asTileInPool();
    t->setEnabled(true);
    EXPECT_EQ(t->getSprite()->getColor(), eng::Color3B::white());
    t->setEnabled(false);
    TileInPool::setTileColor(eng::Color3B(200, 100, 50));
    EXPECT_EQ(t->getSprite()->getColor(), eng::Color3B::white());  // nothing changes until enabled
    t->setEnabled(true);
    EXPECT_EQ(t->getSprite()->getColor(), eng::Color3B(200, 100, 50));
    EXPECT_EQ(t->getDecoration()->getColor(), eng::Color3B(200, 100, 50));
}

TEST_F(TilesPoolTest, DisabledBackgroundTileIsParkedFarOutOfTheWorld) {
    BasePoolTile* t = pool->getAvailableTile("_42", 0);
    // A null answer shows this is not a ground tile, and the cast to BgTile on the next line
    // relies on that kind.
    ASSERT_EQ(t->asTileInPool(), nullptr);
    EXPECT_EQ(static_cast<BgTile*>(t)->getTileName(), "_42");
    t->setPosition(100.f, 100.f);
    t->setEnabled(true);  // enabling does not move it
    EXPECT_EQ(t->getPosition(), eng::Vec2(100.f, 100.f));
    // Both coordinates must fall in the range from -10000 (included) down to -20000 (excluded).
    // Repeating the call checks that the range holds for each parking, not just for one position.
    for (int i = 0; i < 20; ++i) {
        t->setEnabled(false);
        eng::Vec2 p = t->getPosition();
        EXPECT_LE(p.x, -10000.f);
        EXPECT_GT(p.x, -20000.f);
        EXPECT_LE(p.y, -10000.f);
        EXPECT_GT(p.y, -20000.f);
    }
}

TEST_F(TilesPoolTest, BackgroundTilesAreHiddenWhileParkedAndShownWhileLent) {
    // Every tile made up front is parked: the world layer draws none of them.
    EXPECT_TRUE(layer->getDrawnChildren().empty());
    BasePoolTile* t = pool->getAvailableTile("_42", 0);
    eng::Sprite* sprite = static_cast<BgTile*>(t)->getSprite();
    EXPECT_FALSE(sprite->isVisible());  // lent but not placed yet
    t->setPosition(100.f, 100.f);
    t->setEnabled(true);
    EXPECT_TRUE(sprite->isVisible());
    // Comparing the whole list also proves that the other tiles, still parked, add nothing to what
    // the layer draws.
    EXPECT_EQ(layer->getDrawnChildren(), std::vector<eng::Node*>{sprite});
    t->setEnabled(false);
    EXPECT_FALSE(sprite->isVisible());
    EXPECT_TRUE(layer->getDrawnChildren().empty());
    pool->setTileAsAvailable(t);
}

TEST_F(TilesPoolTest, SpecialKindsHaveTenUpFrontAndUnknownKindsNone) {
    // The shipped data has special kinds 2, 3 and 4.
    EXPECT_EQ(pool->getFreeCount(2), 10u);
    std::vector<BasePoolTile*> out;
    // One more than the ten made up front, so the last tile has to be created on demand and must
    // look like the others.
    for (int i = 0; i < 11; ++i) out.push_back(pool->getAvailableTile("ignored", 2));
    for (BasePoolTile* t : out) {
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->getType(), 2);
        // The suffix "ignored" has no effect: for this kind the frame does not depend on the name
        // asked for.
        EXPECT_EQ(t->asTileInPool()->getFrameName(), "tiles/rock.png");
    }
    EXPECT_EQ(pool->getFreeCount(2), 0u);
    pool->setTileAsAvailable(out.back());
    EXPECT_EQ(pool->getFreeCount(2), 1u);
    EXPECT_EQ(pool->getAvailableTile("", 99), nullptr);
}

TEST_F(TilesPoolTest, GroundTileBodyIsAStaticGroundBoxOfTheSpriteWidth) {
    TileInPool* t = pool->getAvailableTile("_42", 1)->asTileInPool();
    b2Body* body = t->getNode()->getBody();
    EXPECT_EQ(body->GetType(), b2_staticBody);
    b2Fixture* f = body->GetFixtureList();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetFilterData().categoryBits, Collider::COLLISION_GROUND);
    EXPECT_EQ(f->GetFilterData().maskBits, Collider::MASK_ALL);
    float side = t->getSprite()->getContentSize().width;
    EXPECT_GT(side, 0.f);
    auto* shape = static_cast<b2PolygonShape*>(f->GetShape());
    // In a Box2D box, vertices 0 and 2 are opposite corners, so their x difference is the full
    // width. Pixels are divided by 32: a 64-pixel sprite would give a box 2 units wide.
    EXPECT_NEAR(shape->m_vertices[2].x - shape->m_vertices[0].x, side / 32.f, 1e-4f);
}

TEST_F(TilesPoolTest, ExposesTheAutotilingTable) {
    EXPECT_EQ(TilesPool::getTilesCount(), 52);
    EXPECT_EQ(TilesPool::getTileMapAt(0).first, "010202222");
    EXPECT_EQ(TilesPool::getTileMapAt(0).second, "_02");
    // The same table is also reachable by its nine-character key, and at() throws if the key is
    // missing, which fails the test.
    EXPECT_EQ(TilesPool::getTilesMap().at("222202222"), "_42");
}

}  // namespace
