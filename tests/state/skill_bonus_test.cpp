/*
 * Checks how skills change the values in CGameData: applying and removing bonuses, counting save
 * positions from active effects, and filling the list of learnable skills. A test builds its skill
 * tables first, because skills are looked up there by id and level, then calls the function and
 * compares the game's fields. A level of 100 selects the NPC skill table instead of the main one.
 * Bonuses change running totals, so the order and number of calls matter.
 */
#include "state/skill_bonus.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "state/game_data.h"
#include "tests/support/game_state_builder.h"

namespace velmor::test {
namespace {

class SkillBonusTest : public ::testing::Test {
protected:
    SkillBonusTest() : m_game(std::make_unique<CGameData>()), m_build(*m_game) {}
    // The hooks outlive the fixture and can hold lambdas that refer to a test's local counters.
    // Resetting them here keeps a later test from calling into variables that no longer exist.
    ~SkillBonusTest() override { ResetOwnPlayerEffectHooks(); }

    std::vector<uint16_t> ListedIds() {
        std::vector<uint16_t> ids;
        for (size_t i = 0; i < m_game->m_Skills.Size(); ++i) {
            ids.push_back(m_game->m_Skills.GetAt(i)->skillId);
        }
        return ids;
    }

    std::unique_ptr<CGameData> m_game;
    GameStateBuilder m_build;
};

TEST_F(SkillBonusTest, ApplyAndRemoveAreNotInverses) {
    // Skill 1: passive, kind 15 and 19 in the first slots, kind 19 again in slot 5.
    // Skill 2: not passive, kind 15 in slot 1.
    m_build.SkillRows({{{"id", 1},
                        {"skilllevel", 1},
                        {"typeattack", 0},
                        {"abilitytype1", 15},
                        {"abilityvalue1", 10},
                        {"abilitytype2", 19},
                        {"abilityvalue2", 4},
                        {"abilitytype5", 19},
                        {"abilityvalue5", 3}},
                       {{"id", 2},
                        {"skilllevel", 1},
                        {"typeattack", 1},
                        {"abilitytype1", 15},
                        {"abilityvalue1", 6}}});
    // Starting at 100 lets changes show in both directions. Kind 19 goes 100 + 4 = 104, then 104 -
    // 4 - 3 = 97, so repeating the pair would lose 3 each time, while kind 15 would gain 10.
    m_game->m_AbilityBonus19 = 100;
    m_game->m_AbilityBonus15 = 100;
    ApplySkillBonus(*m_game, 1, 1, true);
    EXPECT_EQ(m_game->m_AbilityBonus15, 110);
    EXPECT_EQ(m_game->m_AbilityBonus19, 104);
    RemoveSkillBonus(*m_game, 1, 1, true);
    EXPECT_EQ(m_game->m_AbilityBonus19, 97);   // slot 5 removed but never added
    EXPECT_EQ(m_game->m_AbilityBonus15, 110);  // a passive skill keeps its kind-15 value

    // With the passive-only flag a skill that is not passive is skipped both ways.
    ApplySkillBonus(*m_game, 1, 2, true);
    EXPECT_EQ(m_game->m_AbilityBonus15, 110);
    ApplySkillBonus(*m_game, 1, 2, false);
    EXPECT_EQ(m_game->m_AbilityBonus15, 116);
    RemoveSkillBonus(*m_game, 1, 2, false);
    EXPECT_EQ(m_game->m_AbilityBonus15, 110);
}

TEST_F(SkillBonusTest, FirstAbilityKindsSetAndClearPlayerValues) {
    m_build.SkillRows({{{"id", 36}, {"skilllevel", 1}, {"abilitytype1", 36}},
                       {{"id", 39}, {"skilllevel", 1}, {"abilitytype1", 39}},
                       {{"id", 42}, {"skilllevel", 1}, {"abilitytype1", 43}},
                       {{"id", 90}, {"skilllevel", 1}, {"type", 90}},
                       {{"id", 88}, {"skilllevel", 1}, {"type", 88}},
                       {{"id", 200},
                        {"skilllevel", 1},
                        {"abilitytype1", 200},
                        {"abilitytype10", 4},
                        {"abilityvalue10", 12}}});
    // Id 42 comes twice because m_Ability42Count counts applications, while the other two fields
    // hold a plain 1.
    for (uint16_t id : {36, 39, 42, 42}) {
        ApplySkillBonus(*m_game, 1, id, false);
    }
    EXPECT_EQ(m_game->m_DurabilityGuard, 1);
    EXPECT_EQ(m_game->m_ActionLock, 1);
    EXPECT_EQ(m_game->m_Ability42Count, 2);

    // Starting from 2 shows that removal writes 0 rather than subtracting 1. The counter below
    // goes 2, 1, 0 and stays at 0 on the third removal.
    m_game->m_ActionLock = 2;
    m_game->m_UIMode = 103;
    for (uint16_t id : {36, 39, 42, 42, 42}) {
        RemoveSkillBonus(*m_game, 1, id, false);
    }
    EXPECT_EQ(m_game->m_DurabilityGuard, 0);
    EXPECT_EQ(m_game->m_ActionLock, 0);
    EXPECT_EQ(m_game->m_UIMode, 0);
    EXPECT_EQ(m_game->m_Ability42Count, 0);  // never below 0

    // Kind 200 closes the dialogue of the NPC its last slot names, only that one.
    m_game->m_UIMode = 100;
    // Slot 10 of row 200 holds 4 and 12, which are compared with m_NpcType and m_NpcId. With id 13
    // the mode stays 100; with 12 both match and it becomes 0.
    m_game->m_NpcType = 4;
    m_game->m_NpcId = 13;
    RemoveSkillBonus(*m_game, 1, 200, false);
    EXPECT_EQ(m_game->m_UIMode, 100);
    m_game->m_NpcId = 12;
    RemoveSkillBonus(*m_game, 1, 200, false);
    EXPECT_EQ(m_game->m_UIMode, 0);

    int dropped = 0, unhidden = 0;
    GetOwnPlayerEffectHooks().dropTransformAndDisguise = [&] { ++dropped; };
    GetOwnPlayerEffectHooks().clearHidden = [&] { ++unhidden; };
    RemoveSkillBonus(*m_game, 1, 90, false);
    RemoveSkillBonus(*m_game, 1, 88, false);
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(unhidden, 1);
}

TEST_F(SkillBonusTest, SpecialSkillByte) {
    m_build.SkillRows({{{"id", 679}, {"skilllevel", 1}, {"typeattack", 1}}});
    // The skill has typeattack 1, so the passive-only flag skips it and the value stays 0; without
    // the flag it becomes 3.
    ApplySkillBonus(*m_game, 1, 679, true);
    EXPECT_EQ(m_game->m_Skill679Value, 0);
    ApplySkillBonus(*m_game, 1, 679, false);
    EXPECT_EQ(m_game->m_Skill679Value, 3);
    RemoveSkillBonus(*m_game, 1, 679, true);  // cleared even when the flag skips the rest
    EXPECT_EQ(m_game->m_Skill679Value, 0);
    m_game->m_Skill679Value = 3;
    RemoveSkillBonus(*m_game, 100, 679, false);  // not from the main table
    EXPECT_EQ(m_game->m_Skill679Value, 3);
}

TEST_F(SkillBonusTest, SavePositionsFollowActiveEffects) {
    m_build
        .SkillRows({{{"id", 1}, {"skilllevel", 1}, {"abilitytype1", 40}},
                    {{"id", 2}, {"skilllevel", 1}, {"abilitytype1", 41}}})
        .NpcSkillRows({{{"id", 3}, {"skilllevel", 1}, {"abilitytype1", 42}}});
    auto effect = [&](unsigned long key, uint16_t id, uint8_t level) {
        auto* e = new SETSKILL_DATA;
        e->skillId = id;
        e->level = level;
        m_game->m_SetSkills.Set(key, e);
    };
    // With no effects the count is 1. Kind 40 gives 2, kinds 41 and 42 give 4; the highest counts,
    // not the sum.
    UpdateSavePosCount(*m_game);
    EXPECT_EQ(m_game->m_SavePosCount, 1);
    effect(1, 1, 1);
    UpdateSavePosCount(*m_game);
    EXPECT_EQ(m_game->m_SavePosCount, 2);
    effect(2, 3, 100);  // a skill of the second table, at level 1 there
    effect(3, 1, 1);    // kind 40 after kind 42 does not lower it
    UpdateSavePosCount(*m_game);
    EXPECT_EQ(m_game->m_SavePosCount, 4);
    m_game->m_SetSkills.RemoveAll();
    effect(1, 2, 1);
    UpdateSavePosCount(*m_game);
    EXPECT_EQ(m_game->m_SavePosCount, 4);
}

TEST_F(SkillBonusTest, SavePositionsSkipANullEffect) {
    m_build.SkillRows({{{"id", 1}, {"skilllevel", 1}, {"abilitytype1", 41}}});
    // Nulls sit at keys 1 and 5 around the real effect at 2, so a walk by key in either direction
    // meets a null first. Stopping there would leave the count at 1 instead of 4.
    m_game->m_SetSkills.Set(1, nullptr);
    auto* e = new SETSKILL_DATA;
    e->skillId = 1;
    e->level = 1;
    m_game->m_SetSkills.Set(2, e);
    m_game->m_SetSkills.Set(5, nullptr);
    UpdateSavePosCount(*m_game);
    EXPECT_EQ(m_game->m_SavePosCount, 4);
}

TEST_F(SkillBonusTest, LearnableSkillsPassOverANullListCell) {
    auto row = [](uint16_t id, uint16_t order) {
        return NamedRow{
            {"id", id}, {"skilllevel", 1}, {"level", order}, {"country", 6}, {"shootrogue", 1}};
    };
    m_build.SkillRows({row(1, 10), row(2, 5), row(3, 20)});
    m_game->m_Job = 3;
    m_build.Skill(1, 1);
    m_game->m_Skills.InsertAt(0, nullptr);  // a cell left empty stays where it is
    // Skill 2 (5) goes before skill 1 (10), skill 3 (20) after it. The null has no order to
    // compare and must be stepped over; ListedIds would dereference it, hence the separate loop
    // below.
    AddLearnableSkills(*m_game);
    std::vector<uint16_t> ids;
    size_t nulls = 0;
    for (size_t i = 0; i < m_game->m_Skills.Size(); ++i) {
        const SKILL_DATA* entry = m_game->m_Skills.GetAt(i);
        if (entry == nullptr) {
            ++nulls;
        } else {
            ids.push_back(entry->skillId);
        }
    }
    EXPECT_EQ(nulls, 1u);
    EXPECT_EQ(ids, (std::vector<uint16_t>{2, 1, 3}));  // skill 1 already listed is not added again
}

TEST_F(SkillBonusTest, ListsLearnableSkillsOnceInOrder) {
    // level: the ordering value; country: the race rule; grow: the mode rule.
    auto row = [](uint16_t id, uint16_t order, uint8_t race = 6, uint8_t mode = 0,
                  bool job = true) {
        return NamedRow{{"id", id},        {"skilllevel", 1}, {"level", order},
                        {"country", race}, {"grow", mode},    {"shootrogue", job ? 1u : 0u}};
    };
    m_build.SkillRows({row(1, 10), row(2, 5), row(3, 10), row(4, 0), row(5, 7, 4), row(6, 7, 5),
                       row(7, 7, 2), row(8, 7, 3), row(9, 7, 6, 1), row(10, 7, 6, 0, false),
                       row(12, 20)});
    // Under race 3 and mode 0 these drop out: 4 for its order 0, 5 and 7 for race rules 4 and 2, 9
    // for its mode byte 1, 10 for the job column.
    m_game->m_Race = 3;
    m_game->m_Job = 3;
    m_game->m_Mode = 0;
    m_build.Skill(3, 1).Skill(11, 1).Skill(12, 1);  // 11 has no information
    // A new entry goes in front of the first one with a higher order, so 1 (10) lands behind its
    // equal 3 and before 12 (20).
    AddLearnableSkills(*m_game);
    // 2 (5), 6 and 8 (7), 3 already listed (10), 1 after it and 11 (passed over), 12 (20).
    EXPECT_EQ(ListedIds(), (std::vector<uint16_t>{2, 6, 8, 3, 11, 1, 12}));
    // Entry 0 is skill 2, added by the call: it starts with number 255 and level 1.
    EXPECT_EQ(m_game->m_Skills.GetAt(0)->number, 255);
    EXPECT_EQ(m_game->m_Skills.GetAt(0)->level, 1);
    AddLearnableSkills(*m_game);
    EXPECT_EQ(ListedIds().size(), 7u);

    // Mode 1 allows mode bytes 0 and 1, race 2 allows rules 4 and 5.
    m_game->m_Skills.DeleteAll();
    // The rule number is not simply the race number: rule 3 passes for race 3, yet rule 2 fails
    // for race 2, so 7 is missing here as well as 8. With the list emptied, the equals 1 and 3
    // keep their table order.
    m_game->m_Race = 2;
    m_game->m_Mode = 1;
    AddLearnableSkills(*m_game);
    EXPECT_EQ(ListedIds(), (std::vector<uint16_t>{2, 5, 6, 9, 1, 3, 12}));
}

}  // namespace
}  // namespace velmor::test
