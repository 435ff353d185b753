// What crates give the hero: a life up to the maximum (never taking one away), the
// revival of a dying hero with one life and a fresh count for his next death, a refill
// of the weapon with its run, each weapon crate's weapon loaded, no refill while dying,
// no vehicle without a vehicles pool, and a weapon the data lacks leaving him unarmed (no aim, no shot, no
// knife) until the next weapon crate or run; running into a crate on the ground takes
// it; taking crates allocates nothing.
#include <memory>
#include <string>
#include <vector>

#include "../game_world/AllocCounting.h"
#include "CombatFixture.h"
#include "SkeletonNode.h"
#include "app/RunStats.h"
#include "data/ObjectData.h"
#include "data/ObjectsData.h"
#include "data/PlayerData.h"
#include "data/WeaponDescriptor.h"
#include "mapobjects/Box.h"
#include "physics/FixtureUserData.h"
#include "weapons/Gun.h"

using namespace herotest;

namespace {

class BoxContactTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        eng::setLogSink([this](const std::string& line) { logs.push_back(line); }, true);
    }
    void TearDown() override {
        Player::setWeaponOverride("");
        CombatTest::TearDown();
    }

    /// The filter of the hero's main circle.
    b2Filter mainFilter() const {
        for (b2Fixture* f = player->getPhysic()->getBody()->GetFixtureList(); f; f = f->GetNext())
            if (FixtureUserData* d = FixtureUserData::of(f); d && d->fixtureId == Collider::MAIN_FIXTURE)
                return f->GetFilterData();
        ADD_FAILURE() << "no main fixture";
        return b2Filter();
    }
    /// Frames (world step, hero, contacts) until he is dead; the number of frames it took.
    int framesUntilDead(int limit = 200) {
        for (int i = 1; i <= limit; ++i) {
            frame();
            if (player->isDead()) return i;
        }
        return -1;
    }
    const WeaponDescriptor* weapon(const std::string& name) const {
        return Gamedata::getInstance()->getPlayerData()->weaponFromName(name);
    }
    bool logged(const std::string& part) const {
        for (const std::string& line : logs)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> logs;
};

// One more life up to "maxLives" (5 in the shipped data); a life above the maximum stays.
TEST_F(BoxContactTest, ALifeCrateAddsALifeUpToTheMaximum) {
    buildArmedHero();
    const int maxLives = Gamedata::getInstance()->getPlayerData()->getMaxLives();
    ASSERT_EQ(maxLives, 5);
    const struct {
        int before, after;
    } cases[] = {{0 + 1, 2}, {3, 4}, {4, 5}, {5, 5}, {7, 7}};
    Box* life = crate(Box::BOX_LIFE);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        player->setLife(c.before);
        take(life);
        EXPECT_EQ(player->getLife(), c.after);
        EXPECT_EQ(player->getState(), Player::PLAYER_IDLE) << "a living hero's state is his own";
    }
}

// Dying, a life crate brings him back to running with one life and the filter of play; his
// next death then lasts its full 60 frames, and once a death has run its course a crate
// changes nothing.
TEST_F(BoxContactTest, ALifeCrateRevivesADyingHeroWithOneLife) {
    buildArmedHero();
    landOnGround();
    player->kill();
    ASSERT_TRUE(player->isDying());
    ASSERT_EQ(mainFilter().maskBits, Collider::MASK_PLAYER_DYING);
    for (int i = 0; i < 40; ++i) frame();
    ASSERT_EQ(player->getDyingFrames(), 40);

    take(crate(Box::BOX_LIFE));
    EXPECT_EQ(player->getLife(), 1);
    EXPECT_EQ(player->getState(), Player::PLAYER_RUNNING);
    EXPECT_FALSE(player->isDying());
    EXPECT_EQ(player->getDyingFrames(), 0);
    EXPECT_EQ(mainFilter().categoryBits, Collider::COLLISION_PLAYER);
    EXPECT_EQ(mainFilter().maskBits, 1458);
    EXPECT_EQ(player->getCurrentAnime(0), "run_gun");

    for (int i = 0; i < 100; ++i) frame();
    EXPECT_FALSE(player->isDead());
    EXPECT_EQ(player->getLife(), 1);
    EXPECT_NE(player->getState(), Player::PLAYER_DYING);

    player->kill();
    EXPECT_EQ(framesUntilDead(), Player::DYING_FRAMES) << "the second death counts from its start";
    take(crate(Box::BOX_LIFE));
    EXPECT_TRUE(player->isDead());
    EXPECT_EQ(player->getLife(), 0);
    EXPECT_EQ(player->getState(), Player::PLAYER_DYING);
}

