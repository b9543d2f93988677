/*
 * Checks how monster attacks are turned into sounds, motions, damage, healing and chat lines. Two
 * rules are tested on plain records first: the choice of an attack slot and the projectile mode.
 * The remaining tests send packets 0x060B, 0x060D, 0x060E and 0x060F to a fake world holding the
 * own player, a party member and one monster. They then read back the values, recorded calls,
 * damage numbers and lines. Lines and numbers are collected between steps, so each check concerns
 * the packets sent since the last collection.
 */
#include <gtest/gtest.h>

#include "state/combat_rules.h"
#include "state/world_link.h"
#include "tables/datafile/monster_info.h"
#include "tables/datafile/skill_info.h"
#include "tests/state/combat_fixture.h"

namespace velmor::test {
namespace {

using Strings = std::vector<std::string>;

// Stored bytes 1 to 3 mean slots 0 to 2, and any other value, such as 0, 4 or 255, falls back to
// slot 0. With bytes 3, 1, 1 an index of 3 reads the first byte and gives slot 2.
TEST(MonsterAttackRulesTest, AttackSlotsOfStoredBytesAndWireIndexes) {
    struct Case {
        uint8_t stored[3];
        uint8_t index;
        int32_t slot;
    };
    const std::vector<Case> cases = {
        {{1, 2, 3}, 0, 0}, {{1, 2, 3}, 1, 1}, {{1, 2, 3}, 2, 2},
        {{0, 2, 3}, 0, 0}, {{4, 2, 3}, 0, 0}, {{255, 2, 3}, 0, 0},
        // An index past the third slot byte reads the first.
        {{3, 1, 1}, 3, 2}, {{3, 1, 1}, 255, 2},
    };
    for (const Case& c : cases) {
        MONSTER_INFO info{};
        info.attackani1 = c.stored[0];
        info.attackani2 = c.stored[1];
        info.attackani3 = c.stored[2];
        EXPECT_EQ(MonsterAttackSlot(info, c.index), c.slot)
            << int{c.stored[0]} << " " << int{c.stored[1]} << " " << int{c.stored[2]} << " @"
            << int{c.index};
    }
}

// For ability type 110 the mode is 8 minus the value: 1 gives 7 and 3 gives 5. Values outside 1 to
// 3, or another type, give 0.
TEST(MonsterAttackRulesTest, ProjectileModeOfTheEighthAbility) {
    const std::vector<std::tuple<uint8_t, uint16_t, int>> cases = {
        {110, 1, 7}, {110, 2, 6}, {110, 3, 5}, {110, 0, 0}, {110, 4, 0}, {109, 1, 0}};
    for (const auto& [type, value, mode] : cases) {
        SKILL_INFO skill{};
        // Index 7 is the eighth ability, the one the rule looks at.
        skill.abilitytype[7] = type;
        skill.abilityvalue[7] = value;
        EXPECT_EQ(MonsterProjectileMode(skill), mode) << int{type} << " " << value;
    }
}

// The player 7, the party member 8, the monster 600 with attack slots 2, 3, 9.
class MonsterAttacksTest : public CombatTest {
protected:
    // The skills exist at level 1 only. Type 5 rows are used for damage and the type 2 row for
    // healing. The party entry makes character 8 a member, so hits on it get party lines.
    MonsterAttacksTest() {
        Build().NpcSkillRows({
            {{"id", 2001}, {"skilllevel", 1}, {"typeattack", 5}},
            {{"id", 449}, {"skilllevel", 1}, {"typeattack", 5}},
            {{"id", 448}, {"skilllevel", 1}, {"typeattack", 5}},
            {{"id", 2002}, {"skilllevel", 1}, {"typeattack", 2}},
        });
        m_info.name = "Wolf";
        // These bytes translate to slots 1, 2 and 0; the 9 is out of range and falls back.
        m_info.attackani1 = 2;
        m_info.attackani2 = 3;
        m_info.attackani3 = 9;
        FakeCharacter& own = m_world.AddOwn(7);
        own.Values().name = "Ayla";
        m_world.Add(8).Values().name = "Bren";
        for (uint32_t id : {7u, 8u}) {
            CHARACTER_VALUES& v = m_world.Character(id)->Values();
            v.hp = v.sp = v.mp = 1000;
            v.position[0] = 3.0f;
        }
        FakeMonster& wolf = m_world.AddMonsterWithId(600);
        wolf.m_info = &m_info;
        wolf.Values().modelIndex = 4;
        g_GameData.m_CharId = 7;
        auto* party = new PARTY_DATA();
        party->memberId = 8;
        g_GameData.m_PartyList.Add(party);
        g_GameData.m_InParty = 1;
    }
    // The monster is the last parameter so that it can default to 600, but on the wire it comes
    // second, before the target.
    void Attack(uint8_t kind, uint32_t target, uint8_t index, uint16_t skill, uint8_t level,
                uint16_t hp, uint16_t sp = 0, uint16_t mp = 0, uint32_t monster = 600) {
        Receive(0x060B, PacketWriter()
                            .U8(kind)
                            .U32(monster)
                            .U32(target)
                            .U8(index)
                            .U16(skill)
                            .U8(level)
                            .U16(hp)
                            .U16(sp)
                            .U16(mp)
                            .Data());
    }
    FakeMonster& Wolf() { return *m_world.Monster(600); }
    // Returns the colours of the numbers shown since the last call and clears them, so a bare call
    // simply discards what has piled up.
    std::vector<uint8_t> Colours() {
        std::vector<uint8_t> colours;
        for (const FakeWorld::Number& n : m_world.m_numbers) {
            colours.push_back(n.colour);
        }
        m_world.m_numbers.clear();
        return colours;
    }

