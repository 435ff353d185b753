// The hero in a fight: the aims he uses, firing at the aim's angle, the knife of an
// empty gun, enemy bullets and the invincibility with its blink, blasts every frame
// of contact, life never below 0 and every life lost counted, enemies' touches.
#include <cmath>
#include <string>

#include "../game_world/AllocCounting.h"
#include "CombatFixture.h"
#include "SkeletonNode.h"
#include "actions/ActionManager.h"
#include "app/RunStats.h"
#include "data/WeaponDescriptor.h"
#include "events/Listener.h"
#include "progression/ScoreInfo.h"
#include "weapons/Bullet.h"
#include "weapons/Grenade.h"
#include "weapons/Gun.h"

using namespace herotest;

namespace {

constexpr float kPi = 3.14159f;

class EventCounter : public Listener {
public:
    explicit EventCounter(BaseEvent::EVENT_TYPE type) : Listener(type) {}
    void notify(BaseEvent&) override { ++count; }
    int count = 0;
};

class FightTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        eng::setLogSink([this](const std::string& line) { logs.push_back(line); }, true);
    }
    void TearDown() override {
        Player::setWeaponOverride("");
        CombatTest::TearDown();
    }

    /// An enemy's bullet from the pool, flying at `angle` (radians) near the hero.
    Bullet* enemyBullet(float angle) {
        Bullet* b = pool->getBulletByType(Bullet::BULLET_STANDARD);
        EXPECT_NE(b, nullptr);
        b->setEnabled(true);
        b->setCollisionFilter(Collider::COLLISION_ENEMY_BULLET, Collider::MASK_ENEMY_BULLET);
        b->setPosition(body().x + 100.f, body().y);
        b->fire(angle, 10.f, 0);
        return b;
    }
    /// `frames` frames of the hero alone (no world step), the engine's actions running.
    void heroFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            player->update(kDt);
            eng::Director::getInstance()->mainLoop(kDt);
        }
    }
    bool logged(const std::string& part) const {
        for (const std::string& line : logs)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> logs;
};

TEST_F(FightTest, EachWeaponAimsWithItsOwnAim) {
    const struct {
        const char* weapon;
        bool spread, launcher;
    } cases[] = {{"gun", true, false}, {"rocket", false, false}, {"grenadelauncher", false, true}};
    buildArmedHero();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weapon);
        Player::setWeaponOverride(c.weapon);
        player->reset();
        const Player& hero = *player;
        const AutoAim* aim = hero.getAutoAim();
        ASSERT_NE(aim, nullptr);
        EXPECT_EQ(aim->hasSpread(), c.spread);
        EXPECT_EQ(dynamic_cast<const GrenadeLauncherAutoAim*>(aim) != nullptr, c.launcher);
    }
}

TEST_F(FightTest, WithoutAWeaponThereIsNoAim) {
    loadData({{"weapons", "[]"}});
    buildArmedHero();
    EXPECT_EQ(player->getAutoAim(), nullptr);
    heroFrames(10);  // aiming without an aim: nothing
    EXPECT_FLOAT_EQ(player->getShootOrientation(), 0.f);
}

