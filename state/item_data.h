#pragma once
// One item slot, wherever an item lies: equipment, bags, storage, shop and trade lists. The
// layout is the one the game's slot arrays have always had (132 bytes); handlers copy whole
// records between arrays.

#include <cstdint>

struct ITEM_DYE {
    uint8_t flag = 0;
    uint32_t value1 = 0;
    uint32_t value2 = 0;

    bool operator==(const ITEM_DYE&) const = default;
};

struct ITEM_DATA {
    ITEM_DATA() { Clear(); }

    // Empties the slot but keeps its socket count and its item byte.
    void Clear();

    uint8_t slot = 0;  // free lapis sockets of the item
    uint8_t type = 0;  // 0: an empty slot
    uint8_t typeId = 0;
    uint8_t count = 0;
    uint16_t durability = 0;
    int32_t lapis[6] = {};  // lapis codes, 0 = an empty socket
    uint8_t itemByte = 0;
    char text[21] = {};
    uint32_t values[4] = {};  // values[0] is the flag word
    ITEM_DYE dye[3] = {};
    uint16_t value = 0;
    uint32_t values2[5] = {};

    // Member by member (the padding between them is never compared).
    bool operator==(const ITEM_DATA&) const = default;
};
static_assert(sizeof(ITEM_DATA) == 132, "ITEM_DATA keeps its 132-byte layout");

// Bags of the player: bag 0 the equipment, 1 to 5 the inventory.
inline constexpr int kBagCount = 6;
inline constexpr int kBagSlots = 24;
inline constexpr int kEquipmentBag = 0;
inline constexpr int kWeaponSlot = 5;
