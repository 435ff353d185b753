#pragma once
#include "events/BaseEvent.h"

class Reward;

/// COLLECT_REWARD: the player claims a reward.
class CollectRewardEvent : public BaseEvent {
public:
    explicit CollectRewardEvent(Reward* reward) : BaseEvent(COLLECT_REWARD), reward_(reward) {}
    Reward* getReward() const { return reward_; }

private:
    Reward* reward_;
};
