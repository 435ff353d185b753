// The enemy pool: how many of each kind, placing, parking behind the camera,
// the run's reset, game over, allocations in play, and bad records.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../game_world/AllocCounting.h"
#include "app/GameSounds.h"
#include "audio/AudioEngine.h"
#include "EnemyFixture.h"
#include "effects/SkeletonExplosion.h"
#include "enemies/HumanEnnemy.h"
#include "enemies/Kamikaze.h"
#include "enemies/RobotEnnemy.h"
#include "enemies/ShootPattern.h"
#include "enemies/ShootPatternFactory.h"

using namespace enemytest;
using worldtest::AllocGate;

namespace {

/// Moves the view `dx` pixels to the right of where the fixture put it.
void scrollBy(eng::Layer* layer, float dx) { layer->setPosition(eng::Vec2(-dx, 0.f)); }

// Compares addresses: it finds this very object, not another enemy with the same data.
bool contains(const std::vector<Ennemy*>& list, const Ennemy* e) {
    return std::find(list.begin(), list.end(), e) != list.end();
}

}  // namespace

// One row of the parameterised test. `count` is the pool's whole stock of that kind, and the four
// rows add up to the full pool: 10 + 4 + 2 + 2 = 18.
struct KindCount {
    const char* name;
    int type;
    const char* skin;
    int count;
};

// Built on EnemyTest, so each row starts from a newly built pool with nobody placed yet.
class PoolCounts : public EnemyTest, public ::testing::WithParamInterface<KindCount> {};

// Takes the whole stock of one kind, then asks for one more. The last checks show that the refusal
// comes from that kind running out and not from an empty pool: the other kinds are still waiting
// in the free list.
TEST_P(PoolCounts, PlacesAsManyOfAKindAsItBuiltAndRefusesTheNext) {
    const KindCount& c = GetParam();
    const EnnemiData data = record(200 + c.type, c.type, 3, c.skin);
    std::vector<Ennemy*> placed;
    for (int i = 0; i < c.count; ++i) {
        // Spaced 30 pixels apart from the centre to the right, so the tenth soldier stands 270
        // pixels off.
        Ennemy* e = pool->spawnEnnemy(&data, eng::Vec2(centre.x + 30.f * static_cast<float>(i), centre.y));
        ASSERT_NE(e, nullptr) << i;
        EXPECT_EQ(c.type, e->getKind());
        EXPECT_TRUE(e->isAlive());
        // The enemy hands back the address of the record it was given, not that of a copy, so a
        // record has to stay alive and unmoved while a placed enemy uses it.
        EXPECT_EQ(&data, e->getData());
        EXPECT_FALSE(contains(placed, e));
        placed.push_back(e);
    }
    EXPECT_EQ(nullptr, pool->spawnEnnemy(&data, centre));
    // Compares order as well as content: the placed list is kept in order of placement.
    EXPECT_EQ(placed, pool->getEnnemis());
    // For example 18 - 10 = 8 left after the soldiers, and 18 - 2 = 16 after either kind of robot.
    EXPECT_EQ(18u - static_cast<size_t>(c.count), pool->getFreeEnnemis().size());
    for (Ennemy* e : pool->getFreeEnnemis()) EXPECT_NE(c.type, e->getKind());
}

// The lambda turns the row's name into the test's suffix, which googletest wants unique and
// without spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Kinds, PoolCounts,
                         ::testing::Values(KindCount{"Soldiers", Ennemy::ENNEMY_HUMAN, "soldier", 10},
                                           KindCount{"Kamikazes", Ennemy::ENNEMY_KAMIKAZE, "kamikaze", 4},
                                           KindCount{"Robots", Ennemy::ENNEMY_ROBOT, "walker", 2},
                                           KindCount{"FlyingRobots", Ennemy::ENNEMY_FLYING_ROBOT, "drone", 2}),
                         [](const ::testing::TestParamInfo<KindCount>& info) { return std::string(info.param.name); });

