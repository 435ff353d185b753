// Explosives and mines: chains of blasts, hard landings, fuses, parking, and a
// chain played without allocating.
#include <cmath>

#include "../game_world/AllocCounting.h"
#include "ElementFixture.h"
#include "effects/MovieClip.h"

using namespace elementtest;

namespace {

class ExplosiveTest : public ElementTest {
protected:
    /// Hero bullets one at a time into `target` from its left until it has gone off
    /// (or `limit` bullets were fired).
    void shootUntilDestroyed(Element* target, int limit = 10) {
        for (int i = 0; i < limit && !target->isDestroyed(); ++i) {
            const eng::Vec2 at = target->getPhysic()->getPosition();
            Bullet* b = bullet(eng::Vec2(at.x - 150.f, at.y), kRight);
            ASSERT_NE(b, nullptr);
            for (int n = 0; n < 60 && b->isEnabled() && !target->isDestroyed(); ++n) frame();
            b->setEnabled(false);
        }
    }
};

// Three explosives in a row, 90 pixels apart: shooting the first sets off the next when the
// power of a blast at that distance reaches its life; one it does not reach is pushed.
TEST_F(ExplosiveTest, AChainOfThreeGoesOffWhereTheBlastOutdoesTheLife) {
    struct Case {
        const char* what;
        int thirdLife;
        bool thirdGoesOff;
    };
    for (const Case& c : {Case{"a barrel's life", 2, true}, Case{"a life no blast reaches", 100000, false}}) {
        SCOPED_TRACE(c.what);
        char json[512];
        std::snprintf(json, sizeof json, R"({
            "1": {"skin": "elements/barrel.png", "type": 2, "life": 2, "weight": 3.0, "score": 10,
                  "radius": 220.0, "power": 2},
            "2": {"skin": "elements/barrel.png", "type": 2, "life": %d, "weight": 3.0, "score": 10,
                  "radius": 220.0, "power": 2}
        })", c.thirdLife);
        TestRecords records(json);
        rebuildPool(&records);
        runStatsBefore = RunStats::get();
        StatsManager::getInstance()->clearStats();
        score()->resetScore();
        auto* first = as<Explosive>(placeOnGround(records.getElementData(1), 600.f));
        auto* second = as<Explosive>(placeOnGround(records.getElementData(1), 690.f));
        auto* third = as<Explosive>(placeOnGround(records.getElementData(2), 780.f));
        ASSERT_TRUE(first && second && third);
        frames(20);
        const eng::Vec2 thirdBefore = third->getPhysic()->getPosition();

        shootUntilDestroyed(first);
        ASSERT_TRUE(first->isDestroyed());
        frames(20);
        EXPECT_TRUE(second->isDestroyed());
        EXPECT_EQ(third->isDestroyed(), c.thirdGoesOff);
        const int goneOff = c.thirdGoesOff ? 3 : 2;
        EXPECT_EQ(exploded(), goneOff);
        EXPECT_EQ(destroyedStat(1) + destroyedStat(2), goneOff);
        // Only the barrel the hero shot pays; blasts pay nothing.
        EXPECT_EQ(paid(), expectedPay({10}));
        if (!c.thirdGoesOff) {
            EXPECT_LT(third->getLife(), c.thirdLife);
            EXPECT_GT(third->getPhysic()->getPosition().distance(thirdBefore), 5.f) << "pushed";
            EXPECT_TRUE(third->getPhysic()->isEnabled());
        }
        // A blast's body is off once its eight frames are over.
        EXPECT_FALSE(first->getPhysic()->isEnabled());
        EXPECT_FALSE(first->getSensor()->hasFixture());
        pool->reset();
    }
}

TEST_F(ExplosiveTest, ABarrelFallingFasterThanTwentyMetresASecondGoesOffOnLanding) {
    struct Case {
        int record;
        float drop;  ///< pixels between its bottom and the ground
        bool goesOff;
    };
    // 400 pixels give about 35 m/s on landing, 60 pixels about 14 m/s.
    for (const Case& c : {Case{BARREL, 400.f, true}, Case{BARREL, 60.f, false}, Case{MINE, 400.f, false}}) {
        SCOPED_TRACE("record " + std::to_string(c.record) + " dropped " + std::to_string(c.drop));
        pool->reset();
        const int before = exploded();
        const ElementData* data = shipped(c.record);
        auto* e = as<Explosive>(pool->spawnElement(data, 600.f, GROUND_TOP + halfHeight(data) + c.drop));
        ASSERT_NE(e, nullptr);
        frames(90);
        EXPECT_EQ(e->isDestroyed(), c.goesOff);
        EXPECT_EQ(exploded() - before, c.goesOff ? 1 : 0);
        EXPECT_EQ(e->getLowestSpeedY() < Explosive::HARD_LANDING_SPEED, c.drop > 300.f);
    }
}

