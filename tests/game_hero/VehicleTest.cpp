// The hero on his vehicles: a vehicle crate mounts the kind drawn (the motorbike and the
// jeep carry him on their own body, the jetpack pushes his), a second crate while riding
// changes nothing; the motorbike's 0.1 s jump and landing rules and its shotgun (none in
// the data: his own weapon fires), the jeep's boost that a second boost does not make
// longer and its grenades, the jetpack's ceiling (not against a wall) and its catch of a
// fall; enemy bullets wear the vehicle down, not him, and his life on screen is the
// vehicle's; a wreck is blown apart and leaves him on foot with his weapon refilled (or
// none, unharmed), and so does a death while riding; the
// run's reset gives the vehicle back; crates meet the vehicles; bad vehicle records and a
// missing section leave him on foot with a line naming them; riding allocates nothing.
#include <cstdlib>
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
#include "effects/SkeletonExplosion.h"
#include "mapobjects/Box.h"
#include "vehicles/Bike.h"
#include "vehicles/Car.h"
#include "vehicles/Jetpack.h"
#include "vehicles/VehiclesPool.h"
#include "weapons/Bullet.h"
#include "weapons/Gun.h"

using namespace herotest;

namespace {

class VehicleTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        logs.reserve(64);
        eng::setLogSink([this](const std::string& line) { logs.push_back(line); }, true);
    }
    void TearDown() override {
        // The hero (and the camera that holds him) first; the pool goes after him.
        if (camera) {
            camera->release();
            camera = nullptr;
        }
        if (player) {
            player->removeFromParent();
            player->release();
            player = nullptr;
        }
        delete vehicles;
        vehicles = nullptr;
        vehicleCrate = nullptr;
        CombatTest::TearDown();
    }

    /// The armed hero with the vehicles of the loaded data (or of `table` and `playerData`
    /// when a test gives its own), landed and running.
    void buildRider(bool ownSections = false, const VehiclesData* table = nullptr,
                    const PlayerData* playerData = nullptr) {
        makeWorld();
        blood = new Blood(layer, world, 40);
        pool = new BulletsPool(layer, world);
        vehicles = ownSections ? new VehiclesPool(layer, world, table, playerData) : new VehiclesPool(layer, world);
        buildHeroInWorld(blood, pool, vehicles);
        centreView();
        landOnGround();
    }
    /// Everything buildRider made, the world included, so that a test can build another.
    void tearDownRider() {
        camera->release();
        camera = nullptr;
        player->removeFromParent();
        player->release();
        player = nullptr;
        delete vehicles;
        vehicles = nullptr;
        delete pool;
        pool = nullptr;
        delete blood;
        blood = nullptr;
        releaseCrates();
        vehicleCrate = nullptr;
        destroyHero();
        world = nullptr;
    }
    /// The vehicle crate's draw made to give `kind`: the generator is seeded so that its next
    /// number draws that kind, then the crate is taken.
    Vehicle* mount(int kind) {
        for (long seed = 1; seed < 1000; ++seed) {
            srand48(seed);
            if (Player::vehicleIdFromRandom(lrand48()) != kind) continue;
            srand48(seed);
            // One crate for every mount: a test's own set-up allocates nothing in play.
            if (!vehicleCrate) vehicleCrate = crate(Box::BOX_VEHICLE);
            take(vehicleCrate);
            return player->getCurrentVehicle();
        }
        ADD_FAILURE() << "no seed draws kind " << kind;
        return nullptr;
    }
    /// Frames until the hero rides nothing any more (true) or `limit` passed.
    bool framesUntilOnFoot(int limit) {
        return framesUntil([&] { return player->getCurrentVehicle() == nullptr; }, limit);
    }
    const WeaponDescriptor* weapon(const std::string& name) const {
        return Gamedata::getInstance()->getPlayerData()->weaponFromName(name);
    }
    const VehicleData* record(int kind) const {
        return Gamedata::getInstance()->getVehiclesData()->getVehicleData(kind);
    }
    bool logged(const std::string& part) const {
        for (const std::string& line : logs)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    VehiclesPool* vehicles = nullptr;
    Box* vehicleCrate = nullptr;  ///< one of the fixture's crates
    std::vector<std::string> logs;
    CountingCollider enemyBullet{Collider::COLLISION_ENEMY_BULLET};
};

