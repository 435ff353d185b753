/*
 * Seeds lrand48 from the clock or a fixed value and remembers which.
 */
#include "app/RandomSeed.h"

#include <cstdlib>
#include <ctime>

namespace {
// A separate flag, so that 0 works as a fixed seed.
bool hasOverride = false;
long overrideSeed = 0;
long lastSeed = 0;
}  // namespace

void setRandomSeedOverride(long seed) {
    hasOverride = true;
    overrideSeed = seed;
}

long seedRandom() {
    lastSeed = hasOverride ? overrideSeed : (long)std::time(nullptr);
    srand48(lastSeed);
    return lastSeed;
}

long lastRandomSeed() { return lastSeed; }
