// The PvP zone list over its script and the status minibar's battlefields: binding, the list
// built on the first frame that has zones, the OK button by level, the move request, row
// selection and scrolling, and what the rows draw (colours, highlight boxes, the clip).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/names.h"
#include "state/game_data.h"
#include "tests/support/hex.h"
#include "tests/support/travel_scripts.h"
#include "tests/support/window_harness.h"
#include "tests/ui/framework/view/container_fixture.h"
#include "ui/character/status_mini_bar.h"
#include "ui/framework/view/ui_button.h"
#include "ui/framework/view/ui_container_factories.h"
#include "ui/framework/window/game_windows.h"
#include "ui/framework/window/window_manager.h"
#include "ui/map/pvp_zone_move.h"

namespace view_test {
namespace {

using ::testing::ElementsAre;

// The background 300 x 400 centred on 1024 x 768; the list area at (20, 60) of it.
constexpr int32_t kOriginX = 362, kOriginY = 184;
// The origin is the free space halved: (1024 - 300) / 2 = 362 and (768 - 400) / 2 = 184. The list
// therefore starts at 244, and the first row 5 pixels below that.
constexpr int32_t kListTop = kOriginY + 60;
// The rows are inset 5 pixels from the list area, so the first column inside a row is 362 + 20 + 5
// = 387.
constexpr int32_t kRowLeft = kOriginX + 20 + 5;

// Builds the window from a script in a test archive next to a real minibar, since the window takes
// its zones from the minibar and not from a call. Tests put zones into bar_, run a frame with
// Input and then read the view's state, its requests or its draws.
class PvpZoneTest : public view_test::ContainerTest {
protected:
    void SetUp() override {
        ContainerTest::SetUp();
        harness_ = std::make_unique<velmor::test::WindowHarness>();
        g_nScreenWidth = 1024;
        g_nScreenHeight = 768;
        g_GameData.m_Level = 15;
        g_GameData.m_MapId = 12;
        InstallWindowManager();
        ASSERT_TRUE(RebuildGameWindowManager());
        auto bar = std::make_unique<CStatusMiniBar>();
        bar_ = bar.get();
        // Ownership of the minibar moves to the window manager here; bar_ is a plain pointer that
        // stays valid until the manager is deleted in TearDown.
        WindowManager()->HoldWindow(WindowClass::StatusMiniBar, std::move(bar));

        auto* made = dynamic_cast<CUI_MovePVPZone*>(CreateMovePVPZoneContainer());
        ASSERT_NE(made, nullptr);
        const std::string script = made->ScriptPath();
        VelmorAsset::ArchiveWriter writer;
        // The archive is written under the data folder, so the entry's name drops the first five
        // characters of the script path.
        writer.AddFile(script.substr(5), velmor::test::PvpZoneScript().Xml());
        for (const char* image : {"pvp_list_cover.tga", "Common/scrollbar.tga"}) {
            writer.AddFile(std::string("interface/") + image,
                           velmor::test::WriteTga(64, 64, velmor::test::SolidTexels(64, 64, ~0u)));
        }
        writer.WriteFiles(dir_ / "data");
        // The archive has to be mounted before the container is added, because adding it loads the
        // script. A root view afterwards shows that the script was found and bound.
        ASSERT_TRUE(MountDataArchive()) << GetMountError();
        mounted_ = true;
        view_ = static_cast<CUI_MovePVPZone*>(Manager().AddContainer(made));
        ASSERT_NE(view_->RootView(), nullptr);
    }
    void TearDown() override {
        // The views go first, while the minibar they read still exists, and the window manager and
        // harness follow.
        UI_Manager::DestroyInstance();
        DeleteGameWindowManager();
        SetGameWindowManagerFactory({});
        harness_.reset();
        ContainerTest::TearDown();
    }
    // The minibar's zones, the window shown and one frame of its input at the mouse.
    void Show(std::vector<BATTLEFIELD_INFO> zones) {
        // The zones must be in place before the frame runs, since that frame builds the list. The
        // mouse is kept off the window, so no row is under it.
        bar_->m_BattleFields = std::move(zones);
        view_->SetVisible(1);
        Input(-100, -100);
    }
    // Each call is one frame: the cursor and button are global state, and ProcessInput works out
    // the row under the mouse and the OK button from them and from the player's level.
    uint8_t Input(int32_t x, int32_t y, int32_t left = kButtonUp) {
        g_Cursor.m_nX = x;
        g_Cursor.m_nY = y;
        g_Input.m_nLButton = left;
        return view_->ProcessInput(0);
    }
    void ClickView(const char* name) {
        CUI_View* view = view_->RootView()->FindView(name);
        // The listener is called directly, without a hit test. A click on the list therefore acts
        // on the row found by the last Input, which has to come first.
        view->MouseListener()->OnClick(view);
    }
    std::vector<std::string> Sent() {
        std::vector<std::string> out;
        for (const auto& record : harness_->TakeRequests()) {
            out.push_back(velmor::test::ToHex(record));
        }
        return out;
    }
    // Two zones more than the five rows that fit, so the list can scroll by up to two rows. Their
    // maps are 30 to 36, all for levels 10 to 20.
    static std::vector<BATTLEFIELD_INFO> SevenZones() {
        std::vector<BATTLEFIELD_INFO> zones;
        for (int32_t i = 0; i < 7; ++i) {
            zones.push_back({30 + i, 10, 20});
        }
        return zones;
    }