// Each kind mounts as its kind says: the motorbike and the jeep shown where he is with their
// body on and his off, the jetpack on his own body; his life on screen is the vehicle's.
TEST_F(VehicleTest, ACrateMountsTheKindDrawn) {
    buildRider();
    struct Case {
        int kind;
        bool carried;  // his body off, the vehicle's on
        const char* ride;
    };
    const Case cases[] = {
        {Vehicle::VEHICLE_JETPACK, false, "jetpack_fly_begin"},
        {Vehicle::VEHICLE_BIKE, true, "moto_drive"},
        {Vehicle::VEHICLE_CAR, true, "jeep_drive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const int ridden = RunStats::get().vehiclesRidden[c.kind];
        Vehicle* vehicle = mount(c.kind);
        ASSERT_NE(vehicle, nullptr);
        EXPECT_EQ(vehicle->getType(), c.kind);
        EXPECT_EQ(player->getHeroVehicleKind(), c.kind);
        EXPECT_EQ(vehicle->getDriver(), static_cast<VehicleDriver*>(player));
        EXPECT_EQ(vehicle->getLife(), record(c.kind)->getLife());
        EXPECT_EQ(player->getLife(), vehicle->getLife());
        EXPECT_EQ(player->getOwnLife(), 3);
        EXPECT_EQ(RunStats::get().vehiclesRidden[c.kind], ridden + 1);
        EXPECT_NE(player->getPhysic()->isEnabled(), c.carried);
        if (c.carried) {
            auto* wheeled = static_cast<WheeledVehicle*>(vehicle);
            EXPECT_TRUE(wheeled->getEntity()->isVisible());
            EXPECT_TRUE(wheeled->getEntity()->getPhysic()->isEnabled());
            EXPECT_EQ(player->getCurrentAnime(0), c.ride);
        } else {
            const skel::TrackEntry* current = player->getSkeleton()->getState()->getCurrent(0);
            ASSERT_NE(current, nullptr);
            EXPECT_EQ(current->getAnimationName(), c.ride);
        }
        for (int i = 0; i < 10; ++i) frame();
        player->reset();
        EXPECT_EQ(player->getCurrentVehicle(), nullptr);
        EXPECT_TRUE(player->getPhysic()->isEnabled());
        landOnGround();
    }
    EXPECT_EQ(vehicles->getPlacedObjects().size(), 0u);
}

// A second vehicle crate while riding, taken by him or met by the vehicle, changes nothing.
TEST_F(VehicleTest, ASecondVehicleCrateWhileRidingChangesNothing) {
    buildRider();
    Vehicle* bike = mount(Vehicle::VEHICLE_BIKE);
    ASSERT_NE(bike, nullptr);
    bike->setLife(7);
    srand48(1);
    take(crate(Box::BOX_VEHICLE));
    bike->collided(Collider::MAIN_FIXTURE, crate(Box::BOX_VEHICLE), Collider::MAIN_FIXTURE);
    EXPECT_EQ(player->getCurrentVehicle(), bike);
    EXPECT_EQ(bike->getLife(), 7);
    EXPECT_EQ(vehicles->getPlacedObjects().size(), 1u);
}

// The motorbike jumps once its jump timer is past 0.1 s and it is not in the air; the wheel
// on the ground lands it only once the jump is 0.1 s old.
TEST_F(VehicleTest, TheBikesJumpAndLandingWaitATenthOfASecond) {
    buildRider();
    auto* bike = static_cast<Bike*>(mount(Vehicle::VEHICLE_BIKE));
    ASSERT_NE(bike, nullptr);
    frame();
    const int jumps = RunStats::get().bikeJumps;
    player->startJump();
    EXPECT_TRUE(bike->isJumping());
    EXPECT_EQ(bike->getJumpTimer(), 0.f);
    EXPECT_EQ(bike->getEntity()->getCurrentAnime(0), Bike::ANIME_JUMP_START);
    player->startJump();
    EXPECT_EQ(RunStats::get().bikeJumps, jumps + 1) << "in the air: no second jump";

    // The wheel still touches the ground as it leaves: no landing before 0.1 s.
    bike->update(0.05f);
    bike->collided(Collider::MAIN_FIXTURE, &ground, Collider::MAIN_FIXTURE);
    EXPECT_TRUE(bike->isJumping());
    bike->update(0.06f);
    bike->collided(Collider::MAIN_FIXTURE, &ground, Collider::MAIN_FIXTURE);
    EXPECT_FALSE(bike->isJumping());
    EXPECT_EQ(bike->getEntity()->getCurrentAnime(0), Bike::ANIME_JUMP_END);

    // Landed, it jumps again at once (the timer is past 0.1 s).
    player->startJump();
    EXPECT_EQ(RunStats::get().bikeJumps, jumps + 2);
    // Released and pressed again within 0.1 s of that jump: nothing, even on the ground.
    bike->update(0.05f);
    bike->collided(Collider::MAIN_FIXTURE, &ground, Collider::MAIN_FIXTURE);
    player->endJump();
    player->startJump();
    EXPECT_EQ(RunStats::get().bikeJumps, jumps + 2);
}

// A jump really lifts the bike off the ground and it comes back down and drives on.
TEST_F(VehicleTest, TheBikeJumpsAndLandsInTheWorld) {
    buildRider();
    auto* bike = static_cast<Bike*>(mount(Vehicle::VEHICLE_BIKE));
    ASSERT_NE(bike, nullptr);
    for (int i = 0; i < 30; ++i) frame();
    const float groundY = bike->getPosition().y;
    player->startJump();
    float top = groundY;
    for (int i = 0; i < 120 && bike->isJumping(); ++i) {
        frame();
        top = std::max(top, bike->getPosition().y);
    }
    EXPECT_FALSE(bike->isJumping()) << "landed";
    EXPECT_GT(top, groundY + 60.f);
    EXPECT_NEAR(player->getPhysic()->getPosition().x, bike->getPosition().x, 1.f) << "he rides along";
    EXPECT_GT(bike->getEntity()->getPhysic()->getSpeedX(), 10.f);
}

// A boost lasts "boostTime"; a boost asked for while boosting does not make it longer.
TEST_F(VehicleTest, ABoostWhileBoostingDoesNotExtendIt) {
    buildRider();
    auto* car = static_cast<Car*>(mount(Vehicle::VEHICLE_CAR));
    ASSERT_NE(car, nullptr);
    const float boostTime = static_cast<const CarData*>(record(Vehicle::VEHICLE_CAR))->getBoostTime();
    ASSERT_GT(boostTime, 0.6f);
    player->startJump();
    EXPECT_FLOAT_EQ(car->getBoostTimer(), boostTime);
    for (int i = 0; i < 30; ++i) frame();
    const float left = car->getBoostTimer();
    EXPECT_NEAR(left, boostTime - 0.5f, 0.02f);
    player->startJump();
    EXPECT_FLOAT_EQ(car->getBoostTimer(), left);
    EXPECT_TRUE(framesUntil([&] { return !car->isBoosting(); }, 200));
    player->startJump();
    EXPECT_FLOAT_EQ(car->getBoostTimer(), boostTime) << "once over, a new boost starts";
}

// Boosting, the jeep goes faster than its cruising cap and runs living enemies over unharmed;
// cruising, a living enemy leaning on it costs a point a frame, a dead one nothing.
TEST_F(VehicleTest, TheJeepBoostsAndRunsEnemiesOver) {
    buildRider();
    auto* car = static_cast<Car*>(mount(Vehicle::VEHICLE_CAR));
    ASSERT_NE(car, nullptr);
    const auto* data = static_cast<const CarData*>(record(Vehicle::VEHICLE_CAR));
    for (int i = 0; i < 90; ++i) frame();
    const float cruise = car->getEntity()->getPhysic()->getSpeedX();
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_NEAR(car->getEntity()->getPhysic()->getSpeedX(), cruise, 0.1f) << "capped";
    EXPECT_GT(cruise, data->getMaxSpeedX() - 0.1f);
    player->startJump();
    float fastest = 0.f;
    while (car->isBoosting()) {
        frame();
        fastest = std::max(fastest, car->getEntity()->getPhysic()->getSpeedX());
    }
    EXPECT_GT(fastest, cruise + 3.f);

    StandInEnemy* enemy = enemyAt(eng::Vec2(0.f, -5000.f));
    const int life = car->getLife();
    car->collided(Vehicle::BUMPER_FIXTURE, enemy, Collider::MAIN_FIXTURE);
    EXPECT_EQ(car->getLife(), life - 1);
    player->startJump();
    car->collided(Vehicle::BUMPER_FIXTURE, enemy, Collider::MAIN_FIXTURE);
    EXPECT_EQ(car->getLife(), life - 1) << "run over while boosting";
    enemy->kill();
    while (car->isBoosting()) frame();
    car->collided(Vehicle::BUMPER_FIXTURE, enemy, Collider::MAIN_FIXTURE);
    EXPECT_EQ(car->getLife(), life - 1) << "a dead enemy does not hurt";
}

// The jetpack's full lift only below y = 1100 (a hover of 10 above it), more when he falls
// fast; held for seconds it never carries him much above the ceiling.
TEST_F(VehicleTest, TheJetpacksLiftStopsAtTheCeiling) {
    buildRider();
    auto* jetpack = static_cast<Jetpack*>(mount(Vehicle::VEHICLE_JETPACK));
    ASSERT_NE(jetpack, nullptr);
    const auto* data = static_cast<const FlyVehicleData*>(record(Vehicle::VEHICLE_JETPACK));
    PhysicNode* body = player->getPhysic();
    player->startJump();
    ASSERT_TRUE(jetpack->isThrusting());

    struct Case {
        float y, fall;  // height (pixels) and vertical speed (m/s)
        float lift;
    };
    const Case cases[] = {
        {1000.f, 0.f, data->getUpForce()},
        {1000.f, -8.f, data->getUpForce() + 8.f},
        {1000.f, -1.5f, data->getUpForce()},
        {1150.f, 0.f, Jetpack::HOVER_LIFT},
        {1150.f, -8.f, Jetpack::HOVER_LIFT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        SCOPED_TRACE(c.fall);
        body->setPosition(body->getPosition().x, c.y);
        body->getBody()->SetLinearVelocity(b2Vec2(0.f, c.fall));
        jetpack->update(kDt);
        EXPECT_FLOAT_EQ(body->getLastImpulse().x, data->getForceX());
        EXPECT_NEAR(body->getLastImpulse().y, c.lift, 1e-3f);
    }
    // Pressed against a wall (his front circle on the ground), the full lift holds above it too.
    body->setPosition(body->getPosition().x, 1150.f);
    body->getBody()->SetLinearVelocity(b2Vec2(0.f, 0.f));
    player->collided(Jetpack::RIDER_FRONT_FIXTURE, &ground, Collider::MAIN_FIXTURE);
    EXPECT_TRUE(jetpack->isAgainstWall());
    jetpack->update(kDt);
    EXPECT_NEAR(body->getLastImpulse().y, data->getUpForce(), 1e-3f);
    jetpack->update(kDt);
    EXPECT_FLOAT_EQ(body->getLastImpulse().y, Jetpack::HOVER_LIFT) << "only while the wall is felt";

    player->endJump();
    jetpack->update(kDt);
    EXPECT_FLOAT_EQ(body->getLastImpulse().x, data->getForceX() * Jetpack::GLIDE_PUSH);
    EXPECT_FLOAT_EQ(body->getLastImpulse().y, Jetpack::HOVER_LIFT);

    body->setPosition(body->getPosition().x, 1000.f);
    player->startJump();
    float highest = 0.f;
    for (int i = 0; i < 300; ++i) {
        frame();
        highest = std::max(highest, body->getPosition().y);
    }
    // His speed carries him a little past it (at most what "upMaxSpeed" brakes to 0 against
    // gravity less the hover) and he settles under it.
    EXPECT_GT(highest, Jetpack::CEILING_Y - 40.f) << "it does lift him";
    EXPECT_LT(highest, Jetpack::CEILING_Y + 150.f);
    EXPECT_LT(body->getPosition().y, Jetpack::CEILING_Y + 60.f);
    EXPECT_EQ(player->getCurrentAnime(0), Jetpack::RIDER_UP);
}

// Riding, enemy bullets wear the vehicle down and leave him whole (on the jetpack his own
// contacts go to it); his life on screen follows the vehicle's.
TEST_F(VehicleTest, EnemyBulletsHurtTheVehicleNotTheHero) {
    buildRider();
    for (int kind : {Vehicle::VEHICLE_JETPACK, Vehicle::VEHICLE_BIKE, Vehicle::VEHICLE_CAR}) {
        SCOPED_TRACE(kind);
        Vehicle* vehicle = mount(kind);
        ASSERT_NE(vehicle, nullptr);
        const int life = vehicle->getLife();
        if (kind == Vehicle::VEHICLE_JETPACK)
            player->collided(Collider::MAIN_FIXTURE, &enemyBullet, Collider::MAIN_FIXTURE);
        else
            static_cast<WheeledVehicle*>(vehicle)->collided(Collider::MAIN_FIXTURE, &enemyBullet,
                                                            Collider::MAIN_FIXTURE);
        EXPECT_EQ(vehicle->getLife(), life - 1);
        EXPECT_EQ(player->getLife(), life - 1);
        EXPECT_EQ(player->getOwnLife(), 3);
        EXPECT_EQ(player->getInvincibilityTimer(), 0.f) << "no hit on him";
        player->reset();
        landOnGround();
    }
}

// A wrecked motorbike or jeep is blown apart (the rider's skeleton explosion takes its
// skeleton) and goes back to the pool; he is on foot, his body on, his weapon refilled.
TEST_F(VehicleTest, AWreckIsBlownApartAndLeavesHimOnFoot) {
    buildRider();
    take(crate(Box::BOX_KALASH));
    ASSERT_EQ(player->getCurrentWeapon(), weapon("kalash"));
    for (int kind : {Vehicle::VEHICLE_BIKE, Vehicle::VEHICLE_CAR}) {
        SCOPED_TRACE(kind);
        auto* vehicle = static_cast<WheeledVehicle*>(mount(kind));
        ASSERT_NE(vehicle, nullptr);
        for (int i = 0; i < 5; ++i) frame();
        player->fireGun(body() + eng::Vec2(400.f, 0.f));  // the vehicle's weapon changes the gun
        const int bursts = player->getExplosion()->getBursts();
        vehicle->setLife(1);
        vehicle->collided(Vehicle::BUMPER_FIXTURE, &ground, Collider::MAIN_FIXTURE);
        EXPECT_EQ(player->getLife(), 0);
        ASSERT_TRUE(framesUntilOnFoot(2));
        EXPECT_TRUE(vehicle->isWrecked());
        EXPECT_EQ(player->getExplosion()->getBursts(), bursts + 1);
        EXPECT_FALSE(vehicle->getEntity()->isVisible());
        EXPECT_FALSE(vehicle->getEntity()->getPhysic()->isEnabled());
        EXPECT_TRUE(player->getPhysic()->isEnabled());
        EXPECT_EQ(player->getLife(), 3);
        EXPECT_EQ(player->getGun()->getAmmoCount(), weapon("kalash")->getAmmoCount());
        EXPECT_FLOAT_EQ(player->getGun()->getGunRate(), weapon("kalash")->getGunRate());
        EXPECT_EQ(vehicles->getFreeObjects().size(), vehicles->getVehicles().size());
        landOnGround();
    }
}

// Wrecked with no weapon in hand (a weapon crate the data lacks), he is on foot and unarmed:
// no refill of a weapon he does not have.
TEST_F(VehicleTest, AWreckWithoutAWeaponSkipsTheRefill) {
    loadData({{"weapons", R"([{"weapon":"gun","gunRate":0.25,"ammoCount":-1,"bulletType":0,"bulletForce":30}])"}});
    buildRider();
    take(crate(Box::BOX_KALASH));
    ASSERT_EQ(player->getCurrentWeapon(), nullptr);
    Vehicle* car = mount(Vehicle::VEHICLE_CAR);
    ASSERT_NE(car, nullptr);
    player->fireGun(body() + eng::Vec2(400.f, 0.f));  // "gatline" is missing too: nothing thrown
    EXPECT_EQ(pool->getInFlightCount(), 0);
    car->setLife(0);
    ASSERT_TRUE(framesUntilOnFoot(2));
    EXPECT_EQ(player->getCurrentWeapon(), nullptr);
    EXPECT_EQ(player->getCurrentAnime(0), Player::ANIME_RUN);
    EXPECT_EQ(player->getOwnLife(), 3);
}

// Killed while riding (the developer key), he leaves the vehicle and his death runs its
// course: the run ends, as it does on foot.
TEST_F(VehicleTest, KilledWhileRidingHeDiesOnFoot) {
    buildRider();
    for (int kind : {Vehicle::VEHICLE_JETPACK, Vehicle::VEHICLE_CAR}) {
        SCOPED_TRACE(kind);
        ASSERT_NE(mount(kind), nullptr);
        player->kill();
        EXPECT_EQ(player->getCurrentVehicle(), nullptr);
        EXPECT_TRUE(player->getPhysic()->isEnabled());
        EXPECT_TRUE(framesUntil([&] { return player->isDead(); }, 120));
        player->reset();
        landOnGround();
    }
}

// The motorbike fires one shotgun projectile in place of his weapon, and shows the shot; with
// no "pompe" in the player data it does not take the shot and his own weapon fires.
TEST_F(VehicleTest, TheBikesShotgunOrHisOwnWeapon) {
    buildRider();
    Vehicle* bike = mount(Vehicle::VEHICLE_BIKE);
    ASSERT_NE(bike, nullptr);
    player->getGun()->update(5.f, body(), 0.f, 0.f, 0.f);
    player->fireGun(body() + eng::Vec2(400.f, 30.f));
    ASSERT_EQ(pool->getInFlightCount(), 1);
    const Bullet* shot = pool->getBulletsInFlight().front();
    EXPECT_EQ(shot->getGunType(), weapon("pompe")->getId());
    EXPECT_EQ(player->getCurrentAnime(0), Bike::RIDER_SHOOT);
    EXPECT_NEAR(player->getShootOrientation(), 0.f, 1.f) << "aimed level ahead";
    EXPECT_FLOAT_EQ(player->getGun()->getGunRate(), weapon("pompe")->getGunRate());
    player->fireGun(body() + eng::Vec2(400.f, 30.f));
    EXPECT_EQ(pool->getInFlightCount(), 1) << "at the shotgun's rate";

    // No shotgun in the data: the bike is built without one.
    tearDownRider();
    buildRider(true, Gamedata::getInstance()->getVehiclesData(), nullptr);
    EXPECT_TRUE(logged("has no weapon \"pompe\""));
    ASSERT_NE(mount(Vehicle::VEHICLE_BIKE), nullptr);
    player->getGun()->update(5.f, body(), 0.f, 0.f, 0.f);
    player->fireGun(body() + eng::Vec2(400.f, 30.f));
    ASSERT_EQ(pool->getInFlightCount(), 1) << "his own weapon fired";
    EXPECT_EQ(pool->getBulletsInFlight().front()->getGunType(), player->getCurrentWeapon()->getId());
}

// The jeep throws hand grenades from above him, ten a second at most, credited to the
// gatling, fanned within 6 degrees either way of the aim.
TEST_F(VehicleTest, TheJeepThrowsAStreamOfGrenades) {
    buildRider();
    Vehicle* car = mount(Vehicle::VEHICLE_CAR);
    ASSERT_NE(car, nullptr);
    player->getGun()->update(5.f, body(), 0.f, 0.f, 0.f);
    const eng::Vec2 from = body();
    player->fireGun(from + eng::Vec2(0.f, 1000.f));  // straight up
    ASSERT_EQ(pool->getInFlightCount(), 1);
    const Bullet* grenade = pool->getBulletsInFlight().front();
    EXPECT_EQ(grenade->getBulletType(), Bullet::BULLET_HAND_GRENADE);
    EXPECT_EQ(grenade->getGunType(), weapon("gatline")->getId());
    EXPECT_GE(grenade->getShootAngle(), -0.105f);
    EXPECT_LE(grenade->getShootAngle(), 0.088f);
    EXPECT_TRUE(player->getGun()->isUnlimited());
    const int shots = RunStats::get().vehicleShots;
    for (int i = 0; i < 60; ++i) {
        frame();
        pool->update(kDt);
        player->fireGun(body() + eng::Vec2(600.f, 100.f));
    }
    const int thrown = RunStats::get().vehicleShots - shots;
    EXPECT_GE(thrown, 8);
    EXPECT_LE(thrown, 10);
}

// A crate meets the motorbike in the world: it is taken, and what it gives is his (a life
// crate gives nothing while he rides).
TEST_F(VehicleTest, CratesMeetTheVehicles) {
    buildRider();
    auto* bike = static_cast<WheeledVehicle*>(mount(Vehicle::VEHICLE_BIKE));
    ASSERT_NE(bike, nullptr);
    for (int i = 0; i < 10; ++i) frame();
    Box* life = crate(Box::BOX_LIFE, eng::Vec2(300.f, 0.f));
    const int opened = RunStats::get().boxesOpened;
    bool taken = false;
    for (int i = 0; i < 120 && !taken; ++i) {
        centreView();
        life->update(kDt);
        frame();
        taken = !life->isActive();
    }
    EXPECT_TRUE(taken);
    EXPECT_EQ(RunStats::get().boxesOpened, opened + 1);
    EXPECT_EQ(player->getOwnLife(), 3);
    EXPECT_EQ(player->getCurrentVehicle(), bike);
}

// Records of an unknown kind are skipped; a record without values gives a vehicle wrecked as
// soon as it is ridden; no "vehicles" section, or no record of the kind drawn: on foot. Each
// is named in the log.
TEST_F(VehicleTest, BadVehicleRecordsLeaveHimOnFoot) {
    VehiclesData table;
    rapidjson::Document doc;
    doc.Parse(R"({"7":{"life":5},"x":{},"2":{},"3":{"life":4,"weight":2.0,"maxSpeedX":10.0,"forceX":5.0}})");
    table.loadJson(doc);
    buildRider(true, &table, Gamedata::getInstance()->getPlayerData());
    EXPECT_EQ(vehicles->getVehicles().size(), 2u);
    EXPECT_TRUE(logged("vehicle 2: \"life\" is 0"));

    // A whole game data without the section, then with only the bike: no jetpack to ride.
    tearDownRider();
    buildRider(true, nullptr, Gamedata::getInstance()->getPlayerData());
    EXPECT_TRUE(logged("no \"vehicles\" section"));
    EXPECT_EQ(mount(Vehicle::VEHICLE_BIKE), nullptr);
    EXPECT_TRUE(player->getPhysic()->isEnabled());
}

// A record without values: the bike it makes is wrecked by its first update, and he walks on.
TEST_F(VehicleTest, AVehicleWithoutLifeIsWreckedAtOnce) {
    VehiclesData table;
    rapidjson::Document doc;
    doc.Parse(R"({"2":{}})");
    table.loadJson(doc);
    buildRider(true, &table, Gamedata::getInstance()->getPlayerData());
    srand48(1);
    // Draw the bike through the table of this pool: the player reads the game data's table,
    // so the pool's own vehicle is handed over directly.
    Vehicle* bike = vehicles->spawnVehicle(table.getVehicleData(2), 0.f, 0.f);
    ASSERT_NE(bike, nullptr);
    EXPECT_FALSE(bike->isAlive());
    bike->setDriver(player);
    bike->update(kDt);
    EXPECT_TRUE(static_cast<WheeledVehicle*>(bike)->isWrecked());
    vehicles->resetVehicle(bike);
    EXPECT_TRUE(player->getPhysic()->isEnabled());
    EXPECT_EQ(vehicles->spawnVehicle(table.getVehicleData(3), 0.f, 0.f), nullptr) << "no such record";
    EXPECT_EQ(vehicles->spawnVehicle(nullptr, 0.f, 0.f), nullptr);
}

// Mounting each kind, riding, jumping, boosting, thrusting, firing, a wreck and a reset:
// nothing allocated once each has happened.
TEST_F(VehicleTest, RidingAllocatesNothing) {
    buildRider();
    auto round = [&] {
        for (int kind : {Vehicle::VEHICLE_JETPACK, Vehicle::VEHICLE_BIKE, Vehicle::VEHICLE_CAR}) {
            Vehicle* vehicle = mount(kind);
            ASSERT_NE(vehicle, nullptr);
            for (int i = 0; i < 20; ++i) {
                if (i % 7 == 0) player->startJump();
                if (i % 7 == 3) player->endJump();
                player->fireGun(body() + eng::Vec2(500.f, 50.f));
                player->collided(Collider::MAIN_FIXTURE, &ground, Collider::MAIN_FIXTURE);
                frame();
                pool->update(kDt);
            }
            if (kind == Vehicle::VEHICLE_JETPACK) {
                player->reset();
            } else {
                vehicle->setLife(0);
                frame();
            }
            ASSERT_EQ(player->getCurrentVehicle(), nullptr);
            ASSERT_TRUE(framesUntil([&] { return player->getState() == Player::PLAYER_RUNNING; }, 300));
        }
    };
    round();
    {
        worldtest::AllocGate gate;
        round();
        EXPECT_EQ(gate.count(), 0u);
    }
}

}  // namespace
