#pragma once
// The back-ends of this platform's bridges. Each platform's folder (desktop/,
// jni/) defines these; a build links exactly one of them.
#include <memory>

#include "platform/AdsManager.h"
#include "platform/LeaderboardManager.h"
#include "platform/RatingManager.h"

namespace platform {

std::unique_ptr<AdsManager::Backend> createAdsBackend();
std::unique_ptr<LeaderboardManager::Backend> createLeaderboardBackend();
std::unique_ptr<RatingManager::Backend> createRatingBackend();

}  // namespace platform
