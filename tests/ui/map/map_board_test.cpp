// The map board window: its place and settings, the filter panel, the zone change with what it
// publishes for the radar, the blink notices and the game master's map click.

#include <cstring>

#include "platform/core/ini_file.h"
#include "tests/support/npc_file_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/map/map_board_fixture.h"
#include "tools/writers/ini_writer.h"
#include "ui/framework/window/game_windows.h"
#include "ui/framework/window/window_manager.h"
#include "ui/quest/quest_journal.h"

namespace map_test {
namespace {

// Exercises a board window without a player: the harness H() sets mouse and clock, the callback or
// the test runs Update or Draw, and the checks read what that left in the board's fields, the
// filter set, the world manager, CONFIG.INI and the sent requests. Settings pass from one board to
// the next through the ini file, which is read as a board is constructed, so a test that prepares
// the file must write it first. The filter set, g_GameData and g_WorldMgr are shared by the whole
// process, so a value set in one step is still there in the next unless something puts it back.
std::string Ini() { return g_Settings.ConfigIniPath; }

// Builds the ini key with the check's number padded to two digits: 5 gives FILTER_CHECK_05 and 15
// gives FILTER_CHECK_15.
std::string Key(int check) {
    char key[32];
    std::snprintf(key, sizeof key, "FILTER_CHECK_%02d", check);
    return key;
}

TEST_F(MapBoardTest, AFreshConfigTurnsOnTheDefaultChecksAndClosingWritesAllSixteen) {
    {
        // The inner block ends this board's life before the file is read. No save is called here,
        // so the position and the checks reach CONFIG.INI through the board's destruction.
        CMapBoardWindow board;
        EXPECT_EQ(board.m_nWidth, 541);
        EXPECT_EQ(board.m_nHeight, 580);
        // Centred on a 1024 x 768 screen: half of 541 is 270 in whole pixels, so x is 512 - 270 =
        // 242, and y is 384 - 290 = 94.
        EXPECT_EQ(board.m_nX, 1024 / 2 - 270);
        EXPECT_EQ(board.m_nY, 768 / 2 - 290);
        EXPECT_EQ(board.m_bShown, 0);
        EXPECT_EQ(board.m_bZoneAvailable, 1);
        EXPECT_EQ(board.m_nZoneId, -1);
        for (int i = 0; i < kMapFilterCount; ++i) {
            const bool on = i == 0 || i == 1 || i == 2 || i == 3 || i == 5 || i == 11 || i == 13 ||
                            i == 14 || i == 15;
            EXPECT_EQ(MapFilters().IsOn(i), on) << i;
            EXPECT_EQ(board.m_FilterBoxes[i].m_nPressState, on ? 1 : 0) << i;
        }
        // Away from the centred 242, 94, so the second board can get 40, 30 from the saved file
        // but not from its default place.
        board.m_nX = 40;
        board.m_nY = 30;
    }
    for (int i = 0; i < kMapFilterCount; ++i) {
        // The fallback "none" equals neither TRUE nor FALSE, so a key that was not written fails
        // the comparison instead of passing as off.
        const std::string value = plat::IniReadString(Ini(), "MapFilterState", Key(i), "none");
        EXPECT_EQ(value, MapFilterDefault(i) ? "TRUE" : "FALSE") << i;
    }
    CMapBoardWindow again;
    EXPECT_EQ(again.m_nX, 40);
    EXPECT_EQ(again.m_nY, 30);
}

TEST_F(MapBoardTest, OnlyAnUpperCaseTrueReadsOnAndTheEventAreasAreOnAfterEveryStart) {
    // A key that is present counts as set even when its value is empty: check 5 is on by default,
    // yet "" turns it off. Lower-case "true" likewise turns off check 0, another default.
    velmor::test::IniWriter ini;
    ini.Section("MapFilterState")
        .Key("FILTER_CHECK_00", "true")
        .Key("FILTER_CHECK_04", "TRUE")
        .Key("FILTER_CHECK_05", "")
        .Key("FILTER_CHECK_06", "1")
        .Key("FILTER_CHECK_15", "FALSE");
    ini.WriteTo(m_dir.Path(), "CONFIG.INI");
    CMapBoardWindow board;
    EXPECT_FALSE(MapFilters().IsOn(kFilterPotion));
    EXPECT_TRUE(MapFilters().IsOn(kFilterQuestLow));
    EXPECT_FALSE(MapFilters().IsOn(kFilterQuestTargets));
    EXPECT_FALSE(MapFilters().IsOn(kFilterMonsterLow));
    EXPECT_TRUE(MapFilters().IsOn(kFilterWarehouse)) << "missing keys keep their default";
    // The file says FALSE for this check, and the start overrides it. The panel's box has to agree
    // with the filter, hence the next line.
    EXPECT_TRUE(MapFilters().IsOn(kFilterEventAreas));
    EXPECT_EQ(board.m_FilterBoxes[kFilterEventAreas].m_nPressState, 1);
}

TEST_F(MapBoardTest, EachBoxOfThePanelTogglesItsOwnCheckAndClearTurnsAllOff) {
    CMapBoardWindow& board = OpenBoard();
    // The panel begins at the board's right edge, as the board is 541 pixels wide, and 68 pixels
    // below its top.
    const int32_t px = board.m_nX + 541;
    const int32_t py = board.m_nY + 68;
    // Indexed by check number, not from top to bottom: check 8 at 189 follows check 3 at 166, and
    // check 4 at 378 stands below check 14 at 355. Rows are 23 pixels apart within a group, with
    // wider gaps after 258 and 378.
    const int32_t rowY[kMapFilterCount] = {97,  120, 143, 166, 378, 427, 450, 473,
                                           189, 212, 235, 258, 309, 332, 355, 496};
    for (int check = 0; check < kMapFilterCount; ++check) {
        const bool before = MapFilters().IsOn(check);
        // The press lands 8 pixels inside the box on both axes. The pair holds Update's results
        // for the pressed and the released frame; the board has to claim the first.
        const auto [pressed, released] =
            H().Press(px + 12 + 8, py + rowY[check] + 8, [&] { return board.Update(); });
        EXPECT_EQ(pressed, 1) << check;
        for (int other = 0; other < kMapFilterCount; ++other) {
            const bool expected = other == check ? !before : MapFilters().IsOn(other);
            EXPECT_EQ(MapFilters().IsOn(other), expected) << check << " touched " << other;
        }
        EXPECT_NE(MapFilters().IsOn(check), before) << check;
        (void)released;
    }
    // The loop flipped each check once, so those that began off are on now and the clear button
    // has something to turn off.
    H().Click(px + 12 + 40, py + 41 + 10, [&] { return board.Update(); });
    for (int check = 0; check < kMapFilterCount; ++check) {
        EXPECT_FALSE(MapFilters().IsOn(check)) << check;
    }
    // Saves while the board still lives. Check 15 is written as FALSE like the others, although
    // the next start turns it on again regardless.
    board.SaveSettings();
    EXPECT_EQ(plat::IniReadString(Ini(), "MapFilterState", Key(15), ""), "FALSE");
}

TEST_F(MapBoardTest, TheFilterButtonHidesThePanelWhosePressesThenGoByIt) {
    CMapBoardWindow& board = OpenBoard();
    H().Click(board.m_nX + 465 + 10, board.m_nY + 558 + 10, [&] { return board.Update(); });
    EXPECT_EQ(board.m_bFilterPanelShown, 0);
    const bool potion = MapFilters().IsOn(kFilterPotion);
    // This is the potion box's place, 97 + 8 = 105 down the panel. With the panel hidden the point
    // lies beyond the board's right edge, and the check must stay as it was.
    H().Press(board.m_nX + 541 + 20, board.m_nY + 68 + 105, [&] { return board.Update(); });
    EXPECT_EQ(MapFilters().IsOn(kFilterPotion), potion);
}

// ---- Zone change ----

TEST_F(MapBoardTest, AZoneChangePublishesTheDungeonScalesAndTheZonePicture) {
    CMapBoardWindow& board = OpenBoard();
    // The order matters, because one board goes through all three. Zone 12 must clear the scales
    // that dungeon 30 left, and zone 77, which has no picture, must drop the texture that zone 12
    // published.
    const struct {
        uint16_t zone;
        float scaleX, scaleY;
        bool picture;
    } cases[] = {{30, 600.0f, 700.0f, true}, {12, 0.0f, 0.0f, true}, {77, 0.0f, 0.0f, false}};
    for (const auto& c : cases) {
        board.SetZone(c.zone);
        EXPECT_EQ(g_WorldMgr.dungeonMapScale[0], c.scaleX) << c.zone;
        EXPECT_EQ(g_WorldMgr.dungeonMapScale[1], c.scaleY) << c.zone;
        EXPECT_EQ(static_cast<bool>(g_WorldMgr.zoneMapTexture), c.picture) << c.zone;
        EXPECT_EQ(board.m_nZoneId, c.zone);
        if (c.picture) {
            // The published texture is the very object the board's first picture entry holds, not
            // a second load of the same image.
            ASSERT_FALSE(board.m_ZonePicture.m_Entries.empty());
            EXPECT_EQ(g_WorldMgr.zoneMapTexture.Get(),
                      board.m_ZonePicture.m_Entries.front().sprite->m_Image.m_pTexture.Get());
        } else {
            EXPECT_TRUE(board.m_ZonePicture.m_Entries.empty());
        }
    }
}

TEST_F(MapBoardTest, AZoneChangeLeavesTheWorldMapAndRebuildsTheMonsterAreas) {
    H().Game().MonsterRows({{{"id", 5}, {"level", 20}}});
    CMapBoardWindow& board = OpenBoard();
    board.SetWorldMapMode(true);
    board.m_nHovered = 2;
    EXPECT_TRUE(board.m_MonsterMarkers.empty());
    // Filled in after the board opened, so the one marker found below comes from the rebuild in
    // SetZone. The area's id 5 matches the monster row given at the top.
    CWorldAreaData& areas = AreaData();
    areas.areaCount = 1;
    areas.areas = std::make_unique<WORLD_AREA[]>(1);
    areas.areas[0].idCount = 1;
    areas.areas[0].ids = std::make_unique<int32_t[]>(1);
    areas.areas[0].ids[0] = 5;
    board.SetZone(40);
    EXPECT_EQ(board.m_bWorldMapMode, 0);
    EXPECT_EQ(board.m_nHovered, -1);
    EXPECT_EQ(board.m_MonsterMarkers.size(), 1u);
}

TEST_F(MapBoardTest, AZoneChangeSelectsTheJournalsQuestAgain) {
    velmor::test::NpcFileSpec spec;
    spec.quests = {velmor::test::MakeQuest(1, "Quest 1").Anyone()};
    ASSERT_TRUE(velmor::test::LoadNpcFileSpec(g_GameData.m_NpcFile, spec));
    InstallWindowManager();
    ASSERT_TRUE(RebuildGameWindowManager());
    CWindowManager& windows = *WindowManager();
    windows.HoldWindow(WindowClass::SheetQuest, std::make_unique<CSheetQuestWindow>());
    windows.HoldWindow(WindowClass::MapBoard, std::make_unique<CMapBoardWindow>());
    // Find returns the base type. The cast down is valid because the objects handed to HoldWindow
    // above are the derived window types.
    auto& journal =
        static_cast<CSheetQuestWindow&>(*windows.Find<CSheetQuest>(WindowClass::SheetQuest));
    auto& board = static_cast<CMapBoardWindow&>(*windows.Find<CMapBoard>(WindowClass::MapBoard));
    EXPECT_EQ(ActiveMapBoard(), &board);
    board.SetZone(12);
    EXPECT_TRUE(journal.m_Title.empty()) << "nothing selected, nothing selected again";
    // Setting the field alone does not fill the title, so "Quest 1" below shows that SetZone ran
    // the selection again.
    journal.m_SelectedQuest = 1;
    board.SetZone(40);
    EXPECT_EQ(journal.m_Title, "Quest 1");
    // The manager owns both windows, so the journal and board references end here. The factory and
    // the NPC file are global and are emptied for the tests that follow.
    DeleteGameWindowManager();
    SetGameWindowManagerFactory({});
    g_GameData.m_NpcFile.Clear();
}

// ---- Notices and blinks ----

TEST_F(MapBoardTest, NoticeFortyTwoBlinksTheTrackerColourEveryHalfSecondUntilStopped) {
    // Draw changes the colour, not the clock or the notice. Starting at 10000, the colour holds at
    // 10499 and flips at 10500, when a full 500 ms have passed. At 10999 just 499 ms have passed
    // since that flip, and 11000 flips it back.
    CMapBoardWindow& board = OpenBoard();
    H().clock.SetMilliseconds(10000);
    board.OnNotice({10, 42, 1});
    const struct {
        uint32_t at;
        uint32_t colour;
    } steps[] = {{10499, 0xff89de29}, {10500, 0xffff3232}, {10999, 0xffff3232},
                 {11000, 0xff89de29}, {11500, 0xffff3232}};
    for (const auto& step : steps) {
        H().clock.SetMilliseconds(step.at);
        board.Draw();
        EXPECT_EQ(board.m_TrackerColour, step.colour) << step.at;
    }
    board.OnNotice({10, 42, 0});
    EXPECT_FALSE(board.TrackerBlinking());
    H().clock.SetMilliseconds(20000);
    board.Draw();
    EXPECT_EQ(board.m_TrackerColour, 0xffff3232u) << "a stopped blink keeps its colour";
    board.OnNotice({10, 43, 1});
    EXPECT_TRUE(board.QuestEndBlinking());
    // A last value of 2 stops this blink, while 1 started it. The notice with 44 below starts
    // neither blink, even with 1.
    board.OnNotice({10, 43, 2});
    EXPECT_FALSE(board.QuestEndBlinking());
    board.OnNotice({10, 44, 1});
    EXPECT_FALSE(board.TrackerBlinking() || board.QuestEndBlinking());
}

TEST_F(MapBoardTest, AGuideQuestStartsTheTrackerBlinkOncePerShowing) {
    CMapBoardWindow& board = OpenBoard();
    // Two single quest numbers, not the ends of a range: 3432 lies between them and is shown
    // further down to start nothing.
    for (const uint16_t quest : {3431, 3726}) {
        g_GameData.m_QuestTalkQuest = quest;
        board.m_bShown = 1;
        board.m_bQuestBlinkStarted = 0;
        // Stops the blink still running from the previous pass, so the check after Update sees a
        // fresh start.
        board.OnNotice({10, 42, 0});
        board.Update();
        EXPECT_TRUE(board.TrackerBlinking()) << quest;
        board.OnNotice({10, 42, 0});
        board.Update();
        EXPECT_FALSE(board.TrackerBlinking()) << quest << ": started once while shown";
        board.m_bShown = 0;
        // The hidden board needs this Update: it is where the started flag is cleared. Changing
        // m_bShown off and on without a frame between would leave the flag set and the blink off.
        board.Update();
        board.m_bShown = 1;
        board.Update();
        EXPECT_TRUE(board.TrackerBlinking()) << quest << ": again after a hiding";
    }
    g_GameData.m_QuestTalkQuest = 3432;
    board.OnNotice({10, 42, 0});
    // The last pass left the flag set, which would hold back a blink by itself. With it cleared,
    // the quest number alone decides.
    board.m_bQuestBlinkStarted = 0;
    board.Update();
    EXPECT_FALSE(board.TrackerBlinking());
}

TEST_F(MapBoardTest, TheCloseButtonHidesTheBoardAndReleasesItsImages) {
    CMapBoardWindow& board = OpenBoard();
    EXPECT_TRUE(board.m_FrameTop.IsLoaded());
    EXPECT_EQ(H().Click(board.m_nX + 515 + 5, board.m_nY + 5 + 1 + 5, [&] { return board.Update(); }),
              1);
    EXPECT_EQ(board.m_bShown, 0);
    EXPECT_FALSE(board.m_FrameTop.IsLoaded());
    EXPECT_FALSE(board.m_Arrow.IsLoaded());
}

TEST_F(MapBoardTest, ThePressOnTheTranslucencyBoxTogglesTheAlpha) {
    CMapBoardWindow& board = OpenBoard();
    const int32_t x = board.m_nX + 20;
    const int32_t y = board.m_nY + 25;
    EXPECT_EQ(H().Press(x, y, [&] { return board.Update(); }).first, 1);
    EXPECT_FLOAT_EQ(board.m_fAlpha, 0.4f);
    // 0.4 of 255 is 102.
    EXPECT_EQ(board.AlphaByte(), 102);
    H().Press(x, y, [&] { return board.Update(); });
    EXPECT_FLOAT_EQ(board.m_fAlpha, 1.0f);
    // Above the box's hit rows nothing toggles.
    H().Press(x, board.m_nY + 17, [&] { return board.Update(); });
    EXPECT_FLOAT_EQ(board.m_fAlpha, 1.0f);
}

// ---- The game master's map click ----

class MapBoardGmTest : public MapBoardTest {
protected:
    // Map 31 has a size as valid as map 40's but an unknown tag, so a refusal there must come from
    // the tag and not from the size.
    void AddMapFiles(VelmorAsset::ArchiveWriter& writer) override {
        writer.AddFile("world/12.wld", velmor::test::WriteWorldFileHead("FLD", 1024));
        writer.AddFile("world/40.wld", velmor::test::WriteWorldFileHead("FLD", 2048));
        writer.AddFile("world/30.wld", velmor::test::WriteWorldFileHead("DUN", 0));
        writer.AddFile("world/31.wld", velmor::test::WriteWorldFileHead("XYZ", 2048));
    }
    void SetUp() override {
        MapBoardTest::SetUp();
        g_GameData.m_IsGameMaster = 1;
    }
    // A press at picture pixel (mx, my); the requests it sent.
    std::vector<std::vector<uint8_t>> PressPicture(int32_t mx, int32_t my) {
        CMapBoardWindow& board = Board();
        // Discards requests left from earlier steps, so the result holds what this press sent.
        H().TakeRequests();
        H().Frame(board.m_nX + 16 + mx, board.m_nY + 43 + my, kButtonPressed, kButtonUp);
        board.Update();
        H().Frame(board.m_nX + 16 + mx, board.m_nY + 43 + my, kButtonReleased, kButtonPressed);
        board.Update();
        return H().TakeRequests();
    }
    // The expected request, 12 bytes: two leading bytes, x and z as raw floats in the machine's
    // byte order, then the map number with its low byte first, so map 40 ends in 28 00 hex.
    static std::vector<uint8_t> Move(float x, float z, uint16_t map) {
        std::vector<uint8_t> bytes = {0x0A, 0xFA};
        for (const float f : {x, z}) {
            uint8_t b[4];
            std::memcpy(b, &f, 4);
            bytes.insert(bytes.end(), b, b + 4);
        }
        bytes.push_back(static_cast<uint8_t>(map));
        bytes.push_back(static_cast<uint8_t>(map >> 8));
        return bytes;
    }
};

TEST_F(MapBoardGmTest, AClickOnTheZoneMapMovesTheGameMasterThere) {
    CMapBoardWindow& board = OpenBoard();
    board.m_bFilterPanelShown = 0;
    EXPECT_EQ(PressPicture(256, 256), std::vector<std::vector<uint8_t>>{Move(512.0f, 512.0f, 12)});
    // The 512-pixel picture covers 1024 world units, 2 per pixel, and z grows upwards: x is 1 * 2
    // = 2 and z is (512 - 511) * 2 = 2.
    EXPECT_EQ(PressPicture(1, 511), std::vector<std::vector<uint8_t>>{Move(2.0f, 2.0f, 12)});
    // One point past each side, with the other coordinate kept at the middle. Pixels 0 and 512 are
    // both outside, which leaves 1 to 511 as the pixels that count.
    const std::pair<int32_t, int32_t> outside[] = {{0, 256}, {256, 0}, {512, 256}, {256, 512}};
    for (const auto& [mx, my] : outside) {
        EXPECT_TRUE(PressPicture(mx, my).empty()) << mx << "," << my;
    }
    g_GameData.m_IsGameMaster = 0;
    EXPECT_TRUE(PressPicture(256, 256).empty()) << "a player is not moved";
}

TEST_F(MapBoardGmTest, AClickOnASelectedWorldZoneTakesItsWorldFileSize) {
    CMapBoardWindow& board = OpenBoard();
    // The same middle pixel scales with the size used: 256 * 2048 / 512 = 1024, and 256 * 1600 /
    // 512 = 800. The request names the selected zone's map 40, whichever map the game master
    // stands on.
    const struct {
        int32_t record;
        uint16_t currentMap;
        std::vector<std::vector<uint8_t>> sent;
    } cases[] = {
        {3, 12, {Move(1024.0f, 1024.0f, 40)}},  // "FLD" 2048
        {3, 70, {Move(800.0f, 800.0f, 40)}},    // the large field's 1600 while standing on 70
        {1, 12, {}},                            // "DUN"
        {2, 12, {}},                            // neither tag
    };
    for (const auto& c : cases) {
        board.SetWorldMapMode(true);
        board.m_nSelected = c.record;
        g_GameData.m_MapId = c.currentMap;
        EXPECT_EQ(PressPicture(256, 256), c.sent) << c.record << " on " << c.currentMap;
    }
    // A zone without a world file sends nothing.
    board.m_WorldMap.zones[0].mapNum = 99;
    board.SetWorldMapMode(true);
    board.m_nSelected = 0;
    EXPECT_TRUE(PressPicture(256, 256).empty());
}

}  // namespace
}  // namespace map_test
