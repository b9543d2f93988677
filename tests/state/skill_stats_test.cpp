/*
 * Checks functions that work on a game state handed to them: storing stats, announcing and
 * resetting skills, marking characters, opening NPC services and a few lookups. Each test gets a
 * fresh state and fills it through a builder with just the rows and skills it needs. The player's
 * progress and the hooks live outside that state and outlast a test, so the fixture resets
 * progress before and after, and the hooks after. Results are read from the state's fields or
 * caught by callbacks placed in the hooks.
 */
#include "state/skill_stats.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "corelibs/qzcommon/enc.h"
#include "state/game_data.h"
#include "state/npc_file.h"
#include "state/state_hooks.h"
#include "tables/sdata/data_file_header.h"
#include "tests/support/game_state_builder.h"
#include "tests/support/npc_file_writer.h"

namespace velmor::test {
namespace {

class SkillStatsTest : public ::testing::Test {
protected:
    SkillStatsTest() : m_game(std::make_unique<CGameData>()), m_build(*m_game) {
        ResetPlayerProgress();
    }
    ~SkillStatsTest() override {
        // The callbacks refer to locals of the finished test, so they must be removed before other
        // code can call them.
        ResetSkillStatHooks();
        ResetStateHooks();
        ResetPlayerProgress();
    }

