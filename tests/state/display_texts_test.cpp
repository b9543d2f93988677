// Level colours, money texts and colours, the world clock split, the login-address test, NPC
// titles and map names.

#include "state/display_texts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/settings/settings.h"
#include "asset/archive_writer.h"
#include "asset/asset_access.h"
#include "corelibs/qzcommon/enc.h"
#include "state/game_data.h"
#include "state/state_hooks.h"
#include "tables/sdata/data_file_header.h"
#include "tables/text/system_message.h"
#include "tests/support/npc_file_writer.h"
#include "tools/writers/sdata_writer.h"
#include "tools/writers/system_message_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "ui/framework/view/ui_container_factories.h"
#include "ui/framework/view/ui_manager.h"

namespace velmor::test {
namespace {

class DisplayTextsTest : public ::testing::Test {
protected:
    // The dungeon's colour asks the dungeon window through the state's hook.
    void SetUp() override { InstallViewContainerHooks(); }
    void TearDown() override { ResetStateHooks(); }

    std::unique_ptr<CGameData> game = std::make_unique<CGameData>();
};

TEST_F(DisplayTextsTest, LevelColourByTheDistanceToThePlayersLevel) {
    struct Case {
        int32_t d;
        uint32_t colour;
    };
    // The distance is the other level minus the player's 50. From 6 up it is dark red, then the
    // bands go down in pairs, 5 to 4 and 3 to 2, with 1 to -1 white, and they mirror below to -6
    // and less. Both edges of the inner bands are here.
    const std::vector<Case> cases = {
        {9, 0xFF7D1D1E},  {6, 0xFF7D1D1E},  {5, 0xFFF24F00},  {4, 0xFFF24F00},  {3, 0xFFF2C200},
        {2, 0xFFF2C200},  {1, 0xFFFFFFFF},  {0, 0xFFFFFFFF},  {-1, 0xFFFFFFFF}, {-2, 0xFFADABAC},
        {-3, 0xFFADABAC}, {-4, 0xFF737373}, {-5, 0xFF737373}, {-6, 0xFF575556}, {-30, 0xFF575556},
    };
    game->m_Level = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        EXPECT_EQ(game->GetLevelColor(static_cast<uint32_t>(50 + c.d)), c.colour);
    }
    // The level counts as 16 bits: 65536 + 50 is level 50.
    EXPECT_EQ(game->GetLevelColor(65536 + 50), 0xFFFFFFFFu);
}

TEST_F(DisplayTextsTest, InsideTheInfiniteDungeonEveryLevelTakesTheDungeonColour) {
    game->m_Level = 50;
    // The colour lookup reaches the dungeon window through this singleton, so the container has to
    // be added to it and not just created.
    UI_Manager* manager = UI_Manager::GetInstance();
    ASSERT_NE(manager, nullptr);
    auto* dungeon = new CUI_InfiniteCompContainer();
    dungeon->SetName("InfiniteDungen_Container");
    manager->AddContainer(dungeon);

    EXPECT_EQ(dungeon->InsideFlag(), 0);
    EXPECT_EQ(game->GetLevelColor(50), 0xFFFFFFFFu);  // the flag starts at 0
    dungeon->OnEntered();
    // Inside, the distance no longer counts: 1 would be grey and 50 white, yet both get the top
    // band's colour.
    for (uint32_t level : {1u, 50u, 56u, 200u}) {
        EXPECT_EQ(game->GetLevelColor(level), 0xFF7D1D1Eu) << level;
    }
    dungeon->ResetState(true);  // the run is over
    EXPECT_EQ(game->GetLevelColor(1), 0xFF575556u);

    // Without a manager there is no dungeon window to ask, and the lookup must fall back to the
    // distance instead of reaching for the old container.
    UI_Manager::DestroyInstance();
    EXPECT_EQ(game->GetLevelColor(50), 0xFFFFFFFFu);
}

TEST_F(DisplayTextsTest, MoneyTextsAndTheirColours) {
    struct Case {
        uint32_t amount;
        const char* text;
        uint32_t argb;
        uint8_t r, g, b;
    };
    // In these rows the colour changes with each digit from the fourth to the tenth, and the last
    // amount is the largest a uint32_t holds.
    const std::vector<Case> cases = {
        {0, "0", 0xFFFFFFFF, 255, 255, 255},
        {999, "999", 0xFFFFFFFF, 255, 255, 255},
        {1000, "1,000", 0xFF80FFFF, 128, 255, 255},
        {99999, "99,999", 0xFF0080FF, 0, 128, 255},
        {100000, "100,000", 0xFF00FF40, 0, 255, 64},
        {1000000, "1,000,000", 0xFFFFFF00, 255, 255, 0},
        {12345678, "12,345,678", 0xFFFF8000, 255, 128, 0},
        {999999999, "999,999,999", 0xFFFF00FF, 255, 0, 255},
        {4294967295u, "4,294,967,295", 0xFF8000FF, 128, 0, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        const std::string text = FormatMoney(c.amount);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(GetMoneyTextColor(text.c_str()), c.argb);
        uint8_t r = 0, g = 0, b = 0;
        // The outputs come in the order blue, green, red. All three have the same type, so the
        // compiler accepts a swapped call.
        GetMoneyTextColorRGB(text.c_str(), b, g, r);
        EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{c.r, c.g, c.b}));
    }
}

