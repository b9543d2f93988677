#include "platform/core/system_info.h"

#include <sys/sysinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace plat {
namespace {

RealSystemInfo g_realInfo;
std::atomic<ISystemInfo*> g_info{&g_realInfo};

// A "Name:   12345 kB" line of /proc/meminfo in bytes; false when the name is absent.
bool ReadMeminfo(const char* name, uint64_t& bytes) {
    std::FILE* file = std::fopen("/proc/meminfo", "r");
    if (!file) {
        return false;
    }
    char line[256];
    const size_t nameLength = std::strlen(name);
    bool found = false;
    while (std::fgets(line, sizeof line, file)) {
        unsigned long long kib = 0;
        if (std::strncmp(line, name, nameLength) == 0 && line[nameLength] == ':' &&
            std::sscanf(line + nameLength + 1, "%llu", &kib) == 1) {
            bytes = static_cast<uint64_t>(kib) * 1024;
            found = true;
            break;
        }
    }
    std::fclose(file);
    return found;
}

}  // namespace

uint32_t SaturateTo32(uint64_t value) {
    return value > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
}

uint32_t MemoryStatus::TotalPhysical32() const {
    return SaturateTo32(totalPhysical);
}

uint32_t MemoryStatus::AvailablePhysical32() const {
    return SaturateTo32(availablePhysical);
}

uint32_t RealSystemInfo::ProcessorCount() {
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? static_cast<uint32_t>(count) : 0;
}

MemoryStatus RealSystemInfo::Memory() {
    MemoryStatus status;
    struct sysinfo info {};
    if (sysinfo(&info) == 0) {
        const uint64_t unit = info.mem_unit ? info.mem_unit : 1;
        status.totalPhysical = static_cast<uint64_t>(info.totalram) * unit;
        status.availablePhysical = static_cast<uint64_t>(info.freeram) * unit;
    }
    // Free memory alone leaves out the page cache the system gives back on demand; the
    // kernel's own estimate of what is available is the better answer when it has one.
    uint64_t available = 0;
    if (ReadMeminfo("MemAvailable", available)) {
        status.availablePhysical = available;
    }
    return status;
}

ISystemInfo& SystemInfo() {
    return *g_info.load(std::memory_order_acquire);
}

void SetSystemInfo(ISystemInfo* info) {
    g_info.store(info ? info : &g_realInfo, std::memory_order_release);
}

}  // namespace plat
