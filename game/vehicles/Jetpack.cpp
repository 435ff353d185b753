/*
 * Turns the held jump input into impulses on the rider's own body and picks the animation to
 * match. The input sets a flag; update reads it once per frame, caps the speed, pushes the body
 * and shows the rise or the fall. Contacts show the run, cost life and note a wall for the next
 * update. Pushing needs both a rider and a record, so with either missing update does nothing.
 */
#include "vehicles/Jetpack.h"

#include "SkeletonNode.h"
#include "app/GameSounds.h"
#include "app/RunStats.h"
#include "audio/AudioEngine.h"
#include "data/ObjectData.h"
#include "data/WeaponDescriptor.h"
#include "entity/SpineEntity.h"
#include "physics/Collider.h"
#include "physics/PhysicNode.h"
#include "vehicles/VehicleDriver.h"

const std::string Jetpack::RIDER_BEGIN = "jetpack_fly_begin";
const std::string Jetpack::RIDER_UP = "jetpack_fly_up";
const std::string Jetpack::RIDER_DOWN = "jetpack_fly_down";
const std::string Jetpack::RIDER_RUN = "jetpack_run";

// The bare run name takes 11 characters and the underscore one more, which leaves 52 for a weapon
// name before the string has to grow.
Jetpack::Jetpack(eng::Node* layer, b2World* world) : Vehicle(VEHICLE_JETPACK, layer, world) { runAnime_.reserve(64); }

void Jetpack::setDriver(VehicleDriver* driver) {
    Vehicle::setDriver(driver);
    thrusting_ = false;
    // Straight on the skeleton: the entity's books still hold what he showed on foot, so
    // the next run or flight he is shown starts anew.
    if (driver) driver->getEntity()->getSkeleton()->setAnimation(0, RIDER_BEGIN, false);
}

// The pool hands the same object out again, so both flags are cleared here; setDriver clears only
// the thrust, and a stale wall would give the next ride full lift above the ceiling.
void Jetpack::reset() {
    thrusting_ = false;
    againstWall_ = false;
    Vehicle::reset();
}

void Jetpack::up() {
    if (!driver_) return;
    driver_->getEntity()->displayAnimation(0, RIDER_BEGIN, false);
    thrusting_ = true;
    ++RunStats::get().jetpackThrusts;
    eng::AudioEngine::getInstance().playEffect(GameSounds::JETPACK_THRUST);
}

void Jetpack::update(float /*dt*/) {
    if (!driver_) return;
    // The cast is unchecked: it relies on init having been given a jetpack record, which the pool
    // ensures by matching the record's id to the vehicle's type.
    const auto* data = static_cast<const FlyVehicleData*>(data_);
    if (!data) return;
    SpineEntity* rider = driver_->getEntity();
    PhysicNode* body = rider->getPhysic();
    body->setMaxSpeed(data->getMaxSpeedX(), data->getUpMaxSpeed());
    const float vy = body->getSpeedY();
    // Taken before the flag is cleared, so a contact counts for one update only and a wall he has
    // left stops helping.
    const bool againstWall = againstWall_;
    againstWall_ = false;  // the contacts of this frame come after this update
    if (thrusting_) {
        float lift = data->getUpForce();
        // vy is negative in a fall, so subtracting it adds the fall speed: at -6 an upForce of 20
        // becomes 26, at -1 it stays 20.
        if (vy < -FALL_SPEED) lift -= vy;
        // At 1100 pixels or higher in the open, HOVER_LIFT replaces the whole lift, the addition
        // for a fast fall included.
        const bool fullLift = body->getPosition().y < CEILING_Y || againstWall;
        body->applyLinearImpulse(data->getForceX(), fullLift ? lift : HOVER_LIFT);
        rider->displayAnimation(0, RIDER_UP, true);
    } else {
        body->applyLinearImpulse(data->getForceX() * GLIDE_PUSH, HOVER_LIFT);
        // Once per fall, not restarted every frame of it.
        if (vy < -FALL_SPEED && rider->getCurrentAnime(0) != RIDER_DOWN) rider->displayAnimation(0, RIDER_DOWN, false);
    }
}

bool Jetpack::shoot(const eng::Vec2& /*target*/) { return false; }

void Jetpack::collided(int ownFixtureId, Collider* other, int otherFixtureId) {
    if (!other || !driver_) return;
    switch (other->getCollisionType()) {
        case Collider::COLLISION_GROUND:
        case Collider::COLLISION_ELEMENT: {
            // A barrel's blast reaching him is no ground under his feet.
            if (otherFixtureId == Collider::EXPLOSION_SENSOR_FIXTURE) break;
            // Elements show the run too, but only ground met by the front circle counts as a wall.
            if (ownFixtureId == RIDER_FRONT_FIXTURE && other->getCollisionType() == Collider::COLLISION_GROUND)
                againstWall_ = true;
            const WeaponDescriptor* weapon = driver_->getCurrentWeapon();
            // A weapon named "x" gives "jetpack_run_x"; with no weapon the bare name is shown.
            // assign keeps the buffer booked in the constructor.
            runAnime_.assign(RIDER_RUN);
            if (weapon) runAnime_.append("_").append(weapon->getName());
            driver_->getEntity()->displayAnimation(0, runAnime_, true);
            break;
        }
        case Collider::COLLISION_ENEMY_BULLET:
            loseLifePoint();
            break;
        default:
            break;
    }
    // Every case gets here, since break leaves only the switch. Vehicle crates take the default
    // branch above and are handled by the base.
    Vehicle::collided(ownFixtureId, other, otherFixtureId);
}
