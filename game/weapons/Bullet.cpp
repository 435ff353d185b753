/*
 * Builds a projectile's sprite and body once, then switches it between parked and in flight for
 * each shot. The sprite's visibility doubles as the in-flight flag. fire stores the angle and
 * speed factor that launchAtTopSpeed and push read, so it has to come before them. Each update
 * lets the sprite follow the body and parks the projectile once the camera has lost it.
 */
#include "weapons/Bullet.h"

#include <cmath>

#include "2d/Node.h"
#include "2d/ParticleBatchNode.h"
#include "2d/ParticleSystem.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "base/Log.h"
#include "physics/PhysicNode.h"
#include "player/PlayerCamera.h"

namespace {
/// Side of the picture and body of a projectile whose frame is missing, pixels.
constexpr float FALLBACK_SIZE = 8.f;
constexpr float DEGREES_PER_RADIAN = 180.f / 3.14159f;

// A missing frame gives an empty sprite of 8 x 8 pixels, not null, so a box sized from the sprite
// still has an extent and the callers need no check.
eng::Sprite* makeSprite(const char* frame) {
    eng::Sprite* sprite = nullptr;
    if (eng::SpriteFrameCache::getInstance()->hasSpriteFrame(frame))
        sprite = eng::Sprite::createWithSpriteFrameName(frame);
    else
        eng::logWarning("projectile frame %s is missing", frame);
    if (!sprite) {
        sprite = eng::Sprite::create();
        sprite->setContentSize(eng::Size(FALLBACK_SIZE, FALLBACK_SIZE));
    }
    return sprite;
}
}  // namespace

Bullet::Bullet(eng::Node* layer, b2World* world, int bulletType, const BulletDef& def)
    : layer_(layer), bulletType_(bulletType) {
    sprite_ = makeSprite(def.frame);
    // The projectile's own reference keeps the sprite alive with or without a layer; the
    // destructor gives it back.
    sprite_->retain();
    sprite_->setScale(def.scale);
    sprite_->setAnchorPoint(def.anchor);
    if (layer_) layer_->addChild(sprite_, def.zOrder);

    if (def.circle)
        physic_ = PhysicNode::createCircle(sprite_, world, def.density, def.friction, def.restitution, true, this,
                                           def.diameter, def.category, def.mask, MAIN_FIXTURE, def.rotates, false);
    else
        physic_ = PhysicNode::createBox(sprite_, world, def.density, def.friction, def.restitution, true, this,
                                        def.width, def.height, def.category, def.mask, MAIN_FIXTURE, def.rotates,
                                        false);
    collisionType_ = def.category;
    if (physic_) {
        physic_->setBullet(true);  // fast and small: continuous collision keeps it out of walls
        physic_->enableGravity(def.gravity);
    }
    // Base part only: the kinds finish their own set-up and then park the projectile.
    if (physic_) {
        physic_->setEnabled(false);
        physic_->setPosition(PARKED, PARKED);
    }
    // Hidden means not in flight, so isEnabled answers false for a new projectile.
    sprite_->setVisible(false);
}

Bullet::~Bullet() {
    // The body was built around the sprite, so it goes first, while the sprite still exists.
    delete physic_;
    if (sprite_) {
        sprite_->removeFromParent();
        sprite_->release();
    }
}

void Bullet::collided(int ownFixtureId, Collider* other, int otherFixtureId) {
    (void)ownFixtureId;
    (void)other;
    (void)otherFixtureId;
}

bool Bullet::isCollisionActive() { return physic_ && physic_->isEnabled(); }

void Bullet::fire(float angle, float speed, int gunType) {
    setEnabled(true);
    angle_ = angle;
    speed_ = speed;
    gunType_ = gunType;
    // Angle 0 gives (0, speed), straight up; pi/2 gives (speed, 0), straight ahead.
    if (physic_) physic_->applyLinearImpulse(speed * std::sin(angle), speed * std::cos(angle));
    // At pi/2 the rotation comes to 0, so the picture has to be drawn facing right; at angle 0 it
    // is -90, a quarter turn to point up.
    sprite_->setRotation(angle * DEGREES_PER_RADIAN - 90.f);
}

bool Bullet::isEnabled() { return sprite_->isVisible(); }

