#pragma once
// The common part of the pools of map objects: every object is built once,
// when the gameplay scene is set up, and moves between a free list (searched
// front to back) and a placed list (in order of placement) for as long as the
// scene lives. Placing one only initialises an existing object.
#include <box2d/box2d.h>

#include <vector>

namespace eng {
class Node;
}
class MapObject;
class ObjectData;

class ObjectsPool {
public:
    ObjectsPool(eng::Node* layer, b2World* world) : layer_(layer), world_(world) {}
    virtual ~ObjectsPool() = default;
    ObjectsPool(const ObjectsPool&) = delete;
    ObjectsPool& operator=(const ObjectsPool&) = delete;

    /// Places the first free object that can play `data` at (x, y) pixels; null when none can.
    MapObject* spawn(const ObjectData* data, float x, float y);
    /// Once per frame: placed objects update; those that may go back are parked and freed.
    virtual void update(float dt);
    /// Start of a run: every placed object is parked and freed.
    virtual void reset();
    /// Parks `object` and frees it, if it is placed here.
    void release(MapObject* object);

    const std::vector<MapObject*>& getFreeObjects() const { return free_; }
    const std::vector<MapObject*>& getPlacedObjects() const { return placed_; }

protected:
    /// Whether `object` can play the record `data`.
    virtual bool isEligible(const ObjectData* data, MapObject* object) = 0;
    /// A new object joins the free list (the pool's owner keeps it alive).
    void addFree(MapObject* object);
    /// Room for `count` objects in both lists, so that moving them never allocates.
    void reserve(std::size_t count);

    eng::Node* layer_;
    b2World* world_;

private:
    void release(std::size_t placedIndex);
    std::vector<MapObject*> free_;
    std::vector<MapObject*> placed_;
};
