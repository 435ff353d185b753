// The coin pool: one request in twenty launches, three coins at most in the
// air, the first free coin taken, everything put away at a run start, and a
// pool without a world that never launches.
#include "CoinFixture.h"

namespace cointest {
namespace {

TEST_F(CoinTest, AboutOneSpawnRequestInTwentyLaunchesACoin) {
    // Over several fixed seeds: 2000 requests, each launched coin put away again so the
    // pool never fills. 100 launches are expected, with a spread of about 10.
    for (long seed : {1L, 2L, 3L, 42L}) {
        srand48(seed);
        int launched = 0;
        for (int i = 0; i < 2000; ++i) {
            pool->spawnCoin(eng::Vec2(500.f, 400.f));
            if (pool->getActiveCount() > 0) {
                ++launched;
                pool->reset();
            }
        }
        EXPECT_GE(launched, 60) << "seed " << seed;
        EXPECT_LE(launched, 140) << "seed " << seed;
    }
    EXPECT_EQ(coins()->getCoins(), 0);  // launching pays nothing
}

TEST_F(CoinTest, WithThreeCoinsInTheAirAFourthLaunchDoesNothing) {
    const eng::Vec2 at[] = {{400.f, 400.f}, {500.f, 400.f}, {600.f, 400.f}};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pool->launchCoin(at[i]), pool->getCoin(i)) << "in list order";
    ASSERT_EQ(pool->getActiveCount(), 3);
    b2Vec2 speed[3];
    for (int i = 0; i < 3; ++i) speed[i] = pool->getCoin(i)->getPhysic()->getBody()->GetLinearVelocity();

    EXPECT_EQ(pool->launchCoin(eng::Vec2(900.f, 500.f)), nullptr);
    for (int i = 0; i < 200; ++i) pool->spawnCoin(eng::Vec2(900.f, 500.f));  // ten or so would launch
    EXPECT_EQ(pool->getActiveCount(), 3);
    for (int i = 0; i < 3; ++i) {
        // None was taken back and thrown again.
        EXPECT_NEAR(pool->getCoin(i)->getBodyPosition().x, at[i].x, 0.01f);
        EXPECT_EQ(pool->getCoin(i)->getPhysic()->getBody()->GetLinearVelocity(), speed[i]);
    }

    // The first free coin of the list goes next.
    TypedCollider hero(Collider::COLLISION_PLAYER);
    pool->getCoin(1)->collided(Collider::MAIN_FIXTURE, &hero, Collider::MAIN_FIXTURE);
    EXPECT_EQ(pool->getActiveCount(), 2);
    EXPECT_EQ(pool->launchCoin(eng::Vec2(700.f, 400.f)), pool->getCoin(1));
    EXPECT_EQ(pool->launchCoin(eng::Vec2(700.f, 400.f)), nullptr);
}

TEST_F(CoinTest, AResetPutsEveryCoinAwayWithoutPaying) {
    BalanceEvents events;
    for (int i = 0; i < 3; ++i) pool->launchCoin(eng::Vec2(400.f + 100.f * i, 400.f));
    frames(10);
    ASSERT_EQ(pool->getActiveCount(), 3);
    pool->reset();
    EXPECT_EQ(pool->getActiveCount(), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(pool->getCoin(i)->getSprite()->isVisible());
        EXPECT_FALSE(pool->getCoin(i)->getPhysic()->isEnabled());
    }
    // Parked coins neither move nor come back by themselves.
    const eng::Vec2 parked = pool->getCoin(0)->getSprite()->getPosition();
    frames(30);
    EXPECT_EQ(pool->getActiveCount(), 0);
    EXPECT_EQ(pool->getCoin(0)->getSprite()->getPosition(), parked);
    EXPECT_EQ(coins()->getCoins(), 0);
    EXPECT_TRUE(events.amounts.empty());
    // And all three can go up again.
    for (int i = 0; i < 3; ++i) EXPECT_NE(pool->launchCoin(eng::Vec2(500.f, 400.f)), nullptr);
}

TEST_F(CoinTest, APoolWithoutAWorldHasNoCoinsAndNeverLaunches) {
    CollectableCoinsPool empty(nullptr, nullptr);
    EXPECT_EQ(empty.getCoinCount(), 0);
    EXPECT_EQ(empty.getCoin(0), nullptr);
    srand48(1);
    for (int i = 0; i < 100; ++i) empty.spawnCoin(eng::Vec2(500.f, 400.f));
    EXPECT_EQ(empty.launchCoin(eng::Vec2(500.f, 400.f)), nullptr);
    empty.update(kDt);
    empty.reset();
    EXPECT_EQ(empty.getActiveCount(), 0);
}

}  // namespace
}  // namespace cointest
