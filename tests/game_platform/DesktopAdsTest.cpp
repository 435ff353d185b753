// Rewarded videos on the desktop: none offered without --fake-ads, and a fake
// one pays the completion callback once, on the frame after its countdown.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Log.h"
#include "platform/AdsManager.h"
#include "platform/desktop/DesktopAdsBackend.h"

namespace {

// The manager is a singleton and the fake video switch is static, so both outlive a test. SetUp
// installs a new backend, and TearDown turns the switch off and removes the callback, which
// captures this fixture.
class DesktopAds : public ::testing::Test {
protected:
    void SetUp() override {
        eng::setLogSink([](const std::string&) {}, true);
        ads->setBackend(std::make_unique<DesktopAdsBackend>());
        ads->setCompletionCallback([this](const std::string& item) { paid.push_back(item); });
    }
    void TearDown() override {
        DesktopAdsBackend::setFakeVideos(false);
        ads->setCompletionCallback(nullptr);
        eng::clearLogSink();
    }
    /// Runs frames of 1/60 s for `seconds` of game time.
    void play(float seconds) {
        // The half rounds to the nearest frame; plain truncation would lose one when the product
        // falls just below a whole number. For example, 0.2 s gives 12 frames.
        for (int i = 0; i < static_cast<int>(seconds * 60.f + 0.5f); ++i) ads->update(1.f / 60.f);
    }
    AdsManager* ads = AdsManager::getInstance();
    std::vector<std::string> paid;
};

TEST_F(DesktopAds, WithoutFakeVideosNoVideoIsOfferedAndNoneEverPays) {
    EXPECT_FALSE(ads->isVideoAvailable());
    ads->showAd(AdsManager::ADS_REWARDED_VIDEO, "rewardedVideo", "default");
    play(DesktopAdsBackend::FAKE_VIDEO_SECONDS * 3.f);
    EXPECT_TRUE(paid.empty());
}

TEST_F(DesktopAds, AFakeVideoPaysOnceAfterItsCountdownAndTwoInARowPayTwice) {
    DesktopAdsBackend::setFakeVideos(true);
    ASSERT_TRUE(ads->isVideoAvailable());
    ads->showAd(AdsManager::ADS_REWARDED_VIDEO, "rewardedVideo", "default");
    EXPECT_FALSE(ads->isVideoAvailable()) << "one video at a time";
    // Stops 0.1 s short of the end; the next 0.2 s cross it, so the payment is pinned to a narrow
    // window.
    play(DesktopAdsBackend::FAKE_VIDEO_SECONDS - 0.1f);
    EXPECT_TRUE(paid.empty()) << "paid before the video ended";
    play(0.2f);
    EXPECT_EQ(paid, std::vector<std::string>({"default"}));
    play(DesktopAdsBackend::FAKE_VIDEO_SECONDS * 2.f);
    EXPECT_EQ(paid.size(), 1u) << "one video, one payment";

    EXPECT_TRUE(ads->isVideoAvailable());
    ads->showAd(AdsManager::ADS_REWARDED_VIDEO, "rewardedVideo", "default");
    // The request made during playback is dropped, not queued: the long run that follows brings
    // the total to two payments, not three.
    ads->showAd(AdsManager::ADS_REWARDED_VIDEO, "rewardedVideo", "default");  // asked twice while playing
    play(DesktopAdsBackend::FAKE_VIDEO_SECONDS * 3.f);
    EXPECT_EQ(paid, std::vector<std::string>({"default", "default"}));
}

}  // namespace
