/*
 * Feeds NPC packets to the client's handlers through the fixture's Receive and checks what they do
 * to a fake world: coming into view, leaving, walking, and attacking a character or a monster. A
 * test sets up objects in m_world, sends packets built field by field, then reads the objects'
 * values and their recorded calls. Objects and the world keep separate call lists, which shows
 * where an effect went. The attack tests turn on this: with the NPC in view the hit is stored on
 * it, and without it the target takes the damage directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "tests/state/net_work_fixture.h"
#include "tests/support/fake_world.h"

namespace velmor::test {
namespace {

using Calls = std::vector<std::string>;

class NpcHandlersTest : public NetWorkTest {
protected:
    // The position is fixed at (1, 2, 3), three different values, so swapped axes would show. The
    // field order and widths are the packet's own, so changing one shifts whatever follows it.
    static std::vector<uint8_t> Appear(uint32_t id, uint8_t kind, uint16_t typeId,
                                       uint16_t facing) {
        return PacketWriter().U32(id).U8(kind).U16(typeId).F32(1).F32(2).F32(3).U16(facing).Data();
    }
    static std::vector<uint8_t> Attack(uint32_t npc, uint32_t target, uint16_t damage) {
        return PacketWriter().U8(1).U32(npc).U32(target).U16(damage).Data();
    }

    FakeWorld m_world;
};

TEST_F(NpcHandlersTest, AnNpcComesIntoViewOnceFacingItsDegrees) {
    // The existing NPC has type 7 while the packet says 44, so reading 7 afterwards shows that the
    // record was left alone.
    m_world.AddNpcWithId(5).Values().typeId = 7;
    Receive(0x0E01, Appear(5, 3, 44, 90));
    EXPECT_EQ(m_world.NpcCount(), 1u) << "a known id makes nothing";
    EXPECT_EQ(m_world.Npc(5)->Values().typeId, 7);

    Receive(0x0E01, Appear(6, 3, 44, 90));
    FakeNpc* made = m_world.Npc(6);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Calls(), (Calls{"LoadType 3 44"})) << "its tables are read by kind and type";
    const NPC_VALUES& v = made->Values();
    EXPECT_EQ(std::tuple(v.position.x, v.position.y, v.position.z), std::tuple(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(v.targetPosition.z, 3.0f);
    // 90 degrees becomes the direction (-1, 0, 0). The checks allow a small error because the sine
    // and cosine of a converted angle are not exact in floats.
    EXPECT_NEAR(v.facing.x, -1.0f, 1e-6f);
    EXPECT_NEAR(v.facing.z, 0.0f, 1e-6f);
    EXPECT_EQ(v.targetFacing.x, v.facing.x);

    // The count of 2 below is NPC 5 plus NPC 6; id 8 must not leave an empty entry behind.
    m_world.m_failNew = true;
    Receive(0x0E01, Appear(8, 3, 44, 0));
    EXPECT_EQ(m_world.NpcCount(), 2u) << "a failed allocation leaves the map as it was";
}

TEST_F(NpcHandlersTest, AnNpcLeavesOnlyWhenPresentAndWalksToItsTarget) {
    FakeNpc& npc = m_world.AddNpcWithId(5);
    Receive(0x0E02, PacketWriter().U32(6).Data());
    EXPECT_TRUE(m_world.Calls().empty()) << "an NPC out of view is no erase";

    Receive(0x0E03, PacketWriter().U32(5).U8(1).F32(0).F32(9).F32(-4).Data());
    // A reference to the NPC's own values, so the checks after the second walk packet see its
    // changes without another lookup.
    const NPC_VALUES& v = npc.Values();
    EXPECT_EQ(std::tuple(v.targetPosition.x, v.targetPosition.y, v.targetPosition.z),
              std::tuple(0.0f, 9.0f, -4.0f));
    EXPECT_EQ(v.moving, 1);
    // The turn ignores height: from the origin to (0, 9, -4) the flat direction is (0, 0, -1),
    // while counting the 9 would give a z of about -0.41.
    EXPECT_FLOAT_EQ(v.facing.z, -1.0f) << "it turns toward the new target";

    // The target equals the NPC's position, so there is no direction to normalise and the earlier
    // facing has to survive.
    Receive(0x0E03, PacketWriter().U32(5).U8(0).F32(0).F32(0).F32(0).Data());
    EXPECT_EQ(v.moving, 0);
    EXPECT_FLOAT_EQ(v.facing.z, -1.0f) << "a target where it stands turns nothing";

    Receive(0x0E02, PacketWriter().U32(5).Data());
    EXPECT_EQ(m_world.Calls(), (Calls{"EraseNpc 5"}));
    EXPECT_EQ(m_world.NpcCount(), 0u);
}

TEST_F(NpcHandlersTest, AnNpcAttackOnAPlayerWaitsForItsMotion) {
    FakeNpc& npc = m_world.AddNpcWithId(5);
    npc.Values().hitPending = 1;  // the previous attack, not yet landed
    FakeCharacter& target = m_world.Add(77);
    // The NPC stands at the origin, so a target at x = -6 gives the facing -1 checked below.
    target.Values().position[0] = -6.0f;
    target.Values().hp = 300;
    Receive(0x0E05, Attack(5, 77, 40));
    EXPECT_EQ(npc.Calls(), (Calls{"ApplyPendingHit", "RequestMotion 2"}))
        << "the previous hit lands before the new one is kept";
    const NPC_VALUES& v = npc.Values();
    EXPECT_EQ(std::tuple(v.hitPending, v.hitOnCharacter, v.attackTarget, v.pendingDamage,
                         v.hitKind, v.action),
              std::tuple(1, 1, 77u, 40, 1, 2));
    EXPECT_FLOAT_EQ(v.facing.x, -1.0f) << "it turns toward its target";
    // The damage of 40 is stored on the NPC as pendingDamage, so the target keeps its 300 HP and
    // no number is shown yet.
    EXPECT_EQ(target.Values().hp, 300u);
    EXPECT_TRUE(m_world.Calls().empty());
}

TEST_F(NpcHandlersTest, AnAttackFromAnNpcOutOfViewLandsAtOnce) {
    FakeCharacter& target = m_world.Add(77);
    target.Values().hp = 300;
    target.Values().sp = 5;
    // 500 damage against 300 HP kills. The death starts at once, yet the HP left is accepted
    // anywhere from 2 to 21 instead of 0.
    Receive(0x0E05, Attack(5, 77, 500));
    EXPECT_GE(target.Values().hp, 2u) << "a living character is not shown at 0 HP";
    EXPECT_LE(target.Values().hp, 21u);
    EXPECT_EQ(target.Values().sp, 5u);
    EXPECT_EQ(target.Calls(), (Calls{"StartDeath"}));
    // The number shows the full 500, not the 300 HP the target had.
    EXPECT_EQ(m_world.Calls(), (Calls{"Number 77 500 1 0"}));

    m_world.ClearCalls();
    Receive(0x0E05, Attack(5, 78, 500));
    EXPECT_TRUE(m_world.Calls().empty()) << "no NPC and no target: nothing";
}

TEST_F(NpcHandlersTest, AnNpcAttackOnAMonster) {
    FakeMonster& monster = m_world.AddMonsterWithId(9);
    monster.Values().position = {0.0f, 0.0f, 8.0f};
    monster.Values().hp = 100;
    monster.Values().height = 2.5f;

    // Without the NPC the monster takes the damage, the number and its hit reaction.
    Receive(0x0E06, Attack(5, 9, 30));
    EXPECT_EQ(monster.Values().hp, 70);
    EXPECT_EQ(monster.Calls(), (Calls{"PlayHitReaction"}));
    ASSERT_EQ(m_world.m_numbers.size(), 1u);
    EXPECT_EQ(m_world.m_numbers[0].height, 2.5f);
    // For a monster the first value of the number call is 0, where the character's case above has
    // its id 77.
    EXPECT_EQ(m_world.Calls(), (Calls{"Number 0 30 1 0"}));

    // With it: its attack sound (when its model has one) and the hit kept for its motion.
    struct Case {
        uint32_t sound;
        Calls world;
    };
    const std::vector<Case> cases = {
        {0x00F20000u, {"SoundId " + std::to_string(0x00F20000u) + " 10"}},
        {0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sound);
        m_world.ClearCalls();
        monster.ClearCalls();
        // The id is worked out from the count before the NPC is added, giving 5 and then 6, so
        // each pass gets a fresh NPC with an empty call list.
        FakeNpc& npc = m_world.AddNpcWithId(m_world.NpcCount() + 5);
        npc.m_sound = c.sound;
        Receive(0x0E06, Attack(npc.Values().objectId, 9, 30));
        EXPECT_EQ(m_world.Calls(), c.world);
        EXPECT_EQ(npc.Calls(), (Calls{"RequestMotion 2"}));
        EXPECT_EQ(std::tuple(npc.Values().hitOnCharacter, npc.Values().attackTarget,
                             npc.Values().pendingDamage),
                  std::tuple(0, 9u, 30));
        EXPECT_FLOAT_EQ(npc.Values().facing.z, 1.0f) << "it turns toward the monster";
        // 70 is what the first attack left (100 - 30). Neither pass may lower it, so the same
        // value holds for both.
        EXPECT_EQ(monster.Values().hp, 70) << "the hit lands with the attack motion";
        EXPECT_TRUE(monster.Calls().empty());
    }
}

}  // namespace
}  // namespace velmor::test