// The ammunition crate refills the current weapon and shows its run; not while dying.
TEST_F(BoxContactTest, AnAmmunitionCrateRefillsTheWeapon) {
    Player::setWeaponOverride("kalash");
    buildArmedHero();
    Gun* gun = player->getGun();
    gun->updateWeapon(0.1f, 3);
    player->resetDisplayedAnime(0);
    Box* ammo = crate(Box::BOX_AMMO);
    take(ammo);
    EXPECT_EQ(gun->getAmmoCount(), 60);
    EXPECT_FLOAT_EQ(gun->getGunRate(), 0.1f);
    EXPECT_EQ(player->getCurrentAnime(0), "run_kalash");

    gun->updateWeapon(0.1f, 3);
    player->kill();
    take(ammo);
    EXPECT_EQ(gun->getAmmoCount(), 3);
    EXPECT_EQ(player->getCurrentAnime(0), Player::ANIME_DEAD_BULLETS);
}

// Each weapon crate hands over the player data's weapon of its name, loaded, with its run.
TEST_F(BoxContactTest, EachWeaponCrateHandsOverItsWeaponLoaded) {
    const struct {
        int kind;
        const char* weapon;
    } cases[] = {{Box::BOX_GUN, "gun"},         {Box::BOX_KALASH, "kalash"},
                 {Box::BOX_POMPE, "pompe"},     {Box::BOX_GATLINE, "gatline"},
                 {Box::BOX_ROCKET, "rocket"},   {Box::BOX_GRENADELAUNCHER, "grenadelauncher"}};
    buildArmedHero();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weapon);
        const WeaponDescriptor* expected = weapon(c.weapon);
        ASSERT_NE(expected, nullptr);
        player->getGun()->updateWeapon(9.f, 0);
        take(crate(c.kind));
        EXPECT_EQ(player->getCurrentWeapon(), expected);
        EXPECT_EQ(player->getGun()->getAmmoCount(), expected->getAmmoCount());
        EXPECT_FLOAT_EQ(player->getGun()->getGunRate(), expected->getGunRate());
        EXPECT_EQ(player->getCurrentAnime(0), std::string("run_") + c.weapon);
    }
    EXPECT_FALSE(logged("not in the player data"));
}

// A weapon the host chose for every run stays through weapon crates, which refill it.
TEST_F(BoxContactTest, AWeaponTheHostChoseStaysAndWeaponCratesRefillIt) {
    Player::setWeaponOverride("rocket");
    buildArmedHero();
    ASSERT_EQ(player->getCurrentWeapon(), weapon("rocket"));
    player->getGun()->updateWeapon(0.9f, 1);
    take(crate(Box::BOX_KALASH));
    EXPECT_EQ(player->getCurrentWeapon(), weapon("rocket"));
    EXPECT_EQ(player->getGun()->getAmmoCount(), weapon("rocket")->getAmmoCount());
    EXPECT_EQ(player->getCurrentAnime(0), "run_rocket");
}

// Dying, a weapon crate still changes the weapon, but loads nothing and leaves the death's
// animation alone.
TEST_F(BoxContactTest, AWeaponCrateWhileDyingChangesTheWeaponWithoutLoadingIt) {
    buildArmedHero();
    player->getGun()->updateWeapon(9.f, 2);
    player->kill();
    take(crate(Box::BOX_KALASH));
    EXPECT_EQ(player->getCurrentWeapon(), weapon("kalash"));
    EXPECT_EQ(player->getGun()->getAmmoCount(), 2);
    EXPECT_EQ(player->getCurrentAnime(0), Player::ANIME_DEAD_BULLETS);
}

