/*
 * Fires a robot's single shots and turns its death into a burst of plates. The three death methods
 * run their MovingEnnemy version first, then choose an angle in degrees and meet in deadExplosion,
 * which prepares and starts the SkeletonExplosion handed to the constructor. The flying robot
 * reuses this and changes the animations and the motion: sensorUpdate stores whether its downward
 * ray hit something, and the impulse methods read that through lift() until the next pass.
 */
#include "enemies/RobotEnnemy.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "SkeletonNode.h"
#include "app/RunStats.h"
#include "effects/SkeletonExplosion.h"
#include "physics/PhysicNode.h"
#include "weapons/Bullet.h"
#include "weapons/Gun.h"

const std::string RobotEnnemy::ANIME_SHOOT = "shoot";

namespace {
constexpr float SKELETON_SCALE = 0.2f;
constexpr float FLYING_DENSITY = 5.f;
// Shots leave from 10 pixels right of and above the centre, aimed 0..299 pixels past the hero.
constexpr float AIM_ORIGIN = 10.f;
constexpr long AIM_SPREAD = 300;
// A burst: 15 plates from a 40-pixel square; a knifed robot bursts at -20 .. +19 degrees.
constexpr float BURST_SIZE = 40.f;
constexpr int BURST_PIECES = 15;
constexpr long KNIFE_BURST_RANGE = 40;
constexpr long KNIFE_BURST_MIN = -20;
}  // namespace

RobotEnnemy::RobotEnnemy(const std::string& skeletonName, eng::Node* layer, b2World* world, BulletsPool* bullets,
                         SkeletonExplosion* skeletonExplosion, int kind, float density)
    : MovingEnnemy(skeletonName, layer, world, bullets, kind, COLLISION_ENEMY, SKELETON_SCALE, density),
      skeletonExplosion_(skeletonExplosion) {
    runAnimeName_ = "walk";
    bookOneShot(1, ANIME_SHOOT);
}

void RobotEnnemy::shootTarget() {
    if (!target_) return;
    const eng::Vec2 body = physic_->getPosition();
    const eng::Vec2 origin(body.x + AIM_ORIGIN, body.y + AIM_ORIGIN);
    const eng::Vec2 target = target_->getPosition();
    const float aimX = target.x + static_cast<float>(lrand48() % AIM_SPREAD);
    // A walker aims at its own origin's height, so dy is 0: body (100, 50) and hero x 400 give dx
    // 290 to 589 and the angle pi/2, level to the right, whatever the spread. Other kinds take the
    // hero's y, where the spread can tilt the shot.
    const float aimY = kind_ == ENNEMY_ROBOT ? origin.y : target.y;
    const float angle = std::atan2(aimX - origin.x, aimY - origin.y);
    // The count and the animation depend on the gun's answer, so a refused shot changes neither.
    if (gun_->shoot(body.x + getGunOffsetX(), body.y + getGunOffsetY(), angle, 0, bulletForce_,
                    Bullet::BULLET_STANDARD, 1, false)) {
        ++RunStats::get().enemyShots;
        displayAnimation(1, ANIME_SHOOT, false);
    }
}

void RobotEnnemy::deadExplosion(float angle) {
    // This runs even without an explosion object; only the plates are left out then.
    clearBodyTrack();
    if (!skeletonExplosion_) return;
    skeletonExplosion_->shootAngle(angle);
    skeletonExplosion_->setSkeleton(skeleton_->getSkeleton(), skeleton_, false);
    skeletonExplosion_->start(getPositionX(), getPositionY(), BURST_SIZE, BURST_SIZE, BURST_PIECES);
}

void RobotEnnemy::deadByKnife() {
    MovingEnnemy::deadByKnife();
    deadExplosion(static_cast<float>(KNIFE_BURST_MIN + lrand48() % KNIFE_BURST_RANGE));
}

void RobotEnnemy::deadByBullet(Bullet* bullet) {
    MovingEnnemy::deadByBullet(bullet);
    // A level shot to the right, pi/2, becomes 90 degrees and is then clamped to 20. A null bullet
    // gives 0, straight up.
    const float angle = toDegrees(bullet ? bullet->getShootAngle() : 0.f);
    deadExplosion(std::clamp(angle, -BURST_ANGLE_LIMIT, BURST_ANGLE_LIMIT));
}

void RobotEnnemy::deadByExplosion(ExplosiveSensor* sensor) {
    MovingEnnemy::deadByExplosion(sensor);
    deadExplosion(lastExplosionAngle_);
}

// --- the flying robot -------------------------------------------------------------------

FlyingRobotEnnemy::FlyingRobotEnnemy(const std::string& skeletonName, eng::Node* layer, b2World* world,
                                     BulletsPool* bullets, SkeletonExplosion* skeletonExplosion)
    : RobotEnnemy(skeletonName, layer, world, bullets, skeletonExplosion, ENNEMY_FLYING_ROBOT, FLYING_DENSITY) {
    // Replaces the "walk" set by the RobotEnnemy constructor, which has already run.
    runAnimeName_ = "fly_front";
    standAnimeName_ = "fly_up";
    bookOneShot(0, standAnimeName_);
}

void FlyingRobotEnnemy::moveImpulse() { physic_->applyLinearImpulse(moveForce_.x * direction_, lift()); }

void FlyingRobotEnnemy::waitImpulse() { physic_->applyLinearImpulse(0.f, lift()); }

void FlyingRobotEnnemy::changeDirectionImpulse() { physic_->applyLinearImpulse(moveForce_.x * direction_, lift()); }

void FlyingRobotEnnemy::sensorUpdate() {
    // Cleared before the cast, so that a ray that meets nothing leaves groundBelow_ false.
    lastRayHit_ = nullptr;
    rayHit_ = false;
    const eng::Vec2 at = physic_->getPosition();
    physic_->rayCast(at, eng::Vec2(at.x, at.y - spawnPosition_.y), this);
    groundBelow_ = rayHit_;
}
