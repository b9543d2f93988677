// The radar window: set-up and settings, input, the map disc and the drawing steps around it.

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/render/screen_vertex.h"
#include "platform/core/ini_file.h"
#include "tests/ui/map/radar_fixture.h"

namespace radar_test {
namespace {

using plat::gfx::RecordedDraw;

// Reads one setting back from the config file the window saves to. A missing key comes back as the
// empty default, so a check against a saved number fails when nothing was written.
std::string Ini(const std::string& section, const std::string& key) {
    return plat::IniReadString(g_Settings.ConfigIniPath, section, key, "");
}

// The disc: the one draw with two coordinate sets.
std::vector<RecordedDraw> DiscDraws(const std::vector<RecordedDraw>& draws) {
    std::vector<RecordedDraw> out;
    for (const RecordedDraw& d : draws) {
        // The vertex format is compared as a whole, not bit by bit: a draw with one coordinate
        // set, or with further flags, is passed over. The tests can then count the result and
        // expect exactly one disc.
        if (d.fvf == (plat::gfx::fvf::XyzRhw | plat::gfx::fvf::Diffuse | plat::gfx::fvf::Tex2)) {
            out.push_back(d);
        }
    }
    return out;
}

TEST_F(RadarTest, InitialiseShowsTheRadarTopRightWithEveryMarkerKind) {
    CRaderWindow& radar = MakeRadar();
    EXPECT_EQ(radar.m_bShown, 1);
    EXPECT_EQ(radar.m_nWidth, 202);
    EXPECT_EQ(radar.m_nHeight, 226);
    // The right edge ends up at 816 + 202 = 1018, six pixels short of a 1024 wide screen.
    EXPECT_EQ(radar.m_nX, 1024 - 208);
    EXPECT_EQ(radar.m_nY, 7);
    EXPECT_EQ(radar.m_Filter, kRadarShowAll);
    EXPECT_FLOAT_EQ(radar.m_Zoom, 1.0f);
}

TEST_F(RadarTest, TheSavedZoomIsReadInThousandthsAndKeptWithinTheButtonsRange) {
    // Each row gives the text in the file, the zoom the window starts with and the text it writes
    // back. "750" is 750 / 1000 = 0.75; "0" and "-20" are raised to 0.5 and "5000" is lowered to
    // 1.5. The limited value is what gets saved, so a stored "0" turns into "500". A null row
    // leaves the key out and expects the default of 1.0.
    const struct {
        const char* stored;
        float zoom;
        const char* savedBack;
    } cases[] = {{"750", 0.75f, "750"}, {"0", 0.5f, "500"}, {"-20", 0.5f, "500"},
                 {"5000", 1.5f, "1500"}, {nullptr, 1.0f, "1000"}};
    for (const auto& c : cases) {
        // The window of the previous row saved its zoom when it was destroyed. Without this
        // removal the last row, which writes no key, would read "1500" instead of finding none.
        std::remove(g_Settings.ConfigIniPath.c_str());
        if (c.stored != nullptr) {
            plat::IniWriteString(g_Settings.ConfigIniPath, "USER", "RADER_ZOOMVALUE", c.stored);
        }
        CRaderWindow& radar = MakeRadar();
        EXPECT_FLOAT_EQ(radar.m_Zoom, c.zoom) << (c.stored ? c.stored : "missing");
        m_radar.reset();  // the destructor saves
        EXPECT_EQ(Ini("USER", "RADER_ZOOMVALUE"), c.savedBack);
    }
}

TEST_F(RadarTest, ThePositionRoundTripsAndCloseHidesEmptiesAndSaves) {
    CRaderWindow& radar = MakeRadar();
    // None of these values is a default (816, 7 and 1.0), so the second window can only have them
    // from the file.
    radar.m_nX = 300;
    radar.m_nY = 40;
    radar.m_Zoom = 1.25f;
    radar.m_Facilities.push_back({kFacilityPotion, 1, 2});
    radar.Close();
    EXPECT_EQ(radar.m_bShown, 0);
    EXPECT_TRUE(radar.m_Facilities.empty());
    // Read while the window still exists, so the saved value comes from Close and not from the
    // destructor: 1.25 * 1000 = 1250.
    EXPECT_EQ(Ini("USER", "RADER_ZOOMVALUE"), "1250");
    m_radar.reset();
    CRaderWindow& again = MakeRadar();
    EXPECT_EQ(again.m_nX, 300);
    EXPECT_EQ(again.m_nY, 40);
    EXPECT_FLOAT_EQ(again.m_Zoom, 1.25f);
}

TEST_F(RadarTest, ReopeningSetsEveryBitAndTheCheckedTogglesClearTheirsOnTheNextFrame) {
    CRaderWindow& radar = MakeRadar();
    // A checked toggle means its kind is hidden. Update derives the filter from the toggles, so
    // checking the monster toggle leaves the party and player bits.
    radar.m_Buttons[CRaderWindow::kMonsterToggle].m_nPressState = 1;
    radar.Update();
    EXPECT_EQ(radar.m_Filter, kRadarShowParty | kRadarShowPlayers);
    radar.Close();
    radar.Open();
    EXPECT_EQ(radar.m_bShown, 1);
    // Open sets every bit although the monster toggle is still checked, so filter and button
    // disagree until the next Update brings them together again.
    EXPECT_EQ(radar.m_Filter, kRadarShowAll);
    H().Idle();
    radar.Update();
    EXPECT_EQ(radar.m_Filter, kRadarShowParty | kRadarShowPlayers);
}

TEST_F(RadarTest, ClickingEachToggleClearsItsBitAndAgainSetsIt) {
    // x is the toggle's left edge, counted from the window's left edge; all three share the top
    // edge 205.
    const struct {
        int button;
        int32_t x;
        uint32_t bit;
    } cases[] = {{CRaderWindow::kPartyToggle, 46, kRadarShowParty},
                 {CRaderWindow::kMonsterToggle, 59, kRadarShowMonsters},
                 {CRaderWindow::kPlayerToggle, 74, kRadarShowPlayers}};
    // One window serves all rows, so each row has to end with the full filter; a bit left cleared
    // would fail the next row's first check.
    CRaderWindow& radar = MakeRadar();
    for (const auto& c : cases) {
        // The extra 8 pixels put the mouse inside the button instead of on its corner. For the
        // party toggle of a window at (816, 7) that is 816 + 46 + 8 = 870 and 7 + 205 + 8 = 220.
        const int32_t x = radar.m_nX + c.x + 8;
        const int32_t y = radar.m_nY + 205 + 8;
        H().Click(x, y, [&] { return radar.Update(); });
        EXPECT_EQ(radar.m_Filter, kRadarShowAll & ~c.bit) << c.button;
        H().Click(x, y, [&] { return radar.Update(); });
        EXPECT_EQ(radar.m_Filter, kRadarShowAll) << c.button;
    }
}

TEST_F(RadarTest, HoldingAZoomButtonMovesTheZoomByFrameTimeUpToItsLimit) {
    // The button at x 7 lowers the zoom to 0.5, the one at x 25 raises it to 1.5.
    const struct {
        int32_t x;
        float end;
    } cases[] = {{7, 0.5f}, {25, 1.5f}};
    for (const auto& c : cases) {
        CRaderWindow& radar = MakeRadar();
        const int32_t x = radar.m_nX + c.x + 8;
        const int32_t y = radar.m_nY + 203 + 8;
        // The zoom moves by 1.0 for each second held, so one frame of 0.1 seconds moves it by 0.1,
        // beginning with the frame of the press.
        g_fFrameElapsedTime = 0.1f;
        H().Frame(x, y, kButtonPressed, kButtonUp);
        radar.Update();
        const float first = radar.m_Zoom;
        // The absolute difference serves both buttons, as one gives 0.9 and the other 1.1.
        EXPECT_NEAR(std::fabs(first - 1.0f), 0.1f, 1e-5f);
        // With the press this makes 20 frames, or 2 seconds. The limit is 0.5 away and is reached
        // after about five frames, so the rest press against it.
        for (int frame = 0; frame < 19; ++frame) {
            H().Frame(x, y, kButtonHeld, kButtonHeld);
            radar.Update();
        }
        EXPECT_FLOAT_EQ(radar.m_Zoom, c.end) << "two seconds held";
        H().Frame(x, y, kButtonHeld, kButtonHeld);
        radar.Update();
        EXPECT_FLOAT_EQ(radar.m_Zoom, c.end) << "stops at the limit";
        // The frame time is a global, so it goes back to 0 before other code reads it.
        g_fFrameElapsedTime = 0.0f;
    }
}

TEST_F(RadarTest, TheAlarmPulsesWhileAnEnemyIsNearAndItsOverlayFollowsThePhase) {
    // The alpha peaks at 255 in phase 0.75, falls to 0 at 1.75 and is at half, 127, midway on the
    // way up (0.25) and on the way down (1.25).
    const struct {
        float phase;
        int alpha;
    } cases[] = {{0.75f, 255}, {1.75f, 0}, {0.25f, 127}, {1.25f, 127}};
    for (const auto& c : cases) {
        EXPECT_EQ(RadarAlarmAlpha(c.phase), c.alpha) << c.phase;
    }
    CRaderWindow& radar = MakeRadar();
    DrawRadar();
    EXPECT_TRUE(Quads("alarm").empty()) << "phase 0 draws no overlay";

    auto enemy = std::make_unique<CCharacter>();
    enemy->objectId = 7;
    // The enemy stands 18 units from the player, who is at (512, 512): near enough to set off the
    // alarm.
    enemy->country = 2;
    enemy->position[0] = 530;
    enemy->position[2] = 512;
    g_WorldMgr.AddCharacter(std::move(enemy));
    // The phase grows by the frame time. From 0 a single Update lands on 0.75, the peak, which is
    // why the overlay is expected in full white with alpha 255.
    g_fFrameElapsedTime = 0.75f;
    radar.Update();
    EXPECT_FLOAT_EQ(radar.m_AlarmPhase, 0.75f);
    DrawRadar();
    const std::vector<Quad> alarm = Quads("alarm");
    ASSERT_EQ(alarm.size(), 1u);
    EXPECT_EQ(alarm[0].colour, 0xFFFFFFFFu);
    // The overlay has the same corner as the map disc, 8 pixels right of and 13 below the window's
    // corner.
    EXPECT_FLOAT_EQ(alarm[0].x, static_cast<float>(radar.m_nX + 8));
    EXPECT_FLOAT_EQ(alarm[0].y, static_cast<float>(radar.m_nY + 13));

    // The frame time is still 0.75 here, so a phase that merely went on would reach 1.5. The
    // expected 0 shows that it is reset.
    g_WorldMgr.characters.RemoveAll();
    radar.Update();
    EXPECT_FLOAT_EQ(radar.m_AlarmPhase, 0.0f) << "no enemy near: the phase drops to 0";
    DrawRadar();
    EXPECT_TRUE(Quads("alarm").empty());
}

TEST_F(RadarTest, TooltipsShowOnlyOverEnabledTogglesAndStayOnScreen) {
    // Mouse position and text width, then the expected corner. Normally x is mx - width and y is
    // my - 27: 500 - 60 = 440 and 300 - 27 = 273. In the second row 30 - 60 is negative, so x
    // becomes 30 + 16 = 46. In the third, 46 + 1010 would pass 1024, so x becomes 1024 - 1010 =
    // 14. In the last, 790 - 27 = 763 is pulled up to 748.
    const struct {
        int32_t mx, my, width;
        int32_t x, y;
    } places[] = {{500, 300, 60, 440, 273},  // left of and above the mouse
                  {30, 300, 60, 46, 273},    // would start left of the screen: right of it
                  {30, 300, 1010, 14, 273},  // kept off the right edge
                  {500, 10, 60, 440, 0},     // kept below the top
                  {500, 790, 60, 440, 748}};
    for (const auto& p : places) {
        const RadarTipPlace at = RadarTooltipPlace(p.mx, p.my, p.width);
        EXPECT_EQ(at.x, p.x) << p.mx << "," << p.my;
        EXPECT_EQ(at.y, p.y) << p.mx << "," << p.my;
    }
    CRaderWindow& radar = MakeRadar();
    // Draws the radar with the mouse at one point and returns the number of draws. Only the mouse
    // moves between the calls, so a higher count than the plain one means a tooltip.
    const auto drawsOver = [&](int32_t x, int32_t y) {
        H().Idle(x, y);
        DrawRadar();
        return Draws().size();
    };
    // The baseline: the mouse is off the screen and over no button.
    const size_t plain = drawsOver(-100, -100);
    const size_t party = drawsOver(radar.m_nX + 46 + 8, radar.m_nY + 205 + 8);
    EXPECT_GE(party, plain + 9) << "a frame box and its text";
    EXPECT_EQ(drawsOver(radar.m_nX + 7 + 8, radar.m_nY + 203 + 8), plain) << "zoom: none";
    radar.m_Buttons[CRaderWindow::kPartyToggle].m_bEnabled = 0;
    EXPECT_EQ(drawsOver(radar.m_nX + 46 + 8, radar.m_nY + 205 + 8), plain) << "disabled: none";
}

TEST_F(RadarTest, UpdateTakesTheInputOnlyWhileTheWindowIsDragged) {
    CRaderWindow& radar = MakeRadar();
    H().Idle(radar.m_nX + 100, radar.m_nY + 100);
    EXPECT_EQ(radar.Update(), 0);
    H().Frame(radar.m_nX + 100, radar.m_nY + 100, kButtonPressed, kButtonUp);
    EXPECT_EQ(radar.Update(), 1);
    // The window has not moved yet, so both points count from x 816: the mouse goes from 916 to
    // 906, and the window follows by the same 10 pixels to 806.
    H().Frame(radar.m_nX + 90, radar.m_nY + 110, kButtonHeld, kButtonHeld);
    EXPECT_EQ(radar.Update(), 1);
    EXPECT_EQ(radar.m_nX, 1024 - 208 - 10);
}

// ---- The map disc ----

TEST_F(RadarTest, TheDiscWindowFollowsThePlayerAndTheZoom) {
    // On a field the position is scaled from the map's size to 512 pixels, cut to whole pixels and
    // divided by 512, with v negated. For (100, 300) on a map of 1024 that is 50 and 150 pixels,
    // so u is 50 / 512 and v is -150 / 512.
    ZoneMapFrame field;
    field.mapSize = 1024;
    float u = 0, v = 0;
    RadarMapPoint(field, 100, 300, u, v);
    EXPECT_FLOAT_EQ(u, 50.0f / 512.0f);
    EXPECT_FLOAT_EQ(v, -150.0f / 512.0f);
    RadarMapPoint(field, 1.5f, 0, u, v);  // 0.75 pixel truncates to 0
    EXPECT_FLOAT_EQ(u, 0.0f);
    EXPECT_FLOAT_EQ(v, 0.0f);
    ZoneMapFrame dungeon = field;
    dungeon.dungeon = true;
    // In a dungeon the two scales replace the 512 pixels, and v counts back from 512. Position 512
    // is half of 1024, so u is 600 / 2 = 300 pixels and v is 512 - 700 / 2 = 162 pixels, both over
    // 512.
    dungeon.scaleX = 600;
    dungeon.scaleY = 700;
    RadarMapPoint(dungeon, 512, 512, u, v);
    EXPECT_FLOAT_EQ(u, 300.0f / 512.0f);
    EXPECT_FLOAT_EQ(v, (512.0f - 350.0f) / 512.0f);
    dungeon.scaleY = 0;  // without both scales a dungeon maps like a field
    RadarMapPoint(dungeon, 512, 512, u, v);
    EXPECT_FLOAT_EQ(u, 0.5f);

    for (const float zoom : {0.5f, 1.0f, 1.5f}) {
        const RadarDiscWindow w = RadarDiscFor(0.5f, -0.5f, zoom);
        // In pixels of a 512 texture the four offsets are 95, 161, 103 and 153. Each pair adds up
        // to 256, so the window spans 0.5 * zoom: a larger zoom value shows more of the map. All
        // offsets scale alike, which keeps the player at the same point of the disc at each zoom.
        EXPECT_FLOAT_EQ(w.u0, 0.5f - 0.185546875f * zoom);
        EXPECT_FLOAT_EQ(w.u1, 0.5f + 0.314453125f * zoom);
        EXPECT_FLOAT_EQ(w.v0, -0.5f - 0.201171875f * zoom);
        EXPECT_FLOAT_EQ(w.v1, -0.5f + 0.298828125f * zoom);
        // The player's point: 95 and 103 of the 256 pixels in.
        EXPECT_NEAR((0.5f - w.u0) / (w.u1 - w.u0) * 256.0f, 95.0f, 1e-3f);
        EXPECT_NEAR((-0.5f - w.v0) / (w.v1 - w.v0) * 256.0f, 103.0f, 1e-3f);
    }
}

TEST_F(RadarTest, TheDiscIsOneTwoStageQuadThatLeavesTheSingleTextureStateBehind) {
    CRaderWindow& radar = MakeRadar();
    g_WorldMgr.zoneMapTexture = radar.m_ZoneMap.m_pTexture;  // the board's picture is there
    radar.m_Zoom = 0.5f;
    DrawRadar();
    const std::vector<RecordedDraw> discs = DiscDraws(Draws());
    ASSERT_EQ(discs.size(), 1u);
    const RecordedDraw& disc = discs[0];
    // 16 bytes of position, 4 of colour and two coordinate pairs of 8 bytes make 36.
    EXPECT_EQ(disc.stride, 36u);
    EXPECT_EQ(disc.vertexCount, 4u);
    // The mask is on stage 0 and the map on stage 1, so the first coordinate set belongs to the
    // mask and the second to the map.
    EXPECT_EQ(disc.textures[0], radar.m_DiscMask.m_pTexture->Id());
    EXPECT_EQ(disc.textures[1], radar.m_ZoneMap.m_pTexture->Id());
    // Vertices lie half a pixel up and left of the pixel position, which lines texels up with
    // pixels. Adding 0.5 gives the whole position again: 823.5 + 0.5 = 816 + 8.
    EXPECT_FLOAT_EQ(disc.Position(0).x + 0.5f, static_cast<float>(radar.m_nX + 8));
    EXPECT_FLOAT_EQ(disc.Position(0).y + 0.5f, static_cast<float>(radar.m_nY + 13));
    EXPECT_FLOAT_EQ(disc.Position(2).x - disc.Position(0).x, 256.0f);
    EXPECT_EQ(disc.Diffuse(0), 0xFFFFFFFFu);
    // The mask is shown whole, from 0 to 1, whatever the zoom; the zoom changes only the second
    // set.
    EXPECT_FLOAT_EQ(disc.TexCoord(0, 0).x, 0.0f);
    EXPECT_FLOAT_EQ(disc.TexCoord(2, 0).x, 1.0f);
    // The player at (512, 512) of 1024: u 0.5, v -0.5.
    EXPECT_FLOAT_EQ(disc.TexCoord(0, 1).x, 0.5f - 0.185546875f * 0.5f);
    EXPECT_FLOAT_EQ(disc.TexCoord(2, 1).y, -0.5f + 0.298828125f * 0.5f);

    plat::gfx::IDevice& device = *Device();
    using plat::gfx::StageState;
    using plat::gfx::TextureOp;
    // Draws that follow use one texture. If stage 1 kept its texture and operation, or the vertex
    // format its second coordinate set, they would be drawn with the disc's state.
    EXPECT_FALSE(device.GetTexture(1));
    EXPECT_EQ(device.GetTextureStageState(1, StageState::ColorOp),
              static_cast<uint32_t>(TextureOp::Disable));
    EXPECT_EQ(device.GetFVF(), kScreenVertexFvf);
}

TEST_F(RadarTest, TheDiscTurnsBlackWithoutABoardPictureOrOnAHiddenMap) {
    CRaderWindow& radar = MakeRadar();
    // Counts the device's recorded lines that set the texture factor to opaque black. Lines are
    // put in lower case first, so the spelling of the name and of the hex digits does not matter.
    const auto blackLines = [&] {
        int count = 0;
        for (std::string line : Device()->Lines(mark_)) {
            std::transform(line.begin(), line.end(), line.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (line.find("texturefactor=") != std::string::npos &&
                line.find("ff000000") != std::string::npos) {
                ++count;
            }
        }
        return count;
    };
    g_WorldMgr.zoneMapTexture = radar.m_ZoneMap.m_pTexture;
    DrawRadar();
    EXPECT_EQ(blackLines(), 0) << "a field with a picture shows it";
    g_WorldMgr.isDungeon = 1;  // no effect reveals the dungeon's map
    DrawRadar();
    EXPECT_GE(blackLines(), 1);
    // Back to a field before the picture is removed, so that the last check has the missing
    // picture as its only cause.
    g_WorldMgr.isDungeon = 0;
    g_WorldMgr.zoneMapTexture.Reset();
    DrawRadar();
    EXPECT_GE(blackLines(), 1) << "the board has no picture";
}

TEST_F(RadarTest, SetZoneLoadsTheZonesImageAndPublishesIt) {
    CRaderWindow& radar = MakeRadar();
    ASSERT_TRUE(radar.m_ZoneMap.IsLoaded());
    // The window shares its own texture through the world manager: it is the same object, not a
    // second load.
    EXPECT_EQ(g_WorldMgr.radarMapTexture.Get(), radar.m_ZoneMap.m_pTexture.Get());
    EXPECT_FLOAT_EQ(radar.m_ZoneMap.m_fWidth, 1024.0f);
    radar.SetZoneId(-1);
    EXPECT_EQ(radar.m_nZoneId, 12) << "a negative zone does nothing";
    EXPECT_TRUE(g_WorldMgr.radarMapTexture);

    // A zone without its image: the slot stays empty and the board's picture takes its place.
    radar.SetZone(30);
    // The zone changes even though its image cannot be loaded, and the texture shared for zone 12
    // is withdrawn, so the old zone's map does not stay on show.
    EXPECT_EQ(radar.m_nZoneId, 30);
    EXPECT_FALSE(radar.m_ZoneMap.IsLoaded());
    EXPECT_FALSE(g_WorldMgr.radarMapTexture);
    CSpriteImage board;
    ASSERT_NE(board.Load("data/interface", "Rader/main_map.tga", 0, 0), 0);
    g_WorldMgr.zoneMapTexture = board.m_pTexture;
    DrawRadar();
    const std::vector<RecordedDraw> discs = DiscDraws(Draws());
    ASSERT_EQ(discs.size(), 1u);
    EXPECT_EQ(discs[0].textures[1], board.m_pTexture->Id());
    // The world manager is a global, so the picture is taken out again before other code finds it
    // there.
    g_WorldMgr.zoneMapTexture.Reset();
}

TEST_F(RadarTest, TheViewArrowTurnsWithTheFacingAroundTheDiscCentre) {
    CRaderWindow& radar = MakeRadar();
    m_player.direction[0] = 1;
    m_player.direction[2] = 0;
    // The angle is measured from the positive second component towards the positive first: (0, 1)
    // gives 0, (1, 0) a quarter turn and (-1, 0) a quarter turn the other way.
    EXPECT_FLOAT_EQ(RadarFacingAngle(1, 0), static_cast<float>(M_PI / 2));
    EXPECT_FLOAT_EQ(RadarFacingAngle(-1, 0), static_cast<float>(-M_PI / 2));
    EXPECT_FLOAT_EQ(RadarFacingAngle(0, 1), 0.0f);
    DrawRadar();
    std::vector<RecordedDraw> arrows;
    for (const RecordedDraw& d : Draws()) {
        if (m_names[d.textures[0]] == "arrow") {
            arrows.push_back(d);
        }
    }
    ASSERT_EQ(arrows.size(), 1u);
    // Facing east turns the corner (-64, -64) to (64, -64).
    const float cx = static_cast<float>(radar.m_nX + 104);
    const float cy = static_cast<float>(radar.m_nY + 104);
    // The tolerance of 0.6 takes in the half pixel by which vertices are shifted.
    EXPECT_NEAR(arrows[0].Position(0).x, cx + 64, 0.6);
    EXPECT_NEAR(arrows[0].Position(0).y, cy - 64, 0.6);
}

TEST_F(RadarTest, NothingIsDrawnWithoutThePlayersCharacterOrWhileClosed) {
    CRaderWindow& radar = MakeRadar();
    g_WorldMgr.myCharacter = nullptr;
    DrawRadar();
    EXPECT_TRUE(Draws().empty());
    // The character is back before Close, so the second empty result is due to the closed window
    // alone.
    g_WorldMgr.myCharacter = &m_player;
    radar.Close();
    DrawRadar();
    EXPECT_TRUE(Draws().empty());
}

TEST_F(RadarTest, TheClockShowsTheServersLocalTime) {
    // Fixes the clock's offset from UTC, so the expected text does not depend on the time zone of
    // the machine.
    H().clock.SetUtcOffsetSeconds(0);
    // 2026-03-07 08:05:00 UTC, an hour behind the server.
    const int64_t local = 1772870700;
    // The second argument is added to the time in seconds: 3600 turns 08:05 into 09:05. The text
    // is month and day, then hour and minute, each with two digits.
    EXPECT_EQ(CRaderWindow::ClockText(local, 3600), "03.07 09:05");
    EXPECT_EQ(CRaderWindow::ClockText(local, 0), "03.07 08:05");
}

}  // namespace
}  // namespace radar_test