// The order matters because a placement takes the first free enemy of the wanted kind. The tests
// that wait for a given enemy to come round again count on it.
TEST_F(EnemyTest, PoolBuildsEveryKindInItsSearchOrder) {
    const std::vector<Ennemy*>& free = pool->getFreeEnnemis();
    ASSERT_EQ(18u, free.size());
    // Indices 0 to 9 are soldiers, 10 to 13 kamikazes, 14 and 15 walking robots, 16 and 17 flying
    // ones. The casts below pick one index from a group.
    const int kinds[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 4, 4, 4, 4, 2, 2, 3, 3};
    for (size_t i = 0; i < free.size(); ++i) {
        EXPECT_EQ(kinds[i], free[i]->getKind()) << i;
        EXPECT_FALSE(free[i]->isAlive()) << i;
        EXPECT_EQ(hero, free[i]->getTarget()) << i;
    }
    EXPECT_NE(nullptr, dynamic_cast<FlyingRobotEnnemy*>(free[16]));
    // The negative check matters: a flying robot built in a walker's place would be caught here
    // even if it reported kind 2.
    EXPECT_EQ(nullptr, dynamic_cast<FlyingRobotEnnemy*>(free[14]));
    EXPECT_NE(nullptr, dynamic_cast<Kamikaze*>(free[10]));
    EXPECT_TRUE(pool->getEnnemis().empty());
}

// Follows one soldier through the whole cycle: placed, passed by the camera, parked at the end of
// the free list, placed again. With all ten out, parking is the one way to get another.
TEST_F(EnemyTest, AnEleventhSoldierWaitsUntilOneFallsBehindTheCamera) {
    const EnnemiData data = record(101, Ennemy::ENNEMY_HUMAN, 3, "soldier");
    const CameraView view = camera->getView();
    std::vector<Ennemy*> soldiers;
    // The only one near the left edge, 60 pixels inside it. The nine others stand 40 to 360 pixels
    // right of the centre, so the scroll below leaves just this one behind.
    soldiers.push_back(pool->spawnEnnemy(&data, eng::Vec2(view.left + 60.f, centre.y)));
    for (int i = 1; i < 10; ++i)
        soldiers.push_back(pool->spawnEnnemy(&data, eng::Vec2(centre.x + 40.f * static_cast<float>(i), centre.y)));
    for (Ennemy* s : soldiers) ASSERT_NE(s, nullptr);
    EXPECT_EQ(nullptr, pool->spawnEnnemy(&data, centre));
    pool->update(kDt);
    EXPECT_EQ(10u, pool->getEnnemis().size());  // all of them still in view

    // The view moves 300 pixels on: the first soldier is now 240 pixels behind its left edge.
    scrollBy(layer, 300.f);
    pool->update(kDt);
    EXPECT_EQ(9u, pool->getEnnemis().size());
    EXPECT_FALSE(contains(pool->getEnnemis(), soldiers[0]));
    // A parked enemy joins the end of the free list, so those already waiting are used before it.
    EXPECT_EQ(soldiers[0], pool->getFreeEnnemis().back());
    EXPECT_FALSE(soldiers[0]->isAlive());
    auto* parked = dynamic_cast<MovingEnnemy*>(soldiers[0]);
    EXPECT_FALSE(parked->getPhysic()->isEnabled());
    EXPECT_FALSE(parked->getSkeleton()->isVisible());

    Ennemy* again = pool->spawnEnnemy(&data, eng::Vec2(centre.x + 500.f, centre.y));
    // The nine others are still placed, so the one free soldier has to be the one just parked.
    // `parked` and `again` are therefore the same object, and the spawn position read below is the
    // new one.
    EXPECT_EQ(soldiers[0], again);
    EXPECT_TRUE(again->isAlive());
    EXPECT_EQ(eng::Vec2(centre.x + 500.f, centre.y), parked->getSpawnPosition());
    EXPECT_EQ(10u, pool->getEnnemis().size());
    EXPECT_EQ(nullptr, pool->spawnEnnemy(&data, centre));
}

