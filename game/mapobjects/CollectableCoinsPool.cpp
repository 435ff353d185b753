/*
 * Holds a fixed set of coins built once and launched again and again. A coin's own visibility says
 * whether it is free, so the pool keeps no free list: launching, updating and counting each scan
 * the array.
 */
#include "mapobjects/CollectableCoinsPool.h"

#include <cstdlib>

#include "mapobjects/CollectableCoin.h"

CollectableCoinsPool::CollectableCoinsPool(eng::Node* layer, b2World* world) {
    if (!world) return;
    for (CollectableCoin*& coin : coins_) coin = new CollectableCoin(layer, world);
    // Set only once the coins exist: count_ bounds the loops below, so they touch no unbuilt
    // entry.
    count_ = POOL_SIZE;
}

CollectableCoinsPool::~CollectableCoinsPool() {
    for (CollectableCoin* coin : coins_) delete coin;
}

void CollectableCoinsPool::spawnCoin(const eng::Vec2& position) {
    // One remainder out of CHANCE launches a coin; launchCoin skips this draw.
    if (lrand48() % CHANCE != 1) return;
    launchCoin(position);
}

CollectableCoin* CollectableCoinsPool::launchCoin(const eng::Vec2& position) {
    for (int i = 0; i < count_; ++i) {
        if (coins_[i]->isActive()) continue;
        // Shows the sprite, so the next request in the same frame already passes over this coin.
        coins_[i]->spawn(position);
        return coins_[i];
    }
    return nullptr;  // all in the air: the request is dropped
}

void CollectableCoinsPool::update(float dt) {
    for (int i = 0; i < count_; ++i)
        if (coins_[i]->isActive()) coins_[i]->update(dt);
}

void CollectableCoinsPool::reset() {
    for (int i = 0; i < count_; ++i) coins_[i]->reset();
}

CollectableCoin* CollectableCoinsPool::getCoin(int index) const {
    return index >= 0 && index < count_ ? coins_[index] : nullptr;
}

int CollectableCoinsPool::getActiveCount() const {
    int n = 0;
    for (int i = 0; i < count_; ++i)
        if (coins_[i]->isActive()) ++n;
    return n;
}
