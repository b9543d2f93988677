/*
 * Exercises the chat tab filters of a CChatLog: a string of flags is parsed into a list of
 * switched-on kinds, which is then queried, formatted back or edited one kind at a time. The tests
 * check the results through the query functions and by looking into m_TabFilters, whose entry for
 * m_nCurrentTab is the one these calls work on. The last test checks that removing a tab shifts
 * names and filters together.
 */
#include "tables/text/chat_tabs.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/tables/text/chat_fixture.h"

namespace text_test {
namespace {

const char* const kAllOn = "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1";

std::vector<int32_t> KindsOn(const CChatLog& log) {
    std::vector<int32_t> kinds;
    // Runs from 0 to 16, one step past each end of the valid kinds 1 to 15, so a neighbour wrongly
    // reported as on shows up in the list.
    for (int32_t kind = 0; kind <= 16; ++kind) {
        if (IsChatTabFilterOn(log, kind)) {
            kinds.push_back(kind);
        }
    }
    return kinds;
}

class ChatTabsTest : public ChatLogTest {};

TEST_F(ChatTabsTest, FilterStringsRoundTrip) {
    // A flag's place is not always its kind: the seventh flag is kind 15, the eighth kind 7 and
    // the fifteenth kind 14. Only a 1 switches on, missing flags count as 0, and nothing after the
    // "x" is read, so kind 4 stays off in "2 1 x 1".
    const struct {
        const char* filter;
        std::vector<int32_t> kinds;
        const char* formatted;
    } cases[] = {
        {kAllOn,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
         "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 "},
        {"0 0 0 0 0 0 1 0 0 0 0 0 0 0 0", {15}, "0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 "},
        {"0 0 0 0 0 0 0 1 0 0 0 0 0 0 1", {7, 14}, "0 0 0 0 0 0 0 1 0 0 0 0 0 0 1 "},
        {"1 1 1", {1, 2, 3}, "1 1 1 0 0 0 0 0 0 0 0 0 0 0 0 "},
        {"2 1 x 1", {2}, "0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 "},
        {"", {}, "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        // Everything is on beforehand, so flags missing from the filter have to be cleared, not
        // merely left alone.
        ParseChatTabFilter(kAllOn, Log());
        EXPECT_EQ(ParseChatTabFilter(c.filter, Log()), 1);
        EXPECT_EQ(KindsOn(Log()), c.kinds);
        std::string formatted;
        EXPECT_EQ(FormatChatTabFilter(Log(), formatted), 1);
        EXPECT_EQ(formatted, c.formatted);
    }
}

TEST_F(ChatTabsTest, KindFifteenShowsTheNoticeTypes) {
    ParseChatTabFilter("0 0 0 0 0 0 1 0 0 0 0 0 0 0 0", Log());
    for (int32_t type = 0; type <= 60; ++type) {
        const bool shown = type == 10 || type == 11 || (type >= 26 && type <= 32) || type == 52;
        EXPECT_EQ(IsChatLineTypeShown(Log(), type), shown) << type;
    }
}

TEST_F(ChatTabsTest, SwitchingKinds) {
    EXPECT_EQ(SetChatTabFilter(Log(), 4, 1), 1);
    // Switching on a kind that is already on succeeds but adds no second entry.
    EXPECT_EQ(SetChatTabFilter(Log(), 4, 1), 1);
    EXPECT_EQ(Log().m_TabFilters[0].size(), 1u);
    const ChatFilterEntry* entry = nullptr;
    ASSERT_EQ(FindChatTabFilter(Log(), 4, entry), 1);
    EXPECT_EQ(entry->types, (std::vector<int32_t>{36, 43, 44, 45, 46, 47, 48, 49, 12}));
    // The last argument 1 switches a kind on and 2 takes its entry out again.
    EXPECT_EQ(SetChatTabFilter(Log(), 4, 2), 1);
    EXPECT_FALSE(IsChatTabFilterOn(Log(), 4));
    EXPECT_EQ(FindChatTabFilter(Log(), 4, entry), 0);

    EXPECT_EQ(SetChatTabFilter(Log(), 16, 1), 0);
    EXPECT_EQ(SetChatTabFilter(Log(), -1, 1), 0);
    EXPECT_TRUE(Log().m_TabFilters[0].empty());
    EXPECT_TRUE(MakeChatFilterEntry(16).types.empty());

    // Kinds keep the order they were switched on in; each tab has its own.
    SetChatTabFilter(Log(), 9, 1);
    SetChatTabFilter(Log(), 2, 1);
    EXPECT_EQ(Log().m_TabFilters[0][0].kind, 9);
    Log().m_nCurrentTab = 3;
    EXPECT_FALSE(IsChatTabFilterOn(Log(), 9));
}

TEST_F(ChatTabsTest, RemovingATabMovesTheLaterOnesDown) {
    // Tab n gets kind n + 1 and the name "tab" plus n, so each row can be traced after the move.
    // The current tab is set first because the filter and name setters act on it.
    for (int tab = 0; tab < kChatTabCount; ++tab) {
        Log().m_nCurrentTab = tab;
        SetChatTabFilter(Log(), tab + 1, 1);
        const std::string name = "tab" + std::to_string(tab);
        Log().SetCurrentChatTabName(name.c_str());
        std::snprintf(Log().m_szTabDisplayName[tab], kChatTabNameBytes, "%s", name.c_str());
    }
    // Indexes outside the tabs, here 5 and -1, remove nothing.
    Log().RemoveChatTab(5);
    Log().RemoveChatTab(-1);
    EXPECT_STREQ(Log().m_szTabFullName[4], "tab4");

    // Old tabs 2, 3 and 4 land in 1, 2 and 3 with their kinds 3, 4 and 5, and the last tab becomes
    // blank.
    Log().RemoveChatTab(1);
    const char* const names[] = {"tab0", "tab2", "tab3", "tab4", ""};
    const int32_t kinds[] = {1, 3, 4, 5};
    for (int tab = 0; tab < kChatTabCount; ++tab) {
        SCOPED_TRACE(tab);
        EXPECT_STREQ(Log().m_szTabFullName[tab], names[tab]);
        EXPECT_STREQ(Log().m_szTabDisplayName[tab], names[tab]);
        if (tab < 4) {
            ASSERT_EQ(Log().m_TabFilters[tab].size(), 1u);
            EXPECT_EQ(Log().m_TabFilters[tab][0].kind, kinds[tab]);
        }
    }
    EXPECT_TRUE(Log().m_TabFilters[4].empty());
    EXPECT_EQ(Log().m_nCurrentTab, 4) << "the current tab stays";
}

}  // namespace
}  // namespace text_test
