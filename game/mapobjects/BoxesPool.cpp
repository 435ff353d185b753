#include "mapobjects/BoxesPool.h"

Box* BoxesPool::spawnBox(const ObjectData* data, float x, float y) {
    (void)data;
    (void)x;
    (void)y;
    return nullptr;  // no crate in the pool yet
}

void BoxesPool::update(float dt) { (void)dt; }

void BoxesPool::reset() {}
