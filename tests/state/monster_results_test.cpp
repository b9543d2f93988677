/*
 * Checks what skill results, direct damage, plain attacks and effect ticks do when their target is
 * a monster. The fixture fills in skill rows and puts the player, a party member and a stranger
 * beside one monster, because the chat line and the music depend on who attacked. Tests send a
 * message, then read the monster's HP, the floating numbers, the chat lines and the recorded
 * calls. Several of those readers empty what they return, so each one reports only what happened
 * since it was last called.
 */
#include <gtest/gtest.h>

#include "state/item_types.h"
#include "state/world_link.h"
#include "tables/datafile/monster_info.h"
#include "tests/state/combat_fixture.h"

namespace velmor::test {
namespace {

using Strings = std::vector<std::string>;

// The player 7 with the party member 8 and the stranger 9 beside the monster 500.
class MonsterResultsTest : public CombatTest {
protected:
    // HP 20 and height 2.5 are the starting figures behind the sums and number heights in the
    // tests below. The skill ids match the rows loaded here, and one with no row, such as 4444,
    // counts as unknown.
    MonsterResultsTest() {
        Build().Character(7).SkillRows({
            {{"id", 1960}, {"skilllevel", 1}, {"typeattack", 1}, {"multiattack", 1}},
            {{"id", 627}, {"skilllevel", 1}, {"typeattack", 4}},
            {{"id", 728}, {"skilllevel", 1}, {"typeattack", 1}, {"multiattack", 1}},
            {{"id", 1961}, {"skilllevel", 1}, {"typeattack", 4}},  // a healing effect
            {{"id", 1962}, {"skilllevel", 1}, {"typeattack", 1}},
        });
        m_info.name = "Boar";
        FakeCharacter& own = m_world.AddOwn(7);
        own.Values().name = "Ayla";
        m_world.Add(8).Values().name = "Bren";
        m_world.Add(9).Values().name = "Cato";
        FakeMonster& monster = m_world.AddMonsterWithId(500);
        monster.m_info = &m_info;
        monster.Values().hp = 20;
        monster.Values().height = 2.5f;
        monster.Values().position = {4.0f, 0.0f, 4.0f};
        // Character 8 counts as a party member only through this entry together with m_InParty.
        // Character 9 gets no entry and so stays a stranger.
        auto* party = new PARTY_DATA();
        party->memberId = 8;
        g_GameData.m_PartyList.Add(party);
        g_GameData.m_InParty = 1;
    }
    // Sends a skill result aimed at monster 500 with skill level 1, the level of the rows loaded
    // above. The two amounts after hp are zero, so only HP is involved.
    void Result(uint8_t kind, uint32_t caster, uint16_t skill, uint16_t hp = 5) {
        Receive(0x0517, PacketWriter()
                            .U8(kind)
                            .U32(caster)
                            .U32(500)
                            .U16(skill)
                            .U8(1)
                            .U16(hp)
                            .U16(0)
                            .U16(0)
                            .Data());
    }
    // Clears the whole call list and not just the music entry, so a test that needs other world
    // calls has to read them before asking.
    bool MusicStarted() {
        const bool started = std::find(m_world.m_calls.begin(), m_world.m_calls.end(),
                                       "BattleMusic") != m_world.m_calls.end();
        m_world.m_calls.clear();
        return started;
    }
    FakeMonster& Boar() { return *m_world.Monster(500); }
    // Returns each floating number as colour and height, in the order shown, and empties the list.
    // Colours 0, 1 and 2 mark lost HP, SP and MP, and 3, 4 and 5 the same three when restored.
    std::vector<std::pair<uint8_t, float>> Numbers() {
        std::vector<std::pair<uint8_t, float>> out;
        for (const FakeWorld::Number& n : m_world.m_numbers) {
            EXPECT_EQ(n.id, 0u) << "never sized as the player's";
            out.emplace_back(n.colour, n.height);
        }
        m_world.m_numbers.clear();
        return out;
    }

