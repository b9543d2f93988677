#pragma once
// The protocol's packed 32-bit date, as tests write it.

#include <cstdint>

namespace velmor::test {

inline uint32_t PackDate(uint32_t year, uint32_t month, uint32_t day, uint32_t hour = 0,
                         uint32_t minute = 0, uint32_t second = 0) {
    return (year - 2000) << 26 | month << 22 | day << 17 | hour << 12 | minute << 6 | second;
}

}  // namespace velmor::test
