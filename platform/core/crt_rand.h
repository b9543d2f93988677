#pragma once
// The C runtime's pseudo-random generator as the game was built with it, so that seeded
// sequences (idle variants, particle spreads, loading pictures) come out the same:
// x = x * 214013 + 2531011, result (x >> 16) & 0x7FFF. Not for keys or anything secret.

#include <cstdint>

namespace plat {

inline constexpr int kRandMax = 32767;

// One generator's state, for code that wants its own sequence.
class CrtRand {
public:
    explicit constexpr CrtRand(uint32_t seed = 1) : m_state(seed) {}
    constexpr void Seed(uint32_t seed) { m_state = seed; }
    constexpr int Next() {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7FFFu);
    }
    constexpr uint32_t State() const { return m_state; }

private:
    uint32_t m_state;
};

// The program-wide generator (rand/srand); it starts as if seeded with 1. Safe to call from
// several threads: each call takes one step of the one sequence.
int Rand();
void Srand(uint32_t seed);
// Back to the start state, for tests.
void ResetRand();

}  // namespace plat
