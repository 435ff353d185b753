#include "platform/AdsManager.h"

#include "base/Log.h"
#include "platform/PlatformBackends.h"

AdsManager* AdsManager::getInstance() {
    static AdsManager* instance = new AdsManager();
    return instance;
}

AdsManager::AdsManager() : backend_(platform::createAdsBackend()) {}

void AdsManager::setBackend(std::unique_ptr<Backend> backend) { backend_ = std::move(backend); }

void AdsManager::showAd(ADS_TYPE type, const std::string& placement, const std::string& rewardItem) {
    rewardItem_ = rewardItem;
    if (type != ADS_REWARDED_VIDEO) {
        eng::logDebug("AdsManager: ad type %d has nothing to show", static_cast<int>(type));
        return;
    }
    if (backend_) backend_->showVideo(placement);
}

bool AdsManager::isVideoAvailable() const { return backend_ && backend_->isVideoAvailable(); }

void AdsManager::onVideoCompleted() { pending_.fetch_add(1); }

void AdsManager::update(float dt) {
    if (backend_) backend_->update(dt);
    dispatchCompletions();
}

void AdsManager::dispatchCompletions() {
    // Taken all at once, so a completion that arrives meanwhile waits for the next frame
    // instead of being lost or paid twice.
    int due = pending_.exchange(0);
    for (; due > 0; --due) {
        if (!callback_) {
            eng::logDebug("AdsManager: a video was completed with no completion callback set");
            continue;
        }
        // A copy: the callback may set a new one while it runs.
        const CompletionCallback callback = callback_;
        ++paid_;
        callback(rewardItem_);
    }
}
