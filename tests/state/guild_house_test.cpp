// The guild-house facility table from its file or the built-in rows, the facility lookups,
// which facility NPCs serve the player's guild, and the guild ranking list's orders.

#include "state/guild_house.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "asset/archive_writer.h"
#include "asset/asset_access.h"
#include "platform/core/log_line.h"
#include "state/game_data.h"
#include "tests/support/fake_world.h"
#include "tools/writers/guild_house_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"

namespace velmor::test {
namespace {

// Checks the guild-house part of CGameData: loading the facility table, finding a row by level and
// kind, deciding whether an NPC serves the player's guild, and sorting the guild list. Load writes
// a small archive into a temporary directory, mounts it from there and fills the table, with or
// without the facility file. The service tests then set the guild's ranking and facility levels
// and ask about single NPCs. Ranking comes from m_GuildRankMap, found by the guild id of the
// player's character, and levels come from m_GuildNpcs. Each test has its own CGameData.
class GuildHouseTest : public ::testing::Test {
protected:
    static constexpr uint32_t kOwnId = 1;
    static constexpr uint32_t kGuildId = 500;

    void SetUp() override {
        // Collects each logged line, so a test can tell a quiet fallback from a reported one. The
        // sink refers to the fixture, so TearDown has to remove it.
        plat::SetLogLineSink([this](std::string_view line) { m_problems.emplace_back(line); });
        // This id links the player to the entry that SetRanking makes.
        world.AddOwn(kOwnId).Values().guildId = kGuildId;
    }
    void TearDown() override {
        // The members are destroyed after TearDown, so the archive is unmounted while its files in
        // the temporary directory still exist.
        UnmountDataArchive();
        plat::SetLogLineSink(nullptr);
    }

    // Mounts an archive with the file's bytes (none: without the file) and loads the table.
    void Load(const std::vector<uint8_t>* bytes, const std::string& path = "Npc/GuildHouse.SData") {
        VelmorAsset::ArchiveWriter archive;
        // Gives the archive an entry even when the table file is left out, so that a missing file
        // is tested and not an empty archive.
        archive.AddFile("readme.txt", std::string_view("x"));
        if (bytes != nullptr) {
            archive.AddFile(path, *bytes);
        }
        archive.WriteFiles(m_dir / "data");
        // A failed assertion here leaves only Load. The calling test goes on with a table that was
        // not loaded.
        ASSERT_TRUE(MountDataArchive()) << GetMountError();
        game->LoadGuildHouseTable();
    }
    void Load(const GuildHouseFileSpec& file) {
        const std::vector<uint8_t> bytes = WriteGuildHouseFile(file);
        Load(&bytes);
    }

    void SetRanking(uint8_t ranking) {
        // Without this entry the guild counts as ranking 31. The map takes the record, and nothing
        // here deletes it.
        auto* guild = new GUILD_DATA2;
        guild->guildId = kGuildId;
        guild->ranking = ranking;
        game->m_GuildRankMap.Set(kGuildId, guild);
    }
    void SetLevel(uint16_t kind, uint8_t level) {
        // A kind that is not in the list changes nothing. Every entry is dereferenced, so the list
        // must hold no null when this runs.
        for (GUILD_NPC_DATA* entry : game->m_GuildNpcs) {
            if (entry->kind == kind) {
                entry->level = level;
            }
        }
    }

