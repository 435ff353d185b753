#pragma once
// A vehicle the hero rides: built once in the VehiclesPool, handed out by a
// vehicle crate, and given back when its life runs out or the run ends.
// While it is ridden the hero's jump input, his shots and (for the jetpack)
// his contacts come here, and his life on screen is the vehicle's.
//
// Life: "life" of the record at every placement; each kind takes it away by
// its own contact rules, one point per frame of contact. Dead (life 0 or
// less), its last update blows it apart with the rider's skeleton explosion,
// and the rider then gives it back to the pool.
//
// Units: positions in world pixels, speeds in m/s, forces are Box2D impulses
// applied once per frame.
#include <box2d/box2d.h>

#include <string>

#include "base/Types.h"
#include "mapobjects/MapObject.h"

namespace eng {
class Node;
}
class Collider;
class ObjectData;
class VehicleData;
class VehicleDriver;

class Vehicle : public MapObject {
public:
    /// Vehicle kinds: the ids of the "vehicles" records and the kinds of the vehicle chunks.
    enum VEHICLE_TYPE {
        VEHICLE_JETPACK = 1,
        VEHICLE_BIKE = 2,
        VEHICLE_CAR = 3,
    };
    /// The bumper's fixture id (the id of an explosion sensor: the ground gives way to it).
    static constexpr int BUMPER_FIXTURE = 100;

    Vehicle(int type, eng::Node* layer, b2World* world);
    ~Vehicle() override = default;

    // --- MapObject ---------------------------------------------------------------
    /// Placed for the "vehicles" record `data` (its life); the position comes with the rider.
    void init(float x, float y, const ObjectData* data) override;
    void update(float dt) override = 0;
    /// The pool may always take it back (the rider decides when).
    bool canRespawn() override { return true; }
    /// Parked: no rider any more.
    void reset() override;

    // --- what the rider calls ----------------------------------------------------
    /// The jump input went down / up.
    virtual void up() = 0;
    virtual void upReleased() = 0;
    /// The fire input at `target` (world pixels): true when the vehicle took the shot, so the
    /// rider's own weapon does not fire.
    virtual bool shoot(const eng::Vec2& target) = 0;
    /// A contact of the vehicle's own body, or the rider's own one forwarded while riding. A
    /// vehicle crate is passed on to the rider (who ignores it while riding).
    virtual void collided(int ownFixtureId, Collider* other, int otherFixtureId);
    /// Mounted by `driver`.
    virtual void setDriver(VehicleDriver* driver);

    bool isAlive() const { return life_ > 0; }
    int getLife() const { return life_; }
    void setLife(int life) { life_ = life; }
    int getType() const { return type_; }
    VehicleDriver* getDriver() const { return driver_; }
    const VehicleData* getData() const { return data_; }
    /// The kind's name as the run summary spells it ("jetpack", "bike", "car"; "" for others).
    static const char* typeName(int type);
    /// The kind of such a name; 0 for any other.
    static int typeFromName(const std::string& name);

protected:
    /// One life point less (a frame of a hurting contact).
    void loseLifePoint() { --life_; }

    int type_;
    b2World* world_;
    eng::Node* layer_;
    VehicleDriver* driver_ = nullptr;
    const VehicleData* data_ = nullptr;
    int life_ = 0;
};
