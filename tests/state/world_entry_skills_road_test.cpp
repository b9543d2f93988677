// After world entry a scripted game server sends the skill list, the active effects and the
// quick-slot layout over a loopback socket; the game state keeps them as sent.

#include <gtest/gtest.h>

#include <functional>

#include "net/cipher/packet_cipher.h"
#include "net/cipher/packet_frame_cipher.h"
#include "net/requests/login_requests.h"
#include "net/server_connection.h"
#include "platform/window/message_queue.h"
#include "state/skill_stats.h"
#include "tests/net/net_test_support.h"
#include "tests/state/net_work_fixture.h"
#include "tools/testserver/test_server.h"

namespace velmor::test {
namespace {

using WorldEntrySkillsRoadTest = ConnectedNetWorkTest;

// Sends three lists in one go and checks how the later ones build on the earlier. The skill rows
// are set up before connecting because times, ordering and icons are looked up there. The skill
// list has to be handled before the layout, which turns skill ids into positions in that list. The
// layout is sent last, so its received flag tells the test that all three packets are in.
TEST_F(WorldEntrySkillsRoadTest, SkillsEffectsAndBarsArriveAsSent) {
    Build().SkillRows({
        {{"id", 31}, {"skilllevel", 2}, {"level", 4}, {"resettime", 5}},
        {{"id", 31}, {"skilllevel", 1}, {"level", 4}},
        {{"id", 32}, {"skilllevel", 1}, {"level", 6}, {"keeptime", 40}, {"type", 64}},
    });
    // Skill 32 is sent before 31, so the order checked below can't be the order of arrival. Skill
    // 31 still has 3 seconds to wait, kept as 3000 ms.
    const auto skills =
        PacketWriter().U16(12).U8(2).U16(32).U8(1).U8(1).U32(0).U16(31).U8(2).U8(1).U32(3).Data();
    // 25 seconds are left of the 40 that the skill's keeptime gives, kept as 25000 and 40000 ms.
    const auto effects = PacketWriter().U8(1).U32(0xA0B0C0D0u).U16(32).U8(1).U32(25).Data();
    // Two records: bar 0 slot 1 holds skill 32, and bar 10 slot 3, the first revolver bar, holds
    // skill 31.
    const auto bars = PacketWriter()
                          .U8(2)
                          .U32(0)
                          .U8(0)
                          .U8(1)
                          .U8(100)
                          .U16(32)
                          .U32(0)
                          .U8(10)
                          .U8(3)
                          .U8(100)
                          .U16(31)
                          .Data();
    TestServer server;
    ASSERT_TRUE(server.Start(
        "127.0.0.164", 0,
        ServerScript().Send({{0x0108, skills}, {0x010A, effects}, {0x010B, bars}}).Expect(0x0003)));
    ASSERT_EQ(ConnectServer(server.Address().c_str(), server.Port()), 0);
    ASSERT_TRUE(
        PumpUntil(plat::MainMessageQueue(), [] { return g_GameData.m_QuickSlotsReceived == 1; }));

    ASSERT_EQ(g_GameData.m_Skills.Size(), 2u);
    EXPECT_EQ(g_GameData.m_Skills[0]->skillId, 31);  // ordering value 4 before 6
    EXPECT_EQ(g_GameData.m_Skills[0]->reuseLeft, 3000u);
    EXPECT_EQ(g_GameData.m_Skills[1]->skillId, 32);
    EXPECT_EQ(PlayerProgress().skillPoints, 12);
    const SETSKILL_DATA* effect = g_GameData.m_SetSkills.Find(0xA0B0C0D0u);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->duration, 40000u);
    EXPECT_EQ(effect->timeLeft, 25000u);
    // Type 64 in the skill's row is what gives it a status icon.
    EXPECT_EQ(g_GameData.m_BuffIconPops.count(32), 1u);
    EXPECT_EQ(g_GameData.m_QuickSlots[1].reference, 1);  // skill 32's index
    EXPECT_EQ(g_GameData.m_RevolverSlots[3].reference, 0);
    // The count is one more than the highest filled slot: slot 3 gives 4.
    EXPECT_EQ(g_GameData.m_RevolverSlotCounts[0], 4u);

    SendKeepAlive();
    ASSERT_TRUE(server.WaitDone()) << ::testing::PrintToString(server.Failures());
    EXPECT_TRUE(server.Failures().empty()) << ::testing::PrintToString(server.Failures());
}

}  // namespace
}  // namespace velmor::test
