// The connection's send path and error paths over a socket layer whose far end the test plays:
// partial sends, refused sends, the pending limit, hard errors, the cipher seam and two senders.

#include <gtest/gtest.h>

#include <thread>

#include "net/frame_cipher.h"
#include "net/server_connection.h"
#include "tests/net/net_test_support.h"
#include "tools/writers/packet_writer.h"

namespace velmor::test {
namespace {

using Bytes = std::vector<uint8_t>;
// The interest mask while nothing is pending. With unsent bytes it becomes kReadWriteClose, so the
// last entry of sockets.selects shows whether a write notification is awaited.
constexpr uint32_t kReadClose = plat::kSocketRead | plat::kSocketClose;
constexpr uint32_t kReadWriteClose = kReadClose | plat::kSocketWrite;

// A request body: opcode, then `size` bytes counting up from `first`.
Bytes Request(uint16_t opcode, size_t size, uint8_t first = 0) {
    PacketWriter w;
    w.U16(opcode);
    for (size_t i = 0; i < size; ++i) {
        w.U8(static_cast<uint8_t>(first + i));
    }
    return w.Data();
}

// Rebuilds the wire form of a request for comparison. The first two bytes are read as the opcode,
// low byte first, so a request must hold at least two. Request(0x0501, 6) is 8 bytes and frames to
// 10 with the length word.
Bytes Framed(const Bytes& request) {
    return MakeFrame(static_cast<uint16_t>(request[0] | (request[1] << 8)),
                     Bytes(request.begin() + 2, request.end()));
}

// The constructor connects, so a test body starts with a live socket. The connection is built from
// queue and sockets, which must therefore stay declared before it.
class SendQueueTest : public ::testing::Test {
protected:
    SendQueueTest() : connection(queue, sockets) {
        connection.SetHandler(&handler);
        connection.CreateSocketWindow();
        EXPECT_EQ(connection.ConnectServer("127.0.0.1", 30800), CServerConnection::kConnected);
    }
    // Calls the window handler directly instead of posting, so its effects can be checked on the
    // next line without pumping.
    void Notify(uint32_t event, int error = 0) {
        connection.OnSocketMessage(connection.SocketWindow(), CServerConnection::kSocketMessage,
                                   connection.Socket(), plat::SocketNotification(event, error));
    }
    int Send(const Bytes& request) {
        return connection.SendPacket(static_cast<uint32_t>(request.size()), request.data());
    }

    plat::MessageQueue queue;
    FakeSockets sockets;
    CServerConnection connection;
    RecordingHandler handler;
};

TEST_F(SendQueueTest, PartialSendKeepsTheTailAndLaterFramesQueueBehindIt) {
    const Bytes a = Request(0x0501, 6);
    const Bytes b = Request(0x0502, 3, 100);
    sockets.room = 5;
    // The return value counts the whole frame, 2 + 2 + 6 bytes, though only 5 were placed.
    EXPECT_EQ(Send(a), 10);
    EXPECT_EQ(sockets.wire.size(), 5u);
    EXPECT_EQ(connection.PendingLength(), 5u);
    EXPECT_EQ(sockets.selects.back(), kReadWriteClose) << "the rest waits for a write notification";

    sockets.room = SIZE_MAX;  // the socket could take more now, but the queue comes first
    const int callsBefore = sockets.sendCalls;
    // The unchanged call count shows that b went straight to the queue. Written directly, it would
    // land in the middle of a's frame; instead pending grows from 5 to 5 + 7 = 12.
    EXPECT_EQ(Send(b), 7);
    EXPECT_EQ(sockets.sendCalls, callsBefore);
    EXPECT_EQ(connection.PendingLength(), 12u);

    Notify(plat::kSocketWrite);
    EXPECT_EQ(sockets.wire, Concat({Framed(a), Framed(b)}));
    EXPECT_EQ(connection.PendingLength(), 0u);
    EXPECT_EQ(sockets.selects.back(), kReadClose) << "write interest dropped once empty";
}

TEST_F(SendQueueTest, FlushThatPlacesOnlyPartKeepsTheRestAndStaysInterested) {
    const Bytes a = Request(0x0601, 20);
    const Bytes b = Request(0x0602, 20, 50);
    sockets.room = 0;
    EXPECT_EQ(Send(a), 24);
    EXPECT_EQ(Send(b), 24);
    EXPECT_TRUE(sockets.wire.empty());
    const size_t selectsBefore = sockets.selects.size();

    // Of the 48 queued bytes 30 go out: all 24 of a and the first 6 of b, leaving 18. Write
    // interest is already registered, so no further select call is expected.
    sockets.room = 30;
    Notify(plat::kSocketWrite);
    EXPECT_EQ(sockets.wire.size(), 30u);
    EXPECT_EQ(connection.PendingLength(), 18u);
    EXPECT_EQ(sockets.selects.size(), selectsBefore) << "still waiting to write";

    sockets.room = 0;
    Notify(plat::kSocketWrite);  // would block: nothing lost, nothing reported
    EXPECT_EQ(connection.PendingLength(), 18u);
    EXPECT_TRUE(handler.calls.empty());

    sockets.room = SIZE_MAX;
    Notify(plat::kSocketWrite);
    EXPECT_EQ(sockets.wire, Concat({Framed(a), Framed(b)}));
    EXPECT_EQ(sockets.selects.back(), kReadClose);
}

TEST_F(SendQueueTest, PendingHoldsExactly16384BytesAndOneMoreBreaksTheConnection) {
    sockets.room = 0;
    // 4092 body bytes plus opcode and length word make 4096, and four such frames fill the limit
    // exactly.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Send(Request(0x0700, 4092)), 4096);
    }
    EXPECT_EQ(connection.PendingLength(), 16384u);
    EXPECT_TRUE(handler.calls.empty());

