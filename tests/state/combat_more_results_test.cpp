/*
 * Feeds hand-built combat packets to the client's handlers and checks what they leave behind:
 * changed points, floating numbers, combat lines, sounds, motions and projectiles. The fixture
 * fills the skill tables, places three characters with 1000 of each point and puts one of them in
 * the player's party, so that the same packet can be tried in different roles. Tests send through
 * Receive, then read the traces from m_world, g_GameData and the line queue. Those traces pile up,
 * so a test that sends several packets has to clear or drain them in between.
 */
#include <tuple>

#include <gtest/gtest.h>

#include "state/world_link.h"
#include "tests/state/combat_fixture.h"

namespace velmor::test {
namespace {

using Strings = std::vector<std::string>;

// The player 7, the party member 8, the stranger 9.
class CombatMoreTest : public CombatTest {
protected:
    // Only 1920 is also learned by the player, at level 1. The double-hit failure test needs that
    // entry, because the reuse delay is kept in the player's skill list and not in the skill rows.
    CombatMoreTest() {
        Build().Character(7).Skill(1920, 1).SkillRows({
            // A double-hit weapon skill and a double-hit skill of the skill stance.
            {{"id", 1920},
             {"skilllevel", 1},
             {"typeattack", 1},
             {"multiattack", 1},
             {"resettime", 10},
             {"sp", 30},
             {"mp", 20}},
            {{"id", 1921}, {"skilllevel", 1}, {"typeattack", 1}, {"ani", 1}},
            // A healing effect (type 4) and a lasting damage (type 1).
            {{"id", 1930}, {"skilllevel", 1}, {"typeattack", 4}},
            {{"id", 1931}, {"skilllevel", 1}, {"typeattack", 1}},
            // Attributes for row 103.
            {{"id", 1941}, {"skilllevel", 1}, {"typeattack", 1}, {"attribtype", 1}},
            {{"id", 1942}, {"skilllevel", 1}, {"typeattack", 1}, {"attribtype", 2}},
            {{"id", 1943}, {"skilllevel", 1}, {"typeattack", 1}, {"attribtype", 3}},
            {{"id", 1944}, {"skilllevel", 1}, {"typeattack", 1}, {"attribtype", 4}},
            {{"id", 1945}, {"skilllevel", 1}, {"typeattack", 1}, {"attribtype", 9}},
            {{"id", 1950}, {"skilllevel", 1}, {"typeattack", 1}, {"ani", 1}},
        });
        // The tests reach this row by sending level 100 with the skill id; level 1 looks an id up
        // among the ordinary skill rows.
        Build().NpcSkillRows({{{"id", 30}, {"skilllevel", 1}, {"typeattack", 1}}});
        FakeCharacter& own = m_world.AddOwn(7);
        own.Values().name = "Ayla";
        FakeCharacter& member = m_world.Add(8);
        member.Values().name = "Bren";
        member.Values().position[2] = 2.0f;
        FakeCharacter& stranger = m_world.Add(9);
        stranger.Values().name = "Cato";
        stranger.Values().position[0] = 2.0f;
        // Equal round starting points let the tests read a loss or gain directly: 990 after a
        // packet means a loss of 10.
        for (uint32_t id : {7u, 8u, 9u}) {
            CHARACTER_VALUES& v = m_world.Character(id)->Values();
            v.hp = v.sp = v.mp = 1000;
        }
        // Character 8 gets the party lines of the tests below through this entry, while 9 stays
        // out of the list and gets none for the same tick.
        auto* party = new PARTY_DATA();
        party->memberId = 8;
        g_GameData.m_PartyList.Add(party);
        g_GameData.m_InParty = 1;
        // The double-hit test finds this time again as the skill's lastTick.
        m_clock.SetMilliseconds(5000);
    }

