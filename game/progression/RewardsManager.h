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
    /// key, and both leave the list unchanged.
    void loadFinishedRewards();
    void saveFinishedRewards();
    bool isInFinishedRewards(int id) const;
    /// Lists a persistent reward's id once; non-persistent rewards never.
    void addToFinishedRewards(const Reward* reward);
    /// Empties the list in memory only.
    void clearFinishedRewards() { finished_.clear(); }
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

private:
    RewardsManager();
    std::vector<int> finished_;
};
