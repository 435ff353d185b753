#pragma once
// The player's state between runs: score record, coins, characters and
// switches, rewarded-video pacing. Members read the store when built, and
// most keys carry the save version of the game data, so the state belongs to
// the game data: touched before the data is loaded (the intro, a host asking
// for its run summary) it is built from the unversioned keys and built again,
// in place, on the first use once the data is loaded. Until then nothing is
// written: every save asks canSave() first.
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

    /// Whether a save may write to the store: only once the game data is
    /// loaded, since the save version comes from it (before, a versioned key
    /// would be written without its version). A refused save of `what` (the
    /// key or value it would write) is logged.
    static bool canSave(const char* what);

    /// Test hook: rebuilds every member from the store as a fresh launch
    /// would (after a test reopened the store or reloaded the game data).
    /// Pointers handed out before are freed.
    void reload();

private:
    GameInfo();
    void build();
    /// Reads the stored members again under the versioned keys, keeping their
    /// addresses (callers may hold them), once the game data is loaded.
    void rebuildWithData();

    bool builtWithData_ = false;  ///< members were read with the game data loaded

    std::unique_ptr<ScoreInfo> scoreInfo_;
    std::unique_ptr<CoinsInfo> coinsInfo_;
    std::unique_ptr<PlayerInfo> playerInfo_;
    std::unique_ptr<AdsInfo> adsInfo_;
};
