/*
 * Checks the free item functions (option fields, enchant bonus, level fee, use requirement and
 * cast time) against tables of inputs and expected results, then the unpacking of item entries
 * into game state. The entry tests share a fixture that loads item rows into a CGameData of its
 * own, packs entries with PacketWriter and joins them. SetInventoryItems or SetStoreItems gets the
 * bytes, and the tests read the bags, equipment sets and lapis bonus back. The expected sockets
 * and bonuses follow from the rows in the fixture's constructor, so changing a row changes those
 * numbers too.
 */
#include "state/item_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/settings/rapis_code.h"
#include "state/game_data.h"
#include "tests/support/game_state_builder.h"
#include "tools/writers/packet_writer.h"

namespace velmor::test {
namespace {

// The position counts characters, not fields: 10 selects the sixth pair, "06". Position 12 is
// scaled by 100, so "07" gives 700 and "99" gives 9900. At 18, "17" is accepted while "50" and
// "5A" give 0. Texts of 0, 19, 21 or 22 characters, a null pointer, position -1, and position 19,
// where a single character is left, give 0 as well.
TEST(ItemOptionFieldTest, ReadsTwoDigitFieldsOfATwentyCharacterText) {
    struct Case {
        const char* text;
        int position;
        int expected;
    };
    const Case cases[] = {
        {"0102030405060708095A", 0, 1},
        {"0102030405060708095A", 10, 6},
        {"0102030405060708095A", 12, 700},
        {"01020304050699080950", 12, 9900},
        {"01020304050607080917", 18, 17},
        {"01020304050607080950", 18, 0},
        {"0102030405060708095A", 18, 0},
        {"x102030405060708091", 0, 0},
        {"010203040506070809123", 0, 0},
        {"0102030405060708091234", 0, 0},
        {"", 0, 0},
        {nullptr, 0, 0},
        {"01020304050607080917", 19, 0},
        {"01020304050607080917", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.text ? c.text : "null") << " @" << c.position);
        EXPECT_EQ(GetItemOptionField(c.text, c.position), c.expected);
    }
}

// The results fit d = 110 - third argument and (15 * d + first * d / 2) * value * 0.0001 + (40 -
// third) * 0.05, with an integer halving and the sum cut towards zero. In the first check d = 80:
// (1200 + 4000 / 2) * 100 * 0.0001 + 0.5 = 32.5, so 32.
TEST(EnchantBonusTest, ScalesTheTableValueAndIgnoresLevelsWithoutOne) {
    ENCHANT_BONUS_TABLE table;
    table.values[1] = 100;
    table.values[20] = 1000;
    EXPECT_EQ(CalcEnchantBonus(50, 1, 30, table), 32);
    // d = 10: 1000 * (150 + 50 / 2) * 0.0001 + (40 - 100) * 0.05 = 14.5.
    EXPECT_EQ(CalcEnchantBonus(5, 20, 100, table), 14);
    // d = 1: (15 + 3 / 2) * 1000 * 0.0001 - 3.45 = -1.85, cut towards zero.
    EXPECT_EQ(CalcEnchantBonus(3, 20, 109, table), -1);
    EXPECT_EQ(CalcEnchantBonus(50, 0, 30, table), 0);  // only the level term, 0.5
    for (int level : {21, 50, -1}) {
        EXPECT_EQ(CalcEnchantBonus(50, level, 30, table), 0) << level;
    }
}

// Level 30 is an exception: its neighbours 29 and 31 cost 4095, but it costs 1000. The pairs sit
// on both sides of a step where they can, such as 95 and 96, so a limit moved by one level shows
// up.
TEST(ItemLevelFeeTest, FollowsTheFeeSteps) {
    const std::pair<int, uint32_t> cases[] = {
        {0, 0},        {1, 4095},     {29, 4095},     {30, 1000},     {31, 4095},
        {32, 11250},   {39, 814000},  {40, 1040000},  {95, 1040000},  {96, 2500000},
        {98, 5500000}, {99, 7500000}, {100, 9800000}, {255, 9800000},
    };
    for (const auto& [level, fee] : cases) {
        EXPECT_EQ(GetItemLevelFee(level), fee) << level;
    }
}

// The first argument picks what is held against the required 10: the third argument for 1, the
// fourth for 2, nothing for 3. Equality is enough. In the failing cases the argument that is not
// picked is 100, so mixing up the two would turn the result to true.
TEST(ItemRequirementTest, ComparesLevelOrFirstRecord) {
    EXPECT_TRUE(CheckItemRequirement(1, 10, 10, 0));
    EXPECT_FALSE(CheckItemRequirement(1, 10, 9, 100));
    EXPECT_TRUE(CheckItemRequirement(2, 10, 0, 10));
    EXPECT_FALSE(CheckItemRequirement(2, 10, 100, 9));
    EXPECT_TRUE(CheckItemRequirement(3, 10, 0, 0));
}

// A nonzero casttime is multiplied by 1000. When it is zero, the low byte of dex decides: 3 and
// 0x103 both give 3000, and 2 gives 5000. Type 41, or a special of 1, leaves the bar as it was.
TEST(ItemCastTimeTest, SetsTheCastingBarOfCastItems) {
    struct Case {
        uint8_t type;
        uint32_t castByte;
        uint8_t special;
        uint16_t grade;
        uint32_t expected;  // 0: unchanged
    };
    const Case cases[] = {
        {42, 4, 0, 0, 4000}, {42, 0, 0, 3, 3000}, {42, 0, 0, 0x103, 3000},
        {42, 0, 0, 2, 5000}, {42, 0, 1, 3, 0},    {41, 4, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.type} << " " << c.castByte << " " << c.grade);
        ITEM_INFO info{};
        info.itemtype = c.type;
        info.casttime = c.castByte;
        info.special = c.special;
        info.dex = c.grade;
        // The bar starts at 7, which no case expects as a cast time, so an untouched bar can be
        // told from one that was set.
        CASTING_BAR bar{.total = 7, .remaining = 7};
        SetItemCastTime(info, bar);
        const uint32_t expected = c.expected != 0 ? c.expected : 7;
        EXPECT_EQ(bar.total, expected);
        EXPECT_EQ(bar.remaining, expected);
    }
}

