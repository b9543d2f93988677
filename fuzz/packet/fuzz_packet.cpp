// Arbitrary received bytes through the connection's framing, the packet reader and the
// dispatcher. The first input byte picks how the stream is cut into reads; the handler reads
// each unhandled packet with a mix of exact, bounded and counted reads chosen by its opcode.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "net/brenlow_net.h"
#include "net/login_port.h"
#include "net/packet_reader.h"
#include "net/server_connection.h"
#include "platform/socket/socket_layer.h"
#include "platform/window/message_queue.h"
#include "tests/support/fuzz_seeds.h"
#include "tests/support/message_layout.h"
#include "tests/support/stream_sockets.h"
#include "tools/writers/packet_writer.h"

namespace {

using velmor::test::Concat;
using velmor::test::MakeFrame;
using velmor::test::PacketWriter;
using velmor::test::StreamSockets;

// Plays the server's side of a connection from the fuzzer's bytes. LLVMFuzzerTestOneInput wraps
// them in StreamSockets, connects a CServerConnection to it and sends read notifications until the
// stream is used up or closed. Packets that the dispatcher leaves unhandled arrive at
// ReadingHandler, which adds what it reads to a running sum. Seeds supplies valid, damaged and
// layout-derived frames in the same form, with the read size in front.
class ReadingHandler : public IBrenlowNet {
public:
    void OnDisconnected() override { disconnected = true; }
    void OnUnhandledPacket(uint16_t opcode, CPacketReader& reader) override {
        char text[21];
        uint8_t block[40];
        // The three-bit window slides up one bit per round and starts again after eight, so only
        // the low ten bits of the opcode matter. For 0x7E06 the first round gives 6, a counted
        // read, and the second 3, an eight-byte read. The cap of 64 ends the loop even if a read
        // fails to move the reader on.
        for (int round = 0; round < 64 && reader.Remaining() > 0; ++round) {
            switch ((opcode >> (round % 8)) & 7) {
                case 0:
                    sink += reader.ReadU8();
                    break;
                case 1:
                    sink += reader.ReadU16();
                    break;
                case 2:
                    sink += reader.ReadU32();
                    break;
                case 3:
                    sink += reader.ReadU64();
                    break;
                case 4:
                    sink += reader.ReadUpTo(text, sizeof text);
                    break;
                case 5:
                    sink += reader.Read(sizeof block, block);
                    break;
                case 6: {
                    uint8_t count = 0;
                    // The limit of 10 matches the buffer: 10 items of 4 bytes fill the 40 bytes of
                    // block exactly. Raising one means raising the other.
                    if (!reader.ReadCount(count, 10)) {
                        return;
                    }
                    sink += reader.Read(count * 4u, block);
                    break;
                }
                default:
                    // Adds the raw bits, because arbitrary bytes can form a NaN or a huge float,
                    // and converting those to an integer is undefined.
                    sink += std::bit_cast<uint32_t>(reader.ReadF32());
                    break;
            }
        }
    }
    uint64_t sink = 0;
    bool disconnected = false;
};

// Whole frames of every decoded message whose opcode's high byte lies in [first, last], cut from
// the message layout table, read whole in one go.
std::vector<uint8_t> LayoutFrames(uint8_t first, uint8_t last) {
    std::vector<uint8_t> stream{0x00};
    for (const velmor::test::MessageLayout& layout : velmor::test::kPlainServerLayouts) {
        // The high byte alone decides the group: 0x0509 gives 0x05, which lies in the range 0x02
        // to 0x0F. Both ends are included.
        const uint8_t group = static_cast<uint8_t>(layout.opcode >> 8);
        if (group >= first && group <= last) {
            const auto frame = MakeFrame(
                layout.opcode, velmor::test::LayoutBody(velmor::test::ParseLayout(layout.fields)));
            stream.insert(stream.end(), frame.begin(), frame.end());
        }
    }
    return stream;
}

velmor::test::FuzzSeeds Seeds() {
    const auto frames =
        Concat({MakeFrame(0x0004, {1}), MakeFrame(0x0202, PacketWriter().U32(9).Data()),
                MakeFrame(0x1C05, PacketWriter().U8(3).Text("name", 21).Data()),
                MakeFrame(0x0509, {1, 2, 3}), MakeFrame(0x0101, {})});
    // Reads of up to 255 bytes take these short frames together, while the next seed sends the
    // same frames one byte at a time, so that headers are split as well.
    std::vector<uint8_t> whole{0xFF};
    whole.insert(whole.end(), frames.begin(), frames.end());
    std::vector<uint8_t> bytewise{0x01};
    bytewise.insert(bytewise.end(), frames.begin(), frames.end());
    std::vector<uint8_t> largest{0x00};
    const auto big = MakeFrame(0x7001, std::vector<uint8_t>(8190, 0x41));
    largest.insert(largest.end(), big.begin(), big.end());
    // The counted seed announces 11 items with their 44 bytes present, one more than the handler's
    // limit of 10. Its body of 45 bytes is also longer than the 32-byte reads chosen by 0x20, so
    // the frame arrives in pieces.
    return {
        {"frames-whole", whole},
        {"frames-bytewise", bytewise},
        {"largest-frame", largest},
        {"bad-length", {0x07, 0x02, 0x00, 0x04, 0x00, 0x01}},
        {"counted", Concat({{0x20}, MakeFrame(0x7E06, PacketWriter().U8(11).Zeros(44).Data())})},
        // The login refusal, whole and cut short.
        {"login-refusal", Concat({{0xFF},
                                  MakeFrame(0xA112, PacketWriter().U32(0).U32(16).Data()),
                                  MakeFrame(0xA112, {1, 2})})},
        {"world-to-guild", LayoutFrames(0x02, 0x0F)},
        {"chat-to-duel", LayoutFrames(0x11, 0x25)},
        {"shop-mail-bank", LayoutFrames(0x26, 0xB1)},
        {"events-gm", LayoutFrames(0xE1, 0xFA)}};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    velmor::test::WriteFuzzSeedsIfAsked(Seeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    // 0 reads as big as the socket allows; 1..255 cut the stream into reads of that size.
    const size_t chunk = data[0] == 0 ? SIZE_MAX : data[0];
    plat::MessageQueue queue;
    // Declared before the connection that refers to them, the queue and the sockets are destroyed
    // after it.
    StreamSockets sockets({data + 1, size - 1}, chunk);
    CServerConnection connection(queue, sockets);
    ReadingHandler handler;
    // The handler is in place before connecting, so no packet can arrive without one.
    connection.SetHandler(&handler);
    connection.CreateSocketWindow();
    connection.ConnectServer("127.0.0.1", kLoginServerPort);
    const intptr_t read = plat::SocketNotification(plat::kSocketRead, 0);
    // Notifications are delivered by direct call, one for each pass. The test for a closed socket
    // is needed because a connection that gives up early leaves bytes unread, and the stream would
    // then never be done.
    while (!sockets.Done() && !sockets.Closed()) {
        connection.OnSocketMessage(connection.SocketWindow(), CServerConnection::kSocketMessage,
                                   connection.Socket(), read);
    }
    // What remains buffered may only be the start of an unfinished frame, which is shorter than
    // the largest frame accepted.
    if (connection.ReceiveFill() >= CServerConnection::kMaxReceivedFrame) {
        __builtin_trap();  // a whole frame was left behind
    }
    return 0;
}
