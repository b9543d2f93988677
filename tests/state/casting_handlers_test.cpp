/*
 * Sends cast, item-use and status packets through Receive and checks the traces they leave: the
 * caster's direction, target and logged calls, the sounds played, and the bar in
 * g_GameData.m_CastingBar. The fixture's constructor supplies the skill rows, the placed
 * characters and monster, and a stopped clock, on which the expected directions, bar lengths and
 * start tick depend. The table tests run their cases in one shared world, so each round clears the
 * logs and the bar before its packet. Played() drains the sound log as it reads, so a round sees
 * just its own sounds.
 */
#include <gtest/gtest.h>

#include "effect/skill_effects.h"
#include "tests/state/combat_fixture.h"

namespace velmor::test {
namespace {

using Strings = std::vector<std::string>;

class CastingHandlersTest : public CombatTest {
protected:
    CastingHandlersTest() {
        // The bar lengths expected below follow from readytime at 250 ms a unit: 4 gives 1000, 8
        // gives 2000 and 0 gives a bar of length 0. Changing a readytime here means changing the
        // barTotal of the cases that use the skill.
        Build().Character(7).SkillRows({
            {{"id", 1901}, {"skilllevel", 1}, {"ani", 1}, {"readytime", 4}},
            {{"id", 1902}, {"skilllevel", 1}, {"typeattack", 1}, {"readytime", 0}},
            {{"id", 1903}, {"skilllevel", 2}, {"typeattack", 2}, {"readytime", 8}},
            // Faster casting: ability 89 takes 20 % off, or 150 % off.
            {{"id", 1950},
             {"skilllevel", 1},
             {"type", 132},
             {"abilitytype3", 89},
             {"abilityvalue3", 20}},
            {{"id", 1951},
             {"skilllevel", 1},
             {"type", 132},
             {"abilitytype1", 89},
             {"abilityvalue1", 150}},
        });
        m_world.AddOwn(7).Values().position[0] = 1.0f;
        // The offset (3, 0, 4) has length 5, so a cast from 7 to 8 must turn the player to (0.6,
        // 0, 0.8), and one from 8 to 7 the opposite way.
        m_world.Add(8).Values().position[0] = 4.0f;  // 3 east and 4 north of the player
        m_world.Character(8)->Values().position[2] = 4.0f;
        // With no horizontal offset there is no direction to normalise; this target covers that
        // edge case, and its height must not tilt the caster.
        m_world.Add(9).Values().position[0] = 1.0f;  // at the player's x and z, higher up
        m_world.Character(9)->Values().position[1] = 3.0f;
        // Same x as the player and 2 behind, so facing it is exactly (0, 0, -1).
        m_world.AddMonsterWithId(500).Values().position = {1.0f, 0.0f, -2.0f};
        // This time is read back as the bar's startTick.
        m_clock.SetMilliseconds(1000);
    }

