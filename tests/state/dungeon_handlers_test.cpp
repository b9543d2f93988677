// The infinite dungeon's messages (0x0234..0x023E) reach the dungeon's view container through the
// program's decoders, field by field, and are dropped without it.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/state/net_work_fixture.h"
#include "ui/framework/view/ui_container_factories.h"
#include "ui/framework/view/ui_manager.h"

namespace velmor::test {
namespace {

// The hooks are installed before any message arrives, because the handlers find the window through
// them. Destroying the manager after each test keeps a window registered by one test from being
// found in the next.
class DungeonTest : public NetWorkTest {
protected:
    // The handlers reach the window through the state's hook, answered by the containers.
    DungeonTest() { InstallViewContainerHooks(); }
    ~DungeonTest() override { UI_Manager::DestroyInstance(); }

    // The window is handed to the manager and nothing here deletes it. The name is what decides
    // whether the handlers find it, so a test can register a window of the right type that gets no
    // messages.
    CUI_InfiniteCompContainer& Dungeon(const char* name = "InfiniteDungen_Container") {
        auto* window = new CUI_InfiniteCompContainer();
        window->SetName(name);
        UI_Manager::GetInstance()->AddContainer(window);
        return *window;
    }
    // One gate: NPC type 3, type id 0x0102, one entry with floors 5..9 (wire order).
    static std::vector<uint8_t> Gate() {
        // Fields that stay zero need no line of their own. The type id is written low byte first:
        // 0x02 then 0x01 reads as 0x0102.
        std::vector<uint8_t> record(74, 0);
        record[0] = 3;
        record[1] = 0x02;
        record[2] = 0x01;
        record[3] = 1;
        record[18] = 5;
        record[32] = 9;
        return record;
    }
    void SendAll() {
        // The gate list has to come first: 0x0236 carries only a group and an entry, and the
        // floors 5 and 9 are looked up in the list that 0x0234 stored.
        Receive(0x0234, PacketWriter().U16(9).U16(1).Bytes(Gate()).Data());
        Receive(0x0236, PacketWriter().U32(0x12345678).U8(1).U8(0).U8(0).Zeros(2).Data());
        Receive(0x0237);
        Receive(0x0235, PacketWriter()
                            .U8(3)
                            .U8(1)
                            .U8(0)
                            .Zeros(2)
                            .U32(10)
                            .Zeros(8 + 12 + 12 + 12)
                            .U32(250)
                            .Data());
        Receive(0x023C, PacketWriter().U8(0).U8(0).U32(4).Data());
        Receive(0x023C, PacketWriter().U8(1).U8(0).U32(7).Data());  // another kind: ignored
        // Index 200 names no goal, so the value 8 must be dropped and goal 0 must still hold the 4
        // from the first of these messages.
        Receive(0x023C, PacketWriter().U8(0).U8(200).U32(8).Data());
        std::vector<uint8_t> special = PacketWriter().F32(2.5f).U16(1).U16(2).U16(3).U16(4).Data();
        special.resize(special.size() + 30, 0);
        // The resize appends 30 zero bytes to the 12 already there, so size() - 30 is offset 12,
        // the first appended byte. That makes the first listed monster 77.
        special[special.size() - 30] = 77;
        Receive(0x023A, special);
        Receive(0x0238, PacketWriter().U16(6).U8(0).U8(0).U16(0).U32(1234).U8(7).Data());
    }
};

TEST_F(DungeonTest, EachMessageReachesItsOperationOfTheDungeonWindow) {
    CUI_InfiniteCompContainer& dungeon = Dungeon();
    // Hidden beforehand, so that the later check for 1 proves that a message showed the window.
    dungeon.m_bVisible = 0;
    SendAll();
    ASSERT_EQ(dungeon.GroupCount(), 1);
    EXPECT_EQ(dungeon.FindGateGroup(3, 0x0102), 0);
    EXPECT_EQ(dungeon.FirstFloor(), 5) << "0x0236's group and entry name the floors";
    EXPECT_EQ(dungeon.LastFloor(), 9);
    EXPECT_EQ(dungeon.InsideFlag(), 1) << "0x0237";
    EXPECT_EQ(dungeon.m_bVisible, 1) << "0x0235 shows the window";
    EXPECT_EQ(dungeon.Running(), 1);
    EXPECT_EQ(dungeon.Elapsed(), 250u);
    EXPECT_EQ(dungeon.GoalProgress(0), 4u) << "only the matching kind and a real index count";
    EXPECT_TRUE(dungeon.IsSpecialMonster(77));
    EXPECT_FLOAT_EQ(dungeon.SpecialMonsterScale(), 2.5f);
    // The four 16-bit values 1, 2, 3, 4 give 0x00020304: the last three fill one byte each and the
    // first does not show in the colour.
    EXPECT_EQ(dungeon.OutlineColor(), 0x00020304u);
    EXPECT_EQ(dungeon.KillPoints(), 1234u) << "0x0238";
    EXPECT_EQ(dungeon.CurrentFloor(), 6);

    Receive(0x023E, PacketWriter().U8(1).Data());
    EXPECT_EQ(dungeon.InsideFlag(), 0) << "0x023E code 1 ends the run";
}

TEST_F(DungeonTest, WithoutTheDungeonWindowEveryMessageIsDropped) {
    // The window has the right type but another name, so the lookup fails and its zero counters
    // show that nothing reached it.
    CUI_InfiniteCompContainer& other = Dungeon("SomeOther_Container");
    SendAll();
    EXPECT_EQ(other.GroupCount(), 0);
    EXPECT_EQ(other.InsideFlag(), 0);
    EXPECT_EQ(other.KillPoints(), 0u);
}

}  // namespace
}  // namespace velmor::test
