/*
 * Checks how CGameData::GetReviveOption picks 0, 1 or 2 from active effects and carried items. The
 * fixture fills the item, skill and NPC skill tables; a test then places items or effects and
 * reads both the returned option and the fake world's flag. An effect whose first ability is 46
 * outranks the items: the result is 0 and the flag goes up. Otherwise the first revive item found
 * decides.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "state/game_data.h"
#include "tests/support/fake_world.h"
#include "tests/support/game_state_builder.h"

namespace velmor::test {
namespace {

// Items: 10/1 kind 37 without the flag, 10/2 kind 113 with it, 10/3 an ordinary item.
// Skills: 5 a revive skill (first ability 46), 6 another skill; NPC skill 7 a revive skill.
class ReviveOptionTest : public ::testing::Test {
protected:
    ReviveOptionTest() : m_game(std::make_unique<CGameData>()), m_build(*m_game) {
        m_build.ItemRows({{{"itemtype", 10}, {"itemtypeid", 1}, {"special", 37}},
                          {{"itemtype", 10}, {"itemtypeid", 2}, {"special", 113}, {"vg", 1}},
                          {{"itemtype", 10}, {"itemtypeid", 3}, {"special", 12}, {"vg", 1}}});
        m_build.SkillRows({{{"id", 5}, {"skilllevel", 1}, {"abilitytype1", 46}},
                           {{"id", 6}, {"skilllevel", 1}, {"abilitytype1", 12},
                            {"abilitytype2", 46}}});
        m_build.NpcSkillRows({{{"id", 7}, {"skilllevel", 1}, {"abilitytype1", 46}}});
    }
    void Effect(uint32_t key, uint16_t skill, uint8_t level) {
        m_game->m_SetSkills.Set(key, new SETSKILL_DATA{key, skill, level});
    }

    std::unique_ptr<CGameData> m_game;
    GameStateBuilder m_build;
    FakeWorld m_world;
};

TEST_F(ReviveOptionTest, TheFirstReviveItemOfBagsOneToFiveDecides) {
    struct Case {
        std::string what;
        std::vector<std::array<int, 3>> items;  // bag, slot, type id
        int expected;
    };
    const std::vector<Case> cases = {
        {"nothing carried", {}, 0},
        {"an ordinary item only", {{1, 0, 3}}, 0},
        {"kind 37 without the flag", {{2, 5, 1}}, 1},
        {"kind 113 with the flag", {{5, 23, 2}}, 2},
        {"bag order: bag 1 before bag 3", {{3, 0, 2}, {1, 7, 1}}, 1},
        {"slot order within a bag", {{2, 1, 2}, {2, 4, 1}}, 2},
        {"the equipment bag is not searched", {{0, 3, 2}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One game serves all the rows, so leftovers must go: a revive item remaining in bags 1 to
        // 5 would turn the 0 expected in the last row into 1 or 2.
        for (auto& bag : m_game->m_Bags) {
            for (ITEM_DATA& item : bag) {
                item.Clear();
                item.type = 0;
            }
        }
        for (const auto& [bag, slot, typeId] : c.items) {
            m_build.Item(bag, slot, 10, static_cast<uint8_t>(typeId));
        }
        EXPECT_EQ(m_game->GetReviveOption(), c.expected);
        EXPECT_FALSE(m_world.ReviveSkillFlag());
    }
}

TEST_F(ReviveOptionTest, ARevivingEffectGivesNoneAndRaisesTheWorldsFlag) {
    m_build.Item(1, 0, 10, 2);
    Effect(1, 6, 1);  // ability 46 in the second place only does not count
    EXPECT_EQ(m_game->GetReviveOption(), 2);
    EXPECT_FALSE(m_world.ReviveSkillFlag());

    // The item in bag 1 gives 2 by itself; this effect, added beside the first, turns that into 0.
    Effect(2, 5, 1);
    EXPECT_EQ(m_game->GetReviveOption(), 0);
    EXPECT_TRUE(m_world.ReviveSkillFlag());
}

TEST_F(ReviveOptionTest, ANonPlayerSkillEffectIsLookedUpInItsOwnTable) {
    // No item is carried, so the flag is what shows that the row was found. Level 100 selects the
    // NPC table, whose row sits at skilllevel 1.
    Effect(1, 7, 100);
    EXPECT_EQ(m_game->GetReviveOption(), 0);
    EXPECT_TRUE(m_world.ReviveSkillFlag());
}

TEST_F(ReviveOptionTest, AnEffectWithoutTableRowIsPassedOver) {
    m_build.Item(4, 2, 10, 1);
    // Id 99 is in neither table, so the search goes on to the bags and finds type id 1 in bag 4.
    Effect(1, 99, 3);
    EXPECT_EQ(m_game->GetReviveOption(), 1);
    EXPECT_FALSE(m_world.ReviveSkillFlag());
}

}  // namespace
}  // namespace velmor::test
