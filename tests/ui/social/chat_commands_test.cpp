// The shared command parsers (leading number, argument splitter, stat words, formatted reads),
// the GM level check and the commands every player may type.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/code_page.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "tests/ui/social/chat_window_fixture.h"
#include "ui/social/chat_commands.h"

namespace text_test {
namespace {

// UTF-16 little-endian bytes of a text and its terminator.
std::string Units(std::u16string_view text) {
    // The low byte of each unit comes first, so "hi" becomes 680069000000, the last four digits
    // being the terminator.
    std::string hex;
    static constexpr char kDigits[] = "0123456789abcdef";
    for (const char16_t unit : std::u16string(text) + u'\0') {
        for (const int byte : {unit & 0xFF, unit >> 8}) {
            hex += kDigits[byte >> 4];
            hex += kDigits[byte & 15];
        }
    }
    return hex;
}

TEST(CommandParsers, LeadingNumberReadsTheFirstTokenOnlyWhenItStartsWithADigit) {
    const struct {
        std::u16string text;
        // Counts the whole token up to the blank and not just its digits: "30abc" gives 5 although
        // the number is 30. A blank or a minus sign in front gives 0 and leaves the result alone.
        int32_t length;
        uint16_t result;  // 999: left as it was
    } cases[] = {
        {u"30abc more", 5, 30},
        {u"abc", 0, 999},
        {u"", 0, 999},
        {u" 12", 0, 999},
        {u"-5", 0, 999},
        {u"7", 1, 7},
        {u"12 34", 2, 12},
        {u"70000 x", 5, 70000 & 0xFFFF},
        {u"99999999999", 11, 0xFFFF},  // the conversion's top, cut to 16 bits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(plat::Utf16ToUtf8(c.text));
        // Set anew for each case, so an untouched result can be told from one that was written.
        uint16_t result = 999;
        EXPECT_EQ(ParseLeadingNumber(c.text.c_str(), result), c.length);
        EXPECT_EQ(result, c.result);
    }
}

TEST(CommandParsers, SplitterGroupsQuotedWordsAndCutsTheLine) {
    // Blanks inside quotes shrink to one, so "x   y" comes out as "x y". A missing closing quote
    // lets the word run to the end of the line, and an empty pair still counts as a word.
    const struct {
        std::u16string line;
        std::vector<std::u16string> words;
        std::u16string left;  // the line afterwards
    } cases[] = {
        {u"/nnotice 10 2 \"hello big world\"",
         {u"/nnotice", u"10", u"2", u"hello big world"},
         u"/nnotice"},
        {u"/w \"a\" b", {u"/w", u"a", u"b"}, u"/w"},
        {u"/w \"open and never closed", {u"/w", u"open and never closed"}, u"/w"},
        {u"/w  \"x   y\"   z", {u"/w", u"x y", u"z"}, u"/w"},
        {u"/w \"\"", {u"/w", u""}, u"/w"},
        {u"/alone", {u"/alone"}, u"/alone"},
        {u"   ", {}, u"   "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(plat::Utf16ToUtf8(c.line));
        // The splitter writes terminators into the buffer it gets, so it works on a copy and the
        // table stays as it is.
        std::u16string line = c.line;
        EXPECT_EQ(SplitCommandArgs(line.data()), c.words);
        // Reading through c_str stops at the first terminator, which leaves only the command word;
        // the string itself still has its old length.
        EXPECT_EQ(std::u16string(line.c_str()), c.left);
    }
}

TEST(CommandParsers, StatWords) {
    // Case does not matter, but the word must match as a whole: "st" and "strx" are both unknown.
    // Since 0 is a real code, that of "GROW", callers must compare with kUnknownStat and not with
    // 0.
    const struct {
        const char* word;
        int32_t code;
    } cases[] = {
        {"str", 5},
        {"Pvppoint", 19},
        {"GROW", 0},
        {"level", 1},
        {"Money", 2},
        {"\xB5\xB7", 2},
        {"skillpoint", 4},
        {"iG", 15},
        {"death", 18},
        {"foo", kUnknownStat},
        {"strx", kUnknownStat},
        {"st", kUnknownStat},
        {"", kUnknownStat},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetStatCode(c.word), c.code) << c.word;
    }
}

class CommandArgsTest : public ::testing::Test {
protected:
    // The code page is a setting of the whole process; resetting it here also covers a test that
    // stopped early at an ASSERT.
    ~CommandArgsTest() override { plat::ResetAnsiCodePage(); }
};

TEST_F(CommandArgsTest, NumbersReadLikeTheStandardConversions) {
    int32_t a = -7;
    int32_t b = -7;
    // The second argument is where reading starts: "/StartEvent" has 11 characters.
    CCommandArgs two(u"/StartEvent 7 9", 11);
    two.Int(a).Int(b);
    EXPECT_EQ(two.Count(), 2);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 9);

