/*
 * Turns the jump input, the fire input and contacts into impulses, animations and lost life
 * points. up() starts a jump and a ground contact in collided() ends it, while update() moves the
 * animations on by asking which one-shots have ended. jumpTimer_ ties these together: up() zeroes
 * it, update() advances it, and both the next jump and the landing test it. shoot() fires through
 * the rider's gun, and update() returns his arms to rest when the shot animation ends.
 */
#include "vehicles/Bike.h"

#include <cmath>

#include "SkeletonNode.h"
#include "app/GameSounds.h"
#include "app/RunStats.h"
#include "audio/AudioEngine.h"
#include "data/ObjectData.h"
#include "data/WeaponDescriptor.h"
#include "entity/SpineEntity.h"
#include "physics/PhysicNode.h"
#include "vehicles/VehicleDriver.h"
#include "weapons/Gun.h"

const std::string Bike::ANIME_DRIVE = "drive";
const std::string Bike::ANIME_JUMP_START = "jump_start";
const std::string Bike::ANIME_JUMP_IN_AIR = "jump_inAir";
const std::string Bike::ANIME_JUMP_END = "jump_end";
const std::string Bike::RIDER_DRIVE = "moto_drive";
const std::string Bike::RIDER_SHOOT = "moto_shoot";

namespace {
const std::string LEAN_BONE = "moto";
const std::string RIDER_BASE_BONE = "sprinta_base";
constexpr float PI = 3.14159f;
// The rider's arms at rest point straight ahead: a shot at angle a (radians from
// straight up) turns them by 90 - a in degrees.
constexpr float ARMS_AHEAD_DEGREES = 90.f;
}  // namespace

Bike::Bike(const BikeData* data, const WeaponDescriptor* shotgun, eng::Node* layer, b2World* world)
    : WheeledVehicle(VEHICLE_BIKE, SKELETON, BUMPER_AHEAD, RIDER_DRIVE, data, layer, world), shotgun_(shotgun) {
    leanBone_ = entity_->getSkeleton()->findBone(LEAN_BONE);
    // Book every one-shot now, so that the first jump of a run allocates nothing.
    for (const std::string* name : {&ANIME_JUMP_START, &ANIME_JUMP_IN_AIR, &ANIME_JUMP_END}) {
        entity_->displayAnimation(0, *name, false);
        entity_->hasAnimeEnded(*name);
    }
    entity_->displayAnimation(0, ANIME_DRIVE, true);
}

void Bike::setDriver(VehicleDriver* driver) {
    WheeledVehicle::setDriver(driver);
    // up() needs a timer strictly above the guard, so a new rider can jump only after an update
    // has added some time.
    jumpTimer_ = JUMP_GUARD_TIME;
    jumping_ = false;
    entity_->displayAnimation(0, ANIME_DRIVE, true);
    riderBaseBone_ = driver ? driver->getEntity()->getSkeleton()->findBone(RIDER_BASE_BONE) : nullptr;
}

void Bike::reset() {
    if (driver_) {
        SpineEntity* rider = driver_->getEntity();
        // Undoes the lean that update() last gave the rider, who would otherwise keep it off the
        // bike. It comes before the base reset because driver_ is needed to reach him.
        rider->setRotation(0.f);
        if (riderBaseBone_) riderBaseBone_->setRotation(0.f);
    }
    riderBaseBone_ = nullptr;
    jumping_ = false;
    WheeledVehicle::reset();
}

void Bike::up() {
    if (!(jumpTimer_ > JUMP_GUARD_TIME) || jumping_) return;
    const auto* data = static_cast<const BikeData*>(data_);
    entity_->getPhysic()->applyLinearImpulse(0.f, data ? data->getJumpForce() : 0.f);
    jumping_ = true;
    entity_->displayAnimation(0, ANIME_JUMP_START, false);
    jumpTimer_ = 0.f;
    ++RunStats::get().bikeJumps;
    eng::AudioEngine::getInstance().playEffect(GameSounds::BIKE_JUMP);
}