TEST_F(DisplayTextsTest, SeparatorsGoInOnlyWhenTheBufferHoldsThem) {
    struct Case {
        const char* text;
        size_t size;
        bool fits;
        const char* result;
    };
    // The size needed is digits plus commas plus the terminator: 7 + 2 + 1 = 10 for 1234567, and 4
    // + 1 + 1 = 6 for 1234. When that doesn't fit, the call returns false and the plain digits
    // stay whole, with no comma put in halfway.
    const std::vector<Case> cases = {
        {"1234567", 10, true, "1,234,567"},
        {"1234567", 9, false, "1234567"},  // one byte short of the terminator
        {"1234", 6, true, "1,234"},
        {"123", 4, true, "123"},
        {"12", 3, true, "12"},
        {"", 1, true, ""},
        {"1234560", 8, false, "1234560"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.size));
        std::vector<char> buffer(c.size, '#');
        std::memcpy(buffer.data(), c.text, std::strlen(c.text) + 1);
        EXPECT_EQ(InsertThousandsSeparators(buffer.data(), buffer.size()), c.fits);
        EXPECT_STREQ(buffer.data(), c.result);
    }
    // A text without its terminator inside the buffer is left alone.
    char unterminated[4] = {'1', '2', '3', '4'};
    // The size bounds the search for the terminator; a strlen here would read past the four bytes.
    EXPECT_FALSE(InsertThousandsSeparators(unterminated, sizeof unterminated));
    EXPECT_EQ(std::string(unterminated, 4), "1234");
    EXPECT_FALSE(InsertThousandsSeparators(nullptr, 8));
}