    // Every row of the table against the file's rows.
    void ExpectRows(const GuildHouseFileSpec& file) {
        // Stops the helper before a missing table is indexed below.
        ASSERT_NE(game->m_GuildHouseTable, nullptr);
        for (int i = 0; i < kGuildHouseRecords; ++i) {
            SCOPED_TRACE(i);
            const GUILD_HOUSE_DATA& row = game->m_GuildHouseTable[i];
            const GuildHouseRowSpec& want = file.rows[static_cast<size_t>(i)];
            // Each row is compared as one list, so a failure prints all ten values at once, and
            // the trace names the row.
            EXPECT_EQ(
                (std::vector<int>{row.kind, row.level, row.rankLimit, row.value1, row.value2,
                                  row.value3, row.value4, row.value5, row.value6, row.nameMessage}),
                (std::vector<int>{want.kind, want.level, want.rankLimit, want.value1, want.value2,
                                  want.value3, want.value4, want.value5, want.value6,
                                  want.nameMessage}));
        }
    }
    void ExpectNoRanges() {
        // Four facilities, each with two rows of three NPC ids.
        for (const auto& facility : game->m_GuildNpcIdRanges) {
            for (const auto& row : facility) {
                EXPECT_EQ((std::vector<uint32_t>(std::begin(row), std::end(row))),
                          (std::vector<uint32_t>{0, 0, 0}));
            }
        }
    }

