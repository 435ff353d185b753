// The desktop's bridges: fake or no rewarded videos, a local leaderboard, and
// no rating prompt (there is no store to rate the game in).
#include "base/Log.h"
#include "platform/PlatformBackends.h"
#include "platform/desktop/DesktopAdsBackend.h"
#include "platform/desktop/DesktopLeaderboardBackend.h"

namespace {

class DesktopRatingBackend : public RatingManager::Backend {
public:
    void showIfNeeded() override { eng::logDebug("rating: no rating prompt on the desktop"); }
};

}  // namespace

namespace platform {

std::unique_ptr<AdsManager::Backend> createAdsBackend() { return std::make_unique<DesktopAdsBackend>(); }

std::unique_ptr<LeaderboardManager::Backend> createLeaderboardBackend() {
    return std::make_unique<DesktopLeaderboardBackend>();
}

std::unique_ptr<RatingManager::Backend> createRatingBackend() { return std::make_unique<DesktopRatingBackend>(); }

}  // namespace platform
