/*
 * Checks the pseudo-random generator in its two forms: a CrtRand object with its own state, and
 * the program-wide Srand and Rand. The shared state outlives a test, so the fixture resets it on
 * both sides. Known sequences, the value range and calls from several threads are covered.
 */
#include "platform/core/crt_rand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

class CrtRandTest : public ::testing::Test {
protected:
    void SetUp() override { plat::ResetRand(); }
    void TearDown() override { plat::ResetRand(); }
};

TEST_F(CrtRandTest, SequencesMatchTheRuntimeLibrary) {
    struct Case {
        uint32_t seed;
        std::vector<int> values;
    };
    // The values fit the recurrence state * 214013 + 2531011, with bits 16 to 30 as the result:
    // seed 1 gives 2745024, which shifted right by 16 is 41.
    const Case cases[] = {
        {1, {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464}},
        {0, {38, 7719, 21238, 2437, 8855}},
        {42, {175, 400, 17869, 30056, 16083}},
    };
    for (const Case& c : cases) {
        plat::CrtRand value(c.seed);
        plat::Srand(c.seed);
        for (int expected : c.values) {
            EXPECT_EQ(value.Next(), expected) << "seed " << c.seed;
            // Both generators step in turn, so neither may disturb the other.
            EXPECT_EQ(plat::Rand(), expected) << "seed " << c.seed;
        }
    }
}

TEST_F(CrtRandTest, ProgramWideGeneratorStartsAsSeedOneAndResets) {
    EXPECT_EQ(plat::Rand(), 41);
    EXPECT_EQ(plat::Rand(), 18467);
    plat::ResetRand();
    EXPECT_EQ(plat::Rand(), 41);
}

TEST_F(CrtRandTest, ValuesStayWithinRandMaxForAnyState) {
    for (uint32_t seed : {0u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0xDEADBEEFu}) {
        plat::CrtRand r(seed);
        for (int i = 0; i < 1000; ++i) {
            const int v = r.Next();
            ASSERT_GE(v, 0);
            ASSERT_LE(v, plat::kRandMax);
        }
    }
}

TEST_F(CrtRandTest, ConcurrentCallersShareOneSequenceWithoutLosingSteps) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 2000;
    // Sized before the threads start and not resized later; each thread appends only to its own
    // list, so no lock is needed.
    std::vector<std::vector<int>> got(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&got, t] {
            for (int i = 0; i < kPerThread; ++i) {
                got[t].push_back(plat::Rand());
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    std::vector<int> all;
    for (const auto& g : got) {
        all.insert(all.end(), g.begin(), g.end());
    }
    std::vector<int> expected;
    // Seed 1 matches the state SetUp leaves.
    plat::CrtRand r(1);
    for (int i = 0; i < kThreads * kPerThread; ++i) {
        expected.push_back(r.Next());
    }
    // Which thread gets which value varies, so order is dropped. A lost step would still show as a
    // repeated value and a missing one.
    std::sort(all.begin(), all.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all, expected);
}

}  // namespace
