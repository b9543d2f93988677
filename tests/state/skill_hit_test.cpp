/*
 * Applies skill hits to a fake world and checks what they leave behind: hit points, message lines,
 * floating numbers and the calls recorded on characters and monsters. The fixture puts a player, a
 * party member, a stranger and a monster in view together with the skill rows, and the tests call
 * the three hit functions of the global game state directly. Within a test the hits build on each
 * other, so an expected hp often starts from the previous hit's result. Lines and numbers pile up
 * until they are taken, so they have to be drained between hits.
 */
#include <gtest/gtest.h>

#include "state/skill_hits.h"
#include "tests/state/combat_fixture.h"

namespace velmor::test {
namespace {

using Strings = std::vector<std::string>;

// The player 7, the party member 8, the stranger 9; the monster 500 of monster row 60.
class SkillHitTest : public CombatTest {
protected:
    SkillHitTest() {
        // The typeattack value picks the direction of a hit: row 1900 with 1 takes hp away, row
        // 1905 with 2 gives it back.
        Build()
            .Character(7)
            .SkillRows({{{"id", 1900}, {"skilllevel", 1}, {"typeattack", 1}},
                        {{"id", 1905}, {"skilllevel", 1}, {"typeattack", 2}},
                        {{"id", 1976}, {"skilllevel", 1}, {"typeattack", 1}, {"type", 76}},
                        {{"id", 778}, {"skilllevel", 1}, {"typeattack", 1}}})
            .NpcSkillRows({{{"id", 30}, {"skilllevel", 1}, {"typeattack", 1}},
                           {{"id", 31}, {"skilllevel", 1}, {"typeattack", 2}}})
            .MonsterRows({{{"id", 60}}});
        for (uint32_t id : {7u, 8u, 9u}) {
            FakeCharacter& c = id == 7 ? m_world.AddOwn(id) : m_world.Add(id);
            c.Values().hp = c.Values().sp = c.Values().mp = 100;
        }
        // Keeps the stranger off the player's spot so that the push of the control skill has a
        // direction to take.
        m_world.Character(9)->Values().position[2] = 3.0f;
        auto* party = new PARTY_DATA();
        // Being in this list separates 8 from the stranger 9: a monster's avoided skill on 8 gives
        // a line, while its miss on 9 gives none.
        party->memberId = 8;
        g_GameData.m_PartyList.Add(party);
        FakeMonster& monster = m_world.AddMonsterWithId(500);
        monster.Values().hp = 50;
        monster.Values().height = 2.5f;
        monster.Values().position = {4.0f, 1.0f, 4.0f};
        // The lookup needs row 60, so the rows must be built before the monster is set up.
        monster.m_info = g_GameData.m_DataFile.GetMonsterInfo(60);
    }
    // Returns the colours in the order the numbers appeared and empties the list. Some tests call
    // it only for the emptying.
    std::vector<uint8_t> Colours() {
        std::vector<uint8_t> colours;
        for (const FakeWorld::Number& n : m_world.m_numbers) {
            colours.push_back(n.colour);
        }
        m_world.m_numbers.clear();
        return colours;
    }
};

TEST_F(SkillHitTest, ACharactersSkillOnACharacter) {
    CGameData& game = g_GameData;
    std::vector<SSkillHitCall> calls;
    SkillHitWatch() = [&](const SSkillHitCall& call) { calls.push_back(call); };
    game.ApplyCharacterSkillHit(1900, 1, 7, 9, 1, 30, 0, 200);
    // The callback holds a reference to the local vector, so it must be gone before the test
    // returns.
    SkillHitWatch() = nullptr;
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].skillId, 1900);
    EXPECT_EQ(calls[0].kind, 1);
    FakeCharacter& target = *m_world.Character(9);
    EXPECT_EQ(target.Values().hp, 70u);
    // Taking 200 from 100 stops at 0. The zero amount between 30 and 200 gives neither a line nor
    // a number, hence two of both, with colours 0 and 2 for the first and third amounts.
    EXPECT_EQ(target.Values().mp, 0u);
    EXPECT_EQ(TakeLines(), (std::vector<Line>{{1102, 22, 1}, {1102, 22, 1}}));
    EXPECT_EQ(Colours(), (std::vector<uint8_t>{0, 2}));
    EXPECT_EQ(target.Calls(), Strings{"StartDeath"});
    EXPECT_EQ(m_world.Character(7)->Calls(), Strings{"PlayLevelUp"});

    // A control skill on the player; a heal in the party.
    game.ApplyCharacterSkillHit(1976, 0, 9, 7, 1, 5, 0, 0);
    EXPECT_EQ(game.m_ControlModeC, 1);
    // The push is a unit vector from the caster at z 3 towards the player, so z is -1 and not -3.
    EXPECT_FLOAT_EQ(game.m_PushDirection.z, -1.0f);
    EXPECT_EQ(TakeLines(), (std::vector<Line>{{1301, 22, 2}}));
    game.ApplyCharacterSkillHit(1905, 0, 9, 8, 1, 5, 6, 0);
    // The heal adds 5 to the starting 100 and is not held at that value.
    EXPECT_EQ(m_world.Character(8)->Values().hp, 105u);
    EXPECT_EQ(TakeLines(), (std::vector<Line>{{1205, 22, 6}, {1205, 22, 6}}));
    Colours();
}

