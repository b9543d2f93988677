#include "platform/core/crt_rand.h"

#include <atomic>

namespace plat {
namespace {
std::atomic<uint32_t> g_randState{1};
}

int Rand() {
    uint32_t state = g_randState.load(std::memory_order_relaxed);
    CrtRand step(state);
    int value = step.Next();
    // Another thread may have stepped meanwhile; redo the step from its state.
    while (!g_randState.compare_exchange_weak(state, step.State(), std::memory_order_relaxed)) {
        step.Seed(state);
        value = step.Next();
    }
    return value;
}

void Srand(uint32_t seed) {
    g_randState.store(seed, std::memory_order_relaxed);
}

void ResetRand() {
    Srand(1);
}

}  // namespace plat
