#include "mapobjects/Explosive.h"

#include <algorithm>

#include "2d/Node.h"
#include "2d/Sprite.h"
#include "app/RunStats.h"
#include "data/ObjectData.h"
#include "effects/MovieClip.h"
#include "physics/ExplosiveSensor.h"
#include "physics/PhysicNode.h"

Explosive::Explosive(eng::Node* layer, b2World* world, const ElementData* data, Explosion* explosion,
                     bool countsInStats)
    : Element(layer, world, data, explosion), countsInStats_(countsInStats) {
    clip_ = MovieClip::create(EXPLOSION_CLIP, EXPLOSION_FRAMES, EXPLOSION_RATE, false, 1);
    if (clip_) {
        clip_->retain();
        clip_->setScale(EXPLOSION_SCALE);
        clip_->setVisible(false);
        if (layer) layer->addChild(clip_, EXPLOSION_Z);
    }
    // A record without "radius" or "power" gives a blast that reaches nothing and harms nothing.
    const float radius = data ? data->getRadius() : 0.f;
    const float power = data ? static_cast<float>(data->getPower()) : 0.f;
    sensor_ = new ExplosiveSensor(body_, this, ExplosiveSensor::DEFAULT_LIFETIME, clip_, radius, power, true);
    // The world keeps a record for every fixture, in blocks it grows when they run out.
    // Taking the blast's record once now (and giving it back) makes room for every
    // explosive going off at once, so a chain in play never grows them.
    if (body_) {
        body_->addCircle(0.f, 0.f, 0.f, false, static_cast<int>(radius), 0.f, 0.f, this, EXPLOSION_SENSOR_FIXTURE,
                         COLLISION_ELEMENT, MASK_EXPLOSION_SENSOR, true);
        body_->destroyFixture(EXPLOSION_SENSOR_FIXTURE);
    }
}

Explosive::~Explosive() {
    delete sensor_;
    if (clip_) {
        clip_->removeFromParent();
        clip_->release();
    }
}

void Explosive::update(float dt) {
    if (fuse_ > 0.f) {
        fuse_ -= dt;
        if (fuse_ <= 0.f) {
            fuse_ = 0.f;
            destroy();
        }
    }
    sensor_->update(dt);
    if (sensor_->getState() == ExplosiveSensor::STATE_DONE) recyclable_ = true;
    if (body_) lowestSpeedY_ = std::min(lowestSpeedY_, body_->getSpeedY());
    Element::update(dt);
}

void Explosive::reset() {
    Element::reset();
    lowestSpeedY_ = 0.f;
    // A mine parked while armed must not go off once placed again.
    fuse_ = 0.f;
    sensor_->reset();
}

void Explosive::collided(int ownFixtureId, Collider* other, int otherFixtureId) {
    Element::collided(ownFixtureId, other, otherFixtureId);
    if (!other || destroyed_) return;
    const int type = other->getCollisionType();
    // It lands hard, or touches ground or an enemy at any time after such a fall.
    if ((type == COLLISION_GROUND || type == COLLISION_ENEMY) && lowestSpeedY_ < HARD_LANDING_SPEED) destroy();
}

bool Explosive::handleBullet(int ownFixtureId) { return ownFixtureId != EXPLOSION_SENSOR_FIXTURE; }

void Explosive::destroy() {
    if (destroyed_) return;
    explosion();
    if (countsInStats_) incrementDestroyStat();
}

void Explosive::explosion() {
    if (destroyed_) return;
    sensor_->createSensor();
    throwDebris();
    if (sprite_) sprite_->setVisible(false);
    destroyed_ = true;
    fuse_ = 0.f;
    if (countsInStats_) ++RunStats::get().elementsExploded;
}

void Explosive::makeExplode(float delay) {
    if (destroyed_) return;
    if (delay > 0.f)
        fuse_ = delay;
    else
        destroy();
}