    // Returns the colours in the order the numbers appeared and clears nothing, so a second call
    // also sees the older numbers unless m_numbers was emptied first.
    std::vector<uint8_t> Colours() const {
        std::vector<uint8_t> colours;
        for (const FakeWorld::Number& n : m_world.m_numbers) {
            colours.push_back(n.colour);
        }
        return colours;
    }
    // Sends one effect tick. The packet names no attacker, only the target, the skill with its
    // level and the three amounts; whether they are added or subtracted depends on the skill's
    // row.
    void Tick(uint32_t target, uint16_t skill, uint8_t level, uint16_t hp, uint16_t sp,
              uint16_t mp) {
        Receive(0x050F,
                PacketWriter().U32(target).U16(skill).U8(level).U16(hp).U16(sp).U16(mp).Data());
    }
};

TEST_F(CombatMoreTest, EffectTicksHealOrHurtWithTheirOwnLines) {
    struct Case {
        const char* what;
        uint32_t target;
        uint16_t skill;
        std::vector<Line> lines;
        std::vector<uint8_t> colours;
        int64_t hpChange;
    };
    // Each tick carries 40 HP, 0 SP and 7 MP. The zero SP yields neither line nor number, which is
    // why two of each are expected. Gains use colours 3 and 5 for HP and MP, losses 0 and 2.
    const std::vector<Case> cases = {
        {"a heal on a party member", 8, 1930, {{1206, 22, 6}, {1206, 22, 6}}, {3, 5}, 40},
        {"a heal on the player", 7, 1930, {{1103, 22, 1}, {1103, 22, 1}}, {3, 5}, 40},
        {"a heal on a stranger", 9, 1930, {}, {3, 5}, 40},
        {"damage on the player", 7, 1931, {{1308, 22, 2}, {1308, 22, 2}}, {0, 2}, -40},
        {"damage on a party member", 8, 1931, {{1211, 22, 6}, {1211, 22, 6}}, {0, 2}, -40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_world.m_numbers.clear();
        FakeCharacter& target = *m_world.Character(c.target);
        // Without this reset the second case on the same character would start from the result of
        // the first, and the difference from 1000 would be wrong.
        target.Values().hp = 1000;
        target.ClearCalls();
        Tick(c.target, c.skill, 1, 40, 0, 7);
        EXPECT_EQ(TakeLines(), c.lines);
        EXPECT_EQ(Colours(), c.colours);
        // Widening to a signed type first lets a loss come out negative: 960 - 1000 is -40 and
        // does not wrap around.
        EXPECT_EQ(int64_t{target.Values().hp} - 1000, c.hpChange);
    }
    // The map gathers entries over the whole loop. The heals on 7, 8 and 9 leave none, so 9 is
    // missing from it although it was ticked.
    EXPECT_EQ(m_world.m_killerKinds, (std::map<uint32_t, uint8_t>{{7, 100}, {8, 100}}))
        << "only the damage ticks name the effect as the killer";
    // The calls were last cleared before the final case, so this shows the damage tick on 8 alone:
    // a death check and no hit reaction.
    EXPECT_EQ(m_world.Character(8)->Calls(), Strings{"StartDeath"});
}

TEST_F(CombatMoreTest, EffectTicksOfNpcSkillsReactUnlessDeadAndUnknownSkillsChangeNothing) {
    FakeCharacter& member = *m_world.Character(8);
    Tick(8, 30, 100, 10, 0, 0);
    EXPECT_EQ(member.Calls(), (Strings{"PlayHitReaction", "StartDeath"}));
    member.ClearCalls();
    // A character already reported dead still loses its points and gets the death check, but no
    // longer plays the reaction.
    member.m_deathReported = true;
    Tick(8, 30, 100, 10, 0, 0);
    EXPECT_EQ(member.Calls(), Strings{"StartDeath"});
    member.ClearCalls();
    // The first packet names a skill without a row, the second a character that is not in the
    // world. Neither may touch 8, so its HP stays at 1000 - 10 - 10 = 980 from the two ticks
    // above.
    Tick(8, 4444, 1, 10, 0, 0);
    Tick(4444, 1930, 1, 10, 0, 0);
    EXPECT_TRUE(member.Calls().empty());
    EXPECT_EQ(member.Values().hp, 980u);
}

// Kind 6 is a failure, yet the handler still goes through the attack: it stores the pending hits,
// starts the motion and begins the reuse delay. The single-hit results of 0x0511 stop after the
// failure line.
TEST_F(CombatMoreTest, DoubleHitFailureStillStoresBothHitsAndStartsTheFullDelay) {
    CGameData& game = g_GameData;
    game.m_SP = 10;
    game.m_MP = 50;
    game.m_AbilityBonus19 = 4;  // a reduction 0x0512 ignores
    game.m_AttackStance = 1;
    FakeCharacter& own = *m_world.Character(7);
    // With this flag set, a failed 0x0511 leaves m_AttackStance alone. Here the stance must still
    // drop to 0.
    own.m_keepsCombatFlags = true;  // no keep rule for the double hit
    Receive(0x0512, PacketWriter()
                        .U8(6)
                        .U32(7)
                        .U32(9)
                        .U16(1920)
                        .U8(1)
                        .U16(11)
                        .U16(12)
                        .U16(13)
                        .U16(21)
                        .U16(22)
                        .U16(23)
                        .Data());
    EXPECT_EQ(TakeLines(), (std::vector<Line>{{214, 33, 4}})) << "no heading for a failure";
    // Skill 1920 costs 30 SP and 20 MP. The player has 10 and 50, so only the SP falls short.
    EXPECT_EQ(MsgParams::ParamCountry, 1) << "only the SP is short";
    ASSERT_EQ(m_world.m_doubleHits.size(), 1u);
    const DOUBLE_PENDING_HIT& hit = m_world.m_doubleHits[0].second;
    EXPECT_EQ(m_world.m_doubleHits[0].first, 7u);
    EXPECT_EQ(hit.onCharacter, 1);
    EXPECT_EQ(hit.targetId, 9u);
    EXPECT_EQ((std::vector<uint16_t>{hit.first[0], hit.first[1], hit.first[2], hit.second[0],
                                     hit.second[1], hit.second[2]}),
              (std::vector<uint16_t>{11, 12, 13, 21, 22, 23}));
    EXPECT_EQ(hit.kind, 6);
    EXPECT_EQ(own.Values().state, 2) << "the attack motion";
    const SKILL_DATA* skill = game.m_Skills[0];
    // A resettime of 10 becomes 10000 ms in full; the bonus of 4 set above takes nothing off.
    EXPECT_EQ(skill->reuseTime, 10000u);
    EXPECT_EQ(skill->lastTick, 5000u);
    EXPECT_EQ(game.m_AttackStance, 0u);
    EXPECT_EQ(m_world.Character(9)->Values().hp, 1000u) << "the points wait for the hit";
}

// Row 1921 has no multiattack, so nothing is stored as a double hit and the caster plays the skill
// motion instead.
TEST_F(CombatMoreTest, DoubleHitOfOtherSubKindsTakesTheSkillStance) {
    Receive(0x0512, PacketWriter()
                        .U8(0)
                        .U32(8)
                        .U32(9)
                        .U16(1921)
                        .U8(1)
                        .U16(1)
                        .U16(0)
                        .U16(0)
                        .U16(1)
                        .U16(0)
                        .U16(0)
                        .Data());
    EXPECT_TRUE(m_world.m_doubleHits.empty());
    const Strings& calls = m_world.Character(8)->Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "StartActionMotion 9 90"), calls.end());
    EXPECT_EQ(TakeLines(), (std::vector<Line>{{1300, 22, 6}}));
}

// The constructor adds no row for skill 193. The 50 HP of the packet show up neither in the shot
// nor in the stored hit, whose amounts are all 0 with kind 100, and the target keeps its 1000.
TEST_F(CombatMoreTest, VolleySkillFiresItsFixedRowsWithAnEmptyPendingHit) {
    Receive(0x0513, PacketWriter()
                        .U8(0)
                        .U32(8)
                        .U32(9)
                        .U16(193)
                        .U8(1)
                        .U16(50)
                        .U16(0)
                        .U16(0)
                        .Data());
    ASSERT_EQ(m_world.m_shots.size(), 1u);
    const IWorldView::PROJECTILE_SHOT& shot = m_world.m_shots[0];
    EXPECT_EQ(std::tuple(shot.type, shot.row, shot.hitRow, shot.skillId, shot.attackerId,
                         shot.onCharacter, shot.targetId, shot.hp, shot.count),
              std::tuple(0, 56, 104, uint16_t{193}, 8u, uint8_t{1}, 9u, uint16_t{0}, 1));
    EXPECT_EQ(shot.effectName, nullptr);
    const Strings& calls = m_world.Character(8)->Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "StorePendingHit 1 9 0 0 0 100"), calls.end());
    EXPECT_EQ(m_world.Character(8)->Values().state, 2);
    EXPECT_EQ(m_world.Character(9)->Values().hp, 1000u);
}

