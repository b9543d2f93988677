// The connection against the scripted test server over loopback: framing of what arrives,
// the disconnect paths, nested message loops and the pending queue end to end.

#include "net/server_connection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>

#include "net/packet_log.h"
#include "platform/socket/socket_service.h"
#include "tests/net/net_test_support.h"
#include "tools/writers/packet_writer.h"
#include "tools/testserver/test_server.h"

namespace velmor::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Runs the connection over real loopback sockets. A test starts a scripted server through Connect,
// then pumps the queue until the handler's record or the connection's counters show the expected
// state. The members depend on each other in declaration order: sockets needs queue, and
// connection needs both.
class ConnectionTest : public ::testing::Test {
protected:
    ConnectionTest() : sockets(queue), connection(queue, sockets) {
        connection.SetHandler(&handler);
        connection.CreateSocketWindow();
        // Marks each read notification in the handler's record, so a test sees which frames one
        // notification dispatched.
        auto previous = std::make_shared<plat::WindowProc>();
        *previous = queue.SetWindowProc(
            connection.SocketWindow(),
            [this, previous](plat::WindowHandle w, uint32_t id, uintptr_t p1, intptr_t p2) {
                // The mark is added before the message is passed on, so "read" stands ahead of the
                // frames that notification dispatches. The old procedure is known only once
                // SetWindowProc returns, after this lambda was built, hence the shared holder that
                // the assignment fills.
                if (id == CServerConnection::kSocketMessage &&
                    plat::SocketEventOf(p2) == plat::kSocketRead) {
                    handler.Add("read");
                }
                return (*previous)(w, id, p1, p2);
            });
    }

    // Port 0 lets the system pick a free port, which server.Port() then reports. A failed ASSERT
    // leaves only this helper, so the calling test goes on to its own checks.
    void Connect(TestServer& server, const char* address, ServerScript script) {
        ASSERT_TRUE(server.Start(address, 0, std::move(script)));
        ASSERT_EQ(connection.ConnectServer(address, server.Port()), 0);
    }
    bool Pump(const std::function<bool()>& done) { return PumpUntil(queue, done); }
    bool LastCallStartsWith(const std::string& start) const {
        // rfind with position 0 can match only at the start, which makes this a prefix test. Only
        // the newest record is looked at.
        return !handler.calls.empty() && handler.calls.back().rfind(start, 0) == 0;
    }
    bool HandlerHas(const std::string& call) const {
        return std::find(handler.calls.begin(), handler.calls.end(), call) != handler.calls.end();
    }

    plat::MessageQueue queue;
    plat::SocketService sockets;
    CServerConnection connection;
    RecordingHandler handler;
};

TEST_F(ConnectionTest, TwoFramesInOneReadAreDispatchedInOrderInOneNotification) {
    TestServer server;
    Connect(server, "127.0.0.21", ServerScript().Send({{0x0004, {1}}, {0x0102, {2}}}));
    ASSERT_TRUE(Pump([&] { return handler.calls.size() >= 3; }));
    // A single "read" ahead of both frames shows that the second needed no notification of its
    // own.
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"read", "0004 1", "0102 2"}));
    EXPECT_EQ(connection.ReceiveFill(), 0u);
}

