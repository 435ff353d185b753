#pragma once
// A pattern of bursts: each decision to fire plays the next burst of the list
// (back to the first after the last). A burst's first shot leaves at once and
// the others follow one shot interval apart, all from the gun position and at
// the target position of the decision; the aim type of the burst chooses the
// aim point and the projectile. A shot leaves at the first frame at or after
// its time, and its lateness does not delay the next: a burst of n shots takes
// (n - 1) intervals at any frame rate.
//
// Aim types:
//   0 (and any unknown value)  at the target, a standard bullet;
//   1                          AIM_RAISE pixels above the target, a standard bullet;
//   2                          AIM_RAISE pixels above the target, a hand grenade.
// Soldiers aim level (target y = gun y), so types 1 and 2 leave upwards at
// atan2(dx, AIM_RAISE): a lob for grenades.
//
// Updating and firing allocate nothing.
#include <vector>

#include "data/ObjectData.h"
#include "enemies/ShootPattern.h"

class MultipleShootPattern : public ShootPattern {
public:
    /// Seconds between two shots of one burst.
    static constexpr float SHOT_INTERVAL = 0.1f;
    /// Pixels above the target that aim types 1 and 2 aim at.
    static constexpr float AIM_RAISE = 100.f;

    /// `bursts` is copied; a pattern with no bursts never fires.
    MultipleShootPattern(int id, const std::vector<ShootDescriptor>& bursts, float shotInterval = SHOT_INTERVAL);

    /// Also starts the pattern again at its first burst, with nothing left to fire.
    void init(eng::Node* target, ShootPatternShooter* shooter, const std::string& animationName) override;
    /// Busy time and shot interval run down; the next shot of the burst leaves when due.
    void update(float dt) override;
    /// Starts the next burst (its first shot leaves now) and the busy time.
    void shoot(const eng::Vec2& gunPosition, const eng::Vec2& targetPosition, float force) override;

    /// One shot of the current burst; plays the shooting animation if the gun fired.
    void oneShoot(const eng::Vec2& gunPosition, const eng::Vec2& targetPosition, float force);

    /// The shooting angle of an aim type (radians from straight up towards the
    /// right): towards the target, or AIM_RAISE above it for types 1 and 2.
    static float aimAngle(const eng::Vec2& gunPosition, const eng::Vec2& targetPosition, int aimType);
    /// The projectile of an aim type (ShootPatternShooter::PROJECTILE_TYPE).
    static int projectileOf(int aimType);
    /// True for the aim types the game knows (0, 1, 2).
    static bool isKnownAimType(int aimType) { return aimType >= 0 && aimType <= 2; }

    const std::vector<ShootDescriptor>& getBursts() const { return bursts_; }
    /// Shots still to fire in the current burst.
    int getShotsLeft() const { return shotsLeft_; }
    /// Index of the burst the next decision plays.
    int getNextBurstIndex() const { return nextBurst_; }

private:
    const std::vector<ShootDescriptor> bursts_;
    /// Seconds until the next shot of the current burst.
    float shotCountdown_ = 0.f;
    /// Seconds between two shots of a burst.
    float shotInterval_;
    int nextBurst_ = 0;
    // What the current burst fires with (pixels; speed factor).
    eng::Vec2 gunPosition_;
    eng::Vec2 targetPosition_;
    float force_ = 0.f;
    int shotsLeft_ = 0;
    int aimType_ = 0;
};
