#include "state/GameInfo.h"

#include "base/Log.h"
#include "data/Gamedata.h"
#include "data/GameplayData.h"

GameInfo* GameInfo::getInstance() {
    static GameInfo* instance = new GameInfo();
    return instance;
}

GameInfo::GameInfo() { build(); }

void GameInfo::build() {
    // Order matters: each member reads the store in its constructor.
    scoreInfo_ = std::make_unique<ScoreInfo>();
    coinsInfo_ = std::make_unique<CoinsInfo>();
    playerInfo_ = std::make_unique<PlayerInfo>();
    adsInfo_ = std::make_unique<AdsInfo>();
}

void GameInfo::reload() {
    adsInfo_.reset();
    playerInfo_.reset();
    coinsInfo_.reset();
    scoreInfo_.reset();
    build();
}

std::string GameInfo::getSaveKey(const std::string& key) {
    const GameplayData* gameplay = Gamedata::getInstance()->getGameplayData();
    if (gameplay == nullptr) {
        eng::log("save key %s: no gameplay data, unversioned", key.c_str());
        return key;
    }
    return gameplay->getSaveKey(key);
}
