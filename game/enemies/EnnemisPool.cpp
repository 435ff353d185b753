#include "enemies/EnnemisPool.h"

void EnnemisPool::init(eng::Node* target, eng::Node* layer, b2World* world, Blood* blood, BulletsPool* bullets) {
    target_ = target;
    layer_ = layer;
    world_ = world;
    blood_ = blood;
    bullets_ = bullets;
}

Ennemy* EnnemisPool::spawnEnnemy(const EnnemiData* data, const eng::Vec2& position) {
    (void)data;
    (void)position;
    // No enemy has been built into the pool, so none is free.
    return nullptr;
}

void EnnemisPool::update(float dt) { (void)dt; }

void EnnemisPool::reset(eng::Node* target) { target_ = target; }

void EnnemisPool::clearTarget() { target_ = nullptr; }
