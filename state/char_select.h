#pragma once
// The five character-select slots and the character list, as the game server describes them.

#include <cstdint>
#include <functional>
#include <vector>

struct CHAR_LIST_ENTRY;
struct CHAR_SLOT_MSG;

struct CHARSELECT_EQUIP {
    uint8_t type = 0;
    uint32_t value1 = 0;
    uint32_t value2 = 0;
};

struct CHARSELECT_SLOT {
    uint32_t filled = 0;  // 1 once described, even when empty
    uint32_t charId = 0;  // 0: an empty slot
    uint32_t value = 0;
    uint16_t level = 0;
    uint8_t bytes[7] = {};     // race, game mode, hair, face, size, job, one more
    uint16_t values[10] = {};  // map id, six stats, three more
    uint8_t block1[17] = {};
    uint8_t block2[17] = {};
    char name[20] = {};  // 18 bytes and two zeros
    uint8_t flags[2] = {};
    uint8_t block3[24] = {};
    CHARSELECT_EQUIP equipment[17][3];
};

// One character of the character list: a slot built the same way, its list index and a value.
struct CHARLIST_RECORD {
    CHARSELECT_SLOT slot;
    uint8_t index = 0;
    uint32_t value = 0;
};

inline constexpr int kCharSelectSlots = 5;
inline constexpr size_t kEquipListBytes = 180;

// Fills the slot the message names; an index of 5 or more fills none.
void FillCharSelectSlot(CHARSELECT_SLOT (&slots)[kCharSelectSlots], const CHAR_SLOT_MSG& msg);

// The name field of a slot: 18 bytes kept, then the two flag bytes from field bytes 20 and 19.
void SetSlotName(CHARSELECT_SLOT& slot, const char (&field)[21]);

// Decoded item entries back in their 102-byte wire form, which the item writers take.
std::vector<uint8_t> ItemEntriesToWire(const CHAR_LIST_ENTRY* entries, size_t count);

// The slot buttons of the character-select screen, when it exists.
std::function<void()>& CharSelectButtonsHook();