    // The first value that is not a number stops the read; the rest keep their defaults.
    a = b = -7;
    CCommandArgs stopped(u"/x 5 abc 6", 2);
    // After "abc" stops the read, the third call must not go on to the 6, or b would change and
    // the count rise.
    stopped.Int(a).Int(b).Int(b);
    EXPECT_EQ(stopped.Count(), 1);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, -7);

    a = -7;
    CCommandArgs ended(u"/x   ", 2);
    ended.Int(a);
    EXPECT_EQ(ended.Count(), -1) << "the text ended before anything was read";
    EXPECT_EQ(a, -7);
    // A start beyond the end of the text is answered like a text that ran out, with -1.
    CCommandArgs past(u"/x", 40);
    EXPECT_EQ(past.Int(a).Count(), -1);

    uint16_t shortValue = 0;
    uint32_t unsignedValue = 0;
    int32_t signedValue = 0;
    CCommandArgs mixed(u"70000 -1 +12 -3", 0);
    // The targets convert as C does: 70000 keeps its low 16 bits, 4464, and -1 in an unsigned
    // value becomes the largest one. A plus sign is accepted.
    mixed.UShort(shortValue).UInt(unsignedValue).Int(signedValue).Int(a);
    EXPECT_EQ(mixed.Count(), 4);
    EXPECT_EQ(shortValue, 70000 & 0xFFFF);
    EXPECT_EQ(unsignedValue, 0xFFFFFFFFu);
    EXPECT_EQ(signedValue, 12);
    EXPECT_EQ(a, -3);

    // A width reads only that many characters of the number.
    int32_t first = 0;
    int32_t second = 0;
    CCommandArgs wide(u"123456", 0);
    // The next read goes on right after the four characters taken, so 56 is left for it.
    wide.Int(first, 4).Int(second);
    EXPECT_EQ(first, 1234);
    EXPECT_EQ(second, 56);

    // "/fogstart100": the number straight after the word.
    int32_t fog = 0;
    CCommandArgs(u"/fogstart100", 9).Int(fog);
    EXPECT_EQ(fog, 100);
}

