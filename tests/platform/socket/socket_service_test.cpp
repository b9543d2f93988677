/*
 * Runs SocketService over real TCP connections on loopback and checks what connecting returns and
 * which readiness notices follow. The service posts events to a window as messages; the fixture's
 * window procedure decodes them into notices, and Peer plays the far end. Nothing reaches notices
 * until a test pumps the queue, so each test acts on a socket, pumps, and then compares the list.
 * The rules under test are that Read is not repeated before a Receive, Write returns after a
 * refused Send, and Close comes once, after the data.
 */
#include "platform/socket/socket_service.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

namespace plat {
namespace {

constexpr uint32_t kMsgSocket = kMsgUser + 0x100;

// A plain listening socket on a loopback address, standing in for the far end.
class Peer {
public:
    explicit Peer(const char* address) : m_address(address) {
        m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The zeroed address leaves the port at 0, which asks the kernel for a free one.
        // getsockname below reads back which port it chose, so tests need no fixed port numbers.
        sockaddr_in at{};
        at.sin_family = AF_INET;
        inet_pton(AF_INET, address, &at.sin_addr);
        EXPECT_EQ(bind(m_listen, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
        EXPECT_EQ(listen(m_listen, 4), 0);
        socklen_t size = sizeof at;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&at), &size);
        m_port = ntohs(at.sin_port);
    }
    ~Peer() {
        // The descriptor is -1 when nothing was accepted or the connection was already closed.
        if (m_conn >= 0) {
            close(m_conn);
        }
        close(m_listen);
    }
    uint16_t Port() const { return m_port; }
    const char* Address() const { return m_address; }
    void Accept() { m_conn = accept(m_listen, nullptr, nullptr); }
    void Write(const std::string& bytes) {
        ASSERT_EQ(write(m_conn, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Blocks until some bytes are there. End of stream and a read error both give an empty string.
    std::string ReadSome() {
        char buffer[65536];
        const ssize_t n = read(m_conn, buffer, sizeof buffer);
        return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
    }
    void CloseGracefully() {
        close(m_conn);
        // Keeps the destructor from closing the same descriptor number again, which by then might
        // belong to another socket.
        m_conn = -1;
    }
    void CloseWithReset() {
        // Lingering switched on with a time of zero makes close drop the connection with a reset
        // instead of the usual orderly end, so the other side sees ECONNRESET.
        linger l{1, 0};
        setsockopt(m_conn, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        CloseGracefully();
    }

private:
    const char* m_address;
    int m_listen = -1;
    int m_conn = -1;
    uint16_t m_port = 0;
};

struct Notice {
    SocketId socket;
    uint32_t event;
    uint16_t error;
    friend bool operator==(const Notice&, const Notice&) = default;
};

class SocketServiceTest : public ::testing::Test {
protected:
    SocketServiceTest() : sockets(queue) {
        // Keeps just the socket messages, split into socket, event and error. Other window
        // messages are ignored, so the tests can compare the whole list.
        window = queue.CreateWindow([this](WindowHandle, uint32_t id, uintptr_t p1, intptr_t p2) {
            if (id == kMsgSocket) {
                notices.push_back(
                    {static_cast<SocketId>(p1), SocketEventOf(p2), SocketErrorOf(p2)});
            }
            return 0;
        });
    }

    // Dispatches what is ready now, without waiting.
    void Pump() {
        Message m;
        while (queue.Peek(m, PeekMode::Remove)) {
            queue.Dispatch(m);
        }
    }
    // Waits (at most a few seconds, only on failure) until `count` notices have come.
    void PumpUntil(size_t count) {
        // Running out of rounds is not reported here, so callers check the number of notices
        // themselves.
        for (int round = 0; round < 500 && notices.size() < count; ++round) {
            queue.Wait(10);
            Pump();
        }
    }
    SocketId Connected(Peer& peer, uint32_t events) {
        int error = 0;
        const SocketId s = sockets.Create(error);
        EXPECT_NE(s, 0u);
        // The kernel completes the handshake for a listening socket before accept is called, so
        // Connect can return first and one thread is enough for both ends.
        EXPECT_EQ(sockets.Connect(s, peer.Address(), peer.Port()), 0);
        peer.Accept();
        EXPECT_EQ(sockets.Select(s, window, kMsgSocket, events), 0);
        return s;
    }

    // Declared before sockets because the service is built on the queue; members are destroyed in
    // reverse, so the queue also outlives it.
    MessageQueue queue;
    SocketService sockets;
    WindowHandle window;
    std::vector<Notice> notices;
};

TEST_F(SocketServiceTest, ConnectResults) {
    Peer peer("127.0.0.11");
    int error = 0;
    const SocketId s = sockets.Create(error);
    ASSERT_NE(s, 0u);
    EXPECT_EQ(sockets.Connect(s, "127.0.0.11", peer.Port()), 0);

    uint16_t deadPort = 0;
    {
        // Leaving the scope closes the listener, which leaves a port on which nobody listens.
        Peer gone("127.0.0.12");
        deadPort = gone.Port();
    }
    const SocketId refused = sockets.Create(error);
    EXPECT_EQ(sockets.Connect(refused, "127.0.0.12", deadPort), ECONNREFUSED);

    const SocketId bad = sockets.Create(error);
    EXPECT_EQ(sockets.Connect(bad, "no.such.address", 80), EINVAL);
    EXPECT_EQ(sockets.Connect(9999, "127.0.0.11", peer.Port()), EBADF);
    EXPECT_EQ(sockets.Select(s, WindowHandle{4242}, kMsgSocket, kSocketRead), EINVAL)
        << "notifications need a live window";
}

TEST_F(SocketServiceTest, ReadIsPostedOnceUntilTheNextReceive) {
    Peer peer("127.0.0.14");
    const SocketId s = Connected(peer, kSocketRead | kSocketClose);
    peer.Write("abc");
    PumpUntil(1);
    ASSERT_EQ(notices, (std::vector<Notice>{{s, kSocketRead, 0}}));

    peer.Write("defg");
    // Gives an unwanted second notice time to show up before the count is checked.
    queue.Wait(20);
    Pump();
    EXPECT_EQ(notices.size(), 1u) << "no second Read before a Receive";

    char buffer[4];
    // Seven bytes have been sent and two are taken here. This Receive allows the next Read notice,
    // and the bytes left over are the reason for it.
    SocketIo got = sockets.Receive(s, buffer, 2);
    EXPECT_EQ(got.bytes, 2u);
    EXPECT_EQ(std::string(buffer, 2), "ab");
    PumpUntil(2);
    ASSERT_EQ(notices.size(), 2u) << "bytes remain, so Read comes again";
    EXPECT_EQ(notices[1], (Notice{s, kSocketRead, 0}));

    char rest[16];
    got = sockets.Receive(s, rest, sizeof rest);
    EXPECT_EQ(std::string(rest, got.bytes), "cdefg");
    // The previous call emptied the connection, which is still open, so this one reports that it
    // would block instead of an end of stream.
    got = sockets.Receive(s, rest, sizeof rest);
    EXPECT_EQ(got.error, kSocketWouldBlock);
}

TEST_F(SocketServiceTest, CloseComesOnceAfterTheLastBytesWereRead) {
    Peer peer("127.0.0.15");
    const SocketId s = Connected(peer, kSocketRead | kSocketClose);
    peer.Write("xy");
    // The end of the stream may already have arrived when the first notice is posted. Read must
    // still come first, and Close only once the two bytes have been taken.
    peer.CloseGracefully();
    PumpUntil(1);
    ASSERT_EQ(notices, (std::vector<Notice>{{s, kSocketRead, 0}}));

    char buffer[8];
    EXPECT_EQ(sockets.Receive(s, buffer, sizeof buffer).bytes, 2u);
    PumpUntil(2);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1], (Notice{s, kSocketClose, 0}));
    queue.Wait(20);
    Pump();
    EXPECT_EQ(notices.size(), 2u) << "Close is posted once";
}

TEST_F(SocketServiceTest, ResetByThePeerCarriesTheError) {
    Peer peer("127.0.0.16");
    const SocketId s = Connected(peer, kSocketRead | kSocketClose);
    peer.CloseWithReset();
    PumpUntil(1);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], (Notice{s, kSocketClose, ECONNRESET}));
}

TEST_F(SocketServiceTest, WriteIsPostedWhenSelectedAndAgainAfterARefusedSend) {
    Peer peer("127.0.0.17");
    const SocketId s = Connected(peer, kSocketRead | kSocketWrite | kSocketClose);
    // A fresh connection has room to send, so selecting Write is enough to get the first notice.
    PumpUntil(1);
    ASSERT_EQ(notices, (std::vector<Notice>{{s, kSocketWrite, 0}}));

    // Fill the connection until it refuses; the peer is not reading.
    const std::vector<char> block(65536, 'z');
    size_t placed = 0;
    // The bound of 4096 blocks, 256 MiB in all, ends the loop should the connection never refuse.
    for (int i = 0; i < 4096; ++i) {
        const SocketIo io = sockets.Send(s, block.data(), block.size());
        if (io.error == kSocketWouldBlock) {
            break;
        }
        ASSERT_EQ(io.error, 0);
        // Counts what was accepted, since a send may take only part of the block; the reader below
        // relies on this total.
        placed += io.bytes;
    }
    ASSERT_GT(placed, 0u);
    Pump();
    EXPECT_EQ(notices.size(), 1u) << "no Write while the connection is full";

    size_t drained = 0;
    // Reading blocks, so the peer drains on its own thread while this one pumps for the Write
    // notice that the freed room brings.
    std::thread reader([&] {
        while (drained < placed) {
            drained += peer.ReadSome().size();
        }
    });
    PumpUntil(2);
    reader.join();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1], (Notice{s, kSocketWrite, 0}));
}

