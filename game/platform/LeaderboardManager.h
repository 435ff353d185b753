#pragma once
// The leaderboard bridge. On Android it reaches the app's games service; this
// desktop form has no service and only logs what it would send.
#include <string>

class LeaderboardManager {
public:
    static LeaderboardManager* getInstance();

    /// Called at scene set-up; nothing to do here beyond a log line.
    void signIn();
    /// Submits a score to the leaderboard `leaderboardId`.
    void reportScore(int score, const std::string& leaderboardId);
    /// Opens the leaderboard screen (the identifier is not passed on).
    void showLeaderboard(const std::string& leaderboardId);

    /// The last score given to reportScore (-1 before any), for diagnostics.
    int getLastReportedScore() const { return lastReportedScore_; }

private:
    LeaderboardManager() = default;
    int lastReportedScore_ = -1;
};
