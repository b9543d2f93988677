/*
 * Checks how the client handles skill results, mostly packet 0x0511, by sending them into a fake
 * world and comparing what comes out. A result names a kind, a caster, a target, a skill and the
 * point amounts; kind, roles and skill row together decide the lines, numbers, motions, pending
 * hits and projectiles. The fixture builds the rows and characters, Send turns a Result into a
 * packet, and the tests read m_world, g_GameData and the queues. Point values and game flags carry
 * over from one Send to the next within a test, and ClearAll empties only the recorded output.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/settings/settings.h"
#include "effect/skill_effects.h"
#include "tests/state/combat_fixture.h"
#include "tests/support/item_type_groups.h"

namespace velmor::test {
namespace {

using Strings = std::vector<std::string>;

// The player 7, the party member 8, the strangers 9 and 10.
class CombatResultsTest : public CombatTest {
protected:
    // Gives rows to the skills but teaches the player none of them. A test that looks at the reuse
    // delay has to add the learned skill itself.
    CombatResultsTest() {
        Build().Character(7).SkillRows({
            // An attack whose effect starts at the caster: the points change at once.
            {{"id", 1900},
             {"skilllevel", 1},
             {"typeattack", 1},
             {"resettime", 10},
             {"sp", 30},
             {"mp", 20}},
            // A buff of type 4 and a heal of type 2.
            {{"id", 1904}, {"skilllevel", 1}, {"typeattack", 4}},
            {{"id", 1905}, {"skilllevel", 1}, {"typeattack", 2}},
            // Control skills and targeting.
            {{"id", 1974}, {"skilllevel", 1}, {"typeattack", 4}, {"type", 74}},
            {{"id", 1975}, {"skilllevel", 1}, {"typeattack", 4}, {"type", 75}},
            {{"id", 1976}, {"skilllevel", 1}, {"typeattack", 4}, {"type", 76}},
            {{"id", 1926}, {"skilllevel", 1}, {"typeattack", 4}, {"type", 126}},
            // A state effect.
            {{"id", 96}, {"skilllevel", 1}, {"typeattack", 4}, {"successtype", 1}},
            // Weapon skills (sub-kind 1).
            {{"id", 637}, {"skilllevel", 1}, {"typeattack", 1}, {"multiattack", 1}},
            {{"id", 625}, {"skilllevel", 1}, {"typeattack", 1}, {"multiattack", 1}},
            {{"id", 729},
             {"skilllevel", 1},
             {"typeattack", 1},
             {"multiattack", 1},
             {"weaponvalue", 3}},
            {{"id", 1910}, {"skilllevel", 1}, {"typeattack", 1}, {"multiattack", 1}},
            {{"id", 1911}, {"skilllevel", 1}, {"typeattack", 1}, {"multiattack", 1}, {"type", 22}},
            // A weapon skill with a missile row, and volleys of four aimed from beside the caster
            // and of two falling around the target.
            {{"id", 29}, {"skilllevel", 1}, {"typeattack", 1}, {"multiattack", 1}},
            {{"id", 1912},
             {"skilllevel", 1},
             {"typeattack", 1},
             {"multiattack", 1},
             {"abilitytype8", 110},
             {"abilityvalue8", 3},
             {"arrow", 4}},
            {{"id", 1913},
             {"skilllevel", 1},
             {"typeattack", 1},
             {"multiattack", 1},
             {"abilitytype8", 110},
             {"abilityvalue8", 1},
             {"arrow", 2}},
            // Skills whose effect starts at the caster (sub-kind 0): one with its own cast sound,
            // one whose hit shows at the caster's feet.
            {{"id", 747}, {"skilllevel", 1}, {"typeattack", 1}},
            {{"id", 51}, {"skilllevel", 1}, {"typeattack", 1}, {"applyrange", 1}},
        });
        // Reached with level 100 in the packet; the table of lines below sends it that way.
        Build().NpcSkillRows({{{"id", 30}, {"skilllevel", 1}}});
        FakeCharacter& own = m_world.AddOwn(7);
        own.Values().name = "Ayla";
        own.Values().hp = own.Values().sp = own.Values().mp = 1000;
        FakeCharacter& member = m_world.Add(8);
        member.Values().name = "Bren";
        member.Values().position[2] = 2.0f;
        member.Values().hp = member.Values().sp = member.Values().mp = 1000;
        FakeCharacter& stranger = m_world.Add(9);
        stranger.Values().name = "Cato";
        // The offset along x gives the push skill a direction to work with: from 9 at x 2 to the
        // player at 0.
        stranger.Values().position[0] = 2.0f;
        stranger.Values().hp = stranger.Values().sp = stranger.Values().mp = 1000;
        FakeCharacter& other = m_world.Add(10);
        other.Values().name = "Dara";
        other.Values().hp = other.Values().sp = other.Values().mp = 1000;
        auto* party = new PARTY_DATA();
        party->memberId = 8;
        g_GameData.m_PartyList.Add(party);
        g_GameData.m_InParty = 1;
        // Results that start a reuse delay record this time as the skill's lastTick.
        m_clock.SetMilliseconds(5000);
    }
    // g_Settings is global and outlives the fixture, so a tier raised by one test would otherwise
    // carry over into the next.
    ~CombatResultsTest() override { g_Settings.m_nMemoryTier = 0; }

    // The tests fill this by position, so the order of the fields matters: {0, 7, 9, 1900, 1, 30,
    // 5} is kind 0 from 7 on 9 with 30 HP and 5 SP, and the rest stays 0. Moving a field would
    // silently change the meaning of those lists.
    struct Result {
        uint8_t kind = 0;
        uint32_t caster = 7;
        uint32_t target = 9;
        uint16_t skill = 1900;
        uint8_t level = 1;
        uint16_t hp = 0, sp = 0, mp = 0;
        uint8_t state = 0;
    };
    // Writes the fields in the order and widths of packet 0x0511. The same order is repeated in
    // Result, but only this function decides what goes on the wire.
    void Send(const Result& r) {
        Receive(0x0511, PacketWriter()
                            .U8(r.kind)
                            .U32(r.caster)
                            .U32(r.target)
                            .U16(r.skill)
                            .U8(r.level)
                            .U16(r.hp)
                            .U16(r.sp)
                            .U16(r.mp)
                            .U8(r.state)
                            .Data());
    }
    // TakeLines, TakeNotices and Played empty their queues as they return them, so calling them
    // and ignoring the result is enough. Points, game flags and m_shots are left as they are.
    void ClearAll() {
        TakeLines();
        TakeNotices();
        Played();
        m_world.m_numbers.clear();
        m_world.m_effects.clear();
        for (uint32_t id : {7u, 8u, 9u, 10u}) {
            m_world.Character(id)->ClearCalls();
        }
    }
};

// Runs one packet per combination of roles, kind and skill type, and compares all its lines and
// number colours at once, so an extra line fails as well as a missing one.
TEST_F(CombatResultsTest, LinesAndNumbersByRoleAndKind) {
    struct Case {
        const char* what;
        Result r;
        std::vector<Line> lines;
        std::vector<uint8_t> colours;  // of the numbers, in order
    };
    // An ordinary hit shows one line and one number for each amount that is not 0: 30 HP and 5 SP
    // give two 1101 lines after the heading 1100, with colours 0 and 1. Strangers get numbers
    // without lines. Misses and NPC skills give no numbers, even where the packet carries 50 HP.
    const std::vector<Case> cases = {
        {"the player hits",
         {0, 7, 9, 1900, 1, 30, 5, 0},
         {{1100, 22, 1}, {1101, 22, 1}, {1101, 22, 1}},
         {0, 1}},
        {"the player hits critically",
         {1, 7, 9, 1900, 1, 30, 0, 4},
         {{1100, 22, 1}, {1102, 22, 1}, {1102, 22, 1}},
         {0, 2}},
        {"the player is hit", {0, 9, 7, 1900, 1, 30, 0, 0}, {{1300, 22, 1}, {1301, 22, 2}}, {0}},
        {"the player is hit critically",
         {1, 9, 7, 1900, 1, 0, 6, 0},
         {{1300, 22, 1}, {1302, 22, 2}},
         {1}},
        {"a party member hits", {0, 8, 9, 1900, 1, 30, 0, 0}, {{1300, 22, 6}, {1200, 22, 6}}, {0}},
        {"a party member is hit critically", {1, 9, 8, 1900, 1, 30, 0, 0}, {{1201, 22, 6}}, {0}},
        {"strangers", {0, 9, 10, 1900, 1, 30, 5, 6}, {}, {0, 1, 2}},
        {"the player misses", {2, 7, 9, 1900, 1}, {{1100, 22, 1}, {1108, 22, 1}}, {}},
        {"an attack avoids the player", {3, 9, 7, 1900, 1}, {{1300, 22, 1}, {1306, 22, 1}}, {}},
        {"a buff misses the player", {2, 9, 7, 1904, 1}, {{1300, 22, 1}, {1307, 22, 1}}, {}},
        {"a party member misses", {2, 8, 9, 1900, 1}, {{1300, 22, 6}, {1203, 22, 6}}, {}},
        {"a party member's buff misses", {2, 8, 9, 1904, 1}, {{1300, 22, 6}, {1208, 22, 6}}, {}},
        {"an NPC skill of the player", {0, 7, 9, 30, 100, 50}, {{1106, 22, 1}}, {}},
        {"an NPC skill on the player", {1, 9, 7, 30, 100, 50}, {{1305, 22, 1}}, {}},
        {"an NPC skill in the party", {0, 8, 9, 30, 100, 50}, {{1207, 22, 6}}, {}},
        {"an NPC skill misses the player", {4, 9, 7, 30, 100}, {{1307, 22, 1}}, {}},
        {"an NPC skill misses in the party", {2, 9, 8, 30, 100}, {{1208, 22, 6}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearAll();
        Send(c.r);
        EXPECT_EQ(TakeLines(), c.lines);
        std::vector<uint8_t> colours;
        for (const FakeWorld::Number& n : m_world.m_numbers) {
            colours.push_back(n.colour);
            // Each number belongs to the target, not the caster, and carries the result kind
            // along.
            EXPECT_EQ(n.id, c.r.target);
            EXPECT_EQ(n.kind, c.r.kind);
        }
        EXPECT_EQ(colours, c.colours);
    }
    // The names of the last line stay for its tags.
    EXPECT_EQ(std::u16string(g_MsgParams.ParamP), u"Cato");
    // The last case was sent from 9 to 8, hence Cato in one name and Bren in the other.
    EXPECT_EQ(std::u16string(g_MsgParams.ParamT), u"Bren");
}

// Follows one hit through its effects: the amounts come off at once, the target gets its death
// check, and the caster plays its motion before the level-up call.
TEST_F(CombatResultsTest, PointsChangeAndTheDeathCheckFollows) {
    FakeCharacter& target = *m_world.Character(9);
    Send({0, 7, 9, 1900, 1, 300, 40, 50});
    EXPECT_EQ(target.Values().hp, 700u);
    EXPECT_EQ(target.Values().sp, 960u);
    EXPECT_EQ(target.Values().mp, 950u);
    EXPECT_EQ(target.Calls(), Strings{"StartDeath"});
    EXPECT_EQ(m_world.Character(7)->Calls(), (Strings{"StartActionMotion 9 87", "PlayLevelUp"}));
    EXPECT_EQ(Played(), Strings{"fx34.wav"});

    // A loss past the points leaves a living character a little HP, SP and MP at 0.
    Send({0, 7, 9, 1900, 1, 5000, 5000, 0});
    // The loss of 5000 exceeds the 700 HP left. The result is not one fixed value, so the test
    // accepts the range from 2 to 21; SP simply stops at 0 and does not wrap around.
    EXPECT_GE(target.Values().hp, 2u);
    EXPECT_LE(target.Values().hp, 21u);
    EXPECT_EQ(target.Values().sp, 0u);
}

// Character 70 is not in the world. The points still come off, 1000 - 100 and 1000 - 30, but both
// numbers get colour 0, whereas the MP number of a visible caster would have colour 2.
TEST_F(CombatResultsTest, ACasterOutOfViewStillCostsTheTargetItsPoints) {
    FakeCharacter& own = *m_world.Character(7);
    Send({1, 70, 7, 1900, 1, 100, 0, 30});
    EXPECT_EQ(own.Values().hp, 900u);
    EXPECT_EQ(own.Values().mp, 970u);
    EXPECT_EQ(own.Calls(), Strings{"StartDeath"});
    ASSERT_EQ(m_world.m_numbers.size(), 2u);
    for (const FakeWorld::Number& n : m_world.m_numbers) {
        EXPECT_EQ(n.colour, 0);
        EXPECT_EQ(n.kind, 1);
        EXPECT_EQ(n.id, 7u);
    }
    EXPECT_TRUE(TakeLines().empty());
}

TEST_F(CombatResultsTest, FailuresShowTheirLineAndClearTheRequestFlags) {
    CGameData& game = g_GameData;
    game.m_SP = 10;
    game.m_MP = 50;
    game.m_AttackStance = 1;
    game.m_CastingBar.shown = 1;
    // Row 1900 costs 30 SP and 20 MP against the 10 and 50 set above, so the SP is what falls
    // short. The 100 HP in the packet are ignored.
    Send({6, 7, 9, 1900, 1, 100});
    EXPECT_EQ(TakeLines(), (std::vector<Line>{{214, 33, 4}}));
    EXPECT_EQ(MsgParams::ParamCountry, 1);
    EXPECT_EQ(Played(), Strings{"ui_error001.wav"});
    EXPECT_EQ(game.m_AttackStance, 0u);
    EXPECT_EQ(game.m_CastingBar.shown, 0);
    EXPECT_EQ(m_world.Character(9)->Values().hp, 1000u) << "a failure changes nothing else";

    // A form that keeps them; an unknown skill's failure.
    m_world.Character(7)->m_keepsCombatFlags = true;
    game.m_AttackStance = 1;
    // Skill 1999 has no row, so no cost can be compared and a different line appears. The flag set
    // above also keeps the stance that the first failure cleared.
    Send({6, 7, 9, 1999, 1});
    EXPECT_EQ(TakeLines(), (std::vector<Line>{{313, 33, 1}}));
    EXPECT_EQ(game.m_AttackStance, 1u);
}

TEST_F(CombatResultsTest, ThePlayersResultStartsTheReuseDelayAndAdvancesTheRevolver) {
    CGameData& game = g_GameData;
    // Puts 1900 at index 0 of the player's skill list, where the delay is stored. Without it
    // GetAt(0) would have no entry to return.
    Build().Skill(1900, 1);
    game.m_AbilityBonus19 = 2;
    game.m_RevolverSkillId = 1900;
    int advanced = 0;
    game.m_AdvanceRevolverSlot = [&] { ++advanced; };
    game.m_AttackStance = 1;
    Send({0, 7, 9, 1900, 1, 10});
    // The resettime of 10 shortened by the bonus of 2 gives 8000 ms, counted from the clock's
    // 5000.
    EXPECT_EQ(game.m_Skills.GetAt(0)->reuseTime, 8000u);
    EXPECT_EQ(game.m_Skills.GetAt(0)->lastTick, 5000u);
    EXPECT_EQ(game.m_RevolverSkillId, 0u);
    EXPECT_EQ(advanced, 1);
    EXPECT_EQ(game.m_AttackStance, 0u);

    // Another caster starts nothing.
    game.m_Skills.GetAt(0)->reuseTime = 0;
    // Armed again so that a wrong advance would show: the result of caster 9 has to leave both the
    // counter and the delay untouched.
    game.m_RevolverSkillId = 1900;
    Send({0, 9, 7, 1900, 1, 10});
    EXPECT_EQ(game.m_Skills.GetAt(0)->reuseTime, 0u);
    EXPECT_EQ(advanced, 1);
    // The callback holds a reference to the local counter and g_GameData outlives this test, so it
    // must be removed before the function returns.
    game.m_AdvanceRevolverSlot = nullptr;
}

TEST_F(CombatResultsTest, ControlSkillsActOnlyOnThePlayersOwnCharacter) {
    CGameData& game = g_GameData;
    // The row's type column picks the effect: 74 sets mode A and remembers the caster, 75 mode B,
    // 76 mode C with a push direction, and 126 the targeting value.
    Send({4, 9, 7, 1974, 1});
    EXPECT_EQ(game.m_ControlModeA, 1);
    EXPECT_EQ(game.m_PullCharacterId, 9u);
    Send({4, 9, 7, 1975, 1});
    // The modes replace one another, so setting B has to switch A off, and C below does the same
    // to B.
    EXPECT_EQ(game.m_ControlModeA, 0);
    EXPECT_EQ(game.m_ControlModeB, 1);
    EXPECT_EQ(game.m_WanderDirection.z, 1.0f);
    Send({4, 9, 7, 1976, 1});
    EXPECT_EQ(game.m_ControlModeB, 0);
    EXPECT_EQ(game.m_ControlModeC, 1);
    // From the caster at x 2 to the player at 0.
    EXPECT_FLOAT_EQ(game.m_PushDirection.x, -1.0f);
    EXPECT_FLOAT_EQ(game.m_PushDirection.z, 0.0f);
    Send({4, 9, 7, 1926, 1});
    EXPECT_EQ(game.m_TargetingValue, 2);

    // Clears the modes set above, then makes 7 the player again, so that a leftover value cannot
    // pass for an effect of the next two packets.
    game.RestoreDefaults();
    Build().Character(7);
    // The same skills on party member 8 must leave the player's controls alone.
    Send({4, 9, 8, 1974, 1});
    Send({4, 9, 8, 1926, 1});
    EXPECT_EQ(game.m_ControlModeA, 0);
    EXPECT_EQ(game.m_TargetingValue, 0);
}

// A typeattack of 2 adds the amounts where an attack would subtract them, and the sum may go past
// the starting 1000. Each of the three amounts has its own gain line, and the colours 3, 4 and 5
// stand apart from the 0, 1 and 2 of losses.
TEST_F(CombatResultsTest, HealingPlaysItsSoundAndAddsWithGainLines) {
    FakeCharacter& own = *m_world.Character(7);
    Send({0, 7, 7, 1905, 1, 10, 20, 30});
    EXPECT_EQ(own.Values().hp, 1010u);
    EXPECT_EQ(own.Values().sp, 1020u);
    EXPECT_EQ(own.Values().mp, 1030u);
    EXPECT_EQ(TakeLines(),
              (std::vector<Line>{{1100, 22, 1}, {1103, 22, 1}, {1103, 22, 1}, {1103, 22, 1}}));
    std::vector<uint8_t> colours;
    for (const FakeWorld::Number& n : m_world.m_numbers) {
        colours.push_back(n.colour);
    }
    EXPECT_EQ(colours, (std::vector<uint8_t>{3, 4, 5}));
    EXPECT_EQ(Played(), (Strings{"fx38.wav", "fx47.wav"}));

    ClearAll();
    // With only HP in the packet a single gain line follows the heading. Which line it is depends
    // on who heals whom, as the next sends show.
    Send({0, 7, 8, 1905, 1, 10});
    EXPECT_EQ(TakeLines(), (std::vector<Line>{{1100, 22, 1}, {1104, 22, 1}}));
    Send({0, 9, 7, 1905, 1, 10});
    EXPECT_EQ(TakeLines(), (std::vector<Line>{{1300, 22, 1}, {1303, 22, 1}}));
    Send({0, 9, 8, 1905, 1, 10});
    EXPECT_EQ(TakeLines(), (std::vector<Line>{{1205, 22, 6}}));
    // The target stands at 1020 from the two earlier heals of 10, the player's and the stranger's.
    // This one has kind 2, a miss, and must not add a third.
    Send({2, 9, 8, 1905, 1, 10});
    EXPECT_EQ(m_world.Character(8)->Values().hp, 1020u) << "a missed heal adds nothing";
}

TEST_F(CombatResultsTest, AStateSkillShowsItsLineAndTheStateEffect) {
    g_Settings.m_nMemoryTier = 1;
    Send({4, 9, 7, 96, 1, 0, 0, 0, 1});
    EXPECT_EQ(TakeLines(), (std::vector<Line>{{1107, 22, 1}}));
    EXPECT_EQ(m_world.Character(7)->Calls(), Strings{"AttachEffect 81 0"});
    EXPECT_EQ(TakeNotices().size(), 2u);
    Send({4, 9, 8, 96, 1, 0, 0, 0, 7});
    EXPECT_EQ(TakeLines(), (std::vector<Line>{{1112, 22, 1}}));
    EXPECT_EQ(m_world.Character(8)->Calls(), Strings{"RemoveEffectsOfRow 81"});
    // The caster is in the party but the target is a stranger, so it is the target that decides
    // whether a line appears.
    Send({4, 8, 10, 96, 1, 0, 0, 0, 3});
    EXPECT_TRUE(TakeLines().empty()) << "a stranger's state is not shown";
}

// Sends the same 25 HP with different weapon skills and compares the caster's calls in full and in
// order. The order matters, because the hit must be stored before the motion or dash that follows
// it.
TEST_F(CombatResultsTest, WeaponSkillsStanceDashMeteorVolleyAndPendingHit) {
    FakeCharacter& caster = *m_world.Character(9);
    // With type 0 in slot 5 the caster counts as unarmed for shooting, so the skills take their
    // close-range path. The next test puts a bow in the same slot.
    caster.Values().equipType[5] = 0;
    struct Case {
        const char* what;
        uint16_t skill;
        bool ranged;
        Strings calls;
        Strings effects;
    };
    // The stored hit as the fake world writes it: on a character, target 7, 25 HP, 0 SP, 0 MP and
    // kind 0.
    const std::string pending = "StorePendingHit 1 7 25 0 0 0";
    const std::vector<Case> cases = {
        {"a spin takes the stance", 637, false, {"StartSkillStance"}, {}},
        {"a dash moves to the target", 625, false, {pending, "StartSkillMove 0 0"}, {}},
        {"a meteor falls on the target",
         729,
         false,
         {pending, "StartActionMotion 2 *", "SetAttackTarget 1 7"},
         {"AddMeteorSystem " + std::to_string(GetSkillHitEffect(729)) + " 3"}},
        {"kind 22 keeps no pending hit",
         1911,
         false,
         {"StartActionMotion 2 *", "SetAttackTarget 1 7"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearAll();
        // With this flag on, the cast would begin with ApplyPendingHit 0, as the end of the test
        // shows, and the expected lists would not match.
        caster.m_pendingHit = false;
        Send({0, 9, 7, c.skill, 1, 25});
        // The weapon's attack motion is one of its range, picked at random.
        Strings calls = caster.Calls();
        // Replaces the random motion number with a star, so the rest of the call list can still be
        // compared exactly.
        for (std::string& call : calls) {
            if (call.rfind("StartActionMotion 2 ", 0) == 0) {
                call = "StartActionMotion 2 *";
            }
        }
        EXPECT_EQ(calls, c.calls);
        Strings effects;
        for (const std::string& e : m_world.m_effects) {
            if (e.rfind("SpawnEffect", 0) != 0) {
                effects.push_back(e);  // the cast effects aside
            }
        }
        EXPECT_EQ(effects, c.effects);
    }
    // An earlier pending hit lands before the next is stored.
    ClearAll();
    caster.m_pendingHit = true;
    // The old hit has to be applied first; storing the new one over it would lose its damage.
    Send({0, 9, 7, 1910, 1, 25});
    ASSERT_GE(caster.Calls().size(), 2u);
    EXPECT_EQ(caster.Calls()[0], "ApplyPendingHit 0");
    EXPECT_EQ(caster.Calls()[1], pending);
}

// With a bow in slot 5 the result travels inside a projectile. The test checks that the shot
// carries the kind, the ids and all three amounts unchanged.
TEST_F(CombatResultsTest, ARangedWeaponFiresItsShotOrVolleyCarryingTheResult) {
    FakeCharacter& caster = *m_world.Character(9);
    const uint8_t bow = WeaponTypeOfGroup(13);
    ASSERT_NE(bow, 0);
    caster.Values().equipType[5] = bow;
    struct Case {
        const char* what;
        uint16_t skill;
        uint8_t kind;
        int type;
        int count;
        int row;
    };
    // Row 1912 has arrow 4 and 1913 has arrow 2, which gives the counts of the two volleys. Their
    // abilityvalue8 differs too, 3 against 1, and they fly as type 5 and type 7. A row of -1 means
    // the shot has no missile effect.
    const std::vector<Case> cases = {
        {"a missile row flies as one skill projectile", 29, 0, 2, 1, GetSkillMissileEffect(29)},
        {"without a missile row a plain arrow", 1910, 1, 0, 1, -1},
        {"an aimed volley of the skill's four", 1912, 0, 5, 4, -1},
        {"a rain of two around the target", 1913, 0, 7, 2, -1},
        {"a miss still flies, carrying it", 29, 2, 2, 1, GetSkillMissileEffect(29)},
    };
    // If skill 29 had no missile row, its cases would expect -1 and no longer differ from the
    // plain arrow.
    ASSERT_GE(GetSkillMissileEffect(29), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearAll();
        // ClearAll does not touch the shots, and the count of 1 below holds only if the previous
        // case's shot is gone.
        m_world.m_shots.clear();
        Send({c.kind, 9, 7, c.skill, 1, 25, 3, 1});
        // The bow's motion is the fixed number 31, so no star is needed as in the close-range
        // test.
        EXPECT_EQ(caster.Calls().back(), "StartActionMotion 2 31");
        EXPECT_EQ(Played(), Strings{"fx46.wav"});
        ASSERT_EQ(m_world.m_shots.size(), 1u);
        const IWorldView::PROJECTILE_SHOT& shot = m_world.m_shots[0];
        EXPECT_EQ(shot.type, c.type);
        EXPECT_EQ(shot.count, c.count);
        EXPECT_EQ(shot.row, c.row);
        EXPECT_EQ(shot.hitRow, GetSkillHitEffect(c.skill));
        // A miss is sent as kind 2 and must arrive as 2, since the projectile is what brings the
        // result to the target.
        EXPECT_EQ(shot.result, c.kind);
        EXPECT_EQ(shot.skillId, c.skill);
        EXPECT_EQ(shot.attackerId, 9u);
        EXPECT_EQ(shot.onCharacter, 1);
        EXPECT_EQ(shot.targetId, 7u);
        EXPECT_EQ((std::vector<uint16_t>{shot.hp, shot.sp, shot.mp}),
                  (std::vector<uint16_t>{25, 3, 1}));
        for (const std::string& call : caster.Calls()) {
            EXPECT_NE(call.rfind("SetAttackTarget", 0), 0u) << "a shooter does not close in";
        }
    }
    // Kind 22 keeps no pending hit and fires nothing.
    m_world.m_shots.clear();
    // The bow is still equipped, so it is the row's type of 22 that prevents the shot.
    Send({0, 9, 7, 1911, 1, 25});
    EXPECT_TRUE(m_world.m_shots.empty());
}

// Reads the playback speed from the recorded cast effect while the weapon, its record, the attack
// speed and the shape vary one after another.
TEST_F(CombatResultsTest, WeaponSkillCastEffectsPlayAtTheCastersAttackSpeed) {
    FakeCharacter& caster = *m_world.Character(9);
    const uint8_t sword = WeaponTypeOfGroup(1);
    const uint8_t bow = WeaponTypeOfGroup(13);
    ASSERT_NE(sword, 0);
    ASSERT_NE(bow, 0);
    // Only itemtypeid 1 gets a record for each weapon; the case with typeId 2 relies on finding
    // none.
    Build().ItemRows({{{"itemtype", sword}, {"itemtypeid", 1}, {"speed", 3}},
                      {{"itemtype", bow}, {"itemtypeid", 1}, {"speed", 1}}});
    const std::string castRow = std::to_string(GetSkillCastEffect(1910));
    struct Case {
        const char* what;
        uint8_t weapon;
        uint8_t typeId;
        uint8_t attackSpeed;
        bool rangedShape;
        int speed;
    };
    // The speed is 5 plus the caster's attack speed minus the weapon's: 5 + 5 - 3 = 7, 5 + 1 - 3 =
    // 3 and 5 + 0 - 3 = 2. An attack speed of 9, a missing record, a bow or a shooting shape
    // leaves it at 5; without that rule the bow would reach 5 + 7 - 1 = 11.
    const std::vector<Case> cases = {
        {"faster than the weapon", sword, 1, 5, false, 7},
        {"slower than the weapon", sword, 1, 1, false, 3},
        {"beyond the classes plays plain", sword, 1, 9, false, 5},
        {"below the classes plays plain", sword, 1, 0, false, 2},
        {"a weapon without a record", sword, 2, 7, false, 5},
        {"a ranged weapon plays plain", bow, 1, 7, false, 5},
        {"a shape that shoots plays plain", sword, 1, 7, true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearAll();
        caster.Values().equipType[5] = c.weapon;
        caster.Values().equipTypeId[5] = c.typeId;
        caster.m_attackSpeed = c.attackSpeed;
        caster.m_rangedShape = c.rangedShape;
        Send({0, 9, 7, 1910, 1, 25});
        // Reading front() of an empty vector is undefined, so the test stops here if no effect was
        // spawned.
        ASSERT_FALSE(m_world.m_effects.empty());
        EXPECT_EQ(m_world.m_effects.front(),
                  "SpawnEffectAt " + castRow + " 0 speed " + std::to_string(c.speed));
    }
}

// Skill 51 has applyrange 1 and is sent with kind 4 and no amounts. The hit effect must then
// appear in two places, attached to the target and once at the caster.
TEST_F(CombatResultsTest, ACasterSkillWithoutAHitShowsItByItsPlacement) {
    FakeCharacter& caster = *m_world.Character(9);
    FakeCharacter& target = *m_world.Character(7);
    const int32_t hitRow = GetSkillHitEffect(51);
    // A negative row means no hit effect, and the searches below would then look for a row that
    // cannot appear.
    ASSERT_GE(hitRow, 0);
    const std::string attach = "AttachEffect " + std::to_string(hitRow);
    // Took effect without a hit: placement 1 puts the hit on the target.
    Send({4, 9, 7, 51, 1});
    bool onTarget = false;
    for (const std::string& call : target.Calls()) {
        onTarget = onTarget || call.rfind(attach, 0) == 0;
    }
    EXPECT_TRUE(onTarget);
    // The caster's feet show it once, as every placement-1 cast does, not a second time.
    const std::string atCaster = "SpawnEffectAt " + std::to_string(hitRow) + " ";
    // Counts exactly one, because both the cast and the result could show this row at the caster
    // and a doubled effect would look like a second hit.
    EXPECT_EQ(std::count_if(m_world.m_effects.begin(), m_world.m_effects.end(),
                            [&](const std::string& e) { return e.rfind(atCaster, 0) == 0; }),
              1);
    EXPECT_EQ(caster.Calls().front(), "StartActionMotion 9 87");
}

TEST_F(CombatResultsTest, Skill747CastsWithItsOwnSound) {
    g_Settings.m_nMemoryTier = 1;  // the full hit rows
    // No workbook record: its hit row's sound of selector 0 in place of the quick cast's.
    Send({4, 9, 7, 747, 1});
    Strings played = Played();
    EXPECT_EQ(std::count(played.begin(), played.end(), "fx34.wav"), 0);
    EXPECT_EQ(std::count(played.begin(), played.end(), "ef_dmg_meteo01.wav"), 1)
        << ::testing::PrintToString(played);
    // The workbook's sound wins.
    ClearAll();
    // From here on the skill has a workbook record, which takes precedence over the sound of the
    // hit row; the same packet is then sent again.
    WorkbookSkill(747, "ef_own747");
    Send({4, 9, 7, 747, 1});
    played = Played();
    EXPECT_EQ(std::count(played.begin(), played.end(), "fx34.wav"), 0);
    // At least one, not exactly one: the test leaves open whether the sound also plays elsewhere
    // in the same cast.
    EXPECT_GE(std::count(played.begin(), played.end(), "ef_own747.wav"), 1);
    // Any other quick cast keeps sound 34.
    ClearAll();
    Send({4, 9, 7, 51, 1});
    played = Played();
    EXPECT_EQ(std::count(played.begin(), played.end(), "fx34.wav"), 1);
}

// While auraSource is set, neither a success nor a failure of the player's own cast clears the
// stance or the casting bar.
TEST_F(CombatResultsTest, AnAuraSourceKeepsItsRequestFlags) {
    CGameData& game = g_GameData;
    m_world.Character(7)->Values().auraSource = 1;
    game.m_AttackStance = 1;
    game.m_CastingBar.shown = 1;
    Send({0, 7, 9, 1900, 1, 30});
    EXPECT_EQ(game.m_AttackStance, 1u);
    EXPECT_EQ(game.m_CastingBar.shown, 1);
    Send({6, 7, 9, 1900, 1});
    EXPECT_EQ(game.m_AttackStance, 1u) << "a failure keeps them too";
    m_world.Character(7)->Values().auraSource = 0;
    // The same packet as the first one, now without the aura. Both flags are still 1 from the
    // start of the test, so their drop to 0 comes from this result.
    Send({0, 7, 9, 1900, 1, 30});
    EXPECT_EQ(game.m_AttackStance, 0u);
    EXPECT_EQ(game.m_CastingBar.shown, 0);
}

// The line is 10409 plus the result: 1 gives 10410, 5 gives 10414 and 6 gives 10415. Values past 7
// share its line, so 255 also gives 10416, and 0 gives none.
TEST_F(CombatResultsTest, ResultLinesAndTheAcceptedMessage) {
    struct Case {
        uint8_t result;
        uint32_t value;
        std::vector<Line> lines;
    };
    const std::vector<Case> cases = {
        {0, 5, {}},
        {1, 5, {{10410, 33, 13}}},
        {5, 5, {{10414, 33, 13}}},
        {6, 42, {{10415, 33, 13}}},
        {7, 5, {{10416, 33, 13}}},
        {255, 5, {{10416, 33, 13}}},
    };
    for (const Case& c : cases) {
        // Only result 6 stores the packet's value, here 42. Resetting the parameter each time
        // keeps that 42 from showing up in the cases after it.
        g_MsgParams.ParamV = 0;
        Receive(0x0531, PacketWriter().U8(c.result).U32(c.value).Data());
        EXPECT_EQ(TakeLines(), c.lines) << int{c.result};
        EXPECT_EQ(g_MsgParams.ParamV, c.result == 6 ? 42 : 0);
    }
    // The accepted message is taken in without a line of its own.
    Receive(0x0532, PacketWriter().U8(1).U16(2).U16(3).Data());
    EXPECT_TRUE(TakeLines().empty());
}

}  // namespace
}  // namespace velmor::test
