/*
 * Runs an explosion as a short countdown on a body. createSensor adds the circular fixture, sets
 * the frame counter and starts the clip, camera shake, flash and sound; update counts down and
 * takes the fixture off again. Owners call reset between two explosions, and whatever was touched
 * reads its damage through getPower.
 */
#include "physics/ExplosiveSensor.h"

#include <cstdlib>

#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "effects/MovieClip.h"
#include "events/BaseEvent.h"
#include "physics/Collider.h"
#include "physics/PhysicNode.h"
#include "player/PlayerCamera.h"

namespace {
// The sensor fixture's material: it is a sensor, so these only matter to Box2D's mass.
constexpr float SENSOR_DENSITY = 10.f;
constexpr float SENSOR_FRICTION = 10.f;
constexpr float SENSOR_RESTITUTION = 10.f;
// getPosition returns a reference, so the answer for a missing node needs an object that outlives
// the call.
const eng::Vec2 kNoPosition;
}  // namespace

ExplosiveSensor::ExplosiveSensor(PhysicNode* node, Collider* collider, int lifetime, MovieClip* clip, float radius,
                                 float powerFactor, bool disableAtEnd)
    : node_(node),
      collider_(collider),
      lifetime_(lifetime),
      clip_(clip),
      radius_(radius),
      powerFactor_(powerFactor),
      disableAtEnd_(disableAtEnd) {
    if (clip_) {
        clip_->setVisible(false);
        clip_->setHideOnAnimEnd(true);
        clip_->stop();
        clip_->setLoop(false);
    }
}

void ExplosiveSensor::createSensor() {
    if (!node_) {
        eng::logWarning("ExplosiveSensor: no body to explode on");
        return;
    }
    // Owners reset a sensor before it goes off again; one that did not must
    // still never carry two sensor fixtures.
    if (fixturePresent_) destroySensor();

    node_->addCircle(SENSOR_DENSITY, SENSOR_FRICTION, SENSOR_RESTITUTION, false, static_cast<int>(radius_), 0.f,
                     0.f, collider_, Collider::EXPLOSION_SENSOR_FIXTURE, Collider::COLLISION_ELEMENT,
                     Collider::MASK_EXPLOSION_SENSOR, true);
    fixturePresent_ = true;
    state_ = STATE_EXPLODING;
    // The lifetime must be positive: with 0 the countdown in update never runs, and the fixture
    // stays until reset or the next createSensor.
    remainingFrames_ = lifetime_;

    if (clip_) {
        clip_->gotoAndPlay(0);
        clip_->setPosition(node_->getPosition());
    }
    if (PlayerCamera* camera = PlayerCamera::getInstance()) camera->shakeScreen(SHAKE_FORCE);
    BaseEvent flash(BaseEvent::WHITE_FLASH);
    flash.dispatch();
    eng::AudioEngine::getInstance().playEffect((lrand48() % 2) ? "explosion_2.wav" : "explosion_1.wav", false, 1.f,
                                               0.f, 1.f);
}

void ExplosiveSensor::destroySensor() {
    // Removal goes by id, so every fixture of the body that carries this id goes, not just the one
    // createSensor added.
    if (node_) node_->destroyFixture(Collider::EXPLOSION_SENSOR_FIXTURE);
    fixturePresent_ = false;
}

void ExplosiveSensor::update(float dt) {
    if (clip_) clip_->update(dt);
    // With a lifetime of 8, the eighth update after createSensor brings the counter to 0 and
    // removes the fixture; later updates only drive the clip.
    if (remainingFrames_ <= 0) return;
    --remainingFrames_;
    if (remainingFrames_ > 0) return;
    destroySensor();
    if (disableAtEnd_ && node_) node_->setEnabled(false);
    // Only tested in this frame: a clip still running now keeps the state at
    // exploding until the owner resets the sensor.
    if (!clip_ || !clip_->isPlaying()) state_ = STATE_DONE;
}

void ExplosiveSensor::reset() {
    if (state_ != STATE_IDLE) {
        destroySensor();
        state_ = STATE_IDLE;
    }
    remainingFrames_ = 0;
    hideAnime();
}

void ExplosiveSensor::hideAnime() {
    if (clip_) clip_->setVisible(false);
}

float ExplosiveSensor::getPower(const eng::Vec2& point) {
    const float d = getPosition().distance(point);
    ENG_LOG_REPEATED_DEBUG("distance %f", d);
    // With radius 250 and factor 0.1, a point 50 pixels away gets (250 - 50) * 0.1 = 20; from 250
    // pixels on the result would be zero or negative and is cut to 0.
    const float power = (radius_ - d) * powerFactor_;
    return power < 0.f ? 0.f : power;
}

const eng::Vec2& ExplosiveSensor::getPosition() { return node_ ? node_->getPosition() : kNoPosition; }
