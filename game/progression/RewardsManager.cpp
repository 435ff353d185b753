/*
 * Remembers which persistent gifts were given, draws new ones and moves the coins involved.
 * claimGift charges the cost and calls the reward's collect, which for character and coins gifts
 * comes back here to list the id and save the list. From then on the draw and getRewardsByType
 * pass over that id. The list is read from the store when the singleton is created. Coins won go
 * through payCoins, which touches no list and so is static.
 */
#include "progression/RewardsManager.h"

#include <algorithm>
#include <cstdlib>

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "app/RunStats.h"
#include "base/Log.h"
#include "data/Gamedata.h"
#include "io/JsonText.h"
#include "io/KeyValueStore.h"
#include "progression/Reward.h"
#include "progression/RewardsData.h"
#include "state/GameInfo.h"

RewardsManager* RewardsManager::getInstance() {
    static RewardsManager* instance = new RewardsManager();
    return instance;
}

RewardsManager::RewardsManager() { loadFinishedRewards(); }

void RewardsManager::loadFinishedRewards() {
    const std::string text = eng::KeyValueStore::getInstance().getStringForKey(REWARD_KEY, "");
    // Emptied first, so both early returns leave no gift finished.
    finished_.clear();
    rapidjson::Document doc;
    if (!eng::parseJsonText(text, doc, REWARD_KEY)) return;  // logged, naming the key
    if (!doc.IsArray()) {
        eng::logWarning("%s: stored value is not an array; no gift is finished", REWARD_KEY);
        return;
    }
    int skipped = 0;
    for (const auto& entry : doc.GetArray()) {
        if (!entry.IsInt()) {
            ++skipped;
        } else if (!isInFinishedRewards(entry.GetInt())) {
            finished_.push_back(entry.GetInt());
        }
    }
    if (skipped > 0) eng::logWarning("%s: %d stored entries that are not ids skipped", REWARD_KEY, skipped);
}

void RewardsManager::saveFinishedRewards() {
    // Before the game data is loaded there are no rewards: saving would wipe the stored list.
    if (!GameInfo::canSave(REWARD_KEY)) return;
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 4);
    writer.StartArray();
    for (int id : finished_) writer.Int(id);
    writer.EndArray();
    eng::KeyValueStore::getInstance().setStringForKey(REWARD_KEY,
                                                      std::string(buffer.GetString(), buffer.GetSize()));
}

void RewardsManager::clearFinishedRewards() {
    finished_.clear();
    // When canSave refuses, only the list in memory is emptied and the stored text stays.
    saveFinishedRewards();
}

bool RewardsManager::isInFinishedRewards(int id) const {
    return std::find(finished_.begin(), finished_.end(), id) != finished_.end();
}

void RewardsManager::addToFinishedRewards(const Reward* reward) {
    if (reward == nullptr || !reward->isPersistent() || isInFinishedRewards(reward->getId())) return;
    finished_.push_back(reward->getId());
}

std::vector<Reward*> RewardsManager::getRewardsByType(int type) const {
    std::vector<Reward*> out;
    const RewardsData* data = Gamedata::getInstance()->getRewardsData();
    if (data == nullptr) return out;
    for (Reward* reward : data->getRewards()) {
        if (reward->getType() == type && !isInFinishedRewards(reward->getId())) out.push_back(reward);
    }
    return out;
}

Reward* RewardsManager::getNewReward() const {
    const RewardsData* data = Gamedata::getInstance()->getRewardsData();
    if (data == nullptr) return nullptr;
    // Same result as drawing from a list holding each reward's position
    // "proba" times, without building that list (a huge weight in the data
    // would otherwise cost that much memory).
    const std::vector<Reward*>& rewards = data->getRewards();
    // Wider than int, so that adding up several large weights does not overflow.
    unsigned long long total = 0;
    for (const Reward* reward : rewards) {
        if (reward->getProba() > 0 && !isInFinishedRewards(reward->getId())) total += reward->getProba();
    }
    if (total == 0) return nullptr;
    unsigned long long k = static_cast<unsigned long>(lrand48()) % total;
    // Walks the weights until k falls inside one. With weights 2, 0, 5 the total is 7; k = 4
    // passes the first and becomes 2, skips the second, and 2 < 5 picks the third. The skip test
    // must match the one used for the total: as k is below that total, the walk then ends on a
    // reward.
    for (Reward* reward : rewards) {
        if (reward->getProba() <= 0 || isInFinishedRewards(reward->getId())) continue;
        const auto weight = static_cast<unsigned long long>(reward->getProba());
        if (k < weight) return reward;
        k -= weight;
    }
    return nullptr;
}

void RewardsManager::collectCoinsRewards() {
    // The unfinished list is taken before collecting: collecting lists a
    // persistent reward as finished.
    for (Reward* reward : getRewardsByType(Reward::REWARD_COINS)) reward->collect();
}

bool RewardsManager::claimGift(Reward* reward, int cost) {
    if (reward == nullptr) {
        eng::logWarning("gift claim without a reward refused");
        return false;
    }
    // Non-persistent gifts pass this test however often they are claimed.
    if (reward->isPersistent() && isInFinishedRewards(reward->getId())) {
        eng::logWarning("gift %d is already given: claim refused", reward->getId());
        return false;
    }
    CoinsInfo* coins = GameInfo::getInstance()->getCoinsInfo();
    const int charge = cost > 0 ? cost : 0;
    if (coins->getCoins() < charge) {
        eng::logWarning("gift %d costs %d coins, the balance holds %d: claim refused", reward->getId(), charge,
                        coins->getCoins());
        return false;
    }
    // Opened after the last refusal, so a refused claim writes nothing. The cost is checked and
    // taken before the gift adds anything: with 50 coins, a cost of 30 and a gift of 100, the
    // balance goes from 50 to 20 to 120.
    eng::KeyValueStore::Batch claim;
    if (charge > 0) coins->removeCoins(charge);
    coins->saveCoins();
    reward->collect();
    return true;
}

void RewardsManager::payCoins(int amount) {
    // Also catches a coins gift whose record lacks an amount, which loads as -1.
    if (amount <= 0) return;
    CoinsInfo* coins = GameInfo::getInstance()->getCoinsInfo();
    coins->addCoins(amount);
    coins->saveCoins();
    // Counts gains only; the charge in claimGift is not subtracted from it.
    RunStats::get().coinsEarned += amount;
}
