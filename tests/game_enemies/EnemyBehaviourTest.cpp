// One enemy's brain: its turns and their cooldown, whom it sees, when it
// shoots and where, and what each death pays.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "EnemyFixture.h"
#include "2d/Sprite.h"
#include "effects/SkeletonExplosion.h"
#include "enemies/HumanEnnemy.h"
#include "enemies/Kamikaze.h"
#include "enemies/RobotEnnemy.h"
#include "weapons/Gun.h"

using namespace enemytest;

namespace {

// One row describes an enemy for the parameterised tests: id and type go to record() together with
// the skin, and name becomes the suffix of the generated test. The same struct is embedded in
// RobotShotCase, so a new field here has to be filled in for the k... constants below.
struct Kind {
    const char* name;
    int id;
    // Holds one of the Ennemy::ENNEMY_ constants. It is separate from id because several records
    // can share a type: 101 and 102 are both ENNEMY_HUMAN in the tests below.
    int type;
    const char* skin;
};

const Kind kSoldier{"soldier", 101, Ennemy::ENNEMY_HUMAN, "soldier"};
const Kind kRobot{"robot", 111, Ennemy::ENNEMY_ROBOT, "walker"};
const Kind kFlyer{"flying_robot", 121, Ennemy::ENNEMY_FLYING_ROBOT, "drone"};
const Kind kKamikaze{"kamikaze", 131, Ennemy::ENNEMY_KAMIKAZE, "kamikaze"};

// GoogleTest accepts only letters, digits and underscores in a parameter's name and wants names
// unique within a suite, which is why the flyer is written flying_robot with an underscore.
std::string kindName(const ::testing::TestParamInfo<Kind>& info) { return info.param.name; }

/// Updates of `e` until a projectile is in flight; that update's number (from 1), or -1 after
/// `limit`. `spottedAt` gets the number of the update that spotted the hero.
int framesUntilShot(BulletsPool* bullets, MovingEnnemy* e, int limit, int& spottedAt) {
    // Cleared first, so a caller that gets -1 here knows the hero was not spotted in any update
    // that ran, whatever the variable held before the call.
    spottedAt = -1;
    for (int i = 1; i <= limit; ++i) {
        e->update(kDt);
        // Looked at before the bullets, so an update that both spots and shoots still reports the
        // sighting, and the two numbers are then equal. The test for a negative value keeps the
        // first sighting when he stays spotted.
        if (spottedAt < 0 && e->isSpotted()) spottedAt = i;
        // Counts bullets from anybody, so no projectile may be in flight when the helper is
        // called; a leftover one would be reported as a shot in update 1.
        if (bullets->getInFlightCount() > 0) return i;
    }
    return -1;
}

}  // namespace

// --- turning -------------------------------------------------------------------------

class TurnCooldown : public EnemyTest, public ::testing::WithParamInterface<Kind> {};

TEST_P(TurnCooldown, ASecondTurnWithinTheCooldownOnlyStopsAndStands) {
    const EnnemiData data = record(GetParam().id, GetParam().type, 5, GetParam().skin);
    floorUnder(centre);
    hero->moveTo(centre.x, centre.y + 2000.f);  // out of every test of sight and chase
    MovingEnnemy* e = place(data, centre);
    ASSERT_NE(e, nullptr);
    const float d0 = e->getDirection();
    // The absolute scale is kept as the yardstick, so the checks below test the sign of the
    // mirroring and do not depend on the size the skin is drawn at.
    const float base = std::fabs(e->getSkeleton()->getScaleX());
    ASSERT_GT(base, 0.f);
    // With direction -1 the expected scale is +base, with +1 it is -base. Direction and scale must
    // therefore change sign together at each turn, or he would walk backwards.
    EXPECT_FLOAT_EQ(-d0 * base, e->getSkeleton()->getScaleX());  // mirrored when facing right

    // Just placed: it may turn only once the cooldown has run.
    e->getPhysic()->getBody()->SetLinearVelocity(b2Vec2(3.f, 0.f));
    // The speed of 3 set just before is what gives the zero velocity check its meaning: without it
    // the check would pass even if changeDirection() left the body alone.
    e->changeDirection();
    EXPECT_EQ(d0, e->getDirection());
    EXPECT_EQ(e->getStandAnimeName(), e->getCurrentAnime(0));
    EXPECT_EQ(b2Vec2(0.f, 0.f), velocity(e));

    // The waits bracket the cooldown from both sides: a turn is granted after 1.3 s here, refused
    // 1.0 s after that turn, and granted again at 1.0 + 0.3 = 1.3 s. Changing the cooldown to a
    // value outside that window breaks one of these steps.
    waitInTheAir(e, 1.3f);
    e->changeDirection();
    EXPECT_EQ(-d0, e->getDirection());
    EXPECT_FLOAT_EQ(d0 * base, e->getSkeleton()->getScaleX());
    EXPECT_EQ(e->getRunAnimeName(), e->getCurrentAnime(0));  // off again the other way

    // A second turn 1 s later: stand animation, zero velocity, no flip.
    waitInTheAir(e, 1.0f);
    e->getPhysic()->getBody()->SetLinearVelocity(b2Vec2(3.f, 0.f));
    e->changeDirection();
    EXPECT_EQ(-d0, e->getDirection());
    EXPECT_FLOAT_EQ(d0 * base, e->getSkeleton()->getScaleX());
    EXPECT_EQ(e->getStandAnimeName(), e->getCurrentAnime(0));
    EXPECT_EQ(b2Vec2(0.f, 0.f), velocity(e));

    // 1.3 s after the first turn it may turn again.
    waitInTheAir(e, 0.3f);
    // The attempt refused 0.3 s ago must not have restarted the cooldown. If a refusal counted as
    // a turn, this call would be refused too and an enemy pressed against a wall would stay there
    // for good.
    e->changeDirection();
    EXPECT_EQ(d0, e->getDirection());
    EXPECT_FLOAT_EQ(-d0 * base, e->getSkeleton()->getScaleX());
}

INSTANTIATE_TEST_SUITE_P(Walkers, TurnCooldown, ::testing::Values(kSoldier, kRobot, kKamikaze), kindName);

// A kamikaze never stands: his run at a wall is tested with his chase below.
class TurnAtWall : public EnemyTest, public ::testing::WithParamInterface<Kind> {};

TEST_P(TurnAtWall, AWallAheadRightAfterATurnStopsItUntilTheCooldownEnds) {
    const EnnemiData data = record(GetParam().id, GetParam().type, 5, GetParam().skin);
    floorUnder(centre);
    hero->moveTo(centre.x, centre.y + 2000.f);
    MovingEnnemy* e = place(data, centre);
    ASSERT_NE(e, nullptr);
    waitInTheAir(e, 1.3f);
    e->changeDirection();  // has just turned
    const float d = e->getDirection();
    // Multiplying by d puts the block on the side he faces after the turn. It is added after
    // changeDirection(), so the turn that starts the cooldown is the explicit one above and not a
    // reaction to the wall.
    addGround(centre.x + d * 40.f, centre.y, 10, 100);  // within the 50-pixel obstacle ray

    for (int pass = 0; pass < 6; ++pass) {  // half a second of sensor passes
        // Runs a whole sensor period at a time, so that a look at the wall falls into each round
        // and the checks after it see his answer to that look.
        frames(e, MovingEnnemy::SENSOR_PERIOD);
        EXPECT_EQ(d, e->getDirection()) << pass;
        EXPECT_EQ(e->getStandAnimeName(), e->getCurrentAnime(0)) << pass;
        EXPECT_EQ(b2Vec2(0.f, 0.f), velocity(e)) << pass;
    }
    // Half a second went by in the loop, so 0.8 s more makes 1.3 s since the turn, the same span
    // after which TurnCooldown expects a turn to be granted.
    waitInTheAir(e, 0.8f);
    // The cooldown running out does not turn him by itself; he needs another sensor pass that
    // finds the wall, and one full period is sure to contain it.
    frames(e, MovingEnnemy::SENSOR_PERIOD);
    EXPECT_EQ(-d, e->getDirection());  // turned away from the wall
}

