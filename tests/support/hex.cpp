/*
 * Converts between bytes and hexadecimal text, reading either letter case and writing lower case
 * without spaces.
 */
#include "tests/support/hex.h"

#include <cstdlib>

namespace velmor::test {
namespace {

int Digit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::vector<uint8_t> FromHex(std::string_view text) {
    std::vector<uint8_t> out;
    // The first digit of a pair waits here; -1 means none is pending. For "1a", 1 is held, then 1
    // * 16 + 10 gives 26. A space inside a pair does not break it.
    int high = -1;
    for (char c : text) {
        if (c == ' ') {
            continue;
        }
        const int d = Digit(c);
        if (d < 0) {
            std::abort();
        }
        if (high < 0) {
            high = d;
        } else {
            out.push_back(static_cast<uint8_t>(high * 16 + d));
            high = -1;
        }
    }
    if (high >= 0) {
        std::abort();
    }
    return out;
}

std::string ToHex(const uint8_t* data, size_t length) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (size_t i = 0; i < length; ++i) {
        // High half first, as FromHex reads it: 26 becomes "1a".
        out += kDigits[data[i] >> 4];
        out += kDigits[data[i] & 15];
    }
    return out;
}

}  // namespace velmor::test
