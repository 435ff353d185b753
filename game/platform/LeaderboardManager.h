#pragma once
// The leaderboard bridge: the best score goes to the leaderboard after every run
// and the game-over screen's button opens it. On Android the app's games service
// holds the leaderboard; on the desktop it is a local table of best scores kept
// in the save store.
#include <memory>
#include <string>

class LeaderboardManager {
public:
    /// What holds the leaderboard on this platform.
    class Backend {
    public:
        virtual ~Backend() = default;
        /// Called at scene set-up.
        virtual void signIn() {}
        virtual void submitScore(const std::string& leaderboardId, int score) = 0;
        virtual void showLeaderboards() = 0;
    };

    static LeaderboardManager* getInstance();

    /// Called at scene set-up.
    void signIn();
    /// Submits a score to the leaderboard `leaderboardId`.
    void reportScore(int score, const std::string& leaderboardId);
    /// Opens the leaderboard screen. Every identifier opens the same screen: it is not passed on.
    void showLeaderboard(const std::string& leaderboardId);

    /// The last score given to reportScore (-1 before any), for diagnostics.
    int getLastReportedScore() const { return lastReportedScore_; }

    /// Replaces the platform's back-end (tests).
    void setBackend(std::unique_ptr<Backend> backend);
    Backend* getBackend() const { return backend_.get(); }

private:
    LeaderboardManager();

    std::unique_ptr<Backend> backend_;
    int lastReportedScore_ = -1;
};
