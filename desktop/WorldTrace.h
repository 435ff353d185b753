#pragma once
// A fingerprint of the physics world after a frame, for finding where two runs
// that should be the same (same seed, same inputs, another platform) part ways.

namespace host {

/// Prints "trace FRAME BODIES HASH HERO_X HERO_Y" on standard output: the number of
/// bodies of the current game's world and a hash of the bits of each one's position,
/// angle and speeds, in the world's order; "trace FRAME 0 0 0 0" without a world.
void printWorldTrace(int frame);

}  // namespace host
