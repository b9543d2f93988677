/*
 * Pins what CPacketReader does at and beyond the end of a packet: reads hand over what is left,
 * fill the rest with zeros and tell the handler at most once per packet. Each packet starts at its
 * opcode, which the tests that check reports read first, and the RecordingHandler shows what was
 * reported. A reader's end is part of the behaviour, since it clears the report, so some tests
 * close a scope before they look at the calls.
 */
#include "net/packet_reader.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/net/net_test_support.h"
#include "tools/writers/packet_writer.h"

namespace velmor::test {
namespace {

using Bytes = std::vector<uint8_t>;

// A packet's bytes from the opcode on: opcode 0x0211 and then the given fields.
Bytes Packet(const Bytes& fields) {
    // The underflow reports carry this opcode, hence the "underflow 0211" lines below.
    return PacketWriter().U16(0x0211).Bytes(fields).Data();
}

TEST(PacketReaderTest, ShortExactReadGivesWhatIsLeftThenZerosAndReportsOncePerPacket) {
    RecordingHandler handler;
    {
        const Bytes bytes = Packet({0xAA, 0xBB});
        CPacketReader reader(bytes.data(), bytes.size(), &handler);
        EXPECT_EQ(reader.ReadU16(), 0x0211);

        // The nines make sure that the zeros after 0xAA, 0xBB were written by the reader and were
        // not there before. The result counts only real bytes: 2 of the 4 asked for.
        uint8_t out[4] = {9, 9, 9, 9};
        EXPECT_EQ(reader.Read(4, out), 2u);
        EXPECT_EQ(Bytes(out, out + 4), (Bytes{0xAA, 0xBB, 0x00, 0x00}));
        EXPECT_EQ(handler.calls, (std::vector<std::string>{"underflow 0211"}));

        uint8_t more[3] = {9, 9, 9};
        EXPECT_EQ(reader.Read(3, more), 0u);
        EXPECT_EQ(Bytes(more, more + 3), (Bytes{0, 0, 0}));
        EXPECT_EQ(reader.ReadU32(), 0u);
        EXPECT_EQ(handler.calls.size(), 1u) << "one report per packet";
    }
    EXPECT_EQ(handler.calls.back(), "underflow cleared") << "the packet going re-arms the report";

    const Bytes next = Packet({});
    CPacketReader reader(next.data(), next.size(), &handler);
    reader.ReadU16();
    reader.ReadU8();
    // The three are the first report, its clearing and the new report. This reader is still alive,
    // so its own clearing has not been added yet.
    EXPECT_EQ(handler.calls.size(), 3u);
    EXPECT_EQ(handler.calls.back(), "underflow 0211") << "a new packet reports again";
}

TEST(PacketReaderTest, BoundedReadCopiesWhatIsLeftWithoutAReportUntilNothingIsLeft) {
    RecordingHandler handler;
    const Bytes bytes = Packet({'h', 'e', 'l', 'l', 'o'});
    CPacketReader reader(bytes.data(), bytes.size(), &handler);
    reader.ReadU16();

    char text[21] = {};
    // Asking for more than is left is normal for this read, so 5 of 21 bytes bring no report. Only
    // the next call, which finds nothing at all, fills its buffer with zeros and reports.
    EXPECT_EQ(reader.ReadUpTo(text, 21), 5u);
    EXPECT_STREQ(text, "hello");
    EXPECT_TRUE(handler.calls.empty());

    char again[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(reader.ReadUpTo(again, 4), 0u);
    EXPECT_EQ(Bytes(again, again + 4), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"underflow 0211"}));
}

TEST(PacketReaderTest, TypedReadsAreLittleEndianAndShortOnesKeepTheirLowBytes) {
    // The 14 bytes split into 1 + 2 + 4 + 4 and a last 3 for a four-byte read. 00 00 80 3F is
    // 0x3F800000, the float 1.0, and EF CD AB with a zero on top gives 0x00ABCDEF.
    const Bytes bytes = Packet(
        {0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0x00, 0x00, 0x80, 0x3F, 0xEF, 0xCD, 0xAB});
    RecordingHandler handler;
    CPacketReader reader(bytes.data(), bytes.size(), &handler);
    EXPECT_EQ(reader.ReadU16(), 0x0211);
    EXPECT_EQ(reader.ReadU8(), 0x01);
    EXPECT_EQ(reader.ReadU16(), 0x1234);
    EXPECT_EQ(reader.ReadU32(), 0x12345678u);
    EXPECT_EQ(reader.ReadF32(), 1.0f);
    EXPECT_EQ(reader.ReadU32(), 0x00ABCDEFu) << "three bytes left: they fill the low end";
    EXPECT_EQ(handler.calls.size(), 1u);
}

TEST(PacketReaderTest, LongerSourceKeepsTheFirst8192Bytes) {
    Bytes bytes(9000);
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(i * 7);
    }
    CPacketReader reader(bytes.data(), bytes.size(), nullptr);
    // The last 808 of the 9000 bytes are dropped on construction, and the length tells what was
    // kept, not what was offered.
    EXPECT_EQ(reader.Length(), 8192u);
    Bytes all(8192);
    EXPECT_EQ(reader.Read(8192, all.data()), 8192u);
    EXPECT_EQ(all, Bytes(bytes.begin(), bytes.begin() + 8192));
    EXPECT_EQ(reader.ReadU8(), 0) << "no handler: nothing to report to, still zeros";
}

TEST(PacketReaderTest, CountAboveItsCapacityRejectsTheMessageOnce) {
    struct Case {
        Bytes fields;
        uint32_t capacity;
        bool accepted;
        uint32_t count;
    };
    // The capacity itself is still allowed: 144 of 144 passes and 145 does not. Two-byte counts
    // are low byte first, so {0x2C, 0x01} is 300 and {0x2D, 0x01} is 301.
    const Case cases[] = {
        {{144}, 144, true, 144},           {{145}, 144, false, 145},
        {{0x2C, 0x01}, 300, true, 300},    {{0x2D, 0x01}, 300, false, 301},
        {{0xFF, 0xFF}, 300, false, 65535},
    };
    for (const Case& c : cases) {
        RecordingHandler handler;
        const Bytes bytes = Packet(c.fields);
        CPacketReader reader(bytes.data(), bytes.size(), &handler);
        reader.ReadU16();
        bool accepted = false;
        uint32_t count = 0;
        // The type of the variable decides how many bytes ReadCount takes, so the number of field
        // bytes picks the branch. The count is stored even when it is refused.
        if (c.fields.size() == 1) {
            uint8_t n = 0;
            accepted = reader.ReadCount(n, c.capacity);
            count = n;
        } else {
            uint16_t n = 0;
            accepted = reader.ReadCount(n, c.capacity);
            count = n;
        }
        EXPECT_EQ(accepted, c.accepted) << c.count;
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(reader.Rejected(), !c.accepted);
        if (!c.accepted) {
            // A second rejection of the same packet must stay silent; otherwise "rejected 1 over
            // 0" would follow the first line.
            reader.Reject(1, 0);
            EXPECT_EQ(handler.calls,
                      (std::vector<std::string>{"rejected " + std::to_string(c.count) + " over " +
                                                std::to_string(c.capacity)}))
                << "one report per packet";
        } else {
            EXPECT_TRUE(handler.calls.empty());
        }
    }
}

}  // namespace
}  // namespace velmor::test
