/*
 * Keeps what all vehicle kinds share: the record, the life counted down from it, the current rider
 * and the names of the kinds. init sets record and life at each placement and setDriver ties a
 * rider to the vehicle; reset unties him but leaves record and life as they were until the next
 * init.
 */
#include "vehicles/Vehicle.h"

#include "data/ObjectData.h"
#include "mapobjects/Box.h"
#include "physics/Collider.h"
#include "vehicles/VehicleDriver.h"

Vehicle::Vehicle(int type, eng::Node* layer, b2World* world) : type_(type), world_(world), layer_(layer) {}

void Vehicle::init(float /*x*/, float /*y*/, const ObjectData* data) {
    data_ = static_cast<const VehicleData*>(data);
    // Without a record the life is 0, so isAlive is false from the start.
    life_ = data_ ? data_->getLife() : 0;
}

void Vehicle::reset() { driver_ = nullptr; }

void Vehicle::setDriver(VehicleDriver* driver) { driver_ = driver; }

void Vehicle::collided(int /*ownFixtureId*/, Collider* other, int /*otherFixtureId*/) {
    if (!other || other->getCollisionType() != Collider::COLLISION_BOX || !driver_) return;
    auto* box = dynamic_cast<Box*>(other);
    if (box && box->getType() == Box::BOX_VEHICLE) driver_->switchVehicle();
}

int Vehicle::typeFromName(const std::string& name) {
    // Compares with typeName, so the spelling lives in one place. Only real kinds are tried, so an
    // empty name gives 0.
    for (int type : {VEHICLE_JETPACK, VEHICLE_BIKE, VEHICLE_CAR})
        if (name == typeName(type)) return type;
    return 0;
}

const char* Vehicle::typeName(int type) {
    switch (type) {
        case VEHICLE_JETPACK:
            return "jetpack";
        case VEHICLE_BIKE:
            return "bike";
        case VEHICLE_CAR:
            return "car";
        default:
            return "";
    }
}
