#include "platform/LeaderboardManager.h"

#include "base/Log.h"

LeaderboardManager* LeaderboardManager::getInstance() {
    static LeaderboardManager* instance = new LeaderboardManager();
    return instance;
}

void LeaderboardManager::signIn() { eng::logDebug("leaderboard: sign-in (no games service on desktop)"); }

void LeaderboardManager::reportScore(int score, const std::string& leaderboardId) {
    lastReportedScore_ = score;
    eng::logDebug("leaderboard: submitScore %s %d", leaderboardId.c_str(), score);
}

void LeaderboardManager::showLeaderboard(const std::string& leaderboardId) {
    eng::logDebug("leaderboard: showLeaderboards (%s)", leaderboardId.c_str());
}
