#pragma once
// Chat colours: the text colour and the name colour of each chat kind, as read from
// GRADE_COLOR.INI (or the built-in defaults when the file or a key is missing).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ChatColorEntry {
    std::string key;  // e.g. "CHAT_PARTY_STRING_COLOR"
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

using ChatColorList = std::vector<ChatColorEntry>;

ChatColorEntry MakeChatColorEntry(std::string_view key, uint8_t red, uint8_t green, uint8_t blue);
ChatColorEntry MakeEmptyChatColorEntry();

// The entry whose key equals `key` exactly. Every key of the built-in table is always in both
// lists, so any other name is a programming error: throws std::out_of_range naming the key.
const ChatColorEntry& FindChatColor(const ChatColorList& list, std::string_view key);

// One chat kind of the colour file: the entry keys, the file keys of each component and the
// defaults of the text and the name colour.
struct ChatColorKind {
    const char* textKey;
    const char* textFileKeys[3];  // blue, green, red
    uint8_t textDefault[3];       // red, green, blue
    const char* nameKey;
    const char* nameFileKeys[3];  // blue, green, red
    uint8_t nameDefault[3];       // red, green, blue
};

// The eight kinds in list order (NORMAL, CHATTO, PARTY, GUILD, TRADE, ZONESHOUT, ADMIN, SHOUT).
const std::vector<ChatColorKind>& ChatColorKinds();

inline constexpr const char* kChatTextColorSection = "CHAT_STRING_COLOR";
inline constexpr const char* kChatNameColorSection = "CHAT_NAME_COLOR";

// Fills the program-wide text and name colour lists (g_Settings, emptied first) from the colour
// file at `path`; a missing file or key gives the defaults, and each component keeps the low
// 8 bits of the number read.
void ReadChatColors(const std::string& path);

// The built-in colours of every kind, in list order.
void FillDefaultChatColors(ChatColorList& textColors, ChatColorList& nameColors);
