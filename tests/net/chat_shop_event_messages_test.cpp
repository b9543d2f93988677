// The chat, friend, shop, mail, event and GM messages whose decoding depends on their fields:
// shared decoders and their flags, text limits, entry-by-entry calls, absent fields and lists.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/packet_dispatch.h"
#include "net/packet_reader.h"
#include "tests/net/wire_recorder.h"
#include "tests/support/hex.h"
#include "tests/support/message_layout.h"
#include "tools/writers/packet_writer.h"

using velmor::test::DispatchMessage;
using velmor::test::Hex4;
using velmor::test::LayoutBody;
using velmor::test::LayoutBytes;
using velmor::test::LayoutField;
using velmor::test::PacketWriter;
using velmor::test::ParseLayout;
using velmor::test::PassedBytes;
using velmor::test::PlainLayoutFields;
using velmor::test::ReceiveWire;
using velmor::test::ToHex;
using velmor::test::WireRecorder;

namespace {

using Lines = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;

// A text field of `width` bytes, in hexadecimal.
std::string TextHex(std::string_view text, size_t width) {
    return ToHex(PacketWriter().Text(text, width).Data());
}

std::string Zeros(size_t bytes) {
    return std::string(2 * bytes, '0');
}

std::string Replaced(std::string text, std::string_view from, std::string_view to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << text;
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// A name, a count of units and the units "hi".
Bytes NameAndText(std::string_view name) {
    return PacketWriter().Text(name, 21).U8(2).U16('h').U16('i').Data();
}

}  // namespace

TEST(ChatMessagesTest, ChatLinesReachTheSharedOperationsWithTheirFlags) {
    const Bytes line = PacketWriter().U32(7).U8(2).U16('h').U16('i').Data();
    const Bytes withFirst = PacketWriter().U8(9).Bytes(NameAndText("Ann")).Data();
    const Bytes named = NameAndText("Ann");
    const std::string hi =
        "02"
        "6800"
        "6900";
    const std::string ann = TextHex("Ann", 21);
    struct Case {
        uint16_t opcode;
        Bytes fields;
        std::string call;  // name/gm/second for 0x1101; name/gm/kind[/first] for 0x1102
    };
    const Case cases[] = {
        {0x1101, line, "1101/0/0 07000000" + hi},
        {0x1105, line, "1101/0/1 07000000" + hi},
        {0xF101, line, "1101/1/0 07000000" + hi},
        {0xF105, line, "1101/1/1 07000000" + hi},
        {0x1102, withFirst, "1102/0/0 09" + ann + hi},
        {0xF102, withFirst, "1102/1/0 09" + ann + hi},
        {0x1103, named, "1102/0/1/0 " + ann + hi},
        {0x1104, named, "1102/0/2/0 " + ann + hi},
        {0x1108, named, "1102/0/3/0 " + ann + hi},
        {0xF103, named, "1102/1/1/0 " + ann + hi},
        {0xF104, named, "1102/1/2/0 " + ann + hi},
        // 0x1109: kind 4 for a first byte of 0, else 5; its 32-bit field's bytes as the name.
        {0x1109, PacketWriter().U8(0).U32(0x44332211).U8(2).U16('h').U16('i').Data(),
         "1102/0/4/0 00"
         "11223344" +
             hi},
        {0x1109, PacketWriter().U8(7).U32(0x44332211).U8(2).U16('h').U16('i').Data(),
         "1102/0/5/0 01"
         "11223344" +
             hi},
        // Only the text.
        {0x1112, line, "1112 68006900"},
        {0xF10A, line, "1112 68006900"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReceiveWire(c.opcode, c.fields), Lines{c.call}) << Hex4(c.opcode);
    }
}

TEST(ChatMessagesTest, TextStartsClearedAndArrivesTerminated) {
    // A long line, then a short one: nothing of the first is left in the second.
    WireRecorder handler;
    PacketWriter longLine;
    longLine.U16(0x1112).U32(1).U8(128);
    for (int i = 0; i < 128; ++i) {
        longLine.U16('a');
    }
    const Bytes shortLine = PacketWriter().U16(0x1112).U32(1).U8(1).U16('b').Data();
    for (const Bytes* body : {&longLine.Data(), &shortLine}) {
        CPacketReader reader(body->data(), body->size(), &handler);
        DispatchPacket(reader, reader.ReadU16());
    }
    ASSERT_EQ(handler.wire.size(), 2u);
    EXPECT_EQ(handler.wire[1].bytes, (Bytes{'b', 0}));
    EXPECT_FALSE(handler.unterminatedText);

    // The bounded text of 0x1108 takes what the frame holds, without a report; the exact one of
    // 0x1103 reads zeros for the rest and reports.
    const Bytes cut = PacketWriter().Text("Ann", 21).U8(3).U16('x').U8('y').Data();
    const std::string ann = TextHex("Ann", 21);
    EXPECT_EQ(ReceiveWire(0x1108, cut), Lines{"1102/0/3/0 " + ann +
                                              "03"
                                              "7800"
                                              "7900"
                                              "0000"});
    EXPECT_EQ(ReceiveWire(0x1103, cut), (Lines{"1102/0/1/0 " + ann +
                                                   "03"
                                                   "7800"
                                                   "7900"
                                                   "0000",
                                               "1 report"}));
}

TEST(ChatMessagesTest, TextAboveItsLimitDropsTheMessageWithOneReport) {
    // Every chat text holds 128 units and every friend memo 51: the rows of the layout table are
    // at the limit; one unit more is dropped.
    struct Case {
        uint16_t opcode;
        const char* limit;
        const char* above;
    };
    const char* chat = "u8=128 128*u16";
    const char* chatAbove = "u8=129 129*u16";
    const char* memo = "u8=51 51*u16";
    const char* memoAbove = "u8=52 52*u16";
    const Case cases[] = {
        {0x1101, chat, chatAbove},
        {0x1102, chat, chatAbove},
        {0x1103, chat, chatAbove},
        {0x1104, chat, chatAbove},
        {0x1105, chat, chatAbove},
        {0x1107, chat, chatAbove},
        {0x1108, "u8=128 t256", "u8=129 t258"},
        {0x1109, chat, chatAbove},
        {0x1111, chat, chatAbove},
        {0x1112, chat, chatAbove},
        {0xF101, chat, chatAbove},
        {0xF102, chat, chatAbove},
        {0xF103, chat, chatAbove},
        {0xF104, "u8=128 t256", "u8=129 t258"},
        {0xF105, chat, chatAbove},
        {0xF10A, chat, chatAbove},
        {0x2201, memo, memoAbove},
        {0x2206, memo, memoAbove},
        {0x2208, memo, memoAbove},
        {0x220B, memo, memoAbove},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex4(c.opcode));
        const std::string layout = PlainLayoutFields(c.opcode);
        const Lines delivered = ReceiveWire(c.opcode, LayoutBody(ParseLayout(layout)));
        ASSERT_EQ(delivered.size(), 1u);
        const std::string above = Replaced(layout, c.limit, c.above);
        EXPECT_EQ(ReceiveWire(c.opcode, LayoutBody(ParseLayout(above))), Lines{"1 report"});
    }

