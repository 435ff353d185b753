#include "enemies/MultipleShootPattern.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "enemies/ShootPatternShooter.h"

MultipleShootPattern::MultipleShootPattern(int id, const std::vector<ShootDescriptor>& bursts, float shotInterval)
    : ShootPattern(id), bursts_(bursts), shotInterval_(shotInterval) {}

void MultipleShootPattern::init(eng::Node* target, ShootPatternShooter* shooter, const std::string& animationName) {
    ShootPattern::init(target, shooter, animationName);
    nextBurst_ = 0;
    busyCountdown_ = 0.f;
    shotCountdown_ = 0.f;
    shotsLeft_ = 0;
    aimType_ = 0;
}

void MultipleShootPattern::update(float dt) {
    ShootPattern::update(dt);
    if (shotCountdown_ > 0.f && dt > 0.f) shotCountdown_ -= dt;
    if (shotsLeft_ >= 1 && shotCountdown_ <= 0.f) oneShoot(gunPosition_, targetPosition_, force_);
}

void MultipleShootPattern::shoot(const eng::Vec2& gunPosition, const eng::Vec2& targetPosition, float force) {
    if (bursts_.empty()) return;
    startBusy();
    gunPosition_ = gunPosition;
    targetPosition_ = targetPosition;
    force_ = force;
    const ShootDescriptor& burst = bursts_[static_cast<size_t>(nextBurst_)];
    // A count of 0 or less still fires the burst's immediate shot, and no more.
    shotsLeft_ = burst.count;
    aimType_ = burst.type;
    shotCountdown_ = 0.f;  // the burst starts now
    oneShoot(gunPosition, targetPosition, force);
    nextBurst_ = nextBurst_ + 1 < static_cast<int>(bursts_.size()) ? nextBurst_ + 1 : 0;
}

void MultipleShootPattern::oneShoot(const eng::Vec2& gunPosition, const eng::Vec2& targetPosition, float force) {
    const float angle = aimAngle(gunPosition, targetPosition, aimType_);
    shotsLeft_ -= 1;
    // The time a late shot left past its due time comes off the next wait, so
    // the shots of a burst keep their interval at any frame rate.
    shotCountdown_ = std::min(shotCountdown_, 0.f) + shotInterval_;
    if (shooter_ == nullptr) return;
    if (shooter_->firePatternShot(gunPosition, angle, force, projectileOf(aimType_))) {
        eng::logDebug("shoot pattern %d: one shoot at %.3f rad", getId(), static_cast<double>(angle));
        shooter_->playPatternAnimation(animationName_);
    }
}

float MultipleShootPattern::aimAngle(const eng::Vec2& gunPosition, const eng::Vec2& targetPosition, int aimType) {
    const float raise = (aimType == 1 || aimType == 2) ? AIM_RAISE : 0.f;
    // The game's shooting angle: a direction (dx, dy) is at atan2(dx, dy), so
    // that (sin a, cos a) points from the gun to the aim point (y up).
    return std::atan2(targetPosition.x - gunPosition.x, targetPosition.y + raise - gunPosition.y);
}

int MultipleShootPattern::projectileOf(int aimType) {
    return aimType == 2 ? ShootPatternShooter::PROJECTILE_HAND_GRENADE : ShootPatternShooter::PROJECTILE_STANDARD;
}
