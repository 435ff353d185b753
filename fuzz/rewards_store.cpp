// The stored list of finished gifts, read from arbitrary bytes, then used: the
// ids read are unique; saved and read again they come back the same; a gift
// drawn is never a finished one; claiming it lists it (when persistent, weapons
// aside) and the list still reads back the same; a second claim of a listed
// gift is refused and charges nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "base/Log.h"
#include "data/Gamedata.h"
#include "io/KeyValueStore.h"
#include "progression/Reward.h"
#include "progression/RewardsManager.h"
#include "state/GameInfo.h"

namespace {

struct Setup {
    Setup() {
        eng::setLogSink([](const std::string&) {}, true);
        eng::KeyValueStore::getInstance().open(":memory:");
        Gamedata::getInstance()->initFromText(
            "{\"gameplay\": {\"saveVersion\": \"v1\"}, \"player\": {\"weapons\": [{}, {}]}, \"rewards\": ["
            "{\"type\": 0, \"skin\": \"a\", \"proba\": 3}, {\"type\": 9}, {\"type\": 0, \"skin\": \"b\", \"proba\": 1},"
            "{\"type\": 2, \"coins\": 5, \"persistant\": 0, \"proba\": 2}, {\"type\": 1, \"weapon\": 1, \"proba\": 1},"
            "{\"type\": 2, \"coins\": 7, \"proba\": 1}]}");
        GameInfo::getInstance()->reload();
    }
} setup;

void check(bool ok) {
    if (!ok) std::abort();
}

void roundTrip(RewardsManager* rewards) {
    const std::vector<int> held = rewards->getFinishedRewards();
    rewards->saveFinishedRewards();
    rewards->loadFinishedRewards();
    check(held == rewards->getFinishedRewards());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::KeyValueStore& kv = eng::KeyValueStore::getInstance();
    RewardsManager* rewards = RewardsManager::getInstance();
    const std::string text(reinterpret_cast<const char*>(data), size);

    kv.setStringForKey(RewardsManager::REWARD_KEY, text);
    rewards->loadFinishedRewards();
    const std::vector<int>& read = rewards->getFinishedRewards();
    check(std::set<int>(read.begin(), read.end()).size() == read.size());
    roundTrip(rewards);

    // The draw follows the first byte; the gift drawn is claimed twice.
    srand48(size > 0 ? data[0] : 0);
    Reward* gift = rewards->getNewReward();
    if (gift == nullptr) return 0;
    check(!rewards->isInFinishedRewards(gift->getId()));
    CoinsInfo* coins = GameInfo::getInstance()->getCoinsInfo();
    coins->addCoins(20);
    check(rewards->claimGift(gift, 10));
    // Weapons are never listed: they only arm the next run.
    const bool listed = gift->isPersistent() && gift->getType() != Reward::REWARD_WEAPON;
    check(rewards->isInFinishedRewards(gift->getId()) == listed);
    if (listed) {
        const int balance = coins->getCoins();
        check(!rewards->claimGift(gift, 10));
        check(coins->getCoins() == balance);
    }
    roundTrip(rewards);
    return 0;
}
