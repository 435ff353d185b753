/*
 * Flies a straight bullet and decides what ends it. fire() launches it at top speed, update()
 * pushes it before the base update, and collided() switches it off on a target or an obstacle.
 * Obstacles may also set off the spark emitter, which is optional and can be null.
 */
#include "weapons/StandardBullet.h"

#include "2d/ParticleSystem.h"
#include "app/Director.h"

// Rocket::fire() passes this same value to its launch, so changing it alters rockets as well as
// bullets.
float StandardBullet::BULLET_BURST = 50.f;

namespace {
constexpr float DEGREES_PER_RADIAN = 180.f / 3.14159f;
}

BulletDef StandardBullet::definition() {
    BulletDef def;
    def.frame = FRAME;
    def.scale = SCALE;
    def.density = 50.f;
    def.friction = 0.f;
    def.restitution = 0.f;
    def.gravity = false;
    return def;
}

StandardBullet::StandardBullet(eng::Node* layer, b2World* world, eng::Node* sparksParent)
    : Bullet(layer, world, BULLET_STANDARD, definition()) {
    sparks_ = makeEmitter(SPARKS_FILE, SPARKS_FRAME, sparksParent, SPARKS_Z);
}

StandardBullet::~StandardBullet() { dropEmitter(sparks_); }

void StandardBullet::fire(float angle, float speed, int gunType) {
    Bullet::fire(angle, speed, gunType);
    launchAtTopSpeed(BULLET_BURST);
}

void StandardBullet::update(float dt) {
    push();
    Bullet::update(dt);
}

void StandardBullet::collided(int ownFixtureId, Collider* other, int otherFixtureId) {
    (void)ownFixtureId;
    (void)otherFixtureId;
    // A bullet whose collisions are off ignores further contacts, so it does not spark or switch
    // off again.
    if (!other || !isCollisionActive()) return;
    switch (other->getCollisionType()) {
        case COLLISION_ENEMY:
        case COLLISION_PLAYER:
        case COLLISION_VEHICLE:
            setEnabled(false);
            return;
        case COLLISION_GROUND:
        case COLLISION_ELEMENT:
            // Sparks are a luxury: a game that already falls behind goes without.
            if (sparks_ && eng::Director::getInstance()->getFrameRate() > SPARKS_MIN_FRAME_RATE) {
                // The sparks are placed while the bullet is still enabled, at the point where it
                // hit. At a frame rate of exactly 45 or less this is skipped, but the bullet still
                // ends below.
                sparks_->setPosition(getPosition());
                // Thrown back off the face hit, as if the bullet glanced off a wall.
                sparks_->setAngle(90.f + angle_ * DEGREES_PER_RADIAN);
                sparks_->resetSystem();
            }
            setEnabled(false);
            return;
        default:
            return;  // boxes, coins, shells, other projectiles: it flies on
    }
}
