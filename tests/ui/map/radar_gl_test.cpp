// The radar's map disc and the war minimap's map drawn by the OpenGL backend and checked by
// pixel probes: the mask cuts the zone map out, a hidden map turns the disc black, and the war
// map fills its area.

#include <gtest/gtest.h>

#include <memory>

#include "app/settings/settings.h"
#include "state/game_data.h"
#include "tests/ui/framework/ui_gl_fixture.h"
#include "ui/map/radar.h"
#include "ui/map/war_minimap.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

namespace render_test {
namespace {

using velmor::test::Picture;
using velmor::test::SolidTexels;
using velmor::test::Texels;
using velmor::test::WriteTga;

// Each source has its own solid colour: red for the zone map, green for the war map, and blue for
// the background passed to Frame. One pixel therefore tells which layer covers a spot, and blue
// means that nothing was drawn there.
class RadarGlTest : public UiGlTest {
protected:
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        writer.AddFile("interface/MiniMap/MiniMap_12.tga",
                       WriteTga(1024, 1024, SolidTexels(1024, 1024, kRed)));
        writer.AddFile("interface/MiniMap/war_12.tga",
                       WriteTga(512, 512, SolidTexels(512, 512, kGreen)));
        // The mask: opaque white with its four 64 x 64 corners transparent.
        Texels mask(256 * 256, 0xFFFFFFFF);
        for (uint32_t y = 0; y < 256; ++y) {
            for (uint32_t x = 0; x < 256; ++x) {
                // Both coordinates must lie in an outer band. Texel (10, 10) does and becomes
                // transparent, while (128, 10) is outside the band in x and stays opaque, so the
                // mask is a cross rather than a disc.
                if ((x < 64 || x >= 192) && (y < 64 || y >= 192)) {
                    mask[y * 256 + x] = 0x00000000;
                }
            }
        }
        writer.AddFile("interface/Rader/main_map_bg.tga", WriteTga(256, 256, mask));
    }
    // The settings path is saved and pointed into the test's own folder, so the windows don't
    // touch a real CONFIG.INI; TearDown puts it back. The player stands at the middle of the 1024
    // field.
    void SetUp() override {
        UiGlTest::SetUp();
        g_GameData.RestoreDefaults();
        g_GameData.m_MapId = 12;
        m_savedIni = g_Settings.ConfigIniPath;
        g_Settings.ConfigIniPath = dir_.Path() + "/CONFIG.INI";
        g_WorldMgr.worldSize = 1024;
        g_WorldMgr.isDungeon = 0;
        m_player.position[0] = 512;
        m_player.position[2] = 512;
        m_player.direction[2] = 1;
        g_WorldMgr.myCharacter = &m_player;
    }
    // The world's texture references are dropped before the base class tears down, and myCharacter
    // is cleared because m_player belongs to this fixture.
    void TearDown() override {
        g_WorldMgr.myCharacter = nullptr;
        g_WorldMgr.zoneMapTexture.Reset();
        g_WorldMgr.radarMapTexture.Reset();
        g_WorldMgr.worldSize = 0;
        g_WorldMgr.isDungeon = 0;
        g_Settings.ConfigIniPath = m_savedIni;
        g_GameData.RestoreDefaults();
        UiGlTest::TearDown();
    }
    std::string m_savedIni;
    CCharacter m_player;
};

TEST_F(RadarGlTest, TheMaskCutsTheZoneMapOutAndAHiddenMapIsBlack) {
    auto radar = std::make_unique<CRaderWindow>();
    radar->SetZoneId(12);
    ASSERT_TRUE(radar->m_ZoneMap.IsLoaded());
    // The test hands the loaded texture to the world itself, as it does with the war map below.
    g_WorldMgr.zoneMapTexture = radar->m_ZoneMap.m_pTexture;
    // The probes are measured from this corner, 8 right of and 13 below the window's origin. The
    // one at +10, +10 falls in a transparent corner of the mask, the one at +128, +128 in its
    // opaque part.
    const int32_t left = radar->m_nX + 8;
    const int32_t top = radar->m_nY + 13;

    const Picture shown = Frame([&] { radar->Draw(); }, kBlue);
    EXPECT_EQ(At(shown, left + 128, top + 128), kRed);
    EXPECT_EQ(At(shown, left + 10, top + 10), kBlue) << "the mask's transparent corner";

    g_WorldMgr.isDungeon = 1;  // nothing reveals the dungeon's map
    // The corner has to stay blue here too: the mask still cuts the disc when the map is hidden,
    // so black must not spill into a square.
    const Picture hidden = Frame([&] { radar->Draw(); }, kBlue);
    EXPECT_EQ(At(hidden, left + 128, top + 128), kBlack);
    EXPECT_EQ(At(hidden, left + 10, top + 10), kBlue);
}

TEST_F(RadarGlTest, TheWarMinimapShowsItsWarMapInTheMapArea) {
    g_GameData.m_InParty = 1;
    auto map = std::make_unique<CWarMiniMapWindow>();
    map->LoadWarMap(12);
    ASSERT_EQ(map->m_bShown, 1);
    // The flag is written directly, so Layout is called by hand before the window is drawn and
    // before MapLeft and MapTop are read.
    map->m_bExpanded = 1;
    map->Layout();
    g_WorldMgr.zoneMapTexture = map->m_WarMap.m_pTexture;
    const Picture picture = Frame([&] { map->Draw(); }, kBlue);
    // One probe lies well inside the area, one 190 pixels in to catch a map drawn too narrow, and
    // one 20 pixels outside its left edge to catch a map drawn too wide.
    EXPECT_EQ(At(picture, map->MapLeft() + 96, map->MapTop() + 96), kGreen);
    EXPECT_EQ(At(picture, map->MapLeft() + 190, map->MapTop() + 100), kGreen);
    EXPECT_EQ(At(picture, map->MapLeft() - 20, map->MapTop() + 100), kBlue) << "left of it";
}

}  // namespace
}  // namespace render_test
