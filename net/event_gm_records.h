#pragma once
// The records that the decoders of the event and GM messages hand to the handler. Fields keep the
// wire order and are numbered from 1; text holders have one element more than their wire field.

#include <cstdint>
#include <map>
#include <string>

#include "net/packet_reader.h"

// Texts counted by a byte hold up to 255 UTF-16 units; those counted by a 16-bit value up to what
// one packet holds.
constexpr uint32_t kShortTextCapacity = 255;
constexpr uint32_t kPacketTextCapacity = CPacketReader::kCapacity / 2;

// 0xE110: the target information. The handler fills the label lines from the values.
struct TARGET_INFO_MSG {
    uint32_t values1to3[3] = {};
    std::map<uint32_t, std::string> lines;
    uint32_t values4to15[12] = {};
};

// One entry of 0xF901 (50 bytes on the wire). A list holds room for 255 and only its first count
// entries are read and meant, so entries are cleared as they are read.
struct GM_ITEM_ENTRY {
    uint8_t values1to3[3];
    uint16_t value4;
    uint8_t block5[24];
    char text6[22];
};
constexpr uint32_t kGmItemCapacity = 255;

// 0xF901: eighteen leading fields and the entries.
struct MSG_F901 {
    uint8_t value1 = 0;
    uint16_t value2 = 0;
    uint32_t value3 = 0;
    uint32_t value4 = 0;
    uint16_t values5to14[10] = {};
    uint8_t value15 = 0;
    uint8_t value16 = 0;
    uint8_t value17 = 0;
    uint8_t count = 0;
    GM_ITEM_ENTRY entries[kGmItemCapacity];
};

// 0xF90F.
struct MSG_F90F {
    uint8_t value1 = 0;
    uint32_t value2 = 0;
};
