#pragma once
// Item types found by their group in the program's own table of item type groups.

#include <cstdint>

#include "state/item_types.h"

namespace velmor::test {

// The first weapon type of an item-type group; 0 when no type is in the group.
inline uint8_t WeaponTypeOfGroup(uint8_t group) {
    for (int t = 1; t < 256; ++t) {
        if (GetItemTypeGroup(static_cast<uint8_t>(t)) == group) {
            return static_cast<uint8_t>(t);
        }
    }
    return 0;
}

}  // namespace velmor::test
