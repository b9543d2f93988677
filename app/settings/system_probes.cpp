/*
 * Asks the platform for memory and processor facts and turns them into a verdict on start-up, two
 * g_Settings fields and a count. The three probes do not depend on each other.
 */
#include "app/settings/system_probes.h"

#include "app/settings/settings.h"
#include "platform/core/system_info.h"

namespace {

constexpr uint64_t kMiB = 1048576;

}  // namespace

int32_t CheckPhysicalMemory() {
    const plat::MemoryStatus memory = plat::SystemInfo().Memory();
    // Division rounds down to whole MiB, so 150.9 MiB counts as 150 and fails the test at the end.
    const uint64_t totalMiB = memory.totalPhysical / kMiB;
    const uint64_t availableMiB = memory.availablePhysical / kMiB;
    int32_t tier = 0;
    if (totalMiB > 1536) {
        tier = availableMiB >= 700 ? 4 : 3;
    } else if (totalMiB >= 800) {
        tier = 2;
    } else if (totalMiB > 400) {
        tier = 1;
    }
    g_Settings.m_nMemoryTier = tier;
    return totalMiB > 150 ? 1 : 0;
}

void DetectOsFamily() {
    // Every system this client runs on loads on threads safely.
    g_Settings.m_bBackgroundLoading = 1;
}

int32_t GetScaledProcessorCount() {
    const uint32_t processors = plat::SystemInfo().ProcessorCount();
    if (processors == 0) {
        return 1;
    }
    // Testing before multiplying keeps the product within int32_t.
    return processors >= 64 ? 128 : static_cast<int32_t>(processors * 2);
}