TEST_F(SocketServiceTest, ClosedSocketPostsNothingMoreAndIsForgotten) {
    Peer peer("127.0.0.18");
    const SocketId s = Connected(peer, kSocketRead | kSocketClose);
    sockets.Close(s);
    // The first write after the other side has closed still succeeds locally, so the peer's own
    // check passes.
    peer.Write("late");
    queue.Wait(20);
    Pump();
    EXPECT_TRUE(notices.empty());
    char buffer[4];
    EXPECT_EQ(sockets.Receive(s, buffer, 4).error, EBADF);
    EXPECT_EQ(sockets.Send(s, buffer, 4).error, EBADF);
    sockets.Close(s);  // twice is harmless
}

TEST_F(SocketServiceTest, BlockingGetWakesOnSocketReadiness) {
    Peer peer("127.0.0.19");
    const SocketId s = Connected(peer, kSocketRead | kSocketClose);
    std::thread writer([&] { peer.Write("!"); });
    Message m;
    // Get hands the message over without dispatching it, so its fields are checked directly and
    // notices is not involved.
    ASSERT_TRUE(queue.Get(m));
    writer.join();
    EXPECT_EQ(m.window, window);
    EXPECT_EQ(m.id, kMsgSocket);
    EXPECT_EQ(m.param1, s);
    EXPECT_EQ(SocketEventOf(m.param2), kSocketRead);
}

}  // namespace
}  // namespace plat
