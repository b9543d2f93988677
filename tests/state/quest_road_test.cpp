// A scripted game server over a loopback socket: the quest list arrives, the progress of a work
// quest makes the client hand it in at once, and the server's reward finishes it.

#include <gtest/gtest.h>

#include "platform/window/message_queue.h"
#include "net/requests/login_requests.h"
#include "state/quest_rules.h"
#include "tests/net/net_test_support.h"
#include "tests/state/net_work_fixture.h"
#include "tests/support/npc_file_writer.h"
#include "tools/testserver/test_server.h"

namespace velmor::test {
namespace {

// Runs the life of one work quest between the client's connection and a scripted server. The
// server sends the list and then the progress; handling the progress makes the client send 0x0903,
// which the script waits for before it sends the reward. The messages take effect while PumpUntil
// works the main message queue, so the state is checked after it returns. The sound player is
// global: the constructor puts in a silent one and the destructor takes it out again.
class QuestRoadTest : public ConnectedNetWorkTest {
protected:
    QuestRoadTest() { SetQuestSoundPlayer({[](const char*) {}, [](uint32_t) {}}); }
    ~QuestRoadTest() override { SetQuestSoundPlayer({}); }
};

TEST_F(QuestRoadTest, AWorkQuestIsHandedInOnItsProgressAndRewarded) {
    NpcFileSpec spec;
    spec.quests = {MakeQuest(1, "Smelting").Anyone().End(8)};
    ASSERT_TRUE(LoadNpcFileSpec(g_GameData.m_NpcFile, spec));
    Build().ItemRows({{{"itemtype", 100}, {"itemtypeid", 5}, {"count", 10}}});
    PacketWriter reward;
    reward.U32(0).U16(1).U8(1).U8(0).U32(0).U32(250);
    // Four items of type 100 and id 5 for bag 2 slot 7. The ten zeros are the two unused entries
    // of five bytes.
    reward.U8(4).U8(2).U8(7).U8(100).U8(5).Zeros(10);

    TestServer server;
    ASSERT_TRUE(server.Start("127.0.0.165", 0,
                             ServerScript()
                                 .Send(0x0901, PacketWriter().U8(1).U16(1).U16(0).Zeros(3).Data())
                                 .Send(0x0905, PacketWriter().U16(1).U8(0).U8(1).Data())
                                 .Expect(0x0903)
                                 .Send(0x0903, reward.Data())
                                 .Expect(0x0003)));
    ASSERT_EQ(ConnectServer(server.Address().c_str(), server.Port()), 0);
    ASSERT_TRUE(PumpUntil(plat::MainMessageQueue(),
                          [] { return g_GameData.m_FinishedQuests.Size() == 1; }));

    EXPECT_EQ(g_GameData.m_Quests.Size(), 0u);
    EXPECT_EQ(g_GameData.m_FinishedQuests[0]->questId, 1);
    EXPECT_EQ(g_GameData.m_Money, 250u);
    EXPECT_EQ(g_GameData.m_Bags[2][7].count, 4);
    EXPECT_EQ(g_GameData.m_UIMode, kUIModeQuestPage);
    EXPECT_EQ(g_GameData.m_QuestTalkStep, 3);

    // The script ends by expecting 0x0003. This sends it, so that WaitDone can see the script
    // finished.
    SendKeepAlive();
    ASSERT_TRUE(server.WaitDone()) << ::testing::PrintToString(server.Failures());
    EXPECT_TRUE(server.Failures().empty()) << ::testing::PrintToString(server.Failures());
    // The hand-in named no NPC and the quest.
    bool handedIn = false;
    for (const ReceivedFrame& frame : server.Frames()) {
        if (frame.opcode == 0x0903) {
            // Four bytes of NPC 0, then quest 1 with its low byte first.
            EXPECT_EQ(frame.fields, (std::vector<uint8_t>{0, 0, 0, 0, 1, 0}));
            handedIn = true;
        }
    }
    EXPECT_TRUE(handedIn);
}

}  // namespace
}  // namespace velmor::test
