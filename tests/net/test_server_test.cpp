// The scripted test server itself: its script text, and what it records when the client does
// not follow the script.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tools/writers/packet_writer.h"
#include "tools/testserver/script_text.h"
#include "tools/testserver/test_server.h"

namespace velmor::test {
namespace {

// The valid script names each kind of step once, and the call fills both the script and an error
// text that the assertion prints if parsing fails.
TEST(TestServerScriptTextTest, StepsAndErrors) {
    ServerScript script;
    std::string error;
    ASSERT_TRUE(
        ParseServerScript("# login\nsend 0004 01\nraw 04 00 03 00\n\nexpect 0003\npause\n"
                          "resume\nread 4\nsleep 1\nclose\nreset\n",
                          script, error))
        << error;
    // Nine steps: send, raw, expect, pause, resume, read, sleep, close and reset. The "# login"
    // line and the blank line add none.
    EXPECT_EQ(script.Steps().size(), 9u);

    const std::pair<const char*, const char*> bad[] = {
        {"send", "line 1: send needs an opcode of four hexadecimal digits"},
        {"send 0004 100", "line 1: not a byte: 100"},
        {"\nexpect 10000", "line 2: expect needs an opcode of four hexadecimal digits"},
        {"expect 0003 01", "line 1: expect takes only an opcode"},
        {"read", "line 1: read needs one number"},
        {"sleep -5", "line 1: sleep needs one number"},
        {"close now", "line 1: close takes nothing after it"},
        {"jump 3", "line 1: unknown step \"jump\""},
    };
    for (const auto& [text, message] : bad) {
        // A fresh script and error for each text, so that nothing left by one case can satisfy the
        // next.
        ServerScript s;
        std::string e;
        EXPECT_FALSE(ParseServerScript(text, s, e)) << text;
        EXPECT_EQ(e, message);
    }
}

// Connects a plain socket to the server and writes bytes.
class RawClient {
public:
    // The server must have been started already, because its port and address are read here. The
    // check is an EXPECT because a fatal assertion cannot be used in a constructor; a failed
    // connect is reported and the test runs on.
    RawClient(const TestServer& server) {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(server.Port());
        inet_pton(AF_INET, server.Address().c_str(), &to.sin_addr);
        EXPECT_EQ(connect(m_fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    }
    ~RawClient() { close(m_fd); }
    // One call has to take all the bytes, so a short write fails here. A fatal failure leaves only
    // this method, not the test that called it.
    void Write(const std::vector<uint8_t>& bytes) {
        ASSERT_EQ(write(m_fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

private:
    int m_fd = -1;
};

TEST(TestServerTest, UnexpectedFrameIsRecordedAndStopsTheScript) {
    TestServer server;
    // The client sends 0x0005 first and the awaited 0x0003 second. The mismatch ends the script at
    // once, so the later match does not count as a step and no further failure is added.
    ASSERT_TRUE(server.Start("127.0.0.40", 0, ServerScript().Expect(0x0003).Send(0x0004, {1})));
    RawClient client(server);
    client.Write(Concat({MakeFrame(0x0005, {9}), MakeFrame(0x0003)}));
    ASSERT_TRUE(server.WaitDone());
    EXPECT_EQ(server.StepsDone(), 0u);
    EXPECT_EQ(server.Failures(), (std::vector<std::string>{"expected a frame 0x0003, got 0x0005"}));
    ASSERT_TRUE(server.WaitForFrames(2)) << "recording goes on after the script";
    EXPECT_EQ(server.Frames()[0].fields, (std::vector<uint8_t>{9}));
}

TEST(TestServerTest, BadFrameLengthFromTheClientIsRecorded) {
    TestServer server;
    ASSERT_TRUE(server.Start("127.0.0.41", 0, ServerScript().Expect(0x0003)));
    RawClient client(server);
    // The first two bytes are a little-endian length of 2, the number that the failure names,
    // although four bytes are sent.
    client.Write({0x02, 0x00, 0x03, 0x00});
    ASSERT_TRUE(server.WaitForBytes(4));
    // The script's one step is not met by a proper frame, so the test waits for the raw bytes
    // instead of the script's end, then stops the server before it reads the failures.
    server.Stop();
    ASSERT_FALSE(server.Failures().empty());
    EXPECT_EQ(server.Failures()[0], "the client sent a frame length of 2");
}

}  // namespace
}  // namespace velmor::test
