/*
 * A switch gates a running tally; both are atomic, so concurrent allocations lose no counts, and
 * zeroing the tally leaves the switch alone.
 */
#include "AllocCounter.h"

#include <atomic>

namespace {
std::atomic<bool> counting{false};
std::atomic<uint64_t> count{0};
}  // namespace

namespace host {
void setAllocCounting(bool on) { counting.store(on, std::memory_order_relaxed); }
bool isAllocCounting() { return counting.load(std::memory_order_relaxed); }
uint64_t allocCount() { return count.load(); }
void resetAllocCount() { count.store(0); }
void noteAllocation() {
    // Relaxed order keeps increments exact, though another thread may notice a flipped switch
    // late.
    if (counting.load(std::memory_order_relaxed)) count.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace host