    static std::vector<uint8_t> Cast(uint32_t caster, uint32_t target, uint16_t skill,
                                     uint8_t level) {
        return PacketWriter().U32(caster).U32(target).U16(skill).U8(level).Data();
    }
    void ActiveEffect(uint32_t key, uint16_t skill) {
        // The key is both the place in the map and a field of the record. Tests pick it on
        // purpose, since the order of keys settles which of two effects counts.
        g_GameData.m_SetSkills.Set(key, new SETSKILL_DATA{key, skill, 1});
    }
};

TEST_F(CastingHandlersTest, CastStartsTurnPoseSoundEffectAndThePlayersBar) {
    struct Case {
        const char* what;
        uint16_t opcode;
        uint32_t caster, target;
        uint16_t skill;
        uint8_t level;
        float facing[3];  // from (0, 0, 1)
        Strings calls;
        Strings played;
        int barShown;
        uint32_t barTotal;
    };
    // The expected effect is looked up instead of written out, and the cases for 1902 and 1903
    // expect the same one as 1901.
    const std::string loop = "SetLoopEffect " + std::to_string(GetSkillCastEffect(1901));
    const std::vector<Case> cases = {
        {"the slow cast on a character",
         0x0510,
         7,
         8,
         1901,
         1,
         {0.6f, 0.0f, 0.8f},
         {"StartActionMotion 8 88", loop},
         {"fx35.wav"},
         1,
         1000},
        {"an attack cast with cast time 0",
         0x0510,
         7,
         8,
         1902,
         1,
         {0.6f, 0.0f, 0.8f},
         {"StartActionMotion 8 85", loop},
         {"fx33.wav"},
         1,
         0},
        {"any other cast on a monster",
         0x0516,
         7,
         500,
         1903,
         2,
         {0.0f, 0.0f, -1.0f},
         {"StartActionMotion 8 91", loop},
         {"fx37.wav"},
         1,
         2000},
        {"a target at the caster's x and z keeps the facing",
         0x0510,
         7,
         9,
         1901,
         1,
         {0.0f, 0.0f, 1.0f},
         {"StartActionMotion 8 88", loop},
         {"fx35.wav"},
         1,
         1000},
        {"a target out of view keeps the facing",
         0x0510,
         7,
         77,
         1901,
         1,
         {0.0f, 0.0f, 1.0f},
         {"StartActionMotion 8 88", loop},
         {"fx35.wav"},
         1,
         1000},
        {"another player gets no bar",
         0x0510,
         8,
         7,
         1901,
         1,
         {-0.6f, 0.0f, -0.8f},
         {"StartActionMotion 8 88", loop},
         {"fx35.wav"},
         0,
         0},
        {"an unknown skill", 0x0510, 7, 8, 1999, 1, {0.0f, 0.0f, 1.0f}, {}, {}, 0, 0},
        {"a caster out of view", 0x0510, 70, 8, 1901, 1, {0.0f, 0.0f, 1.0f}, {}, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 7 and 8 are the casters in view that the table uses. Both start each round facing (0, 0,
        // 1), so "keeps the facing" can be told from a turn made by an earlier case.
        for (uint32_t id : {7u, 8u}) {
            FakeCharacter* character = m_world.Character(id);
            character->ClearCalls();
            float* d = character->Values().direction;
            d[0] = 0.0f;
            d[1] = 0.0f;
            d[2] = 1.0f;
        }
        // Without this, the cases that expect no bar would still see the one from the round
        // before.
        g_GameData.m_CastingBar = {};
        Receive(c.opcode, Cast(c.caster, c.target, c.skill, c.level));
        // Caster 70 does not exist, so that case checks only that no sound is played and no bar
        // appears.
        if (FakeCharacter* caster = m_world.Character(c.caster)) {
            EXPECT_EQ(caster->Calls(), c.calls);
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(caster->Values().direction[i], c.facing[i], 1e-5f) << i;
            }
            // The target fields are not reset between rounds, so after the ignored skill 1999 they
            // still hold the previous case's values and prove nothing.
            if (c.skill != 1999) {
                // The opcode decides the kind of target: 2 for a character, 0 for a monster. The
                // id is stored even when the target is out of view, as with 77.
                EXPECT_EQ(caster->Values().targetKind, c.opcode == 0x0510 ? 2u : 0u);
                EXPECT_EQ(caster->Values().targetId, c.target);
                EXPECT_EQ(caster->Values().state, 8);
            }
        }
        EXPECT_EQ(Played(), c.played);
        EXPECT_EQ(g_GameData.m_CastingBar.shown, c.barShown);
        EXPECT_EQ(g_GameData.m_CastingBar.total, c.barTotal);
        // A new bar starts full: remaining equals total.
        EXPECT_EQ(g_GameData.m_CastingBar.remaining, c.barTotal);
        if (c.barShown != 0) {
            EXPECT_EQ(g_GameData.m_CastingBar.startTick, 1000u);
        }
    }
}

TEST_F(CastingHandlersTest, AnUntargetedCastClearsTheTargetAndTheWorkbookLoopsItsEffect) {
    // Two cast names are given, and only the first may be looped. The workbook's name replaces the
    // numbered effect, so SetLoopEffectByName is expected instead of SetLoopEffect.
    WorkbookSkill(1901, "sk_cast", {"cast_aura_a", "cast_aura_b"});
    FakeCharacter& own = *m_world.Character(7);
    // A target is set beforehand so that the clearing can be seen.
    own.Values().targetKind = 2;
    own.Values().targetId = 8;
    // The second field, 12345, must not end up as the target id.
    Receive(0x0540, PacketWriter().U32(7).U32(12345).U16(1901).U8(1).Data());
    EXPECT_EQ(own.Values().targetKind, 0u);
    EXPECT_EQ(own.Values().targetId, 0u);
    EXPECT_EQ(own.Calls(), (Strings{"StartActionMotion 8 88", "SetLoopEffectByName cast_aura_a"}));
    EXPECT_EQ(g_GameData.m_CastingBar.total, 1000u);
}

TEST_F(CastingHandlersTest, FasterCastingUnderTheTransformShortensTheBarNeverBelowZero) {
    FakeCharacter& own = *m_world.Character(7);
    // Without the transform's parts the effect does nothing.
    ActiveEffect(3, 1950);
    Receive(0x0510, Cast(7, 8, 1903, 2));
    EXPECT_EQ(g_GameData.m_CastingBar.total, 2000u);

    // With the override on, ability 89 counts: 2000 less 20 % is 1600.
    own.m_appearanceOverride = true;
    Receive(0x0510, Cast(7, 8, 1903, 2));
    EXPECT_EQ(g_GameData.m_CastingBar.total, 1600u);
    EXPECT_EQ(g_GameData.m_CastingBar.remaining, 1600u);

    // The first effect in key order decides; 150 % would be a negative time.
    ActiveEffect(1, 1951);
    // Key 1 now comes before key 3, so 150 % applies: 2000 - 3000 = -1000, which would wrap to a
    // huge number in the unsigned total unless held at 0.
    Receive(0x0510, Cast(7, 8, 1903, 2));
    EXPECT_EQ(g_GameData.m_CastingBar.total, 0u);
    EXPECT_EQ(g_GameData.m_CastingBar.remaining, 0u);
    // A bar cut to nothing is still marked as shown.
    EXPECT_EQ(g_GameData.m_CastingBar.shown, 1);
}

TEST_F(CastingHandlersTest, SlotItemUseStartsPoseSoundEffectAndThePlayersBarByGrade) {
    Build()
        .ItemRows({{{"itemtype", 16}, {"itemtypeid", 1}, {"grade", 1}},
                   {{"itemtype", 16}, {"itemtypeid", 2}, {"grade", 3}}})
        .Equip(13, 16, 1, 10);
    struct Case {
        const char* what;
        uint16_t opcode;
        uint32_t id;
        int32_t state;
        uint8_t itemTypeId;  // 0: no item
        Strings calls;
        uint32_t bar;  // 0: none shown
    };
    const Strings use = {"StartActionMotion 8 85", "SetLoopEffect 37"};
    const std::vector<Case> cases = {
        {"the player's low-grade item", 0x0217, 7, 0, 1, use, 5000},
        {"the player's high-grade item", 0x0221, 7, 0, 2, use, 3000},
        {"the player without an item", 0x0217, 7, 0, 0, use, 5000},
        {"another player", 0x0217, 8, 0, 1, use, 0},
        {"a character in the skill stance", 0x0217, 7, 9, 1, {}, 0},
        {"a character out of view", 0x0221, 70, 0, 1, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Swaps the item in the slot filled by Equip: type id 1 has grade 1 and gives 5000, type
        // id 2 has grade 3 and gives 3000. An empty slot gets the same 5000 as the low grade.
        g_GameData.m_Bags[0][13].typeId = c.itemTypeId;
        g_GameData.m_CastingBar = {};
        FakeCharacter& own = *m_world.Character(7);
        own.ClearCalls();
        m_world.Character(8)->ClearCalls();
        // Written every round so that no case inherits the state left by the one before. State 9
        // must suppress the pose, the sound and the bar together.
        own.Values().state = c.state;
        Receive(c.opcode, PacketWriter().U32(c.id).Data());
        if (FakeCharacter* character = m_world.Character(c.id)) {
            EXPECT_EQ(character->Calls(), c.calls);
        }
        EXPECT_EQ(Played(), c.calls.empty() ? Strings{} : Strings{"ef_in_atrbu01.wav"});
        EXPECT_EQ(g_GameData.m_CastingBar.shown, c.bar != 0 ? 1 : 0);
        EXPECT_EQ(g_GameData.m_CastingBar.total, c.bar);
    }
}

TEST_F(CastingHandlersTest, ReadinessAndTheStatusNoticeAreStored) {
    CGameData& game = g_GameData;
    // The three fields start at values other than the expected ones, so each check proves a write.
    game.m_RequestReady = 0;
    game.m_LastRequestTick = 900;
    game.m_AttackStance = 1;
    Receive(0x0527);
    EXPECT_EQ(game.m_RequestReady, 1u);
    EXPECT_EQ(game.m_LastRequestTick, 0u);
    EXPECT_EQ(game.m_AttackStance, 0u);

    int opened = 0;
    game.m_OpenStatusInfoBar = [&] { ++opened; };
    // 70000 does not fit in 16 bits nor 300 in 8, so a field read too narrow would show up as a
    // wrong value.
    Receive(0x0558, PacketWriter().U32(70000).U16(300).U8(9).Data());
    EXPECT_EQ(game.m_StatusInfoValue1, 70000u);
    EXPECT_EQ(game.m_StatusInfoValue2, 300u);
    EXPECT_EQ(game.m_StatusInfoValue3, 9u);
    EXPECT_EQ(game.m_StatusInfoPresent, 1u);
    EXPECT_EQ(opened, 1);
    // The callback refers to the local counter and must not be called once this test has ended;
    // unsetting it also covers the case without a bar.
    game.m_OpenStatusInfoBar = nullptr;
    Receive(0x0558, PacketWriter().U32(1).U16(2).U8(3).Data());  // no bar: only stored
    EXPECT_EQ(game.m_StatusInfoValue1, 1u);
}

}  // namespace
}  // namespace velmor::test
