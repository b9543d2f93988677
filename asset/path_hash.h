#pragma once
// The 32-bit hash that keys an archive's path map: ASCII letters count as lower case, each byte is
// taken as a signed 8-bit value, h = h * 33 + c from 5381.

#include <cstdint>
#include <string_view>

uint32_t HashAssetPath(std::string_view path);

namespace VelmorAsset {

inline constexpr uint32_t kAssetPathHashSeed = 5381;

// One step of HashAssetPath, so that a folder's hash can be continued with its file names.
inline uint32_t HashAssetPathStep(uint32_t h, char byte) {
    int c = static_cast<signed char>(byte);
    if (c >= 'A' && c <= 'Z') {
        c += 32;
    }
    return h * 33u + static_cast<uint32_t>(c);
}

inline uint32_t HashAssetPathContinue(uint32_t h, std::string_view text) {
    for (char byte : text) {
        h = HashAssetPathStep(h, byte);
    }
    return h;
}

inline char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// Equality without regard to the case of ASCII letters.
inline bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace VelmorAsset
