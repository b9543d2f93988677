#pragma once
// What the machine has: processors and physical memory. Tests install a fake
// (tests/support/fake_system_info.h) to play out small or large machines.

#include <cstdint>

namespace plat {

struct MemoryStatus {
    uint64_t totalPhysical = 0;
    uint64_t availablePhysical = 0;

    // 32-bit forms for callers that keep 32-bit sizes: saturate at 0xFFFFFFFF instead of
    // wrapping, so a large machine never looks small.
    uint32_t TotalPhysical32() const;
    uint32_t AvailablePhysical32() const;
};

uint32_t SaturateTo32(uint64_t value);

class ISystemInfo {
public:
    virtual ~ISystemInfo() = default;
    // Processors available to this program; 0 when unknown.
    virtual uint32_t ProcessorCount() = 0;
    virtual MemoryStatus Memory() = 0;
};

// Reads the real machine (sysconf, /proc/meminfo).
class RealSystemInfo final : public ISystemInfo {
public:
    uint32_t ProcessorCount() override;
    MemoryStatus Memory() override;
};

// The program-wide source; nullptr puts the real machine back.
ISystemInfo& SystemInfo();
void SetSystemInfo(ISystemInfo* info);

}  // namespace plat
