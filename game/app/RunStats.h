#pragma once
// Counters of one process run that the host prints in its run summary.
// Plain integers bumped by the game where things happen; reading them costs
// nothing and they never allocate.
#include <cstdint>

struct RunStats {
    int chunksPlaced = 0;     ///< chunk layouts done by the streamer
    int difficulty = 0;       ///< current difficulty of the streamer
    int blocksDestroyed = 0;  ///< ground blocks destroyed
    int kills = 0;            ///< enemies killed
    int tilesCreated = 0;     ///< tile sprites the pools had to create
    int runsStarted = 0;      ///< title -> playing transitions
    int coinsCollected = 0;   ///< coins picked up during runs
    int coinsEarned = 0;      ///< coins paid by missions, videos and gifts (RewardsManager::payCoins)
    int boxesOpened = 0;      ///< crates the hero (or his vehicle) touched
    int elementsExploded = 0; ///< explosive props and mines that went off
    int missionsCompleted = 0;  ///< missions whose completion was recorded (once each)
    // The game-over screen's offers, by kind, and the reward scenes opened from a gift offer
    // (giftsGiven: of those, the ones whose wall was smashed and gift given).
    int giftOffers = 0;
    int videoOffers = 0;
    int rewardScenes = 0;
    int giftsGiven = 0;
    double physicsMsTotal = 0.0;  ///< time spent in world steps, milliseconds
    int physicsSteps = 0;

    // The hero's run, counted on frames of play while he is alive (not dying).
    /// Speed below which a frame of the run counts as a stall, units per second.
    static constexpr double STALL_SPEED = 100.0;
    double playSeconds = 0.0;   ///< time of play while alive, seconds
    double runDistance = 0.0;   ///< sum of forward speed x time, units (backwards counts negative)
    double stallSeconds = 0.0;  ///< part of playSeconds spent below STALL_SPEED, seconds

    /// One frame of play of `dt` seconds; `speedX` is the hero's horizontal speed,
    /// units per second, positive to the right. Frames where he is not alive are not counted.
    void noteRunFrame(double dt, double speedX, bool alive) {
        if (!alive || !(dt > 0.0)) return;
        playSeconds += dt;
        runDistance += speedX * dt;
        if (speedX < STALL_SPEED) stallSeconds += dt;
    }
    /// Mean forward speed over the counted frames, units per second (0 before any).
    double runSpeedMean() const { return playSeconds > 0.0 ? runDistance / playSeconds : 0.0; }

    /// Enemies killed, by kind (Ennemy::ENNEMY_TYPE 1 to 4; index 0 unused).
    static constexpr int ENEMY_KINDS = 5;
    int enemiesKilled[ENEMY_KINDS] = {};
    /// Life points the hero lost, whatever took them (bullets, blasts, holes).
    int livesLost = 0;

    int enemyShots = 0;  ///< projectiles the enemies fired
    int aimedShots = 0;  ///< projectiles the hero fired while his aim had an enemy in its sights
    int knifeStrikes = 0;  ///< the hero's knife out: an empty gun fired, or an enemy touched
    int shots = 0;       ///< projectiles the hero fired
    int debrisMax = 0;   ///< most debris pieces in flight in one frame
    int bloodDrops = 0;  ///< blood drops spurted
    int burstPieces = 0; ///< pieces thrown by bodies blown apart
    int flashes = 0;     ///< white flashes shown
    int freezes = 0;     ///< frame freezes (hit stops) played
    int explosions = 0;  ///< blasts of grenades and rockets set off

    /// Vehicles mounted, by kind (Vehicle::VEHICLE_TYPE 1 jetpack, 2 bike, 3 car; index 0 unused).
    static constexpr int VEHICLE_KINDS = 4;
    int vehiclesRidden[VEHICLE_KINDS] = {};
    int vehiclesWrecked = 0;  ///< motorbikes and jeeps blown apart
    int vehicleChunks = 0;    ///< chunks overlaid with a vehicle's chunk while he rode it
    int bikeJumps = 0;
    int carBoosts = 0;
    int jetpackThrusts = 0;
    int vehicleShots = 0;     ///< shotgun shots and grenades the vehicles fired

    /// Menus opened over the game: the pause screen, the options panel, the title's character row.
    int pausesShown = 0;
    int optionsOpened = 0;
    int characterRowsOpened = 0;
    int padButtons = 0;  ///< game-controller buttons pressed on the pad that plays

    static RunStats& get();
};
