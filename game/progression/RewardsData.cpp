/*
 * Builds gift objects from the JSON array, picking the class by the record's type, and owns them
 * until the destructor deletes them; the pointers it hands out are borrowed.
 */
#include "progression/RewardsData.h"

#include "data/JsonHelper.h"
#include "progression/Reward.h"

RewardsData::~RewardsData() {
    for (Reward* reward : rewards_) delete reward;
}

void RewardsData::loadJson(const rapidjson::Value& array) {
    if (!array.IsArray()) return;
    for (rapidjson::SizeType i = 0; i < array.Size(); ++i) {
        const rapidjson::Value& element = array[i];
        // The id is the array position, not the place in rewards_: types 2, 9, 0 give two rewards
        // with ids 0 and 2. RewardsManager stores these ids, so reordering the records changes
        // which gift a saved id means.
        const int id = static_cast<int>(i);
        Reward* reward = nullptr;
        switch (JsonHelper::getInt(element, Reward::TYPE_FIELD)) {
            case Reward::REWARD_CHARACTER: reward = new CharacterReward(id); break;
            case Reward::REWARD_WEAPON: reward = new WeaponReward(id); break;
            case Reward::REWARD_COINS: reward = new CoinsReward(id); break;
            default: continue;
        }
        reward->loadFromJson(element);
        rewards_.push_back(reward);
    }
}

std::vector<Reward*> RewardsData::getRewardsByType(int type) const {
    std::vector<Reward*> out;
    for (Reward* reward : rewards_) {
        if (reward->getType() == type) out.push_back(reward);
    }
    return out;
}
