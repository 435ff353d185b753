#pragma once
// The "rewards" section: the gifts in array order. Owns its rewards.
#include <vector>

#include <rapidjson/document.h>

class Reward;

class RewardsData {
public:
    RewardsData() = default;
    RewardsData(const RewardsData&) = delete;
    RewardsData& operator=(const RewardsData&) = delete;
    ~RewardsData();

    /// Element i of kind 0, 1 or 2 becomes a reward with id i; other kinds are
    /// skipped (their position still counts for the ids).
    void loadJson(const rapidjson::Value& array);

    const std::vector<Reward*>& getRewards() const { return rewards_; }
    /// The rewards of one kind, in array order.
    std::vector<Reward*> getRewardsByType(int type) const;

private:
    std::vector<Reward*> rewards_;
};
