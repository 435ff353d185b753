/*
 * Moves objects between the free and placed lists without creating or deleting any. spawn
 * initialises a fitting free object and lists it as placed; update and reset send objects back
 * through release.
 */
#include "mapobjects/ObjectsPool.h"

#include "mapobjects/MapObject.h"

MapObject* ObjectsPool::spawn(const ObjectData* data, float x, float y) {
    for (std::size_t i = 0; i < free_.size(); ++i) {
        MapObject* object = free_[i];
        if (!isEligible(data, object)) continue;
        object->init(x, y, data);
        // Erasing keeps the order of the rest, so the search order stays stable.
        free_.erase(free_.begin() + static_cast<std::ptrdiff_t>(i));
        placed_.push_back(object);
        return object;
    }
    return nullptr;
}

void ObjectsPool::release(std::size_t placedIndex) {
    MapObject* object = placed_[placedIndex];
    object->reset();
    placed_.erase(placed_.begin() + static_cast<std::ptrdiff_t>(placedIndex));
    // Joins at the back: with A, B, C free, a spawned and released A comes after C.
    free_.push_back(object);
}

void ObjectsPool::release(MapObject* object) {
    for (std::size_t i = 0; i < placed_.size(); ++i)
        if (placed_[i] == object) return release(i);
}

void ObjectsPool::update(float dt) {
    // Backwards, so that freeing one keeps the rest of the walk valid.
    for (std::size_t i = placed_.size(); i-- > 0;) {
        placed_[i]->update(dt);
        if (placed_[i]->canRespawn()) release(i);
    }
}

void ObjectsPool::reset() {
    // Walking from the end, each erase shifts nothing.
    for (std::size_t i = placed_.size(); i-- > 0;) release(i);
}

void ObjectsPool::addFree(MapObject* object) { free_.push_back(object); }

void ObjectsPool::reserve(std::size_t count) {
    free_.reserve(count);
    placed_.reserve(count);
}