TEST_F(ExplosiveTest, AMineGoesOffAFifthOfASecondAfterTheLastTouch) {
    struct Case {
        int type;
        bool arms;
    };
    const Case cases[] = {{Collider::COLLISION_PLAYER, true},        {Collider::COLLISION_ENEMY, true},
                          {Collider::COLLISION_PLAYER_BULLET, true}, {Collider::COLLISION_ENEMY_BULLET, true},
                          {Collider::COLLISION_GROUND, false},       {Collider::COLLISION_ELEMENT, false},
                          {Collider::COLLISION_BOX, false}};
    // A sturdy mine, so that bullets only arm it.
    TestRecords records(R"({"1": {"skin": "elements/mine.png", "type": 3, "life": 100, "weight": 5.0,
                                  "radius": 180.0, "power": 2}})");
    rebuildPool(&records);
    for (const Case& c : cases) {
        SCOPED_TRACE("touched by type " + std::to_string(c.type));
        pool->reset();
        auto* mine = as<Mine>(placeOnGround(records.getElementData(1), 600.f));
        ASSERT_NE(mine, nullptr);
        frames(10);
        TypedCollider toucher(c.type);
        // Ten frames of touching: the fuse starts again at each.
        for (int i = 0; i < 10; ++i) {
            mine->collided(Collider::MAIN_FIXTURE, &toucher, Collider::MAIN_FIXTURE);
            frame();
        }
        if (!c.arms) {
            EXPECT_EQ(mine->getFuse(), 0.f);
            frames(30);
            EXPECT_FALSE(mine->isDestroyed());
            continue;
        }
        EXPECT_FALSE(mine->isDestroyed());
        // 0.2 s after the last touch (one frame of rounding either way).
        int framesToBlast = 0;
        while (!mine->isDestroyed() && framesToBlast < 60) {
            frame();
            ++framesToBlast;
        }
        EXPECT_TRUE(mine->isDestroyed());
        EXPECT_NEAR(framesToBlast * kDt, Mine::FUSE - kDt, kDt * 1.01f);
        EXPECT_EQ(mine->getSensor()->getState(), ExplosiveSensor::STATE_EXPLODING);
    }
}

TEST_F(ExplosiveTest, ParkingDisarmsAMineAndPutsTheBlastAway) {
    auto* mine = as<Mine>(placeOnGround(MINE, 600.f));
    auto* barrel = as<Explosive>(placeOnGround(BARREL, 900.f));
    ASSERT_TRUE(mine && barrel);
    frames(5);
    mine->makeExplode(Mine::FUSE);
    barrel->destroy();
    ASSERT_TRUE(barrel->getClip()->isVisible());
    pool->reset();
    EXPECT_EQ(mine->getFuse(), 0.f);
    EXPECT_EQ(barrel->getSensor()->getState(), ExplosiveSensor::STATE_IDLE);
    EXPECT_FALSE(barrel->getSensor()->hasFixture());
    EXPECT_FALSE(barrel->getClip()->isVisible());
    EXPECT_EQ(barrel->getLowestSpeedY(), 0.f);
    // Placed again (the pool gives back the others of their records first, then them),
    // neither goes off by itself, and the barrel is whole again.
    for (int i = 1; i < ElementsPool::ELEMENTS_PER_RECORD; ++i) {
        ASSERT_NE(pool->spawnElement(shipped(MINE), 100.f * i, -2000.f), mine);
        ASSERT_NE(pool->spawnElement(shipped(BARREL), 100.f * i, -2000.f), barrel);
    }
    ASSERT_EQ(placeOnGround(MINE, 600.f), mine);
    ASSERT_EQ(placeOnGround(BARREL, 900.f), barrel);
    frames(60);
    EXPECT_FALSE(mine->isDestroyed());
    EXPECT_FALSE(barrel->isDestroyed());
    EXPECT_EQ(barrel->getLife(), shipped(BARREL)->getLife());
    EXPECT_TRUE(barrel->getSprite()->isVisible());
}

TEST_F(ExplosiveTest, AnExplodedBarrelGoesBackOnceBehindTheCamera) {
    auto* barrel = as<Explosive>(placeOnGround(BARREL, 600.f));
    ASSERT_NE(barrel, nullptr);
    frames(5);
    barrel->destroy();
    frames(30);
    EXPECT_FALSE(barrel->getPhysic()->isEnabled());
    EXPECT_TRUE(isIn(pool->getPlacedObjects(), barrel)) << "its clip outlived the blast";
    showFrom(600.f + Element::RESPAWN_MARGIN + 50.f);
    frame();
    EXPECT_TRUE(isIn(pool->getFreeObjects(), barrel));
    EXPECT_FALSE(barrel->getPhysic()->isEnabled());
}

// Placing a row of barrels and a mine, setting them off and taking them back, after one such
// round has warmed what grows once.
TEST_F(ExplosiveTest, PlacingBlowingUpAndRecyclingAllocateNothing) {
    auto round = [this] {
        showFrom(0.f);
        Element* row[4] = {};
        for (int i = 0; i < 3; ++i) row[i] = placeOnGround(BARREL, 600.f + 90.f * i);
        row[3] = placeOnGround(MINE, 870.f);
        Element* crate = placeOnGround(CRATE, 960.f);
        frames(10);
        shootUntilDestroyed(row[0]);
        frames(30);
        for (Element* e : row) EXPECT_TRUE(e && e->isDestroyed());
        EXPECT_TRUE(crate != nullptr);
        showFrom(3000.f);  // everything behind the camera goes back
        frames(2);
        EXPECT_TRUE(pool->getPlacedObjects().empty());
    };
    round();
    const int before = exploded();
    worldtest::AllocGate gate;
    round();
    EXPECT_EQ(gate.count(), 0u);
    EXPECT_EQ(exploded() - before, 4);
}

}  // namespace
