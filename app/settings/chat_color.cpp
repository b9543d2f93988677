/*
 * Holds the built-in colours of the chat kinds in one table and turns them into two lists of keyed
 * entries, one for text and one for names. FillDefaultChatColors walks the table in order, so the
 * same position in both lists belongs to the same kind. FindChatColor then looks an entry up by
 * its key, scanning from the front.
 */
#include "app/settings/chat_color.h"

#include <stdexcept>

ChatColorEntry MakeChatColorEntry(std::string_view key, uint8_t red, uint8_t green, uint8_t blue) {
    return ChatColorEntry{std::string(key), red, green, blue};
}

ChatColorEntry MakeEmptyChatColorEntry() {
    return ChatColorEntry{};
}

// The result refers into the list itself, so it lasts only until the list is refilled or
// reallocated. With duplicate keys the first entry wins; the comparison is case-sensitive.
const ChatColorEntry& FindChatColor(const ChatColorList& list, std::string_view key) {
    for (const ChatColorEntry& entry : list) {
        if (entry.key == key) {
            return entry;
        }
    }
    throw std::out_of_range("no chat colour named \"" + std::string(key) + "\"");
}

const std::vector<ChatColorKind>& ChatColorKinds() {
    // Built on the first call, which lets g_Settings use the table during static initialisation
    // whatever the order of the source files. File keys run blue, green, red but defaults run red,
    // green, blue: component i of a default pairs with file key 2 - i, so the party name colour's
    // red 40 belongs to CHAT_PARTY_NAME_COLOR_R at index 2.
    static const std::vector<ChatColorKind> kinds = {
        {"CHAT_NORMAL_STRING_COLOR",
         {"CHAT_NORMAL_COLOR_B", "CHAT_NORMAL_COLOR_G", "CHAT_NORMAL_COLOR_R"},
         {255, 255, 255},
         "CHAT_NORMAL_NAME_COLOR",
         {"CHAT_NORMAL_NAME_COLOR_B", "CHAT_NORMAL_NAME_COLOR_G", "CHAT_NORMAL_NAME_COLOR_R"},
         {255, 255, 153}},
        {"CHAT_CHATTO_STRING_COLOR",
         {"CHAT_CHATTO_COLOR_B", "CHAT_CHATTO_COLOR_G", "CHAT_CHATTO_COLOR_R"},
         {202, 168, 230},
         "CHAT_CHATTO_NAME_COLOR",
         {"CHAT_CHATTO_NAME_COLOR_B", "CHAT_CHATTO_NAME_COLOR_G", "CHAT_CHATTO_NAME_COLOR_R"},
         {168, 111, 186}},
        {"CHAT_PARTY_STRING_COLOR",
         {"CHAT_PARTY_COLOR_B", "CHAT_PARTY_COLOR_G", "CHAT_PARTY_COLOR_R"},
         {153, 255, 153},
         "CHAT_PARTY_NAME_COLOR",
         {"CHAT_PARTY_NAME_COLOR_B", "CHAT_PARTY_NAME_COLOR_G", "CHAT_PARTY_NAME_COLOR_R"},
         {40, 240, 80}},
        {"CHAT_GUILD_STRING_COLOR",
         {"CHAT_GUILD_COLOR_B", "CHAT_GUILD_COLOR_G", "CHAT_GUILD_COLOR_R"},
         {255, 153, 204},
         "CHAT_GUILD_NAME_COLOR",
         {"CHAT_GUILD_NAME_COLOR_B", "CHAT_GUILD_NAME_COLOR_G", "CHAT_GUILD_NAME_COLOR_R"},
         {51, 255, 51}},
        {"CHAT_TRADE_STRING_COLOR",
         {"CHAT_TRADE_COLOR_B", "CHAT_TRADE_COLOR_G", "CHAT_TRADE_COLOR_R"},
         {255, 255, 153},
         "CHAT_TRADE_NAME_COLOR",
         {"CHAT_TRADE_NAME_COLOR_B", "CHAT_TRADE_NAME_COLOR_G", "CHAT_TRADE_NAME_COLOR_R"},
         {255, 178, 102}},
        {"CHAT_ZONESHOUT_STRING_COLOR",
         {"CHAT_ZONESHOUT_COLOR_B", "CHAT_ZONESHOUT_COLOR_G", "CHAT_ZONESHOUT_COLOR_R"},
         {204, 229, 255},
         "CHAT_ZONESHOUT_NAME_COLOR",
         {"CHAT_ZONESHOUT_NAME_COLOR_B", "CHAT_ZONESHOUT_NAME_COLOR_G",
          "CHAT_ZONESHOUT_NAME_COLOR_R"},
         {102, 178, 255}},
        {"CHAT_ADMIN_STRING_COLOR",
         {"CHAT_ADMIN_COLOR_B", "CHAT_ADMIN_COLOR_G", "CHAT_ADMIN_COLOR_R"},
         {245, 245, 220},
         "CHAT_ADMIN_NAME_COLOR",
         {"CHAT_ADMIN_NAME_COLOR_B", "CHAT_ADMIN_NAME_COLOR_G", "CHAT_ADMIN_NAME_COLOR_R"},
         {212, 8, 171}},
        {"CHAT_SHOUT_STRING_COLOR",
         {"CHAT_SHOUT_COLOR_B", "CHAT_SHOUT_COLOR_G", "CHAT_SHOUT_COLOR_R"},
         {153, 204, 255},
         "CHAT_SHOUT_NAME_COLOR",
         {"CHAT_SHOUT_NAME_COLOR_B", "CHAT_SHOUT_NAME_COLOR_G", "CHAT_SHOUT_NAME_COLOR_R"},
         {229, 204, 255}},
    };
    return kinds;
}

void FillDefaultChatColors(ChatColorList& textColors, ChatColorList& nameColors) {
    // Emptied first so a second call does not leave duplicates; the two arguments must be
    // different lists, or the entries would be mixed in one.
    textColors.clear();
    nameColors.clear();
    for (const ChatColorKind& kind : ChatColorKinds()) {
        textColors.push_back(MakeChatColorEntry(kind.textKey, kind.textDefault[0],
                                                kind.textDefault[1], kind.textDefault[2]));
        nameColors.push_back(MakeChatColorEntry(kind.nameKey, kind.nameDefault[0],
                                                kind.nameDefault[1], kind.nameDefault[2]));
    }
}
