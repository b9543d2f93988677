// Friends, blocked names and party search, applied through the program's decoders.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/state/misc_fixture.h"

namespace velmor::test {
namespace {

class FriendsTest : public MiscHandlersTest {
protected:
    // Writes a one-byte unit count and then the units with no terminator, so a memo can have at
    // most 255 units.
    static void Memo(PacketWriter& w, const std::u16string& memo) {
        w.U8(static_cast<uint8_t>(memo.size()));
        for (char16_t c : memo) {
            w.U16(c);
        }
    }
};

TEST_F(FriendsTest, AListedFriendSplitsItsValueIntoJobAndOnlineByte) {
    PacketWriter w;
    w.U8(2);
    // The low byte of 0x0103 is job 3 and the high byte is online state 1; Bob's 0x0004 gives job
    // 4 and state 0.
    w.U32(11).U16(0x0103).Text("Ann", 21);
    Memo(w, u"guild mate");
    w.U32(12).U16(0x0004).Text("Bob", 21);
    Memo(w, u"");
    Send(0x2201, w);
    const FRIEND_DATA* ann = g_GameData.FindFriend(11);
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->job, 3);
    EXPECT_EQ(ann->state, 1);
    EXPECT_STREQ(ann->name, "Ann");
    EXPECT_EQ(std::u16string(ann->text), u"guild mate");
    ASSERT_NE(g_GameData.FindFriend(12), nullptr);
    EXPECT_EQ(g_GameData.FindFriend(12)->state, 0);

    Send(0x2207, PacketWriter().U32(12).U8(1));
    EXPECT_EQ(g_GameData.FindFriend(12)->state, 1);
    Send(0x2205, PacketWriter().U32(11));
    // The record is off the list now, so ann must not be read from here on.
    EXPECT_EQ(g_GameData.FindFriend(11), nullptr);
}

TEST_F(FriendsTest, AMemoForAnUnknownIdChangesNothing) {
    Send(0x2204, PacketWriter().U32(11).U8(2).Text("Ann", 21));
    ASSERT_NE(g_GameData.FindFriend(11), nullptr);
    EXPECT_EQ(g_GameData.FindFriend(11)->state, 1) << "an added friend is online";
    Send(0x2209, PacketWriter().U32(21).Text("Cid", 21));

    // One opcode is for friends and the other for blocked names. Id 99 is in neither list, so no
    // entry may be created and the memos of known ids must stay empty.
    for (uint16_t opcode : {0x2206, 0x220B}) {
        PacketWriter w;
        w.U32(99);
        Memo(w, u"lost");
        Send(opcode, w);
    }
    EXPECT_EQ(g_GameData.m_Friends.Size(), 1u);
    EXPECT_EQ(g_GameData.m_Blocks.Size(), 1u);
    EXPECT_EQ(std::u16string(g_GameData.FindFriend(11)->text), u"");
    EXPECT_EQ(std::u16string(g_GameData.FindBlock(21)->text), u"");

    PacketWriter memo;
    memo.U32(11);
    Memo(memo, u"new");
    Send(0x2206, memo);
    EXPECT_EQ(std::u16string(g_GameData.FindFriend(11)->text), u"new");
}

TEST_F(FriendsTest, ABlockedNamesMemoIsCutToItsFiftyUnits) {
    const std::u16string longest(51, u'm');  // what the decoder lets through
    PacketWriter list;
    list.U8(1).U32(21).Text("Cid", 21);
    Memo(list, longest);
    Send(0x2208, list);
    const BLOCK_DATA* cid = g_GameData.FindBlock(21);
    ASSERT_NE(cid, nullptr);
    // Building a string from text stops at the terminator, so exactly 50 units also shows that the
    // cut memo is still terminated.
    EXPECT_EQ(std::u16string(cid->text), std::u16string(50, u'm'));

    PacketWriter memo;
    memo.U32(21);
    Memo(memo, longest);
    Send(0x220B, memo);
    // Read through the old pointer on purpose: a new memo changes the record in place and does not
    // replace it.
    EXPECT_EQ(std::u16string(cid->text), std::u16string(50, u'm'));
    Send(0x220A, PacketWriter().U32(21));
    EXPECT_EQ(g_GameData.FindBlock(21), nullptr);
}

TEST_F(FriendsTest, AFriendRequestOpensThePromptWithTheName) {
    Send(0x2202, PacketWriter().Text("Requesting", 21));
    EXPECT_EQ(g_GameData.m_UIMode, 11);
    EXPECT_STREQ(g_GameData.m_RequesterName, "Requesting");
}

TEST_F(FriendsTest, ResultsHaveTheirMessages) {
    const struct {
        uint16_t opcode;
        uint8_t result;
        // All the lines a result prints; an empty list, as for 0x2203 with result 3, means that
        // nothing may be shown.
        std::vector<Line> lines;
    } cases[] = {
        {0x2203, 0, {{399, 24, 5}}}, {0x2203, 2, {{401, 24, 5}}}, {0x2203, 3, {}},
        {0x220E, 0, {{403, 24, 5}}}, {0x220E, 7, {{402, 24, 5}}}, {0x220C, 0, {{405, 24, 5}}}};
    for (const auto& c : cases) {
        // Without this, m_lines would still hold the lines of the case before.
        Clear();
        Send(c.opcode, PacketWriter().U8(c.result));
        EXPECT_EQ(m_lines, c.lines) << std::hex << c.opcode << " " << int{c.result};
    }
}

TEST_F(FriendsTest, TheEndOfAPartySearchEmptiesItsListEvenWhenEmpty) {
    Send(0x220C, PacketWriter().U8(1));
    EXPECT_EQ(m_lines, (std::vector<Line>{{404, 24, 5}}));
    EXPECT_TRUE(g_GameData.m_FindParty.Empty());

    Send(0x220D, PacketWriter().U8(2).U8(30).U8(4).Text("Dee", 21).U8(31).U8(1).Text("Eve", 21));
    // Stops the test on a wrong size, because the entries at 0 and 1 are dereferenced below.
    ASSERT_EQ(g_GameData.m_FindParty.Size(), 2u);
    EXPECT_EQ(g_GameData.m_FindParty.GetAt(0)->level, 30);
    EXPECT_EQ(g_GameData.m_FindParty.GetAt(0)->job, 4);
    EXPECT_STREQ(g_GameData.m_FindParty.GetAt(1)->name, "Eve");
    // The same result 1 as at the start, now with two entries to remove.
    Send(0x220C, PacketWriter().U8(1));
    EXPECT_TRUE(g_GameData.m_FindParty.Empty());
}

}  // namespace
}  // namespace velmor::test
