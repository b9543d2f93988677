#pragma once
// The 32-bit hash that keys an archive's path map: ASCII letters count as lower case, each byte is
// taken as a signed 8-bit value, h = h * 33 + c from 5381.

#include <cstdint>
#include <string_view>
#include "platform/core/ascii.h"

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

using plat::EqualsNoCaseAscii;
using plat::LowerAscii;

}  // namespace VelmorAsset
