#include "platform/desktop/DesktopLeaderboardBackend.h"

#include <ctime>

#include "base/Log.h"
#include "io/KeyValueStore.h"
#include "state/GameInfo.h"

void DesktopLeaderboardBackend::signIn() {
    const auto entries = LocalLeaderboard::load(eng::KeyValueStore::getInstance());
    if (entries.empty())
        eng::logInfo("leaderboard: the local table is empty");
    else
        eng::logInfo("leaderboard: %zu local scores, best %d on %s", entries.size(), entries.front().score,
                     LocalLeaderboard::formatDate(entries.front().time).c_str());
}

void DesktopLeaderboardBackend::submitScore(const std::string& leaderboardId, int score) {
    (void)leaderboardId;  // one local table for every identifier
    // Before the game data is loaded the best score was read under another key than the
    // game's own (no save version yet): it is no record of this game, and nothing is written.
    if (!GameInfo::canSave(LocalLeaderboard::KEY)) return;
    eng::KeyValueStore& store = eng::KeyValueStore::getInstance();
    if (LocalLeaderboard::submit(store, score, static_cast<int64_t>(std::time(nullptr))))
        eng::logInfo("leaderboard: %d entered the local table", score);
}

std::vector<std::string> DesktopLeaderboardBackend::describe(const std::vector<LocalLeaderboard::Entry>& entries) {
    std::vector<std::string> lines;
    if (entries.empty()) lines.push_back("no scores yet");
    int rank = 1;
    for (const auto& e : entries)
        lines.push_back(std::to_string(rank++) + ". " + std::to_string(e.score) + "  " +
                        LocalLeaderboard::formatDate(e.time));
    return lines;
}

void DesktopLeaderboardBackend::showLeaderboards() {
    const auto entries = LocalLeaderboard::load(eng::KeyValueStore::getInstance());
    eng::logInfo("leaderboard: best scores on this machine");
    for (const std::string& line : describe(entries)) eng::logInfo("  %s", line.c_str());
}
