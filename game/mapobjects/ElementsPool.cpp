#include "mapobjects/ElementsPool.h"

Element* ElementsPool::spawnElement(const ElementData* data, float x, float y) {
    (void)data;
    (void)x;
    (void)y;
    return nullptr;  // no element in the pool yet
}

void ElementsPool::update(float dt) { (void)dt; }

void ElementsPool::reset() {}