// The effect id follows the row's attribtype, but not in numeric order: 1 to 4 give 2, 0, 3 and 1,
// and the out-of-range 9 gives 4.
TEST_F(CombatMoreTest, ProjectileResultsShowTheAttributeRow) {
    const std::vector<std::pair<uint16_t, int>> cases = {
        {1941, 2}, {1942, 0}, {1943, 3}, {1944, 1}, {1945, 4}};
    for (const auto& [skill, effectId] : cases) {
        SCOPED_TRACE(skill);
        FakeCharacter& target = *m_world.Character(9);
        target.ClearCalls();
        Receive(0x0513, PacketWriter()
                            .U8(0)
                            .U32(8)
                            .U32(9)
                            .U16(skill)
                            .U8(1)
                            .U16(5)
                            .U16(0)
                            .U16(0)
                            .Data());
        // Stops before front() is called on an empty list, which would be undefined.
        ASSERT_FALSE(target.Calls().empty());
        EXPECT_EQ(target.Calls().front(), "AttachEffect 103 " + std::to_string(effectId));
    }
}

TEST_F(CombatMoreTest, DamageWithoutKindNeedsBothAndNoNpcSkill) {
    FakeCharacter& stranger = *m_world.Character(9);
    auto send = [this](uint32_t attacker, uint32_t target, uint8_t level) {
        Receive(0x0514, PacketWriter()
                            .U32(attacker)
                            .U32(target)
                            .U16(1931)
                            .U8(level)
                            .U16(30)
                            .U16(0)
                            .U16(5)
                            .Data());
    };
    // Level 100 makes 1931 an NPC skill: the target reacts, but no points are taken and no number
    // appears.
    send(7, 9, 100);
    EXPECT_EQ(stranger.Values().hp, 1000u);
    EXPECT_EQ(stranger.Calls(), Strings{"PlayHitReaction"});
    EXPECT_TRUE(m_world.m_numbers.empty());

    // HP drops from 1000 to 970 and MP to 995. The SP amount is 0, so there are two lines and two
    // numbers, not three.
    send(7, 9, 1);
    EXPECT_EQ(stranger.Values().hp, 970u);
    EXPECT_EQ(stranger.Values().mp, 995u);
    EXPECT_EQ(TakeLines(), (std::vector<Line>{{1105, 22, 1}, {1105, 22, 1}}));
    EXPECT_EQ(Colours(), (std::vector<uint8_t>{0, 2}));
    EXPECT_EQ(m_world.Character(7)->Calls().back(), "PlayLevelUp");

    send(9, 7, 1);
    EXPECT_EQ(TakeLines(), (std::vector<Line>{{1304, 22, 2}, {1304, 22, 2}}));
    // When the player is both attacker and target, the lines are a pair of their own, not those of
    // either role above.
    send(7, 7, 1);
    EXPECT_EQ(TakeLines(), (std::vector<Line>{{1310, 22, 2}, {1310, 22, 2}}));
}

