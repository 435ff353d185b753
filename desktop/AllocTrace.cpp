#include "AllocTrace.h"

#include "AllocCounter.h"

#ifdef RR_ALLOC_TRACE
#include <cstdio>
#include <cstring>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <execinfo.h>
#include <unistd.h>
#endif

namespace host {

namespace {

// Fixed storage: the trace must not allocate while it records an allocation.
// Allocations from the same call stack share one entry and a count.
struct Entry {
#ifdef __EMSCRIPTEN__
    static constexpr int kStackBytes = 4096;
    char stack[kStackBytes];
#else
    static constexpr int kStackFrames = 32;
    void* stack[kStackFrames];
    int depth;
#endif
    std::size_t size;
    long long count;
    bool cHeap;  // a malloc outside operator new (the C library, the browser's glue)
};

Entry g_entries[kTracedAllocations + 1];  // the last one is scratch
int g_kept = 0;
long long g_seen = 0;
long long g_dropped = 0;
// The entries the current frame's allocations went to, so a discarded frame can take them back.
constexpr int kFrameLog = 4096;
short g_frameLog[kFrameLog];
int g_frameLogged = 0;
int g_frameUnlogged = 0;  // allocations of the frame past the log, or in no entry
bool g_inside = false;  // taking a stack may allocate (the unwinder's first call)
bool g_inNew = false;   // operator new's own malloc is not traced again

bool sameStack(const Entry& a, const Entry& b) {
    if (a.cHeap != b.cHeap) return false;
#ifdef __EMSCRIPTEN__
    return std::strcmp(a.stack, b.stack) == 0;
#else
    return a.depth == b.depth && std::memcmp(a.stack, b.stack, sizeof(void*) * (size_t)a.depth) == 0;
#endif
}

}  // namespace

namespace {
void record(std::size_t size, bool cHeap) {
    ++g_seen;
    if (g_inside) return;
    g_inside = true;
    Entry& scratch = g_entries[kTracedAllocations];
    scratch.cHeap = cHeap;
#ifdef __EMSCRIPTEN__
    if (g_seen == 1) EM_ASM(Error.stackTraceLimit = 64;);  // the browser keeps 10 frames by default
    emscripten_get_callstack(EM_LOG_JS_STACK | EM_LOG_NO_PATHS, scratch.stack, Entry::kStackBytes);
#else
    scratch.depth = backtrace(scratch.stack, Entry::kStackFrames);
#endif
    int i = 0;
    while (i < g_kept && !sameStack(g_entries[i], scratch)) ++i;
    if (i < g_kept) {
        ++g_entries[i].count;
    } else if (g_kept < kTracedAllocations) {
        g_entries[g_kept] = scratch;
        g_entries[g_kept].size = size;
        g_entries[g_kept].count = 1;
        ++g_kept;
    } else {
        ++g_dropped;
        i = -1;
    }
    if (i >= 0 && g_frameLogged < kFrameLog)
        g_frameLog[g_frameLogged++] = (short)i;
    else
        ++g_frameUnlogged;
    g_inside = false;
}
}  // namespace

void traceAllocation(std::size_t size) { record(size, false); }
void traceNewMalloc(bool inside) { g_inNew = inside; }

void traceFrameStart() {
    g_frameLogged = 0;
    g_frameUnlogged = 0;
}

void traceFrameDiscard() {
    for (int k = 0; k < g_frameLogged; ++k) --g_entries[g_frameLog[k]].count;
    g_seen -= g_frameLogged;
    if (g_frameUnlogged > 0) std::printf("alloc trace: %d allocations of a menu's frame stay in the trace\n", g_frameUnlogged);
    traceFrameStart();
}

void printAllocTrace() {
    g_inside = true;  // printing allocates; none of it is traced
    long long cHeap = 0;
    for (int i = 0; i < g_kept; ++i)
        if (g_entries[i].cHeap) cHeap += g_entries[i].count;
    std::printf("alloc trace: %lld allocations in counted frames (menus' frames left out), %lld of them malloc outside "
                "operator new (not in the summary's count), from %d call stacks (%lld from stacks not kept)\n",
                g_seen, cHeap, g_kept, g_dropped);
    for (int i = 0; i < g_kept; ++i) {
        const Entry& e = g_entries[i];
        if (e.count == 0) continue;
        std::printf("alloc trace #%d: %lld x, first %zu bytes%s\n", i, e.count, e.size, e.cHeap ? ", malloc" : "");
        std::fflush(stdout);
#ifdef __EMSCRIPTEN__
        std::printf("%s\n", e.stack);
#else
        backtrace_symbols_fd(e.stack, e.depth, STDOUT_FILENO);
#endif
    }
    std::fflush(stdout);
    g_inside = false;
}

}  // namespace host

#ifdef __EMSCRIPTEN__
// The C heap's malloc is a weak symbol in Emscripten's C library: this one sees every
// malloc of the program, the browser glue's too (strings handed to C, event structures).
extern "C" void* emscripten_builtin_malloc(std::size_t size);
extern "C" void* malloc(std::size_t size) {
    if (host::isAllocCounting() && !host::g_inNew) host::record(size, true);
    return emscripten_builtin_malloc(size);
}
#endif

#else

namespace host {
void traceAllocation(std::size_t) {}
void traceNewMalloc(bool) {}
void traceFrameStart() {}
void traceFrameDiscard() {}
void printAllocTrace() {}
}  // namespace host

#endif
