/*
 * Checks how added text becomes stored lines of the chat log. Text passes the word filter, is
 * broken into pieces that fit the pane's width, and each piece is put at index 0 of five of the
 * ten lists, so index 0 is the newest and higher indexes are older. The type decides which five
 * lists take the line and its colour, or that no list does. Some types also reach the host as
 * ticker text or timed notices, which the fixture records in host_. The log must exist before
 * anything is added, and creating it again empties it.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/settings/chat_color.h"
#include "state/chat_add.h"
#include "tables/text/chat_tabs.h"
#include "tests/tables/text/chat_fixture.h"

namespace text_test {
namespace {

// Looks only at the newest line of each list, so it must be called right after the add it checks.
// An unused line has type 0, so asking for type 0 on an empty log would report every list.
std::vector<int> ListsHolding(const CChatLog& log, int32_t type) {
    std::vector<int> lists;
    for (int list = 0; list < kChatListCount; ++list) {
        if (log.m_Lines[list][0].type == type) {
            lists.push_back(list);
        }
    }
    return lists;
}

// A stored line goes to one of these two sets and never to both: the even lists take types such as
// 1 to 13, the odd ones the chat types from 36 up.
const std::vector<int> kSystemLists = {0, 2, 4, 6, 8};
const std::vector<int> kChatLists = {1, 3, 5, 7, 9};

// A line's text colour as red, green and blue.
std::vector<int> LineColour(const ChatLine& line) {
    return {line.textColor[0], line.textColor[1], line.textColor[2]};
}

TEST_F(ChatLogTest, ANewLogIsEmptyWithTheFirstTabNamed) {
    for (int list = 0; list < kChatListCount; ++list) {
        EXPECT_EQ(Log().m_nLineCount[list], 0);
        // Index 99 is the last line a list can hold, so checking it shows that the whole list was
        // prepared and not just its front.
        const ChatLine& line = Log().m_Lines[list][99];
        EXPECT_EQ(line.type, 0);
        EXPECT_EQ(line.text[0], 0);
        EXPECT_EQ(line.nameFlag, 1);
    }
    EXPECT_STREQ(Log().m_szTabFullName[0], "General");
    EXPECT_STREQ(Log().m_szTabDisplayName[0], "General");
    EXPECT_STREQ(Log().m_szTabFullName[1], "");
    EXPECT_EQ(Log().m_nCurrentTab, 0);
}

TEST_F(ChatLogTest, MessagesAreStoredByTheirResolvedType) {
    SystemMessages().Set(7, u"hello");
    // With the fallback constant as third argument, the line is filed under the second, 36. Its
    // colour comes from the settings entry for normal chat.
    AddChatMsg(7, 36, kChatTypeUseFallback);
    EXPECT_EQ(ListsHolding(Log(), 36), kChatLists);
    const ChatColorEntry& normal =
        FindChatColor(g_Settings.m_ChatTextColors, "CHAT_NORMAL_STRING_COLOR");
    for (const int list : kChatLists) {
        EXPECT_EQ(Text(list), "hello");
        EXPECT_EQ(LineColour(Log().m_Lines[list][0]),
                  (std::vector<int>{normal.red, normal.green, normal.blue}));
        EXPECT_EQ(Log().m_nLineCount[list], 1);
    }
    for (const int list : kSystemLists) {
        EXPECT_EQ(Log().m_nLineCount[list], 0);
    }

    // This pair of types is stored nowhere: list 1 still counts the one line from before, and no
    // list shows type 33.
    AddChatMsg(7, 25, 33);
    EXPECT_EQ(Log().m_nLineCount[1], 1);
    EXPECT_TRUE(ListsHolding(Log(), 33).empty());
}

TEST_F(ChatLogTest, EachTypeHasItsListsAndColour) {
    // Each entry gets its own triple, so a line's colour tells which entry it came from: 4, 5, 6
    // can only be the party entry. Expected colours outside 1 to 24, such as 255, 3, 218 for type
    // 52, do not come from these settings.
    g_Settings.m_ChatTextColors = {MakeChatColorEntry("CHAT_NORMAL_STRING_COLOR", 1, 2, 3),
                                   MakeChatColorEntry("CHAT_PARTY_STRING_COLOR", 4, 5, 6),
                                   MakeChatColorEntry("CHAT_CHATTO_STRING_COLOR", 7, 8, 9),
                                   MakeChatColorEntry("CHAT_GUILD_STRING_COLOR", 10, 11, 12),
                                   MakeChatColorEntry("CHAT_TRADE_STRING_COLOR", 13, 14, 15),
                                   MakeChatColorEntry("CHAT_SHOUT_STRING_COLOR", 16, 17, 18),
                                   MakeChatColorEntry("CHAT_ADMIN_STRING_COLOR", 19, 20, 21),
                                   MakeChatColorEntry("CHAT_ZONESHOUT_STRING_COLOR", 22, 23, 24)};
    const struct {
        int32_t type;
        const std::vector<int>* lists;  // null: stored nowhere
        std::vector<int> color;
    } cases[] = {
        {1, &kSystemLists, {255, 128, 64}},
        {3, &kSystemLists, {70, 168, 255}},
        {7, &kSystemLists, {47, 208, 63}},
        {12, &kSystemLists, {223, 73, 73}},
        {13, &kSystemLists, {255, 255, 255}},
        {14, nullptr, {}},
        {15, nullptr, {}},
        {26, nullptr, {}},
        {35, nullptr, {}},
        {36, &kChatLists, {1, 2, 3}},
        {37, &kChatLists, {4, 5, 6}},
        {38, &kChatLists, {7, 8, 9}},
        {39, &kChatLists, {10, 11, 12}},
        {40, &kChatLists, {13, 14, 15}},
        {41, &kChatLists, {16, 17, 18}},
        {42, &kChatLists, {255, 0, 255}},
        {43, &kChatLists, {19, 20, 21}},
        {49, &kChatLists, {1, 2, 3}},
        {51, &kChatLists, {22, 23, 24}},
        {52, &kChatLists, {255, 3, 218}},
        {53, nullptr, {}},
        {0, nullptr, {}},
    };
    // The log is not cleared between rows, which the last row needs: by then every list has a
    // newest line of another type, so finding no type 0 really means that nothing was stored.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        AddChatLineW(u"line", 0, c.type);
        const std::vector<int> lists = ListsHolding(Log(), c.type);
        EXPECT_EQ(lists, c.lists != nullptr ? *c.lists : std::vector<int>{});
        if (!lists.empty()) {
            EXPECT_EQ(LineColour(Log().m_Lines[lists[0]][0]), c.color);
        }
    }
}

TEST_F(ChatLogTest, NewsAndNoticesGoUpToTheGame) {
    clock_.SetMilliseconds(1234);
    // As ANSI text, types 10 and 15 go only to the ticker, with the type in front, and are neither
    // stored nor made notices. The wide call with type 10 below does the opposite: it makes a
    // notice and a stored line and leaves the ticker at two entries.
    AddChatLine("ansi news", 0, 10);
    AddChatLine("ansi ticker", 0, 15);
    EXPECT_EQ(host_.ticker, (std::vector<std::string>{"10: ansi news", "15: ansi ticker"}));
    EXPECT_EQ(Log().m_nLineCount[0], 0);
    EXPECT_TRUE(host_.notices.empty());

    AddChatLineW(u"wide news", 0, 10);
    AddChatLine("event", 0, 50);
    AddChatLineW(u"gm", 0, 52);
    EXPECT_EQ(host_.ticker.size(), 2u);
    ASSERT_EQ(host_.notices.size(), 3u);
    // The notice's kind is not simply the line's type: type 10 gives 0, type 50 gives 1, and type
    // 52 stays 52.
    const struct {
        const char* text;
        uint8_t kind;
    } expected[] = {{"wide news", 0}, {"event", 1}, {"gm", 52}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Utf8(host_.notices[i].text), expected[i].text);
        EXPECT_EQ(host_.notices[i].kind, expected[i].kind);
        EXPECT_EQ(host_.notices[i].time, 1234u);
    }
    // Notices are lines of the log too.
    EXPECT_EQ(Text(0), "wide news");
    // The event was added before the GM line and both go to the odd lists, so the event has moved
    // to index 1.
    EXPECT_EQ(Text(1, 1), "event");
    EXPECT_EQ(Text(1), "gm");
}

TEST_F(ChatLogTest, FiveNoticesAreKept) {
    // The sixth notice pushes out the first, so "notice 2" is at the front and the newest is at
    // the back, the reverse of the order in the lists.
    for (int i = 1; i <= 6; ++i) {
        AddChatLineW(U("notice " + std::to_string(i)).c_str(), 0, 50);
    }
    ASSERT_EQ(host_.notices.size(), 5u);
    EXPECT_EQ(Utf8(host_.notices.front().text), "notice 2");
    EXPECT_EQ(Utf8(host_.notices.back().text), "notice 6");

    // A notice keeps 259 units.
    AddChatLineW(std::u16string(400, u'n').c_str(), 0, 10);
    EXPECT_EQ(std::u16string(host_.notices.back().text).size(), 259u);
}

TEST_F(ChatLogTest, TheOldestLineMakesRoom) {
    for (int i = 1; i <= 101; ++i) {
        AddChatLineW(U("line " + std::to_string(i)).c_str(), 0, 1);
    }
    for (const int list : kSystemLists) {
        EXPECT_EQ(Log().m_nLineCount[list], 100);
        EXPECT_EQ(Text(list, 0), "line 101");
        EXPECT_EQ(Text(list, 99), "line 2");
    }
    EXPECT_EQ(Log().m_nLineCount[1], 0);
}

TEST_F(ChatLogTest, TheWordFilterReplacesOnlyReplacedWords) {
    const struct {
        int32_t useFilter;
        uint8_t admin;
        int32_t result;
        bool called;
        const char* stored;
    } cases[] = {
        {1, 0, 2, true, "you ***"},   {1, 0, 1, true, "you fool"},  {1, 0, 0, true, "you fool"},
        {0, 0, 2, false, "you fool"}, {1, 1, 2, false, "you fool"},
    };
    // The replacement text is on offer in every row, so a row that stores "you fool" shows that it
    // was ignored. Only result 2 uses it; with results 0 and 1 the line is stored as written. With
    // the filter off or for an admin, the filter is not even asked.
    host_.filtered = "you ***";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.useFilter) + " " + std::to_string(c.admin) + " " +
                     std::to_string(c.result));
        g_Settings.USER.USE_FILTER = c.useFilter;
        host_.admin = c.admin;
        host_.filterResult = c.result;
        host_.filterCalls = 0;
        AddChatLine("you fool", 0, 36);
        EXPECT_EQ(Text(1), c.stored);
        AddChatLineW(u"you fool", 0, 37);
        EXPECT_EQ(Text(1), c.stored);
        // Two calls, one for the ANSI line and one for the wide line, so both ways in pass the
        // filter once each.
        EXPECT_EQ(host_.filterCalls, c.called ? 2 : 0);
    }
}

// "Bob : " and ten words "wordword0".."wordword9", 699 px in all: the name's blanks and the
// bytes around ':' measure as glyphs (42 px), each word 63 px, each blank between words 3 px.
TEST_F(ChatLogTest, LongChatLinesBreakAtBlanksAfterTheName) {
    std::string text = "Bob :";
    for (int i = 0; i < 10; ++i) {
        text += " wordword" + std::to_string(i);
    }
    // A line may be 324 px wide. The name and four words take 42 + 4 * 63 + 3 * 3 = 303, and a
    // fifth word would make 369. The next four take 261, and a fifth would make 327. The last two
    // words form the third piece, and the blanks at the breaks are dropped.
    AddChatLine(text.c_str(), 0, 36);
    for (const int list : kChatLists) {
        EXPECT_EQ(Log().m_nLineCount[list], 3);
        EXPECT_EQ(Text(list, 2), "Bob : wordword0 wordword1 wordword2 wordword3");
        EXPECT_EQ(Text(list, 1), "wordword4 wordword5 wordword6 wordword7");
        EXPECT_EQ(Text(list, 0), "wordword8 wordword9");
    }
}

// A glyph is 7 px. For type 36 the name prefix takes 42 px, and 40 letters bring it to 322; one
// more would pass 324, so 20 letters are left over. Type 42 breaks after "Bob :" instead, and the
// 60 letters then split into 46 and 14.
TEST_F(ChatLogTest, TheNamePrefixIsNeverABreak) {
    const struct {
        int32_t type;
        std::string text;
        std::vector<std::string> pieces;  // oldest first
    } cases[] = {
        // Without a free blank the line breaks before the overflowing letter, not after "Bob :".
        {36,
         "Bob : " + std::string(60, 'x'),
         {"Bob : " + std::string(40, 'x'), std::string(20, 'x')}},
        // Other types break at any blank.
        {42,
         "Bob : " + std::string(60, 'x'),
         {"Bob :", std::string(46, 'x'), std::string(14, 'x')}},
        // The bytes around the first ':' become blanks.
        {51, "Bob:hi", {"Bo : i"}},
        {37, "A B C", {"A B C"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh log for each row, so that list 1 holds this row's pieces and nothing else.
        DestroyChatLog();
        CreateChatLog();
        AddChatLine(c.text.c_str(), 0, c.type);
        std::vector<std::string> pieces;
        // Runs from the highest index down to 0, because the newest piece is at index 0 and the
        // rows list the oldest first.
        for (int i = Log().m_nLineCount[1] - 1; i >= 0; --i) {
            pieces.push_back(Text(1, static_cast<size_t>(i)));
        }
        EXPECT_EQ(pieces, c.pieces);
    }
}

TEST_F(ChatLogTest, WideLinesWithoutBlanksBreakBeforeTheOverflow) {
    // 46 glyphs are 322 px, the 47th passes 324.
    AddChatLineW(std::u16string(60, u'w').c_str(), 0, 36);
    EXPECT_EQ(Log().m_nLineCount[1], 2);
    EXPECT_EQ(Text(1, 1), std::string(46, 'w'));
    EXPECT_EQ(Text(1, 0), std::string(14, 'w'));

    AddChatLineW(u"", 0, 36);
    EXPECT_EQ(Log().m_nLineCount[1], 2) << "empty pieces are not stored";
}

TEST_F(ChatLogTest, WithoutAFontWideLinesAreCutToALine) {
    // Takes the font away, so no width can be measured: the text is not broken into pieces but cut
    // to a single line of at most 259 units.
    Rd().ResetForTests();
    std::u16string text(258, u'x');
    text += u"\U0001F600";  // units 258 and 259: the pair would be split at 259
    text += u"tail";
    AddChatLineW(text.c_str(), 0, 1);
    // Keeping 259 units would leave the first half of the pair alone at the end, so the cut moves
    // back one unit and the whole character goes.
    EXPECT_EQ(std::u16string(Log().m_Lines[0][0].text), std::u16string(258, u'x'));

    AddChatLineW(std::u16string(300, u'y').c_str(), 0, 1);
    EXPECT_EQ(std::u16string(Log().m_Lines[0][0].text), std::u16string(259, u'y'));
}

TEST_F(ChatLogTest, AnsiLinesAreConvertedFromTheCodePage) {
    // Must come first: both the conversion that makes the test's bytes and the one inside the log
    // use the code page set here.
    plat::SetAnsiCodePage(plat::kCodePageKorean);
    AddChatLine(plat::Utf8ToAnsi("길동 : 안녕").c_str(), 0, 36);
    EXPECT_EQ(Text(1), "길동 : 안녕");
    AddChatLineAsWide(plat::Utf8ToAnsi("공지").c_str(), 0, 3);
    EXPECT_EQ(Text(0), "공지");
    AddChatLineAsWide(std::string(1024, 'a').c_str(), 0, 3);
    EXPECT_EQ(Log().m_nLineCount[0], 1) << "too long for the conversion: empty, not stored";
}

TEST_F(ChatLogTest, WithoutALogNothingIsAdded) {
    // Each way of adding must do nothing when there is no log. Type 50 is used for the wide line
    // because it would otherwise raise a notice, and that must not happen either.
    DestroyChatLog();
    AddChatLine("x", 0, 36);
    AddChatLineW(u"x", 0, 50);
    AddChatMsg(1, 0, 1);
    AddChatLineAsWide("x", 0, 1);
    EXPECT_TRUE(host_.notices.empty());
    EXPECT_EQ(CountVisibleChatLines(0), 0);
}

TEST_F(ChatLogTest, ANewLogStartsEmptyAndReloadsTheTables) {
    AddChatLineW(u"old", 0, 1);
    // The changed message must be in place before the log is created again, since creation loads
    // the tables and then takes the first tab's name from message 5089.
    PutMessages("SystemMessage", "", SystemMessageFile{}.Message(5089, "Renamed"));
    DestroyChatLog();
    CreateChatLog();
    EXPECT_EQ(Log().m_nLineCount[0], 0);
    EXPECT_EQ(Log().m_Lines[0][0].type, 0);
    EXPECT_STREQ(GetMsg(5089), "Renamed");
    EXPECT_STREQ(Log().m_szTabFullName[0], "Renamed");
}

}  // namespace
}  // namespace text_test