// Death alone does not free a place in the pool; passing behind the left edge does. Leaving on the
// right only switches the body and skeleton off.
TEST_F(EnemyTest, ADeadEnemyStaysPlacedAndUpdatedUntilItFallsBehind) {
    const EnnemiData data = record(101, Ennemy::ENNEMY_HUMAN, 3, "soldier");
    // The knife hit is delivered by calling collided directly, so it lands however far away the
    // hero is.
    hero->moveTo(centre.x, centre.y + 2000.f);
    MovingEnnemy* e = place(data, centre);
    ASSERT_NE(e, nullptr);
    e->collided(0, hero, 0);  // knifed
    ASSERT_FALSE(e->isAlive());
    // Serves as a clock: it grows by kDt with each update, so 30 pool updates must add 30 * kDt if
    // the dead are still being updated.
    const float since = e->getTimeSinceTurning();
    for (int i = 0; i < 30; ++i) pool->update(kDt);
    EXPECT_TRUE(contains(pool->getEnnemis(), e));
    EXPECT_NEAR(since + 30.f * kDt, e->getTimeSinceTurning(), 1e-3f);  // still updated
    EXPECT_TRUE(e->getPhysic()->isEnabled());                         // his body falls

    // Off the right of the view and back: disabled and hidden, still placed.
    scrollBy(layer, -2500.f);
    pool->update(kDt);
    EXPECT_FALSE(e->getPhysic()->isEnabled());
    EXPECT_FALSE(e->getSkeleton()->isVisible());
    scrollBy(layer, 0.f);
    // The view is back where it was, yet a dead enemy is not switched on again, unlike a newly
    // placed one, whose first update in view enables its body.
    for (int i = 0; i < 5; ++i) pool->update(kDt);
    EXPECT_TRUE(contains(pool->getEnnemis(), e));
    EXPECT_FALSE(e->getPhysic()->isEnabled());
    EXPECT_FALSE(e->getSkeleton()->isVisible());

    // Behind the left edge: parked.
    scrollBy(layer, 1200.f);
    pool->update(kDt);
    EXPECT_FALSE(contains(pool->getEnnemis(), e));
    EXPECT_EQ(e, pool->getFreeEnnemis().back());
}

// With a, b, c placed in that order, the free list must end in c, b, a after the enemies that were
// already free. The next placements therefore use the rested ones first.
TEST_F(EnemyTest, ResetParksThePlacedLastPlacedFirstBehindTheFree) {
    const EnnemiData soldier = record(101, Ennemy::ENNEMY_HUMAN, 3, "soldier");
    const EnnemiData robot = record(111, Ennemy::ENNEMY_ROBOT, 3, "walker");
    Ennemy* a = pool->spawnEnnemy(&soldier, centre);
    Ennemy* b = pool->spawnEnnemy(&robot, eng::Vec2(centre.x + 50.f, centre.y));
    Ennemy* c = pool->spawnEnnemy(&soldier, eng::Vec2(centre.x + 100.f, centre.y));
    ASSERT_TRUE(a && b && c);
    pool->update(kDt);
    // A copy, not a reference, because reset is about to change the pool's own list.
    std::vector<Ennemy*> expected = pool->getFreeEnnemis();
    expected.push_back(c);
    expected.push_back(b);
    expected.push_back(a);

    // Needs no body: it is only compared as a target.
    auto* next = new TestHero();
    next->init();
    pool->reset(next);
    EXPECT_TRUE(pool->getEnnemis().empty());
    EXPECT_EQ(expected, pool->getFreeEnnemis());
    for (Ennemy* e : pool->getFreeEnnemis()) {
        EXPECT_FALSE(e->isAlive());
        EXPECT_EQ(next, e->getTarget());
    }
    // Has to come before the release, or every enemy would keep a target that may no longer exist.
    pool->reset(hero);  // back to the fixture's hero, who outlives the pool
    next->release();
}

