/*
 * Keeps the coin balance between 0 and INT_MAX, doing the sums in long long before clamping.
 * Changes stay in memory until saveCoins, which writes nothing while the game data isn't loaded.
 */
#include "state/CoinsInfo.h"

#include <algorithm>
#include <climits>

#include "events/CoinsBalanceEvent.h"
#include "io/KeyValueStore.h"
#include "state/GameInfo.h"

CoinsInfo::CoinsInfo() {
    const std::string key = GameInfo::getSaveKey(COINS_KEY);
    // A negative stored balance counts as 0.
    coins_ = std::max(0, eng::KeyValueStore::getInstance().getIntegerForKey(key.c_str(), 0));
}

void CoinsInfo::addCoins(int amount) {
    // Saturate instead of wrapping on absurd amounts.
    long long sum = static_cast<long long>(coins_) + amount;
    coins_ = static_cast<int>(std::clamp<long long>(sum, 0, INT_MAX));
    CoinsBalanceEvent event(amount);
    event.dispatch();
}

void CoinsInfo::removeCoins(int amount) {
    long long rest = static_cast<long long>(coins_) - amount;
    // Taking 50 from 30 leaves 0, yet the event carries 50.
    coins_ = static_cast<int>(std::clamp<long long>(rest, 0, INT_MAX));
    CoinsBalanceEvent event(amount);
    event.dispatch();
}

void CoinsInfo::saveCoins() {
    if (!GameInfo::canSave(COINS_KEY)) return;
    const std::string key = GameInfo::getSaveKey(COINS_KEY);
    eng::KeyValueStore::getInstance().setIntegerForKey(key.c_str(), coins_);
}
