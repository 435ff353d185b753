/*
 * Gives a vehicle its own skeleton and body, and trades places with the rider's body: mounting
 * switches his off and the vehicle's on, reset does the opposite. While he rides, placeDriver can
 * move his idle body along with the vehicle. Once the life is gone, explodeIfDead counts the wreck
 * and bursts the skeleton, a single time until the next setDriver.
 */
#include "vehicles/WheeledVehicle.h"

#include "SkeletonNode.h"
#include "app/RunStats.h"
#include "data/ObjectData.h"
#include "effects/SkeletonExplosion.h"
#include "entity/SpineEntity.h"
#include "physics/PhysicNode.h"
#include "vehicles/VehicleDriver.h"

static_assert(Vehicle::BUMPER_FIXTURE == Collider::EXPLOSION_SENSOR_FIXTURE,
              "the ground gives way to a bumper as it does to a blast");

WheeledVehicle::WheeledVehicle(int type, const std::string& skeletonName, float bumperAhead,
                               const std::string& riderAnime, const VehicleData* data, eng::Node* layer,
                               b2World* world)
    : Vehicle(type, layer, world), riderAnime_(riderAnime) {
    const float weight = data ? data->getWeight() : 0.f;
    entity_ = new SpineEntity(skeletonName, layer, world, SKELETON_SCALE, BODY_DIAMETER, weight, BODY_FRICTION,
                              BODY_RESTITUTION, 0.f, SKELETON_OFFSET_Y, true, 0.f, 0.f, this, Z_ORDER);
    PhysicNode* body = entity_->getPhysic();
    body->setCollisionFilter(COLLISION_VEHICLE, MASK_VEHICLE);
    // A second fixture on the same body, with its own mask so that it can meet other things than
    // the circle does. Its id lets collided tell the two apart.
    body->addBox(weight, 0.f, 0.f, false, BUMPER_WIDTH, BUMPER_HEIGHT, bumperAhead, BUMPER_UP, this, BUMPER_FIXTURE,
                 COLLISION_VEHICLE, MASK_VEHICLE_BOX);
    entity_->setVisible(false);
    body->setEnabled(false);
}

WheeledVehicle::~WheeledVehicle() {
    if (entity_) {
        // Leaving the parent drops the layer's reference, and release then gives up the vehicle's
        // own.
        entity_->removeFromParent();
        entity_->release();
    }
}

bool WheeledVehicle::isCollisionActive() { return entity_->getPhysic()->isEnabled(); }

eng::Vec2 WheeledVehicle::getPosition() const { return entity_->getPhysic()->getPosition(); }

void WheeledVehicle::reset() {
    entity_->setVisible(false);
    entity_->getPhysic()->setEnabled(false);
    // Has to come before Vehicle::reset, which clears driver_: the other way round his body would
    // stay switched off after the ride.
    if (driver_) driver_->getEntity()->getPhysic()->setEnabled(true);
    Vehicle::reset();
}

void WheeledVehicle::setDriver(VehicleDriver* driver) {
    Vehicle::setDriver(driver);
    // Cleared on mounting and not in reset, so isWrecked still tells about the last ride while the
    // vehicle is parked.
    wrecked_ = false;
    if (!driver) return;
    SpineEntity* rider = driver->getEntity();
    PhysicNode* riderBody = rider->getPhysic();
    // Read before either body is changed, so the vehicle appears exactly where he stood.
    const eng::Vec2 at = riderBody->getPosition();
    entity_->setVisible(true);
    PhysicNode* body = entity_->getPhysic();
    body->setPosition(at.x, at.y);
    body->setEnabled(true);
    body->reset();
    riderBody->setEnabled(false);
    rider->displayAnimation(0, riderAnime_, true);
}

void WheeledVehicle::placeDriver(float x, float y) {
    if (driver_) driver_->getEntity()->getPhysic()->setPosition(x, y);
}

void WheeledVehicle::explodeIfDead() {
    if (isAlive() || wrecked_) return;
    // Set before looking for the explosion, so a wreck without a rider or a burst is also counted
    // once and not again on the next call.
    wrecked_ = true;
    ++RunStats::get().vehiclesWrecked;
    SkeletonExplosion* burst = driver_ ? driver_->getExplosion() : nullptr;
    if (!burst) return;
    skel::SkeletonNode* node = entity_->getSkeleton();
    burst->setSkeleton(node->getSkeleton(), node, true);
    const eng::Vec2 at = getPosition();
    burst->start(at.x, at.y, WRECK_SIZE, WRECK_SIZE, WRECK_PIECES);
}
