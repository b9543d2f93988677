#pragma once
// Hex of UTF-16 texts as the requests carry them, for the request tables.

#include <cstdio>
#include <string>

namespace velmor::test {

// The units of `text` and a terminating 0, little-endian.
inline std::string WideHex(std::u16string_view text) {
    std::string hex;
    char unit[8];
    for (char16_t c : text) {
        std::snprintf(unit, sizeof unit, "%02x%02x", c & 0xFF, c >> 8);
        hex += unit;
    }
    return hex + "0000";
}

// The u8 count (characters + 1) and the units.
inline std::string CountedHex(std::u16string_view text) {
    char count[4];
    std::snprintf(count, sizeof count, "%02x", static_cast<unsigned>(text.size() + 1) & 0xFF);
    return count + WideHex(text);
}

}  // namespace velmor::test
