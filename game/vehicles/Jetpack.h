#pragma once
// The jetpack: no body of its own, it pushes the rider's. Held jump thrusts
// him up ("upForce", more while he is falling fast, so a thrust catches a
// fall) up to a ceiling at CEILING_Y, where the lift drops to a hover that
// lets him sink; released, he glides forward and sinks. He keeps firing his
// own weapon, and his own contacts come here while he rides: the ground and
// elements show his run, enemy bullets cost the jetpack a life point each
// frame they touch. Without a rider it does nothing.
// Pressed against a wall (his front circle on the ground) the thrust keeps its
// full lift above the ceiling too, so he flies up along the wall: his own
// climb is off while he rides, and a wall that rises above the ceiling would
// otherwise hold him for good.
#include <string>

#include "vehicles/Vehicle.h"

class FlyVehicleData;

class Jetpack : public Vehicle {
public:
    /// Above this height (pixels) the thrust gives only HOVER_LIFT.
    static constexpr float CEILING_Y = 1100.f;
    /// The upward push at the ceiling and while gliding.
    static constexpr float HOVER_LIFT = 10.f;
    /// Falling faster than this (m/s) the thrust grows by the fall speed, and a glide shows the fall.
    static constexpr float FALL_SPEED = 2.f;
    /// The glide's share of "forceX".
    static constexpr float GLIDE_PUSH = 0.5f;
    /// The fixture id of the rider's front circle (the one that feels walls).
    static constexpr int RIDER_FRONT_FIXTURE = 1;

    static const std::string RIDER_BEGIN;
    static const std::string RIDER_UP;
    static const std::string RIDER_DOWN;
    static const std::string RIDER_RUN;

    explicit Jetpack(eng::Node* layer, b2World* world);

    void update(float dt) override;
    /// Thrust on; the rider shows the take-off.
    void up() override;
    void upReleased() override { thrusting_ = false; }
    /// The rider's own weapon fires.
    bool shoot(const eng::Vec2& target) override;
    void collided(int ownFixtureId, Collider* other, int otherFixtureId) override;
    /// The rider shows the take-off at once.
    void setDriver(VehicleDriver* driver) override;
    void reset() override;

    bool isThrusting() const { return thrusting_; }
    /// Whether his front circle touched a wall in the last frame's contacts.
    bool isAgainstWall() const { return againstWall_; }

private:
    bool thrusting_ = false;
    bool againstWall_ = false;
    std::string runAnime_;  ///< "jetpack_run" (+ "_" + weapon), booked so that building it allocates nothing
};