void Bullet::update(float dt) {
    (void)dt;
    followBody();
}

bool Bullet::followBody() {
    // The body is updated first, so the camera test below uses this frame's position.
    if (physic_) physic_->update(0.f);
    if (isSeen()) return true;
    // A virtual call: a kind that overrides setEnabled gets its own switching-off done here too.
    setEnabled(false);
    return false;
}

bool Bullet::isSeen() {
    PlayerCamera* camera = PlayerCamera::getInstance();
    return !camera || camera->isVisible(getPosition(), margin_);
}

void Bullet::setCollisionFilter(unsigned short category, unsigned short mask) {
    if (physic_) physic_->setCollisionFilter(category, mask);
    // Kept in step with the filter even without a body, because those hit go by this type: the
    // jetpack loses life only to COLLISION_ENEMY_BULLET.
    collisionType_ = category;
}

void Bullet::setEnabled(bool on) {
    if (on) {
        if (physic_) physic_->setEnabled(true);
        sprite_->setVisible(true);
    } else {
        if (physic_) {
            physic_->setEnabled(false);
            // Moves the body directly and not through setPosition, so getLaunchPosition still
            // gives the muzzle of the last shot after parking.
            physic_->setPosition(PARKED, PARKED);
        }
        sprite_->setVisible(false);
    }
}

void Bullet::setPosition(float x, float y) {
    lastPosition_ = eng::Vec2(x, y);
    if (physic_)
        physic_->setPosition(x, y);
    else
        sprite_->setPosition(lastPosition_);
}

const eng::Vec2& Bullet::getPosition() { return physic_ ? physic_->getPosition() : sprite_->getPosition(); }

void Bullet::launchAtTopSpeed(float burst) {
    if (!physic_) return;
    const float sx = std::sin(angle_), cy = std::cos(angle_);
    physic_->applyLinearImpulse(speed_ * burst * sx, speed_ * burst * cy);
    // The caps keep the ratio of the impulse, so the direction holds: with speed 20, burst 5 and
    // angle pi/6 the impulse is about (50, 87) and the caps (10, 17). fabs is needed because a
    // shot to the left has a negative sine, while a cap is a size. Straight ahead the vertical cap
    // is almost 0, which keeps the flight level.
    physic_->setMaxSpeed(speed_ * std::fabs(sx), speed_ * std::fabs(cy));
    // Capped at once: the burst is far above the top speed, and uncapped it would carry
    // the projectile several metres through its first step.
    physic_->update(0.f);
}

void Bullet::push() {
    // Repeated calls add up, so only the caps set by launchAtTopSpeed hold the speed down.
    if (physic_) physic_->applyLinearImpulse(speed_ * std::sin(angle_), speed_ * std::cos(angle_));
}

eng::ParticleSystem* Bullet::makeEmitter(const char* file, const char* frame, eng::Node* parent, int zOrder) {
    eng::ParticleSystem* emitter = eng::ParticleSystem::create(file);
    if (!emitter) {
        eng::logWarning("projectile effect %s cannot be used: no particles", file);
        return nullptr;
    }
    // Held from here on, so the emitter survives even when neither a batch nor a layer takes it
    // below.
    emitter->retain();
    if (eng::SpriteFrameCache::getInstance()->hasSpriteFrame(frame))
        emitter->setSpriteFrame(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame));
    else
        eng::logWarning("particle frame %s is missing; %s keeps its own texture", frame, file);
    emitter->stopSystem();
    auto* batch = dynamic_cast<eng::ParticleBatchNode*>(parent);
    // A particle batch draws all its children with one texture, so the emitter joins only if its
    // own is the same. The test has to follow setSpriteFrame, which can change that texture. In a
    // batch zOrder is not used.
    if (batch && batch->getTexture() == emitter->getTexture())
        batch->addChild(emitter);
    else if (layer_)
        layer_->addChild(emitter, zOrder);
    return emitter;
}

// Takes the pointer by reference and nulls it, so a second call does nothing.
void Bullet::dropEmitter(eng::ParticleSystem*& emitter) {
    if (!emitter) return;
    emitter->removeFromParent();
    emitter->release();
    emitter = nullptr;
}
