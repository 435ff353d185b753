/*
 * Forwards sign-in, scores and the leaderboard screen to one owned back-end, built with the
 * singleton on first use; when it is null, calls still log.
 */
#include "platform/LeaderboardManager.h"

#include "base/Log.h"
#include "platform/PlatformBackends.h"

LeaderboardManager* LeaderboardManager::getInstance() {
    static LeaderboardManager* instance = new LeaderboardManager();
    return instance;
}

LeaderboardManager::LeaderboardManager() : backend_(platform::createLeaderboardBackend()) {}

// The previous back-end is destroyed here, so pointers from getBackend go stale.
void LeaderboardManager::setBackend(std::unique_ptr<Backend> backend) { backend_ = std::move(backend); }

void LeaderboardManager::signIn() {
    eng::logDebug("leaderboard: sign-in");
    if (backend_) backend_->signIn();
}

void LeaderboardManager::reportScore(int score, const std::string& leaderboardId) {
    // Stored even without a back-end, and the latest rather than the best: 80 then 50 leaves 50.
    lastReportedScore_ = score;
    eng::logDebug("leaderboard: submitScore %s %d", leaderboardId.c_str(), score);
    if (backend_) backend_->submitScore(leaderboardId, score);
}

void LeaderboardManager::showLeaderboard(const std::string& leaderboardId) {
    eng::logDebug("leaderboard: showLeaderboards (asked for %s)", leaderboardId.c_str());
    if (backend_) backend_->showLeaderboards();
}
