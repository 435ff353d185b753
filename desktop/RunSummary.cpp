#include "RunSummary.h"

#include <algorithm>
#include <cstdio>

#include "app/Game.h"
#include "app/RunStats.h"
#include "player/Player.h"
#include "progression/ScoreInfo.h"
#include "state/CoinsInfo.h"
#include "state/GameInfo.h"

namespace host {

const char* stateName(int gameState) {
    switch (gameState) {
        case Game::GAME_STATE_TITLE: return "title";
        case Game::GAME_STATE_PLAYING: return "playing";
        case Game::GAME_STATE_GAME_OVER: return "game_over";
        default: return "none";
    }
}

void RunSummary::noteState(const std::string& s) {
    state = s;
    if (std::find(statesSeen.begin(), statesSeen.end(), s) == statesSeen.end()) statesSeen.push_back(s);
}

std::string RunSummary::toJson() const {
    double mean = 0.0, p99 = 0.0;
    if (!updateMs.empty()) {
        for (double v : updateMs) mean += v;
        mean /= (double)updateMs.size();
        std::vector<double> sorted(updateMs);
        std::sort(sorted.begin(), sorted.end());
        size_t idx = (size_t)((double)(sorted.size() - 1) * 0.99);
        p99 = sorted[idx];
    }
    const RunStats& stats = RunStats::get();
    const double physicsMean = stats.physicsSteps ? stats.physicsMsTotal / stats.physicsSteps : 0.0;

    std::string seen;
    for (size_t i = 0; i < statesSeen.size(); ++i) seen += (i ? ",\"" : "\"") + statesSeen[i] + "\"";

    GameInfo* info = GameInfo::getInstance();
    float heroX = 0.f;
    int lives = 0;
    if (Game* game = Game::current()) {
        if (Player* player = game->getPlayer()) {
            heroX = player->getPositionX();
            lives = player->getLife();
        }
    }
    char buf[1024];
    std::snprintf(buf, sizeof buf,
                  "{\"frames\":%d,\"seed\":%ld,\"scene\":\"%s\",\"state\":\"%s\",\"states_seen\":[%s],"
                  "\"update_ms_mean\":%.4f,\"update_ms_p99\":%.4f,\"allocs_in_play\":%llu,"
                  "\"physics_ms_mean\":%.4f,\"chunks_placed\":%d,\"difficulty\":%d,\"blocks_destroyed\":%d,"
                  "\"tiles_created\":%d,\"kills\":%d,\"score\":%d,\"coins\":%d,\"runs\":%d,"
                  "\"draw_calls\":%d,\"quads\":%d,\"hero_x\":%.1f,\"lives\":%d",
                  frames, seed, scene.c_str(), state.c_str(), seen.c_str(), mean, p99, allocsInPlay, physicsMean,
                  stats.chunksPlaced, stats.difficulty, stats.blocksDestroyed, stats.tilesCreated, stats.kills,
                  info->getScoreInfo()->getScore(), info->getCoinsInfo()->getCoins(), stats.runsStarted, drawCalls,
                  quads, heroX, lives);
    // The hero's pace: mean forward speed (units per second) and time below the stall speed,
    // both over the time of play while he is alive.
    char run[160];
    std::snprintf(run, sizeof run, ",\"run_speed_mean\":%.1f,\"stall_seconds\":%.2f,\"play_seconds\":%.2f",
                  stats.runSpeedMean(), stats.stallSeconds, stats.playSeconds);
    char weapons[64];
    std::snprintf(weapons, sizeof weapons, ",\"shots\":%d,\"explosions\":%d", stats.shots, stats.explosions);
    return std::string(buf) + run + weapons + "}";
}

}  // namespace host
