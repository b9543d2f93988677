#pragma once
// Counts every heap allocation of the program, for tests and benchmarks that hold a path to
// allocating nothing. The header replaces the global operator new and delete, so exactly one
// source file of a program includes it (and it is not part of velmor_test_support, whose
// programs must keep the ordinary allocator). The program's other files read the counters
// through tests/support/allocation_count.h.

#include <cstddef>
#include <cstdlib>
#include <new>

#include "tests/support/allocation_count.h"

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
