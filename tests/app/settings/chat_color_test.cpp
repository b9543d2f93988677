/*
 * Checks how chat colour records are built, found by key and filled in by default. The first two
 * tests work on local values, while the last one resets the global settings and walks the two
 * default lists side by side. Lookup returns a reference into the list it was given and throws
 * std::out_of_range when no key matches.
 */
#include "app/settings/chat_color.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>

#include "app/settings/settings.h"

namespace {

TEST(ChatColor, MakersBuildTheRecords) {
    const ChatColorEntry entry = MakeChatColorEntry("CHAT_PARTY_STRING_COLOR", 1, 2, 3);
    EXPECT_EQ(entry.key, "CHAT_PARTY_STRING_COLOR");
    EXPECT_EQ(entry.red, 1);
    EXPECT_EQ(entry.green, 2);
    EXPECT_EQ(entry.blue, 3);

    const ChatColorEntry empty = MakeEmptyChatColorEntry();
    EXPECT_EQ(empty.key, "");
    EXPECT_EQ(empty.red, 0);
    EXPECT_EQ(empty.green, 0);
    EXPECT_EQ(empty.blue, 0);
}

TEST(ChatColor, FindMatchesTheWholeKeyExactly) {
    const ChatColorList list = {MakeChatColorEntry("CHAT_SHOUT", 1, 1, 1),
                                MakeChatColorEntry("CHAT_SHOUT_STRING_COLOR", 2, 2, 2)};
    EXPECT_EQ(FindChatColor(list, "CHAT_SHOUT_STRING_COLOR").red, 2);
    EXPECT_EQ(FindChatColor(list, "CHAT_SHOUT").red, 1);
    // The near misses are an empty key, a key cut by one letter, another letter case and a
    // trailing space; each must throw instead of picking a similar entry.
    for (const char* other : {"", "CHAT_SHOU", "chat_shout", "CHAT_SHOUT_STRING_COLOR "}) {
        EXPECT_THROW(FindChatColor(list, other), std::out_of_range) << other;
    }
    EXPECT_THROW(FindChatColor(ChatColorList{}, "CHAT_SHOUT"), std::out_of_range);
}

TEST(ChatColor, DefaultListsHoldEveryKindInOrder) {
    ResetSettings();
    const ChatColorList& text = g_Settings.m_ChatTextColors;
    const ChatColorList& name = g_Settings.m_ChatNameColors;
    const char* kinds[] = {"NORMAL", "CHATTO",    "PARTY", "GUILD",
                           "TRADE",  "ZONESHOUT", "ADMIN", "SHOUT"};
    // ASSERT stops the test here on a wrong size, so the loop below cannot index past the end.
    ASSERT_EQ(text.size(), 8u);
    ASSERT_EQ(name.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(text[i].key, std::string("CHAT_") + kinds[i] + "_STRING_COLOR");
        EXPECT_EQ(name[i].key, std::string("CHAT_") + kinds[i] + "_NAME_COLOR");
        // Comparing addresses proves that the lookup refers to this very element and not to a copy
        // or an earlier entry with the same key.
        EXPECT_EQ(&FindChatColor(text, text[i].key), &text[i]);
        EXPECT_EQ(&FindChatColor(name, name[i].key), &name[i]);
    }
    const ChatColorEntry& chatto = FindChatColor(text, "CHAT_CHATTO_STRING_COLOR");
    EXPECT_EQ((std::array<int, 3>{chatto.red, chatto.green, chatto.blue}),
              (std::array<int, 3>{202, 168, 230}));
    const ChatColorEntry& admin = FindChatColor(name, "CHAT_ADMIN_NAME_COLOR");
    EXPECT_EQ((std::array<int, 3>{admin.red, admin.green, admin.blue}),
              (std::array<int, 3>{212, 8, 171}));
    // The text list holds no name key and the other way round.
    EXPECT_THROW(FindChatColor(text, "CHAT_ADMIN_NAME_COLOR"), std::out_of_range);
    EXPECT_THROW(FindChatColor(name, "CHAT_ADMIN_STRING_COLOR"), std::out_of_range);
}

}  // namespace
