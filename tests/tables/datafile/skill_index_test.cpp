#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tables/datafile/data_file.h"
#include "tools/writers/table_columns.h"

namespace velmor::test {
namespace {

// What the table's maps hold for (id, level); the index must answer the same.
const SKILL_INFO* FromMaps(const CDataFile& data, int32_t id, int32_t level) {
    const auto skill = data.Skills().find(id);
    if (skill == data.Skills().end()) {
        return nullptr;
    }
    const auto record = skill->second.find(level);
    return record == skill->second.end() ? nullptr : &record->second;
}

// Every (id, level) a caller can ask for near the table's ids, the widest values, and the ids
// just past the highest one.
void ExpectIndexMatchesMaps(const CDataFile& data) {
    std::vector<uint16_t> ids = {0, 1, 2, 6, 7, 8, 99, 100, 101, 4463, 4464, 4465, 65534, 65535};
    for (const auto& [id, levels] : data.Skills()) {
        ids.push_back(static_cast<uint16_t>(id));
        ids.push_back(static_cast<uint16_t>(id + 1));
    }
    for (const uint16_t id : ids) {
        for (int level = 0; level <= 255; ++level) {
            const auto lvl = static_cast<uint8_t>(level);
            ASSERT_EQ(data.GetSkillInfo(id, lvl), FromMaps(data, id, level))
                << "id " << id << " level " << level;
        }
    }
}

TEST(SkillIndexTest, FindsWhatTheTableHoldsAndNothingElse) {
    CDataFile data;
    // Id 0 and level 0; holes inside a run (levels 1, 3, 10); a run from 1 to 100 (a monster
    // skill's level); the widest id and level; a repeated key (the later row wins); an id past
    // 16 bits, which the record keeps as its low 16 bits (70000 -> 4464).
    ASSERT_TRUE(data.ReadSkillTable(BodyFromRows(SkillColumns(),
                                                 {
                                                     {{"id", 0}, {"skilllevel", 0}},
                                                     {{"id", 7}, {"skilllevel", 1}, {"sp", 11}},
                                                     {{"id", 7}, {"skilllevel", 3}},
                                                     {{"id", 7}, {"skilllevel", 10}},
                                                     {{"id", 100}, {"skilllevel", 1}},
                                                     {{"id", 100}, {"skilllevel", 100}},
                                                     {{"id", 65535}, {"skilllevel", 255}},
                                                     {{"id", 7}, {"skilllevel", 1}, {"sp", 12}},
                                                     {{"id", 70000}, {"skilllevel", 2}},
                                                 }),
                                    0, "skills"));
    ExpectIndexMatchesMaps(data);
    ASSERT_NE(data.GetSkillInfo(7, 1), nullptr);
    EXPECT_EQ(data.GetSkillInfo(7, 1)->sp, 12);
    EXPECT_EQ(data.GetSkillInfo(7, 2), nullptr);
    EXPECT_NE(data.GetSkillInfo(65535, 255), nullptr);
    EXPECT_NE(data.GetSkillInfo(4464, 2), nullptr);
    EXPECT_EQ(data.GetSkillInfo(100, 50), nullptr);
}

TEST(SkillIndexTest, FollowsTheTableWhenItIsReadAgainOrFails) {
    CDataFile data;
    ASSERT_TRUE(data.ReadSkillTable(BodyFromRows(SkillColumns(), {{{"id", 500}, {"skilllevel", 4}},
                                                                  {{"id", 9}, {"skilllevel", 1}}}),
                                    0, "skills"));
    ASSERT_NE(data.GetSkillInfo(500, 4), nullptr);

    // A smaller table: the old records are gone, none is found through a stale slot.
    ASSERT_TRUE(data.ReadSkillTable(
        BodyFromRows(SkillColumns(), {{{"id", 9}, {"skilllevel", 2}, {"mp", 3}}}), 0, "skills"));
    ExpectIndexMatchesMaps(data);
    EXPECT_EQ(data.GetSkillInfo(500, 4), nullptr);
    EXPECT_EQ(data.GetSkillInfo(9, 1), nullptr);
    ASSERT_NE(data.GetSkillInfo(9, 2), nullptr);
    EXPECT_EQ(data.GetSkillInfo(9, 2)->mp, 3);

    // A body that does not parse leaves the table, and so the index, empty.
    const std::vector<uint8_t> broken = {1, 2, 3};
    EXPECT_FALSE(data.ReadSkillTable(broken, 0, "skills"));
    EXPECT_TRUE(data.Skills().empty());
    EXPECT_EQ(data.GetSkillInfo(9, 2), nullptr);

    // An empty table finds nothing.
    ASSERT_TRUE(data.ReadSkillTable(BodyFromRows(SkillColumns(), {}), 0, "skills"));
    ExpectIndexMatchesMaps(data);
    EXPECT_EQ(data.GetSkillInfo(0, 0), nullptr);
}

}  // namespace
}  // namespace velmor::test
