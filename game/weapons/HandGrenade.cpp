/*
 * Gives a grenade its bouncing, spinning body and its blink between red and white, leaving the
 * fuse and blast to Grenade. One endless tint action is built with the object and serves every
 * throw. fire() restarts it, setEnabled(false) stops it and the destructor releases it.
 */
#include "weapons/HandGrenade.h"

#include <cstdlib>

#include "2d/Sprite.h"
#include "actions/ActionInterval.h"
#include "physics/PhysicNode.h"

BulletDef HandGrenade::definition() {
    BulletDef def;
    def.frame = FRAME;
    def.scale = SCALE;
    def.circle = true;
    def.diameter = DIAMETER;
    def.rotates = true;
    def.density = 50.f;
    def.friction = 0.1f;
    def.restitution = 0.5f;
    def.gravity = true;
    // Touches nothing until a gun gives it its filter.
    def.category = 0;
    def.mask = 0;
    return def;
}

HandGrenade::HandGrenade(eng::Node* layer, b2World* world)
    : Grenade(layer, world, BULLET_HAND_GRENADE, definition(), FUSE, RADIUS) {
    // Built once and run again at every throw: a throw never allocates an action.
    blink_ = eng::RepeatForever::create(eng::Sequence::createWithTwoActions(
        eng::TintTo::create(BLINK_TIME, 255, 0, 0), eng::TintTo::create(BLINK_TIME, 255, 255, 255)));
    // This reference keeps the action alive while no sprite runs it; the destructor gives it back.
    blink_->retain();
}

HandGrenade::~HandGrenade() {
    if (sprite_) sprite_->stopAction(blink_);
    if (blink_) blink_->release();
}

void HandGrenade::fire(float angle, float speed, int gunType) {
    Bullet::fire(angle, speed, gunType);
    // The draw is 0 to 19, so the spin runs from -10 to 9: 3 becomes -7.
    if (physic_) physic_->applyAngularForce(static_cast<float>(lrand48() % 20) - 10.f);
    sprite_->stopAction(blink_);
    sprite_->setColor(eng::Color3B::white());
    sprite_->runAction(blink_);
}

void HandGrenade::setEnabled(bool on) {
    Grenade::setEnabled(on);
    if (!on) {
        sprite_->stopAction(blink_);
        sprite_->setColor(eng::Color3B::white());
    }
}
