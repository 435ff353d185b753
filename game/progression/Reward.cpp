#include "progression/Reward.h"

#include "data/JsonHelper.h"
#include "progression/RewardsManager.h"
#include "state/GameInfo.h"

void Reward::collect() {
    RewardsManager* manager = RewardsManager::getInstance();
    manager->addToFinishedRewards(this);
    manager->saveFinishedRewards();
}

void Reward::loadFromJson(const rapidjson::Value& value) {
    description_ = JsonHelper::getString(value, REWARD_DESCRITION_FIELD);
    persistent_ = JsonHelper::getInt(value, PERSISTANT_FIELD) != 0;
    proba_ = JsonHelper::getInt(value, PROBA_FIELD);
}

void CharacterReward::collect() {
    Reward::collect();
    PlayerInfo* player = GameInfo::getInstance()->getPlayerInfo();
    player->addSkin(skin_);
    player->save();
}

void CharacterReward::loadFromJson(const rapidjson::Value& value) {
    Reward::loadFromJson(value);
    skin_ = JsonHelper::getString(value, "skin");
}

void WeaponReward::collect() { GameInfo::getInstance()->getPlayerInfo()->setNextWeaponIndex(weaponIndex_); }

void WeaponReward::loadFromJson(const rapidjson::Value& value) {
    Reward::loadFromJson(value);
    assetName_ = JsonHelper::getString(value, "asset");
    weaponIndex_ = JsonHelper::getInt(value, "weapon");
}

void CoinsReward::collect() {
    Reward::collect();
    CoinsInfo* coins = GameInfo::getInstance()->getCoinsInfo();
    coins->addCoins(coins_);
    coins->saveCoins();
}

void CoinsReward::loadFromJson(const rapidjson::Value& value) {
    Reward::loadFromJson(value);
    coins_ = JsonHelper::getInt(value, "coins");
}
