#pragma once
// What a shoot pattern drives: the enemy that borrowed it. The enemy forwards
// each shot to its own gun and each shooting animation to its own skeleton, so
// a pattern knows neither (and tests drive patterns with a stand-in).
#include <string>

#include "base/Types.h"

class ShootPatternShooter {
public:
    /// Projectile kinds a pattern fires: the values of Bullet::BULLET_TYPE.
    enum PROJECTILE_TYPE {
        PROJECTILE_STANDARD = 0,
        PROJECTILE_HAND_GRENADE = 1,
    };

    virtual ~ShootPatternShooter() = default;

    /// Seconds from the start of one burst until the next may start: the rate
    /// of the enemy's gun ("gunRate" of its record).
    virtual float getGunRate() const = 0;

    /// One projectile of `projectileType` from `position` (pixels, world) at
    /// `angle` (radians from straight up towards the right) with speed factor
    /// `force`, as an enemy shot (gun type 0). The gun's own rate is passed
    /// over (the pattern does the timing) but not its ammunition. True when a
    /// projectile left.
    virtual bool firePatternShot(const eng::Vec2& position, float angle, float force, int projectileType) = 0;

    /// Plays the shooting animation `name` once, over the body's animation
    /// (the arms' track), from its start.
    virtual void playPatternAnimation(const std::string& name) = 0;
};
