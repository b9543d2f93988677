// A game master's command over a loopback socket: the scripted server receives the request and
// answers with the GM result, and the chat log shows the queued feedback line or the refusal.
#include <gtest/gtest.h>

#include "net/cipher/packet_cipher.h"
#include "net/cipher/packet_frame_cipher.h"
#include "net/requests/request_record.h"
#include "net/server_connection.h"
#include "platform/core/clock.h"
#include "platform/window/message_queue.h"
#include "tables/text/chat_log.h"
#include "tests/net/net_test_support.h"
#include "tests/ui/social/gm_commands_fixture.h"
#include "tools/testserver/test_server.h"

namespace text_test {
namespace {

using velmor::test::ServerScript;
using velmor::test::TestServer;

class GmCommandRoadTest : public GmCommandsTest {
protected:
    void SetUp() override {
        GmCommandsTest::SetUp();
        SystemMessages().Set(2019, u"M2019");
        // The lines go to the chat log, the requests to the server, and time runs for real.
        GetStateHooks().textChatLine = nullptr;
        GetStateHooks().systemChatLine = nullptr;
        SetRequestTransport(nullptr);
        plat::SetClock(nullptr);
        PacketCipher_Reset();
        CServerConnection& c = GetServerConnection();
        c.Reset();
        c.CreateSocketWindow();
        c.SetHandler(&net_);
        c.SetCipher(&GetPacketFrameCipher());
    }
    void TearDown() override {
        GetServerConnection().Reset();
        PacketCipher_Reset();
        GmCommandsTest::TearDown();
    }

    // A line of the chat log with this text and type.
    static bool LogShows(const std::u16string& text, int32_t type) {
        const CChatLog* log = GetChatLog();
        for (const ChatLineList& list : log->m_Lines) {
            for (size_t i = 0; i < ChatLineList::size(); ++i) {
                if (list[i].type == type && text == list[i].text) {
                    return true;
                }
            }
        }
        return false;
    }
};

TEST_F(GmCommandRoadTest, AnsweredCommandsShowTheirFeedbackOrTheRefusal) {
    TestServer server;
    ASSERT_TRUE(server.Start("127.0.0.148", 0,
                             ServerScript()
                                 .Expect(0xFA01)
                                 .Send(0xF501, {0x00, 0x00})
                                 .Expect(0xFA0D)
                                 .Send(0xF501, {0x0D, 0xFA})));
    ASSERT_EQ(ConnectServer(server.Address().c_str(), server.Port()), 0);

    EXPECT_TRUE(Run(u"/char on"));
    ASSERT_TRUE(
        velmor::test::PumpUntil(plat::MainMessageQueue(), [&] { return LogShows(u"M263", 46); }));
    EXPECT_TRUE(net_.m_CommandTexts.empty());

    // The server refuses the silence: its family's text, and the queued line goes.
    EXPECT_TRUE(Run(u"/silence 30 Bob"));
    ASSERT_TRUE(
        velmor::test::PumpUntil(plat::MainMessageQueue(), [&] { return LogShows(u"M2019", 47); }));
    EXPECT_TRUE(net_.m_CommandTexts.empty());
    EXPECT_FALSE(LogShows(u"M274", 46));

    ASSERT_TRUE(server.WaitDone());
    EXPECT_TRUE(server.Failures().empty()) << ::testing::PrintToString(server.Failures());
}

}  // namespace
}  // namespace text_test
