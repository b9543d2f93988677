// The game master's notices, guild values, server switches, raw commands and spam control: the
// requests each line sends and what it queues or prints.
#include <gtest/gtest.h>

#include "state/game_data.h"
#include "tests/ui/social/gm_commands_fixture.h"

namespace text_test {
namespace {

// "hi" as a counted UTF-16 text: the count with the terminator, the units, the terminator.
const std::string kHi = "03 68 00 69 00 00 00";

// Checks the byte layout of the requests for notices, guild values, server switches, raw commands
// and spam control, one table row for each typed line. The rows run through the fixture's Check,
// which also compares the feedback queue and the printed text. Older and newer notice commands
// build different requests, and a line that is refused sends nothing.
TEST_F(GmCommandsTest, Notices) {
    g_GameData.m_MapId = 9;
    const GmCase cases[] = {
        {u"/notice \"hi\"", {u"M257"}, {"35 fa 00 00" + kHi}},
        {u"/notice 5 \"hi\"", {u"M257"}, {"35 fa 05 00" + kHi}},
        // The number's token runs to the end of the line: no quoted text is left.
        {u"/notice 5\"hi\"", {}, {}},
        {u"/notice 5", {}, {}},
        {u"/gmnotice \"hi\"", {u"M257"}, {"06 f9" + kHi}},
        {u"/cnotice 2 \"hi\"", {u"M257"}, {"07 f9 02 00" + kHi}},
        {u"/znotice \"hi\"", {u"M257"}, {"09 f9 00 00" + kHi}},
        {u"/wnotice Bob 4 \"hi\"", {u"M257"}, {"08 f9" + kBob + "04 00" + kHi}},
        {u"/wnotice Bob", {}, {}},
        {u"/bnotice \uBE5B \"hi\"", {u"M257"}, {"0a f9 00 00 00" + kHi}},
        {u"/bnotice \uC5B4\uB460 3 \"hi\"", {u"M257"}, {"0a f9 01 03 00" + kHi}},
        {u"/bnotice \uBD84\uB178 \"hi\"", {}, {}, {{256, 13}}},
        {u"/bnotice \uBE5B", {}, {}},
        // The ends of the notices.
        {u"/\uCC57\uACF5\uC9C0\uD574\uC81C", {u"M2000"}, {"07 f9 00 00 00"}},
        {u"/\uADD3\uACF5\uC9C0\uD574\uC81C", {u"M2000"}, {"08 f9" + NameHex("dump") + "00 00 00"}},
        {u"/\uACF5\uC9C0\uD574\uC81C", {u"M2000"}, {"35 fa 00 00 00"}},
        {u"/\uB9F5\uACF5\uC9C0\uD574\uC81C", {u"M2000"}, {"09 f9 00 00 00"}},
        {u"/\uC885\uC871\uACF5\uC9C0\uD574\uC81C", {u"M2000"}, {"0a f9 00 00 00 00"}},
    };
    for (const GmCase& c : cases) {
        Check(c);
    }
}

TEST_F(GmCommandsTest, NewNotices) {
    // /nznotice sends the current map, so this 9 comes back as 09 00 00 00 after its kind byte.
    g_GameData.m_MapId = 9;
    const std::u16string nnotice =
        u"GM command syntax error.  /nnotice visualtype \"msg\" or /nnotice time visualtype "
        u"\"msg\"";
    const std::u16string nbnotice =
        u"GM command syntax error.  /nbnotice country visualtype \"msg\" or /nbnotice country "
        u"time visualtype \"msg\"";
    // "hello big world": 15 units and the terminator.
    const std::string kHello =
        "10 1e 00 00 00 68 00 65 00 6c 00 6c 00 6f 00 20 00 62 00 69 00 67 00 20 00 77 00 6f 00 "
        "72 00 6c 00 64 00 00 00";
    const GmCase cases[] = {
        {u"/nnotice 30 2 \"hello big world\"", {u"M257"}, {"0d f9 01 00 00 00 00 02" + kHello}},
        {u"/nnotice 2 \"hi\"",
         {u"M257"},
         {"0d f9 01 00 00 00 00 02 03 00 00 00 00 68 00 69 00 00 00"}},
        {u"/nnotice 0 2 \"x\"", {}, {}, {}, {{nnotice, 13}}, false},
        {u"/nnotice 0 \"x\"", {}, {}, {}, {{nnotice, 13}}, false},
        {u"/nnotice \"x\"", {}, {}, {}, {{nnotice, 13}}, false},
        {u"/nznotice 3 \"hi\"",
         {u"M257"},
         {"0d f9 03 09 00 00 00 03 03 00 00 00 00 68 00 69 00 00 00"}},
        {u"/nbnotice \uBD84\uB178 2 \"hi\"",
         {u"M257"},
         {"0d f9 02 02 00 00 00 02 03 00 00 00 00 68 00 69 00 00 00"}},
        {u"/nbnotice \uBE5B 7 2 \"hi\"",
         {u"M257"},
         {"0d f9 02 01 00 00 00 02 03 07 00 00 00 68 00 69 00 00 00"}},
        {u"/nbnotice \uC5B4\uB460 2 \"hi\"", {}, {}, {}, {{nbnotice, 13}}, false},
        {u"/rnnotice", {u"M2000"}, {"0d f9 65 00 00 00 00 00 01 00 00 00 00 00 00"}},
        {u"/rbnnotice", {u"M2000"}, {"0d f9 66 00 00 00 00 00 01 00 00 00 00 00 00"}},
        {u"/rznotice", {u"M2000"}, {"0d f9 67 00 00 00 00 00 01 00 00 00 00 00 00"}},
    };
    for (const GmCase& c : cases) {
        Check(c);
    }
}

TEST_F(GmCommandsTest, GuildValuesAndTheServer) {
    // Quotes let a guild name hold spaces. 4294967298 is 2^32 + 2, so the request carries 2 while
    // the feedback shows the number in full. /guildrank and /guildpoint print message 294 at once
    // instead of queueing it.
    const GmCase cases[] = {
        {u"/guildgrade \"Two Words\" Bob 3",
         {u"M294 Bob M5354"},
         {"13 fa" + NameHex("Two Words", 25) + kBob + "03"}},
        {u"/guildgrade G Bob 3", {u"M294 Bob M5354"}, {"13 fa" + NameHex("G", 25) + kBob + "03"}},
        // The number is read as 64 bits and cut to 32.
        {u"/guildgrade2 G 4294967298 1",
         {u"M294 4294967298 M5354"},
         {"1b fa" + NameHex("G", 25) + "02 00 00 00 01"}},
        {u"/guildgrade2 \"Big G\" 7 1",
         {u"M294 7 M5354"},
         {"1b fa" + NameHex("Big G", 25) + "07 00 00 00 01"}},
        {u"/guildrank G 2", {}, {"14 fa" + NameHex("G", 25) + "02"}, {{294, 13}}},
        {u"/guildpoint G 70000", {}, {"15 fa" + NameHex("G", 25) + "70 11 01 00"}, {{294, 13}}},
        // Guild names keep at most 23 bytes.
        {u"/guildrank ABCDEFGHIJKLMNOPQRSTUVWXYZ 1",
         {},
         {"14 fa" + NameHex("ABCDEFGHIJKLMNOPQRSTUVW", 25) + "01"},
         {{294, 13}}},
        {u"/server on", {u"M326"}, {"06 f7"}},
        {u"/server off", {u"M327"}, {"07 f7"}},
        {u"/shutdown", {u"M328"}, {"08 f7"}},
        {u"/cmd abc", {}, {"03 f6 04 61 62 63 00"}},
        {u"/opengrb", {}, {"10 f6"}},
        {u"/CLOSEGRB", {}, {"11 f6"}},
    };
    for (const GmCase& c : cases) {
        Check(c);
    }
}

TEST_F(GmCommandsTest, RawCommandKeepsAtMost127Bytes) {
    // The count byte includes the terminator, so 200 letters are cut to 127 and the count is 128,
    // or 0x80.
    Run(u"/cmd " + std::u16string(200, u'a'));
    const std::vector<std::string> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    std::string expected = "03 f6 80";
    for (int i = 0; i < 127; ++i) {
        expected += " 61";
    }
    EXPECT_EQ(sent[0], Hex(expected + " 00"));
}

TEST_F(GmCommandsTest, SpamControl) {
    // These names are sent at their own length with a terminator, not in a 21-byte field. Limits
    // must be above 0 and fit a signed 32-bit number: 3000000000 sends nothing, yet the line still
    // counts as taken.
    const GmCase cases[] = {
        {u"/unbanSpam Bob", {}, {"29 fa 42 6f 62 00"}},
        {u"/banSpam Bob", {}, {"34 fa 42 6f 62 00"}},
        // At most 20 characters of the name.
        {u"/banSpam ABCDEFGHIJKLMNOPQRSTUVWXYZ",
         {},
         {"34 fa 41 42 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f 50 51 52 53 54 00"}},
        {u"/SpamBanTime 0", {}, {}},
        {u"/SpamBanTime -1", {}, {}},
        {u"/SpamBanTime 3000000000", {}, {}},
        {u"/SpamBanTime 60", {}, {"07 f6 3c 00 00 00"}},
        {u"/SpamMaxMessages 5", {}, {"08 f6 05 00 00 00"}},
        {u"/SpamSameMessages 3", {}, {"09 f6 03 00 00 00"}},
    };
    for (const GmCase& c : cases) {
        Check(c);
    }
}

}  // namespace
}  // namespace text_test
