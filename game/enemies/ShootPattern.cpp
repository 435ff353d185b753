/*
 * Keeps a pattern's busy time: shoot() loads busyCountdown_ with the gun rate through startBusy(),
 * update() runs it down, and init() has to come first because without a shooter there is no rate
 * to load.
 */
#include "enemies/ShootPattern.h"

#include "base/Log.h"
#include "enemies/ShootPatternShooter.h"

void ShootPattern::init(eng::Node* target, ShootPatternShooter* shooter, const std::string& animationName) {
    target_ = target;
    shooter_ = shooter;
    animationName_ = animationName;  // reuses the string's buffer when it is large enough
    busyCountdown_ = 0.f;
}

void ShootPattern::update(float dt) {
    // The last step may end below 0, which isShooting() also reads as idle.
    if (busyCountdown_ > 0.f && dt > 0.f) busyCountdown_ -= dt;
}

void ShootPattern::shoot(const eng::Vec2&, const eng::Vec2&, float) { startBusy(); }

void ShootPattern::startBusy() {
    const float rate = shooter_ != nullptr ? shooter_->getGunRate() : 0.f;
    // "not above 0" also catches NaN.
    if (!(rate > 0.f)) {
        busyCountdown_ = 0.f;
        // init() does not clear this flag, so a pattern lent again stays quiet.
        if (shooter_ != nullptr && !badRateReported_) {
            badRateReported_ = true;
            eng::logWarning("shoot pattern %d (%s): gun rate %g is not above 0; its bursts follow each "
                            "other with no pause",
                            id_, animationName_.c_str(), static_cast<double>(rate));
        }
        return;
    }
    busyCountdown_ = rate;
}
