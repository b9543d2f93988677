// The practice server's own rules, seen from a plain socket: the key message it opens with, the
// log line of a request without a row, a broken frame length, stopping by itself, its loopback
// rule and its command line.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/loopback_address.h"
#include "tools/testserver/practice_server.h"
#include "tools/writers/packet_writer.h"

namespace {

using velmor::practice::ParsePracticeOptions;
using velmor::practice::PracticeOptions;
using velmor::practice::PracticeServer;
using velmor::test::MakeFrame;
using namespace std::chrono_literals;
using velmor::test::FreeServerAddress;

// Returns a connected descriptor that the caller has to close, or -1 with nothing left open. The
// port goes out in network byte order, the address as dotted numbers.
int ConnectTo(const std::string& address, uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    inet_pton(AF_INET, address.c_str(), &at.sin_addr);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Reads until `count` bytes came or two seconds passed.
std::vector<uint8_t> ReadBytes(int fd, size_t count) {
    std::vector<uint8_t> bytes;
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (bytes.size() < count && std::chrono::steady_clock::now() < deadline) {
        // Waiting in slices of 20 ms lets the loop look at the deadline again while the server is
        // silent.
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) {
            continue;
        }
        uint8_t buffer[512];
        // Never takes more than is still wanted, so later bytes stay in the socket for the next
        // call.
        const ssize_t n = recv(fd, buffer, std::min(sizeof buffer, count - bytes.size()), 0);
        // Zero means that the server closed its side, a negative result is an error; either way
        // the caller gets what came so far, possibly fewer bytes than it asked for.
        if (n <= 0) {
            break;
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    return bytes;
}

void SendBytes(int fd, const std::vector<uint8_t>& bytes) {
    // MSG_NOSIGNAL turns a send to a closed connection into an error instead of a SIGPIPE that
    // would end the whole test program. The assertion leaves only this helper, so the calling test
    // carries on after a failure.
    ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(bytes.size()));
}

// Options for a server that ends soon after its client has gone: the grace time of 200 ms is well
// inside the five seconds the tests give WaitDone.
PracticeOptions Quick(const std::string& address) {
    PracticeOptions o;
    o.address = address;
    o.graceTime = 200ms;
    o.firstClientTime = 5s;
    return o;
}


TEST(PracticeServer, OpensWithThePlainKeyMessageAndLogsARequestItHasNoRowFor) {
    for (const uint8_t choice : {0, 1}) {
        const std::string at = FreeServerAddress();
        SCOPED_TRACE("keystream " + std::to_string(choice) + ", the server at " + at);
        PracticeOptions options = Quick(at);
        options.keystreamChoice = choice;
        PracticeServer server(options);
        ASSERT_TRUE(server.Start()) << server.Error();
        // The port is the same in every test and only the address is chosen, so it is the address
        // that keeps two servers apart.
        const int fd = ConnectTo(at, 30800);
        ASSERT_GE(fd, 0);
        // Length 199, opcode 0xA101, the keystream choice, the exponent and modulus lengths.
        const std::vector<uint8_t> key = ReadBytes(fd, 199);
        // The assertion has to come before the bytes are indexed, as ReadBytes may return fewer.
        // The length counts the whole message with its own two bytes: 199 bytes arrive and the
        // first two, low byte first, say 199.
        ASSERT_EQ(key.size(), 199u);
        EXPECT_EQ(key[0] | (key[1] << 8), 199);
        EXPECT_EQ(key[2] | (key[3] << 8), 0xA101);
        EXPECT_EQ(key[4], choice);
        EXPECT_EQ(key[5], 3);
        EXPECT_EQ(key[6], 128);

        SendBytes(fd, MakeFrame(0x7E01, {1, 2, 3}));
        // Waiting for the line before closing makes sure that the request was handled while the
        // client was still there. The name in the line is the opcode from the frame, 0x7E01.
        EXPECT_GE(server.WaitForLine("login 0x7E01 (no row)", 2s), 0);
        close(fd);
        ASSERT_TRUE(server.WaitDone(5s));
        EXPECT_EQ(server.Lines().back(), "# the client went");
    }
}

TEST(PracticeServer, AFrameLengthBelowFourOrAboveTheRequestLimitClosesTheConnection) {
    for (const uint16_t length : {uint16_t{3}, uint16_t{4097}}) {
        const std::string at = FreeServerAddress();
        SCOPED_TRACE("length " + std::to_string(length) + ", the server at " + at);
        PracticeServer server(Quick(at));
        ASSERT_TRUE(server.Start()) << server.Error();
        const int fd = ConnectTo(at, 30800);
        ASSERT_GE(fd, 0);
        // The key message has to be taken off the socket first, or the read further down, which
        // expects no byte, would find it.
        ReadBytes(fd, 199);
        // Low byte first, 4097 is 0x1001 and goes out as 01 10. Only four bytes are sent in all,
        // so the server has to refuse on the length alone without waiting for the rest of the
        // frame.
        SendBytes(fd, {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8), 0, 0});
        EXPECT_GE(server.WaitForLine(
                      "# login: a frame length of " + std::to_string(length) + ", closing", 2s),
                  0);
        EXPECT_TRUE(ReadBytes(fd, 1).empty()) << "the connection stays open";
        close(fd);
        EXPECT_TRUE(server.WaitDone(5s));
    }
}

TEST(PracticeServer, EndsWhenNoClientComesAndListensOnLoopbackOnly) {
    const std::string at = FreeServerAddress();
    SCOPED_TRACE("the server at " + at);
    PracticeOptions options = Quick(at);
    // Nobody connects in this test, so this short time is what ends the server, and its last line
    // gives that reason.
    options.firstClientTime = 100ms;
    PracticeServer server(options);
    ASSERT_TRUE(server.Start()) << server.Error();
    ASSERT_TRUE(server.WaitDone(5s));
    EXPECT_EQ(server.Lines().back(), "# no client came");

    // Neither the address for all interfaces nor an outside one is accepted, and a host name is
    // refused as well, even one that usually means loopback. Listen fails and leaves a message in
    // Error.
    for (const char* address : {"0.0.0.0", "10.1.2.3", "localhost"}) {
        PracticeServer outside(Quick(address));
        EXPECT_FALSE(outside.Listen()) << address;
        EXPECT_FALSE(outside.Error().empty());
    }
}

TEST(PracticeServer, CommandLine) {
    PracticeOptions o;
    std::string error;
    // A repeated --token adds to the list in the order given, --lcg selects keystream 1, and --log
    // also turns the output to stdout off. The two times are given in seconds, the list delay in
    // milliseconds.
    ASSERT_TRUE(ParsePracticeOptions(
        {"--address", "127.0.0.9", "--lcg", "--token", "a", "--token", "b", "--log", "/tmp/x.log",
         "--grace-seconds", "7", "--first-client-seconds", "60", "--list-delay-ms", "1500",
         "--no-characters", "--auth-level", "4"},
        o, error))
        << error;
    EXPECT_EQ(o.address, "127.0.0.9");
    EXPECT_EQ(o.keystreamChoice, 1);
    EXPECT_EQ(o.tokens, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(o.logPath, "/tmp/x.log");
    EXPECT_FALSE(o.logToStdout);
    EXPECT_TRUE(o.graceTime == 7s);
    EXPECT_TRUE(o.firstClientTime == 60s);
    EXPECT_TRUE(o.listDelay == 1500ms);
    EXPECT_FALSE(o.characters);
    EXPECT_EQ(o.authLevel, 4) << "a game master";

    // An empty command line is valid and leaves the defaults, which are checked on a fresh object
    // because the one above has been changed.
    PracticeOptions d;
    ASSERT_TRUE(ParsePracticeOptions({}, d, error));
    EXPECT_EQ(d.keystreamChoice, 0);
    EXPECT_TRUE(d.logToStdout);
    EXPECT_TRUE(d.characters) << "the demo's account has characters";
    EXPECT_EQ(d.authLevel, 100) << "a player";

    // The refusals cover an unknown option, an option without its value, a value that is no
    // number, numbers that parse but are out of range, such as 256 for the level, and a stray
    // word. Each list has at least one entry, which the bad[0] in the message relies on.
    for (const std::vector<std::string>& bad :
         std::vector<std::vector<std::string>>{{"--port"},
                                               {"--address"},
                                               {"--grace-seconds", "x"},
                                               {"--grace-seconds", "99999999"},
                                               {"--auth-level", "256"},
                                               {"--auth-level"},
                                               {"extra"}}) {
        PracticeOptions p;
        EXPECT_FALSE(ParsePracticeOptions(bad, p, error)) << bad[0];
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
