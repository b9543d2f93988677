// The chat tabs' parts that need lines added through the chat window's breaking or a name
// measured in a style's font.
#include <gtest/gtest.h>

#include <string>

#include "app/render/text_host.h"
#include "state/chat_add.h"
#include "tables/text/chat_tabs.h"
#include "tests/tables/text/chat_fixture.h"
#include "ui/social/chat_tab_name.h"

namespace text_test {
namespace {

// Checks the filters and names of the chat log's tabs without building a chat window. Lines enter
// through AddChatLineW, a string of on and off flags sets the current tab's filter, and the counts
// depend on both. A shortened name is stored apart from the full one.
const char* const kAllOn = "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1";

class ChatTabsTest : public ChatLogTest {};

TEST_F(ChatTabsTest, CountsTheShownLinesOfTheCurrentTab) {
    AddChatLineW(u"shout", 0, 41);
    AddChatLineW(u"say", 0, 36);
    AddChatLineW(u"party", 0, 37);
    AddChatLineW(u"system", 0, 1);
    ParseChatTabFilter(kAllOn, Log());
    EXPECT_EQ(CountVisibleChatLines(0), 2) << "type 41 is in no kind; fresh records never count";
    EXPECT_EQ(CountVisibleChatLines(1), 1);
    ParseChatTabFilter("0 0 1", Log());
    EXPECT_EQ(CountVisibleChatLines(2), 1);
    EXPECT_EQ(CountVisibleChatLines(1), 0);
    // The filters above were parsed before this switch, so the newly current tab has none on and
    // counts nothing.
    Log().m_nCurrentTab = 1;
    EXPECT_EQ(CountVisibleChatLines(0), 0);
}

TEST_F(ChatTabsTest, LongTabNamesAreShortened) {
    // Style font 0: letters 10 px, blanks 1 px.
    const struct {
        // The third name is 10 + 20 + 50 = 80 px. It keeps 16 characters, 25 px, although one more
        // blank would still be narrower than the 30 px the second name keeps.
        std::string name;
        std::string display;
    } cases[] = {
        {"abcde" + std::string(9, ' '), "abcde" + std::string(9, ' ')},  // 59 px
        {"abcdef", "abc..."},                                            // 60 px
        {"a" + std::string(20, ' ') + "bcdef", "a" + std::string(15, ' ') + "..."},
    };
    ButtonTextStyle style;
    style.fontIndex = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetChatTabName(Log(), c.name.c_str(), style);
        EXPECT_EQ(Log().m_szTabDisplayName[0], c.display);
    }
    Log().SetCurrentChatTabName("Trade");
    EXPECT_STREQ(Log().m_szTabFullName[0], "Trade");
}

}  // namespace
}  // namespace text_test
