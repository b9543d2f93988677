/*
 * Checks how an opcode decides what a packet sets off: an operation of the handler, a decoder
 * called with a flag, nothing at all, or the handler's fallback. Tests that dispatch build a
 * frame, skip the two bytes ahead of the opcode, give the rest to a CPacketReader tied to a
 * handler and compare the lines a RecordingHandler collected. The opcode has to be read off the
 * reader first, because decoding goes on from wherever the reader stands. Other tests look entries
 * up in the program's table, or fill a small table of their own so that its contents are known.
 */
#include "net/packet_dispatch.h"

#include <gtest/gtest.h>

#include <vector>

#include "net/packet_reader.h"
#include "tests/net/net_test_support.h"
#include "tools/writers/packet_writer.h"

namespace velmor::test {
namespace {

using Bytes = std::vector<uint8_t>;
using Kind = CPacketDispatchTable::Kind;

// Dispatches one packet (opcode and fields) through the program's table to a recording handler.
std::vector<std::string> DispatchOne(uint16_t opcode, const Bytes& fields) {
    RecordingHandler handler;
    {
        const Bytes frame = MakeFrame(opcode, fields);
        // The reader has to be gone before the calls are returned: for a short packet its end adds
        // "underflow cleared", and a list copied while it still lived would lack that line.
        CPacketReader reader(frame.data() + 2, frame.size() - 2, &handler);
        // Reading the opcode as an argument also moves the reader, which is passed by reference,
        // so the dispatch starts at the first field.
        DispatchPacket(reader, reader.ReadU16());
    }
    return handler.calls;
}

TEST(PacketDispatchTest, EveryServerMessageHasItsCase) {
    const CPacketDispatchTable& table = GetPacketDispatchTable();
    // An exact number, so a registration lost or added by accident fails here; a deliberate change
    // to the table has to change it too.
    EXPECT_EQ(table.CaseCount(), 485u);
    size_t ignored = 0;
    // The counter is wider than an opcode on purpose: a uint16_t would wrap from 0xFFFF to 0 and
    // the loop would never end.
    for (uint32_t op = 0; op <= 0xFFFF; ++op) {
        ignored += table.Find(static_cast<uint16_t>(op)).kind == Kind::Ignored;
    }
    EXPECT_EQ(ignored, 1u);
    EXPECT_EQ(table.Find(0x0509).kind, Kind::Ignored);
}

TEST(PacketDispatchTest, MessagesTheDispatcherReadsItselfReachTheirOperation) {
    struct Case {
        uint16_t opcode;
        Bytes fields;
        std::vector<std::string> calls;
    };
    // Numbers arrive low byte first and are recorded in decimal: {0x34, 0x12} is 0x1234, so 4660,
    // and the short {0x01, 0x02} becomes 0x00000201, so 513. The 0x3110 body is 1 + 26 + 1 = 28
    // bytes, which puts the 5 at block[0] and the 9 at block[27]. 0x0B16 has no fields and still
    // reports 1 with no underflow, so that value does not come from the packet.
    const Case cases[] = {
        {0x0004, {7}, {"0004 7"}},
        {0x0102, {200, 1, 2}, {"0102 200"}},  // extra bytes are ignored
        {0x0833, {3}, {"0832 3"}},            // shares its operation with 0x0832
        {0x0230, {0x34, 0x12}, {"0230 4660"}},
        {0x0202, {0x78, 0x56, 0x34, 0x12}, {"0202 305419896"}},
        {0x0002, {}, {"0002"}},
        {0x0B16, {}, {"0B16 1"}},  // the server's notice: the operation tells the player
        {0x3110, PacketWriter().U8(5).Zeros(26).U8(9).Data(), {"3110 5..9"}},
        // Short: the field keeps the bytes that came, the rest reads as zeros; the handler is
        // still called, after one underflow report.
        {0x0202, {0x01, 0x02}, {"underflow 0202", "0202 513", "underflow cleared"}},
        {0x0004, {}, {"underflow 0004", "0004 0", "underflow cleared"}},
    };
    for (const Case& c : cases) {
        // Comparing whole lists checks the order as well: the underflow report comes before the
        // operation, and the clearing after it.
        EXPECT_EQ(DispatchOne(c.opcode, c.fields), c.calls) << Hex4(c.opcode);
    }
}

TEST(PacketDispatchTest, IgnoredOpcodeCallsNothingAndTheRestTakeTheFallback) {
    EXPECT_TRUE(DispatchOne(0x0509, {1, 2, 3}).empty()) << "consumed: no operation, no fallback";

    struct Case {
        uint16_t opcode;
        Bytes fields;
    };
    // The handler here only records the fallback call, so the bytes left must equal the field
    // bytes given: {1, 2, 3} gives "with 3 left". A smaller number would mean that something had
    // read into the fields before the fallback got them.
    const Case fallbacks[] = {
        {0x1C05, {1, 2, 3}},  // auction: handled by the handler's own sub-dispatcher
        {0x1D03, {4}},        // mail, likewise
        {0x0114, {}},         // one the handler decodes itself
        {0x7777, {1, 2}},     // unknown to everyone
    };
    for (const Case& c : fallbacks) {
        EXPECT_EQ(DispatchOne(c.opcode, c.fields),
                  (std::vector<std::string>{"unhandled " + Hex4(c.opcode) + " with " +
                                            std::to_string(c.fields.size()) + " left"}))
            << "the fallback gets the reader just past the opcode";
    }

    // Not registered in a table of its own.
    CPacketDispatchTable table;
    // With an empty table even an opcode nobody registered must reach the handler and not vanish.
    RecordingHandler handler;
    {
        const Bytes frame = MakeFrame(0x4242, {0, 0, 0});
        CPacketReader reader(frame.data() + 2, frame.size() - 2, &handler);
        table.Dispatch(reader, reader.ReadU16());
    }
    EXPECT_EQ(handler.calls, std::vector<std::string>{"unhandled 4242 with 3 left"});
}

TEST(PacketDispatchTest, SharedLayoutsRegisterOneDecoderWithTheirOwnFlag) {
    const CPacketDispatchTable& table = GetPacketDispatchTable();
    struct Case {
        uint16_t opcode;
        uint16_t layout;  // the opcode whose decoder it shares
        uint32_t flag;
    };
    // Each row compares the decoder pointer of two entries, then the flag of the first. 0x0707
    // must hold the same decoder as 0x0205 but flag 0, where 0x0205 has 1; the flag is how one
    // decoder tells its opcodes apart. A row that names the same opcode twice checks only the kind
    // and the flag.
    const Case cases[] = {
        {0x0205, 0x0205, 1}, {0x0707, 0x0205, 0}, {0x0B08, 0x0B08, 0}, {0x0C14, 0x0B08, 1},
        {0x0C01, 0x0C01, 0}, {0x0C0A, 0x0C01, 1}, {0x0C04, 0x0C04, 0}, {0x0C0E, 0x0C04, 1},
        {0x0C0D, 0x0C08, 1}, {0x0C13, 0x0C09, 1}, {0x2901, 0x2901, 0}, {0x2906, 0x2901, 1},
        {0x080C, 0x080B, 0}, {0x240D, 0x0A09, 0}, {0x0B15, 0x0B03, 0}, {0x0D22, 0x0D02, 0},
        {0xF10A, 0x1112, 0}, {0xFA12, 0xFA11, 0},
    };
    for (const Case& c : cases) {
        const auto& e = table.Find(c.opcode);
        EXPECT_EQ(e.kind, Kind::Decoder) << Hex4(c.opcode);
        EXPECT_EQ(e.decoder, table.Find(c.layout).decoder) << Hex4(c.opcode);
        EXPECT_EQ(e.flag, c.flag) << Hex4(c.opcode);
    }
    // Layouts of their own keep decoders of their own.
    EXPECT_NE(table.Find(0x0205).decoder, table.Find(0x0206).decoder);
    EXPECT_NE(table.Find(0x0C01).decoder, table.Find(0x0C02).decoder);
}

TEST(PacketDispatchTest, TheFallbacksMessagesAreNoCasesAndRunOnlyThroughTheFallback) {
    const CPacketDispatchTable& table = GetPacketDispatchTable();
    // These entries do carry a decoder, but their kind keeps a plain dispatch from running it:
    // 0x0114, dispatched in the test above, arrives at OnUnhandledPacket instead. A handler gets
    // the decoder run by calling DispatchFallback.
    for (uint16_t opcode : {0x0114, 0x0115, 0x0118, 0x030B, 0x030C, 0x030D, 0x0809, 0x080A, 0xA112,
                            0x0122, 0x0565, 0x2801, 0x3402, 0xF90D, 0xF90E, 0x1C01, 0x1D02}) {
        const auto& e = table.Find(opcode);
        EXPECT_EQ(e.kind, Kind::Fallback) << Hex4(opcode);
        EXPECT_NE(e.decoder, nullptr) << Hex4(opcode);
    }

    // DispatchFallback runs only fallback registrations: a case's decoder is not reached.
    RecordingHandler handler;
    for (uint16_t opcode : {uint16_t{0x0202}, uint16_t{0x7777}}) {
        const Bytes frame = MakeFrame(opcode, {1, 2, 3, 4});
        CPacketReader reader(frame.data() + 2, frame.size() - 2, &handler);
        // Had the case for 0x0202 run, it would have recorded "0202 67305985", which is
        // 0x04030201. The unknown 0x7777 is not passed back to OnUnhandledPacket either, so a
        // handler that calls this from there does not call itself again.
        table.DispatchFallback(reader, reader.ReadU16(), handler);
    }
    EXPECT_TRUE(handler.calls.empty());
}

// RecordDecoder is a plain function and cannot capture, so it finds the test's list through this
// pointer. It must be set before a dispatch that reaches the decoder.
std::vector<std::string>* g_seen = nullptr;
void NoDecoder(CPacketReader&, IBrenlowNet&, uint32_t) {}

TEST(PacketDispatchDeathTest, AnOpcodeIsRegisteredOnce) {
    // Every try starts from a fresh table that already holds 0x0205, so the second registration is
    // the one that must stop the program. The three kinds of registration share one entry per
    // opcode and so collide with each other too. EXPECT_DEBUG_DEATH expects the death only in
    // debug builds; with NDEBUG it just runs the statement.
    const auto twice = [](auto second) {
        CPacketDispatchTable table;
        table.Handle(0x0205, NoDecoder, 1);
        second(table);
    };
    EXPECT_DEBUG_DEATH(twice([](CPacketDispatchTable& t) { t.Handle(0x0205, NoDecoder); }),
                       "registered once");
    EXPECT_DEBUG_DEATH(twice([](CPacketDispatchTable& t) { t.Ignore(0x0205); }), "registered once");
    EXPECT_DEBUG_DEATH(
        twice([](CPacketDispatchTable& t) { t.HandleInFallback(0x0205, NoDecoder); }),
        "registered once");
}

void RecordDecoder(CPacketReader& reader, IBrenlowNet&, uint32_t flag) {
    g_seen->push_back("decoded " + std::to_string(reader.ReadU8()) + " flag " +
                      std::to_string(flag));
}

TEST(PacketDispatchTest, ADecoderRegisteredForTwoOpcodesGetsEachOnesFlag) {
    CPacketDispatchTable table;
    table.Handle(0x0205, RecordDecoder, 1);
    table.Handle(0x0707, RecordDecoder);
    EXPECT_EQ(table.CaseCount(), 2u);

    std::vector<std::string> seen;
    g_seen = &seen;
    RecordingHandler handler;
    // The first two frames go to the same decoder and differ only in the flag, which is 0 when
    // Handle is given none. The third opcode has no entry and must reach the handler, not the
    // decoder.
    for (const Bytes& frame :
         {MakeFrame(0x0205, {11}), MakeFrame(0x0707, {22}), MakeFrame(0x0708, {})}) {
        CPacketReader reader(frame.data() + 2, frame.size() - 2, &handler);
        table.Dispatch(reader, reader.ReadU16());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"decoded 11 flag 1", "decoded 22 flag 0"}));
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"unhandled 0708 with 0 left"}));

    // Without a handler object every message is dropped, decoders included.
    const Bytes frame = MakeFrame(0x0205, {1});
    CPacketReader reader(frame.data() + 2, frame.size() - 2, nullptr);
    table.Dispatch(reader, reader.ReadU16());
    // Still the two lines from the loop: 0x0205 is registered, yet its decoder did not run.
    EXPECT_EQ(seen.size(), 2u);
    // The list is local to this test, so the pointer must not outlast it.
    g_seen = nullptr;
}

}  // namespace
}  // namespace velmor::test
