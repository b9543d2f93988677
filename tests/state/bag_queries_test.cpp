/*
 * Checks item counting, free slots, lapis bonuses and equipment wear on a CGameData of its own for
 * each test. GameStateBuilder writes bags, item rows and equipment straight into that object, then
 * the tests call a query and read back totals, durability and the wear cursor. Wear calls build on
 * one another within a test, because durability and the cursor carry over from hit to hit.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/settings/rapis_code.h"
#include "state/game_data.h"
#include "state/state_hooks.h"
#include "tests/support/game_state_builder.h"

namespace {

using velmor::test::GameStateBuilder;

class BagQueriesTest : public ::testing::Test {
protected:
    BagQueriesTest() : m_game(std::make_unique<CGameData>()), m_build(*m_game) {}
    // Needed because a test may install a hook that captures its locals by reference, which are
    // gone once its body returns.
    ~BagQueriesTest() override { ResetStateHooks(); }

    // Must stay declared before m_build, which is constructed from the object it points to.
    std::unique_ptr<CGameData> m_game;
    GameStateBuilder m_build;
};

TEST_F(BagQueriesTest, HasItemCountAddsMatchingStacksOfTheInventoryBags) {
    // Only the first two stacks count, 3 + 4 = 7: the third has another type id and the fourth
    // lies in bag 0.
    m_build.Item(1, 0, 100, 5, 3)
        .Item(5, 23, 100, 5, 4)
        .Item(2, 1, 100, 6, 50)
        .Item(0, 0, 100, 5, 9);
    uint16_t total = 0;
    EXPECT_TRUE(m_game->HasItemCount(total, 100, 5, 7));
    EXPECT_EQ(total, 7);  // the equipment bag does not count
    total = 0;
    EXPECT_FALSE(m_game->HasItemCount(total, 100, 5, 8));

    // Nothing required, or no type id: true without counting.
    total = 11;
    EXPECT_TRUE(m_game->HasItemCount(total, 100, 5, 0));
    EXPECT_EQ(total, 11);
    EXPECT_TRUE(m_game->HasItemCount(total, 100, 0, 200));
    EXPECT_EQ(total, 11);
}

TEST_F(BagQueriesTest, TheEightBitTotalStopsAt255) {
    // Three stacks of 200 make 600, which would wrap to 88 in eight bits and miss the required
    // 255.
    for (int slot = 0; slot < 3; ++slot) {
        m_build.Item(1, slot, 100, 5, 200);
    }
    uint8_t total = 0;
    EXPECT_TRUE(m_game->HasItemCount8(total, 100, 5, 255));
    EXPECT_EQ(total, 255);
}

TEST_F(BagQueriesTest, FreeSlotsCountOnlyTheBagsInUse) {
    m_build.FillBag(1).FillBag(2).ExtraBags(0);
    // Each true flag asks for one more free slot, so with none set even full bags pass. Later, two
    // free slots satisfy two flags but not three.
    EXPECT_TRUE(m_game->HasFreeInventorySlots(false, false, false));
    EXPECT_FALSE(m_game->HasFreeInventorySlots(true, false, false));
    m_build.ExtraBags(3);
    EXPECT_TRUE(m_game->HasFreeInventorySlots(true, true, true));
    m_build.FillBag(3).FillBag(4).FillBag(5);
    for (int slot = 0; slot < 2; ++slot) {
        m_game->m_Bags[5][slot] = ITEM_DATA{};
    }
    EXPECT_TRUE(m_game->HasFreeInventorySlots(true, false, true));
    EXPECT_FALSE(m_game->HasFreeInventorySlots(true, true, true));
    m_build.ExtraBags(200);  // never past the last bag
    EXPECT_FALSE(m_game->HasFreeInventorySlots(true, true, true));
    EXPECT_EQ(m_game->CountUsedInventorySlots(), 5 * 24 - 2);
}

TEST_F(BagQueriesTest, LapisBonusesGoToTheFirstThirdAndSecondMember) {
    m_build.ItemRows(
        {{{"itemtype", 30}, {"itemtypeid", 1}, {"consthp", 10}, {"constsp", 2}, {"constmp", 5}},
         {{"itemtype", 98}, {"itemtypeid", 3}, {"consthp", 100}}});
    const int32_t code98 = EncodeRapisCode(98, 3);
    // Two lapis of type 30 and one of type 98 give 10 + 100 + 10 = 120 hp, 2 * 5 = 10 mp and 2 * 2
    // = 4 sp. The entries 0 and 9999 add nothing.
    m_build.Equip(2, 17, 1, 10)
        .Lapis(0, 2, {EncodeRapisCode(30, 1), 0, 9999, code98, EncodeRapisCode(30, 1)});
    m_game->AddLapisBonus(2);
    EXPECT_EQ(m_game->m_LapisBonus[0], 120);
    EXPECT_EQ(m_game->m_LapisBonus[1], 10);
    EXPECT_EQ(m_game->m_LapisBonus[2], 4);
    m_game->RemoveLapisBonus(2);
    EXPECT_EQ(m_game->m_LapisBonus[0], 0);
    EXPECT_EQ(m_game->m_LapisBonus[1], 0);
    EXPECT_EQ(m_game->m_LapisBonus[2], 0);
    m_game->AddLapisBonus(99);  // not a slot
    EXPECT_EQ(m_game->m_LapisBonus[0], 0);
}

TEST_F(BagQueriesTest, ArmourWearRotatesAndWearsOnePiecePerHit) {
    // Slot 4 comes last in the rotation, so wearing it brings the cursor back to 0 and the next
    // hit finds it again. Slot 5, the weapon, is not part of the rotation.
    m_build.Character(7).Equip(5, 1, 1, 10).Equip(4, 21, 1, 10);
    m_game->WearArmour(1, 7);
    EXPECT_EQ(m_game->m_Bags[0][4].durability, 9);
    EXPECT_EQ(m_game->m_WearCursor, 0u);
    m_game->WearArmour(2, 7);
    EXPECT_EQ(m_game->m_Bags[0][4].durability, 8);
    EXPECT_EQ(m_game->m_Bags[0][5].durability, 10);

    // Pieces in rotation order 6, 0, 1, 3, 2, 4; the search never wraps within a hit.
    m_build.Equip(0, 16, 1, 10).Equip(3, 20, 1, 10);
    m_game->WearArmour(1, 7);  // cursor 0: slot 6 empty, slot 0 worn
    EXPECT_EQ(m_game->m_Bags[0][0].durability, 9);
    // The cursor is a position in the rotation, not a slot: slot 0 sits at position 1, so the next
    // search starts at 2.
    EXPECT_EQ(m_game->m_WearCursor, 2u);
    m_game->WearArmour(1, 7);  // 1 empty, 3 worn
    EXPECT_EQ(m_game->m_Bags[0][3].durability, 9);
    EXPECT_EQ(m_game->m_WearCursor, 4u);
    m_game->m_Bags[0][4].durability = 0;
    m_game->WearArmour(1, 7);  // 2 empty, 4 at 0: nothing, and no wrap to slot 6 or 0
    EXPECT_EQ(m_game->m_Bags[0][0].durability, 9);
    EXPECT_EQ(m_game->m_WearCursor, 0u);
}

TEST_F(BagQueriesTest, NoWearUnderTheGuardsButTheWorldStillHearsTheHit) {
    struct Case {
        const char* name;
        uint8_t guard;
        uint8_t service;
        uint32_t target;
        uint8_t hitKind;
    };
    std::vector<uint32_t> hits;
    GetStateHooks().characterHit = [&](uint32_t id) { hits.push_back(id); };
    // Each row breaks one condition and keeps the others fit for wear, so a failure points to a
    // single guard.
    for (const Case c : {Case{"guard", 1, 0, 7, 1}, Case{"service", 0, 2, 7, 1},
                         Case{"other target", 0, 0, 8, 1}, Case{"hit kind 3", 0, 0, 7, 3}}) {
        SCOPED_TRACE(c.name);
        m_game->m_DurabilityGuard = c.guard;
        m_game->m_ServiceState = c.service;
        // Equips both pieces afresh, so every case starts at durability 10.
        m_build.Character(7).Equip(4, 21, 1, 10).Equip(5, 1, 1, 10);
        hits.clear();
        m_game->WearArmour(c.hitKind, c.target);
        EXPECT_EQ(m_game->m_Bags[0][4].durability, 10);
        EXPECT_EQ(hits, std::vector<uint32_t>{c.target});
        // Kind 3 becomes 2 because that is the kind the weapon ignores, although it does wear
        // armour.
        m_game->WearWeapon(c.hitKind == 3 ? 2 : 1, c.target);
        EXPECT_EQ(m_game->m_Bags[0][5].durability, 10);
    }
}

TEST_F(BagQueriesTest, TheWeaponWearsOnlyOnTheClientsOwnPlainHits) {
    // Durability 1 lets a single valid hit reach 0, and the repeated hit then shows that it does
    // not wrap below.
    m_build.Character(7).Equip(5, 1, 1, 1);
    m_game->WearWeapon(2, 7);
    EXPECT_EQ(m_game->m_Bags[0][5].durability, 1);
    m_game->WearWeapon(1, 8);
    EXPECT_EQ(m_game->m_Bags[0][5].durability, 1);
    m_game->WearWeapon(1, 7);
    EXPECT_EQ(m_game->m_Bags[0][5].durability, 0);
    m_game->WearWeapon(1, 7);  // stays at 0
    EXPECT_EQ(m_game->m_Bags[0][5].durability, 0);
}

}  // namespace