    // A friend list is read whole first: a long memo in its second entry drops the first too.
    PacketWriter list;
    list.U8(2).U32(1).U8(0).U8(0).Text("A", 21).U8(1).U16('m');
    list.U32(2).U8(0).U8(0).Text("B", 21).U8(52).Zeros(104);
    EXPECT_EQ(ReceiveWire(0x2201, list.Data()), Lines{"1 report"});
}

TEST(ChatMessagesTest, TextsWithoutALimitOfTheirOwnAreNeverDropped) {
    // A 16-bit count beyond what a packet holds cannot be met: read as a short message. Only a
    // count beyond the largest packet is refused.
    EXPECT_EQ(ReceiveWire(0xF106, PacketWriter().U16(4096).U16('a').Data()),
              (Lines{"F106 0010"
                     "6100" +
                         Zeros(2 * 4095),
                     "1 report"}));
    EXPECT_EQ(ReceiveWire(0xF106, PacketWriter().U16(4097).U16('a').Data()), Lines{"1 report"});
    // 0xF603: a byte length and that many bytes, bounded by the frame.
    const Bytes text = PacketWriter().Bytes("abcdef").Data();
    EXPECT_EQ(ReceiveWire(0xF603, PacketWriter().U8(3).Bytes(text).Data()),
              Lines{"F603 " + TextHex("abc", 255)});
    EXPECT_EQ(ReceiveWire(0xF603, PacketWriter().U8(200).Bytes(text).Data()),
              Lines{"F603 " + TextHex("abcdef", 255)});
    EXPECT_EQ(ReceiveWire(0xF603, PacketWriter().U8(0).Data()), Lines{"F603 " + Zeros(255)});
}

