#pragma once
// A walking robot: fires single shots along its own height (it cannot aim up
// or down), does not bleed, and bursts into plates when it dies (the plates
// fall through the ground). The flying robot derives from it.
#include "enemies/MovingEnnemy.h"

class SkeletonExplosion;

class RobotEnnemy : public MovingEnnemy {
public:
    static const std::string ANIME_SHOOT;  ///< "shoot", on the arms' track
    /// A burst of a robot killed by a bullet goes off within this many degrees of straight up.
    static constexpr float BURST_ANGLE_LIMIT = 20.f;

    RobotEnnemy(const std::string& skeletonName, eng::Node* layer, b2World* world, BulletsPool* bullets,
                SkeletonExplosion* skeletonExplosion, int kind, float density);

    void hitByBullet(Bullet*) override {}
    void hitByKnife() override {}
    void deadByKnife() override;
    void deadByBullet(Bullet* bullet) override;
    void deadByExplosion(ExplosiveSensor* sensor) override;
    /// One shot at the hero: level for a walker, at the hero's height for a flyer,
    /// 0 to 299 pixels beyond him; the gun's rate limits it.
    void shootTarget() override;
    float getGunOffsetY() override { return 10.f; }
    float getGunOffsetX() override { return 10.f * direction_; }

    /// The plates fly at `angle` degrees; the skeleton stays shown.
    void deadExplosion(float angle);

protected:
    SkeletonExplosion* skeletonExplosion_;
};

/// A hovering robot: never counts as in the air, looks down once a sensor pass
/// and lifts itself with the record's vertical force while the ground is within
/// its spawn height below it, with STATIONNARY_FORCE otherwise.
class FlyingRobotEnnemy : public RobotEnnemy {
public:
    static constexpr float STATIONNARY_FORCE = 7.f;

    FlyingRobotEnnemy(const std::string& skeletonName, eng::Node* layer, b2World* world, BulletsPool* bullets,
                      SkeletonExplosion* skeletonExplosion);

    void moveImpulse() override;
    void waitImpulse() override;
    void changeDirectionImpulse() override;
    void sensorUpdate() override;
    bool checkInAir() override { return false; }

    bool hasGroundBelow() const { return groundBelow_; }
    /// The vertical impulse of this frame.
    float lift() const { return groundBelow_ ? moveForce_.y : STATIONNARY_FORCE; }

private:
    bool groundBelow_ = true;
};
