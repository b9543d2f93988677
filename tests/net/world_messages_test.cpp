// The world, item and character-detail messages whose decoding depends on their fields.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/net/recording_transport.h"
#include "tests/net/wire_recorder.h"
#include "tests/support/hex.h"
#include "tests/support/message_layout.h"
#include "tools/writers/packet_writer.h"

using velmor::test::Hex4;
using velmor::test::LayoutBody;
using velmor::test::PacketWriter;
using velmor::test::ParseLayout;
using velmor::test::ReceiveWire;
using velmor::test::ToHex;
using velmor::test::WireRecorder;

namespace {

using Lines = std::vector<std::string>;

}  // namespace

// A case pairs a raw message body with the lines ReceiveWire must return for it: the operation's
// name, then its arguments as little-endian hex. The expected text thus fixes the order and width
// of the arguments passed on, which can differ from those on the wire. Unpinned layout values do
// not matter, because the expected line is built from the same bytes.
TEST(WorldMessagesTest, FieldsDecideWhatIsReadAndCalled) {
    // An item slot: a bag of 3 first stores the slot's value (fields 1, 2 and 14).
    std::vector<uint8_t> slot =
        LayoutBody(ParseLayout("u8=3 u8=9 3*u8 u16 7*u32 u8=77 u16 5*u32 b27 t21"));
    // 0x0214: only a result of 1 carries the seven values.
    const std::vector<uint8_t> reset = PacketWriter().U8(2).U16(5).U16(6).Data();
    struct Case {
        uint16_t opcode;
        std::vector<uint8_t> fields;
        Lines calls;
    };
    // The 5 and 6 in the 0x0214 body must not show up: with result 2 the seven values come out as
    // 14 zero bytes. For 0x0215 the arguments are a byte, a 16-bit value and a byte, so "02020000"
    // reads as 02, then 0x0002 (field 1 widened into the place of field 2), then 00. The 0x1234
    // and the 9 of that body are ignored.
    const Case cases[] = {
        {0x0205, slot, {"0205Slot 03094d", "0205/1 " + ToHex(slot)}},
        {0x0214, reset, {"0214 02" + std::string(28, '0')}},
        // 0x0215: without field 2 its place holds field 1; field 3 only when a byte remains.
        {0x0215, PacketWriter().U8(2).U16(0x1234).U8(9).Data(), {"0215 02020000"}},
        {0x0215, PacketWriter().U8(1).U16(0x1234).Data(), {"0215 01341200"}},
        {0x0215, PacketWriter().U8(1).U16(0x1234).U8(9).Data(), {"0215 01341209"}},
        // 0x0233: eight bytes dropped, the ninth passed.
        {0x0233, PacketWriter().U32(0xFFFFFFFF).U32(0xFFFFFFFF).U8(0x42).Data(), {"0233 42"}},
        // 0x022E: the handler gets the reader after field 2 and reads the rest itself.
        {0x022E, PacketWriter().U8(1).U8(2).U8(0xAB).U8(0xCD).Data(), {"022E 0102abcd"}},
        // Empty lists.
        {0x0225, PacketWriter().U8(0).Data(), {"0225 00"}},
        {0x0307, PacketWriter().U8(0).Data(), {"0307 00"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReceiveWire(c.opcode, c.fields), c.calls) << Hex4(c.opcode);
    }
}

// The two layouts of a case differ by a single entry, so they pin the exact limit: the last
// accepted count and the first refused one. A refused list yields the report line and no handler
// call, so no shortened list is delivered.
TEST(WorldMessagesTest, ListAboveItsCapacityIsDroppedWithOneReport) {
    struct Case {
        uint16_t opcode;
        const char* atCapacity;
        const char* above;
    };
    // The number after "=" is the count sent in the body and must match the repeat factor after
    // it. In 0x0234 another 16-bit field comes before the count.
    const Case cases[] = {
        {0x0225, "u8=4 4*b15", "u8=5 5*b15"},
        {0x0307, "u8=17 17*b77", "u8=18 18*b77"},
        {0x0234, "u16 u16=5 5*b74", "u16 u16=6 6*b74"},
        {0x0701, "u8=20 20*(u8 u8)", "u8=21 21*(u8 u8)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex4(c.opcode));
        const Lines delivered = ReceiveWire(c.opcode, LayoutBody(ParseLayout(c.atCapacity)));
        // The size check has to stop the test here, since the next line indexes the first entry.
        // It also shows that a full list causes no report.
        ASSERT_EQ(delivered.size(), 1u);
        // Only the opcode prefix is compared, because this test is about whether the list is
        // delivered, not about its contents.
        EXPECT_EQ(delivered[0].substr(0, 4), Hex4(c.opcode));
        EXPECT_EQ(ReceiveWire(c.opcode, LayoutBody(ParseLayout(c.above))), Lines{"1 report"});
    }
}

// Unlike a count above the capacity, a count larger than the data does not drop the message: the
// handler is called first and the report follows it.
TEST(WorldMessagesTest, ListRunningPastTheFrameIsDeliveredWithZeros) {
    // Two entries announced, one and a byte there: the rest reads as zeros.
    const std::vector<uint8_t> fields = PacketWriter().U8(2).Bytes(std::string(16, 'a')).Data();
    // The parentheses around the two-element list are needed: the preprocessor would otherwise
    // take the comma inside the braces as one between macro arguments.
    EXPECT_EQ(ReceiveWire(0x0225, fields),
              (Lines{"0225 02" + ToHex(PacketWriter().Bytes(std::string(16, 'a')).Zeros(14).Data()),
                     "1 report"}));
}

TEST(CombatMessagesTest, FieldsDecideWhatIsReadAndCalled) {
    // 0xC5 is 1100 0101 in binary: the low six bits give 5, bit 6 gives 1, and bit 7 is set, so
    // the last value is 0. That is the "050100" expected after the 07000000. The second case sends
    // 0x05, with both upper bits clear, and gets "050001".
    const std::vector<uint8_t> move =
        PacketWriter().U32(7).U8(0xC5).U16(0x0102).F32(1.0f).F32(2.0f).F32(-0.5f).Data();
    // The floats 1.0, 2.0 and -0.5 as little-endian bytes: 0x3F800000, 0x40000000 and 0xBF000000.
    const std::string position = "0000803f00000040000000bf";
    struct Case {
        uint16_t opcode;
        std::vector<uint8_t> fields;
        Lines calls;
    };
    // One list of ten 4-byte entries as hex: three entries of 0x11 bytes (24 digits), then seven
    // of -1 (56 digits). The 80 bytes sent in the 0x0570 cases are two such lists, both cut to the
    // count of 3.
    const std::string shapeList = std::string(24, '1') + std::string(56, 'f');
    // In the 0x0523 cases the text count is not passed on, only the flag and the units themselves.
    // With flag 0 the count and the 'x' that follow are left out altogether. The large field 5 of
    // the first 0x0570 case would show in the output if it were passed on or taken as a count.
    const Case cases[] = {
        // The flag byte split: low six bits, bit 6, and 1 when bit 7 is clear.
        {0x0501,
         move,
         {"0501 07000000050100"
          "0201" +
          position}},
        {0x0501,
         PacketWriter().U32(7).U8(0x05).U16(0x0102).Zeros(12).Data(),
         {"0501 07000000050001"
          "0201" +
          std::string(24, '0')}},
        // 0x0523: no text unless field 2 says so; then a count of UTF-16 units.
        {0x0523, PacketWriter().U32(1).U8(0).U8(3).U16('x').Data(), {"0523 0100000000"}},
        {0x0523,
         PacketWriter().U32(1).U8(1).U8(2).U16('h').U16(0x4E2D).Data(),
         {"0523 0100000001"
          "68002d4e"}},
        // 0x0570: field 5 is not passed on.
        {0x0570,
         PacketWriter()
             .U32(1)
             .U8(2)
             .U32(3)
             .U32(4)
             .U32(0xDEADBEEF)
             .Bytes(std::string(80, '\x11'))
             .Data(),
         {"0570 01000000020300000004000000" + std::string(160, '1')}},
        // With flag 1, field 5 counts the meant entries: the rest of both lists read -1.
        {0x0570,
         PacketWriter()
             .U32(1)
             .U8(1)
             .U32(3)
             .U32(4)
             .U32(3)
             .Bytes(std::string(80, '\x11'))
             .Data(),
         {"0570 01000000010300000004000000" + shapeList + shapeList}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReceiveWire(c.opcode, c.fields), c.calls) << Hex4(c.opcode);
    }
}

// Both opcodes have the same body and reach one operation, named after the first opcode. Only the
// number after the slash tells the handler which message came in.
TEST(CombatMessagesTest, SharedOperationTellsItsMessagesApart) {
    const std::vector<uint8_t> fields = LayoutBody(ParseLayout("u32 3*u16 u32 u32"));
    EXPECT_EQ(ReceiveWire(0x0508, fields), Lines{"0508/0 " + ToHex(fields)});
    EXPECT_EQ(ReceiveWire(0x051E, fields), Lines{"0508/1 " + ToHex(fields)});
}

TEST(NpcMessagesTest, FieldsDecideWhatIsReadAndCalled) {
    // The first byte is 3, the same bag value that triggers the extra slot call for 0x0205, so the
    // single line expected for 0x0707 shows that this opcode leaves the call out.
    const std::vector<uint8_t> slot =
        LayoutBody(ParseLayout("u8=3 u8 3*u8 u16 7*u32 u8 u16 5*u32 b27 t21"));
    const std::vector<uint8_t> item = LayoutBody(ParseLayout("4*u8 u16 6*u32 u8 t21 u8"));
    // Two hex digits for each byte of the item, so an item that is not carried must still be
    // passed at its full width, all zeros.
    const std::string zeroItem(2 * item.size(), '0');
    const std::vector<uint8_t> entry =
        LayoutBody(ParseLayout("3*u8 u16 6*u32 u8 u32 u32 u16 5*u32 b27 t21"));
    std::vector<uint8_t> twoEntries = PacketWriter().U32(9).U8(2).Bytes(entry).Data();
    // The second entry is the first with its bytes reversed. It has the same length but other
    // contents, so a decoder that repeated the first entry or swapped the two would fail. The
    // layout holds no count or flag, so the reversed bytes still fill one entry.
    twoEntries.insert(twoEntries.end(), entry.rbegin(), entry.rend());
    const std::vector<uint8_t> reversed(entry.rbegin(), entry.rend());
    struct Case {
        uint16_t opcode;
        std::vector<uint8_t> fields;
        Lines calls;
    };
    // The 0x0805 text comes last on the wire but is passed ahead of the 8 and 9 that precede it
    // there. In the 0x080B case a real item follows the result 4 and must be ignored. Likewise the
    // two ones after the 2 in 0x0808 come out as zeros. For 0x0F01 the sevens vanish and the final
    // 02 is field 1 again.
    const Case cases[] = {
        // The shop's item slot: the record with flag 0 and no slot call.
        {0x0707, slot, {"0205/0 " + ToHex(slot)}},
        // The shop list: one call per entry, none for an empty list.
        {0x0711, twoEntries, {"0711 09000000" + ToHex(entry), "0711 09000000" + ToHex(reversed)}},
        {0x0711, PacketWriter().U32(9).U8(0).Data(), {}},
        // Three constant 255 values between fields 4 and 5.
        {0x0805,
         PacketWriter()
             .U8(1)
             .U8(2)
             .U8(3)
             .U8(4)
             .U8(5)
             .U8(6)
             .U32(7)
             .U8(8)
             .U8(9)
             .Text("ab", 21)
             .Data(),
         {"0805 01020304ffffff050607000000" + ToHex(PacketWriter().Text("ab", 21).Data()) +
          "0809"}},
        // A result other than 0 carries no item; 0x080C shares the operation of 0x080B.
        {0x080B, PacketWriter().U8(4).Bytes(item).Data(), {"080B 04" + zeroItem}},
        {0x080C, PacketWriter().U8(0).Bytes(item).Data(), {"080B 00" + ToHex(item)}},
        {0x0808, PacketWriter().U8(2).U8(1).U8(1).Data(), {"0808 020000" + std::string(42, '0')}},
        // Fields 2 to 6 only follow a 1; otherwise the last argument repeats field 1.
        {0x0F01,
         PacketWriter().U8(2).U16(7).U16(7).U8(7).U8(7).U8(7).Data(),
         {"0F01 0200000000000002"}},
        {0x0701, PacketWriter().U8(0).Data(), {"0701 00"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReceiveWire(c.opcode, c.fields), c.calls) << Hex4(c.opcode);
    }
}

TEST(PartyMessagesTest, PairsShareAnOperationAndTellTheSecondApart) {
    // The distance between the two opcodes of a pair varies (0x0C01 with 0x0C0A, but 0x0C08 with
    // 0x0C0D), so each mapping is spelled out. The last pair is the exception: 0x0B03 and 0x0B15
    // give the same name with no suffix, so the handler cannot tell them apart.
    const std::pair<uint16_t, std::string> pairs[] = {
        {0x0C01, "0C01/0"}, {0x0C0A, "0C01/1"}, {0x0C02, "0C02/0"}, {0x0C0B, "0C02/1"},
        {0x0C03, "0C03/0"}, {0x0C0C, "0C03/1"}, {0x0C04, "0C04/0"}, {0x0C0E, "0C04/1"},
        {0x0C05, "0C05/0"}, {0x0C10, "0C05/1"}, {0x0C06, "0C06/0"}, {0x0C11, "0C06/1"},
        {0x0C07, "0C07/0"}, {0x0C12, "0C07/1"}, {0x0C08, "0C08/0"}, {0x0C0D, "0C08/1"},
        {0x0C09, "0C09/0"}, {0x0C13, "0C09/1"}, {0x0B08, "0B08/0"}, {0x0C14, "0B08/1"},
        {0x0B03, "0B03"},   {0x0B15, "0B03"},
    };
    for (const auto& [opcode, name] : pairs) {
        // One body of 20 bytes, all 1, serves every opcode here, since only the operation's name
        // is checked. Exactly one line may come back, so a body that is too short and adds a
        // report would fail too.
        const Lines calls = ReceiveWire(opcode, std::vector<uint8_t>(20, 1));
        ASSERT_EQ(calls.size(), 1u) << Hex4(opcode);
        EXPECT_EQ(calls[0].substr(0, calls[0].find(' ')), name) << Hex4(opcode);
    }
}

// This checks the layout strings by themselves, without receiving anything. The same member shapes
// build the bodies of the capacity test below.
TEST(PartyMessagesTest, MembersHaveTheirProtocolSizes) {
    // The first adds up as 4+21+2+1+24+2+12+1 = 67. A last byte of 3 announces three groups of
    // 2+1+4 = 7 bytes, hence the 21 more. The third starts with an extra 16-bit field, which makes
    // 69.
    const std::pair<const char*, uint32_t> members[] = {
        {"u32 b21 u16 u8 6*u32 u16 3*u32 u8=0", 67},
        {"u32 b21 u16 u8 6*u32 u16 3*u32 u8=3 3*(u16 u8 u32)", 67 + 21},
        {"u16 u32 t21 u16 u8 6*u32 u16 3*u32 u8=0", 69},
    };
    for (const auto& [layout, bytes] : members) {
        EXPECT_EQ(velmor::test::LayoutBytes(ParseLayout(layout)), bytes) << layout;
    }
}

TEST(PartyMessagesTest, PartiesAboveTheirCapacityAreDroppedWithOneReport) {
    // The parentheses make the repeat factor put in front apply to the whole member. This one
    // carries a nested list of one group, so a party is also decoded with lists inside its list.
    const std::string member = "(u32 b21 u16 u8 6*u32 u16 3*u32 u8=1 u16 u8 u32)";
    const std::string unionMember = "(u16 u32 t21 u16 u8 6*u32 u16 3*u32 u8=0)";
    struct Case {
        uint16_t opcode;
        std::string atCapacity;
        std::string above;
    };
    const Case cases[] = {
        {0x0B01, "u8 u8=8 8*" + member, "u8 u8=9 9*" + member},
        {0x0B0B, "3*u8 u16 u8 u8 u8=32 32*" + unionMember,
         "3*u8 u16 u8 u8 u8=33 33*" + unionMember},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex4(c.opcode));
        const std::vector<uint8_t> whole = LayoutBody(ParseLayout(c.atCapacity));
        // Here the whole body is compared, not just the opcode: at capacity every member arrives
        // complete and in wire order.
        EXPECT_EQ(ReceiveWire(c.opcode, whole), Lines{Hex4(c.opcode) + " " + ToHex(whole)});
        EXPECT_EQ(ReceiveWire(c.opcode, LayoutBody(ParseLayout(c.above))), Lines{"1 report"});
    }
}

TEST(PartyMessagesTest, PartyCheckIsAnsweredAtOnceWithTheSameFields) {
    // The transport is declared before the message is received, because the answer is sent during
    // ReceiveWire and has to be recorded here.
    RecordingTransport transport;
    EXPECT_EQ(ReceiveWire(0x0B1B, PacketWriter().U32(0x04030201).U8(0x05).Data()), Lines{});
    // The answer starts with its own opcode, 0x0B1B as 1b0b, followed by the five bytes as they
    // came. The empty list above shows that no handler is called.
    EXPECT_EQ(transport.TakeHex(), Lines{"1b0b0102030405"});
}

TEST(GuildMessagesTest, FieldsDecideWhatIsReadAndCalled) {
    const std::vector<uint8_t> item =
        LayoutBody(ParseLayout("3*u8 u16 6*u32 u8 u16 5*u32 b27 t21"));
    // 3+2+24+1+2+20+27+21 = 100. Stopping here keeps a wrong layout string from showing up later
    // as a puzzling decode failure.
    ASSERT_EQ(item.size(), 100u);
    std::vector<uint8_t> twoItems = PacketWriter().U8(2).Bytes(item).Data();
    twoItems.insert(twoItems.end(), item.rbegin(), item.rend());
    const std::vector<uint8_t> reversed(item.rbegin(), item.rend());
    const std::vector<uint8_t> name = PacketWriter().Text("Order", 25).Data();
    struct Case {
        uint16_t opcode;
        std::vector<uint8_t> fields;
        Lines calls;
    };
    // 0x0D22 arrives under the operation name 0D02. 0x0D34 is passed with one zero byte more than
    // the five bytes of its body, and that causes no report. The body {0} is a single count byte
    // of zero, not an empty message.
    const Case cases[] = {
        // A 16-bit 0 ahead of the byte received.
        {0x0D07, {0x2A}, {"0D07 00002a"}},
        // The 130-byte block after the text is read and not passed on.
        {0x0D21,
         PacketWriter().U8(1).U32(2).U8(3).Bytes(name).Bytes(std::string(130, 'z')).Data(),
         {"0D21 010200000003" + ToHex(name)}},
        {0x0D22, PacketWriter().U32(5).Bytes(name).Data(), {"0D02 05000000" + ToHex(name)}},
        {0x0D34, PacketWriter().U8(1).U32(2).Data(), {"0D34 010200000000"}},
        // One call per storage entry, none for an empty list.
        {0x0D29, twoItems, {"0D29 " + ToHex(item), "0D29 " + ToHex(reversed)}},
        {0x0D29, {0}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReceiveWire(c.opcode, c.fields), c.calls) << Hex4(c.opcode);
    }
}
