#pragma once
// The benchmark program's own global operator new: every heap allocation of the
// program passes here, and while `g_counting` is on each one is counted in
// `g_allocs` and goes through benchAllocationWhileCounting(), which does nothing
// but gives a debugger one place to stop at (gdb: `break
// benchAllocationWhileCounting`, run, `bt` names the allocating call).
//
// It defines the replaceable operators, so include it from one file of a
// program only (each benchmark is one file).
#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> g_counting{false};
std::atomic<unsigned long> g_allocs{0};
}  // namespace

/// One allocation of `size` bytes while counting.
extern "C" __attribute__((noinline)) void benchAllocationWhileCounting(std::size_t size) {
    asm volatile("" : : "r"(size) : "memory");  // kept as a call, never folded away
}

namespace {
void* countedAlloc(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) {
        g_allocs.fetch_add(1, std::memory_order_relaxed);
        benchAllocationWhileCounting(size);
    }
    if (size == 0) size = 1;
    if (void* p = std::malloc(size)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return countedAlloc(size); }
void* operator new[](std::size_t size) { return countedAlloc(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return countedAlloc(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return countedAlloc(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