TEST_F(CombatMoreTest, PlainAttackFromOutOfViewStillDamages) {
    FakeCharacter& member = *m_world.Character(8);
    // No character 555 exists. The target's losses and numbers do not depend on finding the
    // attacker; only the attacker's own animation does.
    Receive(0x0515, PacketWriter().U32(555).U32(8).U16(10).U16(5).U16(3).Data());
    EXPECT_EQ(member.Values().hp, 990u);
    EXPECT_EQ(member.Values().sp, 995u);
    EXPECT_EQ(member.Values().mp, 997u);
    EXPECT_EQ(Colours(), (std::vector<uint8_t>{0, 1, 2}));
    EXPECT_EQ(member.Calls(), Strings{"StartDeath"}) << "no level-up without the attacker";
    EXPECT_TRUE(TakeLines().empty());

    Receive(0x0515, PacketWriter().U32(9).U32(8).U16(1).U16(0).U16(0).Data());
    EXPECT_EQ(m_world.Character(9)->Calls(), Strings{"PlayLevelUp"});
}

TEST_F(CombatMoreTest, UntargetedResultsOutsideTheirKindsOnlyFail) {
    auto send = [this](uint8_t kind, uint32_t caster) {
        Receive(0x0541, PacketWriter()
                            .U8(kind)
                            .U32(caster)
                            .U32(0)
                            .U16(1950)
                            .U8(1)
                            .U16(0)
                            .U16(0)
                            .U16(0)
                            .U8(0)
                            .Data());
    };
    // These kinds end in the error sound and must not start a motion on the player.
    for (uint8_t kind : {5, 11, 14, 255}) {
        SCOPED_TRACE(int{kind});
        send(kind, 7);
        EXPECT_EQ(Played(), Strings{"ui_error001.wav"});
        EXPECT_TRUE(m_world.Character(7)->Calls().empty());
    }
    // Drops the lines left by the failures, so that the first comparison below sees only its own.
    TakeLines();
    for (uint8_t kind : {0, 4, 12, 13}) {
        SCOPED_TRACE(int{kind});
        m_world.Character(8)->ClearCalls();
        send(kind, 8);
        EXPECT_EQ(TakeLines(), (std::vector<Line>{{1300, 22, 6}}));
        EXPECT_EQ(m_world.Character(8)->Calls().back(), "StartActionMotion 9 90");
        EXPECT_EQ(Played(), Strings{"fx36.wav"});
    }
}

}  // namespace
}  // namespace velmor::test
