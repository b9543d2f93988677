/*
 * Checks the lookups of CDataFile against small tables that the fixture writes and loads before
 * each test. SetUp puts the item, monster and skill files in place first and then loads them,
 * because the loaders read those files. One instance gets items, monsters and player skills, the
 * other only NPC skills, so the tests can compare a filled table with one that was not loaded. The
 * last test stands apart: it needs no files and checks the country code chosen for a language
 * number.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tables/datafile/data_file.h"
#include "tests/tables/table_files.h"
#include "tools/writers/table_columns.h"

namespace velmor::test {
namespace {

// One item as both tables need it: type and id form the key in the data table and again in the
// text table, where the name is stored.
struct NamedItem {
    int type;
    int id;
    std::string name;
};

class LookupsTest : public TableFilesTest {
protected:
    void SetUp() override {
        TableFilesTest::SetUp();
        // The rows are chosen for the edge cases below: two items share the name Ruby, (98, 1) and
        // (100, 17) are targets of remapped lookups, and the last name is longer than a record can
        // hold.
        const std::vector<NamedItem> items = {
            {0, 0, "Nothing"},
            {1, 1, "Long Sword"},
            {1, 5, "Short Sword"},
            {1, 44, "Axe"},
            {30, 4, "Ruby"},
            {30, 5, "Ruby"},
            {98, 1, "Dark Ruby"},
            {100, 17, "Potion"},
            {200, 17, "Never reached"},
            {2, 1, std::string(300, 'x')},
        };
        std::vector<NamedRow> rows;
        std::vector<SDataTextRow> texts;
        // Both tables are built from the same list, so each data row has a text row with the same
        // (type, id) key.
        for (const NamedItem& item : items) {
            rows.push_back({{"itemtype", item.type}, {"itemtypeid", item.id}});
            texts.push_back({{static_cast<uint64_t>(item.type), static_cast<uint64_t>(item.id)},
                             {item.name, ""}});
        }
        PutTable("data/BinarySData/DBItemData.SData", BodyFromRows(ItemColumns(), rows));
        PutFile("data/BinarySData/DBItemText____.SData",
                WriteSDataTextTable({"itemtype", "itemtypeid", "itemname", "text"}, texts));
        PutTable("data/BinarySData/DBMonsterData.SData",
                 BodyFromRows(MonsterColumns(), {{{"id", 1}}, {{"id", 2}}, {{"id", 3}}}));
        PutFile("data/BinarySData/DBMonsterText____.SData",
                WriteSDataTextTable({"id", "name"},
                                    {{{1}, {""}}, {{2}, {"Forest Wolf"}}, {{3}, {"forest wolf"}}}));
        // The same bytes go into the player and the NPC table, so a difference between the two
        // instances cannot come from the data.
        const Bytes skills = BodyFromRows(
            SkillColumns(), {{{"id", 7}, {"skilllevel", 1}}, {{"id", 7}, {"skilllevel", 2}}});
        PutTable("data/BinarySData/DBSkillData.SData", skills);
        PutTable("data/BinarySData/DBNpcSkillData.SData", skills);
        // The argument of LoadDBSkillData selects the table: 0 reads the players' file, 1 the NPC
        // file.
        ASSERT_TRUE(m_data.LoadDBItemData());
        ASSERT_TRUE(m_data.LoadDBMonsterData());
        ASSERT_TRUE(m_data.LoadDBSkillData(0));
        ASSERT_TRUE(m_npc.LoadDBSkillData(1));
    }

    CDataFile m_data;
    CDataFile m_npc;
};

TEST_F(LookupsTest, FindsItemsByTypeAndId) {
    struct Case {
        const char* what;
        std::function<const ITEM_INFO*(const CDataFile&)> lookup;
        // A negative type marks a lookup that must return null; id is then ignored.
        int type;  // -1: none
        int id;
    };
    // Type 30 takes a wider code than a stored id: 5 stays (30, 5), 256 leads to (98, 1), and 600
    // or -1 fall back to item (0, 0) instead of null. A combined id is type * 1000 + id, and the
    // id part is cut to 8 bits: 1300 gives type 1 and 300, and 300 - 256 = 44. Type 200 is
    // redirected, so 200017 finds (100, 17) and not the row stored under (200, 17).
    const Case cases[] = {
        {"plain", [](auto& d) { return d.GetItemInfo(1, 5); }, 1, 5},
        {"unknown id", [](auto& d) { return d.GetItemInfo(1, 6); }, -1, 0},
        {"unknown type", [](auto& d) { return d.GetItemInfo(3, 1); }, -1, 0},
        {"lapis code 5", [](auto& d) { return d.GetItemInfo(30, 5); }, 30, 5},
        {"lapis code 256", [](auto& d) { return d.GetItemInfo(30, 256); }, 98, 1},
        {"lapis code 600", [](auto& d) { return d.GetItemInfo(30, 600); }, 0, 0},
        {"lapis code -1", [](auto& d) { return d.GetItemInfo(30, -1); }, 0, 0},
        {"id 200017", [](auto& d) { return d.GetItemInfoById(200017); }, 100, 17},
        {"id 1005", [](auto& d) { return d.GetItemInfoById(1005); }, 1, 5},
        {"id 1300", [](auto& d) { return d.GetItemInfoById(1300); }, 1, 44},
        {"id 30004", [](auto& d) { return d.GetItemInfoById(30004); }, 30, 4},
        {"id 0", [](auto& d) { return d.GetItemInfoById(0); }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ITEM_INFO* item = c.lookup(m_data);
        if (c.type < 0) {
            EXPECT_EQ(item, nullptr);
            continue;
        }
        // A null item must end the test here, since the next lines read through the pointer.
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->itemtype, c.type);
        EXPECT_EQ(item->itemtypeid, c.id);
    }
}

TEST_F(LookupsTest, FindsItemsByName) {
    const ITEM_INFO* ruby = m_data.FindItemInfoByName("Ruby");
    ASSERT_NE(ruby, nullptr);
    EXPECT_EQ(ruby->itemtypeid, 4);  // the first in key order
    // The name must match in full and in case, unlike in the search by part of a name.
    EXPECT_EQ(m_data.FindItemInfoByName("Long"), nullptr);
    EXPECT_EQ(m_data.FindItemInfoByName("long sword"), nullptr);

    // Both outputs start at 9, a value no expected result has, so a write by the lookup is
    // visible.
    uint8_t type = 9, id = 9;
    EXPECT_TRUE(m_data.FindItemIdByName("Potion", type, id));
    EXPECT_EQ(type, 100);
    EXPECT_EQ(id, 17);
    type = id = 9;
    EXPECT_FALSE(m_data.FindItemIdByName("Potio", type, id));
    // A failed lookup leaves the caller's value as it was.
    EXPECT_EQ(type, 9);
}

TEST_F(LookupsTest, SearchesItemsByPartOfTheirName) {
    // Hits carry type and id each reduced by one: (1, 1) is reported as 0, 0 and (1, 5) has typeId
    // 4. For (0, 0) the subtraction wraps in 8 bits to 255.
    const auto& hits = m_data.SearchItemsByName("Long");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_STREQ(hits[0].name, "Long Sword");
    EXPECT_EQ(hits[0].type, 0);  // item (1, 1)
    EXPECT_EQ(hits[0].typeId, 0);

    const auto& swords = m_data.SearchItemsByName("Sword");
    ASSERT_EQ(swords.size(), 2u);
    EXPECT_STREQ(swords[1].name, "Short Sword");
    EXPECT_EQ(swords[1].typeId, 4);

    EXPECT_TRUE(m_data.SearchItemsByName("sword").empty());
    // Item (0, 0) stores 255, 255; a name past 259 bytes is cut.
    const auto& all = m_data.SearchItemsByName("");
    // Ten is the number of items SetUp writes, so this search returns the whole table, with (0, 0)
    // at the front.
    EXPECT_EQ(all.size(), 10u);
    EXPECT_EQ(all[0].type, 255);
    EXPECT_EQ(all[0].typeId, 255);
    const auto& longName = m_data.SearchItemsByName("xxxx");
    ASSERT_EQ(longName.size(), 1u);
    EXPECT_EQ(std::strlen(longName[0].name), 259u);
}

TEST_F(LookupsTest, FindsMonstersByNameIgnoringAsciiCase) {
    EXPECT_EQ(m_data.FindMonsterIdByName(""), -1);
    // Monsters 2 and 3 differ only in case, so both match and the lower id wins, even when the
    // text is spelled exactly like the name of 3.
    EXPECT_EQ(m_data.FindMonsterIdByName("FOREST WOLF"), 2);
    EXPECT_EQ(m_data.FindMonsterIdByName("forest wolf"), 2);
    EXPECT_EQ(m_data.FindMonsterIdByName("Forest"), -1);
    EXPECT_STREQ(m_data.GetMonsterInfo(3)->name, "forest wolf");
    EXPECT_EQ(m_data.GetMonsterInfo(4), nullptr);
}

TEST_F(LookupsTest, TheNpcInstanceKnowsOnlySkills) {
    // The skill lookup shows that this instance did load a table, so the nulls below come from
    // tables it was never given.
    EXPECT_NE(m_npc.GetSkillInfo(7, 2), nullptr);
    EXPECT_EQ(m_npc.GetSkillInfo(7, 3), nullptr);
    EXPECT_EQ(m_npc.GetItemInfo(1, 1), nullptr);
    EXPECT_EQ(m_npc.GetItemInfoById(1001), nullptr);
    EXPECT_EQ(m_npc.FindItemInfoByName("Long Sword"), nullptr);
    uint8_t type = 0, id = 0;
    EXPECT_FALSE(m_npc.FindItemIdByName("Long Sword", type, id));
    EXPECT_TRUE(m_npc.SearchItemsByName("").empty());
    EXPECT_EQ(m_npc.GetMonsterInfo(2), nullptr);
    EXPECT_EQ(m_npc.FindMonsterIdByName("Forest Wolf"), -1);
}

TEST(TableCountryCode, FollowsTheLanguage) {
    // Languages 1 to 6 have a code; the values on both sides of that range, 0, 7 and -1, get the
    // placeholder.
    const std::pair<int, const char*> cases[] = {
        {0, "___"}, {1, "GER"}, {2, "FRC"}, {3, "ITA"},  {4, "USA"},
        {5, "BRZ"}, {6, "SPN"}, {7, "___"}, {-1, "___"},
    };
    for (const auto& [language, code] : cases) {
        EXPECT_STREQ(GetTableCountryCode(language), code) << language;
    }
}

}  // namespace
}  // namespace velmor::test
