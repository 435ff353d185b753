/*
 * Builds one vehicle for each record of a known kind, owns them all, and lends them out through
 * the ObjectsPool base. Building comes first and parks each vehicle on the free list. After that
 * spawnVehicle asks the base for an object, isEligible decides which one fits the record, and
 * resetVehicle hands it back.
 */
#include "vehicles/VehiclesPool.h"

#include "base/Log.h"
#include "data/Gamedata.h"
#include "data/ObjectData.h"
#include "data/ObjectsData.h"
#include "data/PlayerData.h"
#include "vehicles/Bike.h"
#include "vehicles/Car.h"
#include "vehicles/Jetpack.h"

namespace {
/// The player data's weapon of that name, or null with a line saying what the vehicle loses.
const WeaponDescriptor* vehicleWeapon(const PlayerData* player, const char* name, const char* vehicle) {
    const WeaponDescriptor* weapon = player ? player->weaponFromName(name) : nullptr;
    if (!weapon)
        eng::logWarning("vehicle %s: the player data has no weapon \"%s\": it never fires", vehicle, name);
    return weapon;
}
}  // namespace

VehiclesPool::VehiclesPool(eng::Node* layer, b2World* world)
    : VehiclesPool(layer, world, Gamedata::getInstance()->getVehiclesData(),
                   Gamedata::getInstance()->getPlayerData()) {}

VehiclesPool::VehiclesPool(eng::Node* layer, b2World* world, const VehiclesData* vehicles, const PlayerData* player)
    : ObjectsPool(layer, world) {
    build(vehicles, player);
}

VehiclesPool::~VehiclesPool() {
    // Vehicles still lent out are deleted along with the free ones, so a rider must not touch his
    // once the pool is gone.
    for (Vehicle* vehicle : vehicles_) delete vehicle;
}

void VehiclesPool::build(const VehiclesData* vehicles, const PlayerData* player) {
    if (!vehicles) {
        eng::logWarning("vehicles: the game data has no \"vehicles\" section: vehicle crates give nothing");
        return;
    }
    for (const auto& [id, record] : *vehicles) {
        Vehicle* vehicle = nullptr;
        // The id also decides the record's class: the casts below are unchecked, so record 2 must
        // be a BikeData and record 3 a CarData.
        switch (id) {
            case Vehicle::VEHICLE_JETPACK:
                vehicle = new Jetpack(layer_, world_);
                break;
            case Vehicle::VEHICLE_BIKE:
                vehicle = new Bike(static_cast<const BikeData*>(record), vehicleWeapon(player, BIKE_WEAPON, "2"),
                                   layer_, world_);
                break;
            case Vehicle::VEHICLE_CAR:
                vehicle = new Car(static_cast<const CarData*>(record), vehicleWeapon(player, CAR_WEAPON, "3"),
                                  layer_, world_);
                break;
            default:
                eng::logWarning("vehicle %d: no vehicle of that kind (1 jetpack, 2 motorbike, 3 jeep), skipped", id);
                // Goes on to the next record before push_back, so no null pointer gets into
                // vehicles_.
                continue;
        }
        const int life = static_cast<const VehicleData*>(record)->getLife();
        // Only a warning: the vehicle still joins the pool and can be handed out.
        if (life <= 0) eng::logWarning("vehicle %d: \"life\" is %d: it is wrecked as soon as it is ridden", id, life);
        vehicles_.push_back(vehicle);
    }
    // Counts the vehicles built, not the records: three records with one unknown kind give 2.
    reserve(vehicles_.size());
    for (Vehicle* vehicle : vehicles_) {
        vehicle->reset();
        addFree(vehicle);
    }
}

bool VehiclesPool::isEligible(const ObjectData* data, MapObject* object) {
    // The cast holds because build adds nothing but vehicles to this pool. Kinds and record ids
    // share their numbers, so a record with id 1 fits only a jetpack.
    return data && static_cast<Vehicle*>(object)->getType() == data->getId();
}

Vehicle* VehiclesPool::spawnVehicle(const ObjectData* data, float x, float y) {
    if (!data) return nullptr;
    return static_cast<Vehicle*>(spawn(data, x, y));
}

void VehiclesPool::resetVehicle(Vehicle* vehicle) {
    if (vehicle) release(vehicle);
}