// m_game must stay declared before m_build: members are initialised in declaration order, and the
// builder is constructed from *m_game.
class ItemEntriesTest : public ::testing::Test {
protected:
    ItemEntriesTest() : m_game(std::make_unique<CGameData>()), m_build(*m_game) {
        // For type 17 the slot column is the number of sockets, 4; for the type 30 lapises it is
        // their size, 3 and 1.
        m_build.ItemRows(
            {{{"itemtype", 17}, {"itemtypeid", 1}, {"slot", 4}},
             {{"itemtype", 30}, {"itemtypeid", 1}, {"slot", 3}, {"consthp", 10}, {"conststr", 7}},
             {{"itemtype", 30}, {"itemtypeid", 2}, {"slot", 1}, {"conststr", 5}}});
    }

    // One 102-byte entry; the text is written as 21 bytes without a NUL.
    static Bytes Entry(uint8_t bag, uint8_t slot, uint8_t type, uint8_t typeId,
                       std::vector<int32_t> lapis = {}) {
        PacketWriter w;
        w.U8(bag).U8(slot).U8(type).U8(typeId).U16(321);
        // Pads a short list with zero codes and drops codes past the sixth, so the entry's length
        // does not depend on the caller's list.
        lapis.resize(6, 0);
        for (int32_t code : lapis) {
            w.U32(static_cast<uint32_t>(code));
        }
        w.U8(9);
        for (int i = 0; i < 21; ++i) {
            w.U8(static_cast<uint8_t>('a' + i));
        }
        w.U8(0x5E).U16(0x1234);
        for (uint32_t v = 1; v <= 5; ++v) {
            w.U32(v * 11);
        }
        for (uint8_t d = 1; d <= 3; ++d) {
            w.U8(d).U32(d * 100u).U32(d * 1000u);
        }
        Bytes bytes = w.Data();
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does
        // not compile in a function that returns Bytes.
        EXPECT_EQ(bytes.size(), kItemEntrySize);
        return bytes;
    }

    static Bytes Join(std::vector<Bytes> entries) {
        Bytes all;
        for (const Bytes& e : entries) {
            all.insert(all.end(), e.begin(), e.end());
        }
        return all;
    }

    std::unique_ptr<CGameData> m_game;
    GameStateBuilder m_build;
};

