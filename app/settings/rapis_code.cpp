#include "app/settings/rapis_code.h"

namespace {

constexpr uint8_t kRapisTypes[] = {30, 98};
constexpr int32_t kRapisTypeCount = 2;

}  // namespace

bool IsRapisItemType(uint8_t type) {
    for (uint8_t rapisType : kRapisTypes) {
        if (rapisType == type) {
            return true;
        }
    }
    return false;
}

int32_t EncodeRapisCode(uint8_t type, uint8_t typeId) {
    for (int32_t index = 0; index < kRapisTypeCount; ++index) {
        if (kRapisTypes[index] == type) {
            return index * 255 + typeId;
        }
    }
    return 0;
}

void DecodeRapisCode(int32_t code, uint8_t& type, int32_t& typeId) {
    // The high part is taken with the sign (code >> 8), so every negative code is out of range.
    if (code < 0 || code / 256 >= kRapisTypeCount) {
        type = 0;
        typeId = 0;
        return;
    }
    const int32_t high = code / 256;
    const int32_t low = code % 256;
    type = kRapisTypes[high];
    typeId = high + low;
}