TEST_F(DisplayTextsTest, WorldTimeSplitsIntoCycleWeekBlockDayAndSeconds) {
    struct Case {
        uint32_t seconds;
        int cycle, week, block, day, blockSeconds;
    };
    // A block is 14400 s (4 hours), a day 6 blocks, a week 42 blocks or 604800 s, and a cycle 12
    // weeks or 7257600 s. In the last row 25084877 less 3 cycles leaves 3312077, less 5 weeks
    // 288077, which is 20 blocks and 77 s; the day is 20 / 6 = 3.
    const std::vector<Case> cases = {
        {0, 0, 0, 0, 0, 0},
        {604800, 0, 1, 0, 0, 0},
        {7257600 + 14400 * 13 + 5, 1, 0, 13, 2, 5},
        {7257600 - 1, 0, 11, 41, 6, 14399},
        {25084877, 3, 5, 20, 3, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        WORLD_TIME time;
        time.seconds = c.seconds;
        SplitWorldTime(time);
        EXPECT_EQ(
            (std::vector<int>{time.cycle, time.week, time.block, time.day, time.blockSeconds}),
            (std::vector<int>{c.cycle, c.week, c.block, c.day, c.blockSeconds}));
        EXPECT_EQ(time.seconds, c.seconds);
    }
}

TEST_F(DisplayTextsTest, TheLoginAddressIsEmptyOnlyWithoutText) {
    ResetSettings();
    // An address of zeros is still text, so it doesn't count as empty.
    EXPECT_EQ(g_Settings.m_LoginServerAddress, "0.0.0.0");
    EXPECT_FALSE(IsLoginServerAddressEmpty());
    g_Settings.m_LoginServerAddress.clear();
    EXPECT_TRUE(IsLoginServerAddressEmpty());
    ResetSettings();
}

// ---- Texts from the message table and the NPC definitions ----

class NamedTextsTest : public DisplayTextsTest {
protected:
    // Replaces the base SetUp without calling it, so the container hooks aren't installed here.
    // The language is set before loading because it picks the file, and the archive has to be
    // mounted before the messages are read from it.
    void SetUp() override {
        ResetSettings();
        g_Settings.LOGIN.LANGUAGE = 4;  // USA
        SystemMessageFile messages;
        // Each message's text is the letter m and its id, so an expected title names the message
        // that was looked up.
        for (int32_t id : {5068, 5073, 5154, 5168, 5419, 5441, 8009, 10650, 13883}) {
            messages.Message(id, "m" + std::to_string(id));
        }
        VelmorAsset::ArchiveWriter archive;
        archive.AddFile("SystemMessage/USA.txt", messages.Bytes());
        archive.WriteFiles(m_dir / "data");
        ASSERT_TRUE(MountDataArchive()) << GetMountError();
        LoadSystemMessages();
        ASSERT_STREQ(GetMsg(5068), "m5068");

        // Key and signature are global and have to be in place before the NPC file is enciphered
        // and read back below.
        qzEnc::SetUserKey(kTestDataKey);
        SetDataFileSignature(kTestDataSignature);
        NpcFileSpec npcs;
        for (auto [id, function] : {std::pair{1, 11}, {2, 117}, {3, 12}, {4, 15}}) {
            NpcSpec npc = MakeNpc(1, static_cast<uint16_t>(id), "Npc" + std::to_string(id));
            npc.functionType = static_cast<uint8_t>(function);
            npcs.type1.push_back(npc);
        }
        ASSERT_TRUE(game->m_NpcFile.ReadStructure(EncipherDataFile(WriteNpcQuestBody(npcs))));
    }
    void TearDown() override {
        FreeSystemMessages();
        UnmountDataArchive();
        ClearDataFileSignature();
        qzEnc::Default().ClearKey();
        ResetSettings();
    }

    TempDir m_dir;
    // Declared after m_dir because it uses its path. Members are destroyed in reverse order, so
    // the working directory is left before the folder goes away.
    ScopedWorkingDirectory m_work{m_dir.Path()};
};

TEST_F(NamedTextsTest, NpcTitlesByKindFunctionAndMap) {
    struct Case {
        const char* what;
        int32_t kind;
        uint32_t npc;
        uint16_t map;
        std::string title;
    };
    // Kind 1 goes by the NPC's function and falls back to 5154, both for a function without a
    // title and for an id not in the file. Kind 11 goes by the current map: 50 and 51 give 8009,
    // the other maps here 5168.
    const std::vector<Case> cases = {
        {"function 11", 1, 1, 0, "m5441"},
        {"function 117", 1, 2, 0, "m5419"},
        {"function 12 has no title of its own", 1, 3, 0, "m5154"},
        {"an NPC that is not defined", 1, 99, 0, "m5154"},
        {"guild-house keeper on map 51", 11, 0, 51, "m8009"},
        {"guild-house keeper on map 50", 11, 0, 50, "m8009"},
        {"guild-house keeper elsewhere", 11, 0, 1, "m5168"},
        {"guild-house keeper on map 53", 11, 0, 53, "m5168"},
        {"kind 7 has none", 7, 0, 0, ""},
        {"kind 0 has none", 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game->m_MapId = c.map;
        EXPECT_EQ(game->GetNpcTitleText(c.kind, c.npc), c.title);
    }
    // Function 15 names message 5512, which this table lacks: the lookup's own text.
    EXPECT_EQ(game->GetNpcTitleText(1, 4), GetMsg(5512));
}

TEST_F(NamedTextsTest, MapNamesAndNumbersForMapsWithoutOne) {
    struct Case {
        uint32_t map;
        std::string name;
    };
    // Maps may share a message, as 84 and 7 do. A map without a name gives its number in decimal,
    // so 140 has a text and 141 is just 141. The last row is 65620, whose low 16 bits are 84.
    const std::vector<Case> cases = {
        {0, "m5068"},          {84, "m5073"}, {7, "m5073"}, {110, "m10650"},  {140, "m13883"},
        {42, "m5419"},         {80, "80"},    {141, "141"}, {65535, "65535"}, {109, "109"},
        {65536 + 84, "m5073"},  // the id counts as 16 bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        EXPECT_EQ(game->GetMapName(c.map), c.name);
    }
}

}  // namespace
}  // namespace velmor::test