// The soldier gets everything he needs to spot a hero: floor ahead, a clear line, the right facing
// and a hero 300 pixels away. Only the missing target can then explain that he sees nobody. The
// pattern 99 test uses the same stance and does expect a sighting.
TEST_F(EnemyTest, AfterClearTargetNoPlacedEnemyLooksForTheHero) {
    const EnnemiData data = record(101, Ennemy::ENNEMY_HUMAN, 3, "soldier");
    pegsUnder(centre);
    MovingEnnemy* e = place(data, centre);
    ASSERT_NE(e, nullptr);
    face(e, -1.f);
    hero->moveTo(centre.x - 300.f, centre.y);
    pool->clearTarget();
    EXPECT_EQ(nullptr, e->getTarget());
    EXPECT_EQ(nullptr, pool->getTarget());
    // Enemies still waiting keep the old target, so reset has to give them the new hero before
    // they are placed in another run.
    for (Ennemy* f : pool->getFreeEnnemis()) EXPECT_EQ(hero, f->getTarget());  // only the placed ones
    for (int i = 0; i < 60; ++i) {
        e->update(kDt);
        ASSERT_FALSE(e->isSpotted()) << i;
    }
    EXPECT_EQ(0, bullets->getInFlightCount());
}

// Checks that a blast leaves no trace on a recycled kamikaze: sensor state, explosion fixture,
// collision mask, friction and visibility must all be as at a first placement.
TEST_F(EnemyTest, AKamikazeThatBlewUpComesBackWholeAtHisNextPlacement) {
    const EnnemiData data = record(131, Ennemy::ENNEMY_KAMIKAZE, 1, "kamikaze");
    hero->moveTo(centre.x - 100.f, centre.y + 2000.f);
    auto* k = dynamic_cast<Kamikaze*>(place(data, centre));
    ASSERT_NE(k, nullptr);
    k->collided(0, hero, 0);
    ASSERT_EQ(ExplosiveSensor::STATE_EXPLODING, k->getSensor()->getState());
    const int paidOnce = paid();
    ASSERT_GT(paidOnce, 0);

    pool->reset(hero);
    // The free list is searched front to back: the same kamikaze comes back only when it is
    // the one that waited longest; place the three others first.
    Kamikaze* back = nullptr;
    // He was the first kamikaze in the list and is now behind the three others, so i = 0, 1 and 2
    // bring those and i = 3 brings him.
    for (int i = 0; i < 4 && back != k; ++i)
        back = dynamic_cast<Kamikaze*>(place(data, eng::Vec2(centre.x + 40.f * static_cast<float>(i), centre.y)));
    ASSERT_EQ(k, back);
    EXPECT_TRUE(k->isAlive());
    EXPECT_EQ(ExplosiveSensor::STATE_IDLE, k->getSensor()->getState());
    EXPECT_TRUE(filtersOf(k, Collider::EXPLOSION_SENSOR_FIXTURE).empty());
    // The main fixtures must have their full mask again, or he would pass through things he should
    // touch.
    for (const b2Filter& f : filtersOf(k, Collider::MAIN_FIXTURE)) EXPECT_EQ(Collider::MASK_ENEMY, f.maskBits);
    for (b2Fixture* f = k->getPhysic()->getBody()->GetFixtureList(); f; f = f->GetNext())
        EXPECT_FLOAT_EQ(0.f, f->GetFriction());
    EXPECT_TRUE(k->getSkeleton()->isVisible());

    k->collided(0, hero, 0);  // and he goes off again, paid again
    EXPECT_EQ(ExplosiveSensor::STATE_EXPLODING, k->getSensor()->getState());
    // Two, because the pool's reset does not clear the statistics: the first death still counts in
    // this session.
    EXPECT_EQ(2, kills(131));
    EXPECT_GT(paid(), paidOnce);
}

