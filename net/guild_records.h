#pragma once
// The records that the decoders of the guild messages hand to the handler. Fields keep the wire
// order and are numbered from 1; text holders have one byte more than their wire field.

#include <cstddef>
#include <cstdint>

// A block that the handler gets by value.
template <size_t N>
struct BYTE_BLOCK {
    uint8_t bytes[N] = {};
};

// 0x0D07: a 16-bit 0 ahead of the byte received.
struct MSG_0D07 {
    uint16_t value0 = 0;
    uint8_t value1 = 0;
};

// One item of the guild storage (100 bytes on the wire): 0x0D29 entries, 0x0D31 and 0x0D32.
struct GUILD_ITEM {
    uint8_t values1to3[3] = {};
    uint16_t value4 = 0;
    uint32_t values5to10[6] = {};
    uint8_t value11 = 0;
    uint16_t value12 = 0;
    uint32_t values13to17[5] = {};
    uint8_t block18[27] = {};
    char text19[22] = {};
};

// Entry sizes of the guild lists that arrive as a count and one block.
constexpr uint32_t kGuildEntry0D0FBytes = 50;
constexpr uint32_t kGuildEntry29Bytes = 29;
constexpr uint32_t kGuildEntry0D16Bytes = 28;
constexpr uint32_t kGuildEntry0D24Bytes = 4;
constexpr uint32_t kGuildEntry0D2FBytes = 185;
constexpr uint32_t kGuildEntry0D35Bytes = 2;
constexpr uint32_t kGuildEntry0D37Bytes = 9;