// A weapon crate naming a weapon the player data lacks: no weapon (no aim, no shot, no knife
// of an empty gun, the bare run), logged with its name, and no crash through frames of play;
// the next weapon crate arms him again, and so does the next run.
TEST_F(BoxContactTest, AWeaponTheDataLacksLeavesHimUnarmed) {
    loadData({{"weapons",
               R"([{"weapon": "gun", "gunRate": 0.25, "ammoCount": -1, "bulletType": 0, "bulletForce": 50,
                    "bulletsPerShot": 1, "soundName": "gun.wav"},
                   {"weapon": "kalash", "gunRate": 0.1, "ammoCount": 60, "bulletType": 0, "bulletForce": 55,
                    "bulletsPerShot": 1, "soundName": "kalash.wav"}])"}});
    buildArmedHero();
    landOnGround();
    enemyAt({400.f, 150.f});  // in sight, out of his way
    take(crate(Box::BOX_ROCKET));
    EXPECT_EQ(player->getCurrentWeapon(), nullptr);
    EXPECT_EQ(player->getAutoAim(), nullptr);
    EXPECT_TRUE(logged("rocket"));
    EXPECT_EQ(player->getCurrentAnime(0), Player::ANIME_RUN);
    EXPECT_FLOAT_EQ(player->getGunXOffset(), 20.f);
    EXPECT_FLOAT_EQ(player->getGunYOffset(), 30.f);

    player->resetDisplayedAnime(1);
    for (int i = 0; i < 30; ++i) {
        frame();
        player->fireGun(body() + eng::Vec2(400.f, 150.f));
        player->getGun()->updateWeapon(0.f, 0);  // an empty gun would knife
        take(crate(Box::BOX_AMMO));               // a refill without a weapon: nothing
    }
    EXPECT_EQ(pool->getInFlightCount(), 0);
    EXPECT_NE(player->getCurrentAnime(1), Player::ANIME_SLICE);
    EXPECT_FLOAT_EQ(player->getKnifeTimer(), 0.f);
    EXPECT_FLOAT_EQ(player->getShootOrientation(), 0.f);
    EXPECT_EQ(player->getGun()->getAmmoCount(), 0);
    take(crate(Box::BOX_LIFE));  // the other crates still give
    EXPECT_EQ(player->getLife(), 4);

    take(crate(Box::BOX_KALASH));
    ASSERT_EQ(player->getCurrentWeapon(), weapon("kalash"));
    EXPECT_EQ(player->getGun()->getAmmoCount(), 60);
    player->getGun()->update(5.f, body(), 0.f, 0.f, 0.f);
    player->fireGun(body() + eng::Vec2(400.f, 150.f));
    EXPECT_EQ(pool->getInFlightCount(), 1);

    take(crate(Box::BOX_POMPE));
    ASSERT_EQ(player->getCurrentWeapon(), nullptr);
    player->reset();
    EXPECT_EQ(player->getCurrentWeapon(), weapon("gun")) << "the next run starts armed";
}

// The vehicle crate asks for a vehicle; with no vehicles pool he stays on foot as he was.
TEST_F(BoxContactTest, AVehicleCrateLeavesHimOnFoot) {
    buildArmedHero();
    landOnGround();
    const WeaponDescriptor* before = player->getCurrentWeapon();
    take(crate(Box::BOX_VEHICLE));
    EXPECT_EQ(player->getCurrentVehicle(), nullptr);
    EXPECT_EQ(player->getCurrentWeapon(), before);
    EXPECT_EQ(player->getLife(), 3);
    EXPECT_EQ(player->getState(), Player::PLAYER_RUNNING);
}

// Running into a crate on the ground: the crate vanishes and he has his life, in one frame.
TEST_F(BoxContactTest, RunningIntoACrateTakesIt) {
    buildArmedHero();
    landOnGround();
    Box* life = crate(Box::BOX_LIFE, eng::Vec2(250.f, 0.f));
    const int opened = RunStats::get().boxesOpened;
    bool taken = false;
    for (int i = 0; i < 200 && !taken; ++i) {
        centreView();
        life->update(kDt);
        frame();
        taken = !life->isActive();
    }
    ASSERT_TRUE(taken);
    EXPECT_EQ(player->getLife(), 4);
    EXPECT_FALSE(life->getSkeleton()->isVisible());
    EXPECT_EQ(RunStats::get().boxesOpened, opened + 1);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(player->getLife(), 4) << "taken once";
}

// Crates of every kind, the weapons changing each time, a death and its revival: nothing
// allocated once each has been taken.
TEST_F(BoxContactTest, TakingCratesAllocatesNothing) {
    buildArmedHero();
    landOnGround();
    std::vector<Box*> all;
    for (int kind : {301, 302, 303, 305, 306, 307, 308, 309, 310}) all.push_back(crate(kind));
    auto round = [&] {
        for (Box* box : all) {
            player->setLife(1);
            take(box);
            frame();
        }
        player->kill();
        frame();
        take(all.front());
        frame();
    };
    round();
    {
        worldtest::AllocGate gate;
        round();
        EXPECT_EQ(gate.count(), 0u);
    }
    EXPECT_EQ(player->getState(), Player::PLAYER_RUNNING);
}

}  // namespace