void Bike::update(float dt) {
    jumpTimer_ += dt;
    entity_->update(dt);

    // When the take-off animation has just ended, the other two ends are not read in this frame;
    // they wait for a later update.
    if (entity_->hasAnimeEnded(ANIME_JUMP_START)) {
        entity_->displayAnimation(0, ANIME_JUMP_IN_AIR, false);
    } else {
        // Both ends are read (each is reported once): a shot that ends with a landing still
        // gives the arms back.
        const bool landed = entity_->hasAnimeEnded(ANIME_JUMP_END);
        const bool shotEnded = driver_ && driver_->getEntity()->hasAnimeEnded(RIDER_SHOOT);
        if (landed || shotEnded) {
            entity_->displayAnimation(0, ANIME_DRIVE, true);
            if (driver_) driver_->getEntity()->displayAnimation(0, RIDER_DRIVE, true);
            if (shotEnded) driver_->setShootOrientation(0.f);
        }
    }

    // The rider leans with the bike and sits where it is.
    const float lean = leanBone_ ? leanBone_->getRotation() : 0.f;
    if (riderBaseBone_) riderBaseBone_->setRotation(lean);
    const eng::Vec2 at = getPosition();
    // A lean of 30 degrees gives sin 0.5, so the rider sits 25 pixels higher; at -30 degrees he
    // sits 25 lower.
    placeDriver(at.x, at.y + std::sin(lean * PI / 180.f) * RIDER_LIFT);

    const auto* data = static_cast<const BikeData*>(data_);
    PhysicNode* body = entity_->getPhysic();
    if (data) {
        body->setMaxSpeed(data->getMaxSpeedX(), data->getJumpSpeed());
        body->applyLinearImpulse(data->getForceX(), 0.f);
    }
    explodeIfDead();
}

bool Bike::shoot(const eng::Vec2& target) {
    if (!driver_ || !shotgun_) return false;
    Gun* gun = driver_->getGun();
    if (!gun) return false;
    const eng::Vec2 from = driver_->getEntity()->getPhysic()->getPosition();
    // The x difference goes first, so the angle is measured from straight up: a target right above
    // gives 0, one level to the right gives pi/2.
    const float angle = std::atan2(target.x - from.x, target.y - (from.y + GUN_Y));
    const WeaponDescriptor& pompe = *shotgun_;
    // The gun is the rider's, so the shotgun's rate, ammunition and sound are set on it before
    // each attempt.
    gun->updateWeapon(pompe.getGunRate(), pompe.getAmmoCount());
    gun->setGunSound(pompe.getSoundName());
    if (gun->shoot(from.x + GUN_X + pompe.getBulletOffset().x, from.y + GUN_Y, angle, pompe.getId(),
                   static_cast<float>(pompe.getBulletForce()), pompe.getBulletType(), 1, false)) {
        driver_->getEntity()->displayAnimation(0, RIDER_SHOOT, false);
        // A level shot to the right has an angle of 90 degrees and leaves the arms at 0; one at 45
        // degrees turns them by 45.
        driver_->setShootOrientation(ARMS_AHEAD_DEGREES - angle * 180.f / PI);
        RunStats::get().shots += gun->getLastShotCount();
        ++RunStats::get().vehicleShots;
    }
    // True even when the gun did not fire, so that the rider's own weapon does not fire instead.
    return true;
}

void Bike::collided(int ownFixtureId, Collider* other, int otherFixtureId) {
    if (!other) return;
    switch (other->getCollisionType()) {
        case COLLISION_GROUND:
            if (ownFixtureId == BUMPER_FIXTURE) {
                loseLifePoint();
            } else if (ownFixtureId == MAIN_FIXTURE && jumping_ && jumpTimer_ > JUMP_GUARD_TIME) {
                // Clearing the flag lets up() work again at once, since the timer is already past
                // the guard.
                jumping_ = false;
                entity_->displayAnimation(0, ANIME_JUMP_END, false);
            }
            break;
        case COLLISION_ENEMY_BULLET:
            loseLifePoint();
            break;
        default:
            break;
    }
    Vehicle::collided(ownFixtureId, other, otherFixtureId);
}
