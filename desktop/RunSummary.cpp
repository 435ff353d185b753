#include "RunSummary.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "app/Game.h"
#include "app/RunStats.h"
#include "backgrounds/AmbiantManager.h"
#include "enemies/Ennemy.h"
#include "player/Player.h"
#include "progression/ScoreInfo.h"
#include "state/CoinsInfo.h"
#include "state/GameInfo.h"
#include "ui/PauseLayer.h"
#include "vehicles/Vehicle.h"

namespace host {

namespace {
/// Set while the program's static objects are made, before main: the process start, near enough.
const std::chrono::steady_clock::time_point g_processStart = std::chrono::steady_clock::now();
}  // namespace

double msSinceProcessStart() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g_processStart).count();
}

namespace {
double meanOf(const std::vector<double>& v) {
    if (v.empty()) return 0.0;
    double sum = 0.0;
    for (double x : v) sum += x;
    return sum / (double)v.size();
}

double p99Of(const std::vector<double>& v) {
    if (v.empty()) return 0.0;
    std::vector<double> sorted(v);
    std::sort(sorted.begin(), sorted.end());
    return sorted[(size_t)((double)(sorted.size() - 1) * 0.99)];
}
}  // namespace

double StateTimes::updateMean() const { return meanOf(updateMs); }

double StateTimes::updateP99() const { return p99Of(updateMs); }

double StateTimes::physicsMean() const { return physicsSteps ? physicsMs / physicsSteps : 0.0; }

void RunSummary::reserve(size_t n) {
    for (StateTimes* t : {&play, &title, &gameOver}) t->updateMs.reserve(n);
    frameMs.reserve(n);
}

void RunSummary::noteFrame(int gameState, double updateMs, double physicsMs, int physicsSteps) {
    StateTimes* times = nullptr;
    switch (gameState) {
        case Game::GAME_STATE_PLAYING: times = &play; break;
        case Game::GAME_STATE_TITLE: times = &title; break;
        case Game::GAME_STATE_GAME_OVER: times = &gameOver; break;
        default: break;
    }
    if (times) {
        times->updateMs.push_back(updateMs);
        times->physicsMs += physicsMs;
        times->physicsSteps += physicsSteps;
    }
    if (startupMs < 0.0 && gameState == Game::GAME_STATE_TITLE) startupMs = msSinceProcessStart();
}

const char* stateName(int gameState) {
    switch (gameState) {
        case Game::GAME_STATE_TITLE: return "title";
        case Game::GAME_STATE_PLAYING: {
            // A run behind the pause screen is frozen: the summary tells it apart.
            const Game* game = Game::current();
            const PauseLayer* pause = game ? game->getPauseLayer() : nullptr;
            return pause && pause->isDisplayed() ? "paused" : "playing";
        }
        case Game::GAME_STATE_GAME_OVER: return "game_over";
        default: return "none";
    }
}

void RunSummary::noteState(const std::string& s) {
    state = s;
    if (std::find(statesSeen.begin(), statesSeen.end(), s) == statesSeen.end()) statesSeen.push_back(s);
}

