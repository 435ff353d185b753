#pragma once
// Heap allocations through operator new, counted while the gate is open.
// The replaced global operator new lives in AllocCounting.cpp of this test program.
#include <cstdint>

namespace enemiestest {

struct AllocGate {
    AllocGate();
    ~AllocGate();
    /// Allocations since this gate opened.
    uint64_t count() const;

private:
    uint64_t start_;
};

}  // namespace enemiestest
