// The pool: what it holds, the order it hands projectiles out in, and taking them back.
#include <set>

#include "2d/Sprite.h"

#include "WeaponsFixture.h"
#include "weapons/BulletShell.h"
#include "weapons/Grenade.h"
#include "weapons/Rocket.h"
#include "weapons/StandardBullet.h"

using namespace weapontest;

namespace {

class BulletsPoolTest : public WeaponsTest {};

TEST_F(BulletsPoolTest, HoldsFifteenOfEachKindAndFifteenShellsAllParked) {
    const std::vector<Bullet*>& free = pool->getFreeBullets();
    ASSERT_EQ(free.size(), 60u);
    for (size_t i = 0; i < free.size(); ++i) {
        EXPECT_EQ(free[i]->getBulletType(), (int)i / BulletsPool::BULLETS_PER_TYPE) << "kind order 0, 1, 2, 3";
        EXPECT_FALSE(free[i]->isEnabled());
        EXPECT_FALSE(free[i]->isCollisionActive());
        EXPECT_TRUE(free[i]->getPhysic()->getBody()->IsBullet()) << "continuous collision";
    }
    EXPECT_EQ(pool->getFreeShellCount(), BulletsPool::SHELLS);
    EXPECT_EQ(pool->getInFlightCount(), 0);
    for (int type = 0; type < Bullet::BULLET_TYPE_COUNT; ++type) {
        EXPECT_EQ(pool->getFreeCount(type), BulletsPool::BULLETS_PER_TYPE);
        Bullet* b = pool->getBulletByType(type);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->getBulletType(), type);
    }
    // The kinds are the classes their type names; grenades and rockets carry a blast.
    EXPECT_NE(dynamic_cast<StandardBullet*>(pool->getBulletByType(0)), nullptr);
    EXPECT_EQ(dynamic_cast<Grenade*>(pool->getBulletByType(0)), nullptr);
    for (int type : {1, 2, 3}) {
        auto* g = dynamic_cast<Grenade*>(pool->getBulletByType(type));
        ASSERT_NE(g, nullptr);
        EXPECT_NE(g->getSensor(), nullptr);
    }
    EXPECT_NE(dynamic_cast<Rocket*>(pool->getBulletByType(3)), nullptr);
    for (int type : {-1, 4, 1000}) EXPECT_EQ(pool->getBulletByType(type), nullptr) << type;
}

// The one handed out is the one free the longest: the untouched ones first, in the order
// they were built, then those that came back, in the order they came back.
TEST_F(BulletsPoolTest, HandsOutTheProjectileFreeTheLongest) {
    const std::vector<Bullet*> rockets(pool->getFreeBullets().begin() + 45, pool->getFreeBullets().end());
    Bullet* a = pool->getBulletByType(3);
    Bullet* b = pool->getBulletByType(3);
    Bullet* c = pool->getBulletByType(3);
    EXPECT_EQ(a, rockets[0]);
    EXPECT_EQ(b, rockets[1]);
    EXPECT_EQ(c, rockets[2]);
    for (Bullet* r : {a, b, c}) {
        r->setEnabled(true);
        r->setPosition(viewCentre().x, viewCentre().y);  // at rest in view: it stays in flight
    }
    b->setEnabled(false);
    frame();
    a->setEnabled(false);
    frame();
    for (size_t i = 3; i < rockets.size(); ++i) EXPECT_EQ(pool->getBulletByType(3), rockets[i]);
    EXPECT_EQ(pool->getBulletByType(3), b);
    EXPECT_EQ(pool->getBulletByType(3), a);
    EXPECT_EQ(pool->getBulletByType(3), nullptr) << "c is still in flight";

    BulletShell* first = pool->getBulletShell();
    ASSERT_NE(first, nullptr);
    for (int i = 1; i < BulletsPool::SHELLS; ++i) ASSERT_NE(pool->getBulletShell(), nullptr);
    EXPECT_EQ(pool->getBulletShell(), nullptr);
    frame();  // none spawned: all come back, the first taken first
    EXPECT_EQ(pool->getFreeShellCount(), BulletsPool::SHELLS);
}

TEST_F(BulletsPoolTest, UpdatesWhatFliesAndTakesBackWhatStopped) {
    const eng::Vec2 at = viewCentre();
    Bullet* flying = fire(0, at, kAhead, 50.f);
    Bullet* stopped = fire(0, at + eng::Vec2(0.f, 100.f), kAhead, 50.f);
    BulletShell* shell = pool->getBulletShell();
    shell->spawn(at.x, at.y);
    stopped->setEnabled(false);
    const float x0 = flying->getPosition().x;
    frame();
    EXPECT_GT(flying->getPosition().x, x0) << "in flight: updated, its sprite follows its body";
    EXPECT_EQ(pool->getInFlightCount(), 1);
    EXPECT_EQ(pool->getFreeBullets().back(), stopped);
    EXPECT_EQ(pool->getShellsInFlightCount(), 1);

    pool->reset();
    EXPECT_EQ(pool->getInFlightCount(), 0);
    EXPECT_EQ(pool->getFreeShellCount(), BulletsPool::SHELLS);
    EXPECT_FALSE(flying->isEnabled());
    EXPECT_FALSE(shell->isEnabled());
    EXPECT_FALSE(shell->getSprite()->isVisible());
}

TEST_F(BulletsPoolTest, EveryProjectileAndShellCanFlyAtOnce) {
    const eng::Vec2 at = viewCentre();
    int fired = 0;
    for (int type = 0; type < Bullet::BULLET_TYPE_COUNT; ++type)
        for (int i = 0; i < BulletsPool::BULLETS_PER_TYPE; ++i) {
            ASSERT_NE(fire(type, at + eng::Vec2(0.f, 10.f * (float)i), kAhead, 30.f), nullptr);
            ++fired;
        }
    for (int i = 0; i < BulletsPool::SHELLS; ++i) pool->getBulletShell()->spawn(at.x, at.y);
    frame();
    EXPECT_EQ(pool->getInFlightCount(), fired);
    EXPECT_EQ(pool->getShellsInFlightCount(), BulletsPool::SHELLS);
    // Given time, everything ends its flight (explodes, leaves the view) and comes back.
    ASSERT_TRUE(framesUntil([&] { return pool->getInFlightCount() == 0 && pool->getShellsInFlightCount() == 0; },
                            60 * 20));
    EXPECT_EQ(pool->getFreeBullets().size(), 60u);
}

}  // namespace