TEST(ShopMailMessagesTest, ListsCallOncePerEntry) {
    const std::string a = TextHex("A", 21);
    const std::string b = TextHex("B", 21);
    struct Case {
        uint16_t opcode;
        Bytes fields;
        Lines calls;
    };
    const Case cases[] = {
        {0x2201, {0}, {}},
        {0x2201,
         PacketWriter()
             .U8(2)
             .U32(1)
             .U8(2)
             .U8(3)
             .Text("A", 21)
             .U8(0)
             .U32(4)
             .U8(5)
             .U8(6)
             .Text("B", 21)
             .U8(1)
             .U16('m')
             .Data(),
         {"2201 01000000"
          "0203" +
              a + "00",
          "2201 04000000"
          "0506" +
              b +
              "01"
              "6d00"}},
        {0x2208, {0}, {}},
        {0x2208,
         PacketWriter().U8(2).U32(1).Text("A", 21).U8(0).U32(4).Text("B", 21).U8(0).Data(),
         {"2208 01000000" + a + "00", "2208 04000000" + b + "00"}},
        {0x220D, {0}, {}},
        {0x220D,
         PacketWriter().U8(2).U8(1).U8(2).Text("A", 21).U8(3).U8(4).Text("B", 21).Data(),
         {"220D 0102" + a, "220D 0304" + b}},
        // 0x2604: the names and the count first, then each entry.
        {0x2604, PacketWriter().Text("A", 21).Text("B", 21).U8(0).Data(), {"2604 " + a + b + "00"}},
        {0x2604,
         PacketWriter().Text("A", 21).Text("B", 21).U8(2).U32(0x04030201).U32(0x08070605).Data(),
         {"2604 " + a + b + "02", "2604/entry 01020304", "2604/entry 05060708"}},
        {0x2606, {0}, {}},
        {0x2606,
         PacketWriter().U8(2).U32(0x04030201).U32(0x08070605).Data(),
         {"2606 01020304", "2606 05060708"}},
        {0x2609, PacketWriter().U8(2).U8(7).U8(8).Data(), {"2609 07", "2609 08"}},
        {0xB101,
         PacketWriter().U8(2).U32(0x04030201).U32(0x08070605).Data(),
         {"B101 01020304", "B101 05060708"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReceiveWire(c.opcode, c.fields), c.calls) << Hex4(c.opcode);
    }
    // 0x2701: each entry.
    const std::string entry = PlainLayoutFields(0x2702);
    const Bytes one = LayoutBody(ParseLayout(entry));
    const Lines two = ReceiveWire(0x2701, PacketWriter().U8(2).Bytes(one).Bytes(one).Data());
    EXPECT_EQ(two, (Lines{"2701 " + ToHex(one), "2701 " + ToHex(one)}));
}

TEST(ShopMailMessagesTest, FieldOneDecidesWhatIsRead) {
    // A field 1 other than 0 (1 for 0x230D) ends the message: it stands in for the absent count
    // or value, the other absent fields are zero.
    struct Case {
        uint16_t opcode;
        Bytes fields;
        std::string call;
    };
    const Bytes tail = PacketWriter().U32(0xFFFFFFFF).Zeros(60).Data();
    const Case cases[] = {
        {0x2602, PacketWriter().U8(3).Bytes(tail).Data(),
         "2602/0 03" + Zeros(4) + Zeros(21) + Zeros(8) + "03"},
        {0x2603, PacketWriter().U8(3).Bytes(tail).Data(),
         "2603 03" + Zeros(21) + Zeros(4) + Zeros(21) + Zeros(4) + "03000000"},
        {0x2610, PacketWriter().U8(3).Bytes(tail).Data(),
         "2610 03"
         "03000000" +
             Zeros(21)},
        {0x230D, PacketWriter().U8(0).Bytes(tail).Data(), "230D 00" + Zeros(4 + 7 + 2 + 24 + 21)},
        // 0x2607 hands the handler the reader after field 3, with what remains.
        {0x2607, PacketWriter().U8(1).U8(2).U8(3).U16(0xBEEF).Data(), "2607/2 010203"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReceiveWire(c.opcode, c.fields), Lines{c.call}) << Hex4(c.opcode);
    }
}

TEST(ShopMailMessagesTest, SharedDecodersReachTheirOperation) {
    const std::pair<uint16_t, std::string> cases[] = {
        {0x2409, "0A05"},   {0x240A, "0A06"},   {0x240B, "0A07"},   {0x240C, "0A08"},
        {0x240D, "0A09"},   {0x2901, "2901/0"}, {0x2906, "2901/1"}, {0xFA11, "FA11"},
        {0xFA12, "FA11"},   {0x2A03, "2A03"},   {0x2A04, "2A04"},   {0xE110, "E110"},
        {0x2602, "2602/0"},
    };
    for (const auto& [opcode, name] : cases) {
        const Lines calls = ReceiveWire(opcode, LayoutBody(ParseLayout(PlainLayoutFields(opcode))));
        ASSERT_EQ(calls.size(), 1u) << Hex4(opcode);
        EXPECT_EQ(calls[0].substr(0, calls[0].find(' ')), name) << Hex4(opcode);
    }
}

TEST(ShopMailMessagesTest, ListAboveItsCapacityIsDroppedWithOneReport) {
    struct Case {
        uint16_t opcode;
        const char* atCapacity;
        const char* above;
    };
    const Case cases[] = {
        {0x230B, "u8=20 20*b112", "u8=21 21*b112"},
        {0x2602, "u8=0 u32 t21 u32 u32 u8=24 24*b62", "u8=0 u32 t21 u32 u32 u8=25 25*b62"},
        {0x2901, "u8=17 17*b102", "u8=18 18*b102"},
        {0x2906, "u8=17 17*b102", "u8=18 18*b102"},
        {0x2A01, "u32 u8=10 u32 10*t350", "u32 u8=11 u32 11*t350"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex4(c.opcode));
        EXPECT_EQ(ReceiveWire(c.opcode, LayoutBody(ParseLayout(c.atCapacity))).size(), 1u);
        EXPECT_EQ(ReceiveWire(c.opcode, LayoutBody(ParseLayout(c.above))), Lines{"1 report"});
    }
}

TEST(ShopMailMessagesTest, MailListKeepsTheEntriesPastItsCountEmpty) {
    struct MailBox : IBrenlowNet {
        void OnPacket_2A01(const MAIL_LIST_MSG& m) override {
            list = m;
            ++calls;
        }
        MAIL_LIST_MSG list;
        int calls = 0;
    };
    const Bytes fields = LayoutBody(ParseLayout("u32 u8=3 u32 3*t350"));
    MailBox handler;
    DispatchMessage(handler, 0x2A01, fields);
    ASSERT_EQ(handler.calls, 1);
    EXPECT_EQ(handler.list.count, 3);
    for (uint32_t i = 0; i < kMailListCapacity; ++i) {
        const uint8_t* mail = handler.list.mails[i].bytes;
        const Bytes got(mail, mail + kMailEntryBytes);
        if (i < 3) {
            const auto from = fields.begin() + 9 + i * kMailEntryBytes;
            EXPECT_EQ(got, Bytes(from, from + kMailEntryBytes)) << i;
        } else {
            EXPECT_EQ(got, Bytes(kMailEntryBytes, 0)) << i;
        }
    }
}

// 0x2A05's four bytes and mail are one bounded field: whatever part of it the frame holds arrives
// with zeros after it and no report; only a frame with none of it reports.
TEST(ShopMailMessagesTest, MailReadIsOneBoundedField) {
    const Bytes whole = LayoutBody(ParseLayout("t354"));
    for (size_t present : {size_t{0}, size_t{2}, size_t{4}, size_t{5}, size_t{353}, size_t{354}}) {
        SCOPED_TRACE(present);
        Bytes expected(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(present));
        expected.resize(whole.size(), 0);
        Lines lines{"2A05 " + ToHex(expected)};
        if (present == 0) {
            lines.push_back("1 report");
        }
        EXPECT_EQ(ReceiveWire(0x2A05, Bytes(whole.begin(),
                                            whole.begin() + static_cast<std::ptrdiff_t>(present))),
                  lines);
    }
}

TEST(EventGmMessagesTest, FrameEndingInsideALongTextGivesWhatIsThere) {
    // 0xE104 cut 100 bytes into field 7: fields 1 to 6 whole, field 7's first 100 bytes, the
    // rest zero, and one report (from the reads after field 7).
    const std::vector<LayoutField> fields = ParseLayout(PlainLayoutFields(0xE104));
    const Bytes body = LayoutBody(fields);
    const uint32_t field7 = LayoutBytes(ParseLayout("u32 u32 t500 t1000 u8 t1000"));
    Bytes cut(body.begin(), body.begin() + field7 + 100);
    Bytes expected = cut;
    expected.resize(body.size(), 0);
    EXPECT_EQ(ReceiveWire(0xE104, cut),
              (Lines{"E104 " + ToHex(PassedBytes(fields, expected)), "1 report"}));
}
