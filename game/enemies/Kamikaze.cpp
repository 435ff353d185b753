#include "enemies/Kamikaze.h"

#include <cmath>
#include <cstdlib>

#include "app/Director.h"
#include "SkeletonNode.h"
#include "data/ObjectData.h"
#include "effects/MovieClip.h"
#include "physics/ExplosiveSensor.h"
#include "physics/PhysicNode.h"
#include "weapons/Gun.h"

namespace {
constexpr int CLIP_Z = 100;
// Rays of the run, pixels: the floor ray 100 ahead and 100 down, the wall ray 50 ahead.
constexpr float FLOOR_RAY_X = 100.f;
constexpr float FLOOR_RAY_Y = -100.f;
constexpr float WALL_RAY_X = 50.f;
// He turns to a hero at most this much higher than himself (pixels), never lower.
constexpr float CHASE_HEIGHT = 150.f;
// The burst of a blown-up kamikaze goes off at -20 .. +19 degrees.
constexpr long BURST_ANGLE_RANGE = 40;
constexpr long BURST_ANGLE_MIN = -20;
}  // namespace

Kamikaze::Kamikaze(const std::string& skeletonName, eng::Node* layer, b2World* world, BulletsPool* bullets,
                   Blood* blood, SkeletonExplosion* skeletonExplosion)
    : HumanEnnemy(skeletonName, layer, world, bullets, blood, nullptr, skeletonExplosion, ENNEMY_KAMIKAZE) {
    clip_ = MovieClip::create(EXPLOSION_CLIP, EXPLOSION_FRAMES, EXPLOSION_RATE, false, 1);
    clip_->retain();
    clip_->setScale(EXPLOSION_SCALE);
    clip_->setVisible(false);
    if (layer) layer->addChild(clip_, CLIP_Z);
    sensor_ = new ExplosiveSensor(physic_, static_cast<Ennemy*>(this), ExplosiveSensor::DEFAULT_LIFETIME, clip_,
                                  EXPLOSION_RADIUS, EXPLOSION_POWER_FACTOR, false);
}

Kamikaze::~Kamikaze() {
    delete sensor_;
    if (clip_) {
        clip_->removeFromParent();
        clip_->release();
    }
}

bool Kamikaze::isCollisionActive() {
    return alive_ || sensor_->hasFixture();
}

void Kamikaze::reset() {
    HumanEnnemy::reset();
    sensor_->reset();
}

void Kamikaze::outsideScreen() {
    MovingEnnemy::outsideScreen();
    sensor_->hideAnime();
}

void Kamikaze::update(float dt) {
    if (!updateBodyOnScreen(dt)) return;  // the blast is not driven off screen either
    ++frameCounter_;
    timeSinceTurning_ += dt;

    if (physic_->isEnabled() && !checkInAir() && alive_) {
        if (getCurrentAnime(0) == runAnimeName_)
            moveImpulse();
        else
            waitImpulse();
        if (frameCounter_ >= SENSOR_PERIOD) {
            frameCounter_ = 0;
            const eng::Vec2 at = physic_->getPosition();
            lastRayHit_ = nullptr;
            rayHit_ = false;
            physic_->rayCast(at, eng::Vec2(at.x + direction_ * FLOOR_RAY_X, at.y + FLOOR_RAY_Y), this);
            if (!rayHit_) {
                changeDirection();  // a hole ahead
            } else {
                lastRayHit_ = nullptr;
                physic_->rayCast(at, eng::Vec2(at.x + direction_ * WALL_RAY_X, at.y), this);
                const int type = lastRayHit_ ? lastRayHit_->getCollisionType() : COLLISION_NONE;
                if (type == COLLISION_GROUND || type == COLLISION_ELEMENT || type == COLLISION_ENEMY)
                    changeDirection();
            }
            run();  // a kamikaze never stands
            if (target_) {
                const eng::Vec2 target = target_->getPosition();
                const float dx = target.x - at.x;
                const float halfScreen = eng::Director::getInstance()->getVisibleSize().width / 2.f;
                if (dx != 0.f && std::fabs(dx) < halfScreen && target.y >= at.y && target.y - at.y < CHASE_HEIGHT &&
                    timeSinceTurning_ > DIRECTION_CHANGE_COOLDOWN) {
                    timeSinceTurning_ = 0.f;
                    direction_ = dx / std::fabs(dx);
                    changeDirectionImpulse();
                    doChangeDirection();  // faces the hero
                }
            }
        }
    }
    sensor_->update(dt);
}

void Kamikaze::explode() {
    if (sensor_->getState() == ExplosiveSensor::STATE_EXPLODING) return;
    sensor_->createSensor();
    explodeBody(static_cast<float>(BURST_ANGLE_MIN + lrand48() % BURST_ANGLE_RANGE));
    if (data_) addScore(data_->getScoreExplosion());
}

void Kamikaze::deadByBullet(Bullet* /*bullet*/) {
    // No weapon statistic: the blast, not the bullet, is what kills him.
    if (data_) addScore(data_->getScore());
    explode();
    incrementDeadStats();
}

void Kamikaze::deadByExplosion(ExplosiveSensor* /*sensor*/) {
    // His own blast pays the explosion's points, once.
    explode();
    incrementDeadStats();
}

void Kamikaze::collisionWithPlayer() {
    if (!alive_) return;
    MovingEnnemy::collisionWithPlayer();
    explode();
}
