/*
 * Gives each kind of gift its effect and reads its fields from JSON. Character and coins gifts
 * first run the base collect, which lists them through RewardsManager, then hand over the skin or
 * the coins. The weapon gift just sets an index for the next run, and the video only starts an ad:
 * its coins come later, through a static call-back.
 */
#include "progression/Reward.h"

#include "base/Log.h"
#include "data/Gamedata.h"
#include "data/GameplayData.h"
#include "data/JsonHelper.h"
#include "data/PlayerData.h"
#include "io/KeyValueStore.h"
#include "platform/AdsManager.h"
#include "progression/RewardsManager.h"
#include "state/GameInfo.h"

void Reward::collect() {
    eng::KeyValueStore::Batch collect;
    RewardsManager* manager = RewardsManager::getInstance();
    // A non-persistent reward is not added, so the save then writes the list unchanged.
    manager->addToFinishedRewards(this);
    manager->saveFinishedRewards();
}

void Reward::loadFromJson(const rapidjson::Value& value) {
    description_ = JsonHelper::getString(value, REWARD_DESCRITION_FIELD);
    persistent_ = JsonHelper::getInt(value, PERSISTANT_FIELD) != 0;
    proba_ = JsonHelper::getInt(value, PROBA_FIELD);
}

void CharacterReward::collect() {
    // Opened before the base call, whose own batch then nests in this one; otherwise the listing
    // could be stored without the skin.
    eng::KeyValueStore::Batch collect;
    Reward::collect();
    PlayerInfo* player = GameInfo::getInstance()->getPlayerInfo();
    // Given again (its listing lost with an unreadable store value), a skin owned is not
    // owned twice.
    if (!player->hasSkin(skin_)) player->addSkin(skin_);
    player->save();
}

void CharacterReward::loadFromJson(const rapidjson::Value& value) {
    Reward::loadFromJson(value);
    skin_ = JsonHelper::getString(value, "skin");
}

void WeaponReward::collect() {
    const PlayerData* player = Gamedata::getInstance()->getPlayerData();
    // With 3 weapons, 0 to 2 pass; a missing field was read as -1 and is refused here.
    if (player == nullptr || weaponIndex_ < 0 || weaponIndex_ >= player->getWeaponsCount()) {
        eng::logWarning("weapon reward %d: weapon %d is not in the player data, ignored", getId(), weaponIndex_);
        return;
    }
    GameInfo::getInstance()->getPlayerInfo()->setNextWeaponIndex(weaponIndex_);
}

void WeaponReward::loadFromJson(const rapidjson::Value& value) {
    Reward::loadFromJson(value);
    assetName_ = JsonHelper::getString(value, "asset");
    weaponIndex_ = JsonHelper::getInt(value, "weapon");
}

void CoinsReward::collect() {
    eng::KeyValueStore::Batch collect;
    Reward::collect();
    RewardsManager::payCoins(coins_);
}

void CoinsReward::loadFromJson(const rapidjson::Value& value) {
    Reward::loadFromJson(value);
    coins_ = JsonHelper::getInt(value, "coins");
}

void VideoReward::collect() {
    AdsManager* ads = AdsManager::getInstance();
    // Set before the ad is requested, so a completion finds it in place.
    ads->setCompletionCallback(&VideoReward::onVideoCompleted);
    ads->showAd(AdsManager::ADS_REWARDED_VIDEO, PLACEMENT, REWARD_ITEM);
}

void VideoReward::onVideoCompleted(const std::string& rewardItem) {
    if (rewardItem != REWARD_ITEM) {
        eng::logDebug("video completed for \"%s\": nothing to pay", rewardItem.c_str());
        return;
    }
    const GameplayData* gameplay = Gamedata::getInstance()->getGameplayData();
    // Missing gameplay data counts as a reward of 0 and ends in the warning below.
    const int amount = gameplay ? gameplay->getVideoReward() : 0;
    if (amount <= 0) {
        eng::logWarning("video completed: the video reward is %d coins, nothing paid", amount);
        return;
    }
    RewardsManager::payCoins(amount);
}