    MONSTER_INFO m_info{};
};

// Music needs both conditions: the caster is the player and the zone is not of kind 3. The last
// step leaves kind 3 again, so the silence there comes from the caster, 8.
TEST_F(MonsterResultsTest, PlayerResultsStartBattleMusicOutsideKindThreeZones) {
    Result(0, 7, 1960);
    EXPECT_TRUE(MusicStarted());
    m_world.m_zoneKind = 3;
    Result(0, 7, 1960);
    EXPECT_FALSE(MusicStarted());
    m_world.m_zoneKind = 2;
    Result(0, 8, 1960);
    EXPECT_FALSE(MusicStarted()) << "only the player's own results";
}

TEST_F(MonsterResultsTest, KindTwelveTellsOnlyTheAttackingPlayerButShowsToEveryone) {
    Result(12, 8, 1960);
    EXPECT_EQ(Boar().Calls().front(), "AttachEffect 294 0 0");
    for (const Line& l : TakeLines()) {
        EXPECT_NE(std::get<0>(l), 10119);
    }
    Boar().ClearCalls();
    Result(12, 7, 1960);
    EXPECT_EQ(Boar().Calls().front(), "AttachEffect 294 0 0");
    const std::vector<Line> own = TakeLines();
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(own.front(), (Line{10119, 36, 54}));
}

// Skill 627 must flash before any other effect is recorded. For skill 728 the motion depends on
// the group of the item type in equipment slot 5: groups 11 and 14 use motion 107, group 13 uses
// 106.
TEST_F(MonsterResultsTest, FlashAndRangedMotionsOfSpecialSkills) {
    Result(4, 9, 627);
    ASSERT_FALSE(m_world.m_effects.empty());
    EXPECT_EQ(m_world.m_effects.front(), "LightFlash");
    const std::vector<std::pair<uint8_t, int>> groups = {{11, 107}, {14, 107}, {13, 106}};
    for (const auto& [group, motion] : groups) {
        SCOPED_TRACE(int{group});
        // Looks for the first item type that belongs to the wanted group, so the test does not
        // depend on particular type numbers. Zero means none was found, and the assertion after
        // the loop stops the test in that case.
        uint8_t type = 0;
        for (int t = 1; t < 256 && type == 0; ++t) {
            if (GetItemTypeGroup(static_cast<uint8_t>(t)) == group) {
                type = static_cast<uint8_t>(t);
            }
        }
        ASSERT_NE(type, 0);
        FakeCharacter& caster = *m_world.Character(9);
        caster.Values().equipType[5] = type;
        caster.ClearCalls();
        Result(0, 9, 728);
        const Strings& calls = caster.Calls();
        EXPECT_NE(std::find(calls.begin(), calls.end(), "StartActionMotion 2 " +
                                                            std::to_string(motion)),
                  calls.end());
        EXPECT_EQ(caster.Values().state, 2);
    }
}

TEST_F(MonsterResultsTest, DamageWithoutKindLinesOnlyForHp) {
    auto send = [this](uint32_t attacker, uint8_t level, uint16_t hp, uint16_t sp, uint16_t mp) {
        Receive(0x051A, PacketWriter()
                            .U32(attacker)
                            .U32(500)
                            .U16(1962)
                            .U8(level)
                            .U16(hp)
                            .U16(sp)
                            .U16(mp)
                            .Data());
    };
    // Level 100 and the absent attacker 555 must each be dropped completely. The exact lists
    // compared after the next message would also reveal a line or number left over from these two.
    send(7, 100, 5, 0, 0);
    send(555, 1, 5, 0, 0);
    EXPECT_EQ(Boar().Values().hp, 20) << "both must be there and not an NPC skill";
    // HP goes from 20 to 15. Each of the three amounts shows a number, but only the HP loss writes
    // a chat line.
    send(7, 1, 5, 3, 2);
    EXPECT_EQ(Boar().Values().hp, 15);
    EXPECT_EQ(TakeLines(), (std::vector<Line>{{1105, 22, 1}}));
    EXPECT_EQ(Numbers(), (std::vector<std::pair<uint8_t, float>>{{0, 2.5f}, {1, 2.5f}, {2, 2.5f}}));
    // A party member's damage uses another line and type, 1202 and 6, than the player's 1105 and
    // 1. HP is signed and goes from 15 to -15.
    send(8, 1, 30, 0, 0);
    EXPECT_EQ(TakeLines(), (std::vector<Line>{{1202, 22, 6}}));
    EXPECT_EQ(Boar().Values().hp, -15) << "no floor: the server reports the death";
    EXPECT_EQ(m_world.Character(8)->Calls().back(), "PlayLevelUp");
}

// All amounts are zero, so no number appears, yet the monster is already marked as dying and the
// attack still has to set off its death motion. The handler must not return early on zero damage.
TEST_F(MonsterResultsTest, PlainAttackWithZeroAmountsStillAsksForTheDeath) {
    Boar().Values().dying = 1;
    Receive(0x051B, PacketWriter().U32(9).U32(500).U16(0).U16(0).U16(0).Data());
    EXPECT_TRUE(Numbers().empty());
    EXPECT_EQ(Boar().Values().action, 4) << "Die started the death motion";
    EXPECT_EQ(m_world.Character(9)->Calls(), Strings{"PlayLevelUp"});
}

// The skill's row decides the sign: 1961 adds HP and 1962 takes it off. HP runs 20, 30, 40, then
// 40 - 50 = -10. An amount of zero shows no number, so the first tick gives two numbers and the
// second, with MP 6, gives three.
TEST_F(MonsterResultsTest, EffectTicksOnMonsters) {
    auto tick = [this](uint16_t skill, uint16_t hp, uint16_t sp, uint16_t mp) {
        Receive(0x0607,
                PacketWriter().U32(500).U16(skill).U8(1).U16(hp).U16(sp).U16(mp).Data());
    };
    tick(1961, 10, 4, 0);
    EXPECT_EQ(Boar().Values().hp, 30);
    EXPECT_EQ(Numbers(), (std::vector<std::pair<uint8_t, float>>{{3, 2.5f}, {4, 2.5f}}));
    tick(1961, 10, 4, 6);
    EXPECT_EQ(Numbers(),
              (std::vector<std::pair<uint8_t, float>>{{3, 2.5f}, {4, 2.5f}, {5, 2.5f}}));
    tick(1962, 50, 0, 1);
    EXPECT_EQ(Boar().Values().hp, -10);
    EXPECT_EQ(Numbers(), (std::vector<std::pair<uint8_t, float>>{{0, 2.5f}, {2, 2.5f}}));
    // With no row for 4444 the handler cannot tell healing from damage, so the 50 must not be
    // applied either way.
    tick(4444, 50, 0, 0);
    EXPECT_EQ(Boar().Values().hp, -10) << "an unknown skill changes nothing";
}

}  // namespace
}  // namespace velmor::test
