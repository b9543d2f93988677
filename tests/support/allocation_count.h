#pragma once
// The counters of tests/support/counting_new.h, for the other source files of a program whose one
// file includes that header (which replaces the global operator new and delete).

#include <atomic>
#include <cstdint>

namespace velmor::test {

inline std::atomic<uint64_t> g_allocationCount{0};
inline std::atomic<uint64_t> g_freeCount{0};

// The allocations made so far; take the difference of two readings around the code measured.
inline uint64_t AllocationCount() {
    return g_allocationCount.load(std::memory_order_relaxed);
}

// The blocks allocated and not yet freed: equal readings around a piece of code mean it gave back
// everything it took.
inline int64_t LiveAllocationCount() {
    return static_cast<int64_t>(g_allocationCount.load(std::memory_order_relaxed)) -
           static_cast<int64_t>(g_freeCount.load(std::memory_order_relaxed));
}

}  // namespace velmor::test
