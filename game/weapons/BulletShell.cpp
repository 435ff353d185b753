/*
 * Throws a small physics box with its sprite out of a gun and hides it again once the camera has
 * left it behind. Sprite and body are built once, and the constructor ends in the put-away state.
 * After that, spawn wakes both and kicks the body, and update moves it and calls reset when it is
 * out of view. The body's enabled flag, or the sprite's visibility without a body, says whether
 * the shell is in play.
 */
#include "weapons/BulletShell.h"

#include <cstdlib>

#include "2d/Node.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "base/Log.h"
#include "physics/PhysicNode.h"
#include "player/PlayerCamera.h"

namespace {
/// Side of the picture of a shell whose frame is missing, pixels.
constexpr float FALLBACK_SIZE = 4.f;
}

BulletShell::BulletShell(eng::Node* layer, b2World* world) {
    if (eng::SpriteFrameCache::getInstance()->hasSpriteFrame(FRAME))
        sprite_ = eng::Sprite::createWithSpriteFrameName(FRAME);
    else
        eng::logWarning("shell frame %s is missing", FRAME);
    if (!sprite_) {
        sprite_ = eng::Sprite::create();
        sprite_->setContentSize(eng::Size(FALLBACK_SIZE, FALLBACK_SIZE));
    }
    sprite_->retain();
    sprite_->setScale(SCALE);
    if (layer) layer->addChild(sprite_, 0);

    const eng::Size size = sprite_->getContentSize();
    // The casts drop fractions: the fallback picture gives a box of 4 x 1.5 = 6 pixels a side,
    // while a side of 5 gives 7.
    physic_ = PhysicNode::createBox(sprite_, world, 10.f, 0.1f, 0.2f, true, this,
                                    static_cast<int>(size.width * BODY_SIZE_FACTOR),
                                    static_cast<int>(size.height * BODY_SIZE_FACTOR), COLLISION_BULLET_SHELL,
                                    MASK_BULLET_SHELL, MAIN_FIXTURE, true, false);
    if (physic_) physic_->enableGravity(true);
    reset();
}

BulletShell::~BulletShell() {
    // The body was built around the sprite, so it goes first, while the sprite is still held by
    // the constructor's retain.
    delete physic_;
    if (sprite_) {
        sprite_->removeFromParent();
        sprite_->release();
    }
}

void BulletShell::spawn(float x, float y) {
    sprite_->setVisible(true);
    if (!physic_) {
        sprite_->setPosition(eng::Vec2(x, y));
        return;
    }
    physic_->reset();
    physic_->setEnabled(true);
    physic_->setPosition(x, y);
    // lrand48 is not negative, so spin runs from -10 to 9, kickX from -1000 to 1999 and kickY from
    // 4000 to 11999. Divided by 600, the kick is about -1.7 to 3.3 m/s sideways and 6.7 to 20 m/s
    // upwards.
    const long a = lrand48();
    const long b = lrand48();
    const long spin = lrand48() % 20 - 10;
    const long kickX = a % 3000 - 1000;
    const long kickY = b % 8000 + 4000;
    // The kick is a change of speed, not a force: a shell of any size pops up alike
    // (at most about 4 metres above the gun at the world's gravity).
    b2Body* body = physic_->getBody();
    const float mass = body->GetMass();
    physic_->applyAngularForce(body->GetInertia() * static_cast<float>(spin) * SPIN_PER_UNIT);
    physic_->applyLinearImpulse(mass * static_cast<float>(kickX) / KICK_UNITS_PER_MPS,
                                mass * static_cast<float>(kickY) / KICK_UNITS_PER_MPS);
}

void BulletShell::update(float dt) {
    if (physic_) physic_->update(dt);
    PlayerCamera* camera = PlayerCamera::getInstance();
    // Without a camera the shell stays in play until someone else resets it.
    if (camera && !camera->isVisible(getPosition(), margin_)) reset();
}

bool BulletShell::isEnabled() const { return physic_ ? physic_->isEnabled() : sprite_->isVisible(); }

void BulletShell::reset() {
    if (physic_) physic_->setEnabled(false);
    sprite_->setVisible(false);
}

void BulletShell::collided(int ownFixtureId, Collider* other, int otherFixtureId) {
    (void)ownFixtureId;
    (void)other;
    (void)otherFixtureId;
}

const eng::Vec2& BulletShell::getPosition() {
    if (physic_) return physic_->getPosition();
    return sprite_->getPosition();
}
