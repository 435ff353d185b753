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
    double physicsMsTotal = 0.0;  ///< time spent in world steps, milliseconds
    int physicsSteps = 0;

    static RunStats& get();
};