    FakeWorld world;
    std::unique_ptr<CGameData> game = std::make_unique<CGameData>();
    std::vector<std::string> m_problems;
    TempDir m_dir;
    // Declared after m_dir and so destroyed before it: the process leaves the directory before the
    // directory is removed.
    ScopedWorkingDirectory m_work{m_dir.Path()};
};

// A file whose rows differ from the built-in ones and whose ranges name NPCs 300 and up.
GuildHouseFileSpec CustomFile(int32_t enabled, uint32_t state) {
    // Starting from the built-in rows, only rows 5 and 35 differ, so a result that changes can be
    // traced to one of them.
    GuildHouseFileSpec file = BuiltInGuildHouseFile();
    file.unused = 0xDEADBEEF;
    file.enabled = enabled;
    file.state = state;
    // The built-in limit of this row is 75. Rankings from 21 to 75 therefore tell which of the two
    // limits was used.
    file.rows[5].rankLimit = 20;  // facility 257, level 1
    file.rows[5].value4 = 4321;
    // Replaces a row of facility 1025 with a kind the built-in table lacks. The values from 40000
    // up would turn negative in a signed 16-bit field.
    file.rows[35] = {9999, 1, 4, 1, 2, 3, 40000, 50000, 60000, 8099};
    // The three ids of a row need level 1, 2 and 3 in turn. An id between them, such as 302,
    // belongs to the facility but needs no level.
    file.ranges[0] = {{{300, 301, 303}, {310, 311, 312}}};  // facility 2
    file.ranges[1] = {{{400, 401, 405}, {0, 0, 0}}};        // facility 257
    file.ranges[2] = {{{500, 502, 504}, {0, 0, 0}}};        // facility 513
    // The same id three times, to show which place in the row is looked at first.
    file.ranges[3] = {{{600, 600, 600}, {0, 0, 0}}};        // facility 769
    return file;
}

TEST_F(GuildHouseTest, WithoutTheFileTheBuiltInRowsAndNoHeaderOrRanges) {
    EXPECT_EQ(game->FindGuildHouseInfo(1, 2), nullptr);  // not loaded yet
    // These three values are set beforehand so that the load has something to reset.
    game->m_GuildHouseEnabled = 5;
    game->m_GuildHouseState = 1;
    game->m_GuildNpcIdRanges[0][0][0] = 9;

    Load(nullptr);
    ExpectRows(BuiltInGuildHouseFile());
    EXPECT_EQ(game->m_GuildHouseEnabled, 0);
    EXPECT_EQ(game->m_GuildHouseState, 0u);
    ExpectNoRanges();
    // A missing file is a normal case and logs nothing, unlike a file that is too short.
    EXPECT_TRUE(m_problems.empty());
    // The built-in ranges decide: NPC 196 needs facility 257 at level 1.
    EXPECT_FALSE(game->IsGuildNpcServiceOpen(196));
}

TEST_F(GuildHouseTest, AFileWithoutItsFirstHeaderValueGivesRowsButNotRanges) {
    // The first value is 0 and the second 1. The file is read in full, but the service checks keep
    // the built-in ranges and limits.
    const GuildHouseFileSpec file = CustomFile(0, 1);
    Load(file);
    ExpectRows(file);
    EXPECT_EQ(game->m_GuildHouseEnabled, 0);
    EXPECT_EQ(game->m_GuildHouseState, 1u);
    EXPECT_EQ(game->m_GuildNpcIdRanges[0][0][2], 405u);  // read, not used
    EXPECT_EQ(game->m_GuildNpcIdRanges[3][0][0], 300u);

    SetRanking(25);  // above the file's limit 20 of (257, 1), within the built-in 75
    EXPECT_TRUE(game->IsGuildNpcServiceOpen(195));
    EXPECT_TRUE(game->IsGuildNpcServiceOpen(400));  // not a facility NPC of the built-in ranges
}

TEST_F(GuildHouseTest, WithBothHeaderValuesTheFilesRowsAndRangesDecide) {
    Load(CustomFile(1, 1));
    ASSERT_EQ(game->m_GuildHouseEnabled, 1);
    // The file order 2, 257, 513, 769 lands in the kept order 257, 513, 769, 2.
    EXPECT_EQ(game->m_GuildNpcIdRanges[0][0][0], 400u);
    EXPECT_EQ(game->m_GuildNpcIdRanges[1][0][1], 502u);
    EXPECT_EQ(game->m_GuildNpcIdRanges[2][0][2], 600u);
    EXPECT_EQ(game->m_GuildNpcIdRanges[3][1][0], 310u);

    struct Case {
        const char* what;
        // Any other value is written to the map; 0 leaves the map empty for that case.
        uint8_t ranking;  // 0: the guild is not listed (31)
        uint16_t kind;
        uint8_t level;
        uint32_t npc;
        bool open;
    };
    // NPC 311 is the second id of facility 2's second row, so level 2 opens it. An unlisted guild
    // counts as 31, which fails the limit of 20 for facility 257 but passes the 75 of facility
    // 513. NPC 403 stays closed at level 3, because ranking 21 is above 20 and the level does not
    // make up for it.
    const std::vector<Case> cases = {
        {"first id needs level 1", 5, 2, 0, 300, false},
        {"first id at level 1", 5, 2, 1, 300, true},
        {"first id of the second row", 5, 2, 1, 310, true},
        {"second id needs level 2", 5, 2, 1, 301, false},
        {"second id of the second row at 2", 5, 2, 2, 311, true},
        {"third id needs level 3", 5, 2, 2, 303, false},
        {"third id at level 3", 5, 2, 3, 312, true},
        {"other id inside a row", 5, 2, 0, 302, true},
        {"rank within the file's limit", 20, 257, 1, 400, true},
        {"rank above the (257, 1) row's limit", 21, 257, 3, 403, false},
        {"an unlisted guild against limit 20", 0, 257, 3, 404, false},
        {"an unlisted guild against limit 75", 0, 513, 3, 503, true},
        {"one id is first, second and third: first decides", 5, 769, 1, 600, true},
        {"built-in facility NPCs no longer count", 5, 257, 0, 196, true},
        {"NPC 72 by the file's (9999, 1) row", 4, 0, 0, 72, true},
        {"NPC 73 above it", 5, 0, 0, 73, false},
        {"NPC 203 by (1025, 1)", 15, 0, 0, 203, true},
        {"NPC 214 above it", 16, 0, 0, 214, false},
        {"NPC 36 by (3, 1)", 31, 0, 0, 36, false},
        {"NPC 35 within (3, 1)", 30, 0, 0, 35, true},
        {"any other NPC", 0, 0, 0, 1000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Ranking and levels are both cleared before each case, so no case depends on the one
        // before it. Kind 0 then leaves all levels at zero.
        game->m_GuildRankMap.RemoveAll();
        if (c.ranking != 0) {
            SetRanking(c.ranking);
        }
        for (GUILD_NPC_DATA* entry : game->m_GuildNpcs) {
            entry->level = 0;
        }
        SetLevel(c.kind, c.level);
        EXPECT_EQ(game->IsGuildNpcServiceOpen(c.npc), c.open);
    }
}

TEST_F(GuildHouseTest, AFileShorterThanItsLayoutCountsAsMissing) {
    std::vector<uint8_t> bytes = WriteGuildHouseFile(CustomFile(1, 1));
    ASSERT_EQ(bytes.size(), kGuildHouseFileBytes);
    // One byte short of the full 648, which is the smallest possible shortage.
    bytes.pop_back();
    Load(&bytes);
    // Nothing of the short file may remain: rows, header values and ranges must all match a load
    // without a file.
    ExpectRows(BuiltInGuildHouseFile());
    EXPECT_EQ(game->m_GuildHouseEnabled, 0);
    EXPECT_EQ(game->m_GuildHouseState, 0u);
    ExpectNoRanges();
    ASSERT_EQ(m_problems.size(), 1u);
    EXPECT_NE(m_problems[0].find("GuildHouse.SData"), std::string::npos) << m_problems[0];
    // The logged line gives the size found, 648 - 1 = 647.
    EXPECT_NE(m_problems[0].find("647"), std::string::npos) << m_problems[0];
}

TEST_F(GuildHouseTest, ALongerFileIsReadForItsLayoutAndTheFolderNameIgnoresCase) {
    const GuildHouseFileSpec file = CustomFile(1, 2);
    std::vector<uint8_t> bytes = WriteGuildHouseFile(file);
    // Ten extra bytes after the layout are ignored and not reported.
    bytes.resize(bytes.size() + 10, 0xFF);
    // The path differs from the usual one only in upper and lower case, in both the folder and the
    // file name.
    Load(&bytes, "NPC/guildhouse.sdata");
    ExpectRows(file);
    EXPECT_EQ(game->m_GuildHouseState, 2u);
    EXPECT_TRUE(m_problems.empty());
}

TEST_F(GuildHouseTest, ALoadAgainStartsFromTheBuiltInRows) {
    Load(CustomFile(1, 1));
    // Kind 9999 exists only in the custom file, so this proves that its rows were in place before
    // the second load.
    ASSERT_EQ(game->m_GuildHouseTable[35].kind, 9999);
    const GUILD_HOUSE_DATA* table = game->m_GuildHouseTable.get();
    // The first archive must go before Load writes and mounts another under the same name.
    UnmountDataArchive();
    Load(nullptr);
    // Row pointers handed out earlier still point into the table after a new load, though the
    // contents of the rows have changed.
    EXPECT_EQ(game->m_GuildHouseTable.get(), table);  // kept, not made again
    ExpectRows(BuiltInGuildHouseFile());
}

TEST_F(GuildHouseTest, FacilityRowsByLevelWithTheLevelClampedPerKind) {
    Load(nullptr);
    struct Case {
        int32_t level;
        uint16_t kind;
        int row;  // -1: none
    };
    // Facility 257 has rows 5 to 7 for levels 1 to 3, so level 7 is lowered to 3 and gives row 7.
    // Kind 6 gives row 20 at level 4 and row 21 at 7, so its highest level is above 4. A negative
    // level or an unknown kind gives no row.
    const std::vector<Case> cases = {
        {7, 257, 7}, {3, 257, 7}, {2, 257, 6}, {0, 2, 0},     {9, 0, 25},  {5, 1025, 35},
        {7, 6, 21},  {4, 6, 20},  {9, 3, 31},  {1, 9999, -1}, {-1, 2, -1}, {1, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " of " + std::to_string(c.kind));
        // Compares addresses: the lookup has to return the table's own row and not a copy.
        const GUILD_HOUSE_DATA* want = c.row >= 0 ? &game->m_GuildHouseTable[c.row] : nullptr;
        EXPECT_EQ(game->FindGuildHouseInfo(c.level, c.kind), want);
    }
}

TEST_F(GuildHouseTest, GuildFacilityEntriesAndTheGuildHouseMaps) {
    // Filled with other values first, so that the zeros expected for a missing facility must have
    // been written.
    GUILD_NPC_DATA out{1, 2, 3};
    SetLevel(513, 2);
    // Added after SetLevel, which would dereference it. The search for kind 4 finds no match and
    // so has to pass over this null entry.
    game->m_GuildNpcs.Add(nullptr);
    EXPECT_EQ(&game->FindGuildNpcData(out, 513), &out);
    EXPECT_EQ(out.kind, 513);
    EXPECT_EQ(out.level, 2);
    // A facility that is not in the list still gives a usable entry: the kind asked for, with
    // level and state 0.
    game->FindGuildNpcData(out, 4);
    EXPECT_EQ((std::vector<int>{out.kind, out.level, out.state}), (std::vector<int>{4, 0, 0}));

    EXPECT_TRUE(CGameData::IsGuildHouseMap(51));
    EXPECT_TRUE(CGameData::IsGuildHouseMap(52));
    EXPECT_FALSE(CGameData::IsGuildHouseMap(50));
    game->m_MapId = 1;
    // True needs both parts: the kind is 50 and the current map is not 50. The next checks change
    // one part at a time.
    EXPECT_TRUE(game->IsKind50AwayFromMap50(50));
    EXPECT_FALSE(game->IsKind50AwayFromMap50(49));
    game->m_MapId = 50;
    EXPECT_FALSE(game->IsKind50AwayFromMap50(50));
}

TEST_F(GuildHouseTest, BuiltInRangesServeByLevelAndRanking) {
    Load(nullptr);
    struct Case {
        const char* what;
        uint8_t ranking;  // 0: the guild is not listed (31)
        uint16_t kind;
        uint8_t level;
        uint32_t npc;
        bool open;
    };
    // Facility NPCs close above ranking 75 whatever the level, so 75 passes and 76 fails at level
    // 3. The unlisted 31 is within that limit but too low a standing for NPCs 72 and 35. Limits
    // for single NPCs are not those used with the file's header: NPC 203 is closed at ranking 5
    // here, while the file's rows open it at 15.
    const std::vector<Case> cases = {
        {"unlisted: NPC 72 closed", 0, 0, 0, 72, false},
        {"unlisted: NPC 35 closed", 0, 0, 0, 35, false},
        {"unlisted: a facility NPC under limit 75 open", 0, 0, 0, 195, true},
        {"r 5: NPC 203 closed", 5, 0, 0, 203, false},
        {"r 5: NPC 72 open", 5, 0, 0, 72, true},
        {"r 6: NPC 73 open", 6, 0, 0, 73, true},
        {"r 2: NPC 214 open", 2, 0, 0, 214, true},
        {"r 14: NPC 35 open", 14, 0, 0, 35, true},
        {"level 0: NPC 196 closed", 5, 257, 0, 196, false},
        {"level 0: NPC 195 open", 5, 257, 0, 195, true},
        {"level 2: NPC 198 open", 5, 257, 2, 198, true},
        {"level 2: NPC 197 closed", 5, 257, 2, 197, false},
        {"level 3: NPC 208 open", 5, 257, 3, 208, true},
        {"513 level 1: NPC 210 open", 5, 513, 1, 210, true},
        {"513 level 2: NPC 213 closed", 5, 513, 2, 213, false},
        {"513: NPC 211 needs none", 5, 513, 0, 211, true},
        {"2 level 2: NPC 42 open", 5, 2, 2, 42, true},
        {"2 level 2: NPC 43 closed", 5, 2, 2, 43, false},
        {"2: NPC 36 needs none", 31, 2, 0, 36, true},
        {"769 level 1: NPC 223 open", 5, 769, 1, 223, true},
        {"769 level 1: NPC 224 closed", 5, 769, 1, 224, false},
        {"769: NPC 215 needs none", 5, 769, 0, 215, true},
        {"r 76: NPC 195 closed", 76, 257, 3, 195, false},
        {"r 76: NPC 222 closed", 76, 769, 3, 222, false},
        {"r 75: NPC 222 open", 75, 769, 3, 222, true},
        {"any other NPC", 200, 0, 0, 1000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game->m_GuildRankMap.RemoveAll();
        if (c.ranking != 0) {
            SetRanking(c.ranking);
        }
        // Levels carry over in the list, so they return to zero before the one facility of the
        // case is set.
        for (GUILD_NPC_DATA* entry : game->m_GuildNpcs) {
            entry->level = 0;
        }
        SetLevel(c.kind, c.level);
        EXPECT_EQ(game->IsGuildNpcServiceOpen(c.npc), c.open);
    }

    // The rank limit the guild handlers set.
    SetRanking(40);
    // NPC 195 needs no facility level, so only the ranking decides. Ranking 40 is above 39 and
    // closes it, while a limit equal to the ranking opens it.
    game->m_GuildHouseRankLimit = 39;
    EXPECT_FALSE(game->IsGuildNpcServiceOpen(195));
    game->m_GuildHouseRankLimit = 40;
    EXPECT_TRUE(game->IsGuildNpcServiceOpen(195));
}

TEST_F(GuildHouseTest, AFacilityMissingFromTheGuildsListCountsAsLevelZero) {
    Load(nullptr);
    // With an empty list NPC 196, which needs level 1, is closed, and NPC 195, which needs none,
    // stays open. No ranking is set, so the guild counts as 31, within the limit of 75.
    game->m_GuildNpcs.DeleteAll();
    EXPECT_FALSE(game->IsGuildNpcServiceOpen(196));
    EXPECT_TRUE(game->IsGuildNpcServiceOpen(195));
}

TEST_F(GuildHouseTest, TheGuildListSortsByEachMode) {
    struct Guild {
        uint32_t id;
        const char* name;
        const char* second;
        uint8_t ranking;
        uint32_t points;
    };
    // Guilds 9 and 7 share ranking and points, to show how ties are ordered. Guild 12's name
    // begins with byte 0xC3, which is -61 as a signed char and so comes before the letter A. The
    // ids are not in ascending order, so id order cannot come from the order of adding.
    const std::vector<Guild> guilds = {
        {9, "Bravo", "zulu", 2, 100},
        {4, "Beta", "alpha", 1, 300},
        {7, "Alpha", "Mike", 2, 100},
        {12,
         "\xC3"
         "rm",
         "kilo", 3, 50},
    };
    for (const Guild& g : guilds) {
        auto* guild = new GUILD_DATA2;
        guild->guildId = g.id;
        // At most one byte less than the field is copied, so the last byte keeps the value it has
        // in a new record.
        std::strncpy(guild->name, g.name, sizeof guild->name - 1);
        std::strncpy(guild->secondName, g.second, sizeof guild->secondName - 1);
        guild->ranking = g.ranking;
        guild->points = g.points;
        game->m_GuildRankMap.Set(g.id, guild);
    }
    struct Case {
        int32_t mode;
        std::vector<uint32_t> ids;
    };
    const std::vector<Case> cases = {
        {1, {4, 7, 9, 12}},  // ranking ascending, equal rankings in id order
        {2, {12, 7, 9, 4}},  // first letter; Bravo (9) ahead of Beta (4); a high byte first
        {3, {4, 9, 7, 12}},  // points descending, ties in reverse id order
        {4, {7, 4, 12, 9}},  // on the second name: 'M' < 'a' < 'k' < 'z'
        {7, {4, 7, 9, 12}},  // id order
        {0, {4, 7, 9, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // If the list were not emptied before sorting, this extra guild would appear among the
        // ids.
        game->m_GuildRankList.Add(new GUILD_DATA2);  // what was there goes
        game->SortGuildList(c.mode);
        EXPECT_EQ(game->m_GuildSortMode, c.mode);
        std::vector<uint32_t> ids;
        for (const GUILD_DATA2* guild : game->m_GuildRankList) {
            ids.push_back(guild->guildId);
        }
        EXPECT_EQ(ids, c.ids);
    }
    // Five rebuilds and more of the list have replaced its entries by now, yet the map it is built
    // from still has all four guilds.
    EXPECT_EQ(game->m_GuildRankMap.Size(), 4u);  // the map keeps its guilds
}

}  // namespace
}  // namespace velmor::test
