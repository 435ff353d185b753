#pragma once
// The single pseudo-random generator behind every random draw is the C
// library's lrand48, seeded once when the gameplay scene is set up. The seed is
// the current time in seconds, unless the host fixed one to make a run repeatable.

/// Fixes the seed used by seedRandom (a host's --seed).
void setRandomSeedOverride(long seed);
/// Seeds lrand48 with the override when set, else with the time; returns the seed used.
long seedRandom();
/// The seed of the last seedRandom call.
long lastRandomSeed();
