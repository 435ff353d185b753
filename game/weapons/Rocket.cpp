/*
 * Flies a rocket under its own thrust and keeps a smoke emitter in step with it. fire() launches
 * it and restarts the smoke, and update() pushes it and moves the smoke for as long as state_ is
 * STATE_FLYING. A contact that counts leads to explode(), which, like setEnabled(false), stops the
 * smoke. The emitter may be null, so each use checks it first.
 */
#include "weapons/Rocket.h"

#include "2d/ParticleSystem.h"
#include "weapons/StandardBullet.h"

namespace {
constexpr float DEGREES_PER_RADIAN = 180.f / 3.14159f;
}

BulletDef Rocket::definition() {
    BulletDef def;
    def.frame = FRAME;
    def.scale = SCALE;
    def.zOrder = Z_ORDER;
    def.anchor = eng::Vec2(0.f, 0.5f);  // the body sits at the tail, the nose points along the shot
    def.width = WIDTH;
    def.height = HEIGHT;
    def.density = 50.f;
    def.friction = 0.1f;
    def.restitution = 0.5f;
    def.gravity = false;
    return def;
}

Rocket::Rocket(eng::Node* layer, b2World* world, eng::Node* smokeParent)
    : Grenade(layer, world, BULLET_ROCKET, definition(), FUSE, RADIUS) {
    smoke_ = makeEmitter(SMOKE_FILE, SMOKE_FRAME, smokeParent, SMOKE_Z);
}

Rocket::~Rocket() { dropEmitter(smoke_); }

void Rocket::fire(float angle, float speed, int gunType) {
    Bullet::fire(angle, speed, gunType);
    launchAtTopSpeed(StandardBullet::BULLET_BURST);
    if (smoke_) {
        smoke_->setPosition(getPosition());
        // The emitter takes degrees while the shot angle is in radians: 1.5708 becomes about 90.
        smoke_->setAngle(angle * DEGREES_PER_RADIAN);
        smoke_->resetSystem();
    }
}

void Rocket::update(float dt) {
    // The motor burns only in flight: a blast stays where the rocket hit.
    if (state_ == STATE_FLYING) push();
    Grenade::update(dt);
    // state_ is read again because Grenade::update() runs in between, and the smoke follows only a
    // rocket still in flight.
    if (smoke_ && state_ == STATE_FLYING) smoke_->setPosition(getPosition());
}

void Rocket::collided(int ownFixtureId, Collider* other, int otherFixtureId) {
    (void)otherFixtureId;
    // Only the rocket's main body sets it off; touches by its other fixtures are ignored.
    if (ownFixtureId != MAIN_FIXTURE || !other) return;
    if (state_ == STATE_FLYING && explodesOnContactWith(other->getCollisionType())) explode();
}

void Rocket::explode() {
    Grenade::explode();
    if (smoke_) smoke_->stopSystem();
}

void Rocket::setEnabled(bool on) {
    Grenade::setEnabled(on);
    if (!on && smoke_) smoke_->stopSystem();
}
