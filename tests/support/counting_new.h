#pragma once
// Counts every heap allocation of the program, for tests and benchmarks that hold a path to
// allocating nothing. The header replaces the global operator new and delete, so exactly one
// source file of a program includes it (and it is not part of velmor_test_support, whose
// programs must keep the ordinary allocator).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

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

// new and delete stay a matched pair over malloc and free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    velmor::test::g_allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    if (p != nullptr) {
        velmor::test::g_freeCount.fetch_add(1, std::memory_order_relaxed);
    }
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    if (p != nullptr) {
        velmor::test::g_freeCount.fetch_add(1, std::memory_order_relaxed);
    }
    std::free(p);
}
#pragma GCC diagnostic pop
