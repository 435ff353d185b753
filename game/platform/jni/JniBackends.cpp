// The bridges on Android: each call goes to a static method of the app's Java
// side through JniHelpers. A missing class or method only skips the call.
#include "platform/PlatformBackends.h"
#include "platform/jni/JavaClasses.h"
#include "platform/jni/JniHelpers.h"

namespace {

class JniAdsBackend : public AdsManager::Backend {
public:
    // The Java side knows whether its ad network has a video; it answers showAdd either way.
    bool isVideoAvailable() const override { return true; }
    void showVideo(const std::string& placement) override {
        JniHelpers::jniCommonVoidCall("showAdd", java_classes::ADS_MANAGER, placement);
    }
};

class JniLeaderboardBackend : public LeaderboardManager::Backend {
public:
    // The games service signs in on the Java side when the app starts.
    void submitScore(const std::string& leaderboardId, int score) override {
        JniHelpers::jniCommonVoidCall("submitScore", java_classes::GOOGLE_PLAY_UTILS, leaderboardId, score);
    }
    void showLeaderboards() override {
        JniHelpers::jniCommonVoidCall("showLeaderboards", java_classes::GOOGLE_PLAY_UTILS);
    }
};

class JniRatingBackend : public RatingManager::Backend {
public:
    void init() override { JniHelpers::jniCommonVoidCall("init", java_classes::RATING_PROMPT); }
    void showIfNeeded() override { JniHelpers::jniCommonVoidCall("showIfNeeded", java_classes::RATING_PROMPT); }
};

}  // namespace

namespace platform {

std::unique_ptr<AdsManager::Backend> createAdsBackend() { return std::make_unique<JniAdsBackend>(); }

std::unique_ptr<LeaderboardManager::Backend> createLeaderboardBackend() {
    return std::make_unique<JniLeaderboardBackend>();
}

std::unique_ptr<RatingManager::Backend> createRatingBackend() { return std::make_unique<JniRatingBackend>(); }

}  // namespace platform
