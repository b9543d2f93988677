#pragma once
// The machine tests install in place of the real one (plat::SetSystemInfo), to play out small or
// large machines. It lives in the platform's namespace beside the interface it stands in for.

#include <cstdint>

#include "platform/core/system_info.h"

namespace plat {

class FakeSystemInfo final : public ISystemInfo {
public:
    uint32_t processors = 4;
    MemoryStatus memory{uint64_t{4} << 30, uint64_t{2} << 30};

    uint32_t ProcessorCount() override { return processors; }
    MemoryStatus Memory() override { return memory; }
};

}  // namespace plat
