// From the character-select slots into the world over a loopback socket: a scripted game server
// describes five slots, answers the selection with the player's data and inventory, and the own
// character is built from what arrived.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/cipher/packet_cipher.h"
#include "net/cipher/packet_frame_cipher.h"
#include "net/requests/login_requests.h"
#include "net/server_connection.h"
#include "platform/window/message_queue.h"
#include "state/skill_stats.h"
#include "tests/net/net_test_support.h"
#include "tests/state/net_work_fixture.h"
#include "tests/support/fake_world.h"
#include "tools/testserver/test_server.h"
#include "tools/writers/char_slot_writer.h"

namespace velmor::test {
namespace {

// Plays the client's side of world entry and pauses at each stage until a value shows that the
// stage's last packet was handled. The builders make packet bodies, the server script sends them
// in a fixed order, and PumpUntil runs the main message queue so that handlers fill m_net and
// g_GameData before the checks read them. The server holds back the player's data until it
// receives the selection. The chosen slot has to be copied into g_GameData before the character is
// created, since part of the character comes from it.
std::vector<uint8_t> SlotFields(uint8_t index, uint32_t id, const char* name, uint8_t job) {
    CharSlot slot;
    slot.index = index;
    slot.id = id;
    slot.name = name;
    slot.job = job;
    slot.level = static_cast<uint16_t>(10 + index);
    slot.lookFill = index;
    slot.appearanceFill = static_cast<uint8_t>(0x40 + index);
    return CharSlotFields(slot);
}

// The numbers differ so that a field read from the wrong offset shows up: the test finds 450 again
// as hp, 7777 as money, 120.0 as position[0] and 6 as recordCount.
std::vector<uint8_t> PlayerDataFields() {
    PacketWriter w;
    w.U32(0).U32(0).U32(0).U16(3).U16(4).U32(450).U32(300).U32(200).U16(90);
    w.U32(100).U32(900).U32(400).U32(7777).F32(120.0f).F32(8.5f).F32(-40.0f);
    w.U32(6).U32(0).U32(0).U32(0);
    w.U8(2).U32(1).Text("Wardens", 25);
    return w.Data();
}

std::vector<uint8_t> InventoryFields() {
    PacketWriter w;
    w.U8(1);
    // One item in bag 1, slot 0, of type 100, with its count of 20 after the 24 zero bytes.
    w.U8(1).U8(0).U8(100).U8(3).U16(50).Zeros(24).U8(20).Text("", 21).U8(0).U16(0);
    w.Zeros(20).Zeros(27);
    return w.Data();
}

class WorldEntryRoadTest : public ConnectedNetWorkTest {
protected:
    bool PumpUntil(const std::function<bool()>& done) {
        // The qualified name is needed: inside the class, a plain PumpUntil would find this
        // one-argument member and hide the free function.
        return velmor::test::PumpUntil(plat::MainMessageQueue(), done);
    }
};

TEST_F(WorldEntryRoadTest, FiveSlotsThenTheWorld) {
    TestServer server;
    ASSERT_TRUE(server.Start("127.0.0.163", 0,
                             ServerScript()
                                 .Send({{0x0101, SlotFields(0, 101, "Aldric", 0)},
                                        {0x0101, SlotFields(1, 102, "Bryn", 1)},
                                        {0x0101, SlotFields(2, 103, "Cara", 4)},
                                        {0x0101, SlotFields(3, 0, "", 0)},
                                        {0x0101, SlotFields(4, 105, "Dunmore", 5)}})
                                 .Do([](ServerSession& s) {
                                     ReceivedFrame f;
                                     // The fields are compared only after Expect has filled the
                                     // frame. They must hold nothing but the id 103, which belongs
                                     // to slot 2.
                                     if (!s.Expect(0x0104, &f) ||
                                         f.fields != PacketWriter().U32(103).Data()) {
                                         s.Fail("no selection of the third slot");
                                         return false;
                                     }
                                     // The inventory goes last, so a client that has it has
                                     // already handled the reply and the player's data.
                                     return s.Send({{0x0104, PacketWriter().U8(0).U32(103).Data()},
                                                    {0x0105, PlayerDataFields()},
                                                    {0x0106, InventoryFields()}});
                                 })
                                 .Expect(0x0003)));
    ASSERT_EQ(ConnectServer(server.Address().c_str(), server.Port()), 0);

    // Slot 4 is sent last, so once it is filled the four before it are filled too.
    ASSERT_TRUE(PumpUntil([&] { return m_net.m_CharSlots[4].filled == 1; }));
    // Slot 3 arrived with id 0 and no name and still counts as filled: the flag marks a received
    // slot, not an existing character.
    for (const CHARSELECT_SLOT& slot : m_net.m_CharSlots) {
        EXPECT_EQ(slot.filled, 1u);
    }
    EXPECT_STREQ(m_net.m_CharSlots[0].name, "Aldric");
    EXPECT_EQ(m_net.m_CharSlots[3].charId, 0u);
    EXPECT_EQ(m_net.m_CharSlots[4].bytes[5], 5);  // the job that picks the slot's button
    EXPECT_EQ(m_net.m_CharSlots[4].level, 14);

    // What the character-select screen does with the chosen slot.
    const CHARSELECT_SLOT& chosen = m_net.m_CharSlots[2];
    // The name "Cara" and the emblem byte 0x42 (0x40 + index 2) are in no later packet, so the
    // created character can take them only from this copy.
    g_GameData.m_SelectedCharacter = chosen;
    g_GameData.m_CharId = chosen.charId;
    g_GameData.m_Race = chosen.bytes[0];
    g_GameData.m_Job = chosen.bytes[5];
    SendCharSelect_Op0104(chosen.charId);
    ASSERT_TRUE(PumpUntil([&] { return g_GameData.m_Bags[1][0].type == 100; }));
    EXPECT_EQ(m_net.m_CurrentId, 103u);
    EXPECT_EQ(m_net.m_ReplyState, 1);
    EXPECT_EQ(g_GameData.m_Money, 7777u);
    EXPECT_EQ(g_GameData.m_Bags[1][0].count, 20);

    FakeWorld world;
    // Changed after the packets arrived; the 450 expected below shows that creation uses the
    // received hp and not this value.
    g_GameData.m_HP = 999;
    IWorldCharacter* own = g_GameData.CreatePlayerCharacter();
    ASSERT_NE(own, nullptr);
    const CHARACTER_VALUES& v = own->Values();
    EXPECT_EQ(v.objectId, 103u);
    EXPECT_EQ(v.name, "Cara");
    EXPECT_EQ(v.job, 4);
    EXPECT_EQ(v.emblem[0], 0x42);
    EXPECT_EQ(v.position[0], 120.0f);
    // No packet field holds -1: the direction is calculated, hence the tolerance.
    EXPECT_NEAR(v.direction[0], -1.0f, 1e-6);
    EXPECT_EQ(v.hp, 450u);
    EXPECT_EQ(v.guildName, "Wardens");
    EXPECT_EQ(v.recordCount, 6u);

    // Meets the script's final Expect(0x0003), without which WaitDone would not see the script
    // finish.
    SendKeepAlive();
    ASSERT_TRUE(server.WaitDone()) << ::testing::PrintToString(server.Failures());
    EXPECT_TRUE(server.Failures().empty()) << ::testing::PrintToString(server.Failures());
}

}  // namespace
}  // namespace velmor::test
