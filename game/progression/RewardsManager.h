#pragma once
// The list of finished (collected persistent) rewards, saved under "reward"
// (not versioned) as a JSON array of ids, and the draw of a new gift.
#include <vector>

class Reward;

class RewardsManager {
public:
    static constexpr const char* REWARD_KEY = "reward";

    /// The singleton; loads the finished list when created.
    static RewardsManager* getInstance();

    /// Reads the stored list; unreadable text logs "parse error reward: ..."
    /// (with line and column), a value that is not an array a line naming the
    /// key, and both start the list afresh (empty: every persistent gift can
    /// be drawn again). Entries that are not integers are skipped, and an id
    /// met twice is kept once.
    void loadFinishedRewards();
    void saveFinishedRewards();
    bool isInFinishedRewards(int id) const;
    /// Lists a persistent reward's id once; non-persistent rewards never.
    void addToFinishedRewards(const Reward* reward);
    /// Empties the list and saves it: with the list still stored, the gifts
    /// that were listed could never be drawn again once the player's progress
    /// is cleared.
    void clearFinishedRewards();
    const std::vector<int>& getFinishedRewards() const { return finished_; }

    /// The rewards of one kind that are not finished, in array order.
    std::vector<Reward*> getRewardsByType(int type) const;
    /// A reward not finished, drawn by its "proba" weight; null when none.
    Reward* getNewReward() const;
    /// Start-up gift: collects every coins reward that is not finished (a
    /// persistent one therefore pays on the first launch only, a
    /// non-persistent one at every launch). The gameplay scene calls it once
    /// when it is set up.
    void collectCoinsRewards();

    /// The gift ceremony's claim: takes `cost` coins (a negative cost counts as
    /// 0) and gives the reward, in one store transaction (nested in the
    /// caller's, if any): the charge, the finished list and what the reward
    /// gives are stored together or not at all. Refused (false, nothing
    /// changes, logged) for no reward, a persistent reward already finished
    /// (a second claim of the same gift) or a balance below the cost.
    bool claimGift(Reward* reward, int cost);

    /// Pays coins won (a mission, a video, a gift): adds them to the balance
    /// and saves it at once, and counts them in the run stats' coins earned.
    /// Nothing for an amount of 0 or less.
    static void payCoins(int amount);

private:
    RewardsManager();
    std::vector<int> finished_;
};