    MONSTER_INFO m_info{};
};

TEST_F(MonsterAttacksTest, AttackSlotPicksSoundEffectAndMotion) {
    struct Case {
        uint8_t index;
        int32_t motionSlots;  // the model's motion slots
        int32_t slot;
    };
    // Index 7 reads the first byte like index 0. In the last case index 1 would give slot 2 and
    // motion 4, which a model with four motion slots, 0 to 3, does not have, so slot 0 is used.
    const std::vector<Case> cases = {{0, 9, 1}, {1, 9, 2}, {2, 9, 0}, {7, 9, 1}, {1, 4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.index});
        m_world.m_motionSlots[600] = c.motionSlots;
        // Both call lists are emptied each round because the checks look at their first entry.
        m_world.m_calls.clear();
        Wolf().ClearCalls();
        Attack(0, 8, c.index, 2001, 5, 1);
        // The sound id carries the slot in its low 16 bits, so slot 1 gives 259 * 65536 + 1 =
        // 16973825.
        EXPECT_EQ(m_world.m_calls.front(),
                  "SoundId " + std::to_string((259u << 16) | static_cast<uint32_t>(c.slot)) +
                      " 10");
        EXPECT_EQ(Wolf().Calls().front(), "PlayAttackEffect " + std::to_string(c.slot));
        EXPECT_EQ(Wolf().Values().motion, c.slot + 2);
        EXPECT_EQ(Wolf().Values().action, 2);
    }
}

TEST_F(MonsterAttacksTest, HitsUseTheLevelOneRecordAndTheMonsterLines) {
    // The packet says level 5, for which there is no row, yet the hit works. HP and MP damage
    // bring one 1301 line and one number each; the SP damage of 0 brings neither.
    Attack(0, 7, 0, 2001, 5, 30, 0, 4);
    EXPECT_EQ(m_world.Character(7)->Values().mp, 996u);
    EXPECT_EQ(TakeLines(), (std::vector<Line>{{1300, 22, 1}, {1301, 22, 2}, {1301, 22, 2}}));
    EXPECT_EQ(Colours(), (std::vector<uint8_t>{0, 2}));
    Attack(1, 8, 0, 2001, 1, 30);
    // The same monster hitting the party member uses other messages and chat type 6.
    EXPECT_EQ(TakeLines(), (std::vector<Line>{{1213, 22, 6}, {1201, 22, 6}}));
    EXPECT_EQ(m_world.Character(8)->Values().hp, 970u);
}

TEST_F(MonsterAttacksTest, OutOfViewMonsterStillDamagesWithHpColouredNumbers) {
    m_world.Character(8)->Values().sp = 3;
    // No monster 999 exists in the world. The damage is applied all the same, but all three
    // numbers take the HP colour 0 and no line is written.
    Attack(0, 8, 0, 2001, 1, 10, 5, 3, 999);
    const CHARACTER_VALUES& v = m_world.Character(8)->Values();
    EXPECT_EQ(v.hp, 990u);
    EXPECT_EQ(v.sp, 0u) << "SP stops at 0";
    EXPECT_EQ(v.mp, 997u);
    EXPECT_EQ(Colours(), (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_TRUE(TakeLines().empty());
}

TEST_F(MonsterAttacksTest, LateSkillsWaitForTheFirstParticleDelay) {
    // The second argument is added unchanged to the delay of the skill, as the last check shows. A
    // 0x060B attack is expected with 200 and a 0x060D one with 500.
    const uint32_t lateA = DelayedHitMs(449, 200);
    Attack(0, 8, 0, 449, 1, 40);
    EXPECT_EQ(m_world.Character(8)->Values().hp, 1000u) << "nothing before the delay";
    EXPECT_EQ(m_world.m_effects.back(),
              "QueueDelayedHit 0 600 8 449 40/0/0 " + std::to_string(lateA));
    Receive(0x060D,
            PacketWriter().U8(0).U32(600).U32(8).U16(448).U8(1).U16(9).U16(0).U16(0).Data());
    EXPECT_EQ(m_world.m_effects.back(),
              "QueueDelayedHit 0 600 8 448 9/0/0 " + std::to_string(DelayedHitMs(448, 500)));
    EXPECT_EQ(DelayedHitMs(448, 500) - DelayedHitMs(448, 0), 500u);
}

TEST_F(MonsterAttacksTest, HealingProjectileSkillHealsTheMonster) {
    Wolf().Values().hp = 100;
    Receive(0x060D,
            PacketWriter().U8(0).U32(600).U32(8).U16(2002).U8(1).U16(20).U16(0).U16(3).Data());
    // The amount of 20 goes to the monster, 100 + 20, although the packet names character 8 as
    // target.
    EXPECT_EQ(Wolf().Values().hp, 120);
    // Healing numbers use colours 3 and 5 where damage to HP and MP uses 0 and 2.
    EXPECT_EQ(Colours(), (std::vector<uint8_t>{3, 5}));
    EXPECT_EQ(m_world.Character(8)->Values().hp, 1000u);
}

TEST_F(MonsterAttacksTest, DamageWithoutKindAndPlainAttacks) {
    // 0x060E has no kind byte and starts with the monster. The own player gets a 1304 line per
    // damaged value.
    Receive(0x060E,
            PacketWriter().U32(600).U32(7).U16(2001).U8(1).U16(10).U16(0).U16(2).Data());
    EXPECT_EQ(TakeLines(), (std::vector<Line>{{1304, 22, 2}, {1304, 22, 2}}));
    EXPECT_EQ(Colours(), (std::vector<uint8_t>{0, 2}));
    Receive(0x060E,
            PacketWriter().U32(600).U32(8).U16(2001).U8(1).U16(10).U16(0).U16(0).Data());
    EXPECT_EQ(TakeLines(), (std::vector<Line>{{1202, 22, 6}}));
    Colours();

    // A plain attack has no skill or level. All three damages are nonzero, so the HP, SP and MP
    // colours 0, 1 and 2 all appear.
    Receive(0x060F, PacketWriter().U32(600).U32(8).U16(10).U16(5).U16(3).Data());
    EXPECT_EQ(Colours(), (std::vector<uint8_t>{0, 1, 2}));
    std::vector<uint16_t> values;
    const CHARACTER_VALUES& v = m_world.Character(8)->Values();
    // Two hits of 10 have reached character 8, one from the second 0x060E and one from 0x060F; the
    // first 0x060E went to player 7.
    EXPECT_EQ(v.hp, 980u);
    EXPECT_EQ(v.sp, 995u);
    EXPECT_EQ(v.mp, 997u);
    EXPECT_EQ(m_world.Character(8)->Calls().back(), "StartDeath");
}

}  // namespace
}  // namespace velmor::test
