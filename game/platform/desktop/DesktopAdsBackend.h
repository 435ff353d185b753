#pragma once
// Rewarded videos on the desktop. There is no ad network here, so by default
// no video is ever offered: a desktop player is never promised coins that
// cannot come. Started with the host's --fake-ads, a "video" is a countdown of
// FAKE_VIDEO_SECONDS of game time that then completes like a watched one, so
// the reward's whole path can be played and tested.
#include <string>

#include "platform/AdsManager.h"

class DesktopAdsBackend : public AdsManager::Backend {
public:
    /// Length of a fake video, seconds.
    static constexpr float FAKE_VIDEO_SECONDS = 3.f;

    /// For this process: whether fake videos are offered (the host's --fake-ads).
    static void setFakeVideos(bool enabled);
    static bool fakeVideosEnabled();

    bool isVideoAvailable() const override;
    void showVideo(const std::string& placement) override;
    void update(float dt) override;

    bool isPlaying() const { return remaining_ > 0.f; }

private:
    float remaining_ = 0.f;  ///< seconds left of the fake video playing, 0 when none
};
