// The NPC shop's and the repair window's answers.

#include <string>

#include "tests/state/items_fixture.h"

namespace velmor::test {
namespace {

using Strings = std::vector<std::string>;

// Feeds server answers through Send and checks the bags, money, chat lines and sounds that follow.
// The quality column serves as an item's maximum durability: a bought 100/5 gets 7, a repaired
// 16/1 gets 60.
class ShopTest : public ItemsTest {
protected:
    ShopTest() {
        Build().ItemRows({{{"itemtype", 100}, {"itemtypeid", 5}, {"quality", 7}},
                          {{"itemtype", 1}, {"itemtypeid", 1}, {"quality", 100}},
                          {{"itemtype", 16}, {"itemtypeid", 1}, {"quality", 60}},
                          {{"itemtype", 30}, {"itemtypeid", 2}, {"quality", 10}}});
        // The lambda captures this, so the hook must not run once the fixture is gone. Colour and
        // type are checked here, which leaves the barter test just the texts to compare.
        GetStateHooks().textChatLine = [this](const std::u16string& text, int32_t colour,
                                              int32_t type) {
            m_texts.push_back(text);
            EXPECT_EQ(colour, 20);
            EXPECT_EQ(type, 5);
        };
    }
    std::vector<std::u16string> m_texts;
};

TEST_F(ShopTest, AGoodsListWritesItsEntriesAndAnEmptyOneLeavesThem) {
    // The goods come as (type, type id) pairs.
    Send(0x0701, PacketWriter().U8(2).U8(100).U8(5).U8(16).U8(1));
    EXPECT_EQ(g_GameData.m_ShopGoodsCount, 2);
    EXPECT_EQ(g_GameData.m_ShopItems[1].type, 16);
    EXPECT_EQ(g_GameData.m_ShopItems[1].typeId, 1);
    // A count of 0 resets the counter alone; the earlier pairs stay in m_ShopItems, so readers
    // must go by m_ShopGoodsCount.
    Send(0x0701, PacketWriter().U8(0));
    EXPECT_EQ(g_GameData.m_ShopGoodsCount, 0);
    EXPECT_EQ(g_GameData.m_ShopItems[0].type, 100);
}

TEST_F(ShopTest, APurchaseFillsTheSlotAndTheMoney) {
    Build().Item(1, 3, 100, 5, 2);
    // After the result byte come bag, slot, type, type id, count and money. Count and money are
    // final values, not differences: the slot held 2 and ends at 6, not 8.
    Send(0x0702, PacketWriter().U8(0).U8(1).U8(3).U8(100).U8(5).U8(6).U32(900));
    const ITEM_DATA& item = g_GameData.m_Bags[1][3];
    EXPECT_EQ(item.count, 6);
    EXPECT_EQ(item.durability, 7);
    EXPECT_EQ(g_GameData.m_Money, 900u);
    EXPECT_EQ(g_MsgParams.ParamV, 4);
    EXPECT_EQ(m_lines, (std::vector<Line>{{52, 20, 5}}));
    EXPECT_EQ(m_sounds, Strings{"ui_pay001.wav"});
    EXPECT_EQ(m_world.m_questMarkRefreshes, 1);
}

TEST_F(ShopTest, APurchaseOfAnUnknownItemChangesNothing) {
    g_GameData.m_Money = 50;
    // Result 0 reports success, but 100/99 has no item row. The lookup has to fail before anything
    // is written, so the 900 is not taken over either.
    Send(0x0702, PacketWriter().U8(0).U8(1).U8(3).U8(100).U8(99).U8(6).U32(900));
    EXPECT_EQ(g_GameData.m_Bags[1][3].type, 0);
    EXPECT_EQ(g_GameData.m_Money, 50u);
    EXPECT_EQ(m_world.m_questMarkRefreshes, 0) << "not even the marks";
}

TEST_F(ShopTest, RefusedPurchasesAndSalesSayWhy) {
    struct Case {
        uint16_t opcode;
        uint8_t result;
        std::vector<Line> lines;
    };
    // The last two results have no message and therefore no sound. Each packet still carries a
    // complete item, which shows that a non-zero result keeps it out of the bag.
    const Case cases[] = {{0x0702, 1, {{303, 33, 5}}},
                          {0x0702, 2, {{238, 33, 5}}},
                          {0x0702, 3, {{5446, 33, 5}}},
                          {0x0703, 1, {{239, 33, 5}}},
                          {0x0702, 4, {}},
                          {0x0703, 2, {}}};
    for (const Case& c : cases) {
        Clear();
        Send(c.opcode, PacketWriter().U8(c.result).U8(1).U8(3).U8(100).U8(5).U8(6).U32(900));
        EXPECT_EQ(m_lines, c.lines) << c.opcode << " " << int{c.result};
        EXPECT_EQ(m_sounds, c.lines.empty() ? Strings{} : Strings{"ui_error001.wav"});
        EXPECT_EQ(g_GameData.m_Bags[1][3].type, 0);
    }
}

TEST_F(ShopTest, ASaleOfTheWholeStackEmptiesTheSlotAndTellsTheWindows) {
    Build().Item(2, 0, 100, 5, 2);
    g_GameData.m_Bags[2][0].slot = 3;
    // The count of 0 is what remains after the sale, so the whole entry is cleared, including the
    // slot field set to 3 above.
    Send(0x0703, PacketWriter().U8(0).U8(2).U8(0).U8(100).U8(5).U8(0).U32(1234));
    EXPECT_EQ(g_GameData.m_Bags[2][0].type, 0);
    EXPECT_EQ(g_GameData.m_Bags[2][0].slot, 0);
    EXPECT_EQ(m_notices, (std::vector<std::vector<int32_t>>{{1, 37, 2}}));
    EXPECT_EQ(g_GameData.m_Money, 1234u);
    EXPECT_EQ(m_lines, (std::vector<Line>{{54, 20, 5}}));
}

TEST_F(ShopTest, BarterLinesAreWrittenFromTheirTemplates) {
    // One answer gives two lines, and its last byte is the number in the second: 12 consumed for
    // 0x0705, 3 gained for 0x0706.
    Send(0x0705, PacketWriter().U8(0).U8(100).U8(5).U8(0).U8(16).U8(1).U8(12));
    Send(0x0706, PacketWriter().U8(0).U8(100).U8(5).U8(0).U8(16).U8(1).U8(3));
    // The test table's items have no names.
    EXPECT_EQ(m_texts, (std::vector<std::u16string>{u"를 구입했습니다.", u" 12 개를 소비했습니다.",
                                                    u"를 판매했습니다.", u" 3 개를 얻었습니다."}));
    Send(0x0705, PacketWriter().U8(0).U8(100).U8(99).U8(0).U8(16).U8(1).U8(3));
    EXPECT_EQ(m_texts.size(), 4u) << "an unknown item gives no line";
}

TEST_F(ShopTest, BarterRefusalsDependOnTheDirection) {
    struct Case {
        uint16_t opcode;
        uint8_t result;
        int32_t message;
    };
    // A result code has meaning only together with its opcode: 1 gives message 10422 for 0x0705
    // but 238 for 0x0706.
    for (const Case& c : {Case{0x0705, 1, 10422}, Case{0x0705, 2, 238}, Case{0x0706, 1, 238},
                          Case{0x0706, 2, 10434}}) {
        Clear();
        Send(c.opcode, PacketWriter().U8(c.result).U8(100).U8(5).U8(0).U8(16).U8(1).U8(3));
        EXPECT_EQ(m_lines, (std::vector<Line>{{c.message, 33, 5}}));
        EXPECT_EQ(m_sounds, Strings{"ui_error001.wav"});
    }
}

TEST_F(ShopTest, RepairingAllEquipmentSetsSlotsZeroToNineToTheirMaximum) {
    Build().Equip(5, 1, 1, 20).Equip(0, 16, 1, 200).Equip(10, 16, 1, 5);
    g_GameData.m_Bags[0][5].lapis[0] = 2;  // a lapis code of type 30, id 2
    // Bag 255 stands for all equipment. Slot 5 gets 100 from its own row plus 10 from the lapis
    // row 30/2, so 110.
    Send(0x0554, PacketWriter().U8(255).U8(0).U32(300));
    EXPECT_EQ(g_GameData.m_Bags[0][5].durability, 110);
    EXPECT_EQ(g_GameData.m_Bags[0][0].durability, 60) << "above the maximum it is lowered";
    EXPECT_EQ(g_GameData.m_Bags[0][10].durability, 5) << "slot 10 is not repaired";
    EXPECT_EQ(g_GameData.m_Money, 300u);
    EXPECT_EQ(m_lines, (std::vector<Line>{{65, 36, 5}}));
    EXPECT_EQ(m_sounds, Strings{"ui_repair001.wav"});
}

TEST_F(ShopTest, RepairingOneSlotAndAnAnswerForNoSlot) {
    Build().Item(3, 4, 1, 1, 1, 3);
    Send(0x0554, PacketWriter().U8(3).U8(4).U32(10));
    EXPECT_EQ(g_GameData.m_Bags[3][4].durability, 100);
    Clear();
    // Slot 24 makes the whole answer void: the money stays at the 10 from the previous answer,
    // which Clear() leaves alone.
    Send(0x0554, PacketWriter().U8(3).U8(24).U32(11));
    EXPECT_EQ(g_GameData.m_Money, 10u);
    EXPECT_TRUE(m_lines.empty());
    Send(0x0555, PacketWriter().U16(4321));
    EXPECT_EQ(g_GameData.m_VG, 4321);
}

}  // namespace
}  // namespace velmor::test