    // Stands before m_build because members are initialised in this order and the builder is given
    // the object it points to.
    std::unique_ptr<CGameData> m_game;
    GameStateBuilder m_build;
};

TEST_F(SkillStatsTest, SetStatsStoresFreePointsAndReordersStats) {
    std::vector<std::pair<int, int>> notices;
    GetStateHooks().slotNotice = [&](int32_t target, int32_t kind, int32_t, int32_t, int32_t,
                                     int32_t) { notices.emplace_back(target, kind); };
    // The first number is the free points. The other six are stored with the fifth moved up to
    // second place, so 1, 2, 3, 4, 5, 6 becomes 1, 5, 2, 3, 4, 6.
    SetStats(*m_game, {9, 1, 2, 3, 4, 5, 6});
    EXPECT_EQ(PlayerProgress().freeStatPoints, 9);
    EXPECT_EQ(std::vector<uint16_t>(std::begin(m_game->m_Stat), std::end(m_game->m_Stat)),
              (std::vector<uint16_t>{1, 5, 2, 3, 4, 6}));
    // Six stats and the free points together give a single notice.
    EXPECT_EQ(notices, (std::vector<std::pair<int, int>>{{0, 21}}));
}

TEST_F(SkillStatsTest, AnnouncesSkillsThatTheNewLevelOpens) {
    // The defaults for grow and show let a row through, so a call spells out only what should hold
    // a skill back.
    auto row = [](uint16_t id, uint8_t level, uint16_t charLevel, uint8_t grow = 0,
                  uint8_t show = 1) {
        return NamedRow{{"id", id},
                        {"skilllevel", level},
                        {"level", charLevel},
                        {"grow", grow},
                        {"typeshow", show}};
    };
    m_build.SkillRows({row(1, 4, 20), row(1, 3, 20), row(2, 1, 20), row(3, 2, 20, 2),
                       row(4, 2, 20, 0, 0), row(5, 2, 21)});
    // The third argument 255 marks a skill as offered but not learned. A learned skill is judged
    // by the row one level above its own, so skill 1 at level 3 uses the level-4 row.
    m_build.Skill(1, 3).Skill(2, 1, 255).Skill(3, 1).Skill(4, 1).Skill(5, 1).Skill(6, 1);
    m_game->m_Level = 20;
    m_game->m_Mode = 1;
    // Each announcement is message 493 in colour 20 as chat type 54.
    std::vector<std::vector<int32_t>> announced;
    GetStateHooks().systemChatLine = [&](int32_t id, int32_t colour, int32_t type) {
        announced.push_back({id, colour, type});
    };
    AnnounceNewSkills(*m_game);
    // Skill 1 from its level-4 row, the offered skill 2 from its own level; 3 needs mode 2,
    // 4 is not shown, 5 opens at 21, 6 has no row.
    EXPECT_EQ(announced, (std::vector<std::vector<int32_t>>(2, {493, 20, 54})));
    // The level must match exactly: at 21 only skill 5 is announced, and those that opened at 20
    // are not repeated.
    m_game->m_Level = 21;
    announced.clear();
    AnnounceNewSkills(*m_game);
    EXPECT_EQ(announced.size(), 1u);
}

TEST_F(SkillStatsTest, ResetSkillListClearsBarsAndListsLearnableSkills) {
    m_build.SkillRows({{{"id", 1},
                        {"skilllevel", 2},
                        {"typeattack", 1},
                        {"abilitytype1", 19},
                        {"abilityvalue1", 5}},
                       {{"id", 1}, {"skilllevel", 1}, {"level", 1}, {"shootrogue", 1}},
                       {{"id", 2}, {"skilllevel", 1}, {"level", 2}, {"shootrogue", 1}}});
    // With this job and race the two first-level rows marked shootrogue count as learnable, which
    // gives the rebuilt list its two entries.
    m_game->m_Job = 3;
    m_game->m_Race = 0;
    // Learned at level 2, so the bonus to take back is the 5 of the level-2 row: 10 becomes 5.
    m_build.Skill(1, 2);
    m_game->m_AbilityBonus19 = 10;
    m_game->m_QuickSlots[7].kind = 100;
    m_game->m_RevolverSlots[3].kind = 100;
    m_game->m_PotionSlots[0].kind = 2;
    m_game->m_WarMode = 3;
    PlayerProgress().skillResetCount = 1;

    // The last argument decides whether a reset is used up: 0 leaves the count at 1, and 1 lowers
    // it in the calls below.
    ResetSkillList(*m_game, 40, 0);
    EXPECT_EQ(PlayerProgress().skillPoints, 40);
    EXPECT_EQ(m_game->m_AbilityBonus19, 5);  // the learned skill's bonus removed
    EXPECT_EQ(m_game->m_ExtraBags, 3);
    ASSERT_EQ(m_game->m_Skills.Size(), 2u);
    // 255 is the mark of an offered skill: the one learned before is back in the list as merely
    // learnable.
    EXPECT_EQ(m_game->m_Skills.GetAt(0)->number, 255);
    EXPECT_EQ(m_game->m_QuickSlots[7].kind, 100);  // war mode 3 keeps the main bars
    // A cleared slot has kind 1, not 0. War mode 3 spares the main bars but not these slots.
    EXPECT_EQ(m_game->m_RevolverSlots[3].kind, 1);
    // The reset leaves potions alone; they are emptied by ClearPotionSlots at the end of the test.
    EXPECT_EQ(m_game->m_PotionSlots[0].kind, 2);
    EXPECT_EQ(PlayerProgress().skillResetCount, 1);

    m_game->m_WarMode = 0;
    ResetSkillList(*m_game, 0, 1);
    EXPECT_EQ(m_game->m_QuickSlots[7].kind, 1);
    EXPECT_EQ(PlayerProgress().skillResetCount, 0);
    ResetSkillList(*m_game, 0, 1);
    EXPECT_EQ(PlayerProgress().skillResetCount, 0);  // never below 0
    ClearPotionSlots(*m_game);
    EXPECT_EQ(m_game->m_PotionSlots[0].kind, 1);
}

// Writes the effect calls into one log as text, so that a test compares the calls and their order
// together. The two other arguments of an attachment are not logged.
class RecordingCharacter : public IMarkedCharacter {
public:
    void RemoveEffectsOfRow(int row) override { log.push_back("remove " + std::to_string(row)); }
    void AttachEffect(int row, int, float) override {
        log.push_back("attach " + std::to_string(row));
    }
    void MapEffectRow(int from, int to) override {
        log.push_back("map " + std::to_string(from) + ">" + std::to_string(to));
    }
    std::vector<std::string> log;
};

TEST_F(SkillStatsTest, CharacterMarksChangeEffectRows) {
    RecordingCharacter character;
    // Only id 7 can be found; null for another id means that the character is not in view.
    GetSkillStatHooks().findCharacter = [&](uint32_t id) { return id == 7 ? &character : nullptr; };
    struct Step {
        uint32_t mark;
        std::vector<std::string> log;
        uint32_t stored;
    };
    // The steps share one character, so a result depends on the mark before it. The first 0
    // removes row 266, which mark 2 had just mapped in, and the second 0 finds nothing to do. A
    // nonzero mark removes its base row before attaching it, as 263 for marks 2 and 4.
    const Step steps[] = {
        {1, {"remove 262", "remove 350", "attach 262", "map 262>265"}, 1},
        {2, {"remove 263", "remove 265", "attach 263", "map 263>266"}, 2},
        {0, {"remove 266"}, 0},
        {0, {}, 0},
        {999, {"remove 264", "remove 272", "attach 264", "map 264>272"}, 999},
        {4, {"remove 263", "remove 267", "attach 263", "map 263>268"}, 4},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.mark);
        character.log.clear();
        // Set back for each step, so that the check below sees this step's change and not an
        // earlier one.
        m_game->m_CharacterMarksChanged = 0;
        SetCharacterMark(*m_game, 7, step.mark);
        EXPECT_EQ(character.log, step.log);
        EXPECT_EQ(GetCharacterMark(*m_game, 7), step.stored);
        EXPECT_EQ(m_game->m_CharacterMarksChanged, step.log.empty() ? 0u : 1u);
    }
    SetCharacterMark(*m_game, 8, 3);  // not in view: lost
    EXPECT_EQ(GetCharacterMark(*m_game, 8), 0u);
    // Asking for an unknown mark answers 0 without adding an entry to the map.
    EXPECT_EQ(m_game->m_CharacterMarks.count(8), 0u);
}

TEST_F(SkillStatsTest, OpensAnNpcServiceNamedByASkill) {
    // The key and the signature must be in place both while the test data is enciphered and while
    // it is read back. They are cleared afterwards so that they do not reach other tests.
    qzEnc::SetUserKey(kTestDataKey);
    SetDataFileSignature(kTestDataSignature);
    NpcFileSpec spec;
    NpcSpec npc;
    npc.type = 1;
    npc.id = 1;
    npc.value0 = 77;
    // Longer than the name field of the state, to show where a name is cut.
    npc.name = std::string(200, 'n');
    spec.type1 = {npc};
    NpcSpec typed;
    typed.type = 4;
    // The same id as the NPC of type 1, so only the type can tell the two apart.
    typed.id = 1;
    typed.name = "Four";
    spec.typed[1] = {typed};
    CNPCFile npcs;
    ASSERT_TRUE(npcs.ReadStructure(EncipherDataFile(WriteNpcQuestBody(spec))));
    ASSERT_TRUE(npcs.ReadTexts(WriteNpcQuestTexts(spec)));
    ClearDataFileSignature();
    qzEnc::Default().ClearKey();

    // The tenth ability pair of a skill names the NPC: its type in abilitytype10 and its id in
    // abilityvalue10.
    auto row = [](uint16_t id, uint8_t type, uint16_t npcId) {
        return NamedRow{
            {"id", id}, {"skilllevel", 1}, {"abilitytype10", type}, {"abilityvalue10", npcId}};
    };
    m_build.SkillRows({row(1, 5, 1), row(2, 1, 2), row(3, 1, 1), row(4, 4, 1)});
    // A value that opening a service would replace with 100, so the three calls that fail can be
    // seen to leave it alone.
    m_game->m_UIMode = 7;
    OpenNpcServiceBySkill(*m_game, npcs, 1, 1);  // type 5 opens nothing
    OpenNpcServiceBySkill(*m_game, npcs, 2, 1);  // no such NPC
    OpenNpcServiceBySkill(*m_game, npcs, 9, 1);  // no such skill
    EXPECT_EQ(m_game->m_UIMode, 7);

    OpenNpcServiceBySkill(*m_game, npcs, 3, 1);
    EXPECT_EQ(m_game->m_UIMode, 100);
    EXPECT_EQ(m_game->m_NpcType, 1u);
    EXPECT_EQ(m_game->m_NpcId, 1u);
    EXPECT_EQ(PlayerProgress().npcValue, 77u);
    // 127 of the 200 letters are kept, with the terminator after them.
    EXPECT_EQ(std::strlen(m_game->m_NpcName), 127u);

    OpenNpcServiceBySkill(*m_game, npcs, 4, 1);
    EXPECT_EQ(m_game->m_NpcType, 4u);
    EXPECT_STREQ(m_game->m_NpcName, "Four");
}

TEST_F(SkillStatsTest, SmallLookups) {
    // The two lists hold different ids, so a lookup in the wrong one would give the opposite
    // answer.
    m_game->m_TrackedQuestMonsters = {5, 9};
    m_game->m_MapMarkIds = {3, 4};
    EXPECT_TRUE(IsTrackedQuestMonster(*m_game, 9));
    EXPECT_FALSE(IsTrackedQuestMonster(*m_game, 3));
    EXPECT_TRUE(IsMapMarkedId(*m_game, 4));
    EXPECT_FALSE(IsMapMarkedId(*m_game, 5));
    // A map id up to 120 gives 1. Above that the first argument comes back unchanged: 0 for map
    // 121, 7 for map 500.
    EXPECT_EQ(CheckMapIdAtMost120(0, 121), 0);
    EXPECT_EQ(CheckMapIdAtMost120(0, 120), 1);
    EXPECT_EQ(CheckMapIdAtMost120(0, 100), 1);
    EXPECT_EQ(CheckMapIdAtMost120(7, 500), 7);
}

}  // namespace
}  // namespace velmor::test
