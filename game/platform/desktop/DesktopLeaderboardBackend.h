#pragma once
// The desktop's leaderboard back-end: submitted scores go to the local table
// (LocalLeaderboard) in the save store; showing the leaderboard writes the
// table to the log at info level.
#include <string>
#include <vector>

#include "platform/LeaderboardManager.h"
#include "platform/desktop/LocalLeaderboard.h"

class DesktopLeaderboardBackend : public LeaderboardManager::Backend {
public:
    /// Reads the table and says what it holds (info).
    void signIn() override;
    /// Adds the score, reached now, to the table.
    void submitScore(const std::string& leaderboardId, int score) override;
    void showLeaderboards() override;

    /// The lines showLeaderboards writes: "1. 1234  2024-05-01", best first;
    /// "no scores yet" for an empty table.
    static std::vector<std::string> describe(const std::vector<LocalLeaderboard::Entry>& entries);
};
