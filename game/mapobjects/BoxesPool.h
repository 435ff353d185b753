#pragma once
// The pool of crates placed by level chunks. The crates themselves are not
// built yet, so the pool is empty: every request places nothing and returns
// null, as a request that finds no free crate does.
#include <box2d/box2d.h>

namespace eng {
class Node;
}
class Box;
class ObjectData;

class BoxesPool {
public:
    BoxesPool(eng::Node* layer, b2World* world) : layer_(layer), world_(world) {}
    virtual ~BoxesPool() = default;
    BoxesPool(const BoxesPool&) = delete;
    BoxesPool& operator=(const BoxesPool&) = delete;

    /// Places a crate of that "boxes" record at (x, y) pixels; null for a null record or none free.
    virtual Box* spawnBox(const ObjectData* data, float x, float y);
    /// Once per frame: placed crates update, and the ones left behind go back.
    virtual void update(float dt);
    /// Start of a run: every placed crate goes back.
    virtual void reset();

private:
    [[maybe_unused]] eng::Node* layer_;
    [[maybe_unused]] b2World* world_;
};
