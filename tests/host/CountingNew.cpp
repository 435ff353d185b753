// The host's counting operator new, as the game binary has it, so these tests
// can tell whether something allocates.
#include <cstdlib>
#include <new>

#include "AllocCounter.h"

namespace {
// Counts before allocating, so a request that then fails is counted too. malloc(0) may return
// null, which would be taken here for exhausted memory, so a zero size is raised to one byte.
void* countedAlloc(std::size_t size) {
    host::noteAllocation();
    if (size == 0) size = 1;
    if (void* p = std::malloc(size)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return countedAlloc(size); }
void* operator new[](std::size_t size) { return countedAlloc(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // The throw must end here: the function is noexcept, and callers of the nothrow form expect
    // null when memory runs out.
    try { return countedAlloc(size); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try { return countedAlloc(size); } catch (...) { return nullptr; }
}
// Blocks come from malloc, so each delete form gives them back with free.
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
