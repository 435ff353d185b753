/*
 * Builds its crates up front, places them through the base class's spawn and keeps its own list to
 * release them at the end.
 */
#include "mapobjects/BoxesPool.h"

#include "mapobjects/Box.h"

BoxesPool::BoxesPool(eng::Node* layer, b2World* world) : ObjectsPool(layer, world) {
    initPool(Box::BOX_AMMO, BOX_COUNT);
}

BoxesPool::~BoxesPool() {
    for (Box* box : boxes_) {
        box->removeFromParent();
        // Drops the reference held since the crate was built; the layer's went with
        // removeFromParent.
        box->release();
    }
}

void BoxesPool::initPool(int kind, int count) {
    reserve(boxes_.size() + static_cast<std::size_t>(count));
    boxes_.reserve(boxes_.size() + static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Box* box = new Box(SKELETON, layer_, world_, kind);
        boxes_.push_back(box);
        addFree(box);
        box->reset();
    }
}

bool BoxesPool::isEligible(const ObjectData* data, MapObject* object) {
    (void)data;
    (void)object;
    return true;
}

Box* BoxesPool::spawnBox(const ObjectData* data, float x, float y) {
    if (!data) return nullptr;
    // The cast holds because initPool puts only Box objects on the free list.
    return static_cast<Box*>(spawn(data, x, y));
}
