// The map board drawn by the OpenGL backend on the render fixture's screen and checked by pixel
// probes: the zone picture inside the frame, a facility at its place and the translucent picture.

#include <gtest/gtest.h>

#include <memory>

#include "app/settings/settings.h"
#include "state/game_data.h"
#include "tests/ui/framework/ui_gl_fixture.h"
#include "ui/map/map_board.h"
#include "world/world_mgr.h"

namespace render_test {
namespace {

using namespace velmor::test;

constexpr Color kBlue = 0xFF0000FF, kGreen = 0xFF00FF00, kRed = 0xFFFF0000;

class MapBoardGlTest : public UiGlTest {
protected:
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        writer.AddFile("interface/MiniMap/12.tga", WriteTga(512, 512, SolidTexels(512, 512, kGreen)));
        writer.AddFile("interface/Rader/map_filter_icon_potion.tga",
                       WriteTga(16, 16, SolidTexels(16, 16, kRed)));
    }
    void SetUp() override {
        UiGlTest::SetUp();
        g_GameData.RestoreDefaults();
        g_GameData.m_MapId = 12;
        m_savedIni = g_Settings.ConfigIniPath;
        g_Settings.ConfigIniPath = dir_.Path() + "/CONFIG.INI";
        g_WorldMgr.worldSize = 1024;
        g_WorldMgr.isDungeon = 0;
    }
    void TearDown() override {
        g_WorldMgr.zoneMapTexture.Reset();
        g_WorldMgr.worldSize = 0;
        g_Settings.ConfigIniPath = m_savedIni;
        g_GameData.RestoreDefaults();
        UiGlTest::TearDown();
    }
    std::string m_savedIni;
};

TEST_F(MapBoardGlTest, ThePictureAndAFacilityLandInsideTheFrameAndTranslucencyShowsTheBackground) {
    auto board = std::make_unique<CMapBoardWindow>();
    board->SetZone(12);
    board->Open();
    board->m_bFilterPanelShown = 0;
    board->m_FacilityMarkers = {{kFacilityPotion, 256, 768}};
    const int32_t ox = board->m_nX + 16;
    const int32_t oy = board->m_nY + 43;
    const ZoneMapPixel potion = board->MapToPixel(256, 768);
    ASSERT_EQ(potion.x, 128);
    ASSERT_EQ(potion.z, 128);

    const Picture opaque = Frame([&] { board->Draw(); }, kBlue);
    EXPECT_EQ(At(opaque, ox + 2, oy + 2), kGreen);
    EXPECT_EQ(At(opaque, ox + 509, oy + 509), kGreen);
    EXPECT_EQ(At(opaque, ox - 2, oy + 100), kBlue) << "left of the picture";
    EXPECT_EQ(At(opaque, ox + 514, oy + 100), kBlue) << "right of the picture";
    EXPECT_EQ(At(opaque, ox + potion.x, oy + potion.z), kRed);
    EXPECT_EQ(At(opaque, ox + potion.x - 7, oy + potion.z - 7), kRed);
    EXPECT_EQ(At(opaque, ox + potion.x - 10, oy + potion.z), kGreen);

    board->m_fAlpha = 0.4f;
    const Picture translucent = Frame([&] { board->Draw(); }, kBlue);
    const Color mixed = At(translucent, ox + 300, oy + 300);
    const auto green = static_cast<int>((mixed >> 8) & 0xFF);
    const auto blue = static_cast<int>(mixed & 0xFF);
    EXPECT_NEAR(green, 102, 2) << std::hex << mixed;
    EXPECT_NEAR(blue, 255 - 102, 2) << std::hex << mixed;
    EXPECT_EQ(At(translucent, ox + potion.x, oy + potion.z), kRed) << "facilities stay opaque";
}

}  // namespace
}  // namespace render_test
