#pragma once
// The coins that spring from broken ground: three coins built once, launched
// now and then from a block destroyed ahead of the hero (the chunk layer asks
// only for those), updated while in the air and put away at each run start.
#include <box2d/box2d.h>

#include <array>

#include "base/Types.h"

namespace eng {
class Node;
}
class CollectableCoin;

class CollectableCoinsPool {
public:
    /// Coins in the pool: at most this many are in the air at once.
    static constexpr int POOL_SIZE = 3;
    /// One spawn request in this many launches a coin.
    static constexpr long CHANCE = 20;

    /// The three coins, their sprites on `layer`, their bodies in `world`. Without a
    /// world (a test's stand-in pool) no coin is built and nothing is ever launched.
    CollectableCoinsPool(eng::Node* layer, b2World* world);
    virtual ~CollectableCoinsPool();
    CollectableCoinsPool(const CollectableCoinsPool&) = delete;
    CollectableCoinsPool& operator=(const CollectableCoinsPool&) = delete;

    /// Maybe launches a coin from a world position (pixels): one request in CHANCE
    /// does (a draw of 0..CHANCE-1 that comes out 1), if a coin is free.
    virtual void spawnCoin(const eng::Vec2& position);
    /// Once per frame: every coin in the air.
    virtual void update(float dt);
    /// Every coin put away (at each run start).
    virtual void reset();

    /// Launches the first coin not in the air from `position`, whatever the chance;
    /// null (and nothing happens) when all of them are up.
    CollectableCoin* launchCoin(const eng::Vec2& position);

    /// The coins, in the order they are tried; `index` in 0..getCoinCount()-1.
    CollectableCoin* getCoin(int index) const;
    int getCoinCount() const { return count_; }
    /// Coins in the air now.
    int getActiveCount() const;

private:
    std::array<CollectableCoin*, POOL_SIZE> coins_{};  ///< owned
    int count_ = 0;
};
