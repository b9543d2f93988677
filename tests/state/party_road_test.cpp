// A party and a revival over a loopback socket: a scripted game server sends the party list, an
// invitation the player's settings refuse and the player's revival, and records what the client
// answers: the refusal and the move to the revival point.
#include <gtest/gtest.h>

#include <vector>

#include "app/settings/settings.h"
#include "net/server_connection.h"
#include "platform/window/message_queue.h"
#include "tests/net/net_test_support.h"
#include "tests/state/net_work_fixture.h"
#include "tests/support/fake_world.h"
#include "tools/testserver/test_server.h"

namespace velmor::test {
namespace {

// A list with one other member, id 104, at leader position 0 and with no buffs. The client adds
// the player itself, so the finished list has two entries.
std::vector<uint8_t> PartyListFields() {
    PacketWriter w;
    w.U8(0).U8(1);
    w.U32(104).Text("Bryn", 21).U16(12).U8(1);
    for (uint32_t pool : {100u, 100u, 50u, 50u, 20u, 20u}) {
        w.U32(pool);
    }
    w.U16(1).F32(0.0f).F32(0.0f).F32(0.0f).U8(0);
    return w.Data();
}

class PartyRoadTest : public ConnectedNetWorkTest {
protected:
    static constexpr uint32_t kOwnId = 103;

    // The test switches on the refusal of invitations in the global settings, which would
    // otherwise carry over into later tests.
    ~PartyRoadTest() override { ResetSettings(); }
};

TEST_F(PartyRoadTest, APartyARefusedInvitationAndARevival) {
    FakeWorld world;
    FakeCharacter& own = world.AddOwn(kOwnId);
    own.Values().name = "Cara";
    // Facing along +z is angle 0, the value the scripted server expects in the move.
    own.Values().direction[2] = 1.0f;
    own.m_moveFlag = 0;
    // The invitation names its sender only by id, so that character is put in the world
    // beforehand.
    world.Add(105).Values().name = "Dunmore";
    g_GameData.m_CharId = kOwnId;
    g_Settings.USER.REJECT_PARTY = 1;

    TestServer server;
    // Port 0 lets the system pick a free port, which is why the client asks the server for its
    // port when connecting.
    ASSERT_TRUE(server.Start(
        "127.0.0.164", 0,
        ServerScript()
            .Send({{0x0B01, PartyListFields()}, {0x0B02, PacketWriter().U32(105).Data()}})
            .Do([](ServerSession& s) {
                ReceivedFrame f;
                if (!s.Expect(0x0B03, &f) || f.fields != PacketWriter().U8(1).U32(kOwnId).Data()) {
                    s.Fail("no refusal of the invitation");
                    return false;
                }
                // The revival goes out only after the refusal has arrived, which fixes the order
                // of the client's two answers.
                return s.Send({{0x0551, PacketWriter()
                                            .U32(kOwnId)
                                            .U8(5)
                                            .U32(4321)
                                            .F32(10.0f)
                                            .F32(2.5f)
                                            .F32(-4.0f)
                                            .Data()}});
            })
            .Do([](ServerSession& s) {
                ReceivedFrame f;
                // Running, standing (4), facing 0, at the revival point with its own height.
                const std::vector<uint8_t> move =
                    PacketWriter().U8(0x80 | 4).U16(0).F32(10.0f).F32(2.5f).F32(-4.0f).Data();
                // The whole payload is compared, so the height 2.5 must come back as sent along
                // with the flags and the angle.
                if (!s.Expect(0x0501, &f) || f.fields != move) {
                    s.Fail("no move to the revival point");
                    return false;
                }
                return true;
            })));
    ASSERT_EQ(ConnectServer(server.Address().c_str(), server.Port()), 0);

    // Received packets are handled while this queue is pumped. The experience 4321 comes in the
    // last packet sent, so once it is seen the list and the invitation have been handled too.
    ASSERT_TRUE(PumpUntil(plat::MainMessageQueue(), [] { return g_GameData.m_Exp == 4321; }));
    // The server may still be waiting for the move at this point, so its script has to finish
    // before its failures are read.
    ASSERT_TRUE(server.WaitDone()) << ::testing::PrintToString(server.Failures());
    EXPECT_TRUE(server.Failures().empty()) << ::testing::PrintToString(server.Failures());
    ASSERT_EQ(g_GameData.m_PartyList.Size(), 2u);
    EXPECT_STREQ(g_GameData.m_PartyList.GetAt(0)->name, "Bryn");
    EXPECT_STREQ(g_GameData.m_PartyList.GetAt(1)->name, "Cara");
    EXPECT_EQ(g_GameData.m_PartyLeaderId, 104u);
    EXPECT_EQ(g_GameData.m_UIMode, 0) << "a refused invitation asks nothing";
    EXPECT_EQ(own.Values().revivalState, 3);
}

}  // namespace
}  // namespace velmor::test
