/*
 * Replaces the program's global new and delete so that a test can prove a stretch of code
 * allocates nothing. Every form of new shown here goes through allocate, which adds to a shared
 * total while the counting flag is on. A gate notes the total, turns the flag on for its lifetime
 * and reports the difference. Flag and total are shared by all threads, and direct malloc calls
 * are not counted.
 */
#include "AllocCounting.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> g_counting{false};
std::atomic<uint64_t> g_count{0};

void* allocate(std::size_t n) {
    if (g_counting.load(std::memory_order_relaxed)) {
        g_count.fetch_add(1, std::memory_order_relaxed);
        // RR_ALLOC_TRACE=1 prints where each counted allocation comes from.
        static const bool trace = std::getenv("RR_ALLOC_TRACE") != nullptr;
        if (trace) {
            // Counting pauses here because backtrace may allocate on first use and would otherwise
            // count itself or recurse.
            g_counting.store(false);
            void* frames[24];
            int n = backtrace(frames, 24);
            backtrace_symbols_fd(frames, n, STDERR_FILENO);
            (void)!write(STDERR_FILENO, "----\n", 5);
            g_counting.store(true);
        }
    }
    // new must return a non-null pointer even for zero bytes, which malloc does not promise.
    if (n == 0) n = 1;
    void* p = std::malloc(n);
    if (!p) throw std::bad_alloc();
    return p;
}
}  // namespace

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace enemiestest {

AllocGate::AllocGate() : start_(g_count.load()) { g_counting.store(true); }
AllocGate::~AllocGate() { g_counting.store(false); }
uint64_t AllocGate::count() const { return g_count.load() - start_; }

}  // namespace enemiestest
