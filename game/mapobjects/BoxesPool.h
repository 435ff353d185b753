#pragma once
// The crates placed by level chunks: five of them, built once with the
// gameplay scene as ammunition crates and parked. Any crate can play any kind:
// a placement takes the first parked one and dresses it for the record. A
// request while all five are placed places nothing.
#include <box2d/box2d.h>

#include <vector>

#include "mapobjects/ObjectsPool.h"

namespace eng {
class Node;
}
class Box;
class ObjectData;

class BoxesPool : public ObjectsPool {
public:
    /// Crates in the pool.
    static constexpr int BOX_COUNT = 5;
    /// The skeleton every crate is built with.
    static constexpr const char* SKELETON = "box";

    /// Builds the crates on `layer` in `world`, all parked.
    BoxesPool(eng::Node* layer, b2World* world);
    ~BoxesPool() override;

    /// Places a crate of that "boxes" record at (x, y) pixels; null for a null record or none free.
    virtual Box* spawnBox(const ObjectData* data, float x, float y);

    /// Every crate, placed or not, in the order they were built.
    const std::vector<Box*>& getBoxes() const { return boxes_; }

protected:
    /// Any crate plays any record.
    bool isEligible(const ObjectData* data, MapObject* object) override;

private:
    /// Builds `count` crates of `kind`, each parked and free.
    void initPool(int kind, int count);

    std::vector<Box*> boxes_;  ///< owned (one reference each; the layer holds another)
};