TEST_F(ItemEntriesTest, WritesInventoryEntriesAndTheirFreeSockets) {
    const int32_t big = EncodeRapisCode(30, 1);
    const int32_t small = EncodeRapisCode(30, 2);
    ITEM_DATA& target = m_game->m_Bags[2][23];
    target.values[0] = 0xAA;
    target.values[3] = 0xDD;
    const Bytes entries = Join({Entry(2, 23, 17, 1, {big, small}), Entry(0, 4, 17, 1, {big})});
    SetInventoryItems(*m_game, entries, 2);

    EXPECT_EQ(target.type, 17);
    EXPECT_EQ(target.typeId, 1);
    EXPECT_EQ(target.durability, 321);
    EXPECT_EQ(target.lapis[0], big);
    EXPECT_EQ(target.lapis[1], small);
    EXPECT_EQ(target.count, 9);
    EXPECT_STREQ(target.text, "abcdefghijklmnopqrst");  // 20 bytes kept, then the NUL
    EXPECT_EQ(target.itemByte, 0x5E);
    EXPECT_EQ(target.value, 0x1234);
    EXPECT_EQ(target.values2[4], 55u);
    EXPECT_EQ(target.dye[2].flag, 3);
    EXPECT_EQ(target.dye[2].value1, 300u);
    EXPECT_EQ(target.dye[2].value2, 3000u);
    EXPECT_EQ(target.values[0], 0xAAu);  // not carried by the entry
    EXPECT_EQ(target.values[3], 0xDDu);
    // Four sockets, a size-3 lapis takes two more; the size-1 lapis takes none beyond its own.
    EXPECT_EQ(target.slot, 2);

    // Bag 0 adds the lapis bonuses of its slot.
    EXPECT_EQ(m_game->m_Bags[0][4].slot, 2);
    // The 10 is the consthp of the one lapis in bag 0. The same lapis in bag 2 adds nothing, or
    // the sum would be 20.
    EXPECT_EQ(m_game->m_LapisBonus[0], 10);
    // Stat 0 adds conststr over both lapises, 7 + 5; stat 12 finds consthp on the larger one
    // alone.
    EXPECT_EQ(SumGemStat(target, 0, m_game->m_DataFile), 12);
    EXPECT_EQ(SumGemStat(target, 12, m_game->m_DataFile), 10);
    EXPECT_EQ(SumGemStat(target, 1, m_game->m_DataFile), 0);
}

// The entries to be skipped come first and the good one last. A skipped entry still has to use up
// its bytes, or the entry for bag 1, slot 1 would not be read from its proper start.
TEST_F(ItemEntriesTest, SkipsEntriesOutsideTheSlotsAndShortBuffers) {
    ITEM_DATA& kept = m_game->m_Bags[1][0];
    kept.type = 99;
    const Bytes entries =
        Join({Entry(6, 0, 17, 1), Entry(1, 24, 17, 1), Entry(255, 255, 17, 1), Entry(1, 1, 17, 1)});
    SetInventoryItems(*m_game, entries, 4);
    EXPECT_EQ(m_game->m_Bags[1][1].type, 17);
    EXPECT_EQ(kept.type, 99);
    // A count beyond the bytes stops at the last whole entry.
    SetInventoryItems(*m_game, Entry(1, 2, 17, 1), 5);
    EXPECT_EQ(m_game->m_Bags[1][2].type, 17);
    // With 101 bytes left there is no whole entry, so slot 3 keeps type 0.
    Bytes cut = Entry(1, 3, 17, 1);
    cut.pop_back();
    SetInventoryItems(*m_game, cut, 1);
    EXPECT_EQ(m_game->m_Bags[1][3].type, 0);
}

// The first byte of an entry names an equipment set here instead of a bag. The entries for set 3
// and slot 17 stand before the one for set 0, slot 0, whose arrival shows that neither ends the
// walk. The size-3 lapis still lowers the sockets to 4 - 2 = 2.
TEST_F(ItemEntriesTest, WritesStoreEntriesIntoTheEquipmentSetsWithoutBonuses) {
    const int32_t big = EncodeRapisCode(30, 1);
    const Bytes entries = Join(
        {Entry(2, 16, 17, 1, {big}), Entry(3, 0, 17, 1), Entry(0, 17, 17, 1), Entry(0, 0, 17, 1)});
    SetStoreItems(*m_game, 4, entries);
    EXPECT_EQ(m_game->m_ModeEquipment[2][16].type, 17);
    EXPECT_EQ(m_game->m_ModeEquipment[2][16].slot, 2);
    EXPECT_EQ(m_game->m_ModeEquipment[0][0].type, 17);
    EXPECT_EQ(m_game->m_LapisBonus[0], 0);
    for (int set = 0; set < kModeEquipmentSets; ++set) {
        EXPECT_EQ(m_game->m_Bags[set][0].type, 0);
    }
}

}  // namespace
}  // namespace velmor::test