TEST_F(ConnectionTest, SplitFrameIsDispatchedOnceWhenItsLastByteArrives) {
    const Bytes frame = MakeFrame(0x0202, PacketWriter().U32(0x01020304).Data());
    struct Case {
        const char* address;
        size_t first;  // bytes in the first read: 1 to 3 start nothing
        size_t second;
    };
    // The frame is 8 bytes: length word, opcode and a 4-byte value. The cuts fall inside the
    // length word (1), right after it (2), inside the opcode (3 in two cases) and inside the value
    // (5 and 7).
    const Case cases[] = {{"127.0.0.22", 1, 3}, {"127.0.0.23", 2, 5}, {"127.0.0.24", 3, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        handler.calls.clear();
        TestServer server;
        Connect(server, c.address,
                ServerScript()
                    .SendRaw(Bytes(frame.begin(), frame.begin() + c.first))
                    .WaitFor("second")
                    .SendRaw(Bytes(frame.begin() + c.first, frame.begin() + c.second))
                    .WaitFor("third")
                    .SendRaw(Bytes(frame.begin() + c.second, frame.end())));

        // ReceiveFill counts the bytes held so far over all reads, so the second wait is for
        // c.second and not for the size of the piece. Opening the next gate only after the fill is
        // seen keeps two pieces from merging into one read.
        ASSERT_TRUE(Pump([&] { return connection.ReceiveFill() == c.first; }));
        server.Open("second");
        ASSERT_TRUE(Pump([&] { return connection.ReceiveFill() == c.second; }));
        EXPECT_EQ(handler.calls, (std::vector<std::string>{"read", "read"}));
        server.Open("third");
        ASSERT_TRUE(Pump([&] { return handler.calls.size() >= 4; }));
        // 0x01020304 is 16909060 in decimal. The value appears only after the third read, so
        // neither partial state was dispatched.
        EXPECT_EQ(handler.calls,
                  (std::vector<std::string>{"read", "read", "read", "0202 16909060"}));
        EXPECT_EQ(connection.ReceiveFill(), 0u);
        EXPECT_TRUE(server.WaitDone());
    }
}

class LineLog : public IPacketLog {
public:
    // Stores a copy, because a string_view does not keep its characters alive after the call.
    void LogNet(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

TEST_F(ConnectionTest, KeepAliveGoesOutAsFourBytesAndIsDumped) {
    TestServer server;
    Connect(server, "127.0.0.25", ServerScript().Expect(0x0003).Expect(0x0003).Expect(0x0A05));
    LineLog log;
    connection.SetPacketLog(&log);

    const uint8_t keepAlive[] = {0x03, 0x00};
    // Both keep-alive calls put the same four bytes on the wire but log differently: SendPacket
    // counts the opcode as part of its 2 bytes, while SendPacketWithOpcode is given a body of 0.
    EXPECT_EQ(connection.SendPacket(2, keepAlive), 4);
    EXPECT_EQ(connection.SendPacketWithOpcode(0, nullptr, 0x0003), 4);
    const uint8_t body[] = {0x01, 0x02};
    EXPECT_EQ(connection.SendPacketWithOpcode(2, body, 0x0A05), 6);

    ASSERT_TRUE(server.WaitDone());
    EXPECT_TRUE(server.Failures().empty());
    EXPECT_EQ(server.Received(), (Bytes{0x04, 0x00, 0x03, 0x00, 0x04, 0x00, 0x03, 0x00, 0x06, 0x00,
                                        0x05, 0x0A, 0x01, 0x02}));
    // The first dump starts with the opcode bytes, the others with the body.
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"SEND>> [0003/0002] 03 00 ", "SEND>> [0003/0000] ",
                                        "SEND>> [0A05/0002] 01 02 "}));
}

