// The host's global operator new: every heap allocation of the program passes
// here, so the run summary can count those made during steady play.
#include <cstdlib>
#include <new>

#include "AllocCounter.h"
#include "AllocTrace.h"

namespace {
void* countedAlloc(std::size_t size) {
    host::noteAllocation();
#ifdef RR_ALLOC_TRACE
    if (host::isAllocCounting()) host::traceAllocation(size);
#endif
    if (size == 0) size = 1;
#ifdef RR_ALLOC_TRACE
    host::traceNewMalloc(true);
    void* p = std::malloc(size);
    host::traceNewMalloc(false);
    if (p) return p;
#else
    if (void* p = std::malloc(size)) return p;
#endif
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return countedAlloc(size); }
void* operator new[](std::size_t size) { return countedAlloc(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try { return countedAlloc(size); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try { return countedAlloc(size); } catch (...) { return nullptr; }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
