#pragma once
// The records that the decoders of the world, item and character-detail messages hand to the
// handler. Fields keep the message's wire order; those a message leaves out stay zero. Text
// holders have one byte more than their wire field, so a text always reaches the handler
// terminated. Field numbers in the comments count the message's fields from 1.

#include <cstdint>

// A byte and two 32-bit values, a group that many messages carry (9 bytes on the wire).
struct VALUE_GROUP {
    uint8_t value1 = 0;
    uint32_t value2 = 0;
    uint32_t value3 = 0;
};

// 0x0201: the player's own character record.
struct CHAR_SELF_MSG {
    uint32_t value1 = 0;
    uint8_t value2 = 0;
    uint16_t value3 = 0;
    uint32_t values4to8[5] = {};
    uint8_t block9[540] = {};
    uint32_t values10to12[3] = {};
};

// One item as the item messages carry it (102 bytes on the wire).
struct ITEM_RECORD {
    uint8_t values1to5[5] = {};
    uint16_t value6 = 0;
    uint8_t value7 = 0;
    uint16_t value8 = 0;
    uint32_t values9to13[5] = {};
    char text14[28] = {};
    uint32_t values15[6] = {};
    char text16[22] = {};
};

// 0x0204: an item move, the two items between a leading and a trailing value.
struct ITEM_MOVE_MSG {
    uint32_t value1 = 0;
    ITEM_RECORD items[2];
    uint32_t value34 = 0;
};

// 0x0205 and 0x0707: one item slot (106 bytes on the wire).
struct ITEM_SLOT_MSG {
    uint8_t bag = 0;
    uint8_t slot = 0;
    uint8_t values3to5[3] = {};
    uint16_t value6 = 0;
    uint32_t values7to13[7] = {};
    uint8_t slotValue = 0;  // field 14: the value kept in the slot's record
    uint16_t value15 = 0;
    uint32_t values16to20[5] = {};
    uint8_t block21[27] = {};
    char text22[22] = {};
};

// 0x0225: at most four 15-byte entries.
constexpr uint32_t kMsg0225Capacity = 4;
constexpr uint32_t kMsg0225EntryBytes = 15;
// 0x0234: the infinite dungeon keeps five 74-byte records.
constexpr uint32_t kMsg0234Capacity = 5;
constexpr uint32_t kMsg0234EntryBytes = 74;

// 0x0303: another character's details.
struct CHAR_DETAILS_MSG {
    uint32_t value1 = 0;
    uint8_t values2to12[11] = {};
    uint32_t value13 = 0;
    uint8_t groups14[17][3] = {};
    uint8_t block15[540] = {};
    char text16[22] = {};
    uint8_t value17 = 0;
    uint32_t value18 = 0;
    uint8_t block19[24] = {};
    char text20[26] = {};
};

// One entry of the 0x0307 list.
struct CHAR_LOOK_ENTRY {
    uint8_t values1to3[3] = {};
    uint16_t value4 = 0;
    uint8_t block5[24] = {};
    char text6[22] = {};
    VALUE_GROUP groups[3];
};
constexpr uint32_t kMsg0307Capacity = 17;

struct MSG_0307 {
    uint8_t count = 0;
    CHAR_LOOK_ENTRY entries[kMsg0307Capacity];
};

// 0x0401.
struct MSG_0401 {
    uint32_t value1 = 0;
    uint8_t values2to5[4] = {};
    uint32_t values6to9[4] = {};
};
