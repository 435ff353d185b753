#pragma once
// A debugging aid for the allocation count of the run summary: in a build
// configured with -DRR_ALLOC_TRACE=1 (compiler flags of your own tree, with -g
// for names), the call stacks of counted allocations are kept (distinct ones, with counts) and
// printed when the run ends. Without it both calls do nothing.
#include <cstddef>

namespace host {

/// Number of distinct call stacks of counted allocations kept.
constexpr int kTracedAllocations = 256;

/// Called by operator new for an allocation that is counted (`size` bytes).
void traceAllocation(std::size_t size);
/// Operator new's own malloc starts (true) or has returned (false): in the browser the
/// trace also sees every other malloc of a counted frame, which the summary does not count.
void traceNewMalloc(bool inside);
/// A frame starts: the allocations traced from now on belong to it.
void traceFrameStart();
/// The frame's allocations are not counted after all (a menu's frame): they leave the trace too.
void traceFrameDiscard();
/// Prints the kept call stacks to standard output (the page's console).
void printAllocTrace();

}  // namespace host
