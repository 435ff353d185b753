/*
 * Plays a rewarded video as a countdown: showVideo fills remaining_, update drains it by frame
 * time, and the frame that empties it reports the completion to AdsManager.
 */
#include "platform/desktop/DesktopAdsBackend.h"

#include "base/Log.h"

namespace {
bool fakeVideos = false;
}

void DesktopAdsBackend::setFakeVideos(bool enabled) { fakeVideos = enabled; }
bool DesktopAdsBackend::fakeVideosEnabled() { return fakeVideos; }

bool DesktopAdsBackend::isVideoAvailable() const { return fakeVideos && !isPlaying(); }

void DesktopAdsBackend::showVideo(const std::string& placement) {
    if (!fakeVideos) {
        eng::logInfo("ads: no rewarded video for \"%s\" on the desktop (start with --fake-ads to fake one)",
                     placement.c_str());
        return;
    }
    if (isPlaying()) {
        eng::logInfo("ads: a fake video is already playing; \"%s\" ignored", placement.c_str());
        return;
    }
    eng::logInfo("ads: fake video for \"%s\" playing for %.0f s", placement.c_str(), FAKE_VIDEO_SECONDS);
    remaining_ = FAKE_VIDEO_SECONDS;
}

void DesktopAdsBackend::update(float dt) {
    // Written as a negation so that a NaN dt is refused too; it would fail the test below and
    // complete the video at once.
    if (!isPlaying() || !(dt > 0.f)) return;
    remaining_ -= dt;
    if (remaining_ > 0.f) return;
    // Zeroed before the callback, so a showVideo made from it finds isPlaying() false.
    remaining_ = 0.f;
    eng::logInfo("ads: fake video watched to the end");
    AdsManager::getInstance()->onVideoCompleted();
}