INSTANTIATE_TEST_SUITE_P(Walkers, TurnAtWall, ::testing::Values(kSoldier, kRobot), kindName);

// --- sight -----------------------------------------------------------------------------

struct SightCase {
    const char* name;
    // Also the direction expected at the end: the test checks that looking for a second has not
    // turned him.
    float facing;  ///< -1 left, +1 right
    float dx, dy;  ///< the hero, pixels from the enemy
    bool wall;     ///< a ground block halfway between them
    // Vertical speed given to the hero double; the falling case uses -3, so negative means
    // downwards.
    float heroSpeedY;
    bool demo;
    // Expected outcome, used for the sighting and for the exclamation mark, which must agree with
    // each other.
    bool spots;
};

class Sight : public EnemyTest, public ::testing::WithParamInterface<SightCase> {};

TEST_P(Sight, SpotsOnlyAHeroInSightAheadNotFarAbove) {
    const SightCase& c = GetParam();
    const EnnemiData data = record(101, Ennemy::ENNEMY_HUMAN, 5, "soldier");
    pegsUnder(centre);
    MovingEnnemy* e = place(data, centre);
    ASSERT_NE(e, nullptr);
    face(e, c.facing);
    hero->moveTo(centre.x + c.dx, centre.y + c.dy);
    hero->speedY = c.heroSpeedY;
    hero->demo = c.demo;
    // The block is 20 by 200 and sits at half of dx and dy. In GroundBetween that is 150 pixels to
    // the left at the enemy's own height, right across the level line to a hero 300 pixels away.
    if (c.wall) addGround(centre.x + c.dx / 2.f, centre.y + c.dy / 2.f, 20, 200);

    // Within a second (and so never turning), every sensor pass looks again.
    bool everSpotted = false;
    for (int i = 0; i < 60; ++i) {
        e->update(kDt);
        // Latched over the whole second. In a case that must not spot, a sighting in a single pass
        // fails the test even if he has lost the hero again by the last update.
        everSpotted = everSpotted || e->isSpotted();
    }
    EXPECT_EQ(c.spots, everSpotted);
    // Checked next to the latched value so that a case that must spot also has to hold the
    // sighting to the end, not just catch a glimpse.
    EXPECT_EQ(c.spots, e->isSpotted());
    EXPECT_EQ(c.facing, e->getDirection());
    EXPECT_EQ(c.spots, e->getExclamation()->isVisible());
}

// Heights show that the limit is one-sided: 140 above is seen and 160 above is not, while 160
// below still is. GroundBetween, HeroFalling and HeroInDemo differ from AheadLevel in one field
// each, so a failure there points straight at that condition.
INSTANTIATE_TEST_SUITE_P(
    Cases, Sight,
    ::testing::Values(SightCase{"AheadLevel", -1.f, -300.f, 0.f, false, 0.f, false, true},
                      SightCase{"FacingRightHeroInFront", 1.f, 300.f, 0.f, false, 0.f, false, false},
                      SightCase{"FacingRightHeroBehind", 1.f, -300.f, 0.f, false, 0.f, false, false},
                      SightCase{"Hero160Below", -1.f, -300.f, -160.f, false, 0.f, false, true},
                      SightCase{"Hero140Above", -1.f, -300.f, 140.f, false, 0.f, false, true},
                      SightCase{"Hero160Above", -1.f, -300.f, 160.f, false, 0.f, false, false},
                      SightCase{"GroundBetween", -1.f, -300.f, 0.f, true, 0.f, false, false},
                      SightCase{"HeroFalling", -1.f, -300.f, 0.f, false, -3.f, false, false},
                      SightCase{"HeroInDemo", -1.f, -300.f, 0.f, false, 0.f, true, false}),
    [](const ::testing::TestParamInfo<SightCase>& info) { return std::string(info.param.name); });

TEST_F(EnemyTest, ExclamationPopsAboveASpotterAndShrinksAwayOnceTheHeroIsHidden) {
    const EnnemiData data = record(101, Ennemy::ENNEMY_HUMAN, 5, "soldier");
    pegsUnder(centre);
    MovingEnnemy* e = place(data, centre);
    ASSERT_NE(e, nullptr);
    face(e, -1.f);
    hero->moveTo(centre.x - 300.f, centre.y);
    eng::Sprite* mark = e->getExclamation();
    EXPECT_FALSE(mark->isVisible());

    // One sensor period is the whole allowance, because a look takes place once in each period and
    // the hero is already in view.
    ASSERT_TRUE(framesUntilSpotted(e, MovingEnnemy::SENSOR_PERIOD));
    EXPECT_TRUE(mark->isVisible());
    // Visible and scale 0 at the same moment: the mark is switched on in the update that spots the
    // hero and starts to grow in the updates that follow.
    EXPECT_FLOAT_EQ(0.f, mark->getScale());  // pops up from nothing
    // Three frames fall in the middle of the growth, so the scale has to lie strictly between 0
    // and 1. A mark that jumped to full size would fail here.
    frames(e, 3);
    EXPECT_GT(mark->getScale(), 0.f);
    EXPECT_LT(mark->getScale(), 1.f);
    frames(e, 4);  // 0.1 s and a frame in all
    EXPECT_FLOAT_EQ(1.f, mark->getScale());
    const eng::Vec2 body = e->getPhysic()->getPosition();
    // The mark sits 100 pixels above the physics body, compared with the body's position at this
    // moment and not with the point where he was placed.
    EXPECT_EQ(eng::Vec2(body.x, body.y + 100.f), mark->getPosition());
    EXPECT_EQ(e->getStandAnimeName(), e->getCurrentAnime(0));  // a spotter stands

    // A block between them: the next look misses him and the mark shrinks away.
    addGround(centre.x - 150.f, centre.y, 20, 200);
    // One period again guarantees a look, this time one that the block stops. The countdown must
    // drop to 0 with that look, so that a later sighting starts its wait from the beginning and
    // not from what was left.
    frames(e, MovingEnnemy::SENSOR_PERIOD);
    EXPECT_FALSE(e->isSpotted());
    EXPECT_FLOAT_EQ(0.f, e->getSpottedCountdown());
    // Shrinking gets the same 7 frames as growing did, and must end with the mark hidden and not
    // merely at scale 0.
    frames(e, 7);
    EXPECT_FALSE(mark->isVisible());
}

TEST_F(EnemyTest, ExclamationOfASpotterParkedByTheRunsResetDoesNotStayOnScreen) {
    const EnnemiData data = record(101, Ennemy::ENNEMY_HUMAN, 5, "soldier");
    pegsUnder(centre);
    MovingEnnemy* e = place(data, centre);
    ASSERT_NE(e, nullptr);
    face(e, -1.f);
    hero->moveTo(centre.x - 300.f, centre.y);
    ASSERT_TRUE(framesUntilSpotted(e, MovingEnnemy::SENSOR_PERIOD));
    // Lets the mark reach full size first, so the reset below meets a mark at rest and not one
    // still popping up.
    frames(e, 7);
    ASSERT_TRUE(e->getExclamation()->isVisible());

    // A new run starts: the spotter is parked, and a second of play follows.
    pool->reset(hero);
    ASSERT_FALSE(e->isAlive());
    // The mark may go at the reset or during the second that follows; both satisfy the test. What
    // it rules out is a mark whose shrinking depended on updates that a parked enemy no longer
    // gets.
    playFrames(60);
    EXPECT_FALSE(e->isSpotted());
    EXPECT_FALSE(e->getExclamation()->isVisible()) << "the mark of a parked enemy floats where it stood";
}

// --- shooting ----------------------------------------------------------------------------