    // Even a bare opcode, 4 bytes framed, no longer fits. The send fails and empties the queue at
    // once, but the handler hears of it only when PumpReady dispatches the waiting message.
    EXPECT_EQ(connection.SendPacketWithOpcode(0, nullptr, 0x0003), -ENOBUFS);
    EXPECT_EQ(connection.PendingLength(), 0u);
    EXPECT_TRUE(handler.calls.empty()) << "reported through the socket window, not from the send";

    PumpReady(queue);
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"socket error " + std::to_string(ENOBUFS)}));
    EXPECT_EQ(sockets.closed, (std::vector<plat::SocketId>{1}));
    EXPECT_EQ(connection.Socket(), 0u);
    EXPECT_EQ(Send(Request(0x0701, 1)), -ENOTCONN);
}

TEST_F(SendQueueTest, HardSendErrorFromAnotherThreadIsReportedOnceOnTheMainThread) {
    sockets.sendError = EPIPE;
    // Only the first send reaches the socket; the second is refused before it, so sendCalls stays
    // 1. The handler's record must stay empty until the main thread pumps the queue.
    std::thread loader([&] {
        EXPECT_EQ(Send(Request(0x0003, 0)), -EPIPE);
        EXPECT_EQ(Send(Request(0x0003, 0)), -ENOTCONN) << "the connection is already broken";
    });
    loader.join();
    EXPECT_EQ(sockets.sendCalls, 1);
    EXPECT_TRUE(handler.calls.empty());

    PumpReady(queue);
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"socket error " + std::to_string(EPIPE)}));
}

TEST_F(SendQueueTest, FailedFlushBreaksTheConnectionInsteadOfDroppingBytes) {
    sockets.room = 0;
    // With no room the 8-byte frame is queued, so the error set next hits the flush and not this
    // send.
    Send(Request(0x0801, 4));
    sockets.sendError = ECONNRESET;
    Notify(plat::kSocketWrite);
    EXPECT_EQ(connection.PendingLength(), 0u);
    PumpReady(queue);
    EXPECT_EQ(handler.calls,
              (std::vector<std::string>{"socket error " + std::to_string(ECONNRESET)}));
}

TEST_F(SendQueueTest, FailedReceiveIsReportedAndClosesTheSocket) {
    sockets.receiveError = ECONNRESET;
    // No pump is needed, unlike after a failed send: the handler is called before the notification
    // returns.
    Notify(plat::kSocketRead);
    EXPECT_EQ(handler.calls,
              (std::vector<std::string>{"socket error " + std::to_string(ECONNRESET)}));
    EXPECT_EQ(sockets.closed, (std::vector<plat::SocketId>{1}));
    EXPECT_EQ(connection.Socket(), 0u);
}

TEST_F(SendQueueTest, NotificationsOfAnEarlierSocketAreIgnored) {
    const plat::SocketId old = connection.Socket();
    ASSERT_EQ(connection.ConnectServer("127.0.0.1", 30810), CServerConnection::kConnected);
    EXPECT_EQ(sockets.closed, (std::vector<plat::SocketId>{old}))
        << "connecting again closes the old one";
    // Notify would pass the current socket, so this message is built by hand with the old id.
    connection.OnSocketMessage(connection.SocketWindow(), CServerConnection::kSocketMessage, old,
                               plat::SocketNotification(plat::kSocketClose, ECONNRESET));
    EXPECT_TRUE(handler.calls.empty());
}

