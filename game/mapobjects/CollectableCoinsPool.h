#pragma once
// The coins that spring from broken ground. The coins themselves are not
// built yet, so no coin is ever placed.
#include <box2d/box2d.h>

#include "base/Types.h"

namespace eng {
class Node;
}

class CollectableCoinsPool {
public:
    CollectableCoinsPool(eng::Node* layer, b2World* world) : layer_(layer), world_(world) {}
    virtual ~CollectableCoinsPool() = default;
    CollectableCoinsPool(const CollectableCoinsPool&) = delete;
    CollectableCoinsPool& operator=(const CollectableCoinsPool&) = delete;

    /// Maybe places a coin at a world position (pixels): the chance is the coin pool's own.
    virtual void spawnCoin(const eng::Vec2& position);
    virtual void update(float dt);
    virtual void reset();

private:
    [[maybe_unused]] eng::Node* layer_;
    [[maybe_unused]] b2World* world_;
};
