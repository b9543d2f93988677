/*
 * Feeds effect starts (0x050D), effect ends (0x050E) and skill-learn answers (0x0209) through the
 * decoders and checks what they leave behind; the pop-up height is tested directly as a plain
 * function. Both fixtures first load skill rows and the own character 7, since durations, bonuses
 * and costs come from those rows. Results are then read from the global g_GameData, from
 * PlayerProgress, from the fake world and from the recorded lines, notices and sounds. Reading a
 * record through TakeLines or Played also empties it, so each check sees only what happened since
 * the one before.
 */
#include <gtest/gtest.h>

#include "state/combat_rules.h"
#include "state/skill_stats.h"
#include "state/world_link.h"
#include "tests/state/combat_fixture.h"

namespace velmor::test {
namespace {

using Strings = std::vector<std::string>;

// With y at 10, a standing body is lifted by 1.1, race 3 by 1.3, and a dead or lying one by 0.4. A
// ride or shape lifts by its own height less 0.9 instead: a ride of 3 gives 10 + 3 - 0.9 = 12.1.
// Being raised adds 0.5 to the standing result.
TEST(EffectPopUpHeightTest, RaisesByStateRaceAndModels) {
    struct Case {
        const char* what;
        POPUP_BODY body;
        float height;
    };
    // Each case starts from a fresh body at y 10 and changes only what it is about, so a height
    // that differs from 11.1 comes from that change alone.
    auto body = [](auto change) {
        POPUP_BODY b;
        b.position[1] = 10.0f;
        change(b);
        return b;
    };
    const std::vector<Case> cases = {
        {"standing", body([](POPUP_BODY&) {}), 11.1f},
        {"race 3 keeps the full lift", body([](POPUP_BODY& b) { b.race = 3; }), 11.3f},
        {"dead", body([](POPUP_BODY& b) { b.state = 4; }), 10.4f},
        {"lying", body([](POPUP_BODY& b) { b.state = 7; }), 10.4f},
        {"riding",
         body([](POPUP_BODY& b) {
             b.hasRide = true;
             b.rideHeight = 3.0f;
         }),
         12.1f},
        {"a ride not seated",
         body([](POPUP_BODY& b) {
             b.hasRide = true;
             b.rideHeight = 3.0f;
             // This mount state cancels the ride's lift although the ride and its height are set,
             // so the result falls back to the standing 11.1.
             b.mountState = 1;
         }),
         11.1f},
        {"a shape after the ride",
         body([](POPUP_BODY& b) {
             b.hasRide = true;
             b.rideHeight = 3.0f;
             // The shape replaces the ride's lift and is not added to it: 10 + 1 - 0.9 = 10.1.
             b.hasShape = true;
             b.shapeHeight = 1.0f;
         }),
         10.1f},
        {"the linked character's shape",
         body([](POPUP_BODY& b) {
             b.linkedShape = true;
             // The linked character's own y is the base here, so the body's 10 drops out: 5 + 2 -
             // 0.9 = 6.1.
             b.linkedY = 5.0f;
             b.linkedShapeHeight = 2.0f;
         }),
         6.1f},
        {"raised", body([](POPUP_BODY& b) { b.raised = true; }), 11.6f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(PopUpHeight(c.body), c.height, 1e-4f) << c.what;
    }
}

// The player 7 with effects of skills 2100 (hours, an icon), 2101 (kind 6), 2102 (removed with a
// notice), 2103 (removed by the server), 741 (the marker) and 2104 (ability 46).
class EffectsTest : public CombatTest {
protected:
    EffectsTest() {
        Build().Character(7).SkillRows({
            {{"id", 2100},
             {"skilllevel", 1},
             {"keeptime", 2},
             {"fixrange", 1},
             {"type", 64},
             {"abilitytype1", 19},
             {"abilityvalue1", 3}},
            {{"id", 2101}, {"skilllevel", 1}, {"keeptime", 9}, {"type", 6}},
            {{"id", 2105}, {"skilllevel", 1}, {"keeptime", 9}},
            {{"id", 2102}, {"skilllevel", 1}, {"keeptime", 9}, {"successtype", 1}},
            {{"id", 2103},
             {"skilllevel", 1},
             {"keeptime", 9},
             {"successtype", 2},
             {"abilitytype1", 19},
             {"abilityvalue1", 2}},
            {{"id", 741}, {"skilllevel", 1}, {"keeptime", 9}},
            {{"id", 2104}, {"skilllevel", 1}, {"keeptime", 9}, {"abilitytype1", 46}},
        });
        FakeCharacter& own = m_world.AddOwn(7);
        own.Values().position[0] = 1.0f;
        own.Values().position[2] = 2.0f;
        // New effects and icons take their start tick from this clock, so tests expect 7000 until
        // they move it.
        m_clock.SetMilliseconds(7000);
    }
    void Start(uint32_t key, uint16_t skill, uint8_t level = 1) {
        Receive(0x050D, PacketWriter().U32(key).U16(skill).U8(level).Data());
    }
    void End(uint32_t key, uint8_t flag) {
        Receive(0x050E, PacketWriter().U32(key).U8(flag).Data());
    }
    // Gives null when no effect is stored under the key, which the tests use to check for removal.
    // The tests look an effect up again after each message and do not hold on to the pointer.
    SETSKILL_DATA* Effect(uint32_t key) { return g_GameData.m_SetSkills.Find(key); }
};

// Durations are derived in three ways: skill 2100 gives 2 x 3600 = 7200, type 6 gives a fixed
// 30000 whatever its keeptime of 9, and a plain skill gives 9 x 1000 = 9000.
TEST_F(EffectsTest, NewEffectsTakeTheirTimesAndBonusOnce) {
    CGameData& game = g_GameData;
    Start(1, 2100);
    Start(2, 2101);
    Start(3, 2105);
    ASSERT_NE(Effect(1), nullptr);
    EXPECT_EQ(Effect(1)->duration, 7200u) << "hours: x 3600";
    EXPECT_EQ(Effect(1)->timeLeft, 7200u);
    EXPECT_EQ(Effect(2)->duration, 30000u);
    EXPECT_EQ(Effect(2)->timeLeft, 30000u);
    EXPECT_EQ(Effect(3)->duration, 9000u);
    EXPECT_EQ(Effect(3)->timeLeft, 9000u);
    EXPECT_EQ(Effect(3)->lastTick, 7000u);
    EXPECT_EQ(game.m_AbilityBonus19, 3);

    // The same key again only starts the times over.
    Effect(1)->timeLeft = 5;
    // With the time left cut to 5 and the clock moved on, a restart shows in both fields.
    m_clock.SetMilliseconds(9000);
    // The first start's icon is removed, so an entry found after the repeat could come only from
    // the second start.
    game.m_BuffIconPops.clear();
    Start(1, 2100);
    EXPECT_EQ(Effect(1)->timeLeft, 7200u);
    EXPECT_EQ(Effect(1)->lastTick, 9000u);
    EXPECT_EQ(game.m_AbilityBonus19, 3) << "no second bonus";
    EXPECT_TRUE(game.m_BuffIconPops.empty()) << "no second icon";
    EXPECT_EQ(game.m_SetSkills.Size(), 3u);
}

// Skills of success type 2 are not stored under the key in the message but under the fixed key
// 4200000000. A second start finds that key taken and stores nothing, yet still adds its bonus: 2
// + 2 = 4 with one effect stored.
TEST_F(EffectsTest, ServerRemovedEffectsShareOneKeyAndIgnoreTheirEnd) {
    CGameData& game = g_GameData;
    Start(50, 2103);
    EXPECT_EQ(Effect(50), nullptr);
    ASSERT_NE(Effect(4200000000u), nullptr);
    EXPECT_EQ(Effect(4200000000u)->skillId, 2103);
    Start(51, 2103);
    EXPECT_EQ(game.m_SetSkills.Size(), 1u) << "the stored one stays";
    EXPECT_EQ(game.m_AbilityBonus19, 4) << "each start adds its bonus";
    // An end for the shared key neither removes the effect nor takes back its bonus, and it writes
    // no line.
    End(4200000000u, 1);
    EXPECT_NE(Effect(4200000000u), nullptr);
    EXPECT_EQ(game.m_AbilityBonus19, 4);
    EXPECT_TRUE(TakeLines().empty());
}

TEST_F(EffectsTest, MarkerSkillSetsAndClearsTheOwnCharacter) {
    Start(9, 741);
    EXPECT_EQ(m_world.Own()->Values().effectMarker, 1);
    // Flag 0 means no text here, but the marker is still cleared and the effect removed.
    End(9, 0);
    EXPECT_EQ(m_world.Own()->Values().effectMarker, 0);
    EXPECT_EQ(Effect(9), nullptr);
}

TEST_F(EffectsTest, StatusIconsPopUpOverTheRaisedProjectedHead) {
    CGameData& game = g_GameData;
    POPUP_BODY body;
    body.position[0] = 1.0f;
    body.position[1] = 4.0f;
    body.position[2] = 2.0f;
    // The body and the own id must be in place before the start message, because the icon's
    // position is worked out once, when the entry is made.
    m_world.m_popUpBodies[7] = body;
    game.m_CharId = 7;
    Start(1, 2100);
    ASSERT_EQ(game.m_BuffIconPops.count(2100), 1u);
    const std::vector<BUFF_ICON_POP>& pops = game.m_BuffIconPops[2100];
    ASSERT_EQ(pops.size(), 1u);
    EXPECT_EQ(pops[0].active, 1);
    EXPECT_EQ(pops[0].order, 0u);
    EXPECT_EQ(pops[0].phase, 0u);
    EXPECT_EQ(pops[0].iconKind, 9);
    EXPECT_EQ(pops[0].startTick, 7000u);
    ASSERT_EQ(m_world.m_projected.size(), 1u);
    // The body's y of 4 plus the standing lift of 1.1 gives the 5.1 that is handed to the
    // projection.
    EXPECT_NEAR(m_world.m_projected[0].y, 5.1f, 1e-4f);
    EXPECT_FLOAT_EQ(pops[0].startX, 101.0f);
    EXPECT_NEAR(pops[0].startY, 205.1f, 1e-4f);

    // A skill that already has an entry gets none.
    game.m_BuffIconPops[2100][0].phase = 2;
    Start(2, 2100);
    EXPECT_EQ(game.m_BuffIconPops[2100][0].phase, 2u);
    EXPECT_EQ(m_world.m_projected.size(), 1u);
}

TEST_F(EffectsTest, EndsTellThePlayerAsAsked) {
    CGameData& game = g_GameData;
    game.m_CharId = 7;
    Start(1, 2102);
    Start(2, 2105);
    Start(3, 2104);
    std::vector<std::u16string> texts;
    // Colour and type are checked inside the hook, so a text with another style fails at once and
    // is not merely counted.
    GetStateHooks().textChatLine = [&texts](const std::u16string& text, int32_t colour,
                                            int32_t type) {
        EXPECT_EQ(colour, 22);
        EXPECT_EQ(type, 5);
        texts.push_back(text);
    };
    // Whatever the three starts reported is thrown away, leaving only the output of the ends to
    // compare.
    TakeLines();
    TakeNotices();
    End(1, 0);
    // Success type 1 produces its line even with flag 0, together with two notices that differ
    // only in their fourth value, 1 and then 0.
    EXPECT_EQ(TakeLines(), (std::vector<Line>{{1111, 22, 1}}));
    EXPECT_EQ(TakeNotices(), (std::vector<Notice>{{44, 5, 2102, 1, 0, 0}, {44, 5, 2102, 0, 0, 0}}))
        << "the state effect of kind 3";
    End(2, 1);
    EXPECT_EQ(texts.size(), 1u) << "the end named as a wide line";
    End(3, 0);
    EXPECT_EQ(TakeLines(), (std::vector<Line>{{837, 25, 10}})) << "even with flag 0";
    EXPECT_EQ(game.m_SetSkills.Size(), 0u);
}

// The count is set to a wrong 9 and comes back as 1, so it is counted afresh and not stepped down
// to 8. The unknown key itself causes no line and no failure.
TEST_F(EffectsTest, UnknownKeyOnlyRecountsSavedPositions) {
    CGameData& game = g_GameData;
    game.m_SavePosCount = 9;
    End(12345, 1);
    EXPECT_EQ(game.m_SavePosCount, 1);
    EXPECT_TRUE(TakeLines().empty());
}

// The learn answer: skill 2200 at levels 1 and 2 (passive, ability 19), skill points 20.
class SkillLearnTest : public CombatTest {
protected:
    SkillLearnTest() {
        Build().Character(7).Skill(2200, 1, 4).SkillRows({
            {{"id", 2200},
             {"skilllevel", 1},
             {"point", 3},
             {"abilitytype1", 19},
             {"abilityvalue1", 5}},
            {{"id", 2200},
             {"skilllevel", 2},
             {"point", 250},
             {"abilitytype1", 19},
             {"abilityvalue1", 8}},
            {{"id", 5}, {"skilllevel", 3}},
            {{"id", 3}, {"skilllevel", 2}},
        });
        m_world.AddOwn(7);
        ResetPlayerProgress();
        PlayerProgress().skillPoints = 300;
        // Matches the ability value of level 1, as if that passive bonus were already applied. The
        // swap subtracts it, so any other start value would shift the expected results.
        g_GameData.m_AbilityBonus19 = 5;
    }
    // PlayerProgress outlives the fixture, so it is reset both before and after each test to keep
    // points and levels from leaking.
    ~SkillLearnTest() override { ResetPlayerProgress(); }
    // The number is the last parameter so that it can default, but on the wire it comes second,
    // right after the result.
    void Answer(uint8_t result, uint16_t skill, uint8_t level, uint8_t number = 6) {
        Receive(0x0209, PacketWriter().U8(result).U8(number).U16(skill).U8(level).Data());
    }
};

TEST_F(SkillLearnTest, RefusalsOnlyTellAndBeep) {
    const std::vector<std::pair<uint8_t, int32_t>> cases = {{1, 318}, {2, 319}, {3, 320},
                                                            {255, 320}};
    for (const auto& [result, line] : cases) {
        Answer(result, 2200, 2);
        EXPECT_EQ(TakeLines(), (std::vector<Line>{{line, 33, 5}}));
        EXPECT_EQ(Played(), Strings{"ui_error001.wav"});
    }
    EXPECT_EQ(g_GameData.m_Skills[0]->level, 1);
    EXPECT_EQ(PlayerProgress().skillPoints, 300);
    EXPECT_TRUE(m_world.Own()->Calls().empty());
}

// The bonus goes 5 - 5 + 8 = 8 and the points 300 - 250 = 50, the cost being that of the level
// learned. The skill's number is taken from the message as well.
TEST_F(SkillLearnTest, LearningSwapsThePassiveBonusAndPaysTheCost) {
    Answer(0, 2200, 2, 9);
    EXPECT_EQ(g_GameData.m_AbilityBonus19, 8) << "level 1's bonus out, level 2's in";
    const SKILL_DATA* skill = g_GameData.m_Skills[0];
    EXPECT_EQ(skill->level, 2);
    EXPECT_EQ(skill->number, 9);
    EXPECT_EQ(PlayerProgress().skillPoints, 50);
    EXPECT_EQ(TakeLines(), (std::vector<Line>{{59, 20, 4}}));
    EXPECT_EQ(Played(), Strings{"ui_skillnew001.wav"});
    EXPECT_EQ(m_world.Own()->Calls(), Strings{"AttachEffect 12 0"});
    EXPECT_EQ(g_GameData.m_ExtraBags, 3);
}

TEST_F(SkillLearnTest, QuietLearningAndSpecialSkills) {
    // Result 4 learns and charges exactly as result 0 does, but without the line and the sound.
    Answer(4, 2200, 2);
    EXPECT_TRUE(TakeLines().empty());
    EXPECT_TRUE(Played().empty());
    EXPECT_EQ(g_GameData.m_Skills[0]->level, 2);
    EXPECT_EQ(PlayerProgress().skillPoints, 50);

    // Skills 3 and 5 are not in the character's list; their levels go to separate progress fields,
    // and the 50 points stay.
    Answer(4, 3, 2);
    EXPECT_EQ(PlayerProgress().chatUnderstanding, 2);
    Answer(4, 5, 3);
    EXPECT_EQ(PlayerProgress().skillLevel2, 3);
    EXPECT_EQ(PlayerProgress().skillPoints, 50) << "unlisted skills cost nothing here";
}

// Level 7 has no row, so there is no new bonus to swap in and the old one must not be taken out.
// The effect is still attached, because that follows from result 0 and not from the row.
TEST_F(SkillLearnTest, UnknownLevelKeepsTheBonusAndChangesNothingElse) {
    Answer(0, 2200, 7);
    EXPECT_EQ(g_GameData.m_AbilityBonus19, 5);
    EXPECT_EQ(g_GameData.m_Skills[0]->level, 1);
    EXPECT_EQ(PlayerProgress().skillPoints, 300);
    EXPECT_EQ(m_world.Own()->Calls(), Strings{"AttachEffect 12 0"});
}

// The cost of 250 exceeds the 100 points, and the remainder is held at 0 instead of going to -150.
TEST_F(SkillLearnTest, CostAboveThePointsLeftStopsAtZero) {
    PlayerProgress().skillPoints = 100;
    Answer(4, 2200, 2);
    EXPECT_EQ(PlayerProgress().skillPoints, 0);
}

}  // namespace
}  // namespace velmor::test
