#pragma once
// The pool of elements (props, explosive barrels, mines) placed by level
// chunks. The elements themselves are not built yet, so the pool is empty:
// every request places nothing and returns null.
#include <box2d/box2d.h>

namespace eng {
class Node;
}
class Element;
class ElementData;
class Explosion;

class ElementsPool {
public:
    ElementsPool(eng::Node* layer, b2World* world, Explosion* explosion)
        : layer_(layer), world_(world), explosion_(explosion) {}
    virtual ~ElementsPool() = default;
    ElementsPool(const ElementsPool&) = delete;
    ElementsPool& operator=(const ElementsPool&) = delete;

    /// Places an element of that "elements" record at (x, y) pixels; null when none can play it.
    virtual Element* spawnElement(const ElementData* data, float x, float y);
    virtual void update(float dt);
    virtual void reset();

private:
    [[maybe_unused]] eng::Node* layer_;
    [[maybe_unused]] b2World* world_;
    [[maybe_unused]] Explosion* explosion_;
};