TEST_F(ConnectionTest, UnframableLengthClosesThroughTheDisconnectPath) {
    struct Case {
        const char* address;
        uint16_t length;
    };
    // A frame needs at least 4 bytes for length word and opcode, so 0, 2 and 3 are too short. The
    // largest frame is 8194 bytes, which makes 8195 the first length above the range.
    const Case cases[] = {{"127.0.0.26", 0},
                          {"127.0.0.27", 2},
                          {"127.0.0.28", 3},
                          {"127.0.0.29", 8195},
                          {"127.0.0.30", 9000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        handler.calls.clear();
        TestServer server;
        // A bad length word, then a good frame that must not be dispatched after it.
        Bytes bytes = PacketWriter().U16(c.length).U16(0x0004).U8(1).Data();
        const Bytes good = MakeFrame(0x0004, {2});
        bytes.insert(bytes.end(), good.begin(), good.end());
        Connect(server, c.address, ServerScript().SendRaw(bytes));

        ASSERT_TRUE(Pump([&] { return HandlerHas("disconnected"); }));
        // The good frame came right behind the bad one, yet its "0004 2" must be missing: after a
        // bad length there is no known place where the next frame starts. The record also holds no
        // "socket error", so this path differs from a broken connection.
        EXPECT_EQ(handler.calls, (std::vector<std::string>{"read", "disconnected"}));
        EXPECT_EQ(connection.Socket(), 0u);
        EXPECT_EQ(connection.ReceiveFill(), 0u);
        EXPECT_TRUE(server.WaitForClientClose()) << "the client closed its end";
    }
}

TEST_F(ConnectionTest, LargestFrameArrivesWhole) {
    TestServer server;
    const Bytes frame = MakeFrame(0x7001, Bytes(8190, 0x5A));  // 8194 bytes: more than one read
    Connect(server, "127.0.0.31", ServerScript().SendRaw(frame));
    // The record for an opcode without a decoder includes the bytes left to read, so 8190 shows
    // that the whole body arrived. The full call list is not compared, as the number of reads can
    // vary.
    ASSERT_TRUE(Pump([&] { return HandlerHas("unhandled 7001 with 8190 left"); }));
    EXPECT_FALSE(HandlerHas("disconnected"));
}

TEST_F(ConnectionTest, ServerClosingOrBreakingTheConnectionReachesTheHandler) {
    {
        TestServer server;
        Connect(server, "127.0.0.32", ServerScript().Send(0x0004, {9}).Close());
        ASSERT_TRUE(Pump([&] { return HandlerHas("disconnected"); }));
        // The frame sent just before the close must still be dispatched, and ahead of
        // "disconnected".
        EXPECT_EQ(handler.calls, (std::vector<std::string>{"read", "0004 9", "disconnected"}));
    }
    handler.calls.clear();
    {
        TestServer server;
        Connect(server, "127.0.0.33", ServerScript().Reset());
        ASSERT_TRUE(Pump([&] { return !handler.calls.empty(); }));
        // A reset gives the error record alone, without a "disconnected" beside it.
        EXPECT_EQ(handler.calls,
                  (std::vector<std::string>{"socket error " + std::to_string(ECONNRESET)}));
        EXPECT_EQ(connection.Socket(), 0u) << "the broken socket is closed";
    }
}

TEST_F(ConnectionTest, ModalLoopInsideAHandlerKeepsReceivingInOrder) {
    TestServer server;
    Connect(server, "127.0.0.34",
            ServerScript().Send({{0x0004, {1}}, {0x0004, {2}}}).WaitFor("more").Send(0x0004, {3}));
    bool sawThird = false;
    handler.on0004 = [&](uint8_t value) {
        if (value == 3) {
            sawThird = true;
        }
        // Only the first frame opens the loop. Frames 2 and 3 are handled inside it and must
        // return at once, or the loops would nest.
        if (value != 1) {
            return;
        }
        // A modal box: its loop runs while the first frame's handler has not returned, and the
        // frame behind it in the same read is dispatched from inside.
        handler.Add("modal begins");
        // Opened before the loop starts, because the third frame is what ends it: its handler,
        // called from within queue.Dispatch, sets sawThird.
        server.Open("more");
        plat::Message m;
        while (!sawThird && queue.Get(m)) {
            queue.Dispatch(m);
        }
        handler.Add("modal ends");
    };
    ASSERT_TRUE(Pump([&] { return HandlerHas("modal ends"); }));
    // The second frame comes after the second "read", so it waited in the buffer until the nested
    // loop handled another notification. Once the outer handler returns, neither later frame is
    // dispatched again.
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"read", "0004 1", "modal begins", "read",
                                                       "0004 2", "0004 3", "modal ends"}));
    EXPECT_EQ(connection.ReceiveFill(), 0u);
}

// Runs between the outer message's first field and the rest (a handler's message loop).
std::function<void()> g_betweenFields;

