// The gem window's values.

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "state/net_work.h"
#include "state/state_hooks.h"

namespace {

// Truncates toward zero; NaN gives 0 and values out of range the nearest end.
int32_t SaturatingTruncate(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 2147483647.0) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value <= -2147483648.0) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

}  // namespace

// 0x0809 and 0x080A.
void CNetWork::OnPacket_0809(uint8_t /*kind*/, uint64_t valueBits, uint32_t value2) {
    if (const auto& gem = GetStateHooks().gemWindowValues) {
        gem(SaturatingTruncate(std::bit_cast<double>(valueBits)), value2);
    }
}