    std::unique_ptr<velmor::test::WindowHarness> harness_;
    CStatusMiniBar* bar_ = nullptr;
    CUI_MovePVPZone* view_ = nullptr;
};

TEST_F(PvpZoneTest, BindingMakesAHiddenInteractionWindowCentredOnTheScreen) {
    EXPECT_EQ(view_->m_nMode, kContainerInteraction);
    EXPECT_EQ(view_->m_bVisible, 0);
    EXPECT_EQ(view_->OriginX(), kOriginX);
    EXPECT_EQ(view_->OriginY(), kOriginY);
    EXPECT_EQ(view_->ListTop(), kListTop);
    // Row 0 counts as selected even before there is a list, so code that uses the selection has to
    // allow for an empty one.
    EXPECT_EQ(view_->SelectedRow(), 0);
    EXPECT_EQ(FindMovePvpZoneContainer(), view_);
}

TEST_F(PvpZoneTest, TheListIsBuiltOnTheFirstFrameTheMinibarHasZones) {
    Input(-100, -100);
    EXPECT_TRUE(view_->Zones().empty());
    // Built while the window is still hidden, and only once.
    bar_->m_BattleFields = {{40, 10, 20}, {41, 1, 5}};
    Input(-100, -100);
    ASSERT_EQ(view_->Zones().size(), 2u);
    const PVPZONE_ENTRY& first = view_->Zones()[0];
    EXPECT_EQ(first.mapId, 40);
    EXPECT_EQ(first.name, g_GameData.GetMapName(40));
    EXPECT_EQ(first.levelText, "Lv.10 ~ Lv.20");
    // Replacing the minibar's zones after the list is built changes nothing: the window keeps its
    // two entries from the first frame that had any.
    bar_->m_BattleFields = {{50, 1, 2}};
    Input(-100, -100);
    EXPECT_EQ(view_->Zones().size(), 2u);
}

// Both ends of the range count as inside: 10 and 20 enable the button, 9 and 21 do not. The state
// is renewed in each frame, so a level change is followed without a new selection.
TEST_F(PvpZoneTest, OkIsEnabledExactlyWithinTheSelectedZonesLevels) {
    const std::pair<uint32_t, uint8_t> cases[] = {{9, 0}, {10, 1}, {15, 1}, {20, 1}, {21, 0}};
    Show({{40, 10, 20}});
    for (const auto& [level, enabled] : cases) {
        SCOPED_TRACE(level);
        g_GameData.m_Level = level;
        Input(-100, -100);
        EXPECT_EQ(view_->OkButton()->m_bEnabled, enabled);
    }
}

TEST_F(PvpZoneTest, OkSendsTheMoveAndHidesButTheCurrentMapOnlyTellsThePlayer) {
    // The first zone is the player's own map 12 and is selected from the start. Confirming it
    // sends no request, prints one chat message and leaves the window open.
    Show({{12, 10, 20}, {0x0135, 10, 20}});
    ClickView("OK_Btn");
    EXPECT_TRUE(Sent().empty());
    ASSERT_EQ(harness_->chat.size(), 1u);
    EXPECT_EQ(harness_->chat[0].id, 6602);
    EXPECT_EQ(harness_->chat[0].type, 8);
    EXPECT_EQ(view_->m_bVisible, 1);

    // The mouse is 62 pixels below the first slot's top, and 62 / 52 gives row 1.
    Input(kRowLeft + 10, kListTop + 5 + 52 + 10);
    ClickView("ContentsRect");
    ASSERT_EQ(view_->SelectedRow(), 1);
    ClickView("OK_Btn");
    // The map id 0x0135 follows the first two bytes with its low byte first, as 35 01. The
    // remaining bytes of the request are zero.
    EXPECT_THAT(Sent(), ElementsAre("450235010000000000000000"));
    EXPECT_EQ(view_->m_bVisible, 0);
}

// A slot is 208 x 52 and its far edges still count: 208 pixels to the right hits and 209 does not.
// The bottom edge of the fifth slot belongs to row 4 and not to a sixth row.
TEST_F(PvpZoneTest, RowsAreFiftyTwoPixelsAndTheScrollBarMovesThemByWholeRows) {
    Show(SevenZones());
    struct Case {
        int32_t x, y, row;
    };
    const Case cases[] = {
        {kRowLeft, kListTop + 5, 0},                      // the first slot's corner
        {kRowLeft + 208, kListTop + 5 + 52 * 4 + 52, 4},  // the last slot's far corner
        {kRowLeft + 209, kListTop + 30, -1},              // right of the slots
        {kRowLeft, kListTop + 4, -1},                     // above them
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        Input(c.x, c.y);
        EXPECT_EQ(view_->RowAtMouse(), c.row);
    }
    // The bar's position is counted in rows, so 2.0 puts the third zone in the first slot. Rows
    // and selection are indexes into the list, not slots on the screen.
    view_->ScrollBar().m_fPosition = 2.0f;
    Input(kRowLeft + 10, kListTop + 5 + 10);
    EXPECT_EQ(view_->FirstVisibleRow(), 2);
    EXPECT_EQ(view_->RowAtMouse(), 2);
    ClickView("ContentsRect");
    EXPECT_EQ(view_->SelectedRow(), 2);
    // Inside the list area but beside every slot: the selection stays.
    Input(kRowLeft + 220, kListTop + 30);
    ClickView("ContentsRect");
    EXPECT_EQ(view_->SelectedRow(), 2);
}

TEST_F(PvpZoneTest, TheCloseButtonHides) {
    Show({{40, 10, 20}});
    ClickView("Close_Btn");
    EXPECT_EQ(view_->m_bVisible, 0);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(PvpZoneTest, RowsDrawInsideTheClipWithTheirColoursAndBoxes) {
    g_GameData.m_Level = 15;
    std::vector<BATTLEFIELD_INFO> zones = SevenZones();
    // Levels 30 to 40 are out of reach at level 15, which gives this row the dimmed pair of
    // colours.
    zones[1] = {31, 30, 40};  // above the player's level
    Show(zones);
    // The mouse rests on the second row without a click, so hover and selection fall on different
    // rows and their boxes can be told apart.
    Input(kRowLeft + 10, kListTop + 5 + 52 + 10);  // over the second row
    Mark();
    view_->Draw(nullptr);
    // The clip is 260 pixels high, exactly five rows of 52, and starts where the first slot does.
    EXPECT_THAT(Device()->Lines(EventKind::Scissor, mark_),
                ElementsAre("scissor (" + std::to_string(kOriginX + 20) + "," +
                            std::to_string(kListTop + 5) + "," + std::to_string(kOriginX + 240) +
                            "," + std::to_string(kListTop + 5 + 260) + ")"));
    // The hover box, then the selected one: nine parts each, 208 x 52.
    std::vector<std::pair<plat::gfx::Color, float>> boxes;
    for (const RecordedDraw& d : Draws()) {
        // A texture coordinate of (0, 0) at the first vertex picks out top-left parts, so a box is
        // represented by its corner. Other images can pass this filter too, hence the superset
        // check.
        if (d.textures[0] != 0 && d.vertexCount >= 4 && d.TexCoord(0).x == 0.0f &&
            d.TexCoord(0).y == 0.0f && d.Diffuse(0) != 0) {
            boxes.push_back({d.Diffuse(0), d.Position(0).y + 0.5f});
        }
    }
    // The hovered row's box is translucent at the second slot, and the selected row's is opaque at
    // the first.
    EXPECT_THAT(boxes,
                testing::IsSupersetOf(
                    {std::pair<plat::gfx::Color, float>{0x64FFFFFFu, float(kListTop + 5 + 52)},
                     std::pair<plat::gfx::Color, float>{0xFFFFFFFFu, float(kListTop + 5)}}));
    const std::vector<std::string> texts = TextLines();
    // Colour and quoted text must be on the same recorded line, so a right text in a wrong colour
    // does not count.
    const auto drawn = [&](plat::gfx::Color color, const std::string& text) {
        for (const std::string& line : texts) {
            if (line.find(plat::gfx::ColorText(color)) != std::string::npos &&
                line.find("\"" + text + "\"") != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(drawn(0xFFFFD200, g_GameData.GetMapName(30)));
    EXPECT_TRUE(drawn(0xFFFFFFFF, "Lv.10 ~ Lv.20"));
    EXPECT_TRUE(drawn(0xFF7A2222, g_GameData.GetMapName(31)));
    EXPECT_TRUE(drawn(0xFF6B6B6B, "Lv.30 ~ Lv.40"));
}

}  // namespace
}  // namespace view_test