// The shot leaves at the aim's angle, and the arms turn with it; a target to the left is
// fired at without the shot's animation.
TEST_F(FightTest, FiresAtTheAimsAngleAndShowsTheShotOnlyForATargetAhead) {
    buildArmedHero();
    AutoAim* aim = player->getAutoAim();
    ASSERT_NE(aim, nullptr);
    StandInEnemy* enemy = enemyAt({300.f, 300.f});
    searchOnce(aim, {enemy}, player->getGunYOffset());
    ASSERT_EQ(aim->getTarget(), enemy);
    const float angle = aim->getShootAngle();
    EXPECT_LT(angle, 1.f) << "up and to the right";

    player->aimEnnemy(kDt);  // not a search frame: the angle holds
    EXPECT_NEAR(player->getShootOrientation(), 90.f - angle / kPi * 180.f, 1e-3f);

    const int shots = RunStats::get().shots;
    player->getGun()->update(5.f, body(), 0.f, 0.f, 0.f);
    player->resetDisplayedAnime(1);
    player->fireGun(body() + eng::Vec2(150.f, 0.f));
    ASSERT_EQ(pool->getInFlightCount(), 1);
    EXPECT_FLOAT_EQ(pool->getBulletsInFlight().back()->getShootAngle(), angle);
    EXPECT_EQ(player->getCurrentAnime(1), "shoot_gun_front");
    EXPECT_EQ(RunStats::get().shots, shots + 1);

    player->getGun()->update(5.f, body(), 0.f, 0.f, 0.f);
    player->resetDisplayedAnime(1);
    player->fireGun(body() - eng::Vec2(150.f, 0.f));
    ASSERT_EQ(pool->getInFlightCount(), 2);
    EXPECT_FLOAT_EQ(pool->getBulletsInFlight().back()->getShootAngle(), angle);
    EXPECT_EQ(player->getCurrentAnime(1), "");

    // A dying hero's aim lets its target go.
    player->kill();
    player->update(kDt);
    EXPECT_EQ(aim->getTarget(), nullptr);
    EXPECT_FALSE(aim->getCrosshair()->isVisible());
}

TEST_F(FightTest, AnEmptyGunKnifesAndFiresNothing) {
    buildArmedHero();
    const WeaponDescriptor* weapon = player->getCurrentWeapon();
    ASSERT_NE(weapon, nullptr);
    player->getGun()->updateWeapon(weapon->getGunRate(), 0);
    player->getGun()->update(5.f, body(), 0.f, 0.f, 0.f);
    const int shots = RunStats::get().shots;
    player->resetDisplayedAnime(1);

    player->fireGun(body() + eng::Vec2(150.f, 0.f));
    EXPECT_EQ(pool->getInFlightCount(), 0);
    EXPECT_EQ(pool->getShellsInFlightCount(), 0);
    EXPECT_EQ(RunStats::get().shots, shots);
    EXPECT_EQ(player->getCurrentAnime(1), Player::ANIME_SLICE);
    EXPECT_FLOAT_EQ(player->getKnifeTimer(), Player::KNIFE_TIME);
    EXPECT_TRUE(player->isKnifing());

    heroFrames(31);  // just over half a second
    EXPECT_FALSE(player->isKnifing());
}

// An enemy bullet costs a life, then the hero blinks and no bullet hurts him for 1.5 s;
// the next hit after that costs the next life, with the same blink again.
TEST_F(FightTest, TwoBulletsWithinTheInvincibilityCostOneLife) {
    buildArmedHero();
    EventCounter flashes(BaseEvent::WHITE_FLASH);
    ScoreInfo* score = GameInfo::getInstance()->getScoreInfo();
    score->addScore(10, true);
    score->addScore(10, true);
    ASSERT_GT(score->getCombo(), 1);
    const int lost = RunStats::get().livesLost;
    eng::Node* skeleton = player->getSkeleton();

    player->collided(0, enemyBullet(1.f), 0);
    EXPECT_EQ(player->getLife(), 2);
    EXPECT_EQ(RunStats::get().livesLost, lost + 1);
    EXPECT_EQ(flashes.count, 1);
    EXPECT_FLOAT_EQ(player->getInvincibilityTimer(), Player::INVINCIBILITY_TIME);
    EXPECT_EQ(score->getCombo(), 1);
    EXPECT_EQ(blood->getSpurts(), 1);
    EXPECT_NEAR(blood->getAngle(), 1.f / kPi * 180.f, 1e-3f);
    EXPECT_GT(blood->activeCount(), 0);  // its drops fly
    EXPECT_TRUE(logged("collision with bullet life : 2"));

    int blinkFrames = 0;
    for (int i = 0; i < 60; ++i) {  // a second: still invincible
        heroFrames(1);
        if (skeleton->getOpacity() < 255) ++blinkFrames;
    }
    EXPECT_GT(blinkFrames, 20);
    player->collided(Player::FRONT_FIXTURE, enemyBullet(2.f), 0);
    EXPECT_EQ(player->getLife(), 2);
    EXPECT_EQ(flashes.count, 1);
    EXPECT_EQ(blood->getSpurts(), 1);

    heroFrames(31);  // the invincibility is over: no blink left
    EXPECT_LE(player->getInvincibilityTimer(), 0.f);
    EXPECT_EQ(skeleton->getOpacity(), 255);
    EXPECT_EQ(skeleton->getNumberOfRunningActions(), 0u);

    player->collided(0, enemyBullet(2.f), 0);
    EXPECT_EQ(player->getLife(), 1);
    EXPECT_EQ(RunStats::get().livesLost, lost + 2);
    EXPECT_EQ(skeleton->getNumberOfRunningActions(), 1u);
    heroFrames(6);
    EXPECT_LT(skeleton->getOpacity(), 255) << "blinking again";
}

