#pragma once
// The player's state between runs: score record, coins, characters and
// switches, rewarded-video pacing. Members read the store when built, so the
// game data must be loaded before the first getInstance().
#include <memory>
#include <string>

#include "progression/ScoreInfo.h"
#include "state/AdsInfo.h"
#include "state/CoinsInfo.h"
#include "state/PlayerInfo.h"

class GameInfo {
public:
    /// The singleton, created on first use and never destroyed.
    static GameInfo* getInstance();

    ScoreInfo* getScoreInfo() const { return scoreInfo_.get(); }
    CoinsInfo* getCoinsInfo() const { return coinsInfo_.get(); }
    PlayerInfo* getPlayerInfo() const { return playerInfo_.get(); }
    AdsInfo* getRewardedVideoAdsInfo() const { return adsInfo_.get(); }

    /// Store key of a versioned value: `key` followed by the data file's
    /// "saveVersion" (the key alone when no gameplay data is loaded).
    static std::string getSaveKey(const std::string& key);

    /// Test hook: rebuilds every member from the store as a fresh launch
    /// would (after a test reopened the store or reloaded the game data).
    /// Pointers handed out before are freed.
    void reload();

private:
    GameInfo();
    void build();

    std::unique_ptr<ScoreInfo> scoreInfo_;
    std::unique_ptr<CoinsInfo> coinsInfo_;
    std::unique_ptr<PlayerInfo> playerInfo_;
    std::unique_ptr<AdsInfo> adsInfo_;
};
