#include "state/GameInfo.h"

#include "base/Log.h"
#include "data/Gamedata.h"
#include "data/GameplayData.h"

namespace {
bool gameDataLoaded() { return Gamedata::getInstance()->isLoaded(); }
}  // namespace

GameInfo* GameInfo::getInstance() {
    static GameInfo* instance = new GameInfo();
    if (!instance->builtWithData_ && gameDataLoaded()) instance->rebuildWithData();
    return instance;
}

GameInfo::GameInfo() { build(); }

void GameInfo::build() {
    builtWithData_ = gameDataLoaded();
    // Order matters: each member reads the store in its constructor.
    scoreInfo_ = std::make_unique<ScoreInfo>();
    coinsInfo_ = std::make_unique<CoinsInfo>();
    playerInfo_ = std::make_unique<PlayerInfo>();
    adsInfo_ = std::make_unique<AdsInfo>();
}

void GameInfo::rebuildWithData() {
    builtWithData_ = true;  // first: a member built below may reach getInstance()
    // What was read before came from unversioned keys; the pacing counter is in memory only.
    *scoreInfo_ = ScoreInfo();
    *coinsInfo_ = CoinsInfo();
    *playerInfo_ = PlayerInfo();
}

bool GameInfo::canSave(const char* what) {
    if (gameDataLoaded()) return true;
    eng::logWarning("%s not saved: the game data is not loaded yet", what ? what : "(value)");
    return false;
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
        // Expected while the intro runs (what it reads is read again once the data
        // is there); a warning once the data is loaded without its gameplay section.
        eng::logAt(gameDataLoaded() ? eng::LogLevel::warning : eng::LogLevel::debug,
                   "save key %s: no gameplay data, unversioned", key.c_str());
        return key;
    }
    return gameplay->getSaveKey(key);
}
