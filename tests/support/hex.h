#pragma once
// Byte strings written as hexadecimal text in test fixtures ("00 1a ff" or "001aff").

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmor::test {

// Spaces are skipped; any other non-hex character, or an odd digit count, aborts the test program.
std::vector<uint8_t> FromHex(std::string_view text);
std::string ToHex(const uint8_t* data, size_t length);
inline std::string ToHex(const std::vector<uint8_t>& bytes) {
    return ToHex(bytes.data(), bytes.size());
}
// Each record as its own hex string (the requests a test captured, say).
inline std::vector<std::string> ToHex(const std::vector<std::vector<uint8_t>>& records) {
    std::vector<std::string> out;
    for (const std::vector<uint8_t>& record : records) {
        out.push_back(ToHex(record));
    }
    return out;
}

}  // namespace velmor::test
