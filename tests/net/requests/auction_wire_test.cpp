// The auction requests on a real loopback connection: the same frames as every other request,
// sent as an opcode and a body, so the network log's dump of each starts at the body.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "net/packet_log.h"
#include "net/requests/auction_requests.h"
#include "net/server_connection.h"
#include "platform/window/message_queue.h"
#include "tests/net/net_test_support.h"
#include "tests/net/recording_transport.h"
#include "tools/testserver/test_server.h"

namespace {

using velmor::test::ServerScript;
using velmor::test::TestServer;

class AuctionWireLog : public IPacketLog {
public:
    void LogNet(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

TEST(AuctionWire, RequestsGoOutAsOpcodeAndBodyWithTheDumpFromTheBody) {
    // The records the senders build (what a recording transport sees).
    std::vector<std::vector<uint8_t>> records;
    {
        RecordingTransport transport;
        SendAuction_Bid(0x01020304, 500);
        SendAuction_Plain(0x1C14);
        SendAuction_Page(2);
        records = transport.Sent();
    }
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0],
              (std::vector<uint8_t>{0x0B, 0x1C, 0x04, 0x03, 0x02, 0x01, 0xF4, 0x01, 0x00, 0x00}));

    CServerConnection& c = GetServerConnection();
    c.Reset();
    c.CreateSocketWindow();
    velmor::test::RecordingHandler handler;
    c.SetHandler(&handler);
    AuctionWireLog log;
    c.SetPacketLog(&log);
    TestServer server;
    ASSERT_TRUE(
        server.Start("127.0.0.62", 0, ServerScript().Expect(0x1C0B).Expect(0x1C14).Expect(0x1C03)));
    ASSERT_EQ(ConnectServer(server.Address().c_str(), server.Port()), 0);

    EXPECT_EQ(SendAuction_Bid(0x01020304, 500), 12);
    EXPECT_EQ(SendAuction_Plain(0x1C14), 4);
    EXPECT_EQ(SendAuction_Page(2), 5);
    EXPECT_TRUE(server.WaitDone()) << ::testing::PrintToString(server.Failures());

    // Byte for byte what the framing makes of each record: its length word, then the record.
    std::vector<uint8_t> expected;
    for (const std::vector<uint8_t>& r : records) {
        const size_t size = r.size() + 2;
        expected.push_back(static_cast<uint8_t>(size));
        expected.push_back(static_cast<uint8_t>(size >> 8));
        expected.insert(expected.end(), r.begin(), r.end());
    }
    EXPECT_EQ(server.Received(), expected);
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"SEND>> [1C0B/0008] 04 03 02 01 F4 01 00 00 ",
                                        "SEND>> [1C14/0000] ", "SEND>> [1C03/0001] 02 "}));
    c.SetPacketLog(nullptr);
    c.Reset();
    c.SetHandler(nullptr);
}

}  // namespace