// The outer message: a byte, then (after the handler's loop) a uint32 and a uint16.
void DecodeOuter(CPacketReader& reader, IBrenlowNet& handler, uint32_t) {
    // The cast holds because the fixture installs a RecordingHandler as the connection's handler.
    auto& record = static_cast<RecordingHandler&>(handler);
    record.Add("outer " + std::to_string(reader.ReadU8()));
    // The hook runs while the reader stands after the first byte. The reads below then show
    // whether the nested receive disturbed the six bytes still unread.
    if (g_betweenFields) {
        g_betweenFields();
    }
    const uint32_t second = reader.ReadU32();
    const uint16_t third = reader.ReadU16();
    // Hex4 takes 16 bits, so the value is printed in halves: 0xA1B2C3D4 gives A1B2 and then C3D4.
    record.Add("outer rest " + Hex4(static_cast<uint16_t>(second >> 16)) +
               Hex4(static_cast<uint16_t>(second)) + " " + Hex4(third) + ", " +
               std::to_string(reader.Remaining()) + " left");
}

// The inner message: a uint32 and whatever follows.
void DecodeInner(CPacketReader& reader, IBrenlowNet& handler, uint32_t) {
    const uint32_t value = reader.ReadU32();
    static_cast<RecordingHandler&>(handler).Add(
        "inner " + Hex4(static_cast<uint16_t>(value >> 16)) + Hex4(static_cast<uint16_t>(value)) +
        ", " + std::to_string(reader.Remaining()) + " left");
}

