// Player stalls, applied through the program's decoders: the own stall's set-up and sales, the
// viewed stall's list and purchases, and the stall signs of characters in view.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/state/misc_fixture.h"

namespace velmor::test {
namespace {

// The tests send messages by number and then read the global game state, the message lines and the
// fake world. The item row and name set up here let a sale name its item as Potion.
class StallTest : public MiscHandlersTest {
protected:
    StallTest() {
        Build().ItemRows({{{"itemtype", 44}, {"itemtypeid", 3}}});
        NameItem(44, 3, "Potion");
    }
    // One 112-byte entry of the stall list.
    static void Entry(PacketWriter& w, uint8_t index, uint32_t price, uint8_t count) {
        // The parts add up to the entry's size: 40 bytes here, 27 for the dye, 24 for six lapis
        // codes and 21 for the text make 112. The index comes first and decides where the entry is
        // stored.
        w.U8(index).U32(price).U8(44).U8(3).U8(count).U16(12).U32(1).U32(2).Zeros(22);
        w.U8(1).U32(0x11).U32(0x22).Zeros(18);  // dye
        // Only the first and last codes are set, so a reader that stops early or slips by one is
        // noticed.
        for (uint32_t code : {5u, 0u, 0u, 0u, 0u, 9u}) {
            w.U32(code);
        }
        w.Text("opt", 21);
    }
};

TEST_F(StallTest, ASaleReportsTheAmountLessFivePercentOnMap42) {
    for (uint16_t map : {42, 7}) {
        SCOPED_TRACE(map);
        // Drops the first round's lines, which would otherwise be counted again on map 7.
        Clear();
        g_GameData.m_MapId = map;
        Build().Item(2, 4, 44, 3, 5);
        Send(0x2305, PacketWriter().U8(2).U8(4).U8(0).U32(1000));
        // The message gives what is left, not what was sold: 5 less 2 is 3 units at 1000, or
        // 3,000. On map 42 five percent, 150, comes off, which leaves 2,850, and a second message
        // appears.
        Send(0x2308, PacketWriter().U8(0).U8(2).U32(77000));
        if (map == 42) {
            EXPECT_EQ(MessageIds(), (std::vector<int32_t>{5357, 412}));
            EXPECT_EQ(Narrow(g_MsgParams.ParamB), "2,850");
        } else {
            EXPECT_EQ(MessageIds(), (std::vector<int32_t>{412}));
            EXPECT_EQ(Narrow(g_MsgParams.ParamB), "3,000");
        }
        EXPECT_EQ(Narrow(g_MsgParams.ParamP), "Potion");
        // The money is the total from the message; the sale amount is not added to it.
        EXPECT_EQ(g_GameData.m_Money, 77000u);
        EXPECT_EQ(g_GameData.m_Bags[2][4].count, 2);
        // The stall slot stays in use as long as units are left.
        EXPECT_EQ(g_GameData.m_StallSlots[0].used, 1u);
    }
}

TEST_F(StallTest, SellingTheLastUnitFreesTheStallSlotAndEmptiesTheBagSlot) {
    Build().Item(2, 4, 44, 3, 1);
    // Index 19 is the last one of the stall; the next test shows 20 being refused.
    Send(0x2305, PacketWriter().U8(2).U8(4).U8(19).U32(10));
    Send(0x2308, PacketWriter().U8(19).U8(0).U32(10));
    EXPECT_EQ(g_GameData.m_StallSlots[19].used, 0u);
    EXPECT_EQ(g_GameData.m_Bags[2][4].type, 0);
}

TEST_F(StallTest, StallIndicesPastTheStallAndSlotsOutsideTheBagsChangeNothing) {
    Build().Item(2, 4, 44, 3, 5);
    // The three placements break one bound each: stall index 20, bag 6 and bag slot 24. The
    // messages after them use stall indices past the end.
    Send(0x2305, PacketWriter().U8(2).U8(4).U8(20).U32(1000));
    Send(0x2305, PacketWriter().U8(6).U8(4).U8(0).U32(1000));
    Send(0x2305, PacketWriter().U8(2).U8(24).U8(1).U32(1000));
    Send(0x2307, PacketWriter().U8(200).U32(5));
    Send(0x2306, PacketWriter().U8(255));
    Send(0x2308, PacketWriter().U8(20).U8(0).U32(1));
    Send(0x230E, PacketWriter().U8(20).U8(0));
    for (const CGameData::STALL_SLOT& slot : g_GameData.m_StallSlots) {
        EXPECT_EQ(slot.used, 0u);
    }
    EXPECT_EQ(g_GameData.m_Bags[2][4].count, 5);
    EXPECT_EQ(g_GameData.m_Money, 0u);
    EXPECT_TRUE(m_lines.empty());
}

TEST_F(StallTest, SettingUpClearsTheSlotsTheWholeTitleAndTheFlags) {
    m_world.AddOwn(kOwnId);
    // A long title, so that clearing only its first character or part of it would show.
    m_world.m_stallTitles[kOwnId] = std::u16string(128, u'x');
    Build().Item(2, 4, 44, 3, 5);
    // Fills a slot so that the set-up message further down has something to clear.
    Send(0x2305, PacketWriter().U8(2).U8(4).U8(3).U32(1));
    Send(0x2302, PacketWriter());
    Send(0x2303, PacketWriter());
    EXPECT_EQ(g_GameData.m_StallSellOn, 1);
    Send(0x2304, PacketWriter());
    EXPECT_EQ(g_GameData.m_StallSellOn, 0);
    // The two flags change together: stopping the sale lowers the first and raises the second.
    EXPECT_EQ(g_GameData.m_StallSellOff, 1);
    EXPECT_EQ(m_lines, (std::vector<Line>{{409, 24, 5}, {410, 24, 5}}));

    Send(0x2301, PacketWriter());
    EXPECT_EQ(g_GameData.m_StallSlots[3].used, 0u);
    EXPECT_TRUE(m_world.m_stallTitles[kOwnId].empty());
    EXPECT_EQ(g_GameData.m_OwnShopState, 2);
    EXPECT_EQ(g_GameData.m_StallOpened, 0);
    EXPECT_EQ(g_GameData.m_StallSellOff, 0);
}

TEST_F(StallTest, AClosingSignKeepsTheOldTitle) {
    auto sign = [this](uint8_t open, std::u16string title) {
        PacketWriter w;
        w.U32(40).U8(open);
        // A closing sign ends after the flag: it carries neither a length nor a title.
        if (open != 0) {
            // The length counts 16-bit units, not bytes: five for Cheap, which takes ten bytes.
            w.U8(static_cast<uint8_t>(title.size()));
            for (char16_t c : title) {
                w.U16(c);
            }
        }
        Send(0x0523, w);
    };
    sign(1, u"Cheap");
    sign(0, u"");
    EXPECT_EQ(m_world.Calls(),
              (std::vector<std::string>{"StallSign 40 open", "StallSign 40 closed"}));
    // The closing message brings no title, so the last one stays.
    EXPECT_EQ(m_world.m_stallTitles[40], u"Cheap");
}

TEST_F(StallTest, TheViewedListIsEmptiedThenFilledByIndex) {
    Send(0x2309, PacketWriter().U8(0).U32(99));
    EXPECT_EQ(g_GameData.m_UIMode, 14);
    EXPECT_EQ(g_GameData.m_StallViewOwner, 99u);

    PacketWriter w;
    w.U8(2);
    // The entries go to slots 7 and 19 by their index, not to 0 and 1 by their order.
    Entry(w, 7, 250, 4);
    Entry(w, 19, 10, 1);
    Send(0x230B, w);
    const CGameData::STALL_ITEM& item = g_GameData.m_StallViewItems[7];
    EXPECT_EQ(item.price, 250u);
    EXPECT_EQ(item.type, 44);
    EXPECT_EQ(item.count, 4);
    EXPECT_EQ(item.durability, 12);
    EXPECT_EQ(item.values[1], 2u);
    EXPECT_EQ(item.dye[0].flag, 1);
    EXPECT_EQ(item.dye[0].value2, 0x22u);
    EXPECT_EQ(item.lapis[0], 5);
    EXPECT_EQ(item.lapis[5], 9);
    EXPECT_STREQ(item.text, "opt");
    EXPECT_EQ(g_GameData.m_StallViewItems[19].count, 1);

    // A list of no entries still empties the whole view; otherwise the items of the stall seen
    // before would remain.
    Send(0x230B, PacketWriter().U8(0));
    for (const CGameData::STALL_ITEM& entry : g_GameData.m_StallViewItems) {
        EXPECT_EQ(entry.type, 0);
        EXPECT_EQ(entry.price, 0u);
    }
}

TEST_F(StallTest, APurchaseWritesTheBagSlotAndTheViewedCount) {
    PacketWriter list;
    list.U8(1);
    Entry(list, 3, 150, 4);
    // The list must arrive before the purchase, because the price comes from the viewed item: 150
    // for each of 4 units is the 600 reported below.
    Send(0x230B, list);

    PacketWriter w;
    // Result 1 is a purchase. After it come the new money total, the stall index with the count
    // left there, and the bag and slot that receive the item.
    w.U8(1).U32(6000).U8(3).U8(0).U8(1).U8(2).U8(44).U8(3).U8(4).U16(12);
    for (uint32_t code : {5u, 0u, 0u, 0u, 0u, 0u}) {
        w.U32(code);
    }
    w.Text("opt", 21);
    Send(0x230D, w);

    EXPECT_EQ(g_GameData.m_Money, 6000u);
    EXPECT_EQ(m_lines, (std::vector<Line>{{415, 20, 5}}));
    EXPECT_EQ(Narrow(g_MsgParams.ParamB), "600");
    EXPECT_EQ(g_GameData.m_StallViewItems[3].count, 0);
    EXPECT_EQ(g_GameData.m_StallViewItems[3].type, 0) << "none left: no item";
    const ITEM_DATA& bought = g_GameData.m_Bags[1][2];
    EXPECT_EQ(bought.type, 44);
    EXPECT_EQ(bought.count, 4);
    EXPECT_EQ(bought.lapis[0], 5);
    EXPECT_STREQ(bought.text, "opt");
}

TEST_F(StallTest, PurchaseRefusalsHaveTheirMessagesAndLaterResultsReadNothing) {
    // Results 0, 2 and 3 have a line of their own, and 4 has none. Result 1 is left out because it
    // is the purchase itself.
    const struct {
        uint8_t result;
        std::vector<Line> lines;
    } cases[] = {{0, {{413, 33, 5}}}, {2, {{303, 33, 5}}}, {3, {{469, 33, 5}}}, {4, {}}};
    for (const auto& c : cases) {
        Clear();
        // A purchase record after the result would fill bag 1 slot 0 if it were read.
        PacketWriter w;
        // The 45 zeros stand for six lapis codes of 4 bytes and the 21-byte text, so the record is
        // as long as a real one.
        w.U8(c.result).U32(1).U8(0).U8(0).U8(1).U8(0).U8(44).U8(3).U8(1).U16(1).Zeros(45);
        Send(0x230D, w);
        EXPECT_EQ(m_lines, c.lines) << int{c.result};
        EXPECT_EQ(g_GameData.m_Bags[1][0].type, 0);
        EXPECT_EQ(g_GameData.m_Money, 0u);
    }
}

}  // namespace
}  // namespace velmor::test
