// The other messages of the fallback over a loopback socket: a scripted game server sends a server
// notice for the chat log and the timed message, which arrive through their registrations.

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "net/server_connection.h"
#include "platform/window/message_queue.h"
#include "tables/text/system_message.h"
#include "tests/net/net_test_support.h"
#include "tests/state/net_work_fixture.h"
#include "tools/testserver/misc_scripts.h"
#include "tools/testserver/test_server.h"

namespace velmor::test {
namespace {

class MiscRoadTest : public ConnectedNetWorkTest {
protected:
    MiscRoadTest() {
        SystemMessages().Set(901, u"Server maintenance soon");
        SystemMessages().Set(7188, u"The event begins");
    }
    ~MiscRoadTest() override { SystemMessages().Clear(); }
};

TEST_F(MiscRoadTest, ANoticeReachesTheChatLogAndTheTimedMessageIsShown) {
    std::vector<std::tuple<int32_t, int32_t, int32_t>> lines;
    GetStateHooks().systemChatLine = [&lines](int32_t id, int32_t colour, int32_t type) {
        lines.emplace_back(id, colour, type);
    };
    ServerScript script;
    AddNoticeAndTimedMessage(script, 901);
    TestServer server;
    ASSERT_TRUE(server.Start("127.0.0.166", 0, script));
    ASSERT_EQ(ConnectServer(server.Address().c_str(), server.Port()), 0);

    ASSERT_TRUE(
        PumpUntil(plat::MainMessageQueue(), [] { return g_GameData.m_TimedMsgShown != 0; }));
    ASSERT_TRUE(server.WaitDone()) << ::testing::PrintToString(server.Failures());
    EXPECT_EQ(lines, (std::vector<std::tuple<int32_t, int32_t, int32_t>>{{901, 33, 5}}));
    EXPECT_STREQ(g_GameData.m_TimedMsgText, "The event begins");
}

}  // namespace
}  // namespace velmor::test
