#include "weapons/Grenade.h"

#include "2d/Node.h"
#include "2d/Sprite.h"
#include "app/RunStats.h"
#include "effects/MovieClip.h"
#include "physics/ExplosiveSensor.h"
#include "physics/PhysicNode.h"

Grenade::Grenade(eng::Node* layer, b2World* world, int bulletType, const BulletDef& def, float fuse, float radius)
    : Bullet(layer, world, bulletType, def), fuse_(fuse), radius_(radius) {
    initSensor();
}

Grenade::~Grenade() {
    delete sensor_;
    if (clip_) {
        clip_->removeFromParent();
        clip_->release();
    }
}

void Grenade::initSensor() {
    clip_ = MovieClip::create(EXPLOSION_CLIP, EXPLOSION_FRAMES, EXPLOSION_RATE, false, 1);
    if (clip_) {
        clip_->retain();
        clip_->setScale(EXPLOSION_SCALE);
        if (layer_) layer_->addChild(clip_, EXPLOSION_Z);
    }
    sensor_ = new ExplosiveSensor(physic_, this, ExplosiveSensor::DEFAULT_LIFETIME, clip_, radius_,
                                  EXPLOSION_POWER_FACTOR, true);
    // The world keeps a record for every fixture, in blocks it grows when they run out.
    // Taking the blast's record once now (and giving it back) makes room for every
    // grenade going off at once, so a blast in play never grows them.
    if (physic_) {
        physic_->addCircle(0.f, 0.f, 0.f, false, static_cast<int>(radius_), 0.f, 0.f, this,
                           EXPLOSION_SENSOR_FIXTURE, COLLISION_ELEMENT, MASK_EXPLOSION_SENSOR, true);
        physic_->destroyFixture(EXPLOSION_SENSOR_FIXTURE);
    }
}

void Grenade::setEnabled(bool on) {
    Bullet::setEnabled(on);
    if (on) {
        fuseTimer_ = fuse_;
        state_ = STATE_FLYING;
    } else {
        sensor_->reset();
    }
}

bool Grenade::isEnabled() {
    if ((state_ == STATE_FLYING || state_ == STATE_EXPLODED) && isSeen()) return true;
    setEnabled(false);
    return false;
}

void Grenade::update(float dt) {
    if (!followBody()) return;
    sensor_->update(dt);
    fuseTimer_ -= dt;
    if (fuseTimer_ <= 0.f && state_ == STATE_FLYING) {
        explode();
    } else if (state_ == STATE_EXPLODED &&
               (sensor_->getState() == ExplosiveSensor::STATE_DONE ||
                (!sensor_->hasFixture() && !(clip_ && clip_->isPlaying())))) {
        // The sensor itself reports "done" only when its clip ended within its few
        // frames of life, which an explosion clip never does: once both the blast's
        // reach and its picture are over, the grenade is finished all the same
        // rather than waiting to scroll out of view.
        state_ = STATE_FINISHED;
        setEnabled(false);
    }
}

void Grenade::explode() {
    sensor_->createSensor();
    if (physic_) physic_->reset();
    sprite_->setVisible(false);
    state_ = STATE_EXPLODED;
    ++RunStats::get().explosions;
}

bool Grenade::explodesOnContactWith(int collisionType) {
    switch (collisionType) {
        case COLLISION_GROUND:
        case COLLISION_PLAYER:
        case COLLISION_ENEMY:
        case COLLISION_ELEMENT:
        case COLLISION_VEHICLE:
            return true;
        default:
            return false;
    }
}
