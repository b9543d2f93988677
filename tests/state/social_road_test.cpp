// The social and administrative messages over a loopback socket: a scripted game server sends a
// guild list, an event, a game master's money change and a petition, which arrive through their
// registrations and change the game state.

#include <gtest/gtest.h>

#include <string>

#include "net/server_connection.h"
#include "platform/window/message_queue.h"
#include "state/event_store.h"
#include "tests/net/net_test_support.h"
#include "tests/state/net_work_fixture.h"
#include "tools/testserver/social_scripts.h"
#include "tools/testserver/test_server.h"

namespace velmor::test {
namespace {

class SocialRoadTest : public ConnectedNetWorkTest {};

TEST_F(SocialRoadTest, GuildEventMoneyAndPetitionReachTheGameState) {
    ServerScript script;
    AddSocialRoad(script, 500, 3, 98765);
    TestServer server;
    ASSERT_TRUE(server.Start("127.0.0.167", 0, script));
    ASSERT_EQ(ConnectServer(server.Address().c_str(), server.Port()), 0);

    ASSERT_TRUE(PumpUntil(plat::MainMessageQueue(), [this] { return m_net.m_PetitionFlag != 0; }));
    ASSERT_TRUE(server.WaitDone()) << ::testing::PrintToString(server.Failures());
    ASSERT_NE(g_GameData.m_GuildMap.Find(500), nullptr);
    EXPECT_STREQ(g_GameData.m_GuildMap.Find(500)->name, "Lions");
    const EVENT_INFO* event = FindEventInfo(g_GameData, 3);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->name, "Harvest");
    ASSERT_EQ(event->entries.size(), 1u);
    EXPECT_EQ(event->entries[0].values, (std::vector<uint64_t>{5, 6}));
    EXPECT_EQ(g_GameData.m_Money, 98765u);
    ASSERT_EQ(g_GameData.m_UserQueue.Size(), 1u);
    EXPECT_STREQ(g_GameData.m_UserQueue.Items().front()->name, "Ann");
    EXPECT_EQ(std::u16string(g_GameData.m_UserQueue.Items().front()->text), u"help");
}

}  // namespace
}  // namespace velmor::test
