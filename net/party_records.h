#pragma once
// The records that the decoders of the trade, party and party-list messages hand to the handler.
// Fields keep the wire order and are numbered from 1; text holders have one byte more than their
// wire field.

#include <cstdint>
#include <cstring>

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

// One buff entry of a party member (7 bytes on the wire). Left uncleared: a member holds room
// for 255 and only the first buffCount are read and meant.
struct PARTY_BUFF_MSG {
    uint16_t value1;
    uint8_t value2;
    uint32_t value3;
};
constexpr uint32_t kPartyBuffCapacity = 255;

// One party member (67 bytes and 7 per buff on the wire, 2 more with the leading value). Lists
// of members are large and only their first count entries are meant, so a member is cleared by
// the decoder as it is read (ClearPartyMember), not on construction.
struct PARTY_MEMBER {
    uint16_t lead;  // 0x0B0B and 0x0B0C only
    uint32_t id;
    char name[22];
    uint16_t value3;
    uint8_t value4;
    uint32_t values5to10[6];
    uint16_t value11;
    uint32_t values12to14[3];
    uint8_t buffCount;
    PARTY_BUFF_MSG buffs[kPartyBuffCapacity];
};

// Everything but the buffs past buffCount.
inline void ClearPartyMember(PARTY_MEMBER& m) {
    m.lead = 0;
    m.id = 0;
    std::memset(m.name, 0, sizeof m.name);
    m.value3 = 0;
    m.value4 = 0;
    std::memset(m.values5to10, 0, sizeof m.values5to10);
    m.value11 = 0;
    std::memset(m.values12to14, 0, sizeof m.values12to14);
    m.buffCount = 0;
}

// 0x0B01 holds at most 8 members, 0x0B0B at most 32.
constexpr uint32_t kPartyCapacity = 8;
constexpr uint32_t kUnionPartyCapacity = 32;
