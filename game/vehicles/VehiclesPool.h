#pragma once
// The vehicles: one of each record of the "vehicles" section, built with the
// gameplay scene by the record's kind (1 jetpack, 2 motorbike, 3 jeep) and
// parked. A vehicle crate's draw asks for one kind; the one vehicle of that
// kind is handed out if it is free, and given back by its rider.
//
// The pool's own update is never run: a vehicle may always go back
// (canRespawn), so only its rider updates it and decides when it goes back.
#include <box2d/box2d.h>

#include <vector>

#include "mapobjects/ObjectsPool.h"

class ObjectData;
class Vehicle;
class VehiclesData;
class PlayerData;

class VehiclesPool : public ObjectsPool {
public:
    /// The player data's weapons the motorbike and the jeep fire.
    static constexpr const char* BIKE_WEAPON = "pompe";
    static constexpr const char* CAR_WEAPON = "gatline";

    /// Builds the vehicles of the game data on `layer` in `world`, all parked.
    VehiclesPool(eng::Node* layer, b2World* world);
    /// The same from these sections (either may be null: no vehicle, or vehicles that never fire).
    VehiclesPool(eng::Node* layer, b2World* world, const VehiclesData* vehicles, const PlayerData* player);
    ~VehiclesPool() override;

    /// The free vehicle of the record's kind placed at (x, y); null for a null record or when it is taken.
    Vehicle* spawnVehicle(const ObjectData* data, float x, float y);
    /// Parks `vehicle` and frees it.
    void resetVehicle(Vehicle* vehicle);

    /// Every vehicle, in the order of the records.
    const std::vector<Vehicle*>& getVehicles() const { return vehicles_; }

protected:
    /// A vehicle of the record's kind.
    bool isEligible(const ObjectData* data, MapObject* object) override;

private:
    void build(const VehiclesData* vehicles, const PlayerData* player);

    std::vector<Vehicle*> vehicles_;  ///< owned
};
