// The gamble area's answers, applied through the program's decoders to the reply record.

#include <gtest/gtest.h>

#include <vector>

#include "state/handlers/gamble_reply.h"
#include "tests/state/net_work_fixture.h"

namespace velmor::test {
namespace {

class GambleTest : public NetWorkTest {
protected:
    // Reply and table are globals, so both are emptied before and after each test; a stale field
    // could otherwise pass for one that the packet set.
    GambleTest() {
        g_GambleReply = {};
        g_GambleTable = {};
    }
    ~GambleTest() override {
        g_GambleReply = {};
        g_GambleTable = {};
    }
};

TEST_F(GambleTest, EachAnswerSetsItsKindAndOnlyItsOwnFields) {
    // The kind is the opcode's distance from 0x3100, here 3. The fields arrive as valueA, nine
    // symbols, valueC, amount and valueB.
    Receive(0x3103,
            PacketWriter().U8(1).Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9}).U8(3).U32(500).U8(2).Data());
    EXPECT_EQ(g_GambleReply.kind, 3);
    EXPECT_EQ(g_GambleReply.valueA, 1);
    EXPECT_EQ(g_GambleReply.symbols[8], 9);
    EXPECT_EQ(g_GambleReply.valueC, 3);
    EXPECT_EQ(g_GambleReply.amount, 500u);
    EXPECT_EQ(g_GambleReply.valueB, 2);

    // Two answers before the scene looks: the second kind, the first answer's other fields.
    Receive(0x3104, PacketWriter().U8(8).Data());
    EXPECT_EQ(g_GambleReply.kind, 4);
    EXPECT_EQ(g_GambleReply.valueC, 8);
    EXPECT_EQ(g_GambleReply.valueA, 1);
    EXPECT_EQ(g_GambleReply.amount, 500u);
    EXPECT_EQ(g_GambleReply.symbols[0], 1);

    // Here valueC comes before valueA, the reverse of 0x3103.
    Receive(0x3107, PacketWriter().U8(4).U8(5).U32(60).Data());
    EXPECT_EQ(g_GambleReply.kind, 7);
    EXPECT_EQ(g_GambleReply.valueC, 4);
    EXPECT_EQ(g_GambleReply.valueA, 5);
    EXPECT_EQ(g_GambleReply.amount, 60u);

    Receive(0x3102, PacketWriter().U8(6).U32(70).U32(80).Data());
    EXPECT_EQ(g_GambleReply.kind, 2);
    EXPECT_EQ(g_GambleReply.secondAmount, 80u);
    // Still the 2 from the first answer, as none of the later ones carries valueB.
    EXPECT_EQ(g_GambleReply.valueB, 2);
}

TEST_F(GambleTest, AnswersWithoutFieldsOnlySetTheKind) {
    const struct {
        uint16_t opcode;
        std::vector<uint8_t> fields;
        int32_t kind;
    } cases[] = {{0x3101, {9}, 1},
                 {0x3105, {}, 5},
                 {0x3106, {1, 0, 0, 0}, 6},
                 {0x3108, {2}, 8},
                 {0x3109, {}, 9}};
    for (const auto& c : cases) {
        Receive(c.opcode, c.fields);
        EXPECT_EQ(g_GambleReply.kind, c.kind) << std::hex << c.opcode;
    }
    // The cases share one record: valueA is left from 0x3101, amount from the little-endian bytes
    // 1, 0, 0, 0 of 0x3106 and valueC from 0x3108.
    EXPECT_EQ(g_GambleReply.valueA, 9);
    EXPECT_EQ(g_GambleReply.amount, 1u);
    EXPECT_EQ(g_GambleReply.valueC, 2);
}

TEST_F(GambleTest, TheTableNeverTouchesTheKind) {
    g_GambleReply.kind = 0;
    std::vector<uint8_t> table(28);
    for (size_t i = 0; i < table.size(); ++i) {
        // Bytes 1 to 28 all differ, so a shifted or shortened copy shows.
        table[i] = static_cast<uint8_t>(i + 1);
    }
    Receive(0x3110, table);
    EXPECT_EQ(g_GambleReply.kind, 0);
    EXPECT_EQ(std::vector<uint8_t>(std::begin(g_GambleTable.bytes), std::end(g_GambleTable.bytes)),
              table);
    // Sets kind 9 first, so that a table packet is also seen to leave a non-zero kind alone.
    Receive(0x3109);
    Receive(0x3110, table);
    EXPECT_EQ(g_GambleReply.kind, 9);
}

}  // namespace
}  // namespace velmor::test