TEST_F(FightTest, TheLastLifeLostToABulletIsTheDeathAndBulletsThenDoNothing) {
    buildArmedHero();
    EventCounter freezes(BaseEvent::FRAME_FREEZE);
    player->setLife(1);
    player->collided(0, enemyBullet(1.f), 0);
    EXPECT_EQ(player->getLife(), 0);
    EXPECT_EQ(player->getState(), Player::PLAYER_DYING);
    EXPECT_EQ(freezes.count, 1);
    EXPECT_EQ(player->getSkeleton()->getNumberOfRunningActions(), 0u) << "no blink for the dead";

    heroFrames(100);  // past the invincibility
    const int lost = RunStats::get().livesLost;
    const int spurts = blood->getSpurts();
    player->collided(0, enemyBullet(1.f), 0);
    EXPECT_EQ(RunStats::get().livesLost, lost);
    EXPECT_EQ(blood->getSpurts(), spurts);
}

// A barrel's blast whose power at the hero is about 0.5: each frame he stays in it costs a
// life, blinking or not, and only once a frame although two of his circles touch it.
TEST_F(FightTest, EveryFrameInABlastCostsALifeWhateverTheInvincibility) {
    loadData({{"initialLife", "20"}});
    buildArmedHero();
    ASSERT_EQ(player->getLife(), 20);
    player->collided(0, enemyBullet(1.f), 0);  // invincible from now on
    ASSERT_EQ(player->getLife(), 19);
    const int lost = RunStats::get().livesLost;

    // Radius 200 and a factor of 1/300: 150 / 300 = 0.5 at his place, 50 pixels to the right.
    StandInExplosive* barrel = explosiveAt(Collider::COLLISION_ELEMENT, {-50.f, 0.f}, 200.f, 1.f / 300.f);
    ExplosiveSensor* blast = barrel->getSensor();
    EXPECT_NEAR(blast->getPower(body()), 0.5f, 1e-4f);
    blast->createSensor();
    EventCounter flashes(BaseEvent::WHITE_FLASH);
    int framesInBlast = 0;
    for (int i = 0; i < 12; ++i) {
        const bool exploding = blast->getState() == ExplosiveSensor::STATE_EXPLODING;
        const int before = player->getLife();
        frame();
        if (exploding && player->getLife() == before - 1) ++framesInBlast;
        blast->update(kDt);
    }
    EXPECT_EQ(framesInBlast, ExplosiveSensor::DEFAULT_LIFETIME);
    EXPECT_EQ(player->getLife(), 19 - ExplosiveSensor::DEFAULT_LIFETIME);
    EXPECT_EQ(RunStats::get().livesLost, lost + ExplosiveSensor::DEFAULT_LIFETIME);
    EXPECT_EQ(flashes.count, ExplosiveSensor::DEFAULT_LIFETIME);
    // Blood flies away from the blast: to the right.
    EXPECT_NEAR(blood->getAngle(), 90.f, 20.f);

    // A blast that is over, or not set off, hurts no more.
    const int life = player->getLife();
    player->update(kDt);
    player->checkExplosion(blast);
    player->checkExplosion(nullptr);
    EXPECT_EQ(player->getLife(), life);
}

