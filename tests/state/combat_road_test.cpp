// The player uses a skill on another player against a scripted game server over a loopback
// socket: the request is stamped, the server's cast start fills the casting bar, its result
// starts the reuse delay and reports the heading and the losses in order.

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "net/net_hooks.h"
#include "net/requests/action_requests.h"
#include "net/requests/login_requests.h"
#include "net/server_connection.h"
#include "platform/window/message_queue.h"
#include "state/combat_rules.h"
#include "tests/net/net_test_support.h"
#include "tests/state/net_work_fixture.h"
#include "tests/support/fake_world.h"
#include "tools/testserver/test_server.h"

namespace velmor::test {
namespace {

class CombatRoadTest : public ConnectedNetWorkTest {
protected:
    // The stamp is a process-wide hook, so the destructor takes it out again; left in place, it
    // would also act on requests sent by later tests.
    CombatRoadTest() { GetNetHooks().actionStamp = StampCombatRequest; }
    ~CombatRoadTest() override { ResetNetHooks(); }
};

TEST_F(CombatRoadTest, CastThenResultFillTheBarTheReuseDelayAndTheLines) {
    // This row makes both times traceable: readytime 6 comes out as a bar total of 1500, resettime
    // 10 as a reuse delay of 10000 milliseconds.
    Build()
        .Character(7)
        .SkillRows({{{"id", 1900},
                     {"skilllevel", 1},
                     {"typeattack", 1},
                     {"readytime", 6},
                     {"resettime", 10}}})
        .Skill(1900, 1);
    FakeWorld world;
    world.AddOwn(7).Values().hp = 500;
    world.Add(9).Values().hp = 500;
    world.Character(9)->Values().position[0] = 2.0f;
    std::vector<std::tuple<int32_t, int32_t, int32_t>> lines;
    // The hook holds a reference to the local vector, so nothing may report a line through it once
    // the test body has returned.
    GetStateHooks().systemChatLine = [&](int32_t id, int32_t colour, int32_t type) {
        lines.emplace_back(id, colour, type);
    };
    TestServer server;
    // The script holds the result back behind the gate named bar, because the test has to see the
    // running cast first; sent in one go, both packets could be handled before the first check.
    // The 120 in the result is the loss that takes character 9 from 500 to 380 hp.
    ASSERT_TRUE(server.Start("127.0.0.165", 0,
                             ServerScript()
                                 .Expect(0x0511)
                                 .Send(0x0510, PacketWriter().U32(7).U32(9).U16(1900).U8(1).Data())
                                 .WaitFor("bar")
                                 .Send(0x0511, PacketWriter()
                                                   .U8(0)
                                                   .U32(7)
                                                   .U32(9)
                                                   .U16(1900)
                                                   .U8(1)
                                                   .U16(120)
                                                   .U16(0)
                                                   .U16(15)
                                                   .U8(0)
                                                   .Data())
                                 .Send(0x0527)
                                 .Expect(0x0003)));
    ASSERT_EQ(ConnectServer(server.Address().c_str(), server.Port()), 0);

    // Set by hand so that the 0 checked after sending proves that the request used it up.
    g_GameData.m_RequestReady = 1;
    ASSERT_GE(SendSkill_Use(1, 9), 0);
    EXPECT_EQ(g_GameData.m_RequestReady, 0u);
    // Packets take effect while the main message queue is pumped, so the test pumps until the bar
    // shows instead of checking right after the send.
    ASSERT_TRUE(
        PumpUntil(plat::MainMessageQueue(), [] { return g_GameData.m_CastingBar.shown == 1; }));
    EXPECT_EQ(g_GameData.m_CastingBar.total, 1500u);
    EXPECT_EQ(g_GameData.m_Skills.GetAt(0)->reuseTime, 0u) << "no delay before the result";
    server.Open("bar");
    ASSERT_TRUE(PumpUntil(plat::MainMessageQueue(), [] { return g_GameData.m_RequestReady == 1; }));

    EXPECT_EQ(g_GameData.m_CastingBar.shown, 0) << "the result ends the casting";
    EXPECT_EQ(g_GameData.m_Skills.GetAt(0)->reuseTime, 10000u);
    EXPECT_EQ(world.Character(9)->Values().hp, 380u);
    EXPECT_EQ(lines, (std::vector<std::tuple<int32_t, int32_t, int32_t>>{
                         {1100, 22, 1}, {1101, 22, 1}, {1101, 22, 1}}));

    // The script's last step waits for 0x0003, which this call sends; without it the script would
    // not finish and WaitDone would fail.
    SendKeepAlive();
    ASSERT_TRUE(server.WaitDone()) << ::testing::PrintToString(server.Failures());
    EXPECT_TRUE(server.Failures().empty()) << ::testing::PrintToString(server.Failures());
}

}  // namespace
}  // namespace velmor::test
