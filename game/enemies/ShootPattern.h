#pragma once
// A soldier's way of firing. The soldier decides when to fire and hands the
// decision to its pattern, which answers "busy" for the gun's rate after each
// decision. This base fires nothing itself; MultipleShootPattern turns each
// decision into a burst of shots.
//
// Patterns are lent by ShootPatternFactory at a soldier's placement and given
// back at its next reset; `init` ties the pattern to its new soldier.
#include <cstddef>
#include <string>

#include "base/Types.h"

namespace eng {
class Node;
}
class ShootPatternShooter;

class ShootPattern {
public:
    /// `id` is the "shootPatterns" id the pattern was built from (-1 for none);
    /// it names the pattern in log lines.
    explicit ShootPattern(int id = -1) : id_(id) { animationName_.reserve(ANIMATION_NAME_ROOM); }
    virtual ~ShootPattern() = default;
    ShootPattern(const ShootPattern&) = delete;
    ShootPattern& operator=(const ShootPattern&) = delete;

    /// Ties the pattern to a soldier: what it aims at (not owned, may be null),
    /// what fires (not owned; null fires nothing) and the name of the shooting
    /// animation. The pattern is idle afterwards.
    virtual void init(eng::Node* target, ShootPatternShooter* shooter, const std::string& animationName);
    /// Once per frame while the soldier lives: the busy time runs down (seconds).
    virtual void update(float dt);
    /// One decision to fire from `gunPosition` at `targetPosition` (pixels)
    /// with speed factor `force`: busy for the gun's rate. Fires nothing here.
    virtual void shoot(const eng::Vec2& gunPosition, const eng::Vec2& targetPosition, float force);
    /// True while the gun's rate has not passed since the last decision.
    virtual bool isShooting() const { return busyCountdown_ > 0.f; }

    int getId() const { return id_; }
    eng::Node* getTarget() const { return target_; }
    ShootPatternShooter* getShooter() const { return shooter_; }
    const std::string& getAnimationName() const { return animationName_; }

protected:
    /// Starts the busy time at the shooter's gun rate. A rate that is not above
    /// 0 (or no shooter) gives no busy time, with one log line per pattern.
    void startBusy();

    eng::Node* target_ = nullptr;
    ShootPatternShooter* shooter_ = nullptr;
    /// Room kept for the animation's name (characters), so that lending the pattern to a
    /// soldier copies the name without an allocation ("shoot_" and a weapon's name).
    static constexpr std::size_t ANIMATION_NAME_ROOM = 48;
    std::string animationName_;
    /// Seconds until the next decision is taken.
    float busyCountdown_ = 0.f;

private:
    int id_;
    bool badRateReported_ = false;
};
