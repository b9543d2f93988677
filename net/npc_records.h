#pragma once
// The records that the decoders of the NPC shop, item enhancement, quest, NPC and priest
// messages hand to the handler. Fields keep the wire order and are numbered from 1; text holders
// have one byte more than their wire field.

#include <cstdint>

// 0x0701: at most twenty pairs.
constexpr uint32_t kMsg0701Capacity = 20;

// One entry of the 0x0711 shop list (108 bytes on the wire), fields 3 to 23.
struct SHOP_ITEM_ENTRY {
    uint8_t values3to5[3] = {};
    uint16_t value6 = 0;
    uint32_t values7to12[6] = {};
    uint8_t value13 = 0;
    uint32_t value14 = 0;
    uint32_t value15 = 0;
    uint16_t value16 = 0;
    uint32_t values17to21[5] = {};
    uint8_t block22[27] = {};
    char text23[22] = {};
};

// The item record of 0x0807 and 0x080B to 0x080E, fields 2 to 15.
struct ENHANCED_ITEM {
    uint8_t values2to5[4] = {};
    uint16_t value6 = 0;
    uint32_t values7to12[6] = {};
    uint8_t value13 = 0;
    char text14[22] = {};
    uint8_t value15 = 0;
};

// 0x0816: read whole; the first twenty bytes start as all ones.
constexpr uint32_t kMsg0816Bytes = 104;
constexpr uint32_t kMsg0816PresetBytes = 20;

// Quest lists of a byte count, entries of 7 (0x0901) and 3 (0x0906) bytes.
constexpr uint32_t kMsg0901EntryBytes = 7;
constexpr uint32_t kMsg0906EntryBytes = 3;

// 0x0801.
struct MSG_0801 {
    uint8_t values1to7[7] = {};
    uint32_t value8 = 0;
    uint32_t value9 = 0;
    uint8_t value10 = 0;
    uint8_t value11 = 0;
    uint32_t value12 = 0;
    uint32_t value13 = 0;
};

// 0x0802.
struct MSG_0802 {
    uint8_t values1to4[4] = {};
    uint8_t values5[6] = {};
    uint8_t values6[6] = {};
    uint8_t block7[24] = {};
    uint8_t values8[6] = {};
    uint32_t value9 = 0;
};

// 0x0803.
struct MSG_0803 {
    uint8_t values1to3[3] = {};
    uint32_t values4to10[7] = {};
};