TEST_F(ConnectionTest, AHandlersMessageLoopLeavesTheOuterMessagesFieldsInPlace) {
    CPacketDispatchTable table;
    table.Handle(0x7101, DecodeOuter);
    table.Handle(0x7102, DecodeInner);
    connection.SetDispatchTable(&table);

    // The body is 7 bytes and the frame 11. All fields have distinct bytes, so a shifted or
    // overwritten read shows up in the record.
    const Bytes outer =
        MakeFrame(0x7101, PacketWriter().U8(0x11).U32(0xA1B2C3D4).U16(0x5566).Data());
    struct Case {
        const char* what;
        const char* address;
        uint32_t innerFiller;        // bytes after the inner message's uint32
        size_t innerBytesWithOuter;  // of the inner frame, sent in the outer frame's write
    };
    // The loop's receive moves the unread bytes to the front of the buffer, over the outer
    // frame's place: with a frame that arrives alone, with the head of one that began in the
    // outer frame's read, and with the largest frame, which takes more than one read.
    const Case cases[] = {
        {"alone", "127.0.0.40", 3, 0},
        {"begun with the outer frame", "127.0.0.41", 3, 5},
        {"largest", "127.0.0.42", 8186, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        handler.calls.clear();
        const Bytes inner = MakeFrame(
            0x7102, PacketWriter().U32(0x01020304).Bytes(Bytes(c.innerFiller, 0xEE)).Data());
        Bytes first = outer;
        // With innerBytesWithOuter at 0 nothing is appended and the outer frame travels alone.
        first.insert(first.end(), inner.begin(), inner.begin() + c.innerBytesWithOuter);
        TestServer server;
        Connect(server, c.address,
                ServerScript().SendRaw(first).WaitFor("inner").SendRaw(
                    Bytes(inner.begin() + c.innerBytesWithOuter, inner.end())));
        // The gate opens only inside the hook, so the rest of the inner frame cannot arrive before
        // the outer decoder has read its first field. The inner decoder does not call the hook, so
        // it runs once per case.
        g_betweenFields = [&] {
            handler.Add("loop begins");
            server.Open("inner");
            EXPECT_TRUE(Pump([&] { return LastCallStartsWith("inner"); }));
            handler.Add("loop ends");
        };
        ASSERT_TRUE(Pump([&] { return LastCallStartsWith("outer rest"); }));
        // The hook refers to this iteration's server, so it must be cleared before that server
        // goes out of scope.
        g_betweenFields = nullptr;

        std::vector<std::string> calls;
        // The "read" marks are dropped because their number depends on how the stream is split
        // into reads.
        std::copy_if(handler.calls.begin(), handler.calls.end(), std::back_inserter(calls),
                     [](const std::string& call) { return call != "read"; });
        // 0x11 prints as 17. "0 left" shows that the outer reader still ends at its own frame,
        // whatever the nested loop received meanwhile.
        EXPECT_EQ(calls, (std::vector<std::string>{
                             "outer 17", "loop begins",
                             "inner 01020304, " + std::to_string(c.innerFiller) + " left",
                             "loop ends", "outer rest A1B2C3D4 5566, 0 left"}));
        EXPECT_EQ(connection.ReceiveFill(), 0u);
        EXPECT_TRUE(server.WaitDone());
        EXPECT_TRUE(server.Failures().empty());
    }
}

TEST_F(ConnectionTest, FramesQueuedWhileTheServerIsNotReadingArriveInSendOrder) {
    TestServer::Options options;
    // A small receive buffer on a server that does not read makes the client's socket fill up
    // sooner.
    options.receiveBuffer = 4096;
    TestServer server(options);
    Connect(server, "127.0.0.35", ServerScript().PauseReading().WaitFor("drain").ResumeReading());

    Bytes expected;
    uint32_t sequence = 0;
    // Sends one numbered frame of 2 + 2 + 4 + 1000 = 1008 bytes and adds the same bytes to
    // expected. sequence therefore also counts the frames sent.
    auto send = [&] {
        const Bytes body = PacketWriter().U16(0x7002).U32(sequence++).Zeros(1000).Data();
        const Bytes frame = MakeFrame(0x7002, Bytes(body.begin() + 2, body.end()));
        expected.insert(expected.end(), frame.begin(), frame.end());
        return connection.SendPacket(static_cast<uint32_t>(body.size()), body.data());
    };
    // Stops at the first frame that leaves bytes pending, so at most 1008 are queued here. The two
    // frames sent later bring that to 3024 at most, well under the 16384 limit. The cap on
    // sequence ends the loop if the socket never fills.
    while (connection.PendingLength() == 0 && sequence < 100000) {
        ASSERT_EQ(send(), 1008);
    }
    ASSERT_GT(connection.PendingLength(), 0u) << "the connection never backed up";

    // The server starts draining; whether or not the socket could take the next frame now, it
    // goes behind the queued bytes.
    server.Open("drain");
    ASSERT_TRUE(server.WaitForBytes(1));
    // The queue is not pumped between here and the check below, so no write notification can flush
    // anything and pending grows by exactly 2016.
    const uint32_t pendingBefore = connection.PendingLength();
    ASSERT_EQ(send(), 1008);
    ASSERT_EQ(send(), 1008);
    EXPECT_EQ(connection.PendingLength(), pendingBefore + 2 * 1008);

    ASSERT_TRUE(Pump([&] { return connection.PendingLength() == 0; }));
    ASSERT_TRUE(server.WaitForBytes(expected.size()));
    EXPECT_EQ(server.Received(), expected) << "every byte once, in send order";
    ASSERT_TRUE(server.WaitForFrames(sequence));
    EXPECT_EQ(server.Frames().size(), sequence);
    EXPECT_TRUE(server.Failures().empty());
}

TEST_F(ConnectionTest, CipheredBothWaysWithTheServersSessionCipher) {
    // Each end has its own cipher object, so the two sides' stream positions advance separately
    // and agree only if both process the same bytes in the same order.
    StreamCipher clientCipher;
    StreamCipher serverCipher;
    connection.SetCipher(&clientCipher);
    TestServer server;
    ReceivedFrame got;
    Connect(server, "127.0.0.38",
            ServerScript()
                .Do([&](ServerSession& s) {
                    s.SetCipher(&serverCipher);
                    return true;
                })
                .Send({{0x0004, {7}}, {0x0230, {1, 2}}})
                .Do([&](ServerSession& s) { return s.Expect(0x0202, &got); }));
    ASSERT_TRUE(Pump([&] { return handler.calls.size() >= 3; }));
    // The bytes 1 and 2 form the little-endian value 0x0201, which is 513.
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"read", "0004 7", "0230 513"}));

    const Bytes body = PacketWriter().U16(0x0202).U32(99).Data();
    connection.SendPacket(static_cast<uint32_t>(body.size()), body.data());
    // got is filled by the script's last step, so it may be read only after the script is done.
    ASSERT_TRUE(server.WaitDone());
    EXPECT_TRUE(server.Failures().empty());
    EXPECT_EQ(got.fields, PacketWriter().U32(99).Data());
    EXPECT_NE(server.Received(), MakeFrame(0x0202, got.fields)) << "not plain on the wire";
}

