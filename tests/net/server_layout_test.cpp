// Every message whose handler call passes its fields as they stand: a frame of exactly its layout
// gives one call whose arguments, written back, equal the body; extra bytes are ignored; a frame
// cut inside its last field is still delivered, with one report unless that field is a text.

#include <gtest/gtest.h>

#include "net/packet_dispatch.h"
#include "tests/net/wire_recorder.h"
#include "tests/support/message_layout.h"

using velmor::test::DispatchMessage;
using velmor::test::Hex4;
using velmor::test::kPlainServerLayouts;
using velmor::test::LayoutBody;
using velmor::test::LayoutBytes;
using velmor::test::LayoutField;
using velmor::test::MessageLayout;
using velmor::test::ParseLayout;
using velmor::test::PassedBytes;
using velmor::test::PlainLayoutFields;
using velmor::test::WireRecorder;

namespace {

void Receive(WireRecorder& handler, uint16_t opcode, const std::vector<uint8_t>& fields) {
    handler.Clear();
    DispatchMessage(handler, opcode, fields);
}

}  // namespace

TEST(ServerLayoutTest, LayoutsHaveTheirProtocolSizes) {
    const std::pair<uint16_t, uint32_t> sizes[] = {
        {0x0201, 579},
        {0x0204, 212},
        {0x0205, 106},
        {0x0303, 685},
        {0x0405, 80},
        {0x2902, 32},
        {0xE104, 5531},
        {0xE106, 4013},
        {0xE108, 37},
        {0x2A05, 354},
        // 35 bytes and 100 entries of 50; 17 character entries of 102.
        {0xF901, 5035},
        {0x2901, 1735},
    };
    for (const auto& [opcode, bytes] : sizes) {
        EXPECT_EQ(LayoutBytes(ParseLayout(PlainLayoutFields(opcode))), bytes) << Hex4(opcode);
    }
}

TEST(ServerLayoutTest, EveryLayoutIsACaseOfTheDispatcher) {
    const CPacketDispatchTable& table = GetPacketDispatchTable();
    for (const MessageLayout& layout : kPlainServerLayouts) {
        EXPECT_EQ(table.Find(layout.opcode).kind, CPacketDispatchTable::Kind::Decoder)
            << Hex4(layout.opcode);
    }
}

TEST(ServerLayoutTest, WholeFrameReachesItsOperationAsItStands) {
    WireRecorder handler;
    for (const MessageLayout& layout : kPlainServerLayouts) {
        SCOPED_TRACE(Hex4(layout.opcode));
        const std::vector<LayoutField> fields = ParseLayout(layout.fields);
        const std::vector<uint8_t> body = LayoutBody(fields);
        Receive(handler, layout.opcode, body);
        ASSERT_EQ(handler.wire.size(), 1u);
        EXPECT_EQ(handler.wire[0].bytes, PassedBytes(fields, body));
        EXPECT_EQ(handler.Reports(), 0);
        EXPECT_FALSE(handler.unterminatedText);
    }
}

TEST(ServerLayoutTest, TrailingBytesAreIgnored) {
    WireRecorder handler;
    for (const MessageLayout& layout : kPlainServerLayouts) {
        SCOPED_TRACE(Hex4(layout.opcode));
        const std::vector<LayoutField> fields = ParseLayout(layout.fields);
        const std::vector<uint8_t> body = LayoutBody(fields);
        std::vector<uint8_t> longer = body;
        longer.insert(longer.end(), {0xEE, 0xEE, 0xEE});
        Receive(handler, layout.opcode, longer);
        ASSERT_EQ(handler.wire.size(), 1u);
        EXPECT_EQ(handler.wire[0].bytes, PassedBytes(fields, body));
        EXPECT_EQ(handler.Reports(), 0);
    }
}

TEST(ServerLayoutTest, FrameCutInItsLastFieldIsDeliveredWithOneReport) {
    WireRecorder handler;
    for (const MessageLayout& layout : kPlainServerLayouts) {
        SCOPED_TRACE(Hex4(layout.opcode));
        const std::vector<LayoutField> fields = ParseLayout(layout.fields);
        std::vector<uint8_t> body = LayoutBody(fields);
        body.pop_back();
        Receive(handler, layout.opcode, body);
        ASSERT_EQ(handler.wire.size(), 1u);
        // A closing text takes what is there; 0x0215 reads its last byte only when one remains.
        const bool quiet = fields.back().kind == 't' || layout.opcode == 0x0215;
        EXPECT_EQ(handler.Reports(), quiet ? 0 : 1);
        // What was there arrives in place, the missing byte as zero.
        std::vector<uint8_t> expected = body;
        expected.push_back(0);
        EXPECT_EQ(handler.wire[0].bytes, PassedBytes(fields, expected));
    }
}