TEST_F(CommandArgsTest, WordsLandInBoundedFields) {
    // A name longer than its field keeps what fits and its terminator; the byte after the field
    // stays untouched.
    char field[22];
    // The fill makes a stray write visible: the field is one byte longer than the 21 passed as its
    // size, and that last byte must still be Z.
    std::memset(field, 'Z', sizeof field);
    int32_t value = 0;
    CCommandArgs long_(u"/silence ABCDEFGHIJKLMNOPQRSTUVWXYZ 30", 9);
    long_.Name(field, 21).Int(value);
    // The whole word of 26 letters is consumed although only 20 fit; otherwise the number read
    // would meet "UVWXYZ" and stop.
    EXPECT_EQ(long_.Count(), 2);
    EXPECT_EQ(std::string(field), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(field[21], 'Z');
    EXPECT_EQ(value, 30);

    // A short name zero-fills the rest of its field.
    std::memset(field, 'Z', sizeof field);
    CCommandArgs(u"Bob", 0).Name(field, 21);
    EXPECT_EQ(std::string(field), "Bob");
    EXPECT_TRUE(std::all_of(field + 3, field + 21, [](char c) { return c == 0; }));

    // Under code page 949 a Hangul syllable takes two bytes and is never split: 11 syllables keep
    // 10 in a 21-byte field, 11 in a 25-byte guild field cut to 24.
    ASSERT_TRUE(plat::SetAnsiCodePage(plat::kCodePageKorean));
    const std::u16string hangul(11, u'\uAC00');
    char name[21];
    CCommandArgs(hangul, 0).Name(name, sizeof name);
    EXPECT_EQ(std::strlen(name), 20u);
    char guild[24];
    CCommandArgs(hangul, 0).Name(guild, sizeof guild);
    EXPECT_EQ(std::strlen(guild), 22u);
    // The Korean word for money is a stat word.
    char stat[21];
    CCommandArgs(u"/set \uB3C8 5 Bob", 5).Name(stat, sizeof stat);
    EXPECT_EQ(GetStatCode(stat), 2);

    char16_t units[4];
    std::fill(std::begin(units), std::end(units), u'Z');
    // The size counts units with the terminator, so a field of 4 keeps three letters.
    CCommandArgs(u"abcdef", 0).WideWord(units, 4);
    EXPECT_EQ(std::u16string(units), u"abc");
}

// ---- The level check and the player commands, in the chat window ----

class ChatCommandsTest : public ChatWindowTest {
protected:
    void SetUp() override {
        ChatWindowTest::SetUp();
        // The union command word is a system message and no constant in the parser, so the tests
        // have to supply it.
        SystemMessages().Set(kUnionWord, u"/union");
        // Four different bytes show the byte order in a request: the id goes out low byte first,
        // as 01 02 03 04. The base SetUp has to run before own_ can be used.
        own_->objectId = 0x04030201;
    }
    static constexpr int32_t kUnionWord = 6605;
};

TEST_F(ChatCommandsTest, GmLevelCheckPassesUpToTheLevelAndNamesThePlayerOnRefusal) {
    for (uint8_t authority = 0; authority <= 7; ++authority) {
        SCOPED_TRACE(static_cast<int>(authority));
        H().chat.clear();
        g_GameData.m_AuthLevel = authority;
        // A smaller number means more authority: 0 to 5 pass a check for 5, while 6 and 7 are
        // refused with message 254.
        const bool passes = authority <= 5;
        EXPECT_EQ(CheckGmLevel(5), passes);
        if (passes) {
            EXPECT_TRUE(H().chat.empty());
        } else {
            ASSERT_EQ(H().chat.size(), 1u);
            EXPECT_EQ(H().chat[0].id, 254);
            EXPECT_EQ(H().chat[0].type, 13);
            EXPECT_EQ(std::u16string(g_MsgParams.ParamP), u"Hero");
        }
    }
}

TEST_F(ChatCommandsTest, PlayerCommands) {
    const std::string ownId = "01020304";
    struct Case {
        const char* what;
        int32_t role;  // the union role: -1 outside a union
        std::u16string line;
        // A line can be taken without a request: "/union" alone or an event with one number is
        // used up and nothing is sent. False leaves the line to whoever asks next.
        bool taken;
        std::string request;  // hex, "" nothing
    };
    // The byte after 1211 counts the units with the terminator: "hi there" has 8 and sends 09,
    // "hello" sends 06. Quotes end the message, so "more" is dropped; without them the text runs
    // to the end of the line. Event words must match in case, and "/r" needs its blank.
    const Case cases[] = {
        {"quoted union message", 0, u"/union \"hi there\" more", true,
         "1211 09" + Units(u"hi there")},
        {"plain union message", 1, u"/union hi there", true, "1211 09" + Units(u"hi there")},
        {"union word alone", 0, u"/union", true, ""},
        {"union message by a member", 2, u"/union hi", false, ""},
        {"union message outside a union", -1, u"/union hi", false, ""},
        {"/r alone", 0, u"/r ", true, ""},
        {"/r text", 0, u"/r hey you", true, "1211 08" + Units(u"hey you")},
        {"/a by a member", 2, u"/a hello", false, ""},
        {"/a outside a union", -1, u"/a hello", false, ""},
        {"/a by the sub-leader", 1, u"/a hello", true, "1211 06" + Units(u"hello")},
        {"start event", -1, u"/StartEvent 7 9", true, "01e1" + ownId + "07000000 09000000"},
        {"start event, one number", -1, u"/StartEvent 7", true, ""},
        {"start event, no number", -1, u"/StartEvent", true, ""},
        {"leave event", -1, u"/LeaveEvent 7 9", true, "02e1" + ownId + "07000000 09000000"},
        {"event word in another case", -1, u"/startevent 7 9", false, ""},
        {"/r without its blank", 0, u"/r", false, ""},
        {"unknown", 0, u"/foo", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_GameData.m_UnionRole = c.role;
        // Role and membership are separate fields in the game data, so both are set for each case;
        // -1 stands for no union at all.
        g_GameData.m_InUnion = c.role >= 0 ? 1 : 0;
        EXPECT_EQ(Chat().ExecuteUserCommand(c.line.c_str()), c.taken);
        const std::vector<std::string> sent = Sent();
        if (c.request.empty()) {
            EXPECT_TRUE(sent.empty());
        } else {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0], Hex(c.request.c_str()));
        }
    }
}

