// The map board's world map: hovering and opening zones, the faction rule, the buttons and the
// right button stepping back, the title, and a board without the world map file.

#include <algorithm>

#include "tests/ui/map/map_board_fixture.h"

namespace map_test {
namespace {

class WorldMapTest : public MapBoardTest {
protected:
    // A frame with the mouse at picture pixel (x, y) and the board's update.
    int32_t At(int32_t x, int32_t y, int32_t left = kButtonUp, int32_t previous = kButtonUp) {
        H().Frame(Board().m_nX + 16 + x, Board().m_nY + 43 + y, left, previous);
        return Board().Update();
    }
    int32_t LeftPressAt(int32_t x, int32_t y) { return At(x, y, kButtonPressed, kButtonUp); }
    int32_t RightPressAt(int32_t x, int32_t y) {
        H().Frame(Board().m_nX + 16 + x, Board().m_nY + 43 + y, kButtonUp, kButtonUp);
        g_Input.m_nRButton = kButtonPressed;
        g_Input.m_nPrevRButton = kButtonUp;
        const int32_t result = Board().Update();
        g_Input.m_nRButton = kButtonUp;
        return result;
    }
    // A click on a title-bar button at board offset x.
    int32_t ClickBarButton(int32_t x) {
        return H().Click(Board().m_nX + x + 10, Board().m_nY + 5 + 1 + 10,
                         [&] { return Board().Update(); });
    }
};

TEST_F(WorldMapTest, TheRightButtonOpensTheOverviewAndSelectedZonesStepBack) {
    CMapBoardWindow& board = OpenBoard();
    EXPECT_EQ(board.m_bWorldMapMode, 0);
    RightPressAt(256, 256);
    EXPECT_EQ(board.m_bWorldMapMode, 1);
    EXPECT_EQ(board.m_Title, "M5424");
    EXPECT_EQ(LeftPressAt(350, 150), 1);  // record 2: map 31, country 2, open to faction 1
    EXPECT_EQ(board.m_nSelected, -1) << "faction 0 is kept out of country 2";
    g_GameData.m_Country = 1;
    EXPECT_EQ(LeftPressAt(150, 350), 1);  // record 3: map 40
    EXPECT_EQ(board.m_nSelected, 3);
    EXPECT_EQ(board.m_Title, g_GameData.GetMapName(40));
    EXPECT_EQ(RightPressAt(256, 256), 1);
    EXPECT_EQ(board.m_bWorldMapMode, 1);
    EXPECT_EQ(board.m_nSelected, -1);
    EXPECT_EQ(RightPressAt(256, 256), 1);
    EXPECT_EQ(board.m_bWorldMapMode, 0);
}

TEST_F(WorldMapTest, AFactionsHomeZoneShowsTheWarningAndKeepsTheTitle) {
    CMapBoardWindow& board = OpenBoard();
    g_GameData.m_Country = 1;
    board.SetWorldMapMode(true);
    LeftPressAt(250, 150);  // record 1: country 1
    EXPECT_EQ(board.m_bWarning, 1);
    EXPECT_EQ(board.m_nSelected, -1);
    EXPECT_EQ(board.m_Title, "M5424");
    DrawBoard();
    ASSERT_EQ(Quads("warning").size(), 1u);
    EXPECT_EQ(Quads("warning")[0].y, static_cast<float>(board.m_nY + 43 + 480));
    At(250, 160);  // the same record still hovered: the warning stays
    EXPECT_EQ(board.m_bWarning, 1);
    At(150, 350);  // another record
    EXPECT_EQ(board.m_bWarning, 0);
    g_GameData.m_IsGameMaster = 1;
    LeftPressAt(250, 150);
    EXPECT_EQ(board.m_nSelected, 1) << "a game master opens every zone";
    EXPECT_EQ(board.m_bWarning, 0);
}

TEST_F(WorldMapTest, TheHoveredZoneIsHighlightedAndLabelledAndThePlayerMarked) {
    CMapBoardWindow& board = OpenBoard();
    board.SetWorldMapMode(true);
    At(150, 150);  // record 0: map 12, the player's and the board's zone
    EXPECT_EQ(board.m_nHovered, 0);
    DrawBoard();
    std::vector<std::string> names = QuadNames();
    const auto world = std::find(names.begin(), names.end(), "world");
    ASSERT_NE(world, names.end());
    EXPECT_EQ(std::vector<std::string>(world, names.end()),
              (std::vector<std::string>{"world", "highlight0", "zonelabel0", "party", "letters"}));
    const int32_t ox = board.m_nX + 16;
    const int32_t oy = board.m_nY + 43;
    const Quad highlight = Quads("highlight0")[0];
    EXPECT_EQ(highlight.x, static_cast<float>(ox + 90));
    EXPECT_EQ(highlight.y, static_cast<float>(oy + 95));
    const Quad label = Quads("zonelabel0")[0];
    EXPECT_EQ(label.x, static_cast<float>(ox));
    EXPECT_EQ(label.y, static_cast<float>(oy + 10));
    // The player's mark at the centre of the rectangle (100..199: 149), less 8.
    const Quad mark = Quads("party")[0];
    EXPECT_EQ(mark.x, static_cast<float>(ox + 149 - 8));
    EXPECT_EQ(mark.y, static_cast<float>(oy + 149 - 8));
    // The title centred over the bar in the title colour: "M5424" is 35 pixels wide.
    const std::vector<std::string> text = TextLines();
    ASSERT_EQ(text.size(), 1u);
    EXPECT_NE(text[0].find("(" + std::to_string(board.m_nX + 119 + (318 - 35) / 2) + "," +
                           std::to_string(board.m_nY + 18)),
              std::string::npos)
        << text[0];
    EXPECT_NE(text[0].find("FF2B1200"), std::string::npos) << text[0];
}

TEST_F(WorldMapTest, ClickingTheShownZoneOfTheCurrentMapReturnsToTheZoneMap) {
    CMapBoardWindow& board = OpenBoard();
    board.SetWorldMapMode(true);
    EXPECT_EQ(LeftPressAt(150, 150), 1);
    EXPECT_EQ(board.m_bWorldMapMode, 0);
    EXPECT_EQ(board.m_nSelected, -1);
    // Shown elsewhere, the same zone opens as a selection.
    board.SetZone(40);
    board.SetWorldMapMode(true);
    LeftPressAt(150, 150);
    EXPECT_EQ(board.m_nSelected, 0);
    DrawBoard();
    NameImages();
    DrawBoard();
    ASSERT_EQ(Quads("MiniMap/12.tga").size(), 1u);
    EXPECT_TRUE(Quads("world").empty());
}

TEST_F(WorldMapTest, TheTitleBarButtonsSwitchTheModes) {
    CMapBoardWindow& board = OpenBoard();
    EXPECT_EQ(ClickBarButton(490), 1);  // the world button
    EXPECT_EQ(board.m_bWorldMapMode, 1);
    EXPECT_EQ(ClickBarButton(490), 1);  // now the back button
    EXPECT_EQ(board.m_bWorldMapMode, 0);
    board.SetWorldMapMode(true);
    EXPECT_EQ(ClickBarButton(466), 1);  // the zone-map button
    EXPECT_EQ(board.m_bWorldMapMode, 0);
}

TEST_F(WorldMapTest, ATranslucentBoardOffersNoWorldMap) {
    CMapBoardWindow& board = OpenBoard();
    board.m_fAlpha = 0.4f;
    ClickBarButton(490);
    EXPECT_EQ(board.m_bWorldMapMode, 0);
    RightPressAt(256, 256);
    EXPECT_EQ(board.m_bWorldMapMode, 0);
    DrawBoard();
    EXPECT_TRUE(Quads("world").empty());
}

class WorldMapWithoutFileTest : public WorldMapTest {
protected:
    std::vector<WorldMapZoneSpec> WorldZones() override { return {}; }
};

TEST_F(WorldMapWithoutFileTest, TheButtonsDoNothingAndNoDungeonIsRead) {
    CMapBoardWindow& board = OpenBoard(30);
    EXPECT_TRUE(board.m_WorldMap.zones.empty());
    EXPECT_TRUE(board.m_WorldMap.dungeons.empty());
    EXPECT_EQ(g_WorldMgr.dungeonMapScale[0], 0.0f) << "the dungeon file is not read";
    ClickBarButton(490);
    EXPECT_EQ(board.m_bWorldMapMode, 0);
    RightPressAt(256, 256);
    EXPECT_EQ(board.m_bWorldMapMode, 0);
}

}  // namespace
}  // namespace map_test
