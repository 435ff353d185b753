#pragma once
// The motorbike: fast, it jumps on the jump input and fires the player data's
// shotgun ("pompe") on the fire input. Its bumper against the ground and enemy
// bullets each cost a life point a frame.
//
// Jumps: one starts only JUMP_GUARD_TIME after the last began and not while in
// the air; a landing counts only JUMP_GUARD_TIME after the jump began (the
// wheel still touches the ground as it leaves it).
// Animations of the bike: "drive" (loop), "jump_start" -> "jump_inAir" in the
// air -> "jump_end" on landing -> "drive". The rider loops "moto_drive", shows
// "moto_shoot" once per shot, and leans with the bike's bone "moto" (his bone
// "sprinta_base" takes its rotation; he sits sin(rotation) x RIDER_LIFT higher).
#include "vehicles/WheeledVehicle.h"

namespace skel {
class Bone;
}
class BikeData;
class WeaponDescriptor;

class Bike : public WheeledVehicle {
public:
    static constexpr const char* SKELETON = "moto";
    static constexpr float BUMPER_AHEAD = 30.f;
    /// Seconds after a jump began before another jump or a landing counts.
    static constexpr float JUMP_GUARD_TIME = 0.1f;
    /// How far the rider rises with the bike's lean, pixels at 90 degrees.
    static constexpr float RIDER_LIFT = 50.f;
    /// The shotgun's muzzle relative to the rider's body, pixels (plus the weapon's own x offset).
    static constexpr float GUN_X = 20.f;
    static constexpr float GUN_Y = 30.f;

    static const std::string ANIME_DRIVE;
    static const std::string ANIME_JUMP_START;
    static const std::string ANIME_JUMP_IN_AIR;
    static const std::string ANIME_JUMP_END;
    static const std::string RIDER_DRIVE;
    static const std::string RIDER_SHOOT;

    /// For the record `data`; `shotgun` is the player data's "pompe" (null: the bike never fires).
    Bike(const BikeData* data, const WeaponDescriptor* shotgun, eng::Node* layer, b2World* world);

    void update(float dt) override;
    void up() override;
    void upReleased() override {}
    /// With a rider and a shotgun: a shotgun shot towards `target`, and true. Without either,
    /// false: the rider's own weapon fires.
    bool shoot(const eng::Vec2& target) override;
    void collided(int ownFixtureId, Collider* other, int otherFixtureId) override;
    void setDriver(VehicleDriver* driver) override;
    void reset() override;

    float getJumpTimer() const { return jumpTimer_; }
    bool isJumping() const { return jumping_; }

private:
    const WeaponDescriptor* shotgun_;
    skel::Bone* leanBone_ = nullptr;       ///< the bike's "moto"
    skel::Bone* riderBaseBone_ = nullptr;  ///< the rider's "sprinta_base"
    float jumpTimer_ = JUMP_GUARD_TIME;    ///< seconds since the last jump began
    bool jumping_ = false;
};