// Patterns are lent from the factory's stock. If a soldier kept the old one when given a new one,
// the stock of pattern 1 would stay one short and shrink with each reuse.
TEST_F(EnemyTest, ASoldierGivesHisPatternBackAtEachPlacement) {
    const EnnemiData one = record(101, Ennemy::ENNEMY_HUMAN, 3, "soldier", 1);
    EnnemiData two = record(102, Ennemy::ENNEMY_HUMAN, 3, "soldier_heavy", 2);
    two.weapon_ = "kalash";
    ShootPatternFactory* factory = pool->getShootPatternFactory();
    const int free1 = factory->getFreeCount(1);
    const int free2 = factory->getFreeCount(2);
    auto* s = dynamic_cast<HumanEnnemy*>(pool->spawnEnnemy(&one, centre));
    ASSERT_NE(s, nullptr);
    ASSERT_NE(nullptr, s->getShootPattern());
    EXPECT_EQ(1, s->getShootPattern()->getId());
    EXPECT_EQ(free1 - 1, factory->getFreeCount(1));

    pool->reset(hero);
    // The soldier waits behind the nine others now; place them all to get him again.
    HumanEnnemy* again = nullptr;
    // He comes back as the tenth placement, so ten soldiers hold pattern 2 by then. That is why
    // the free count below drops by 10 and not by 1.
    for (int i = 0; i < 10 && again != s; ++i) again = dynamic_cast<HumanEnnemy*>(pool->spawnEnnemy(&two, centre));
    ASSERT_EQ(s, again);
    ASSERT_NE(nullptr, s->getShootPattern());
    EXPECT_EQ(2, s->getShootPattern()->getId());
    EXPECT_EQ("shoot_kalash", s->getShootPattern()->getAnimationName());
    EXPECT_EQ(free1, factory->getFreeCount(1));
    EXPECT_EQ(free2 - 10, factory->getFreeCount(2));
    // One pattern for each of the ten soldiers, which is just enough for all of them to carry the
    // same kind at once.
    EXPECT_EQ(10, factory->getBuiltCount(2));  // nothing built in play
}

// --- allocations ----------------------------------------------------------------------------

