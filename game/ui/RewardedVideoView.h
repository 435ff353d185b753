#pragma once
// The offer of a rewarded video on the game-over screen: its button plays a
// video, and a video watched to the end pays coins (VideoReward).
#include <memory>

#include "ui/RewardView.h"

class VideoReward;

class RewardedVideoView : public RewardView {
public:
    static RewardedVideoView* create();
    RewardedVideoView();
    ~RewardedVideoView() override;
    /// As any offer, with its own video reward as the reward.
    bool init() override;

    std::string getDescStr() const override { return "Watch a video"; }
    eng::Color3B getBgColor() const override { return eng::Color3B(0, 125, 180); }
    /// Plays a video.
    void claimReward() override;
    std::string getButtonName() const override { return "gui/video_gift_1.png"; }
    std::string getButtonBlinkName() const override { return "gui/video_gift_2.png"; }

private:
    std::unique_ptr<VideoReward> video_;
};
