// Plain elements: bullets, grenades, blasts and vehicles wearing them down,
// what a destroyed one leaves and pays, and the transparent kind that only the
// ground and other elements meet.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "ElementFixture.h"
#include "physics/ObstableSensor.h"

using namespace elementtest;

namespace {

class ElementHits : public ElementTest {
protected:
    /// Fires bullets one at a time at `target` from 150 pixels to its left, each flown until it
    /// is gone (or for a second), `count` of them; returns how many flew on past where it stood.
    int shoot(Element* target, int count, bool hero = true) {
        int passed = 0;
        for (int i = 0; i < count; ++i) {
            const eng::Vec2 at = target->getPhysic()->getPosition();
            Bullet* b = bullet(eng::Vec2(at.x - 150.f, at.y), kRight, hero);
            if (!b) return passed;
            float reached = b->getPosition().x;
            for (int n = 0; n < 60 && b->isEnabled(); ++n) {
                frame();
                if (b->isEnabled()) reached = std::max(reached, b->getPosition().x);
            }
            if (reached > at.x + 30.f) ++passed;
            b->setEnabled(false);  // whatever it did, it leaves the play before the next
        }
        return passed;
    }
};

TEST_F(ElementHits, LifeThreeTakesExactlyThreeBulletsAndOnlyTheHerosPay) {
    for (bool hero : {true, false}) {
        SCOPED_TRACE(hero ? "hero's bullets" : "enemy's bullets");
        score()->resetScore();
        debris.starts.clear();
        const int statBefore = destroyedStat(CRATE);
        Element* crate = placeOnGround(CRATE, 600.f);
        ASSERT_NE(crate, nullptr);
        frames(10);
        ASSERT_EQ(crate->getLife(), 3);
        shoot(crate, 2, hero);
        EXPECT_FALSE(crate->isDestroyed());
        EXPECT_EQ(crate->getLife(), 1);
        EXPECT_TRUE(debris.starts.empty());
        shoot(crate, 1, hero);
        ASSERT_TRUE(crate->isDestroyed());
        // Debris of its own frame; hidden, body off, free to go back.
        ASSERT_EQ(debris.starts.size(), 1u);
        EXPECT_STREQ(debris.starts[0].frame, "elements/crate.png");
        EXPECT_EQ(debris.starts[0].n, Element::DEBRIS_PIECES);
        EXPECT_FLOAT_EQ(debris.starts[0].width, Element::DEBRIS_AREA);
        EXPECT_FALSE(crate->getSprite()->isVisible());
        EXPECT_FALSE(crate->getPhysic()->isEnabled());
        EXPECT_EQ(paid(), hero ? expectedPay({shipped(CRATE)->getScore()}) : 0);
        EXPECT_EQ(destroyedStat(CRATE), statBefore + 1);
        // A fourth bullet flies on through where it stood; nothing is paid or counted twice.
        EXPECT_EQ(shoot(crate, 1, hero), 1);
        EXPECT_EQ(paid(), hero ? expectedPay({shipped(CRATE)->getScore()}) : 0);
        EXPECT_EQ(destroyedStat(CRATE), statBefore + 1);
        // It went back to the pool at the update that followed.
        EXPECT_TRUE(isIn(pool->getFreeObjects(), crate));
    }
}

TEST_F(ElementHits, AGrenadesBodyDoesNothingOnlyItsBlastCounts) {
    Element* metal = placeOnGround(METAL, 600.f);
    ASSERT_NE(metal, nullptr);
    frames(10);
    const eng::Vec2 at = metal->getPhysic()->getPosition();
    Bullet* grenade = bullets->getBulletByType(Bullet::BULLET_GRENADE_LAUNCHED);
    ASSERT_NE(grenade, nullptr);
    grenade->setEnabled(true);
    grenade->setCollisionFilter(Collider::COLLISION_PLAYER_BULLET, Collider::MASK_PLAYER_BULLET);
    auto* carrier = dynamic_cast<ExplosiveCarrier*>(grenade);
    ASSERT_NE(carrier, nullptr);
    ExplosiveSensor* blast = carrier->getSensor();
    // Where the blast's power at the element is 3 (radius - distance, factor 1).
    const float factor = blast->getPowerFactor();
    ASSERT_GT(factor, 0.f);
    grenade->setPosition(at.x - (blast->getRadius() - 3.f / factor), at.y);

    // The body passing through: nothing, for any number of frames.
    for (int i = 0; i < 5; ++i) metal->collided(Collider::MAIN_FIXTURE, grenade, Collider::MAIN_FIXTURE);
    EXPECT_EQ(metal->getLife(), 8);
    // A blast that has not gone off, or has finished, does nothing either.
    metal->collided(Collider::MAIN_FIXTURE, grenade, Collider::EXPLOSION_SENSOR_FIXTURE);
    EXPECT_EQ(metal->getLife(), 8);

    blast->createSensor();
    const float power = blast->getPower(at);
    ASSERT_NEAR(power, 3.f, 0.01f);
    metal->collided(Collider::MAIN_FIXTURE, grenade, Collider::EXPLOSION_SENSOR_FIXTURE);
    EXPECT_EQ(metal->getLife(), static_cast<int>(8.f - power));
    // What survives is pushed away.
    EXPECT_GT(bodyOf(metal)->GetLinearVelocity().Length(), 0.f);
    // Each frame of the blast costs its power again: the third destroys it, paying nothing.
    metal->collided(Collider::MAIN_FIXTURE, grenade, Collider::EXPLOSION_SENSOR_FIXTURE);
    EXPECT_FALSE(metal->isDestroyed());
    metal->collided(Collider::MAIN_FIXTURE, grenade, Collider::EXPLOSION_SENSOR_FIXTURE);
    EXPECT_TRUE(metal->isDestroyed());
    EXPECT_EQ(paid(), 0);
    EXPECT_EQ(destroyedStat(METAL), 1);
    blast->reset();
}

TEST_F(ElementHits, AVehicleCostsAPointEveryFrameOfContactAndPays) {
    Element* crate = placeOnGround(CRATE, 600.f);
    ASSERT_NE(crate, nullptr);
    frames(2);
    TypedCollider vehicle(Collider::COLLISION_VEHICLE);
    for (int i = 0; i < 5; ++i) crate->collided(Collider::MAIN_FIXTURE, &vehicle, Collider::MAIN_FIXTURE);
    EXPECT_TRUE(crate->isDestroyed());
    EXPECT_EQ(paid(), expectedPay({shipped(CRATE)->getScore()}));
    EXPECT_EQ(destroyedStat(CRATE), 1);
    // The hero and everything else only push it.
    Element* other = placeOnGround(CRATE, 800.f);
    ASSERT_NE(other, nullptr);
    TypedCollider hero(Collider::COLLISION_PLAYER), box(Collider::COLLISION_BOX), ground(Collider::COLLISION_GROUND);
    for (Collider* c : std::initializer_list<Collider*>{&hero, &box, &ground})
        for (int id : {Collider::MAIN_FIXTURE, Collider::EXPLOSION_SENSOR_FIXTURE})
            other->collided(Collider::MAIN_FIXTURE, c, id);
    EXPECT_EQ(other->getLife(), 3);
}

TEST_F(ElementHits, ATransparentElementMeetsOnlyGroundAndElementsYetStopsAnObstacleRay) {
    Element* plank = placeOnGround(PLANK, 600.f);
    ASSERT_NE(plank, nullptr);
    frames(10);
    const eng::Vec2 at = plank->getPhysic()->getPosition();
    EXPECT_NEAR(at.y, GROUND_TOP + halfHeight(shipped(PLANK)), 2.f) << "it rests on the ground";

    // Bullets of both sides fly through it.
    EXPECT_EQ(shoot(plank, 2, true), 2);
    EXPECT_EQ(shoot(plank, 2, false), 2);
    EXPECT_EQ(plank->getLife(), shipped(PLANK)->getLife());

    // An enemy's obstacle ray still meets it, as it meets a solid one.
    Element* crate = placeOnGround(CRATE, 900.f);
    ASSERT_NE(crate, nullptr);
    frames(10);
    for (Element* e : {plank, crate}) {
        const eng::Vec2 p = e->getPhysic()->getPosition();
        ObstableSensor obstacle;
        ground->rayCast(eng::Vec2(p.x - 100.f, p.y), eng::Vec2(p.x + 5.f, p.y), &obstacle);
        EXPECT_TRUE(obstacle.meetCondition()) << "record " << e->getId();
    }

    // A hero and an enemy dropped onto it fall through to the ground, touching nothing of it.
    TypedCollider hero(Collider::COLLISION_PLAYER), enemy(Collider::COLLISION_ENEMY);
    PhysicNode* heroBody = addBody(&hero, at.x, at.y + 40.f, 30, 30, true);
    PhysicNode* enemyBody = addBody(&enemy, at.x + 10.f, at.y + 40.f, 30, 30, true);
    frames(40);
    EXPECT_EQ(hero.elementContacts, 0);
    EXPECT_EQ(enemy.elementContacts, 0);
    EXPECT_NEAR(heroBody->getPosition().y, GROUND_TOP + 15.f, 2.f);
    EXPECT_NEAR(enemyBody->getPosition().y, GROUND_TOP + 15.f, 2.f);
}

}  // namespace
