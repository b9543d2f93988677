#pragma once
// The records that the decoders of the trade, party and party-list messages hand to the handler.
// Fields keep the wire order and are numbered from 1; text holders have one byte more than their
// wire field.

#include <cstdint>

// 0x0A09.
struct MSG_0A09 {
    uint8_t values1to4[4] = {};
    uint16_t value5 = 0;
    uint32_t value6 = 0;
    uint32_t value7 = 0;
    uint16_t value8 = 0;
    uint32_t values9to13[5] = {};
    uint8_t block14[27] = {};
    uint8_t block15[24] = {};
    char text16[22] = {};
};

// One buff entry of a party member (7 bytes on the wire).
struct PARTY_BUFF {
    uint16_t value1 = 0;
    uint8_t value2 = 0;
    uint32_t value3 = 0;
};
constexpr uint32_t kPartyBuffCapacity = 255;

// One party member (67 bytes and 7 per buff on the wire, 2 more with the leading value).
struct PARTY_MEMBER {
    uint16_t lead = 0;  // 0x0B0B and 0x0B0C only
    uint32_t id = 0;
    char name[22] = {};
    uint16_t value3 = 0;
    uint8_t value4 = 0;
    uint32_t values5to10[6] = {};
    uint16_t value11 = 0;
    uint32_t values12to14[3] = {};
    uint8_t buffCount = 0;
    PARTY_BUFF buffs[kPartyBuffCapacity];
};

// 0x0B01 holds at most 8 members, 0x0B0B at most 32.
constexpr uint32_t kPartyCapacity = 8;
constexpr uint32_t kUnionPartyCapacity = 32;
