/*
 * Checks how monster and skill rows become records: which key they get, how wide values are
 * narrowed, and how names are joined from the separate text table. Each test writes its data and
 * text files first, then loads them into a fresh CDataFile and reads the records back by key. Rows
 * name only the columns that matter to the test. The NPC test loads the same body through both
 * skill paths to show where they differ.
 */
#include <gtest/gtest.h>

#include "tables/datafile/data_file.h"
#include "tests/tables/table_files.h"
#include "tools/writers/table_columns.h"

namespace velmor::test {
namespace {

const char kMonsters[] = "data/BinarySData/DBMonsterData.SData";
const char kSkills[] = "data/BinarySData/DBSkillData.SData";
const char kNpcSkills[] = "data/BinarySData/DBNpcSkillData.SData";

using MonsterTableTest = TableFilesTest;
using SkillTableTest = TableFilesTest;

TEST_F(MonsterTableTest, ReadsRecordsByTheirId) {
    // Level 1000 is a special value: it is stored as level 1 with levelwas1000 set. The hp value
    // needs 33 bits and must come back as 0xFFFFFFFF, while colorhue 0x12345 keeps its low 16
    // bits, 0x2345. Id 2 appears twice to show which row wins.
    PutTable(kMonsters,
             BodyFromRows(MonsterColumns(), {
                                                {{"id", 1}, {"level", 1000}, {"hp", 0x1FFFFFFFF}},
                                                {{"id", 2}, {"level", 999}},
                                                {{"id", 3},
                                                 {"attackani1", 4},
                                                 {"attacktype1", 5},
                                                 {"attackani3", 6},
                                                 {"attacktype3", 7},
                                                 {"colorhue", 0x12345}},
                                                {{"id", 2}, {"level", 998}},
                                            }));
    // Only monster 3 has a name here, and the row for 9 belongs to no monster.
    PutFile("data/BinarySData/DBMonsterText____.SData",
            WriteSDataTextTable({"id", "name"}, {{{3}, {"Wolf"}}, {{9}, {"Ghost"}}}));
    CDataFile data;
    ASSERT_TRUE(data.LoadDBMonsterData());
    // Four rows give three records because id 2 is repeated.
    ASSERT_EQ(data.Monsters().size(), 3u);

    const MONSTER_INFO* first = data.GetMonsterInfo(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->level, 1);
    EXPECT_EQ(first->levelwas1000, 1u);
    EXPECT_EQ(first->hp, 0xFFFFFFFFu);
    // The later row replaces the earlier one, so the level is 998 and not 999.
    EXPECT_EQ(data.GetMonsterInfo(2)->level, 998);
    EXPECT_EQ(data.GetMonsterInfo(2)->levelwas1000, 0u);

    const MONSTER_INFO* wolf = data.GetMonsterInfo(3);
    // The four attack values all differ, so a swap of type and animation or of the first and third
    // attack would show.
    EXPECT_EQ(wolf->attacktype1, 5);
    EXPECT_EQ(wolf->attackani1, 4);
    EXPECT_EQ(wolf->attacktype3, 7);
    EXPECT_EQ(wolf->attackani3, 6);
    EXPECT_EQ(wolf->colorhue, 0x2345);
    EXPECT_STREQ(wolf->name, "Wolf");
    // A monster without a text row has an empty name, not a null one.
    EXPECT_STREQ(first->name, "");
    EXPECT_EQ(wolf->haspetsize, 0);
    // A text row alone does not create a monster that can be found by name.
    EXPECT_EQ(data.FindMonsterIdByName("Ghost"), -1);
}

TEST_F(MonsterTableTest, KeepsLevel999) {
    // The level rule touches 1000 only, also when the id column is missing.
    PutTable(kMonsters, WriteSDataBody({"image", "level"}, {{4, 999}}));
    CDataFile data;
    ASSERT_TRUE(data.LoadDBMonsterData());
    // With no id column the record is stored under id 0.
    ASSERT_NE(data.GetMonsterInfo(0), nullptr);
    EXPECT_EQ(data.GetMonsterInfo(0)->level, 999);
    EXPECT_EQ(data.GetMonsterInfo(0)->image, 4);
}

TEST_F(SkillTableTest, ReadsPlayerSkills) {
    // Numbered columns count from 1 and the arrays from 0, so abilitytype10 lands in
    // abilitytype[9] and needweapon15 in needweapon[14]. Using column 10 beside column 1 also
    // catches a match on only the first digit. Type 1005 is reduced to 5, while 999 in the second
    // row is below the limit and stays.
    PutTable(kSkills, BodyFromRows(SkillColumns(),
                                   {
                                       {{"id", 7},
                                        {"skilllevel", 1},
                                        {"type", 1005},
                                        {"tacticzonebound", 3},
                                        {"abilitytype1", 11},
                                        {"abilityvalue1", 300},
                                        {"abilitytype2", 12},
                                        {"abilityvalue2", 400},
                                        {"abilitytype10", 19},
                                        {"abilityvalue10", 1000},
                                        {"needweapon15", 1},
                                        {"damage3", 77},
                                        {"changelevel", 5}},
                                       {{"id", 7}, {"skilllevel", 2}, {"type", 999}},
                                       {{"id", 0x10008}, {"skilllevel", 0x103}, {"type", 66536}},
                                   }));
    // Skill texts are keyed by id and level together. The row for (7, 4) has no skill, and (7, 2)
    // has no text.
    PutFile("data/BinarySData/DBSkillText____.SData",
            WriteSDataTextTable({"id", "level", "name", "text"},
                                {{{7, 1}, {"Slash", "Cuts"}}, {{7, 4}, {"None", ""}}}));
    CDataFile data;
    ASSERT_TRUE(data.LoadDBSkillData(0));

    const SKILL_INFO* slash = data.GetSkillInfo(7, 1);
    ASSERT_NE(slash, nullptr);
    EXPECT_EQ(slash->type, 5);
    EXPECT_EQ(slash->tacticzonebound, 3);
    EXPECT_EQ(slash->abilitytype[0], 11);
    EXPECT_EQ(slash->abilitytype[1], 12);
    EXPECT_EQ(slash->abilitytype[9], 19);
    EXPECT_EQ(slash->abilityvalue[0], 300);
    EXPECT_EQ(slash->abilityvalue[1], 400);
    EXPECT_EQ(slash->abilityvalue[9], 1000);
    EXPECT_EQ(slash->needweapon[14], 1);
    EXPECT_EQ(slash->damage[2], 77);
    EXPECT_EQ(slash->changelevel, 5);
    EXPECT_STREQ(slash->name, "Slash");
    EXPECT_STREQ(slash->text, "Cuts");

    EXPECT_EQ(data.GetSkillInfo(7, 2)->type, 999);
    // The name of level 1 is not carried over to level 2 of the same skill.
    EXPECT_STREQ(data.GetSkillInfo(7, 2)->name, "");
    EXPECT_EQ(data.GetSkillInfo(7, 3), nullptr);
    EXPECT_EQ(data.GetSkillInfo(8, 1), nullptr);
    // Keys are the record's 16-bit id and 8-bit level; the type is the 16-bit value mod 1000.
    const SKILL_INFO* wide = data.GetSkillInfo(8, 3);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->type, 0);
}

TEST_F(SkillTableTest, ReadsNpcSkillsWithoutTacticZoneBound) {
    // The row does set tacticzonebound to 3, so the 0 expected below shows that the NPC path
    // leaves the column out; sp proves that the rest of the row is read.
    const Bytes body = BodyFromRows(
        SkillColumns(), {{{"id", 40}, {"skilllevel", 1}, {"tacticzonebound", 3}, {"sp", 9}}});
    PutTable(kNpcSkills, body);
    PutFile("data/BinarySData/DBNpcSkillText____.SData",
            WriteSDataTextTable({"id", "level", "name", "text"}, {{{40, 1}, {"Bite", ""}}}));
    // The same key gets a different name in the players' text file, so reading the wrong file
    // would show up as Wrong instead of Bite.
    PutFile("data/BinarySData/DBSkillText____.SData",
            WriteSDataTextTable({"id", "level", "name", "text"}, {{{40, 1}, {"Wrong", ""}}}));
    CDataFile npc;
    ASSERT_TRUE(npc.LoadDBSkillData(1));
    const SKILL_INFO* bite = npc.GetSkillInfo(40, 1);
    ASSERT_NE(bite, nullptr);
    EXPECT_EQ(bite->tacticzonebound, 0);
    EXPECT_EQ(bite->sp, 9);
    EXPECT_STREQ(bite->name, "Bite");

    // The players' table is another file.
    EXPECT_FALSE(npc.LoadDBSkillData(0));
    PutTable(kSkills, body);
    CDataFile players;
    ASSERT_TRUE(players.LoadDBSkillData(0));
    // The same body now yields 3, so the difference comes from the load argument and not from the
    // data.
    EXPECT_EQ(players.GetSkillInfo(40, 1)->tacticzonebound, 3);
    EXPECT_STREQ(players.GetSkillInfo(40, 1)->name, "Wrong");
}

}  // namespace
}  // namespace velmor::test
