#pragma once
// What the motorbike and the jeep share: a skeleton on its own round body
// that carries the rider (his body is switched off while he rides, and put
// where the vehicle is every frame), a bumper ahead of the wheels that ploughs
// through ground blocks and costs the vehicle a life point for every frame it
// presses on them, and the burst of pieces when it is wrecked.
//
// Body: a 50-pixel circle (density "weight", friction 0.1, bounce 0.3) that
// meets elements, crates, enemy bullets and the ground, plus the bumper, a
// 10 x 50 box 20 pixels up and BUMPER_AHEAD pixels ahead that meets elements,
// enemy bullets, enemies and the ground. Hidden with its body off while free.
#include <box2d/box2d.h>

#include <string>

#include "physics/Collider.h"
#include "vehicles/Vehicle.h"

class SpineEntity;
class VehicleData;

class WheeledVehicle : public Vehicle, public Collider {
public:
    static constexpr float SKELETON_SCALE = 0.1f;
    static constexpr int BODY_DIAMETER = 50;
    static constexpr float BODY_FRICTION = 0.1f;
    static constexpr float BODY_RESTITUTION = 0.3f;
    static constexpr float SKELETON_OFFSET_Y = -30.f;
    /// Just under the hero (100): he sits on it.
    static constexpr int Z_ORDER = 99;
    static constexpr int BUMPER_WIDTH = 10;
    static constexpr int BUMPER_HEIGHT = 50;
    static constexpr float BUMPER_UP = 20.f;
    /// The wreck: the burst's rectangle (pixels) and how many pieces fly.
    static constexpr float WRECK_SIZE = 40.f;
    static constexpr int WRECK_PIECES = 10;

    /// The vehicle of `type` for the record `data` (its weight is the body's density): skeleton
    /// NAME.json on `layer`, the bumper `bumperAhead` pixels ahead; the rider loops `riderAnime`.
    WheeledVehicle(int type, const std::string& skeletonName, float bumperAhead, const std::string& riderAnime,
                   const VehicleData* data, eng::Node* layer, b2World* world);
    ~WheeledVehicle() override;

    /// Hidden, body off; a rider gets his own body back.
    void reset() override;
    /// Shown where the rider is, body on; the rider's body goes off and he loops the ride.
    void setDriver(VehicleDriver* driver) override;

    // --- Collider ------------------------------------------------------------------
    /// The contacts of its own body (each kind adds its rules to the vehicle's).
    void collided(int ownFixtureId, Collider* other, int otherFixtureId) override {
        Vehicle::collided(ownFixtureId, other, otherFixtureId);
    }
    int getCollisionType() override { return COLLISION_VEHICLE; }
    bool isCollisionActive() override;

    SpineEntity* getEntity() const { return entity_; }
    eng::Vec2 getPosition() const;
    /// Whether the wreck has been blown apart since the last placement.
    bool isWrecked() const { return wrecked_; }

protected:
    /// Puts the rider's body at (x, y) pixels.
    void placeDriver(float x, float y);
    /// Dead: hands the skeleton to the rider's skeleton explosion, once per placement.
    void explodeIfDead();

    SpineEntity* entity_ = nullptr;  ///< owned (one reference; the layer holds another)
    const std::string riderAnime_;
    bool wrecked_ = false;
};
