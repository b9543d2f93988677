#pragma once
// The records that the decoders of the chat, friend, personal-shop and duel messages hand to the
// handler. Fields keep the wire order and are numbered from 1; text holders have one element more
// than their wire field, so a text always reaches the handler terminated.

#include <cstdint>

// A chat line holds at most 128 UTF-16 units; a longer one is dropped.
constexpr uint32_t kChatTextCapacity = 128;
// A friend's memo holds at most 51 UTF-16 units; a longer one drops its message.
constexpr uint32_t kMemoCapacity = 51;

// 0x2102.
struct MSG_2102 {
    uint32_t value1 = 0;
    uint8_t value2 = 0;
};

// One entry of the friend list (0x2201). A list keeps room for 255 entries and is read whole
// before the first call; the decoder clears each entry as it reads it, not the whole list.
struct FRIEND_ENTRY {
    uint32_t id;
    uint8_t value2;
    uint8_t value3;
    char name[22];
    uint8_t memoLength;
    char16_t memo[kMemoCapacity + 1];
};

// One entry of the block list (0x2208), cleared as it is read like FRIEND_ENTRY.
struct BLOCK_ENTRY {
    uint32_t id;
    char name[22];
    uint8_t memoLength;
    char16_t memo[kMemoCapacity + 1];
};

// 0x230B: the entries of a personal shop being viewed, 112 bytes each, at most 20.
constexpr uint32_t kShopViewCapacity = 20;
constexpr uint32_t kShopViewEntryBytes = 112;

// 0x230D: fields 2 to 12, present only when field 1 is 1.
struct MSG_230D {
    uint32_t value2 = 0;
    uint8_t values3to9[7] = {};
    uint16_t value10 = 0;
    uint8_t block11[24] = {};
    char text12[22] = {};
};
