// The map board drawn by the OpenGL backend on the render fixture's screen and checked by pixel
// probes: the zone picture inside the frame, a facility at its place, the translucent picture,
// and the area marks: laid over the picture through the marker effect (the client's own
// MapRTTShader.fx standing in for the game's), or as plain images without it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/settings/settings.h"
#include "platform/gfx/effect_compiler.h"
#include "state/game_data.h"
#include "tests/ui/framework/ui_gl_fixture.h"
#include "tools/writers/map_config_writer.h"
#include "ui/map/map_board.h"
#include "ui/map/map_filters.h"
#include "world/world_mgr.h"

namespace render_test {
namespace {

using velmor::test::Picture;
using velmor::test::SolidTexels;
using velmor::test::TextBytes;
using velmor::test::WriteTga;

class MapBoardGlTest : public UiGlTest {
protected:
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        writer.AddFile("interface/MiniMap/12.tga",
                       WriteTga(512, 512, SolidTexels(512, 512, kGreen)));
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

// The area marks' colours: the low and high monster areas.
constexpr Color kLowArea = 0xFFCC8EC4, kHighArea = 0xFFC24E85;

class MapBoardMarksGlTest : public MapBoardGlTest {
protected:
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        MapBoardGlTest::AddArchiveFiles(writer);
        writer.AddFile("interface/Rader/monster_mark_gradation.tga",
                       WriteTga(8, 8, SolidTexels(8, 8, kWhite)));
        writer.AddFile("interface/Rader/monster_show_low.tga",
                       WriteTga(16, 16, SolidTexels(16, 16, kLowArea)));
        if (WithEffectFile()) {
            // The game's file, written for a shader compiler this platform does not have.
            writer.AddFile("Effect/Shader/MapRTTShader.fx",
                           TextBytes("texture g_MeshTexture;\ntechnique MapRenderShader\n"
                                     "{ pass P0 { PixelShader = compile ps_2_0 PS(); } }\n"));
        }
    }
    virtual bool WithEffectFile() const { return true; }
    void SetUp() override {
        MapBoardGlTest::SetUp();
        const char* root = std::getenv("VELMOR_SOURCE_DIR");
        plat::gfx::SetOwnEffectFolder(std::string(root != nullptr ? root : ".") + "/shaders/");
        m_savedFilters = MapFilters();
    }
    void TearDown() override {
        MapFilters() = m_savedFilters;
        plat::gfx::SetOwnEffectFolder({});
        MapBoardGlTest::TearDown();
    }
    // An open board on map 12 with a low and a high monster area, both checks on.
    std::unique_ptr<CMapBoardWindow> OpenBoard() {
        auto board = std::make_unique<CMapBoardWindow>();
        board->SetZone(12);
        board->Open();
        board->m_bFilterPanelShown = 0;
        board->m_MonsterMarkers = {{kMonsterAreaLow, 512, 512}, {kMonsterAreaHigh, 256, 768}};
        MapFilters().on[kFilterMonsterLow] = true;
        MapFilters().on[kFilterMonsterHigh] = true;
        return board;
    }
    MapFilterSet m_savedFilters;
};

class MapBoardPlainMarksGlTest : public MapBoardMarksGlTest {
protected:
    bool WithEffectFile() const override { return false; }
};

TEST_F(MapBoardMarksGlTest, TheMarkerEffectLaysTheAreaMarksOverThePicture) {
    const std::unique_ptr<CMapBoardWindow> board = OpenBoard();
    ASSERT_TRUE(board->HasMarkerEffect()) << "the client's own MapRTTShader.fx";
    const int32_t ox = board->m_nX + 16;
    const int32_t oy = board->m_nY + 43;
    const Picture picture = Frame([&] { board->Draw(); }, kBlue);
    // Each mark: the 8 x 8 gradation at a quarter of its pixel in the 128 x 128 target, so 32
    // pixels square around the mark on the picture.
    EXPECT_EQ(At(picture, ox + 256, oy + 256), kLowArea);
    EXPECT_EQ(At(picture, ox + 256 - 12, oy + 256 + 12), kLowArea);
    EXPECT_EQ(At(picture, ox + 128, oy + 128), kHighArea);
    // The cleared target lets the picture through around the marks and everywhere else.
    EXPECT_EQ(At(picture, ox + 256 + 24, oy + 256), kGreen);
    EXPECT_EQ(At(picture, ox + 400, oy + 60), kGreen);
    EXPECT_EQ(At(picture, ox + 2, oy + 509), kGreen);

    // A translucent board lays the marks at its alpha too.
    board->m_fAlpha = 0.4f;
    const Picture faded = Frame([&] { board->Draw(); }, kBlue);
    // 0.4 of the mark over the faded picture, which has no red.
    const Color mark = At(faded, ox + 256, oy + 256);
    EXPECT_NEAR(static_cast<int>((mark >> 16) & 0xFF), 82, 3) << std::hex << mark;
    EXPECT_EQ((At(faded, ox + 400, oy + 60) >> 16) & 0xFF, 0u);
}

TEST_F(MapBoardPlainMarksGlTest, WithoutTheEffectTheAreaMarksArePlainImages) {
    const std::unique_ptr<CMapBoardWindow> board = OpenBoard();
    ASSERT_FALSE(board->HasMarkerEffect());
    const int32_t ox = board->m_nX + 16;
    const int32_t oy = board->m_nY + 43;
    const Picture picture = Frame([&] { board->Draw(); }, kBlue);
    // "Rader/monster_show_low.tga", 16 pixels centred on the mark; no high image in the archive.
    EXPECT_EQ(At(picture, ox + 256 - 8, oy + 256 - 8), kLowArea);
    EXPECT_EQ(At(picture, ox + 256 + 7, oy + 256 + 7), kLowArea);
    EXPECT_EQ(At(picture, ox + 256 + 9, oy + 256), kGreen);
    EXPECT_EQ(At(picture, ox + 128, oy + 128), kGreen);
}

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
