#include "mapobjects/CollectableCoinsPool.h"

void CollectableCoinsPool::spawnCoin(const eng::Vec2& position) { (void)position; }

void CollectableCoinsPool::update(float dt) { (void)dt; }

void CollectableCoinsPool::reset() {}
