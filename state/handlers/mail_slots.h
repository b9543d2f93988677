#pragma once
// Items that leave an inventory slot because the server took them (a postbox parcel, an auction
// sale): shared by the postbox and auction handlers.

#include <cstdint>

#include "state/game_data.h"
#include "state/handlers/items_slot_writes.h"

namespace social {

// The slot of m_Bags, or null when the server's bag or slot is out of range.
inline ITEM_DATA* BagSlot(uint8_t bag, uint8_t slot) {
    return IsBagSlot(bag, slot) ? &g_GameData.m_Bags[bag][slot] : nullptr;
}

// The slot gives up `count` items: a count at or above what it holds empties it (all 132 bytes
// zeroed), a smaller one lowers its count, 0 leaves it alone. False for a slot out of range.
inline bool GiveUpSlotItems(uint8_t bag, uint8_t slot, uint8_t count) {
    ITEM_DATA* item = BagSlot(bag, slot);
    if (item == nullptr) {
        return false;
    }
    if (count == 0) {
        return true;
    }
    if (count >= item->count) {
        *item = ITEM_DATA{};
    } else {
        item->count = static_cast<uint8_t>(item->count - count);
    }
    return true;
}

}  // namespace social
