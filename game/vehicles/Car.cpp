/*
 * Pushes the jeep forward every frame, with boostTimer_ choosing between two pairs of speed cap
 * and force. up() fills the timer, update() runs it down, and collided() reads it through
 * isBoosting() to decide whether a living enemy costs a life point. shoot() does not depend on the
 * boost and throws grenades through the rider's gun.
 */
#include "vehicles/Car.h"

#include <cmath>
#include <cstdlib>

#include "app/GameSounds.h"
#include "app/RunStats.h"
#include "audio/AudioEngine.h"
#include "data/ObjectData.h"
#include "data/WeaponDescriptor.h"
#include "enemies/Ennemy.h"
#include "entity/SpineEntity.h"
#include "physics/PhysicNode.h"
#include "vehicles/VehicleDriver.h"
#include "weapons/Bullet.h"
#include "weapons/Gun.h"

const std::string Car::ANIME_DRIVE = "drive";
const std::string Car::RIDER_DRIVE = "jeep_drive";

Car::Car(const CarData* data, const WeaponDescriptor* launcher, eng::Node* layer, b2World* world)
    : WheeledVehicle(VEHICLE_CAR, SKELETON, BUMPER_AHEAD, RIDER_DRIVE, data, layer, world), launcher_(launcher) {
    entity_->displayAnimation(0, ANIME_DRIVE, true);
}

void Car::setDriver(VehicleDriver* driver) {
    WheeledVehicle::setDriver(driver);
    entity_->displayAnimation(0, ANIME_DRIVE, true);
    // A boost left over from an earlier ride does not carry over to the new rider.
    boostTimer_ = 0.f;
}

void Car::up() {
    if (boostTimer_ > 0.f) return;
    const auto* data = static_cast<const CarData*>(data_);
    boostTimer_ = data ? data->getBoostTime() : 0.f;
    // Without a record, or with a boost time of zero, nothing is counted and no sound plays.
    if (boostTimer_ <= 0.f) return;
    ++RunStats::get().carBoosts;
    eng::AudioEngine::getInstance().playEffect(GameSounds::CAR_BOOST);
}

void Car::update(float dt) {
    entity_->update(dt);
    // The timer may end slightly below zero: 0.01 left minus a frame of 0.016 gives -0.006. Every
    // test is for above zero, so that same frame already uses the normal cap and force.
    if (boostTimer_ > 0.f) boostTimer_ -= dt;
    const auto* data = static_cast<const CarData*>(data_);
    PhysicNode* body = entity_->getPhysic();
    if (data) {
        if (boostTimer_ > 0.f) {
            body->setMaxSpeed(data->getBoostSpeed(), -1.f);
            body->applyLinearImpulse(data->getBoostForce(), 0.f);
        } else {
            body->setMaxSpeed(data->getMaxSpeedX(), -1.f);
            body->applyLinearImpulse(data->getForceX(), 0.f);
        }
    }
    const eng::Vec2 at = getPosition();
    placeDriver(at.x, at.y);
    explodeIfDead();
}

bool Car::shoot(const eng::Vec2& target) {
    if (!driver_) return false;
    Gun* gun = driver_->getGun();
    if (!launcher_ || !gun) return true;
    const eng::Vec2 from = driver_->getEntity()->getPhysic()->getPosition();
    const float angle = std::atan2(target.x - from.x, target.y - (from.y + AIM_Y));
    // k runs from 0 to 11, so the offset added to the aim goes from -6 to +5 degrees in steps of
    // one.
    const int k = static_cast<int>(lrand48() % SPREAD_STEPS);
    // Rate and ammunition are the jeep's own; only the sound and the id come from the launcher's
    // record.
    gun->updateWeapon(GRENADE_RATE, Gun::UNLIMITED);
    gun->setGunSound(launcher_->getSoundName());
    if (gun->shoot(from.x + GUN_X, from.y + GUN_Y, angle + SPREAD_START + static_cast<float>(k) * SPREAD_STEP,
                   launcher_->getId(), GRENADE_SPEED, Bullet::BULLET_HAND_GRENADE, 1, false)) {
        RunStats::get().shots += gun->getLastShotCount();
        ++RunStats::get().vehicleShots;
    }
    return true;
}

void Car::collided(int ownFixtureId, Collider* other, int otherFixtureId) {
    if (!other) return;
    switch (other->getCollisionType()) {
        case COLLISION_ENEMY: {
            // Boosting, it runs them over unharmed (they die by their own rule either way).
            auto* enemy = dynamic_cast<Ennemy*>(other);
            // The cast gives null for an object that reports the enemy type without being an
            // Ennemy; such a contact costs nothing here.
            if (enemy && enemy->isAlive() && !isBoosting()) loseLifePoint();
            break;
        }
        case COLLISION_ENEMY_BULLET:
            loseLifePoint();
            break;
        case COLLISION_GROUND:
            if (ownFixtureId == BUMPER_FIXTURE) loseLifePoint();
            break;
        default:
            break;
    }
    Vehicle::collided(ownFixtureId, other, otherFixtureId);
}
