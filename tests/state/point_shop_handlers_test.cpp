// The point shop, the bank and gift lists, the paid service and the saved positions, applied
// through the program's decoders.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "net/packet_reader.h"
#include "tests/state/misc_fixture.h"

namespace velmor::test {
namespace {

class PointShopTest : public MiscHandlersTest {
protected:
    // The one item kind these tests know. Its quality of 25 is what the tests expect as durability
    // when an item moves into a bag, since the messages carry no durability.
    PointShopTest() { Build().ItemRows({{{"itemtype", 44}, {"itemtypeid", 3}, {"quality", 25}}}); }
};

TEST_F(PointShopTest, TakingFromTheBankMovesTheCountAndEmptiesTheEntryAtZero) {
    // Two entries of index, type, type id and count. The second names index 240, beyond the list,
    // and must be passed over without harm to the first.
    Send(0xB101, PacketWriter().U8(2).U8(7).U8(44).U8(3).U8(5).U8(240).U8(44).U8(3).U8(1));
    EXPECT_EQ(g_GameData.m_BankItems[7].count, 5);

    // Bank index, bag, slot and count: 2 of the 5 pieces go to bag 1, slot 3, which leaves 3.
    Send(0xB102, PacketWriter().U8(7).U8(1).U8(3).U8(2));
    const ITEM_DATA& taken = g_GameData.m_Bags[1][3];
    EXPECT_EQ(taken.type, 44);
    EXPECT_EQ(taken.count, 2);
    EXPECT_EQ(taken.durability, 25) << "the kind's durability";
    EXPECT_EQ(g_GameData.m_BankItems[7].count, 3);

    // Takes the remaining 3. An entry that reaches zero loses its type too, which marks it as
    // empty.
    Send(0xB102, PacketWriter().U8(7).U8(1).U8(4).U8(3));
    EXPECT_EQ(g_GameData.m_BankItems[7].type, 0);
    EXPECT_TRUE(m_lines.empty());
}

// Out-of-range answers are dropped silently, but bag 0 gets a message. The count of 5 is compared
// after all four answers, so one wrong subtraction anywhere would show.
TEST_F(PointShopTest, ABankAnswerPastTheListOrIntoBag0ChangesNoSlot) {
    g_GameData.m_BankItems[7] = {44, 3, 5};
    Send(0xB102, PacketWriter().U8(240).U8(1).U8(3).U8(2));
    EXPECT_TRUE(m_lines.empty());
    Send(0xB102, PacketWriter().U8(7).U8(0).U8(3).U8(2));
    EXPECT_EQ(m_lines, (std::vector<Line>{{238, 33, 5}}));
    // Bag 6 and then slot 24 lie just outside the inventory. Each answer is valid apart from that
    // one value.
    Send(0xB102, PacketWriter().U8(7).U8(6).U8(3).U8(2));
    Send(0xB102, PacketWriter().U8(7).U8(1).U8(24).U8(2));
    EXPECT_EQ(g_GameData.m_BankItems[7].count, 5);
    EXPECT_EQ(g_GameData.m_Bags[1][3].type, 0);
}

TEST_F(PointShopTest, ATakenGiftReadsItsThreeValuesOnlyForABagOfTheInventory) {
    g_GameData.m_GiftItems[4] = {44, 3, 2};
    const std::vector<uint8_t> values = PacketWriter().U32(10).U32(20).U32(30).Data();
    // Each pair breaks one condition: a good gift index with bag 0, then an index beyond the list
    // with a good bag.
    for (const auto& [index, bag] : {std::pair<uint8_t, uint8_t>{4, 0}, {240, 1}}) {
        CPacketReader rest(values.data(), values.size(), &m_net);
        // Called directly rather than through Send, because the rule concerns how much of the
        // message is consumed. All three 4-byte values must still be unread, which makes 12 bytes.
        m_net.OnPacket_2607(index, bag, 6, rest);
        EXPECT_EQ(rest.Remaining(), 12u) << int{index} << " " << int{bag};
    }
    EXPECT_EQ(g_GameData.m_GiftItems[4].count, 2);

    // The message gives no count: the whole gift of 2 moves and its entry is emptied. The three
    // values fill positions 1 to 3 and leave position 0 at zero.
    Send(0x2607, PacketWriter().U8(4).U8(2).U8(6).U32(10).U32(20).U32(30));
    const ITEM_DATA& gift = g_GameData.m_Bags[2][6];
    EXPECT_EQ(gift.type, 44);
    EXPECT_EQ(gift.count, 2);
    EXPECT_EQ(gift.values[0], 0u);
    EXPECT_EQ(gift.values[1], 10u);
    EXPECT_EQ(gift.values[3], 30u);
    EXPECT_EQ(gift.durability, 25);
    EXPECT_EQ(g_GameData.m_GiftItems[4].type, 0);
}

// The entry count after the two texts decides the branch. A count of 0 announces the gift and
// raises the flag; with entries the list is filled and the flag stays as it was.
TEST_F(PointShopTest, AGiftListWithoutEntriesSetsTheArrivalFlag) {
    Send(0x2604, PacketWriter().Text("Ann", 21).Text("CODE", 21).U8(0));
    EXPECT_EQ(m_lines, (std::vector<Line>{{832, 20, 5}}));
    EXPECT_EQ(g_GameData.m_GiftNotice, 1);

    Clear();
    g_GameData.m_GiftNotice = 0;
    // Of the two entries, index 3 is stored although the article code is unknown, and index 250 is
    // skipped.
    Send(0x2604, PacketWriter()
                     .Text("Ann", 21)
                     .Text("UNKNOWN", 21)
                     .U8(2)
                     .Bytes({3, 44, 3, 1})
                     .Bytes({250, 44, 3, 1}));
    EXPECT_TRUE(m_lines.empty()) << "an unknown article is not announced";
    EXPECT_EQ(g_GameData.m_GiftItems[3].type, 44);
    EXPECT_EQ(g_GameData.m_GiftNotice, 0);
    // A count followed by the indices to remove. Index 240 is beyond the list and has no effect.
    Send(0x2609, PacketWriter().U8(2).U8(3).U8(240));
    EXPECT_EQ(g_GameData.m_GiftItems[3].type, 0);
}

// 0x2602 with result 0: balance, sell code, two values and the deliveries.
PacketWriter Purchase(std::vector<std::vector<uint8_t>> deliveries) {
    PacketWriter w;
    w.U8(0).U32(880).Text("NOPE", 21).U32(5).U32(6).U8(static_cast<uint8_t>(deliveries.size()));
    for (const auto& d : deliveries) {
        PacketWriter e;
        e.Bytes(d).U32(70).U32(80);
        const std::vector<uint8_t> bytes = e.Data();
        w.Bytes(bytes).Zeros(62 - bytes.size());
    }
    return w;
}

// The unknown code "NOPE" does not stop a purchase: the balance is set and the log gets its
// record. Deliveries are handled independently of that.
TEST_F(PointShopTest, APurchaseWithoutDeliveriesOnlyLogsItAndSetsTheBalance) {
    g_GameData.m_PointShopBusy = 1;
    Send(0x2602, Purchase({}));
    EXPECT_EQ(g_GameData.m_PointBalance, 880u);
    ASSERT_EQ(g_GameData.m_PointLog.Size(), 1u);
    const POINTLOG_DATA* logged = *g_GameData.m_PointLog.begin();
    EXPECT_STREQ(logged->sellCode, "NOPE");
    EXPECT_EQ(logged->value1, 5u);
    EXPECT_EQ(logged->value2, 6u);
    EXPECT_TRUE(m_lines.empty());
    EXPECT_EQ(g_GameData.m_PointShopBusy, 1) << "result 0 keeps the window busy";

    // Bag, slot, type, type id and count. The second delivery names bag 6 and is skipped. Value 1
    // of the item comes from the purchase itself, while values 2 and 3 are the 70 and 80 of its
    // delivery record.
    Send(0x2602, Purchase({{1, 2, 44, 3, 4}, {6, 0, 44, 3, 1}}));
    const ITEM_DATA& item = g_GameData.m_Bags[1][2];
    EXPECT_EQ(item.count, 4);
    EXPECT_EQ(item.values[1], 5u);
    EXPECT_EQ(item.values[2], 70u);
    EXPECT_EQ(item.values[3], 80u);
    EXPECT_EQ(item.durability, 25);
}

TEST_F(PointShopTest, PurchaseRefusalsAndPointShopErrorsHaveTheirMessages) {
    const struct {
        uint8_t result;
        Line line;
    } cases[] = {{1, {239, 33, 13}},   {2, {823, 33, 13}},   {3, {238, 33, 13}},
                 {100, {880, 20, 54}}, {101, {881, 20, 54}}, {102, {882, 20, 54}},
                 {255, {879, 20, 54}}};
    for (const auto& c : cases) {
        Clear();
        // Set again for each refusal to show that every listed result releases the window, in
        // contrast to result 0.
        g_GameData.m_PointShopBusy = 1;
        Send(0x2602, PacketWriter().U8(c.result));
        EXPECT_EQ(m_lines, (std::vector<Line>{c.line})) << int{c.result};
        EXPECT_EQ(g_GameData.m_PointShopBusy, 0);
    }
    Clear();
    // Not every code has a text: 103 follows the known error codes 100 to 102 but produces no
    // line, and like the other refusals it logs nothing.
    Send(0x2602, PacketWriter().U8(103));
    EXPECT_TRUE(m_lines.empty());
    EXPECT_TRUE(g_GameData.m_PointLog.Empty());
}

TEST_F(PointShopTest, AGiftPurchaseOfAnUnknownArticleChangesNothing) {
    // The same unknown code that an ordinary purchase accepts ends the handling here, before the
    // 500 could reach the balance.
    Send(0x2603, PacketWriter().U8(0).Text("Bob", 21).U32(500).Text("NOPE", 21).U32(1).U32(2));
    EXPECT_TRUE(m_lines.empty());
    EXPECT_TRUE(g_GameData.m_PointLog.Empty());
    EXPECT_EQ(g_GameData.m_PointBalance, 0u);
    const struct {
        uint8_t result;
        int32_t message;
    } cases[] = {{1, 347}, {4, 828}, {6, 239}, {9, 830}, {10, 823}, {2, 829}};
    for (const auto& c : cases) {
        Clear();
        Send(0x2603, PacketWriter().U8(c.result));
        EXPECT_EQ(m_lines, (std::vector<Line>{{c.message, 33, 13}})) << int{c.result};
    }
}

// Result 1 opens the pop-up with 874, and result 0 with the flag set opens it with 871. With both
// 0, the last value is reported as an error line instead: 101 gives message 881, as it does for a
// purchase.
TEST_F(PointShopTest, ThePopUpMessageFollowsResultAndFlag) {
    Send(0x2611, PacketWriter().U8(1).U32(0).U32(0));
    EXPECT_EQ(g_GameData.m_UIMode, 31);
    EXPECT_EQ(g_GameData.m_PointShopMessage, 874);
    Send(0x2611, PacketWriter().U8(0).U32(1).U32(0));
    EXPECT_EQ(g_GameData.m_PointShopMessage, 871);
    // Cleared first, because the earlier messages left mode 31 behind and an unwanted pop-up could
    // not be noticed.
    g_GameData.m_UIMode = 0;
    Send(0x2611, PacketWriter().U8(0).U32(0).U32(101));
    EXPECT_EQ(g_GameData.m_UIMode, 0);
    EXPECT_EQ(m_lines, (std::vector<Line>{{881, 20, 54}}));

    Send(0x2610, PacketWriter().U8(3));
    EXPECT_EQ(g_GameData.m_PointShopMessage, 876);
    Send(0x2612, PacketWriter().U8(0));
    EXPECT_EQ(g_GameData.m_UIMode, 18);
}

TEST_F(PointShopTest, TheNamesListIsEmptiedThenFilledByIndex) {
    // A leftover name at an index the message does not mention, to prove that the list is emptied
    // before it is filled.
    std::strcpy(g_GameData.m_PointShopNames[3], "old");
    g_GameData.m_PointShopBusy = 1;
    // Balance, count, then pairs of index and text. Index 39 is filled, while the entry for 40
    // must be skipped.
    Send(0x260C, PacketWriter().U32(42).U8(2).U8(39).Text("Last", 21).U8(40).Text("Past", 21));
    EXPECT_EQ(g_GameData.m_PointBalance, 42u);
    EXPECT_STREQ(g_GameData.m_PointShopNames[3], "");
    EXPECT_STREQ(g_GameData.m_PointShopNames[39], "Last");
    EXPECT_EQ(g_GameData.m_PointShopBusy, 0);
}

TEST_F(PointShopTest, TheServiceStateShowsItsEndDate) {
    // The date is packed into 32 bits, with the year counted from 2000 in the top six, then month,
    // day and hour. The hour 13 is there to show that it stays out of the text.
    const uint32_t date = (24u << 26) | (3u << 22) | (7u << 17) | (13u << 12);
    const struct {
        uint8_t state;
        std::vector<Line> lines;
    } cases[] = {{1, {{814, 24, 5}}}, {3, {{816, 24, 5}}}, {4, {{863, 24, 54}}}, {0, {}}};
    for (const auto& c : cases) {
        Clear();
        Send(0xB103, PacketWriter().U8(c.state).U32(date));
        EXPECT_EQ(g_GameData.m_ServiceState, c.state);
        // The date text is filled for state 0 as well, although that state prints no line.
        EXPECT_EQ(Narrow(g_MsgParams.ParamB), "2024-03-07");
        EXPECT_EQ(m_lines, c.lines) << int{c.state};
    }
}

TEST_F(PointShopTest, TheServiceTimeShowsMinutesAndSecondsWithLeadingZeros) {
    // 309 seconds are 5 minutes and 9 seconds, each padded to two digits.
    Send(0xB105, PacketWriter().U32(309));
    EXPECT_EQ(g_GameData.m_ServiceTime, 309u);
    EXPECT_EQ(Narrow(g_MsgParams.ParamB), "05 : 09");
    EXPECT_EQ(m_lines, (std::vector<Line>{{840, 25, 10}}));
    // Minutes are not turned into hours, and two digits are a minimum width: 6000 / 60 gives 100.
    Send(0xB105, PacketWriter().U32(6000));
    EXPECT_EQ(Narrow(g_MsgParams.ParamB), "100 : 00");
}

PacketWriter SavedPosition(uint8_t result, uint8_t index) {
    return PacketWriter().U8(result).U8(index).U16(70).F32(1.0f).F32(2.0f).F32(3.0f);
}

TEST_F(PointShopTest, SavedPositionsKeepOnlyIndices1To4) {
    // A record is stored at its index minus one, so index 0 would land before the array and 5
    // behind the four records.
    for (uint8_t index : {0, 5, 255}) {
        Send(0x0220, SavedPosition(0, index));
    }
    for (const SAVED_POSITION& saved : g_GameData.m_SavedPositions) {
        EXPECT_EQ(saved.index, 0);
    }
    Send(0x0220, SavedPosition(0, 4));
    EXPECT_EQ(g_GameData.m_SavedPositions[3].map, 70);
    EXPECT_EQ(g_GameData.m_SavedPositions[3].z, 3.0f);
    // Results other than 0 print their message and store nothing, even though a complete position
    // follows.
    Send(0x0220, SavedPosition(1, 2));
    Send(0x0220, SavedPosition(2, 2));
    EXPECT_EQ(m_lines, (std::vector<Line>{{441, 33, 13}, {227, 33, 13}}));
    EXPECT_EQ(g_GameData.m_SavedPositions[1].index, 0);

    // The list replaces all four records; other indices are skipped.
    Send(0x0225, PacketWriter()
                     .U8(2)
                     .U8(1)
                     .U16(80)
                     .F32(4.0f)
                     .F32(5.0f)
                     .F32(6.0f)
                     .U8(9)
                     .U16(81)
                     .F32(0.0f)
                     .F32(0.0f)
                     .F32(0.0f));
    EXPECT_EQ(g_GameData.m_SavedPositions[0].map, 80);
    EXPECT_EQ(g_GameData.m_SavedPositions[0].y, 5.0f);
    EXPECT_EQ(g_GameData.m_SavedPositions[3].index, 0);
}

TEST_F(PointShopTest, AMoveToASavedPositionNamesTheDestinationAndTheCharacterIdles) {
    SystemMessages().Set(5289, u"the bind point");
    SystemMessages().Set(5417, u"a far place");
    FakeCharacter& own = m_world.AddOwn(kOwnId);
    own.Values().name = "Self";
    // Saved index 2 sits in element 1. Map 9999 gives the name that the second case expects.
    g_GameData.m_SavedPositions[1] = {2, 9999, 0.0f, 0.0f, 0.0f};
    const struct {
        uint8_t index;
        Line line;
        std::string t;
    } cases[] = {{0, {1108, 33, 1}, "Self"},
                 {2, {821, 24, 5}, g_GameData.GetMapName(9999)},
                 {254, {821, 24, 5}, "a far place"}};
    for (const auto& c : cases) {
        Clear();
        m_world.ClearCalls();
        // Bar and state are set up again in each round, so that every destination has to clear
        // them itself.
        g_GameData.m_CastingBar = {1, 3000, 10, 2000};
        own.Values().state = 5;
        Send(0x0222, PacketWriter().U32(kOwnId).U8(c.index));
        EXPECT_EQ(m_lines, (std::vector<Line>{c.line})) << int{c.index};
        EXPECT_EQ(Narrow(g_MsgParams.ParamT), c.t);
        EXPECT_EQ(g_GameData.m_CastingBar.shown, 0);
        EXPECT_EQ(g_GameData.m_CastingBar.remaining, 0u);
        EXPECT_EQ(own.Values().state, 0);
        EXPECT_EQ(m_world.Calls(), (std::vector<std::string>{"IdleAfterMove 7"}));
    }
    EXPECT_STREQ(g_MsgParams.ParamS, "the bind point");

    // Another character only comes to rest.
    Clear();
    m_world.ClearCalls();
    m_world.Add(8);
    // Index 2 would name a destination for the own character. For id 8 no line is written and only
    // the call to the world remains.
    Send(0x0222, PacketWriter().U32(8).U8(2));
    EXPECT_TRUE(m_lines.empty());
    EXPECT_EQ(m_world.Calls(), (std::vector<std::string>{"IdleAfterMove 8"}));
}

}  // namespace
}  // namespace velmor::test