TEST_F(EnemyTest, SoldierShootsLevelThroughHisPatternOnceTheSpottedTimeHasRun) {
    EnnemiData data = record(101, Ennemy::ENNEMY_HUMAN, 5, "soldier", 1);
    // Changed before place(), because the enemy is built from the record as it is then. The value
    // is the time in seconds that has to pass between the sighting and the first shot.
    data.spottedTime_ = 0.5f;
    pegsUnder(centre);
    MovingEnnemy* e = place(data, centre);
    ASSERT_NE(e, nullptr);
    face(e, -1.f);
    hero->moveTo(centre.x - 300.f, centre.y - 100.f);  // below him: he still fires level

    int spottedAt = -1;
    // 120 updates are two seconds: room for the sighting within the first sensor period, the half
    // second of waiting and the pass that follows it.
    const int shotAt = framesUntilShot(bullets, e, 120, spottedAt);
    ASSERT_GT(spottedAt, 0);
    ASSERT_GT(shotAt, 0) << "never fired";
    // Measured from the sighting and not from the start, so the number of updates he needed to
    // spot the hero does not matter. At 60 updates a second, 0.5 s is 30 updates.
    const float waited = static_cast<float>(shotAt - spottedAt) * kDt;
    // The slack of 1e-4 only absorbs rounding in the product with kDt; it is far smaller than one
    // update, so a shot one update early still fails.
    EXPECT_GE(waited, 0.5f - 1e-4f);
    EXPECT_LE(waited, 0.5f + MovingEnnemy::SENSOR_PERIOD * kDt + 1e-4f);  // the next sensor pass

    Bullet* shot = bullets->getBulletsInFlight().back();
    EXPECT_EQ(Collider::COLLISION_ENEMY_BULLET, shot->getCollisionType());
    EXPECT_EQ(0, shot->getGunType());
    // Angles are measured from straight up and grow towards the right, as the atan2(dx, dy) in the
    // robots' test shows, so kLeft is -90 degrees. The hero stands 100 pixels lower, and an aimed
    // shot would not give this value.
    EXPECT_NEAR(kLeft, shot->getShootAngle(), 1e-4f);
    const eng::Vec2 body = e->getPhysic()->getPosition();
    // He faces left, so the muzzle is 50 pixels ahead of him and 20 up. Exact equality works
    // because the body is read right after the update that fired, before anything moves it.
    EXPECT_EQ(eng::Vec2(body.x - 50.f, body.y + 20.f), shot->getLaunchPosition());
}

struct RobotShotCase {
    const char* name;
    Kind kind;
    // Height of the hero relative to the robot in pixels, positive when he is higher. His
    // horizontal distance is fixed at 500 to the left in the test.
    float heroDy;
};

class RobotShot : public EnemyTest, public ::testing::WithParamInterface<RobotShotCase> {};