TEST_F(ConnectionTest, ConnectResults) {
    uint16_t deadPort = 0;
    {
        TestServer gone;
        ASSERT_TRUE(gone.Start("127.0.0.36", 0, ServerScript()));
        // The server is destroyed at the end of this block, which leaves a port that was just
        // valid but has no listener.
        deadPort = gone.Port();
    }
    EXPECT_EQ(connection.ConnectServer("127.0.0.36", deadPort), CServerConnection::kConnectFailed);
    // A non-zero socket does not mean connected: the send on the next line is still refused.
    EXPECT_NE(connection.Socket(), 0u) << "the failed socket stays until the next close";
    EXPECT_EQ(connection.SendPacketWithOpcode(0, nullptr, 3), -ENOTCONN);
    EXPECT_EQ(connection.ConnectServer("not an address", 1), CServerConnection::kConnectFailed);

    TestServer server;
    ASSERT_TRUE(server.Start("127.0.0.37", 0, ServerScript()));
    CServerConnection windowless(queue, sockets);
    // The server is listening, so the connect itself can succeed; without CreateSocketWindow the
    // step that registers for notifications is what fails.
    EXPECT_EQ(windowless.ConnectServer("127.0.0.37", server.Port()),
              CServerConnection::kSelectFailed)
        << "no socket window to notify";

    FakeSockets fake;
    // Creating the socket fails, so the result is kNoSocket and not kConnectFailed.
    fake.createError = EMFILE;
    CServerConnection noSockets(queue, fake);
    noSockets.CreateSocketWindow();
    EXPECT_EQ(noSockets.ConnectServer("127.0.0.1", 1), CServerConnection::kNoSocket);
}

TEST(ProgramConnectionTest, CallersNamesReachTheProgramsConnectionOnTheMainQueue) {
    plat::MessageQueue& queue = plat::MainMessageQueue();
    queue.Reset();
    // The queue and the connection are shared by the whole program, so both are reset before the
    // test, to drop earlier state, and again after it.
    GetServerConnection().Reset();
    RecordingHandler handler;
    GetServerConnection().SetHandler(&handler);

    TestServer server;
    ASSERT_TRUE(server.Start("127.0.0.39", 0, ServerScript().Expect(0x0003).Send(0x0004, {4})));
    EXPECT_EQ(CreateSocketWindow(), 0);
    ASSERT_EQ(ConnectServer("127.0.0.39", server.Port()), 0);
    const uint8_t keepAlive[] = {0x03, 0x00};
    EXPECT_EQ(SendPacket(2, keepAlive), 4);
    ASSERT_TRUE(PumpUntil(queue, [&] { return !handler.calls.empty(); }));
    // No "read" mark appears, because this test does not wrap the window procedure as the fixture
    // does.
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"0004 4"}));
    CloseServerSocket();
    EXPECT_EQ(GetServerConnection().Socket(), 0u);

    // Must run before the local handler is destroyed, as the program's connection outlives this
    // test.
    GetServerConnection().Reset();
    queue.Reset();
}

}  // namespace
}  // namespace velmor::test