TEST_F(EnemyTest, PlacingFightingAndRecyclingEveryEnemyAllocatesNothing) {
    // Quick to react and to fire, so that a second and a half of play sees shots of every gun.
    EnnemiData soldier = record(101, Ennemy::ENNEMY_HUMAN, 2, "soldier", 1);
    EnnemiData heavy = record(102, Ennemy::ENNEMY_HUMAN, 2, "soldier_heavy", 2);
    heavy.weapon_ = "kalash";
    const EnnemiData bomber = record(131, Ennemy::ENNEMY_KAMIKAZE, 1, "kamikaze");
    EnnemiData robot = record(111, Ennemy::ENNEMY_ROBOT, 2, "walker");
    EnnemiData flyer = record(121, Ennemy::ENNEMY_FLYING_ROBOT, 2, "drone");
    for (EnnemiData* d : {&soldier, &heavy, &robot, &flyer}) {
        d->spottedTime_ = 0.1f;
        d->gunRate_ = 0.3f;
    }
    // One floor, 1500 pixels to either side of the centre, so that everyone placed in a round has
    // ground ahead.
    addGround(centre.x, centre.y - 60.f, 3000, 30);
    hero->moveTo(centre.x - 450.f, centre.y);
    // What the gameplay scene sets up before play: its sounds, the statistics.
    for (const char* effect : GameSounds::EFFECTS) eng::AudioEngine::getInstance().preloadEffect(effect);
    // Asked for once here so that whatever a first request sets up falls outside the counted part.
    stat(Stat::STAT_KILL_ENNEMIS);
    stat(Stat::STAT_KILL_WITH_WEAPON);
    playFrames(2);  // play starts
    eng::clearLogSink();  // hidden lines are dropped unformatted, as in the game

    std::vector<Ennemy*> placed;
    // Room for the whole pool, 10 + 4 + 2 * 2 = 18. clear() keeps the capacity, so the test's own
    // list does not allocate inside the gate.
    placed.reserve(18);
    // One full life of the pool. It runs twice because the second pass places enemies that have
    // already fought and died, where a leftover that had to be rebuilt would show up as an
    // allocation.
    auto round = [&]() {
        placed.clear();
        for (int i = 0; i < 10; ++i)
            placed.push_back(pool->spawnEnnemy(i % 2 ? &heavy : &soldier,
                                               eng::Vec2(centre.x - 200.f + 45.f * static_cast<float>(i), centre.y)));
        for (int i = 0; i < 4; ++i)
            placed.push_back(
                pool->spawnEnnemy(&bomber, eng::Vec2(centre.x + 300.f + 45.f * static_cast<float>(i), centre.y)));
        for (int i = 0; i < 2; ++i) {
            // Robots and flyers alternate, so indices 14 and 16 are robots, 15 and 17 flyers. The
            // soldiers hold 0 to 9 and the kamikazes 10 to 13.
            placed.push_back(pool->spawnEnnemy(&robot, eng::Vec2(centre.x + 50.f * static_cast<float>(i), centre.y)));
            placed.push_back(
                pool->spawnEnnemy(&flyer, eng::Vec2(centre.x + 60.f * static_cast<float>(i), centre.y + 150.f)));
        }
        for (Ennemy* e : placed) EXPECT_NE(e, nullptr);
        playFrames(90);  // patrolling, spotting, shooting
        // Deaths of every kind: knife, bullets, a kamikaze's blast among the others.
        auto* first = dynamic_cast<MovingEnnemy*>(placed[0]);
        first->collided(0, hero, 0);
        auto* shot = dynamic_cast<MovingEnnemy*>(placed[1]);
        const eng::Vec2 at = shot->getPhysic()->getPosition();
        for (int i = 0; i < 3; ++i) shot->collided(0, heroBullet(eng::Vec2(at.x - 20.f, at.y), kRight, 2), 0);
        // The first robot and the first flyer, so both kinds of robot are shot at.
        for (int r : {14, 15}) {
            auto* rb = dynamic_cast<MovingEnnemy*>(placed[static_cast<size_t>(r)]);
            const eng::Vec2 p = rb->getPhysic()->getPosition();
            for (int i = 0; i < 3; ++i) rb->collided(0, heroBullet(eng::Vec2(p.x - 20.f, p.y), kRight, 2), 0);
        }
        dynamic_cast<MovingEnnemy*>(placed[10])->collided(0, hero, 0);  // a kamikaze goes off
        playFrames(30);
        // The view moves on: everybody falls behind and is parked.
        scrollBy(layer, 3000.f);
        playFrames(2);
        EXPECT_TRUE(pool->getEnnemis().empty());
        scrollBy(layer, 0.f);
        // Clears the projectiles still in flight, so the next round starts with all of them
        // available.
        bullets->reset();
        playFrames(2);
    };

    const int shotsBefore = RunStats::get().enemyShots;
    int shotsInFirstRound = 0;
    {
        // The count is read while the gate is still open, and the other expectations wait until it
        // has closed.
        AllocGate gate;
        round();
        shotsInFirstRound = RunStats::get().enemyShots - shotsBefore;
        round();
        EXPECT_EQ(0u, gate.count());
    }
    EXPECT_GT(shotsInFirstRound, 0) << "nobody fired: the rounds did not fight";
    // More shots than after the first round means that the recycled enemies fought too.
    EXPECT_GT(RunStats::get().enemyShots - shotsBefore, shotsInFirstRound);
    // Each round knifes one soldier of record 101 and shoots one of record 102, so two rounds give
    // at least 4. It is a lower bound because a kamikaze's blast may kill others.
    EXPECT_GE(kills(101) + kills(102), 4);
    EXPECT_GE(kills(131), 2);
}

// --- bad records ----------------------------------------------------------------------------

TEST_F(EnemyTest, ARecordOfAKindNoClassHasPlacesNothing) {
    // 0 and 5 lie just outside the valid kinds 1 to 4; the other two are far-off values.
    for (int type : {0, 5, -1, 99}) {
        const EnnemiData data = record(150, type, 3, "soldier");
        EXPECT_EQ(nullptr, pool->spawnEnnemy(&data, centre)) << type;
    }
    EXPECT_EQ(nullptr, pool->spawnEnnemy(nullptr, centre));
    EXPECT_TRUE(pool->getEnnemis().empty());
    // A refused record must not use up an enemy: all 18 are still free.
    EXPECT_EQ(18u, pool->getFreeEnnemis().size());
}

