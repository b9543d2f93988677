#pragma once
// The records that the decoders of the connection, login and character-selection messages hand
// to the handler. Fields keep the message's wire order; those a message leaves out stay zero.
// Field numbers in the comments count the message's fields from 1.

#include <cstdint>

// 0x0101: one character slot of the account.
struct CHAR_SLOT_MSG {
    uint8_t value1 = 0;
    uint32_t value2 = 0;  // 0: an empty slot, nothing else follows
    uint32_t value3 = 0;
    uint16_t value4 = 0;
    uint8_t values5to11[7] = {};
    uint16_t values12to21[10] = {};
    uint8_t block22[17] = {};  // byte 7 non-zero: block26 follows the name
    uint8_t block23[17] = {};
    uint8_t block24[540] = {};
    char name[21] = {};
    uint8_t block26[24] = {};
};

// 0x0105: the selected character's details.
struct CHAR_DETAIL_MSG {
    uint32_t values1to3[3] = {};
    uint16_t value4 = 0;
    uint16_t value5 = 0;
    uint32_t values6to8[3] = {};
    uint16_t value9 = 0;
    uint32_t values10to20[11] = {};
    uint8_t value21 = 0;
    uint32_t value22 = 0;
    char guildName[25] = {};
};

// One entry of the 0x0106 list.
struct CHAR_LIST_ENTRY {
    uint8_t values1to4[4] = {};
    uint16_t value5 = 0;
    uint32_t values6to11[6] = {};
    uint8_t value12 = 0;
    char name[22] = {};  // a 21-byte field, held terminated
    uint8_t value14 = 0;
    uint16_t value15 = 0;
    uint32_t values16to20[5] = {};
    uint8_t subEntries[3][9] = {};  // three 9-byte sub-entries
};
constexpr uint32_t kCharListCapacity = 144;
constexpr uint32_t kCharListEntryBytes = 102;  // on the wire

// One entry of the 0x0108 list.
struct MSG_0108_ENTRY {
    uint16_t value1 = 0;
    uint8_t value2 = 0;
    uint8_t value3 = 0;
    uint32_t value4 = 0;
};
constexpr uint32_t kMsg0108Capacity = 300;

struct MSG_0108 {
    uint16_t value1 = 0;
    uint8_t count = 0;
    MSG_0108_ENTRY entries[kMsg0108Capacity] = {};
};

// 0xA102 and 0xA109: the login reply.
struct LOGIN_REPLY_MSG {
    uint8_t result = 0;
    uint32_t accountId = 0;
    uint8_t authLevel = 0;
    uint8_t sessionValue[16] = {};
};

// 0xA201: part of the server list; each record as received (38 bytes: id, status, players,
// capacity, 32-byte name).
constexpr uint32_t kServerListCapacity = 48;
constexpr uint32_t kServerRecordBytes = 38;
struct SERVER_LIST_MSG {
    uint8_t count = 0;
    uint8_t records[kServerListCapacity][kServerRecordBytes] = {};
};

// 0xA301: the game server's entry reply.
struct GAME_ENTRY_REPLY_MSG {
    uint8_t result = 0;
    uint8_t cipherMode = 0;
    uint8_t tableValue[16] = {};
};