// Whatever takes them, life stops at 0 and the lives lost are what he had.
TEST_F(FightTest, LifeNeverGoesBelowZeroAndEveryLifeLostIsCounted) {
    buildArmedHero();
    StandInExplosive* mine = explosiveAt(Collider::COLLISION_ELEMENT, {10.f, 0.f}, 250.f, 1.f);
    mine->getSensor()->createSensor();
    const struct {
        const char* what;
        int life;
        std::function<void()> hit;
    } cases[] = {
        {"a blast of power 240", 3, [&] { player->checkExplosion(mine->getSensor()); }},
        {"a blast through the contact of an element's sensor",
         2,
         [&] { player->collided(0, mine, Collider::EXPLOSION_SENSOR_FIXTURE); }},
        {"a bullet on the last life", 1, [&] { player->collided(0, enemyBullet(1.f), 0); }},
        {"the developer's kill", 3, [&] { player->kill(); }},
        {"a fall into a hole",
         3,
         [&] {
             player->getPhysic()->setPosition(body().x, -200.f);
             player->update(kDt);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        player->reset();
        player->update(kDt);
        player->getPhysic()->setPosition(mine->getBody()->getPosition().x - 10.f, mine->getBody()->getPosition().y);
        player->setLife(c.life);
        const int lost = RunStats::get().livesLost;
        c.hit();
        EXPECT_EQ(player->getLife(), 0);
        EXPECT_EQ(RunStats::get().livesLost, lost + c.life);
        // More of the same on a dead hero takes nothing more.
        player->update(kDt);
        player->checkExplosion(mine->getSensor());
        player->kill();
        EXPECT_EQ(player->getLife(), 0);
        EXPECT_EQ(RunStats::get().livesLost, lost + c.life);
    }
    player->setLife(-3);
    EXPECT_EQ(player->getLife(), 0);
}

// A kamikaze's blast (his fixture 100) hurts; any other touch of an enemy is the knife's,
// and so is the blast when the landing explosion is still to come.
TEST_F(FightTest, AKamikazesBlastHurtsAndAnyOtherTouchOfAnEnemyKnifes) {
    buildArmedHero();
    StandInExplosive* kamikaze = explosiveAt(Collider::COLLISION_ENEMY, {60.f, 0.f}, 200.f, 1.f / 300.f);
    kamikaze->getSensor()->createSensor();
    StandInEnemy* soldier = enemyAt({40.f, 0.f});

    player->setShootOrientation(30.f);
    player->collided(0, kamikaze, Collider::EXPLOSION_SENSOR_FIXTURE);
    EXPECT_EQ(player->getLife(), 2);
    EXPECT_NE(player->getCurrentAnime(1), Player::ANIME_SLICE);
    EXPECT_FLOAT_EQ(player->getShootOrientation(), 30.f);

    const struct {
        const char* what;
        Collider* enemy;
        int fixture;
    } knifed[] = {
        {"the kamikaze's body", kamikaze, Collider::MAIN_FIXTURE},
        {"a soldier", soldier, Collider::MAIN_FIXTURE},
        {"a soldier's fixture 100 (no blast)", soldier, Collider::EXPLOSION_SENSOR_FIXTURE},
    };
    for (const auto& c : knifed) {
        SCOPED_TRACE(c.what);
        player->resetDisplayedAnime(1);
        player->update(kDt);  // a new frame
        player->setShootOrientation(30.f);
        player->collided(Player::FRONT_FIXTURE, c.enemy, c.fixture);
        EXPECT_EQ(player->getCurrentAnime(1), Player::ANIME_SLICE);
        EXPECT_FLOAT_EQ(player->getShootOrientation(), 0.f);
        EXPECT_EQ(player->getLife(), 2);
    }

    // His own landing blast reaching an enemy is no knife.
    player->resetDisplayedAnime(1);
    player->collided(Collider::EXPLOSION_SENSOR_FIXTURE, soldier, Collider::MAIN_FIXTURE);
    EXPECT_EQ(player->getCurrentAnime(1), "");

    // Dropping in after the title: the first touch of a kamikaze's blast is a knife, and the
    // landing goes off.
    player->setDemoMode(true);
    player->setDemoMode(false);
    ASSERT_TRUE(player->isFirstLandingPending());
    player->update(kDt);
    player->resetDisplayedAnime(1);
    player->collided(0, kamikaze, Collider::EXPLOSION_SENSOR_FIXTURE);
    EXPECT_EQ(player->getLife(), 2);
    EXPECT_EQ(player->getCurrentAnime(1), Player::ANIME_SLICE);
    EXPECT_FALSE(player->isFirstLandingPending());
    EXPECT_EQ(player->getFallSensor()->getState(), ExplosiveSensor::STATE_EXPLODING);
}

// An enemy's grenade or rocket hurts by its blast's fixture while the blast goes on, not
// by its body.
TEST_F(FightTest, AnEnemyGrenadeHurtsOnlyByItsBlast) {
    buildArmedHero();
    auto* grenade = dynamic_cast<Grenade*>(pool->getBulletByType(Bullet::BULLET_HAND_GRENADE));
    ASSERT_NE(grenade, nullptr);
    grenade->setEnabled(true);
    grenade->setCollisionFilter(Collider::COLLISION_ENEMY_BULLET, Collider::MASK_ENEMY_BULLET);
    grenade->setPosition(body().x + 30.f, body().y);
    grenade->fire(0.f, 1.f, 0);

    player->collided(0, grenade, Collider::MAIN_FIXTURE);
    player->collided(0, grenade, Collider::EXPLOSION_SENSOR_FIXTURE);
    EXPECT_EQ(player->getLife(), 3) << "flying";

    grenade->update(1.f);  // past its fuse
    ASSERT_EQ(grenade->getSensor()->getState(), ExplosiveSensor::STATE_EXPLODING);
    player->collided(0, grenade, Collider::MAIN_FIXTURE);
    EXPECT_EQ(player->getLife(), 3) << "the body";
    player->collided(0, grenade, Collider::EXPLOSION_SENSOR_FIXTURE);
    EXPECT_EQ(player->getLife(), 2) << "the blast";
    EXPECT_FLOAT_EQ(player->getInvincibilityTimer(), Player::INVINCIBILITY_TIME);
}

// Once every sound has played once, a fight allocates nothing: hits and their blink, the
// knife, blasts, searches of the aim among enemies, the empty gun.
TEST_F(FightTest, AFightAllocatesNothing) {
    loadData({{"initialLife", "50"}});
    buildArmedHero();
    eng::clearLogSink();
    StandInExplosive* kamikaze = explosiveAt(Collider::COLLISION_ENEMY, {60.f, 0.f}, 200.f, 1.f / 300.f);
    StandInEnemy* soldier = enemyAt({300.f, 40.f});
    const std::vector<Ennemy*> seen = {soldier};
    AutoAim* aim = makeAim(true);
    Bullet* bullet = enemyBullet(1.f);
    auto fight = [&] {
        player->collided(0, bullet, 0);
        for (int i = 0; i < 100; ++i) {
            player->update(kDt);
            eng::Director::getInstance()->getActionManager()->update(kDt);
            aim->update(kDt, true, player->getGunYOffset(), player->getPhysic(), seen);
            if (i % 10 == 0) {
                player->collided(0, soldier, 0);
                player->collided(0, kamikaze, Collider::EXPLOSION_SENSOR_FIXTURE);
                player->fireGun(body() + eng::Vec2(100.f, 0.f));
            }
        }
        player->resetDisplayedAnime(1);
    };
    kamikaze->getSensor()->createSensor();
    player->getGun()->updateWeapon(player->getCurrentWeapon()->getGunRate(), 0);
    fight();  // the first plays of the sounds
    ASSERT_EQ(aim->getTarget(), soldier);
    const int life = player->getLife();
    {
        worldtest::AllocGate gate;
        fight();
        EXPECT_EQ(gate.count(), 0u);
    }
    EXPECT_LT(player->getLife(), life) << "the fight did hurt";
}

}  // namespace
