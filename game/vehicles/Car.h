#pragma once
// The jeep: heavy and sturdy. The jump input boosts it for "boostTime"
// seconds (faster, pushed harder, and it runs enemies over unharmed); the
// fire input throws a stream of hand grenades, ten a second, fanned at random
// over 12 degrees, credited to the player data's "gatline". A living enemy
// leaning on it while it is not boosting, enemy bullets and the bumper
// against the ground each cost a life point a frame.
#include "vehicles/WheeledVehicle.h"

class CarData;
class WeaponDescriptor;

class Car : public WheeledVehicle {
public:
    static constexpr const char* SKELETON = "jeep";
    static constexpr float BUMPER_AHEAD = 50.f;
    /// The grenades: seconds between two, speed factor, where they leave relative to the
    /// rider's body (pixels), the aim's height on him (pixels), the fan (radians: the first
    /// offset and one step of the SPREAD_STEPS a throw draws from).
    static constexpr float GRENADE_RATE = 0.1f;
    static constexpr float GRENADE_SPEED = 1500.f;
    static constexpr float GUN_X = 20.f;
    static constexpr float GUN_Y = 100.f;
    static constexpr float AIM_Y = 30.f;
    static constexpr float SPREAD_START = -0.10471967f;
    static constexpr float SPREAD_STEP = 3.14159f / 180.f;
    static constexpr int SPREAD_STEPS = 12;

    static const std::string ANIME_DRIVE;
    static const std::string RIDER_DRIVE;

    /// For the record `data`; `launcher` is the player data's "gatline" (null: the jeep never fires).
    Car(const CarData* data, const WeaponDescriptor* launcher, eng::Node* layer, b2World* world);

    void update(float dt) override;
    /// Boosts unless a boost is already under way (it is not made longer).
    void up() override;
    void upReleased() override {}
    /// A grenade towards `target` when the gun is ready; true whenever there is a rider (the
    /// rider's own weapon never fires from the jeep), even without the launcher's record.
    bool shoot(const eng::Vec2& target) override;
    void collided(int ownFixtureId, Collider* other, int otherFixtureId) override;
    void setDriver(VehicleDriver* driver) override;

    float getBoostTimer() const { return boostTimer_; }
    bool isBoosting() const { return boostTimer_ > 0.f; }

private:
    const WeaponDescriptor* launcher_;
    float boostTimer_ = 0.f;  ///< seconds of boost left
};
