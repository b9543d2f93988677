// Decoding a server message allocates nothing: every record and list lives on the stack (the
// empty label map of 0xE110 included).

#include <gtest/gtest.h>

#include <vector>

#include "net/brenlow_net.h"
#include "net/packet_dispatch.h"
#include "net/packet_reader.h"
#include "net/requests/request_record.h"
#include "tests/support/counting_new.h"
#include "tests/support/message_layout.h"
#include "tools/writers/packet_writer.h"

namespace {

using velmor::test::AllocationCount;
using velmor::test::kPlainServerLayouts;
using velmor::test::LayoutBody;
using velmor::test::LayoutMessage;
using velmor::test::MessageLayout;
using velmor::test::PacketWriter;
using velmor::test::ParseLayout;

// Overrides nothing, so the interface's own default bodies receive the messages and the count is
// not mixed with work done by a test handler.
class QuietHandler : public IBrenlowNet {};

// Takes the place of the real transport, so a request sent in reply to a message is dropped here
// and adds no sending work to the count.
int DropRequest(const uint8_t*, size_t) {
    return 0;
}

}  // namespace

TEST(DecodeAllocationTest, DecodingAllocatesNothing) {
    // Every message whole, cut short, and with the selectors that change what is read.
    std::vector<std::vector<uint8_t>> bodies;
    // Each body is stored twice, whole and cut to half its size. The first push stores a copy, so
    // shrinking the local vector leaves the whole one intact.
    for (const MessageLayout& layout : kPlainServerLayouts) {
        std::vector<uint8_t> body = LayoutMessage(layout);
        bodies.push_back(body);
        body.resize(body.size() / 2);
        bodies.push_back(body);
    }
    // Only the fields are given here; the opcode is put in front in the loop below.
    const std::pair<uint16_t, std::vector<uint8_t>> specials[] = {
        {0x0205, LayoutBody(ParseLayout("u8=3 u8 3*u8 u16 7*u32 u8 u16 5*u32 b27 t21"))},
        {0x0215, PacketWriter().U8(1).U16(2).Data()},
        {0x0233, std::vector<uint8_t>(9, 1)},
        {0x022E, std::vector<uint8_t>(6, 1)},
        {0x0501, std::vector<uint8_t>(19, 0xC5)},
        {0x0523, PacketWriter().U32(1).U8(1).U8(3).U16('a').U16('b').U16('c').Data()},
        {0x0570, std::vector<uint8_t>(97, 1)},
        {0x0711, LayoutBody(ParseLayout("u32 u8=3 3*b108"))},
        {0x0805, std::vector<uint8_t>(33, 1)},
        {0x080B, std::vector<uint8_t>(54, 1)},
        {0x0F01, std::vector<uint8_t>(8, 2)},
        {0x0B1B, std::vector<uint8_t>(5, 1)},
        {0x0D07, {1}},
        {0x0D21, std::vector<uint8_t>(161, 1)},
        {0x0D29, LayoutBody(ParseLayout("u8=3 3*b100"))},
        {0x0D34, std::vector<uint8_t>(5, 1)},
        {0x0B01, {1, 9}},  // above the capacity
        {0x1109, PacketWriter().U8(1).U32(2).U8(1).U16('a').Data()},
        {0x1101, PacketWriter().U32(1).U8(129).Data()},  // a text above its limit
        {0x2201, PacketWriter().U8(2).Zeros(27).U8(1).U16('m').Zeros(27).U8(0).Data()},
        {0x2602, PacketWriter().U8(3).Data()},
        {0x2604, PacketWriter().Zeros(42).U8(2).Zeros(8).Data()},
        {0x2607, PacketWriter().U8(1).U8(2).U8(3).U8(4).Data()},
        {0x230D, PacketWriter().U8(0).Data()},
        {0x2A01, PacketWriter().U32(1).U8(11).Data()},  // above the capacity
        {0xF106, PacketWriter().U16(4097).Data()},
        {0xF603, PacketWriter().U8(9).Bytes("abc").Data()},
    };
    for (const auto& [opcode, fields] : specials) {
        bodies.push_back(PacketWriter().U16(opcode).Bytes(fields).Data());
    }

    // The counter sees this program's allocations.
    const uint64_t probe = AllocationCount();
    // The volatile pointer keeps the compiler from removing the unused new and delete as a pair,
    // which would make a working counter look dead.
    int* volatile allocated = new int(1);
    delete allocated;
    // If the counter did not move, the zero expected at the end would prove nothing, so the test
    // stops here.
    ASSERT_GT(AllocationCount(), probe);

    // Fetched once beforehand, so anything its first use has to set up falls outside the counted
    // stretch.
    GetPacketDispatchTable();
    SetRequestTransport(&DropRequest);
    QuietHandler handler;
    // From here to the second reading nothing but decoding may run. The bodies were all built
    // earlier, and the checks, which may allocate, come afterwards.
    const uint64_t before = AllocationCount();
    for (const std::vector<uint8_t>& body : bodies) {
        CPacketReader reader(body.data(), body.size(), &handler);
        // Reading the opcode takes the first two bytes, so decoding goes on at the fields.
        DispatchPacket(reader, reader.ReadU16());
    }
    const uint64_t allocations = AllocationCount() - before;
    // The transport is a program-wide setting and has to be put back for later tests.
    SetRequestTransport(nullptr);
    EXPECT_EQ(allocations, 0u);
}
