#pragma once
// The records that the decoders of the point-shop, war-mode, mail-box, gamble and bank messages
// hand to the handler. Fields keep the wire order and are numbered from 1; text holders have one
// byte more than their wire field.

#include <cstdint>

// 0x2602: at most 24 entries of 62 bytes.
constexpr uint32_t kPointShopCapacity = 24;
constexpr uint32_t kPointShopEntryBytes = 62;

// 0x2901 and 0x2906: at most 17 character entries.
constexpr uint32_t kWarEquipmentCapacity = 17;

// 0x2902.
struct MSG_2902 {
    uint32_t value1 = 0;
    uint16_t value2 = 0;
    uint32_t values3to5[3] = {};
    uint16_t values6to12[7] = {};
};

// One mail as the mail box carries it: 350 bytes whose last 90 are ten 9-byte sub-entries.
constexpr uint32_t kMailEntryBytes = 350;
constexpr uint32_t kMailSubEntryOffset = 260;
struct MAIL_ENTRY {
    uint8_t bytes[kMailEntryBytes] = {};
};

// 0x2A01: the mail list, at most 10 mails; the entries past the count stay empty.
constexpr uint32_t kMailListCapacity = 10;
struct MAIL_LIST_MSG {
    uint32_t value1 = 0;
    uint8_t count = 0;
    uint32_t value3 = 0;
    MAIL_ENTRY mails[kMailListCapacity] = {};
};

// 0x2A03 and 0x2A04: a result and a 64-bit mail id.
struct MSG_2A03 {
    uint8_t value1 = 0;
    uint64_t value2 = 0;
};

// 0x2A05: four bytes and one mail, read as one 354-byte field.
struct MSG_2A05 {
    uint8_t head[4] = {};
    MAIL_ENTRY mail;
};