TEST_F(SendQueueTest, RequestsOutsideTheFrameLimitAreRefused) {
    EXPECT_EQ(Send(Request(0x0901, 4092)), 4096);
    EXPECT_EQ(Send(Request(0x0902, 4093)), -EMSGSIZE);
    // One byte cannot hold an opcode. SendPacket's size includes the opcode while
    // SendPacketWithOpcode's does not, so both reach 4096 with 4092 field bytes. The 8192 bytes on
    // the wire are the two accepted frames; the refused ones left nothing.
    EXPECT_EQ(connection.SendPacket(1, Request(0x0903, 0).data()), -EMSGSIZE);
    const Bytes body(4093, 1);
    EXPECT_EQ(connection.SendPacketWithOpcode(4092, body.data(), 0x0904), 4096);
    EXPECT_EQ(connection.SendPacketWithOpcode(4093, body.data(), 0x0905), -EMSGSIZE);
    EXPECT_EQ(sockets.wire.size(), 8192u);
}

TEST_F(SendQueueTest, CipherSeesEverythingAfterTheLengthWordInWireOrder) {
    StreamCipher cipher;
    connection.SetCipher(&cipher);
    const Bytes a = Request(0x0A01, 3);
    const Bytes b = Request(0x0A02, 9);
    Send(a);
    Send(b);
    Bytes expected = Concat({Framed(a), Framed(b)});
    uint32_t position = 0;
    // a is 5 bytes and its frame 7, so it is ciphered from offset 2. The frame of b starts at 7
    // and its opcode at 9, which is 4 + a.size(). position carries over between the calls, as the
    // connection's keystream must.
    StreamCipher::Apply(position, expected.data() + 2, a.size());
    StreamCipher::Apply(position, expected.data() + 4 + a.size(), b.size());
    EXPECT_EQ(sockets.wire, expected) << "lengths plain, one keystream across both frames";

    // Received frames are deciphered before their opcode is read.
    Bytes incoming =
        Concat({MakeFrame(0x0004, {5}), MakeFrame(0x0202, PacketWriter().U32(77).Data())});
    // The receiving direction has its own position, starting at 0 although bytes were already
    // sent. The frames are 5 and 8 bytes long, so their ciphered parts are 3 bytes at offset 2 and
    // 6 at offset 7.
    uint32_t serverPosition = 0;
    StreamCipher::Apply(serverPosition, incoming.data() + 2, 3);
    StreamCipher::Apply(serverPosition, incoming.data() + 7, 6);
    sockets.incoming.push_back(incoming);
    Notify(plat::kSocketRead);
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"0004 5", "0202 77"}));

    sockets.room = 0;
    Send(a);
    connection.CloseServerSocket();
    EXPECT_EQ(cipher.closes, 1);
    EXPECT_EQ(connection.PendingLength(), 0u)
        << "frames of a closed connection's stream are dropped";
}

TEST_F(SendQueueTest, TwoSendingThreadsPutFramesOnTheWireInCipherOrder) {
    StreamCipher cipher;
    connection.SetCipher(&cipher);
    constexpr uint32_t kEach = 3000;
    auto sender = [&](uint8_t thread) {
        for (uint32_t i = 0; i < kEach; ++i) {
            // Each frame is 9 bytes: length word, opcode, sender number and a 4-byte sequence
            // number.
            const Bytes body = PacketWriter().U16(0x0003).U8(thread).U32(i).Data();
            ASSERT_EQ(connection.SendPacket(static_cast<uint32_t>(body.size()), body.data()), 9);
        }
    };
    std::thread main(sender, 1);
    std::thread loader(sender, 2);
    main.join();
    loader.join();

    Bytes wire = sockets.wire;
    ASSERT_EQ(wire.size(), 2 * kEach * 9u);
    uint32_t position = 0;
    uint32_t next[3] = {0, 0, 0};
    for (size_t at = 0; at < wire.size(); at += 9) {
        ASSERT_EQ(wire[at], 9);
        // Deciphers in wire order with a single position. Had two frames been ciphered in one
        // order and written in the other, the opcode and sender checks below would meet garbage.
        StreamCipher::Apply(position, wire.data() + at + 2, 7);
        ASSERT_EQ(wire[at + 2], 0x03);
        const uint8_t thread = wire[at + 4];
        ASSERT_TRUE(thread == 1 || thread == 2);
        const uint32_t seq = wire[at + 5] | (wire[at + 6] << 8) | (wire[at + 7] << 16) |
                             (static_cast<uint32_t>(wire[at + 8]) << 24);
        // Order is checked per sender, since the interleaving of the two threads is not fixed.
        // Slot 0 of next is unused.
        ASSERT_EQ(seq, next[thread]++);
    }
}

}  // namespace
}  // namespace velmor::test
