/*
 * Checks the memory, processor and system probes against a fake machine, and the making of word
 * filter entries. The fixture installs its fake through plat::SetSystemInfo; the probes answer by
 * return value, through the global g_Settings, or both, so the settings are reset around each
 * test.
 */
#include "app/settings/system_probes.h"

#include <gtest/gtest.h>

#include "app/settings/settings.h"
#include "app/settings/word_filter_entry.h"
#include "platform/core/system_info.h"
#include "tests/support/fake_system_info.h"

namespace {

constexpr uint64_t kMiB = 1048576;

class SystemProbesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        plat::SetSystemInfo(&m_fake);
    }
    void TearDown() override {
        // m_fake ends with the fixture, so the pointer to it is withdrawn first.
        plat::SetSystemInfo(nullptr);
        ResetSettings();
    }

    plat::FakeSystemInfo m_fake;
};

TEST_F(SystemProbesTest, MemoryTiers) {
    // The cases sit on both sides of each limit. Above 1536 MiB in total the available memory
    // decides: 700 MiB gives tier 4, 699 gives 3.
    const struct {
        uint64_t total;      // bytes
        uint64_t available;  // bytes
        int32_t tier;
        int32_t result;
    } cases[] = {
        {0, 0, 0, 0},
        {150 * kMiB, 100 * kMiB, 0, 0},
        {151 * kMiB, 100 * kMiB, 0, 1},
        {400 * kMiB, 100 * kMiB, 0, 1},
        {401 * kMiB, 100 * kMiB, 1, 1},
        {799 * kMiB, 100 * kMiB, 1, 1},
        {800 * kMiB, 100 * kMiB, 2, 1},
        {1536 * kMiB, 1000 * kMiB, 2, 1},
        {1537 * kMiB, 700 * kMiB, 4, 1},
        {1537 * kMiB, 699 * kMiB, 3, 1},
        {uint64_t{64} << 30, uint64_t{32} << 30, 4, 1},  // beyond 32 bits
    };
    for (const auto& c : cases) {
        m_fake.memory.totalPhysical = c.total;
        m_fake.memory.availablePhysical = c.available;
        // No case expects -7, so a tier that was never written fails, even where 0 is right.
        g_Settings.m_nMemoryTier = -7;
        EXPECT_EQ(CheckPhysicalMemory(), c.result) << c.total / kMiB << " MiB";
        EXPECT_EQ(g_Settings.m_nMemoryTier, c.tier) << c.total / kMiB << " MiB";
    }
}

TEST_F(SystemProbesTest, ScaledProcessorCount) {
    // Twice the count, capped at 128, with 1 for no processors. The largest count doubled in 32
    // bits would turn negative as int32_t.
    const struct {
        uint32_t processors;
        int32_t scaled;
    } cases[] = {{0, 1}, {1, 2}, {4, 8}, {63, 126}, {64, 128}, {100, 128}, {0xFFFFFFFFu, 128}};
    for (const auto& c : cases) {
        m_fake.processors = c.processors;
        EXPECT_EQ(GetScaledProcessorCount(), c.scaled) << c.processors << " processors";
    }
}

TEST_F(SystemProbesTest, BackgroundLoadingIsOn) {
    g_Settings.m_bBackgroundLoading = 0;
    DetectOsFamily();
    EXPECT_EQ(g_Settings.m_bBackgroundLoading, 1);
}

TEST(WordFilterEntry, MakeEntryHashesTheTextWithoutCase) {
    WordFilterEntry entry;
    CWordFilter::MakeEntry("abc", entry, CWordFilter::kReplacedWord);
    EXPECT_EQ(entry.text, "abc");
    EXPECT_EQ(entry.hash, 0x0B885C8Bu);
    EXPECT_EQ(entry.kind, 2);

    WordFilterEntry upper;
    CWordFilter::MakeEntry("ABC", upper, CWordFilter::kForbiddenWord);
    EXPECT_EQ(upper.text, "ABC");
    // Case is ignored in the hash only; the text keeps its own.
    EXPECT_EQ(upper.hash, entry.hash);
    EXPECT_EQ(upper.kind, 1);
}

}  // namespace
