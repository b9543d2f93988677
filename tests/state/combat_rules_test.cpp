/*
 * Checks the combat lookups, the attacker and target roles, the skill failure lines, the reuse
 * delay, and the sounds, effects and notices of skills. The plain table tests call one function
 * per row of expected values. The fixture tests set up the global g_GameData, call one rule and
 * then read what it reported through TakeLines, TakeNotices and Played. Those three hand over what
 * has gathered since the last read, so each check covers just the calls before it, and a forgotten
 * read would leak into the next check.
 */
#include <gtest/gtest.h>

#include "app/settings/settings.h"
#include "state/combat_rules.h"
#include "state/combat_sounds.h"
#include "tests/state/combat_fixture.h"

namespace velmor::test {
namespace {

using Strings = std::vector<std::string>;

TEST(CombatTablesTest, StanceMotionsByStanceFlagAndJob) {
    struct Case {
        int stance;
        bool flag;
        int job;
        int32_t motion;
    };
    // The flag matters for some pairs of stance and job: stance 0 with job 1 gives 109 when set
    // and 35 when clear. Stance 4 and the jobs 6 and -1 lie outside the table and give motion 0
    // instead of reading past it.
    const Case cases[] = {
        {0, true, 1, 109},  {0, false, 1, 35}, {0, true, 2, 35},  {0, false, 5, 60},
        {1, false, 0, 79},  {1, true, 3, 73},  {1, false, 3, 36}, {1, true, 4, 79},
        {2, true, 0, 79},   {2, false, 2, 67}, {2, false, 5, 79}, {3, true, 1, 101},
        {3, false, 0, 109}, {3, true, 2, 56},  {3, false, 5, 56}, {4, false, 0, 0},
        {0, false, 6, 0},   {0, false, -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetStanceMotion(c.stance, c.flag, c.job), c.motion)
            << c.stance << " " << c.flag << " " << c.job;
    }
}

TEST(CombatTablesTest, SlotNoticeKindsOfUiStates) {
    // States without an entry of their own fall back to kind 63, shown by 0, by 50 and by 131,
    // which is one past the last listed state. Two states may share a kind, as 124 and 125 do with
    // 34.
    const std::pair<int32_t, int32_t> cases[] = {
        {12, 40},  {13, 39},  {34, 54},  {36, 56},  {100, 62}, {101, 58}, {103, 41},
        {104, 29}, {117, 38}, {119, 28}, {121, 27}, {122, 36}, {124, 34}, {125, 34},
        {126, 35}, {127, 47}, {129, 51}, {130, 52}, {50, 63},  {0, 63},   {131, 63},
    };
    for (const auto& [state, kind] : cases) {
        EXPECT_EQ(GetSlotNoticeKind(state), kind) << state;
    }
}

TEST(CombatTablesTest, HitEffectIdByAttributeAndInputBlockFlags) {
    SKILL_INFO skill{};
    // Effect id 0 is a real result, that of attribute 2, so it can't be used to mean no effect.
    // Attributes without an entry, here 0 and 9, get 4.
    const std::pair<uint8_t, int32_t> attributes[] = {{1, 2}, {2, 0}, {3, 3},
                                                      {4, 1}, {0, 4}, {9, 4}};
    for (const auto& [attribute, id] : attributes) {
        skill.attribtype = attribute;
        EXPECT_EQ(g_GameData.GetSkillAttributeEffectId(skill), id) << int{attribute};
    }

    CGameData& game = g_GameData;
    struct Case {
        uint8_t state1, state2;
        int32_t modeA, modeB, modeC;
        uint32_t flags;
    };
    // The result is a bit mask: state2 adds 1, state1 adds 2, and a control mode that is set adds
    // 4, whichever of the three it is. A state counts at exactly 0xFF, so 0xFE adds nothing and
    // the last case gives 4 from mode C alone; both states plus mode A give 2 + 1 + 4 = 7.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0}, {0xFF, 0, 0, 0, 0, 2},    {0, 0xFF, 0, 0, 0, 1},
        {0, 0, 0, 1, 0, 4}, {0xFF, 0xFF, 1, 0, 0, 7}, {0xFE, 0, 0, 0, 1, 4},
    };
    for (const Case& c : cases) {
        game.m_PlayerState1 = c.state1;
        game.m_PlayerState2 = c.state2;
        game.m_ControlModeA = c.modeA;
        game.m_ControlModeB = c.modeB;
        game.m_ControlModeC = c.modeC;
        EXPECT_EQ(game.GetInputBlockFlags(), c.flags);
    }
    // This test has no fixture to clean up after it, so it puts the global game data back itself;
    // otherwise the last states and modes would stay set for later tests.
    game.RestoreDefaults();
}

class CombatRulesTest : public CombatTest {};

TEST_F(CombatRulesTest, RolesOfBothSidesFromThePlayerAndTheParty) {
    CGameData& game = g_GameData;
    game.m_CharId = 7;
    for (const uint32_t id : {8u, 7u}) {  // the player may be listed in its own party
        auto* member = new PARTY_DATA();
        member->memberId = id;
        game.m_PartyList.Add(member);
    }
    game.m_PartyList.Add(nullptr);  // an empty slot is no member
    // Member 9 sits behind the empty slot, so the cases with 9 fail if the search stops at a null
    // entry instead of stepping over it.
    auto* last = new PARTY_DATA();
    last->memberId = 9;
    game.m_PartyList.Add(last);

    struct Case {
        uint32_t attacker, target;
        bool playerAttacker, playerTarget, partyAttacker, partyTarget;
    };
    // The player's own id wins over the party: 7 is in the list, yet it sets the player flags and
    // leaves the party flags clear. One id on both sides sets both flags, as 8 against 8 does. Id
    // 0 and kNoObject match nobody, so the empty slot can't be taken for a member with id 0.
    const Case cases[] = {
        {7, 8, true, false, false, true},          {8, 7, false, true, true, false},
        {9, 8, false, false, true, true},          {8, 8, false, false, true, true},
        {7, 7, true, true, false, false},          {5, 6, false, false, false, false},
        {kNoObject, 9, false, false, false, true}, {9, kNoObject, false, false, true, false},
        {0, 0, false, false, false, false},
    };
    for (const Case& c : cases) {
        const COMBAT_ROLES roles = GetCombatRoles(game, c.attacker, c.target);
        EXPECT_EQ(roles.playerAttacker, c.playerAttacker) << c.attacker << " " << c.target;
        EXPECT_EQ(roles.playerTarget, c.playerTarget) << c.attacker << " " << c.target;
        EXPECT_EQ(roles.partyAttacker, c.partyAttacker) << c.attacker << " " << c.target;
        EXPECT_EQ(roles.partyTarget, c.partyTarget) << c.attacker << " " << c.target;
    }
}

TEST_F(CombatRulesTest, FailureLinesByKindWithTheErrorSound) {
    // The costs of 30 SP and 50 MP are the thresholds for the kind 6 cases below.
    Build().SkillRows({{{"id", 40}, {"skilllevel", 1}, {"sp", 30}, {"mp", 50}}});
    struct Case {
        const char* what;
        uint16_t skill;
        uint8_t kind;
        uint32_t sp, mp;
        std::vector<Line> lines;
        int pointKind;  // -1: not set
    };
    // Kind 6 compares MP first: with 0 SP and 10 MP both are short, and the parameter says 2 for
    // MP. With 10 SP and 60 MP just SP is short and it says 1. Points equal to the cost, 30 and
    // 50, are enough, so no line appears.
    const std::vector<Case> cases = {
        {"a hit is no failure", 40, 0, 0, 0, {}, -1},
        {"kind 4 is no failure", 40, 4, 0, 0, {}, -1},
        {"5", 40, 5, 0, 0, {{312, 33, 1}}, -1},
        {"6, MP short", 40, 6, 0, 10, {{214, 33, 4}}, 2},
        {"6, MP enough and SP short", 40, 6, 10, 60, {{214, 33, 4}}, 1},
        {"6, both enough", 40, 6, 30, 50, {}, -1},
        {"6 without the skill", 41, 6, 0, 0, {{313, 33, 1}}, -1},
        {"7", 40, 7, 0, 0, {{314, 33, 5}}, -1},
        {"8", 40, 8, 0, 0, {{315, 33, 1}}, -1},
        {"9", 40, 9, 0, 0, {{215, 33, 1}}, -1},
        {"10", 40, 10, 0, 0, {{316, 33, 1}}, -1},
        {"11", 40, 11, 0, 0, {{317, 33, 1}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_GameData.m_SP = c.sp;
        g_GameData.m_MP = c.mp;
        // 9 is neither of the two expected values, so a number left by the case before can't pass
        // the check.
        MsgParams::ParamCountry = 9;
        ShowSkillFailure(c.skill, 1, c.kind);
        EXPECT_EQ(TakeLines(), c.lines);
        if (c.pointKind >= 0) {
            EXPECT_EQ(MsgParams::ParamCountry, c.pointKind);
        }
        // The sound depends on the kind alone: it also plays for kind 6 with enough points, where
        // no line is shown.
        EXPECT_EQ(Played(), c.kind >= 5 ? Strings{"ui_error001.wav"} : Strings{});
    }
}

TEST_F(CombatRulesTest, ReuseDelayStartsOnTheFirstEntryLessTheReduction) {
    // The same skill is listed at level 1 and twice at level 2, so the test can tell whether the
    // search compares the level and whether it stops at the first match, which is index 1.
    Build()
        .SkillRows({{{"id", 40}, {"skilllevel", 2}, {"resettime", 8}},
                    {{"id", 41}, {"skilllevel", 1}, {"resettime", 3}}})
        .Skill(40, 1)
        .Skill(40, 2)
        .Skill(40, 2)
        .Skill(41, 1);
    CGameData& game = g_GameData;
    game.m_AbilityBonus19 = 3;
    // The reduction is taken off in seconds before the change to milliseconds: (8 - 3) * 1000 =
    // 5000. The last argument is the current tick and is stored as lastTick.
    StartSkillReuseDelay(game, 40, 2, 777);
    EXPECT_EQ(game.m_Skills.GetAt(0)->reuseTime, 0u);
    EXPECT_EQ(game.m_Skills.GetAt(1)->reuseTime, 5000u);
    EXPECT_EQ(game.m_Skills.GetAt(1)->reuseLeft, 5000u);
    EXPECT_EQ(game.m_Skills.GetAt(1)->lastTick, 777u);
    EXPECT_EQ(game.m_Skills.GetAt(2)->reuseTime, 0u) << "only the first entry";

    // A reduction equal to the delay leaves the skill alone; the full delay ignores it.
    StartSkillReuseDelay(game, 41, 1, 900);
    // Here 3 - 3 leaves nothing, and lastTick staying 0 instead of 900 shows that no field of the
    // entry is written.
    EXPECT_EQ(game.m_Skills.GetAt(3)->reuseTime, 0u);
    EXPECT_EQ(game.m_Skills.GetAt(3)->lastTick, 0u);
    StartFullSkillReuseDelay(game, 41, 1, 900);
    EXPECT_EQ(game.m_Skills.GetAt(3)->reuseTime, 3000u);
}

TEST_F(CombatRulesTest, ElementHitSoundsBySelectorAndRow) {
    struct Case {
        int row;
        int selector;
        Strings played;
    };
    // A row may answer to some selectors and not to others: 93 plays for 0 and 1, 96 for 1 but not
    // 0, 85 for 2 but not 1. Rows 500 and -1 have no sound and must be passed over silently.
    const std::vector<Case> cases = {
        {93, 1, {"ef_dmg_boom01.wav"}},
        {93, 0, {"ef_dmg_boom01.wav"}},
        {96, 1, {"ef_dmg_water01"}},
        {96, 0, {}},
        {81, 1, {"ef_dmg_confusion01.wav"}},
        {164, 1, {"ef_dmg_transf01.wav"}},
        {85, 1, {}},
        {85, 2, {"ef_dmg_earth01.wav"}},
        {244, 0, {"ef_dmg_blizzard01.wav"}},
        {183, 7, {"ef_dmg_meteo01.wav"}},
        {500, 1, {}},
        {-1, 0, {}},
    };
    for (const Case& c : cases) {
        PlayElementHitSound(c.row, c.selector, {1.0f, 0.0f, 1.0f});
        EXPECT_EQ(Played(), c.played) << c.row << " " << c.selector;
    }
}

TEST_F(CombatRulesTest, AWorkbookSoundReplacesAnyFixedSound) {
    WorkbookSkill(96, "sk_water_hit");
    EXPECT_TRUE(PlaySkillEffectSound(96, {0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Played(), Strings{"sk_water_hit.wav"});
    // The single sound proves that the hit sound of row 93 is a fallback and isn't played on top
    // of the workbook's. The next call uses skill 97, which has no workbook sound, and so reaches
    // row 93.
    PlaySkillOrHitSound(96, 93, 1, {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(Played(), Strings{"sk_water_hit.wav"});
    EXPECT_FALSE(PlaySkillEffectSound(97, {0.0f, 0.0f, 0.0f}));
    PlaySkillOrHitSound(97, 93, 1, {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(Played(), Strings{"ef_dmg_boom01.wav"});
}

// Sets up the three relations to the player that decide how much is shown: the player 7, the party
// member 8 and the stranger 9, all in view.
class SkillStateEffectTest : public CombatTest {
protected:
    SkillStateEffectTest() {
        g_Settings.m_nMemoryTier = 1;  // the rich effect rows
        g_GameData.m_CharId = 7;
        m_world.AddOwn(7);
        m_world.Add(8);  // a party member
        m_world.Add(9);  // a stranger
        Build().Character(7);
        auto* member = new PARTY_DATA();
        member->memberId = 8;
        g_GameData.m_PartyList.Add(member);
        g_GameData.m_InParty = 1;
    }
    // g_Settings outlives the test, so the tier has to go back to 0 here.
    ~SkillStateEffectTest() override { g_Settings.m_nMemoryTier = 0; }
};

TEST_F(SkillStateEffectTest, ThePlayerGetsEffectSoundAndTwoNotices) {
    // Skill 96's extra-hit row is 81, whose hit sound plays with selector 1.
    ShowSkillStateEffect(7, 1, 96, 3);
    // The second number is the level less one: level 3 attaches with 2, and level 1 in the next
    // test attaches with 0.
    EXPECT_EQ(m_world.Character(7)->Calls(), Strings{"AttachEffect 81 2"});
    EXPECT_EQ(Played(), Strings{"ef_dmg_confusion01.wav"});
    EXPECT_EQ(TakeNotices(), (std::vector<Notice>{{44, 4, 96, 1, 0, 0}, {44, 4, 96, 0, 0, 0}}));

    // Each of these kinds ends the state: the effect row is removed and the notices carry 5 where
    // the start carried 4.
    for (const int32_t kind : {3, 5, 6, 7, 8, 9}) {
        m_world.Character(7)->ClearCalls();
        ShowSkillStateEffect(7, kind, 96, 3);
        EXPECT_EQ(m_world.Character(7)->Calls(), Strings{"RemoveEffectsOfRow 81"}) << kind;
        EXPECT_EQ(TakeNotices(), (std::vector<Notice>{{44, 5, 96, 1, 0, 0}, {44, 5, 96, 0, 0, 0}}));
    }
    // Throws away whatever was played up to here, so that the empty checks below speak for the
    // ignored kinds alone.
    Played();
    for (const int32_t kind : {0, 2, 4, 10}) {
        m_world.Character(7)->ClearCalls();
        ShowSkillStateEffect(7, kind, 96, 3);
        EXPECT_TRUE(m_world.Character(7)->Calls().empty()) << kind;
        EXPECT_TRUE(TakeNotices().empty());
        EXPECT_TRUE(Played().empty());
    }
}

TEST_F(SkillStateEffectTest, APartyMemberGetsEffectAndSoundOnlyAStrangerNothing) {
    WorkbookSkill(96, "sk_confuse");
    ShowSkillStateEffect(8, 1, 96, 1);
    EXPECT_EQ(m_world.Character(8)->Calls(), Strings{"AttachEffect 81 0"});
    EXPECT_EQ(Played(), Strings{"sk_confuse.wav"});
    EXPECT_TRUE(TakeNotices().empty());

    ShowSkillStateEffect(9, 1, 96, 1);
    ShowSkillStateEffect(10, 1, 96, 1);  // not in view
    EXPECT_TRUE(m_world.Character(9)->Calls().empty());
    EXPECT_TRUE(Played().empty());
    EXPECT_TRUE(TakeNotices().empty());
}

}  // namespace
}  // namespace velmor::test