// A game master's union word sends the GM group's command message; "/r " and "/a " stay the
// union's message.
TEST_F(ChatCommandsTest, AGameMastersUnionWordSendsTheGmCommandMessage) {
    struct Case {
        const char* what;
        std::u16string line;
        std::string request;  // hex, "" nothing
    };
    // Only the first two bytes differ from a player's union message, 0af1 in place of 1211; the
    // count and the text keep their form.
    const Case cases[] = {
        {"quoted", u"/union \"hi there\" more", "0af1 09" + Units(u"hi there")},
        {"plain", u"/union hi there", "0af1 09" + Units(u"hi there")},
        {"word alone", u"/union", ""},
        {"/a", u"/a hello", "1211 06" + Units(u"hello")},
    };
    g_GameData.m_IsGameMaster = 1;
    g_GameData.m_UnionRole = 0;
    g_GameData.m_InUnion = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(Chat().ExecuteUserCommand(c.line.c_str()));
        const std::vector<std::string> sent = Sent();
        if (c.request.empty()) {
            EXPECT_TRUE(sent.empty());
        } else {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0], Hex(c.request.c_str()));
        }
    }
    // Role 2 is refused as it is for a player, so being a game master does not replace the right
    // to speak for the union.
    g_GameData.m_UnionRole = 2;
    EXPECT_FALSE(Chat().ExecuteUserCommand(u"/union hi")) << "the union role still decides";
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ChatCommandsTest, EventCommandsNeedThePlayersCharacter) {
    // The event request carries the character's id. Without a character the line is left untaken,
    // unlike an event line with too few numbers, which is taken silently.
    g_WorldMgr.myCharacter = nullptr;
    EXPECT_FALSE(Chat().ExecuteUserCommand(u"/StartEvent 7 9"));
    EXPECT_FALSE(Chat().ExecuteUserCommand(u"/LeaveEvent 7 9"));
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ChatCommandsTest, AUnionWordWithoutTextTakesNoLine) {
    // A word without text would be the beginning of every line and so claim them all. Role 0 is
    // set because it may send union messages, which leaves the missing word as the reason for the
    // refusal.
    SystemMessages().Set(kUnionWord, u"");
    g_GameData.m_UnionRole = 0;
    EXPECT_FALSE(Chat().ExecuteUserCommand(u"/anything at all"));
    EXPECT_TRUE(Sent().empty());
}

// The input line offers a slash line to the player commands first; only a game master's line
// that they leave goes on to the GM commands and the input line's own.
TEST_F(ChatCommandsTest, TheInputLineTriesThePlayerCommandsFirst) {
    const struct {
        const char* what;
        // Here 100 is an ordinary player, while 0 and 5 are game masters.
        uint8_t authority;
        std::u16string line;
        // Only the game master hears of an unknown command, by message 253; a player's line that
        // no player command takes ends without a word and without a request.
        std::vector<int32_t> printed;
        const char* request;  // "" nothing
    } cases[] = {
        {"a GM's event line", 0, u"/StartEvent 7 9", {}, "01e1 01020304 07000000 09000000"},
        {"a player's union line", 100, u"/a hi", {}, "1211 03 6800 6900 0000"},
        {"a player's GM line", 100, u"/cwatch Bob", {}, ""},
        {"a GM's unknown line", 5, u"/foo", {253}, ""},
    };
    g_GameData.m_UnionRole = 0;
    g_GameData.m_InUnion = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_GameData.m_AuthLevel = c.authority;
        Type(c.line);
        // The input line closes after each line, whether or not a command took it.
        EXPECT_FALSE(Chat().InputOpen());
        std::vector<int32_t> printed;
        for (const auto& line : H().chat) {
            printed.push_back(line.id);
        }
        // Emptied before the checks, so the messages of one case are not counted in the next.
        H().chat.clear();
        EXPECT_EQ(printed, c.printed);
        const std::vector<std::string> sent = Sent();
        if (c.request[0] == '\0') {
            EXPECT_TRUE(sent.empty());
        } else {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0], Hex(c.request));
        }
    }
}

}  // namespace
}  // namespace text_test