TEST_P(RobotShot, WalkerFiresLevelFromTenPixelsUpFlyerAimsAtTheHerosHeight) {
    const RobotShotCase& c = GetParam();
    EnnemiData data = record(c.kind.id, c.kind.type, 5, c.kind.skin);
    data.spottedTime_ = 0.2f;
    data.gunRate_ = 0.1f;
    pegsUnder(centre);
    MovingEnnemy* e = place(data, centre);
    ASSERT_NE(e, nullptr);
    if (c.kind.type == Ennemy::ENNEMY_FLYING_ROBOT) {
        // A flyer is never in the air for its brain: turn it when the cooldown allows.
        for (int i = 0; i < 200 && e->getDirection() != -1.f; ++i) {
            e->update(kDt);
            // Asked only once the cooldown has run, since an earlier call would merely stop the
            // flyer. The loop ends as soon as it faces left and gives up after 200 updates.
            if (e->getTimeSinceTurning() > MovingEnnemy::DIRECTION_CHANGE_COOLDOWN) e->changeDirection();
        }
    } else {
        face(e, -1.f);
    }
    // Catches a loop that gave up without turning the flyer. The hero is placed to the left below,
    // so from here on the test makes sense only for a robot facing that way.
    ASSERT_EQ(-1.f, e->getDirection());
    const eng::Vec2 target(centre.x - 500.f, centre.y + c.heroDy);
    hero->moveTo(target.x, target.y);

    int spottedAt = -1;
    const int shotAt = framesUntilShot(bullets, e, 120, spottedAt);
    ASSERT_GT(shotAt, 0) << "never fired";
    // Only the lower bound is checked here; how late the shot may come after the wait is pinned
    // down by the soldier's test.
    EXPECT_GE(static_cast<float>(shotAt - spottedAt) * kDt, 0.2f - 1e-4f);
    Bullet* shot = bullets->getBulletsInFlight().back();
    const eng::Vec2 body = e->getPhysic()->getPosition();
    EXPECT_EQ(Collider::COLLISION_ENEMY_BULLET, shot->getCollisionType());
    EXPECT_EQ(Bullet::BULLET_STANDARD, shot->getBulletType());
    // The same muzzle for both kinds: 10 pixels to the left, where they face, and 10 up. The
    // flyer's angle below, however, is reckoned from 10 pixels to the right of the body.
    EXPECT_EQ(eng::Vec2(body.x - 10.f, body.y + 10.f), shot->getLaunchPosition());
    if (c.kind.type == Ennemy::ENNEMY_ROBOT) {
        EXPECT_FLOAT_EQ(kLeft, shot->getShootAngle());  // level, whatever the hero's height
    } else {
        // At the hero's height, 0 to 299 pixels beyond him, from 10 pixels right of and above the centre.
        const eng::Vec2 o(body.x + 10.f, body.y + 10.f);
        // With the body at centre and the hero 100 above, the offsets are -510 and 90, about -80.0
        // degrees. Adding 299 to x leaves -211 and 90, about -66.9 degrees, so the angle must lie
        // between the two.
        const float nearest = std::atan2(target.x - o.x, target.y - o.y);
        const float farthest = std::atan2(target.x + 299.f - o.x, target.y - o.y);
        // Which bound is smaller depends on the height, hence fmin and fmax. For a hero 120 below,
        // the vertical offset is -130 and the bounds are about -104.3 and -121.6 degrees: here the
        // one called nearest is the larger.
        EXPECT_GE(shot->getShootAngle(), std::fmin(nearest, farthest) - 1e-4f);
        EXPECT_LE(shot->getShootAngle(), std::fmax(nearest, farthest) + 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Heights, RobotShot,
    ::testing::Values(RobotShotCase{"WalkerHeroLevel", kRobot, 0.f}, RobotShotCase{"WalkerHero100Above", kRobot, 100.f},
                      RobotShotCase{"WalkerHero120Below", kRobot, -120.f},
                      RobotShotCase{"FlyerHero100Above", kFlyer, 100.f},
                      RobotShotCase{"FlyerHero120Below", kFlyer, -120.f}),
    [](const ::testing::TestParamInfo<RobotShotCase>& info) { return std::string(info.param.name); });

// --- hits and deaths ---------------------------------------------------------------------

TEST_F(EnemyTest, ABulletFromBehindTurnsHimTowardsTheShotAndCostsOnePoint) {
    const EnnemiData data = record(102, Ennemy::ENNEMY_HUMAN, 4, "soldier_heavy");
    floorUnder(centre);
    hero->moveTo(centre.x, centre.y + 2000.f);
    MovingEnnemy* e = place(data, centre);
    ASSERT_NE(e, nullptr);
    face(e, -1.f);
    // Turning him to the left may have started the cooldown, so it is waited out; otherwise the
    // first bullet would only stop him.
    waitInTheAir(e, 1.3f);
    const eng::Vec2 body = e->getPhysic()->getPosition();

    // The bullet is 30 pixels to his right and flies left, so it comes from the right while he
    // faces left. He must end up facing +1, towards the place it was fired from.
    e->collided(0, heroBullet(eng::Vec2(body.x + 30.f, body.y), kLeft, 2), 0);
    EXPECT_EQ(1.f, e->getDirection());
    EXPECT_EQ(3, e->getLife());
    EXPECT_TRUE(e->isAlive());

    // From behind again at once: within the cooldown he only stops; still one point.
    e->collided(0, heroBullet(eng::Vec2(body.x - 30.f, body.y), kRight, 2), 0);
    // This bullet comes from the left, behind him again now that he faces right. Losing the life
    // point does not depend on whether the turn was granted.
    EXPECT_EQ(1.f, e->getDirection());
    EXPECT_EQ(e->getStandAnimeName(), e->getCurrentAnime(0));
    EXPECT_EQ(2, e->getLife());
    // A shot from the front turns nobody.
    e->collided(0, heroBullet(eng::Vec2(body.x + 30.f, body.y), kLeft, 2), 0);
    EXPECT_EQ(1.f, e->getDirection());
    EXPECT_EQ(1, e->getLife());
    // Three hits have taken him from 4 to 1 and paid nothing: money comes with the death and not
    // with each hit.
    EXPECT_EQ(0, paid());

    e->collided(0, heroBullet(eng::Vec2(body.x + 30.f, body.y), kLeft, 2), 0);
    EXPECT_FALSE(e->isAlive());
    EXPECT_EQ(expectedPay({data.getScore()}), paid());
    // Death by a bullet leaves MASK_ENEMY_DEAD_BULLETS on the body, while death by a blast leaves
    // MASK_ENEMY_DEAD, as the next test checks. The two must not be merged.
    for (const b2Filter& f : filtersOf(e, Collider::MAIN_FIXTURE))
        EXPECT_EQ(Collider::MASK_ENEMY_DEAD_BULLETS, f.maskBits);
    // Dead: no more contacts, and a bullet delivered anyway changes nothing.
    EXPECT_FALSE(e->isCollisionActive());
    // A contact gathered earlier can still be delivered after the death that switched collisions
    // off, so collided() itself must ignore it. Otherwise the kill would be counted twice.
    e->collided(0, heroBullet(eng::Vec2(body.x + 30.f, body.y), kLeft, 2), 0);
    EXPECT_EQ(1, kills(102));
}

TEST_F(EnemyTest, ABlastBelowTheLifeLeftOnlyPushesOneThatReachesItKills) {
    const EnnemiData data = record(102, Ennemy::ENNEMY_HUMAN, 4, "soldier_heavy");
    floorUnder(centre);
    hero->moveTo(centre.x, centre.y + 2000.f);
    MovingEnnemy* e = place(data, centre);
    ASSERT_NE(e, nullptr);
    TypedCollider barrel(Collider::COLLISION_ELEMENT);
    const eng::Vec2 body = e->getPhysic()->getPosition();
    // The blast sits exactly 100 pixels from the body, so a radius of 102 leaves power 2, half of
    // his 4 points. It is worked out once, so the second blast has the same power only as long as
    // the pushed body has not yet moved.
    const eng::Vec2 blastAt(body.x - 100.f, body.y);

    {
        // The braces end the first blast before the second is made, so the two are never present
        // together and he is hit by one at a time.
        Blast blast(world, &barrel, blastAt, 102.f);  // power 2 at the body
        e->checkExplosion(blast.sensor);
    }
    EXPECT_TRUE(e->isAlive());
    EXPECT_EQ(2, e->getLife());
    // Surviving a blast shows as speed: this is how the test tells a blast that pushed from one
    // that was ignored.
    EXPECT_GT(velocity(e).y, 0.f);  // pushed, mostly upwards
    EXPECT_EQ(0, paid());
    EXPECT_EQ(0, kills(102));

    {
        Blast blast(world, &barrel, blastAt, 102.f);  // power 2 again: what is left
        e->checkExplosion(blast.sensor);
    }
    EXPECT_FALSE(e->isAlive());
    EXPECT_EQ(0, e->getLife());
    // The killing blast pays the explosion score alone; the ordinary score is not added to it, and
    // the points taken by the first blast earn nothing.
    EXPECT_EQ(expectedPay({data.getScoreExplosion()}), paid());
    EXPECT_EQ(1, kills(102));
    EXPECT_EQ(1, runKills());
    // The speed left over from the first blast must be gone too, so the body of a dead enemy does
    // not sail away with it.
    EXPECT_EQ(b2Vec2(0.f, 0.f), velocity(e));
    for (const b2Filter& f : filtersOf(e, Collider::MAIN_FIXTURE)) EXPECT_EQ(Collider::MASK_ENEMY_DEAD, f.maskBits);
}

TEST_F(EnemyTest, ABlastThatIsNotGoingOffCostsNothing) {
    const EnnemiData data = record(102, Ennemy::ENNEMY_HUMAN, 4, "soldier_heavy");
    MovingEnnemy* e = place(data, centre);
    ASSERT_NE(e, nullptr);
    TypedCollider barrel(Collider::COLLISION_ELEMENT);
    // Centred on the body with radius 500, it would be far beyond his 4 points if it went off.
    // Surviving therefore shows that the sensor's state decides, not the distance.
    Blast blast(world, &barrel, e->getPhysic()->getPosition(), 500.f);
    blast.sensor->reset();  // back to idle
    e->checkExplosion(blast.sensor);
    EXPECT_TRUE(e->isAlive());
    EXPECT_EQ(4, e->getLife());
}

TEST_F(EnemyTest, KillsCountPerRecordSoTwoRecordsOfOneKindCountApart) {
    const EnnemiData light = record(101, Ennemy::ENNEMY_HUMAN, 1, "soldier");
    const EnnemiData heavy = record(102, Ennemy::ENNEMY_HUMAN, 1, "soldier_heavy");
    // This total belongs to the run statistics and may already hold kills, so the test compares
    // the growth and not the value itself.
    const int soldiersBefore = RunStats::get().enemiesKilled[Ennemy::ENNEMY_HUMAN];
    // Two from record 101 and one from record 102, both of type ENNEMY_HUMAN. Per record that must
    // give 2 and 1, per type 3.
    for (const EnnemiData* d : {&light, &light, &heavy}) {
        MovingEnnemy* e = place(*d, centre);
        ASSERT_NE(e, nullptr);
        e->collided(0, hero, 0);  // knifed
        EXPECT_FALSE(e->isAlive());
    }
    EXPECT_EQ(2, kills(101));
    EXPECT_EQ(1, kills(102));
    // The per-record counter is keyed by the record's id. A kill stored under the type's number
    // instead would show up here.
    EXPECT_EQ(0, kills(Ennemy::ENNEMY_HUMAN));
    EXPECT_EQ(3, runKills());
    EXPECT_EQ(soldiersBefore + 3, RunStats::get().enemiesKilled[Ennemy::ENNEMY_HUMAN]);
    // A knife kill is credited to weapon number 0, so that entry grows by one for each of the
    // three.
    EXPECT_EQ(3, weaponKills(0));
}

// Ways to die that reach the enemy through collided(). They differ in who touches him and in which
// fixture of the other one does it, and that pair decides the score and the weapon.
enum class Death {
    HeroBullet,
    EnemyBullet,
    Knife,
    VehicleRunOver,
    HeroGrenade,
    EnemyGrenade,
    BarrelBlast,
    HeroLanding,
};

struct DeathCase {
    const char* name;
    Death how;
    int gunType;   ///< the hero's gun type written on his projectile
    int weapon;    ///< the weapon statistic expected to count the kill, -1 none
    // Index into the pays array of the test, whose order has to stay the same as the one listed
    // here.
    int payIndex;  ///< 0 "score", 1 "scoreKnife", 2 "scoreExplosion"
};

class DeathPay : public EnemyTest, public ::testing::WithParamInterface<DeathCase> {};

TEST_P(DeathPay, ScoreKillAndWeaponStatisticsByCause) {
    const DeathCase& c = GetParam();
    // One life point, so whichever cause is tried kills at once and no earlier hit can blur the
    // statistics.
    const EnnemiData data = record(103, Ennemy::ENNEMY_HUMAN, 1, "grenadier");
    hero->moveTo(centre.x, centre.y + 2000.f);
    MovingEnnemy* e = place(data, centre);
    ASSERT_NE(e, nullptr);
    const eng::Vec2 body = e->getPhysic()->getPosition();
    // 20 pixels to his left; the projectiles made there fly right, towards him, and the blasts
    // centred there easily reach him.
    const eng::Vec2 near(body.x - 20.f, body.y);
    TestExplosive barrel;
    TypedCollider vehicle(Collider::COLLISION_VEHICLE);
    // Kept outside the switch because the barrel and the hero are handed its sensor and the enemy
    // reads it through them. Declared after barrel, it is destroyed first, while the barrel it was
    // built with still exists.
    std::unique_ptr<Blast> blast;

    switch (c.how) {
        case Death::HeroBullet:
            e->collided(0, heroBullet(near, kRight, c.gunType), 0);
            break;
        case Death::EnemyBullet:
            e->collided(0, enemyBullet(near, kRight), 0);
            break;
        case Death::Knife:
            e->collided(0, hero, 0);
            break;
        case Death::VehicleRunOver:
            e->collided(0, &vehicle, 0);
            break;
        case Death::HeroGrenade: {
            Bullet* g = explodingGrenade(near, c.gunType, Collider::COLLISION_PLAYER_BULLET);
            e->collided(0, g, 0);  // the grenade's body does nothing
            EXPECT_TRUE(e->isAlive());
            // Same grenade, same contact, but through its explosion sensor: the last argument
            // names the fixture of the other one that touched him, and it alone separates a
            // harmless bump from a blast.
            e->collided(0, g, Collider::EXPLOSION_SENSOR_FIXTURE);
            break;
        }
        case Death::EnemyGrenade:
            e->collided(0, explodingGrenade(near, 0, Collider::COLLISION_ENEMY_BULLET),
                        Collider::EXPLOSION_SENSOR_FIXTURE);
            break;
        case Death::BarrelBlast:
            blast = std::make_unique<Blast>(world, &barrel, near, 300.f);
            // The enemy is handed the barrel and not the blast, so the barrel has to know its
            // sensor before the contact is delivered.
            barrel.sensor = blast->sensor;
            e->collided(0, &barrel, 0);  // the barrel's body does nothing
            EXPECT_TRUE(e->isAlive());
            e->collided(0, &barrel, Collider::EXPLOSION_SENSOR_FIXTURE);
            break;
        case Death::HeroLanding:
            blast = std::make_unique<Blast>(world, hero, near, 300.f);
            hero->fallSensor = blast->sensor;
            // The same hero as in the knife case, but touching with his sensor fixture. That makes
            // it a blast, which pays the explosion score and credits no weapon, instead of a cut.
            e->collided(0, hero, Collider::EXPLOSION_SENSOR_FIXTURE);
            break;
    }
    ASSERT_FALSE(e->isAlive());
    const int pays[] = {data.getScore(), data.getScoreKnife(), data.getScoreExplosion()};
    EXPECT_EQ(expectedPay({pays[c.payIndex]}), paid());
    EXPECT_EQ(1, kills(103));
    EXPECT_EQ(1, runKills());
    // Checking the sum as well as the single entry shows that no second weapon was credited for
    // the same kill, and for -1 that none was.
    if (c.weapon < 0) {
        EXPECT_EQ(0, allWeaponKills());
    } else {
        EXPECT_EQ(1, weaponKills(c.weapon));
        EXPECT_EQ(1, allWeaponKills());
    }
}

// The pay follows the manner of death and the weapon follows the hero's own hand. A grenade of gun
// type 5 pays the explosion score and counts for weapon 5; an enemy's grenade pays the same but
// counts for none. Being run over is booked like a knife cut, under weapon 0.
INSTANTIATE_TEST_SUITE_P(
    Causes, DeathPay,
    ::testing::Values(DeathCase{"HeroBullet", Death::HeroBullet, 3, 3, 0},
                      DeathCase{"EnemyBullet", Death::EnemyBullet, 0, -1, 0},
                      DeathCase{"Knife", Death::Knife, 0, 0, 1},
                      DeathCase{"VehicleRunOver", Death::VehicleRunOver, 0, 0, 1},
                      DeathCase{"HeroGrenade", Death::HeroGrenade, 5, 5, 2},
                      DeathCase{"EnemyGrenade", Death::EnemyGrenade, 0, -1, 2},
                      DeathCase{"BarrelBlast", Death::BarrelBlast, 0, -1, 2},
                      DeathCase{"HeroLanding", Death::HeroLanding, 0, -1, 2}),
    [](const ::testing::TestParamInfo<DeathCase>& info) { return std::string(info.param.name); });

TEST_F(EnemyTest, AHeroWhoIsDyingKnifesNobody) {
    const EnnemiData data = record(101, Ennemy::ENNEMY_HUMAN, 1, "soldier");
    MovingEnnemy* e = place(data, centre);
    ASSERT_NE(e, nullptr);
    hero->dying = true;
    e->collided(0, hero, 0);
    EXPECT_TRUE(e->isAlive());
    hero->dying = false;
    // The identical contact now kills, which shows that the dying flag alone protected him a
    // moment ago and that the refused contact left nothing behind that blocks later ones.
    e->collided(0, hero, 0);
    EXPECT_FALSE(e->isAlive());
}

// --- the kamikaze ----------------------------------------------------------------------------

TEST_F(EnemyTest, KamikazeNeverStandsEvenAtAWall) {
    const EnnemiData data = record(131, Ennemy::ENNEMY_KAMIKAZE, 1, "kamikaze");
    floorUnder(centre);
    hero->moveTo(centre.x, centre.y + 2000.f);
    MovingEnnemy* e = place(data, centre);
    ASSERT_NE(e, nullptr);
    const float d = e->getDirection();
    // The same wall as in TurnAtWall, 40 pixels ahead on the side he faces, but put there straight
    // after placing him, when the cooldown still forbids a turn.
    addGround(centre.x + d * 40.f, centre.y, 10, 100);
    for (int i = 0; i < 60; ++i) {
        e->update(kDt);
        // Looked at after each update and not once per sensor pass, so a single frame of standing
        // is caught; the assert stops at the first one and names its frame.
        ASSERT_EQ(e->getRunAnimeName(), e->getCurrentAnime(0)) << "frame " << i;
    }
    EXPECT_EQ(d, e->getDirection());  // within the cooldown: stopped, not turned
    // The 60 updates above were one second, so this brings the time since he was placed to 1.3 s.
    // The following period then holds the look that turns him.
    waitInTheAir(e, 0.3f);
    frames(e, MovingEnnemy::SENSOR_PERIOD);
    EXPECT_EQ(-d, e->getDirection());
    EXPECT_EQ(e->getRunAnimeName(), e->getCurrentAnime(0));
}

struct ChaseCase {
    const char* name;
    // Measured against his own direction, so the table works whichever way he faces when placed.
    float behind;  ///< pixels behind the kamikaze (negative: ahead of him)
    float above;   ///< pixels the hero is higher
    bool turns;
};

class KamikazeChase : public EnemyTest, public ::testing::WithParamInterface<ChaseCase> {};

TEST_P(KamikazeChase, TurnsToAHeroWithinHalfAScreenNotLowerThanHimAfterTheCooldown) {
    const ChaseCase& c = GetParam();
    const EnnemiData data = record(131, Ennemy::ENNEMY_KAMIKAZE, 1, "kamikaze");
    floorUnder(centre);
    MovingEnnemy* e = place(data, centre);
    ASSERT_NE(e, nullptr);
    const float d = e->getDirection();
    // With d = -1 and behind = 300 the hero lands at centre.x + 300, at his back. With -300, the
    // case Ahead300, he lands at centre.x - 300, in front of him.
    hero->moveTo(centre.x - d * c.behind, centre.y + c.above);

    // Just placed: within the cooldown nobody turns.
    frames(e, 30);
    EXPECT_EQ(d, e->getDirection());
    // Together with the 30 frames before it this makes 1.5 s, beyond the cooldown. The period that
    // follows then contains a look at the hero with a turn allowed.
    waitInTheAir(e, 1.f);
    frames(e, MovingEnnemy::SENSOR_PERIOD);
    EXPECT_EQ(c.turns ? -d : d, e->getDirection());
    EXPECT_EQ(e->getRunAnimeName(), e->getCurrentAnime(0));
}

// The pairs enclose the limits: 600 pixels turns him and 700 does not; level and 140 higher turn
// him, 10 lower and 160 higher do not. Ahead300 keeps the direction because he already faces the
// hero.
INSTANTIATE_TEST_SUITE_P(Cases, KamikazeChase,
                         ::testing::Values(ChaseCase{"Behind300Level", 300.f, 0.f, true},
                                           ChaseCase{"Behind600", 600.f, 0.f, true},
                                           ChaseCase{"Behind700BeyondHalfAScreen", 700.f, 0.f, false},
                                           ChaseCase{"Behind300TenLower", 300.f, -10.f, false},
                                           ChaseCase{"Behind300And140Higher", 300.f, 140.f, true},
                                           ChaseCase{"Behind300And160Higher", 300.f, 160.f, false},
                                           ChaseCase{"Ahead300", -300.f, 0.f, false}),
                         [](const ::testing::TestParamInfo<ChaseCase>& info) { return std::string(info.param.name); });

enum class KamikazeDeath { Bullet, TouchesHero, Blast };

struct KamikazeCase {
    const char* name;
    KamikazeDeath how;
    // Mask expected on his body after death, which depends on the cause just as it does for
    // soldiers. It applies to his main fixtures and not to his explosion sensor.
    unsigned short deathMask;
};

class KamikazeDeaths : public EnemyTest, public ::testing::WithParamInterface<KamikazeCase> {};

TEST_P(KamikazeDeaths, PaysOnceBlowsUpAndHisBlastKeepsItsOwnFilter) {
    const KamikazeCase& c = GetParam();
    const EnnemiData data = record(131, Ennemy::ENNEMY_KAMIKAZE, 1, "kamikaze");
    hero->moveTo(centre.x, centre.y + 2000.f);
    MovingEnnemy* e = place(data, centre);
    auto* k = dynamic_cast<Kamikaze*>(e);
    // dynamic_cast of a null pointer gives null, so this one check covers both a failed placement
    // and an enemy of the wrong class.
    ASSERT_NE(k, nullptr);
    const eng::Vec2 body = e->getPhysic()->getPosition();
    TypedCollider barrel(Collider::COLLISION_ELEMENT);
    std::unique_ptr<Blast> blast;
    int expected = 0;
    switch (c.how) {
        case KamikazeDeath::Bullet:
            e->collided(0, heroBullet(eng::Vec2(body.x - 20.f, body.y), kRight, 3), 0);
            // Two scores for one death: the bullet pays the ordinary score and his own blast, set
            // off by dying, adds the explosion score. It still counts as a single kill.
            expected = expectedPay({data.getScore(), data.getScoreExplosion()});
            break;
        case KamikazeDeath::TouchesHero:
            e->collided(0, hero, 0);
            expected = expectedPay({data.getScoreKnife(), data.getScoreExplosion()});
            break;
        case KamikazeDeath::Blast:
            blast = std::make_unique<Blast>(world, &barrel, eng::Vec2(body.x - 20.f, body.y), 300.f);
            e->collided(0, &barrel, Collider::EXPLOSION_SENSOR_FIXTURE);  // a barrel without a sensor: nothing
            EXPECT_TRUE(e->isAlive());
            e->checkExplosion(blast->sensor);
            // Here the explosion score is due once, not twice: he dies of a blast and then goes
            // off himself, but the second explosion adds nothing.
            expected = expectedPay({data.getScoreExplosion()});
            break;
    }
    ASSERT_FALSE(e->isAlive());
    EXPECT_EQ(ExplosiveSensor::STATE_EXPLODING, k->getSensor()->getState());
    EXPECT_EQ(expected, paid());
    EXPECT_EQ(1, kills(131));
    EXPECT_EQ(1, runKills());
    if (c.how == KamikazeDeath::TouchesHero) {
        EXPECT_EQ(1, weaponKills(0));
        EXPECT_EQ(1, allWeaponKills());
    } else {
        // This covers the bullet case as well. The same gun type 3 that is credited for a
        // grenadier in DeathPay gets nothing for a kamikaze; among these causes only touching the
        // hero counts, as weapon 0.
        EXPECT_EQ(0, allWeaponKills());
    }

    // His body and his blast are fixtures of one enemy. The mask for the dead must be put on the
    // main fixtures alone: on the sensor it would cut off the blast that his death has just
    // started.
    const std::vector<b2Filter> sensor = filtersOf(e, Collider::EXPLOSION_SENSOR_FIXTURE);
    ASSERT_EQ(1u, sensor.size());
    EXPECT_EQ(Collider::COLLISION_ELEMENT, sensor[0].categoryBits);
    EXPECT_EQ(Collider::MASK_EXPLOSION_SENSOR, sensor[0].maskBits);
    const std::vector<b2Filter> others = filtersOf(e, Collider::MAIN_FIXTURE);
    ASSERT_EQ(2u, others.size());  // the circle and the upright hit box
    for (const b2Filter& f : others) {
        EXPECT_EQ(Collider::COLLISION_ENEMY, f.categoryBits);
        EXPECT_EQ(c.deathMask, f.maskBits);
    }

    // A second blast on the dead body pays nothing more.
    Blast again(world, &barrel, eng::Vec2(body.x - 20.f, body.y), 300.f);
    e->checkExplosion(again.sensor);
    // Calling explode() on one who is already exploding must change neither the pay nor the kill
    // count, since several causes can ask for it in the same moment.
    k->explode();  // already going off
    EXPECT_EQ(expected, paid());
    EXPECT_EQ(1, kills(131));
}

INSTANTIATE_TEST_SUITE_P(
    Causes, KamikazeDeaths,
    ::testing::Values(KamikazeCase{"Bullet", KamikazeDeath::Bullet, Collider::MASK_ENEMY_DEAD_BULLETS},
                      KamikazeCase{"TouchesHero", KamikazeDeath::TouchesHero, Collider::MASK_ENEMY_DEAD},
                      KamikazeCase{"Blast", KamikazeDeath::Blast, Collider::MASK_ENEMY_DEAD}),
    [](const ::testing::TestParamInfo<KamikazeCase>& info) { return std::string(info.param.name); });

TEST_F(EnemyTest, AKamikazesBlastKillsASoldierNextToHimForNoWeapon) {
    const EnnemiData bomber = record(131, Ennemy::ENNEMY_KAMIKAZE, 1, "kamikaze");
    const EnnemiData soldier = record(101, Ennemy::ENNEMY_HUMAN, 3, "soldier");
    hero->moveTo(centre.x, centre.y + 2000.f);
    // 60 pixels to the right of the kamikaze and with 3 life points, so he dies only if the blast
    // takes more than a single point.
    MovingEnnemy* s = place(soldier, eng::Vec2(centre.x + 60.f, centre.y));
    auto* k = dynamic_cast<Kamikaze*>(place(bomber, centre));
    ASSERT_NE(k, nullptr);
    ASSERT_NE(s, nullptr);
    k->collided(0, hero, 0);  // he reaches the hero and goes off
    ASSERT_EQ(ExplosiveSensor::STATE_EXPLODING, k->getSensor()->getState());
    // The contact is delivered by hand from the soldier's side, with the kamikaze passed as an
    // Ennemy and his sensor named as the fixture that touched.
    s->collided(0, static_cast<Ennemy*>(k), Collider::EXPLOSION_SENSOR_FIXTURE);
    EXPECT_FALSE(s->isAlive());
    EXPECT_EQ(1, kills(101));
    EXPECT_EQ(1, weaponKills(0));  // the kamikaze's own knife kill, nothing for the soldier
    EXPECT_EQ(1, allWeaponKills());
}

TEST_F(EnemyTest, AKamikazeCaughtInAnothersBlastIsPaidOnceAndGoesOffInTurn) {
    const EnnemiData bomber = record(131, Ennemy::ENNEMY_KAMIKAZE, 1, "kamikaze");
    hero->moveTo(centre.x, centre.y + 2000.f);
    auto* first = dynamic_cast<Kamikaze*>(place(bomber, centre));
    auto* second = dynamic_cast<Kamikaze*>(place(bomber, eng::Vec2(centre.x + 80.f, centre.y)));
    ASSERT_TRUE(first && second);
    first->collided(0, hero, 0);
    // Remembered after the first one went off, to make sure that the touch and its blast are paid
    // before the second is involved.
    const int afterFirst = paid();
    ASSERT_EQ(expectedPay({bomber.getScoreKnife(), bomber.getScoreExplosion()}), afterFirst);

    second->collided(0, static_cast<Ennemy*>(first), 0);  // his body: nothing
    EXPECT_TRUE(second->isAlive());
    second->collided(0, static_cast<Ennemy*>(first), Collider::EXPLOSION_SENSOR_FIXTURE);
    EXPECT_FALSE(second->isAlive());
    EXPECT_EQ(ExplosiveSensor::STATE_EXPLODING, second->getSensor()->getState());
    // The first one brings knife and explosion score, the second the explosion score alone: being
    // killed by a blast and going off in turn are paid together, once.
    EXPECT_EQ(expectedPay({bomber.getScoreKnife(), bomber.getScoreExplosion(), bomber.getScoreExplosion()}), paid());
    EXPECT_EQ(2, kills(131));
    EXPECT_EQ(1, weaponKills(0));  // the first one's touch only
    EXPECT_EQ(1, allWeaponKills());
}

// Through the world's contacts, as in play: the blast of a kamikaze who is already dead
// still reaches the soldier beside him, and a hero's bullet in flight reaches a soldier.
TEST_F(EnemyTest, InPlayAKamikazesBlastReachesHisNeighbourAfterHeDied) {
    const EnnemiData bomber = record(131, Ennemy::ENNEMY_KAMIKAZE, 1, "kamikaze");
    const EnnemiData soldier = record(101, Ennemy::ENNEMY_HUMAN, 3, "soldier");
    floorUnder(centre);
    auto* k = dynamic_cast<Kamikaze*>(place(bomber, centre));
    MovingEnnemy* s = place(soldier, eng::Vec2(centre.x + 80.f, centre.y));
    ASSERT_TRUE(k && s);
    // Nothing is delivered by hand from here on. The hero overlaps the kamikaze and the world has
    // to report the touch, so the collision filters are tested along with the reactions.
    hero->moveTo(centre.x - 30.f, centre.y);  // touching the kamikaze
    playFrames(2);
    ASSERT_FALSE(k->isAlive()) << "the kamikaze never touched the hero";
    ASSERT_EQ(ExplosiveSensor::STATE_EXPLODING, k->getSensor()->getState());
    // The sensor needs steps of the world to meet the soldier 80 pixels away. By then the kamikaze
    // is dead, so this fails if his death filter also covers the sensor.
    playFrames(3);
    EXPECT_FALSE(s->isAlive()) << "the blast of a dead kamikaze reached nobody";
    EXPECT_EQ(1, kills(101));
    EXPECT_EQ(1, kills(131));
}

TEST_F(EnemyTest, InPlayAHeroBulletInFlightKillsASoldierForItsGun) {
    const EnnemiData soldier = record(101, Ennemy::ENNEMY_HUMAN, 1, "soldier");
    hero->moveTo(centre.x, centre.y + 2000.f);
    MovingEnnemy* s = place(soldier, centre);
    ASSERT_NE(s, nullptr);
    // Fired from 200 pixels to the left with gun type 4, which must come back as the weapon
    // credited below. The loop stops once the soldier is dead and gives the bullet one second at
    // most.
    heroBullet(eng::Vec2(centre.x - 200.f, centre.y), kRight, 4);
    for (int i = 0; i < 60 && s->isAlive(); ++i) playFrames(1);
    EXPECT_FALSE(s->isAlive());
    EXPECT_EQ(1, weaponKills(4));
    EXPECT_EQ(expectedPay({soldier.getScore()}), paid());
}

// A robot's muzzle lies inside its own body: its shots leave it unhurt, while the same
// shots from another enemy's gun cost it a point each.
TEST_F(EnemyTest, InPlayARobotIsNeverHitByItsOwnShotsButByAnotherEnemys) {
    const EnnemiData walker = record(111, Ennemy::ENNEMY_ROBOT, 5, "walker");
    hero->moveTo(centre.x - 300.f, centre.y);
    MovingEnnemy* robot = place(walker, centre);
    // Placed well away, 400 pixels to the right and 300 up, so that its own body cannot get in the
    // way of the shots; only its gun is used.
    MovingEnnemy* other = place(walker, eng::Vec2(centre.x + 400.f, centre.y + 300.f));
    ASSERT_TRUE(robot && other);
    const eng::Vec2 body = robot->getPhysic()->getPosition();
    int fired = 0;
    for (int i = 0; i < 5; ++i) {
        fired += robot->getGun()->shoot(body.x + robot->getGunOffsetX(), body.y + robot->getGunOffsetY(), kLeft, 0,
                                        25.f, Bullet::BULLET_STANDARD, 1, true);
        // Gives the world a few steps after each shot, so that a contact between the bullet and
        // the body around the muzzle has time to be reported.
        playFrames(3);
    }
    // Without this, a gun that refused to fire would leave the robot unhurt and the test would
    // pass for the wrong reason.
    ASSERT_EQ(5, fired);
    EXPECT_EQ(5, robot->getLife()) << "hit by its own shots";
    for (int i = 0; i < 2; ++i) {
        // Same starting point, angle and arguments as above; the gun's owner is the one
        // difference. So the robot must be spared because the shot is its own, not because it
        // starts inside the body. Two hits take it from 5 to 3.
        other->getGun()->shoot(body.x + robot->getGunOffsetX(), body.y + robot->getGunOffsetY(), kLeft, 0, 25.f,
                               Bullet::BULLET_STANDARD, 1, true);
        playFrames(3);
    }
    EXPECT_EQ(3, robot->getLife()) << "another enemy's shots from the same muzzle";
}

// --- blood and bursts ---------------------------------------------------------------------------

TEST_F(EnemyTest, SoldiersBleedWithinFortyDegreesOfUpAndKnifeCutsBleedSideways) {
    // Ten points, so that the four bullets below leave him alive and each hit shows its own spurt.
    const EnnemiData data = record(102, Ennemy::ENNEMY_HUMAN, 10, "soldier_heavy");
    hero->moveTo(centre.x, centre.y + 2000.f);
    MovingEnnemy* e = place(data, centre);
    ASSERT_NE(e, nullptr);
    const eng::Vec2 body = e->getPhysic()->getPosition();
    // The bullet's angle is turned into degrees and held between -40 and 40. 90 becomes 40 and -90
    // becomes -40, while 0.3 radians, about 17.2 degrees, lies inside and is kept.
    const struct {
        float radians;
        float blood;
    } hits[] = {{kRight, 40.f}, {kLeft, -40.f}, {0.f, 0.f}, {0.3f, MovingEnnemy::toDegrees(0.3f)}};
    for (const auto& h : hits) {
        // Read anew before each hit, so the check demands exactly one new spurt per bullet.
        const int spurts = blood->getSpurts();
        e->collided(0, heroBullet(eng::Vec2(body.x - 20.f, body.y), h.radians, 1), 0);
        EXPECT_EQ(spurts + 1, blood->getSpurts());
        EXPECT_NEAR(h.blood, blood->getAngle(), 1e-3f) << h.radians;
        EXPECT_GT(blood->activeCount(), 0) << h.radians;  // its drops fly
    }
    e->collided(0, hero, 0);
    // A cut has no bullet angle to follow, so a range is checked and not a value. Around 90
    // degrees, the right, it lies outside the 40 degrees allowed for bullets.
    EXPECT_GE(blood->getAngle(), 45.f);
    EXPECT_LE(blood->getAngle(), 134.f);
}

struct BurstCase {
    const char* name;
    float bulletAngle;  ///< radians
    float burst;        ///< degrees
};

class RobotBurst : public EnemyTest, public ::testing::WithParamInterface<BurstCase> {};

TEST_P(RobotBurst, ARobotShotDeadBurstsWithinTwentyDegreesOfUpAndStaysShown) {
    const EnnemiData data = record(111, Ennemy::ENNEMY_ROBOT, 1, "walker");
    hero->moveTo(centre.x, centre.y + 2000.f);
    MovingEnnemy* e = place(data, centre);
    ASSERT_NE(e, nullptr);
    SkeletonExplosion* parts = pool->getSkeletonExplosion();
    // The burst effect belongs to the pool and not to this enemy, so the test compares its count
    // before and after.
    const int bursts = parts->getBursts();
    const int spurts = blood->getSpurts();
    const eng::Vec2 body = e->getPhysic()->getPosition();
    e->collided(0, heroBullet(eng::Vec2(body.x - 20.f, body.y), GetParam().bulletAngle, 1), 0);
    ASSERT_FALSE(e->isAlive());
    EXPECT_EQ(bursts + 1, parts->getBursts());
    EXPECT_NEAR(GetParam().burst, parts->getAngle(), 1e-3f);
    EXPECT_FALSE(parts->collidesWithGround());  // plates fall through the ground
    EXPECT_GT(parts->activeCount(), 0);          // and they fly
    // The robot's skeleton stays on screen while its plates fly, unlike a soldier's, which is
    // hidden when he bursts.
    EXPECT_TRUE(e->getSkeleton()->isVisible());
    EXPECT_EQ(spurts, blood->getSpurts());  // robots do not bleed
    EXPECT_EQ(blood->activeCount(), 0);
}

// The limit is 20 degrees to either side: 120 becomes 20 and -90 becomes -20, while 0 and 10 pass
// unchanged.
INSTANTIATE_TEST_SUITE_P(Angles, RobotBurst,
                         ::testing::Values(BurstCase{"FromStraightAbove", 0.f, 0.f},
                                           BurstCase{"At120Degrees", 120.f * kPi / 180.f, 20.f},
                                           BurstCase{"AtMinus90Degrees", kLeft, -20.f},
                                           BurstCase{"At10Degrees", 10.f * kPi / 180.f, 10.f}),
                         [](const ::testing::TestParamInfo<BurstCase>& info) { return std::string(info.param.name); });

TEST_F(EnemyTest, ASoldierBlownUpBurstsIntoHisPiecesThatBounceOnTheGround) {
    const EnnemiData data = record(101, Ennemy::ENNEMY_HUMAN, 1, "soldier");
    hero->moveTo(centre.x, centre.y + 2000.f);
    MovingEnnemy* e = place(data, centre);
    ASSERT_NE(e, nullptr);
    SkeletonExplosion* parts = pool->getSkeletonExplosion();
    const int bursts = parts->getBursts();
    TypedCollider barrel(Collider::COLLISION_ELEMENT);
    Blast blast(world, &barrel, eng::Vec2(centre.x - 20.f, centre.y), 300.f);
    e->checkExplosion(blast.sensor);
    ASSERT_FALSE(e->isAlive());
    EXPECT_EQ(bursts + 1, parts->getBursts());
    EXPECT_TRUE(parts->collidesWithGround());
    EXPECT_EQ(5, parts->activeCount());  // five of his pieces fly
    // The flying pieces take his place, so the whole skeleton must vanish and the death animation
    // must not be started on track 1; otherwise he would be seen twice.
    EXPECT_FALSE(e->getSkeleton()->isVisible());
    EXPECT_NE(HumanEnnemy::DEAD_ANIME, e->getCurrentAnime(1));
}

TEST_F(EnemyTest, ASoldierBlownUpFallsWholeWhenHisPiecesCannotFly) {
    // Below 45 frames a second the pieces are refused.
    for (int i = 0; i < 300 && eng::Director::getInstance()->getFrameRate() >= 40.f; ++i)
        eng::Director::getInstance()->mainLoop(1.f / 30.f);
    // The loop feeds slow frames until the measured rate is under 40, a margin of 5 below the
    // limit. If 300 of them were not enough, the test stops here and does not blame the soldier.
    ASSERT_LT(eng::Director::getInstance()->getFrameRate(), 45.f);
    const EnnemiData data = record(101, Ennemy::ENNEMY_HUMAN, 1, "soldier");
    hero->moveTo(centre.x, centre.y + 2000.f);
    MovingEnnemy* e = place(data, centre);
    ASSERT_NE(e, nullptr);
    SkeletonExplosion* parts = pool->getSkeletonExplosion();
    const int bursts = parts->getBursts();
    TypedCollider barrel(Collider::COLLISION_ELEMENT);
    Blast blast(world, &barrel, eng::Vec2(centre.x - 20.f, centre.y), 300.f);
    e->checkExplosion(blast.sensor);
    ASSERT_FALSE(e->isAlive());
    // The burst counter grows even when no piece is released, so it cannot be used to tell whether
    // pieces flew; activeCount() does that.
    EXPECT_EQ(bursts + 1, parts->getBursts());  // asked for, refused
    EXPECT_EQ(0, parts->activeCount());
    EXPECT_TRUE(parts->collidesWithGround());
    EXPECT_TRUE(e->getSkeleton()->isVisible());
    // The counterpart of the test above: with no pieces in the air he stays visible and plays the
    // death animation. Choosing by the request instead of its result would leave nothing to see.
    EXPECT_EQ(HumanEnnemy::DEAD_ANIME, e->getCurrentAnime(1));
}

// --- the flying robot's lift ------------------------------------------------------------------

TEST_F(EnemyTest, FlyingRobotLiftsWithItsRecordsForceOverGroundAndSevenOverNothing) {
    EnnemiData data = record(121, Ennemy::ENNEMY_FLYING_ROBOT, 3, "drone");
    // Deliberately different from the fixed lift, so that the impulse read below shows which of
    // the two was applied.
    data.moveForce_ = eng::Vec2(3.f, 3.f);
    const eng::Vec2 at(centre.x, centre.y + 150.f);
    hero->moveTo(centre.x, centre.y + 2000.f);
    MovingEnnemy* e = place(data, at);
    auto* flyer = dynamic_cast<FlyingRobotEnnemy*>(e);
    ASSERT_NE(flyer, nullptr);
    EXPECT_FALSE(e->checkInAir());
    e->getPhysic()->getBody()->SetLinearVelocity(b2Vec2(0.f, 5.f));
    // Rising speed is no sign of being in the air for a flyer, which is why the robots' test above
    // turns it through its normal updates.
    EXPECT_FALSE(e->checkInAir());  // however fast it rises

    // Nothing below (within its spawn height): the fixed lift once a pass has looked.
    for (int i = 0; i < MovingEnnemy::SENSOR_PERIOD && flyer->hasGroundBelow(); ++i) e->update(kDt);
    // The loop before this runs for one sensor period at most, since the ground is looked for in a
    // sensor pass and the answer can be out of date until then.
    EXPECT_FALSE(flyer->hasGroundBelow());
    // One more update after the finding changed, so the impulse read next was worked out with the
    // new answer.
    frames(e, 1);
    EXPECT_FLOAT_EQ(FlyingRobotEnnemy::STATIONNARY_FORCE, e->getPhysic()->getLastImpulse().y);
    frames(e, 3);
    // Read again between passes: the lift has to be applied on ordinary updates too, and not just
    // on those that look for the ground.
    EXPECT_FLOAT_EQ(FlyingRobotEnnemy::STATIONNARY_FORCE, e->getPhysic()->getLastImpulse().y);

    // Ground 120 pixels below: the record's lift from the next pass on.
    addGround(at.x, at.y - 120.f, 400, 20);
    for (int i = 0; i < MovingEnnemy::SENSOR_PERIOD && !flyer->hasGroundBelow(); ++i) e->update(kDt);
    EXPECT_TRUE(flyer->hasGroundBelow());
    frames(e, 1);
    // Back to the record's own 3 as soon as a pass has found the block, which shows that the
    // choice is made anew and not fixed when the flyer is placed.
    EXPECT_FLOAT_EQ(3.f, e->getPhysic()->getLastImpulse().y);
}
