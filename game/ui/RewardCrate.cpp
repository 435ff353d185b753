#include "ui/RewardCrate.h"

#include "2d/Sprite.h"
#include "data/ObjectData.h"
#include "physics/ExplosiveSensor.h"
#include "physics/PhysicNode.h"

RewardCrate::RewardCrate(eng::Node* layer, b2World* world, const ElementData* data, Explosion* explosion)
    : Explosive(layer, world, data, explosion, false) {}

void RewardCrate::place(const eng::Vec2& position) {
    init(position.x, position.y, data_);
    if (sprite_) {
        sprite_->setPosition(position);
        sprite_->setVisible(true);
    }
}

void RewardCrate::update(float dt) {
    // The element's own update waits for the game camera to see it and then lets it fall:
    // the wall is a still picture until it blows.
    if (fuse_ > 0.f) {
        fuse_ -= dt;
        if (fuse_ <= 0.f) {
            fuse_ = 0.f;
            destroy();
        }
    }
    sensor_->update(dt);
    if (sensor_->getState() == ExplosiveSensor::STATE_DONE) recyclable_ = true;
    if (body_ && body_->isEnabled()) body_->update(dt);
}
