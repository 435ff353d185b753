#pragma once
// Counts heap allocations made through operator new while counting is on.
// The host switches it on for the frames of steady play so the run summary
// can prove that a frame allocates nothing.
#include <cstdint>

namespace host {

void setAllocCounting(bool on);
bool isAllocCounting();
uint64_t allocCount();
void resetAllocCount();
/// Called by the replaced operator new for every allocation.
void noteAllocation();

}  // namespace host
