/*
 * Runs a fixed pool of short-lived physics bodies. A particle has no active flag of its own:
 * whether its body is enabled decides if start may take it, if update ages it and if activeCount
 * counts it. Expiry and reset both go through deactivate, which switches the body off and so frees
 * the particle.
 */
#include "effects/PhysicParticleSystem.h"

#include "2d/Sprite.h"
#include "app/Director.h"
#include "base/Log.h"
#include "physics/PhysicNode.h"

// --- one particle ---------------------------------------------------------------------------------

PhysicParticle::~PhysicParticle() { delete body_; }

bool PhysicParticle::available() const { return !body_ || !body_->isEnabled(); }

void PhysicParticle::update(float dt) {
    if (!body_ || !body_->isEnabled()) return;
    age_ += dt;
    // Strictly greater: with a life of 4 s a particle still moves at age 4.0 and is put away on
    // the first update past it.
    if (age_ > lifeTime_)
        deactivate();
    else
        body_->update(dt);
}

// Only the age restarts here; unless the override enables the body, the particle still counts as
// free.
void PhysicParticle::activate(float /*x*/, float /*y*/, int /*width*/, int /*height*/) { age_ = 0.f; }

void PhysicParticle::deactivate() {
    if (body_) {
        body_->setEnabled(false);
        if (eng::Sprite* sprite = body_->getSprite()) sprite->setVisible(false);
    }
    age_ = lifeTime_;
}

// --- the system -------------------------------------------------------------------------------------

PhysicParticleSystem::~PhysicParticleSystem() {
    for (PhysicParticle* p : particles_) delete p;
}

void PhysicParticleSystem::init() {
    particles_.reserve(static_cast<std::size_t>(count_ > 0 ? count_ : 0));
    // A null from createParticle is skipped, so the pool may hold fewer than count_ particles.
    for (int i = 0; i < count_; ++i)
        if (PhysicParticle* p = createParticle()) particles_.push_back(p);
}

void PhysicParticleSystem::update(float dt) {
    for (PhysicParticle* p : particles_) p->update(dt);
}

float PhysicParticleSystem::frameRate() {
    const float measured = eng::Director::getInstance()->getFrameRate();
    // Before the first frame nothing is measured yet: nothing to hold the effect back.
    return measured > 0.f ? measured : MIN_FRAME_RATE;
}

bool PhysicParticleSystem::start(float x, float y, float width, float height, int n) {
    const float rate = frameRate();
    if (rate < MIN_FRAME_RATE) {
        ENG_LOG_REPEATED_INFO("frame rate %f too slow", (double)rate);
        return false;
    }
    int started = 0;
    for (PhysicParticle* p : particles_) {
        if (started >= n) break;
        if (!p->available()) continue;
        beforeSpawn(p);
        p->activate(x, y, static_cast<int>(width), static_cast<int>(height));
        ++started;
    }
    // True even when no particle was free; SkeletonExplosion counts its launches in beforeSpawn to
    // tell.
    return true;
}

void PhysicParticleSystem::reset() {
    for (PhysicParticle* p : particles_) p->deactivate();
}

int PhysicParticleSystem::activeCount() const {
    int n = 0;
    for (const PhysicParticle* p : particles_) n += p->available() ? 0 : 1;
    return n;
}