TEST_F(EnemyTest, ARecordWithAMissingOrUnknownSkinStillPlacesAWorkingEnemy) {
    for (const char* skin : {"", "no_such_skin"}) {
        for (int type : {1, 2, 3, 4}) {
            // Ids 161 to 164, which is why the log check at the end looks for the common start
            // "record 16".
            EnnemiData data = record(160 + type, type, 1, skin);
            data.weapon_.clear();
            MovingEnnemy* e = place(data, centre);
            ASSERT_NE(e, nullptr) << type << " '" << skin << "'";
            for (int i = 0; i < 10; ++i) pool->update(kDt);
            e->collided(0, hero, 0);
            EXPECT_FALSE(e->isAlive()) << type;
            // Updates go on after the death, since a dead enemy without a proper skin still has to
            // run.
            for (int i = 0; i < 10; ++i) pool->update(kDt);
        }
        pool->reset(hero);
    }
    // Said once per run of the game, naming the record; a flush repeats it if said before.
    eng::flushRepeatedLogs();
    EXPECT_TRUE(logged("no_such_skin"));
    EXPECT_TRUE(logged("record 16"));
}

TEST_F(EnemyTest, ASoldierWhosePatternNamesNothingNeverShoots) {
    EnnemiData data = record(101, Ennemy::ENNEMY_HUMAN, 3, "soldier", 99);
    data.spottedTime_ = 0.1f;
    pegsUnder(centre);
    auto* s = dynamic_cast<HumanEnnemy*>(place(data, centre));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(nullptr, s->getShootPattern());
    face(s, -1.f);
    hero->moveTo(centre.x - 300.f, centre.y);
    // Without this sighting the test would prove nothing: a soldier who never saw the hero would
    // not shoot with a valid pattern either.
    ASSERT_TRUE(framesUntilSpotted(s, MovingEnnemy::SENSOR_PERIOD));
    frames(s, 60);
    EXPECT_TRUE(s->isSpotted());
    EXPECT_EQ(0, bullets->getInFlightCount());
    EXPECT_TRUE(logged("shoot pattern 99"));
    // Nor does the empty pattern of the shipped data ("0": no bursts) fire.
    pool->reset(hero);
    // The record is changed in place only after the reset has parked the soldier who was using it.
    data.shootPatternType_ = 0;
    auto* t = dynamic_cast<HumanEnnemy*>(place(data, centre));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(nullptr, t->getShootPattern());
}

TEST_F(EnemyTest, AnEnemyOnAMissingSkeletonIsBuiltPlacedAndKilledWithoutACrash) {
    // A name of its own each time: a missing skeleton is said once, when first looked for.
    static int attempt = 0;
    // The counter makes the name new even if the test is repeated within one process, so the log
    // line is expected each time.
    const std::string name = "no_such_skeleton_" + std::to_string(++attempt);
    // Built outside the pool, so the test has to make the set-up calls itself: target, reset, then
    // placement with a record.
    auto* ghost = new HumanEnnemy(name, layer, world, bullets, blood, pool->getShootPatternFactory(),
                                  pool->getSkeletonExplosion(), Ennemy::ENNEMY_HUMAN);
    EXPECT_TRUE(logged(name));
    const EnnemiData data = record(101, Ennemy::ENNEMY_HUMAN, 2, "soldier");
    ghost->setTarget(hero);
    ghost->reset();
    ghost->initEnnemy(centre.x, centre.y, &data);
    hero->moveTo(centre.x - 300.f, centre.y);
    for (int i = 0; i < 30; ++i) ghost->update(kDt);
    const eng::Vec2 at = ghost->getPhysic()->getPosition();
    // Two bullets for a life of 2, each starting 20 pixels to his left and flying right, towards
    // him.
    ghost->collided(0, heroBullet(eng::Vec2(at.x - 20.f, at.y), kRight, 1), 0);
    ghost->collided(0, heroBullet(eng::Vec2(at.x - 20.f, at.y), kRight, 1), 0);
    EXPECT_FALSE(ghost->isAlive());
    for (int i = 0; i < 10; ++i) ghost->update(kDt);
    ghost->respawn();
    ghost->removeFromParent();
    // The test owns this enemy. He leaves the layer first and is then released, while the pool
    // whose pattern factory and skeleton explosion he was given still exists.
    ghost->release();
}
