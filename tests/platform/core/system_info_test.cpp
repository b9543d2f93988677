/*
 * Tests the memory and processor figures: their narrowing to 32 bits, the values of the real
 * machine, and the hook that swaps in a fake. The hook is global state, so a test that sets it
 * must also reset it.
 */
#include "platform/core/system_info.h"
#include "tests/support/fake_system_info.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemInfoTest, ThirtyTwoBitFormsSaturate) {
    struct Case {
        uint64_t value;
        uint32_t expected;
    };
    const Case cases[] = {
        {0, 0},
        {1536ull << 20, 1536u << 20},
        {0xFFFFFFFFull, 0xFFFFFFFFu},
        {0x100000000ull, 0xFFFFFFFFu},  // 4 GiB must not wrap to 0
        {0x100000001ull, 0xFFFFFFFFu},
        {64ull << 30, 0xFFFFFFFFu},
        {~0ull, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::SaturateTo32(c.value), c.expected) << c.value;
        // Both fields get the same value, so one expectation covers both accessors.
        const plat::MemoryStatus status{c.value, c.value};
        EXPECT_EQ(status.TotalPhysical32(), c.expected);
        EXPECT_EQ(status.AvailablePhysical32(), c.expected);
    }
}

TEST(SystemInfoTest, RealMachineReportsPlausibleValues) {
    plat::RealSystemInfo info;
    EXPECT_GE(info.ProcessorCount(), 1u);
    const plat::MemoryStatus memory = info.Memory();
    // The bounds are wide on purpose, so that they hold on ordinary machines.
    EXPECT_GT(memory.totalPhysical, 16ull << 20);
    EXPECT_GT(memory.availablePhysical, 0u);
    EXPECT_LE(memory.availablePhysical, memory.totalPhysical);
}

TEST(SystemInfoTest, FakeReplacesTheMachineUntilReset) {
    plat::FakeSystemInfo fake;
    // No real machine has 0 processors, so reading 0 proves that the fake answered.
    fake.processors = 0;
    fake.memory = {150ull << 20, 20ull << 20};
    plat::SetSystemInfo(&fake);
    EXPECT_EQ(plat::SystemInfo().ProcessorCount(), 0u);
    EXPECT_EQ(plat::SystemInfo().Memory().totalPhysical, 150ull << 20);
    // The fake is a local object and must be unhooked before it goes out of scope.
    plat::SetSystemInfo(nullptr);
    EXPECT_NE(&plat::SystemInfo(), &fake);
    EXPECT_GE(plat::SystemInfo().ProcessorCount(), 1u);
}

}  // namespace
