/*
 * Gives the base offer a video reward that this view owns, and collects it directly on a claim.
 */
#include "ui/RewardedVideoView.h"

#include "progression/Reward.h"

RewardedVideoView* RewardedVideoView::create() { return eng::createAndInit<RewardedVideoView>(); }

RewardedVideoView::RewardedVideoView() = default;
RewardedVideoView::~RewardedVideoView() = default;

bool RewardedVideoView::init() {
    if (!RewardView::init()) return false;
    video_ = std::make_unique<VideoReward>();
    // Must follow the base init, which sets reward_ to null.
    setReward(video_.get());
    return true;
}

void RewardedVideoView::claimReward() {
    if (reward_) reward_->collect();
}