std::string RunSummary::toJson() const {
    const RunStats& stats = RunStats::get();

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
    // A windowed run also tells the time between its frames (display rate, vertical sync).
    char window[96] = "";
    if (!frameMs.empty())
        std::snprintf(window, sizeof window, ",\"frame_ms_mean\":%.3f,\"frame_ms_p99\":%.3f", meanOf(frameMs),
                      p99Of(frameMs));
    char buf[1024];
    std::snprintf(buf, sizeof buf,
                  "{\"frames\":%d,\"seed\":%ld,\"scene\":\"%s\",\"state\":\"%s\",\"states_seen\":[%s],"
                  "\"update_ms_mean\":%.4f,\"update_ms_p99\":%.4f,\"allocs_in_play\":%lld,"
                  "\"physics_ms_mean\":%.4f,\"title_update_ms_mean\":%.4f,\"title_physics_ms_mean\":%.4f,"
                  "\"game_over_update_ms_mean\":%.4f,\"game_over_physics_ms_mean\":%.4f,\"startup_ms\":%.1f%s,"
                  "\"chunks_placed\":%d,\"difficulty\":%d,\"blocks_destroyed\":%d,"
                  "\"tiles_created\":%d,\"kills\":%d,\"score\":%d,\"coins\":%d,\"runs\":%d,"
                  "\"draw_calls\":%d,\"quads\":%d,\"hero_x\":%.1f,\"lives\":%d",
                  frames, seed, scene.c_str(), state.c_str(), seen.c_str(), play.updateMean(), play.updateP99(),
                  allocsInPlay, play.physicsMean(), title.updateMean(), title.physicsMean(), gameOver.updateMean(),
                  gameOver.physicsMean(), startupMs, window, stats.chunksPlaced, stats.difficulty,
                  stats.blocksDestroyed, stats.tilesCreated, stats.kills,
                  info->getScoreInfo()->getScore(), info->getCoinsInfo()->getCoins(), stats.runsStarted, drawCalls,
                  quads, heroX, lives);
    // The hero's pace: mean forward speed (units per second) and time below the stall speed,
    // both over the time of play while he is alive.
    char run[160];
    std::snprintf(run, sizeof run, ",\"run_speed_mean\":%.1f,\"stall_seconds\":%.2f,\"play_seconds\":%.2f",
                  stats.runSpeedMean(), stats.stallSeconds, stats.playSeconds);
    char weapons[128];
    std::snprintf(weapons, sizeof weapons, ",\"shots\":%d,\"aimed_shots\":%d,\"knife_strikes\":%d,\"explosions\":%d",
                  stats.shots, stats.aimedShots, stats.knifeStrikes, stats.explosions);
    // The fights: kills by enemy kind (the kinds' values index the counts) and the hero's lost lives.
    char fights[192];
    std::snprintf(fights, sizeof fights,
                  ",\"enemies_killed\":{\"soldier\":%d,\"kamikaze\":%d,\"robot\":%d,\"flying_robot\":%d},"
                  "\"enemy_shots\":%d,\"lives_lost\":%d",
                  stats.enemiesKilled[Ennemy::ENNEMY_HUMAN], stats.enemiesKilled[Ennemy::ENNEMY_KAMIKAZE],
                  stats.enemiesKilled[Ennemy::ENNEMY_ROBOT], stats.enemiesKilled[Ennemy::ENNEMY_FLYING_ROBOT],
                  stats.enemyShots, stats.livesLost);
    // The things of the chunks: crates opened, explosive props set off, coins picked up.
    char objects[128];
    std::snprintf(objects, sizeof objects,
                  ",\"boxes_opened\":%d,\"elements_exploded\":%d,\"coins_collected\":%d,\"coins_earned\":%d",
                  stats.boxesOpened, stats.elementsExploded, stats.coinsCollected, stats.coinsEarned);
    // The effects: the most debris in flight at once, white flashes and hit stops.
    char effects[160];
    std::snprintf(effects, sizeof effects,
                  ",\"debris_max\":%d,\"blood_drops\":%d,\"burst_pieces\":%d,\"flashes\":%d,\"freezes\":%d",
                  stats.debrisMax, stats.bloodDrops, stats.burstPieces, stats.flashes, stats.freezes);
    // The rides: vehicles mounted by kind (the kinds' values index the counts), wrecks, the chunks
    // laid for a ride, and what the vehicles did.
    char rides[320];
    std::snprintf(rides, sizeof rides,
                  ",\"vehicles_ridden\":{\"jetpack\":%d,\"bike\":%d,\"car\":%d},\"vehicles_wrecked\":%d,"
                  "\"vehicle_chunks\":%d,\"bike_jumps\":%d,\"car_boosts\":%d,\"jetpack_thrusts\":%d,"
                  "\"vehicle_shots\":%d",
                  stats.vehiclesRidden[Vehicle::VEHICLE_JETPACK], stats.vehiclesRidden[Vehicle::VEHICLE_BIKE],
                  stats.vehiclesRidden[Vehicle::VEHICLE_CAR], stats.vehiclesWrecked, stats.vehicleChunks,
                  stats.bikeJumps, stats.carBoosts, stats.jetpackThrusts, stats.vehicleShots);
    // The colour scheme of the last title (its name is one of the game's own, plain letters).
    char ambiance[64];
    std::snprintf(ambiance, sizeof ambiance, ",\"ambiance\":\"%s\"",
                  AmbiantManager::getInstance()->getCurrentAmbiant()->getName().c_str());
    // Progression: missions whose completion the game over recorded.
    const std::string missions = ",\"missions_completed\":" + std::to_string(stats.missionsCompleted);
    // The game-over screen's offers and the gifts opened from them.
    const std::string offers = ",\"gift_offers\":" + std::to_string(stats.giftOffers) + ",\"video_offers\":" +
                               std::to_string(stats.videoOffers) + ",\"reward_scenes\":" +
                               std::to_string(stats.rewardScenes) + ",\"gifts_given\":" + std::to_string(stats.giftsGiven);
    // The menus opened over the game.
    char menus[128];
    std::snprintf(menus, sizeof menus,
                  ",\"menus\":{\"pauses\":%d,\"options\":%d,\"character_rows\":%d},\"pad_buttons\":%d",
                  stats.pausesShown, stats.optionsOpened, stats.characterRowsOpened, stats.padButtons);
    return std::string(buf) + run + weapons + fights + objects + effects + rides + ambiance + missions + offers +
           menus + "}";
}

}  // namespace host