TEST_F(SkillHitTest, FailuresMissesAndMissingPartsChangeNothing) {
    CGameData& game = g_GameData;
    struct Case {
        const char* what;
        uint16_t skill;
        uint8_t kind;
        uint32_t caster, target;
        std::vector<Line> lines;
    };
    // Ids 70 and 90 are not in the world and 1999 has no row. Skill 778 does have a damaging row,
    // so it is skipped for its id. Only the failure, kind 5, says something.
    const std::vector<Case> cases = {
        {"a miss", 1900, 2, 7, 9, {}},
        {"skill 778 with a hit", 778, 0, 7, 9, {}},
        {"a failure", 1900, 5, 7, 9, {{312, 33, 1}}},
        {"a caster out of view", 1900, 0, 70, 9, {}},
        {"a target out of view", 1900, 0, 7, 90, {}},
        {"an unknown skill", 1999, 0, 7, 9, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game.ApplyCharacterSkillHit(c.skill, c.kind, c.caster, c.target, 1, 40, 0, 0);
        EXPECT_EQ(TakeLines(), c.lines);
        EXPECT_EQ(m_world.Character(9)->Values().hp, 100u);
        EXPECT_TRUE(m_world.m_numbers.empty());
    }
}

TEST_F(SkillHitTest, ACharactersSkillOnAMonsterHasNoFloorAndChecksTheDeath) {
    CGameData& game = g_GameData;
    FakeMonster& monster = *m_world.Monster(500);
    game.ApplyMonsterSkillHit(1900, 0, 7, 500, 1, 80, 3, 0);
    // 50 less 80 stays at -30, unlike the character's mp, which stops at 0.
    EXPECT_EQ(monster.Values().hp, -30);
    EXPECT_EQ(TakeLines(), (std::vector<Line>{{1101, 22, 1}, {1101, 22, 1}}));
    ASSERT_EQ(m_world.m_numbers.size(), 2u);
    EXPECT_FLOAT_EQ(m_world.m_numbers[0].height, 2.5f);
    EXPECT_FLOAT_EQ(m_world.m_numbers[0].position.x, 4.0f);
    EXPECT_EQ(Colours(), (std::vector<uint8_t>{0, 1}));
    EXPECT_EQ(m_world.Character(7)->Calls(), Strings{"PlayLevelUp"});

    monster.Values().dying = 1;
    game.ApplyMonsterSkillHit(1900, 1, 8, 500, 1, 10, 0, 0);
    EXPECT_EQ(TakeLines(), (std::vector<Line>{{1201, 22, 6}}));
    EXPECT_EQ(monster.Calls(), Strings{"StartDeathMotion"});

    // The previous hit took hp from -30 to -40, so healing 45 ends at 5.
    game.ApplyMonsterSkillHit(1905, 0, 7, 500, 1, 45, 0, 0);
    EXPECT_EQ(monster.Values().hp, 5);
    EXPECT_EQ(TakeLines(), (std::vector<Line>{{1104, 22, 1}}));
    // Drops the numbers of the last two hits, which would otherwise stand before the stranger's.
    Colours();
    game.ApplyMonsterSkillHit(1905, 0, 9, 500, 1, 45, 0, 0);
    EXPECT_TRUE(TakeLines().empty()) << "a stranger's heal";
    EXPECT_EQ(Colours(), (std::vector<uint8_t>{3}));
}

TEST_F(SkillHitTest, AMonstersSkillOnACharacter) {
    CGameData& game = g_GameData;
    game.ApplyMonsterHitOnCharacter(30, 0, 500, 7, 1, 20, 0, 500);
    FakeCharacter& own = *m_world.Character(7);
    EXPECT_EQ(own.Values().hp, 80u);
    EXPECT_EQ(own.Values().mp, 0u);
    EXPECT_EQ(TakeLines(), (std::vector<Line>{{1301, 22, 2}, {1301, 22, 2}}));
    // The death starts with 80 hp left and kind 0; it is mp that has run out, 500 being taken from
    // 100.
    EXPECT_EQ(own.Calls(), Strings{"StartDeath"});
    Colours();

    struct Case {
        const char* what;
        uint16_t skill;
        uint8_t kind;
        uint32_t target;
        std::vector<Line> lines;
    };
    const std::vector<Case> cases = {
        {"missed on the player", 30, 2, 7, {{1307, 22, 1}}},
        {"avoided in the party", 30, 3, 8, {{1208, 22, 6}}},
        {"missed on a stranger", 30, 2, 9, {}},
        {"a failure", 30, 5, 7, {}},
        {"skill 778", 778, 0, 7, {}},
        {"a heal changes nothing", 31, 0, 7, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game.ApplyMonsterHitOnCharacter(c.skill, c.kind, 500, c.target, 1, 20, 0, 0);
        EXPECT_EQ(TakeLines(), c.lines);
        EXPECT_EQ(own.Values().hp, 80u);
    }
}

}  // namespace
}  // namespace velmor::test
