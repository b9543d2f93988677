/*
 * Checks the packets of the character selection stage: the slot list, the replies to requests, the
 * starting inventory and the steps out of the world. Packets are built byte by byte, sent through
 * Receive, and the results read from m_net, g_GameData and a few globals. Handlers report back
 * mainly through m_ReplyState and InGameTransition, so tests set the reply state to a known value
 * before a packet whose effect on it matters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/program/program_state.h"
#include "state/char_select.h"
#include "state/item_helpers.h"
#include "tests/state/net_work_fixture.h"

namespace velmor::test {
namespace {

class CharSelectHandlersTest : public NetWorkTest {
protected:
    // These globals outlive the fixture, and the hook set by a test refers to a local of that
    // test, so they are put back here.
    ~CharSelectHandlersTest() override {
        CharSelectButtonsHook() = nullptr;
        EnchantBonusTable() = {};
        InGameTransition = 0;
    }

    // A described slot; the name field's bytes 19 and 20 carry the two flags.
    static std::vector<uint8_t> Slot(uint8_t index, uint32_t id, bool withBlock3 = false) {
        PacketWriter w;
        w.U8(index).U32(id);
        // For id 0 the packet ends after the index and id; nothing else may be read from it.
        if (id == 0) {
            return w.Data();
        }
        w.U32(0xABCD).U16(42);
        for (uint8_t b = 0; b < 7; ++b) {
            w.U8(static_cast<uint8_t>(b + 1));
        }
        for (uint16_t v = 0; v < 10; ++v) {
            w.U16(static_cast<uint16_t>(100 + v));
        }
        std::vector<uint8_t> block1(17, 0);
        // Byte 7 of this block announces the optional 24 bytes at the end of the packet, so the
        // flag and the tail must be set together.
        block1[7] = withBlock3 ? 1 : 0;
        w.Bytes(block1).Zeros(17);
        for (int n = 0; n < 3; ++n) {
            std::vector<uint8_t> list(kEquipListBytes, 0);
            for (int i = 0; i < 17; ++i) {
                // Each list holds 17 type bytes from offset 0, then 4-byte values from offset 20
                // and again from offset 100. Only the low byte of each value is written, which
                // relies on little-endian order.
                list[i] = static_cast<uint8_t>(10 * n + i);
                list[20 + 4 * i] = static_cast<uint8_t>(i + 1);
                list[100 + 4 * i] = static_cast<uint8_t>(n + 1);
            }
            w.Bytes(list);
        }
        std::vector<uint8_t> name(21, 'x');
        name[19] = 1;
        name[20] = 0;
        w.Bytes(name);
        if (withBlock3) {
            w.Bytes(std::vector<uint8_t>(24, 0x77));
        }
        return w.Data();
    }
};

TEST_F(CharSelectHandlersTest, FillsCharacterSlots) {
    int refreshed = 0;
    CharSelectButtonsHook() = [&] { ++refreshed; };
    Receive(0x0101, Slot(2, 9001, true));
    const CHARSELECT_SLOT& slot = m_net.m_CharSlots[2];
    EXPECT_EQ(slot.filled, 1u);
    EXPECT_EQ(slot.charId, 9001u);
    EXPECT_EQ(slot.value, 0xABCDu);
    EXPECT_EQ(slot.level, 42);
    EXPECT_EQ(slot.bytes[5], 6);
    EXPECT_EQ(slot.values[9], 109);
    // Slot 16 of list 2: type 10 * 2 + 16 = 36, first value 16 + 1 = 17, second value 2 + 1 = 3.
    // The packet goes list by list, while the stored array is indexed by slot first.
    EXPECT_EQ(slot.equipment[16][2].type, 36);
    EXPECT_EQ(slot.equipment[16][2].value1, 17u);
    EXPECT_EQ(slot.equipment[16][2].value2, 3u);
    EXPECT_EQ(std::strlen(slot.name), 18u);  // 18 bytes kept and terminated
    // The flags are stored in reverse: name byte 20 goes to flags[0] and byte 19 to flags[1].
    EXPECT_EQ(slot.flags[0], 0);
    EXPECT_EQ(slot.flags[1], 1);
    EXPECT_EQ(slot.block3[23], 0x77);

    // Id 0 marks the slot filled and keeps what it held; index 5 fills nothing.
    Receive(0x0101, Slot(2, 0));
    EXPECT_EQ(m_net.m_CharSlots[2].charId, 9001u);
    Receive(0x0101, Slot(4, 0));
    EXPECT_EQ(m_net.m_CharSlots[4].filled, 1u);
    EXPECT_EQ(m_net.m_CharSlots[4].charId, 0u);
    Receive(0x0101, Slot(5, 7));
    // The whole array is searched, so a write to a wrong slot would be noticed too.
    for (const CHARSELECT_SLOT& s : m_net.m_CharSlots) {
        EXPECT_NE(s.charId, 7u);
    }
    // Four packets were sent, counting the two with id 0 and the one with index 5.
    EXPECT_EQ(refreshed, 4);  // the buttons are refreshed every time
    EXPECT_EQ(m_net.m_CharSlots[0].filled, 0u);
}

TEST_F(CharSelectHandlersTest, RepliesSetTheReplyState) {
    struct Case {
        uint16_t opcode;
        uint8_t value;
        int32_t expected;  // from a reply state of 99
    };
    // The three opcodes treat other values differently: 0x0102 leaves the state alone for 3,
    // 0x0119 turns anything tried but 1 into 2, and 0x010E falls back to 3.
    const Case cases[] = {
        {0x0102, 0, 1}, {0x0102, 1, 2}, {0x0102, 2, 3}, {0x0102, 3, 99},
        {0x0119, 1, 1}, {0x0119, 0, 2}, {0x0119, 5, 2}, {0x010E, 1, 1},
        {0x010E, 2, 2}, {0x010E, 0, 3}, {0x010E, 9, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.opcode << " " << int{c.value});
        // 99 is none of the results, so an untouched state can be recognised.
        m_net.m_ReplyState = 99;
        Receive(c.opcode, {c.value});
        EXPECT_EQ(m_net.m_ReplyState, c.expected);
    }
}

TEST_F(CharSelectHandlersTest, SelectionRepliesKeepTheCharacterId) {
    for (uint16_t opcode : {0x0103, 0x010F}) {
        m_net.m_ReplyState = 0;
        m_net.m_CurrentId = 5;
        // A first byte of 1 is a refusal: neither the id in the packet nor the reply state is
        // taken over. A 0 accepts both.
        Receive(opcode, PacketWriter().U8(1).U32(77).Data());
        EXPECT_EQ(m_net.m_ReplyState, 0);
        EXPECT_EQ(m_net.m_CurrentId, 5u);
        Receive(opcode, PacketWriter().U8(0).U32(77).Data());
        EXPECT_EQ(m_net.m_ReplyState, 1);
        EXPECT_EQ(m_net.m_CurrentId, 77u);
    }
    m_net.m_ReplyState = 0;
    Receive(0x0104, PacketWriter().U8(0).U32(88).Data());
    EXPECT_EQ(m_net.m_CurrentId, 88u);
    EXPECT_EQ(m_net.m_ReplyState, 0);  // left for the world entry
}

TEST_F(CharSelectHandlersTest, StoresTheEnchantBonusTable) {
    PacketWriter w;
    // Entry i holds i * 10, so the checks at 1 and 20 show both the order and that the last of the
    // 21 entries is read.
    for (uint16_t i = 0; i < 21; ++i) {
        w.U16(static_cast<uint16_t>(i * 10));
    }
    Receive(0x0116, w.Data());
    EXPECT_EQ(EnchantBonusTable().values[1], 10);
    EXPECT_EQ(EnchantBonusTable().values[20], 200);
}

TEST_F(CharSelectHandlersTest, InventoryListWritesItsBagSlots) {
    PacketWriter w;
    w.U8(2);
    // Two entries of equal layout follow the count byte, differing only in their bag.
    for (uint8_t bag : {3, 7}) {
        w.U8(bag).U8(5).U8(17).U8(2).U16(300);
        for (int i = 0; i < 6; ++i) {
            w.U32(i == 0 ? 42u : 0u);
        }
        w.U8(4).Text("rune", 21).U8(1).U16(9);
        for (int i = 0; i < 5; ++i) {
            w.U32(0);
        }
        // The item's last byte is set apart from the zeros before it. It must land in the top byte
        // of dye[2].value2, which shows that every field before it was read at its right width.
        w.Zeros(26).U8(0x5A);
    }
    Receive(0x0106, w.Data());
    const ITEM_DATA& item = g_GameData.m_Bags[3][5];
    EXPECT_EQ(item.type, 17);
    EXPECT_EQ(item.typeId, 2);
    EXPECT_EQ(item.durability, 300);
    EXPECT_EQ(item.lapis[0], 42);
    EXPECT_EQ(item.count, 4);
    EXPECT_STREQ(item.text, "rune");
    EXPECT_EQ(item.value, 9);
    EXPECT_EQ(item.dye[2].value2 >> 24, 0x5Au);
}

TEST_F(CharSelectHandlersTest, LeavingTheWorldAndChangingServer) {
    // Fills a slot first, so that emptying it can be seen.
    Receive(0x0101, Slot(1, 9001));
    g_GameData.m_CharId = 9001;
    g_GameData.m_Money = 50;
    Receive(0x0107);
    // All bits set stands for no current character, since 0 is an ordinary value in the id field.
    EXPECT_EQ(m_net.m_CurrentId, 0xFFFFFFFFu);
    EXPECT_EQ(m_net.m_CharSlots[1].filled, 0u);
    EXPECT_EQ(m_net.m_CharSlots[1].charId, 0u);
    EXPECT_EQ(g_GameData.m_Money, 0u);  // the game state was reset
    EXPECT_EQ(m_net.m_ReplyState, 1);
    EXPECT_EQ(InGameTransition, 4);

    Receive(0x010D);
    EXPECT_EQ(m_net.m_QuitFlag, 1u);
    EXPECT_EQ(InGameTransition, 5);

    // The decoder also re-keys the stream; the handler only keeps the address.
    m_net.m_ReplyState = 0;
    // Called directly with the address as a number. Its lowest byte, 0xC0, must become the first
    // element (192) and its highest, 0x04, the last.
    m_net.OnPacket_0111(0x0401A8C0);
    EXPECT_EQ(m_net.m_ReplyState, 1);
    EXPECT_EQ(
        std::vector<uint8_t>(std::begin(m_net.m_GameServerAddr), std::end(m_net.m_GameServerAddr)),
        (std::vector<uint8_t>{192, 168, 1, 4}));
    EXPECT_EQ(InGameTransition, 6);
}

}  // namespace
}  // namespace velmor::test
