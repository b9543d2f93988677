// The road of one item over a loopback socket: the server hands the player an item, the player
// uses it, the server answers the use, and at the end the quick-slot layout goes back to the
// server, which records what the client sent.
#include <gtest/gtest.h>

#include <vector>

#include "net/server_connection.h"
#include "platform/window/message_queue.h"
#include "tests/net/net_test_support.h"
#include "tests/state/net_work_fixture.h"
#include "tests/support/fake_world.h"
#include "tools/testserver/test_server.h"

namespace velmor::test {
namespace {

constexpr uint32_t kOwnId = 211;

std::vector<uint8_t> ObtainedPotion() {
    PacketWriter w;
    w.U8(2).U8(4).U8(100).U8(5).U8(1).U16(0).U32(0).Zeros(24).U8(0).U16(0).Zeros(20).Zeros(27);
    w.Text("Potion", 21);
    return w.Data();
}

TEST_F(ConnectedNetWorkTest, AnItemObtainedUsedAndTheQuickSlotsUploaded) {
    FakeWorld world;
    world.AddOwn(kOwnId);
    Build().Character(kOwnId).ItemRows(
        {{{"itemtype", 100}, {"itemtypeid", 5}, {"consthp", 50}, {"ig", 2}}});
    g_GameData.m_Level = 10;
    QUICKSLOT_DATA& potion = g_GameData.m_PotionSlots[0];
    potion.kind = 2;
    potion.reference = 4;
    potion.used = 1;

    TestServer server;
    ASSERT_TRUE(server.Start(
        "127.0.0.211", 0,
        ServerScript()
            .Send({{0x0205, ObtainedPotion()}})
            .Do([](ServerSession& s) {
                ReceivedFrame f;
                if (!s.Expect(0x050A, &f) || f.fields != std::vector<uint8_t>{2, 4}) {
                    s.Fail("no use of bag 2, slot 4");
                    return false;
                }
                return s.Send(
                    {{0x050A, PacketWriter().U32(kOwnId).U8(2).U8(4).U8(100).U8(5).U8(0).Data()}});
            })
            .Do([](ServerSession& s) {
                ReceivedFrame f;
                // The potion slot and the page record.
                const std::vector<uint8_t> layout{2, 0, 0, 0, 0,  100, 0,   2, 4, 0,
                                                  0, 0, 0, 0, 21, 1,   255, 0, 0};
                if (!s.Expect(0x010B, &f) || f.fields != layout) {
                    s.Fail("no quick-slot layout");
                    return false;
                }
                return true;
            })));
    ASSERT_EQ(ConnectServer(server.Address().c_str(), server.Port()), 0);

    ASSERT_TRUE(
        PumpUntil(plat::MainMessageQueue(), [] { return g_GameData.m_Bags[2][4].type == 100; }));
    EXPECT_EQ(g_GameData.UseInventoryItem(2, 4), 0);
    ASSERT_TRUE(
        PumpUntil(plat::MainMessageQueue(), [] { return g_GameData.m_Bags[2][4].type == 0; }));
    EXPECT_EQ(g_GameData.m_ItemGroupDelay[1], g_GameData.m_Timings[1]);
    g_GameData.SendQuickSlotLayout();
    ASSERT_TRUE(server.WaitDone()) << ::testing::PrintToString(server.Failures());
    EXPECT_TRUE(server.Failures().empty()) << ::testing::PrintToString(server.Failures());
}

}  // namespace
}  // namespace velmor::test
