#pragma once
// What the demo data set looks like, for the generator that draws it and for the programs that
// check a running client against it (pixel probes, the demo script). Colours are 0xAARRGGBB;
// positions are in the pixels of the image named, top-left origin.
//
// The output folder of `velmor-demodata <folder>` is the client's program folder without the
// program itself:
//
//   <folder>/data.sah, data.saf    the archive (mounted at start-up as "data")
//   <folder>/CONFIG.INI            the settings: English, a 1024 x 768 window
//   <folder>/qzConfig.cfg          [framework] SAH=1 (the archive), DataKey and DataSignature of
//                                  the demo tables
//   <folder>/Tip/Tip_USA.txt       the loading screen's tips (a loose file of the working folder)
//
// The client reads CONFIG.INI and qzConfig.cfg from the folder of its executable and everything
// else from its working folder, which it sets to the executable's folder. So the folder works as
// it stands once the `velmor` executable is copied into it; a client started from elsewhere with
// this folder as its working folder needs VELMOR_DATA_KEY and VELMOR_DATA_SIGNATURE set to the
// values below (or a qzConfig.cfg beside the executable). The login server's address is not a
// setting: it is the command line's second word (`velmor start 127.0.0.1 <token>`).
//
// The archive's files, by the code that opens them:
//   SystemMessage/USA.txt, SystemMessage2/USA.txt   the texts of every message id on the road
//   ExcelXml/FontStyleSet.xml                       the button caption styles
//   interface/Login/BG.tga                          the login background: kLoginBands
//   interface/Login/LoginCheck.tga                  the save-ID check box
//   interface/Loading/loadbar_light.tga, loadbar_light2.tga   the glows (prompt and load bar)
//   interface/Loading/loadbar_bg.tga                the load bar
//   interface/Loading/loading_USA.jpg, random_loading01..09_USA.jpg, loading64_USA.jpg
//                                                   the loading pictures: kLoadingBands
//   interface/Button/Design0.tga, Design1.tga, Design2.tga   the design buttons (message box,
//                                                   lobby, the count dialog and the shop)
//   interface/Common/scrollbar.tga, scrollbar3.tga  the scroll bars (the help page's, the server
//                                                   list's)
//   interface/Common/tipbox.tga, tipbox3.tga        the frames tooltips and hints stand on
//   interface/Message/message.tga                   the message box (kDemoMessageBox*)
//   interface/Serverselect/bg.tga, Mark.tga, text/MainTitle_USA.tga, text/01_USA.tga,
//     text/02_USA.tga                               the server list
//   interface/CountrySelect/Bg.tga, light_over.tga, light_select.tga, fury_over.tga,
//     fury_select.tga, text/<Light|Fury><Normal|Over|Select>_USA.tga   the faction select
//   interface/CharacterSelect/selectBG.tga, button/select_start_USA.tga,
//     button/selectBtn_<FI|DE|RA|AR|MA|PR>.tga, button/selectBtn_disable.tga,
//     text/selectBtn_disable_01_USA.tga             the character select: kSelect*
//   Script/<Name>/<Name>_USA.xml                    the five view-framework windows made at the
//                                                   first world entry (hidden, empty)
//   sound/ui_button001.wav, ui_window.wav, ui_login001.wav   the interface sounds
//   sound/music/bgm_title.wav, BGM_select01.wav, BGM_select02.wav, BGM_load0001.wav
//                                                   one synthesised tune under the road's names
//   BinarySData/*.SData, ExcelXml/*.xml, Effect/SkillEffect.xml
//                                                   the tables of the common preload
//   cl.tga, shadow.tga, spheremap.bmp               its projected light, round shadow and
//                                                   sphere map
//   Effect/Weather.EFT, Effect/DDS/flake.dds        the weather's effect file (row 7), loaded
//                                                   by the start scene with MAPEFFECTS on
//   world/select_A.wld, select_B.wld, Login.wld, 1.wld, world/dungeon/demo.dun,
//     Effect/L_portal.EFT                           the worlds of the character select, the
//                                                   creation and the practice zone: kDemo*
//   world/env/1.env                                 the practice zone's environment (one
//                                                   record for the whole day)
//   sky/sky.3do, DV.3do, sky.bmp, clouds01.tga, clouds02.tga, DV_1.tga,
//     Lensflare/flare0..6.jpg                       the sky the world's set-up makes
//   entity/building|shape|tree|object/demo_*.3do, entity/texture/demo_*.dds
//                                                   the zone's scenery and door: kDemoHut ...
//   sound/music/BGM_town05.wav, amb_light.wav, bgm_meadow.wav, sound/back/amb_*.wav
//                                                   the zone's music, ambience and samples
//   Effect/Attack.EFT, RC_health.EFT, Effect/DDS/spark.tga, mote.tga
//                                                   the hit spark and the heal glow
//   Script/LevelAndDeath/LevelAndDeath_USA.xml, interface/Death/*.tga
//                                                   the level-up message and the death view
//   interface/MiniMap/1.tga, MiniMap_1.tga, text/1_USA.tga, interface/Rader/*.tga,
//     interface/Rader/text/filter_*_USA.tga, interface/Minimap/wm_*.tga, WorldMap.cfg,
//     Dungeon_MiniMap.cfg, World/1.svmap             the zone's maps: the map board with its
//                                                   names and filter panel, the radar, the world
//                                                   map, the quest marks and the NPC's service
//                                                   mark; MiniMap/<zone>.tga and
//                                                   MiniMap_<zone>.tga of each flat zone
//   Script/GeneralTownMove/GeneralTownMove_USA.xml, GeneralMoveTowns_Client.xml
//                                                   the town-move window and its scroll's town

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace velmor::demo {

// The window the demo's CONFIG.INI asks for.
inline constexpr int32_t kScreenWidth = 1024;
inline constexpr int32_t kScreenHeight = 768;

// The demo tables' data key and signature (not the game's): qzConfig.cfg names them.
inline constexpr std::string_view kDataKeyHex = "d3e0a1c45b7f2968e4c1b0a95f3d7e26";
inline constexpr std::string_view kDataSignature = "44454d4f2d444154412d5349474e41545552452e";

// Login/BG.tga: 1920 x 1200, horizontal bands of equal height, top to bottom. The client draws
// it over the whole width, keeping its shape: on a 1024 x 768 screen band i covers the rows
// 64 + i * 106.67 to 64 + (i + 1) * 106.67.
inline constexpr int32_t kLoginWidth = 1920;
inline constexpr int32_t kLoginHeight = 1200;
inline constexpr std::array<uint32_t, 6> kLoginBands = {0xFF1B2A4A, 0xFF2E5C8A, 0xFF4F8FBF,
                                                        0xFFD9A441, 0xFF8C3B2E, 0xFF2F4F2F};

// The screen row through the middle of login band `band` on a width x height screen.
constexpr int32_t LoginBandCentreY(size_t band, int32_t width, int32_t height) {
    const double scale = static_cast<double>(width) / kLoginWidth;
    const double top = (height - kLoginHeight * scale) / 2.0;
    const double bandHeight = static_cast<double>(kLoginHeight) / kLoginBands.size() * scale;
    return static_cast<int32_t>(top + (static_cast<double>(band) + 0.5) * bandHeight);
}

// The loading pictures: 1024 x 768 JPEGs of vertical bands of equal width, left to right (the
// client stretches them over the screen; JPEG brings the colours back within a few steps).
inline constexpr int32_t kLoadingWidth = 1024;
inline constexpr int32_t kLoadingHeight = 768;
inline constexpr std::array<uint32_t, 4> kLoadingBands = {0xFF402050, 0xFF6A3A7E, 0xFF9A6AB8,
                                                          0xFF2A1838};

// The screen column through the middle of loading band `band` on a screen `width` wide.
constexpr int32_t LoadingBandCentreX(size_t band, int32_t width) {
    return static_cast<int32_t>((static_cast<double>(band) + 0.5) * width / kLoadingBands.size());
}

// Loading/loadbar_bg.tga: 4 x 8, every column the same; the client stretches it to the bar.
inline constexpr std::array<uint32_t, 8> kLoadBarRows = {
    0xFF202830, 0xFF38485A, 0xFF50667E, 0xFF6A88A8, 0xFF6A88A8, 0xFF50667E, 0xFF38485A, 0xFF202830};

// Where the loading screen draws on a width x height screen. The bar: from x 20, rows h - 65 to
// h - 58 (kLoadBarRows top down), (w - 40) long whatever the progress. Its fill in pixels,
// LoadBarFill, places the two glow pictures, which ride on the fill's end (x 20 + fill, the bar's
// middle row h - 61): loadbar_light's top-left corner at (fill, h - 114), loadbar_light2's at
// (fill - 160, h - 70).
inline constexpr int32_t kLoadBarX = 20;
inline constexpr int32_t kLoadBarFromBottom = 65;
constexpr int32_t LoadBarLength(int32_t width) {
    return width - 2 * kLoadBarX;
}
constexpr int32_t LoadBarFill(int32_t width, float progress) {
    return static_cast<int32_t>(static_cast<float>(LoadBarLength(width)) * progress);
}
constexpr int32_t GlowLeft(int32_t fill) {
    return fill;
}
constexpr int32_t GlowTop(int32_t height) {
    return height - 114;
}
constexpr int32_t Glow2Left(int32_t fill) {
    return fill - 160;
}
constexpr int32_t Glow2Top(int32_t height) {
    return height - 70;
}
// Loading/loadbar_light.tga, the flare (64 x 128): kGlowColor opaque inside the core ellipse round
// (kFlareCentreX, kFlareCentreY), fading to clear towards the picture's edges. Drawn at its own
// size, its centre falls on the bar's end. The login screen draws the same picture 256 x 32
// behind its prompt at (w / 2 - 80, h - 254), with a pulsing alpha: the centre lies on x w / 2.
inline constexpr uint32_t kGlowColor = 0xFFFFE9A0;
inline constexpr int32_t kFlareWidth = 64, kFlareHeight = 128;
inline constexpr int32_t kFlareCentreX = 20, kFlareCentreY = 53;
inline constexpr int32_t kFlareCoreRadiusX = 5, kFlareCoreRadiusY = 12;
// Loading/loadbar_light2.tga, the trail (256 x 32): over the bar's rows (kTrailRows from row
// kTrailTop, a half-clear row above and below) kGlow2Color from clear at x 0, opaque from
// kTrailRampWidth on, up to x kTrailEndX, the bar's end; clear elsewhere.
inline constexpr uint32_t kGlow2Color = 0xFFFFF4C0;
inline constexpr int32_t kTrailWidth = 256, kTrailHeight = 32;
inline constexpr int32_t kTrailTop = 5, kTrailRows = 8;
inline constexpr int32_t kTrailEndX = 180, kTrailRampWidth = 120;
// The tip line (Tip/Tip_USA.txt, one tip drawn at a time): white text in a black outline,
// centred, its top at h - 40. Every demo tip is wider than kTipMinWidth.
inline constexpr int32_t kTipFromBottom = 40;
inline constexpr int32_t kTipMinWidth = 300;

// NpcTalk/talk1_bg.tga and talk1_bg2.tga: 512 x 512; the NPC dialogue's frame fills the
// top-left kNpcTalkWidth x kNpcTalkHeight (the tall one kNpcTalkTallHeight), the rest is clear.
inline constexpr int32_t kNpcTalkWidth = 340;
inline constexpr int32_t kNpcTalkHeight = 228;
inline constexpr int32_t kNpcTalkTallHeight = 294;
inline constexpr uint32_t kNpcTalkColor = 0xFF4A2E5C;

// Serverselect/bg.tga: 512 x 512; the panel fills the top-left kPanelWidth x kPanelHeight,
// its list area the rectangle below (the rows sit on it), the rest is clear.
inline constexpr int32_t kPanelWidth = 338;
inline constexpr int32_t kPanelHeight = 472;
inline constexpr uint32_t kPanelColor = 0xFF142030;
inline constexpr uint32_t kPanelBorderColor = 0xFF8CA6C8;
inline constexpr int32_t kListLeft = 24, kListTop = 112, kListRight = 300, kListBottom = 422;
inline constexpr uint32_t kListColor = 0xFF0A1018;

// Common/scrollbar3.tga: 64 x 64; the server list's scroll bar. Its thumb, between the columns
// kScrollThumbLeft and kScrollThumbRight of each 16-wide part, is kScrollThumbColor inside a
// kScrollBorderColor edge, in one piece from the track's top to its bottom while the list fits.
inline constexpr uint32_t kScrollThumbColor = 0xFF34506E;
inline constexpr uint32_t kScrollBorderColor = 0xFF9AB4D0;
inline constexpr int32_t kScrollThumbLeft = 3, kScrollThumbRight = 13;

// Serverselect/Mark.tga: 512 x 32; the highlight of the chosen row fills the top-left
// kMarkWidth x kMarkHeight.
inline constexpr int32_t kMarkWidth = 274;
inline constexpr int32_t kMarkHeight = 22;
inline constexpr uint32_t kMarkColor = 0x70FFD070;

// CountrySelect/Bg.tga: 2048 x 2048 in the 1920-wide design the client scales to the screen:
// Fury the left half (x below 960), Light the right half, each lighter inside the band where
// the mouse chooses (design rows 317 to 887). The hover and chosen pictures are the same screen
// with the band of their half lit by kLitColor (blended), the chosen ones also framed.
inline constexpr int32_t kFactionSplitX = 960;
inline constexpr int32_t kFactionBandTop = 317;
inline constexpr int32_t kFactionBandBottom = 887;
inline constexpr uint32_t kFuryColor = 0xFF3A1010;
inline constexpr uint32_t kFuryBandColor = 0xFF7A2420;
inline constexpr uint32_t kLightColor = 0xFF10243A;
inline constexpr uint32_t kLightBandColor = 0xFF2A5A8A;
inline constexpr uint32_t kLitColor = 0x50FFFFFF;
inline constexpr uint32_t kChosenFrameColor = 0xFFFFE080;
inline constexpr int32_t kChosenFrameWidth = 8;

// The character select: its background (stretched over the screen), each slot button (512 x
// 128, drawn 301 x 104 at (W/4 - 215, H/2 + y) with its states in the four quarters of its
// height: disabled, normal, hover, pressed) in the colour of its job or of an empty slot, the
// empty slot's text picture (at (40, 43) of the slot) and the start button (256 x 64, drawn
// 246 x 63 at (W - W/4 - 184, H - 89)).
inline constexpr uint32_t kSelectBackgroundColor = 0xFF1A2430;
inline constexpr std::array<uint32_t, 6> kSelectJobColors = {0xFF8A3A2A, 0xFF5A6A7A, 0xFF3A7A3A,
                                                             0xFF7A6A2A, 0xFF4A3A8A, 0xFFB0A070};
inline constexpr uint32_t kSelectEmptyColor = 0xFF30363E;
inline constexpr uint32_t kSelectEmptyTextColor = 0xFF8C96A0;
inline constexpr uint32_t kSelectStartColor = 0xFF2A6A9A;
// The start button's label ("Start", in its middle) and frame.
inline constexpr uint32_t kSelectStartLabelColor = 0xFFFFFFFF;
inline constexpr uint32_t kSelectStartFrameColor = 0xFF9AB4D0;
inline constexpr std::array<int32_t, 5> kSelectSlotY = {-352, -225, -97, 31, 158};
inline constexpr int32_t kSelectSlotWidth = 301, kSelectSlotHeight = 104;

// The character creation's panels: the class text's (CharacterMake/info.tga) at the first
// anchor, the three tabs' (basicinfo_bg, appearance_bg, mode_bg) at the second, the class list's
// background (ClassInfo/BG) at the third; each fills the top-left of its picture in
// kMakePanelColor inside a kPanelBorderColor frame, opaque. The tab and job buttons' pictures
// hold four framed bands (normal, mouse over, pressed, chosen).
inline constexpr uint32_t kMakePanelColor = 0xFF141C28;
inline constexpr int32_t kMakeInfoWidth = 330, kMakeInfoHeight = 216;
inline constexpr int32_t kMakeTabWidth = 340, kMakeTabHeight = 392;
inline constexpr int32_t kMakeClassWidth = 280, kMakeClassHeight = 440;

// The worlds: the lobby's worlds are the same small dungeon, a square floor from (0, 0) to
// (kDemoFloorSize, kDemoFloorSize) at height 0 in kDemoFloorColor, with the portal effect file.
// The practice server's characters stand in zone kDemoZone (the first value of their slot), so
// the loading scene loads its world: a field of kDemoZoneSize units whose meadow (flat at
// kDemoMeadowHeight, kDemoGroundStep, within kDemoMeadowRadius of its middle) holds the server's
// people. The reflective water lies at height 0 under the whole field; the meadow stands just
// above it, and a round hollow north-east of the start (kDemoLake*) goes below it: the lake.
// With the reflective water off ([VIDEO] WATER=FALSE) the field's plain sea stands in for it at
// the same height: the water file kDemoSeaFile (entity/water), one texture in kDemoSeaColor.
inline constexpr int32_t kDemoZone = 1;
inline constexpr std::array<const char*, 3> kDemoWorldFiles = {"select_A.wld", "select_B.wld",
                                                               "Login.wld"};
inline constexpr int32_t kDemoZoneSize = 1024;
// The obelisk field: a second zone (map kDemoObeliskZone, one of the obelisk war's maps), a flat
// field of kDemoZoneSize units at kDemoMeadowHeight under a light map of kDemoObeliskLightColor,
// reached by the PvP zone move; its obelisks are the practice server's.
inline constexpr int32_t kDemoObeliskZone = 69;
inline constexpr uint32_t kDemoObeliskLightColor = 0xFFD8A070;
// The auction square: a third zone (map kDemoMarketZone, the one where players' own stalls may
// stand), flat as the obelisk field, under a light map of kDemoMarketLightColor.
inline constexpr int32_t kDemoMarketZone = 42;
inline constexpr uint32_t kDemoMarketLightColor = 0xFFB0C8E0;
// The guild house: a fourth zone (map kDemoGuildHouseZone, one of the two guild-house maps), flat
// as the obelisk field, under a light map of kDemoGuildHouseLightColor. Its gate is the meadow's
// first area box, north-west of the start beyond the guild master and off the other parts' walks;
// the house's first area box, west of the arrival (512, 512), is its way out, its second, east of
// the arrival and of the guild field's kind (kDemoGuildFieldBoxValue), the gate into the guild
// field (map kDemoGuildFieldZone), whose first box, west of its arrival, is the way out. Boxes:
// x, y, z from and to.
inline constexpr int32_t kDemoGuildHouseZone = 51;
inline constexpr uint32_t kDemoGuildHouseLightColor = 0xFFC8B890;
inline constexpr int32_t kDemoGuildFieldZone = 50;
inline constexpr uint32_t kDemoGuildFieldLightColor = 0xFFA8C890;
inline constexpr int32_t kDemoGuildFieldBoxValue = 50;
// The four flat zones with the light each lies under. The world draws their ground as the grass
// detail raised by half over the full layer, times the light (DemoFlatGroundColor); their map
// pictures (demo_map.cpp) are that colour throughout: the map board's (MiniMap/<zone>.tga) at
// the board's 512 x 512, the radar's (MiniMap/MiniMap_<zone>.tga) small, as the radar stretches
// its picture over the whole zone whatever its size.
struct DemoFlatZone {
    int32_t map;
    uint32_t light;
};
inline constexpr std::array<DemoFlatZone, 4> kDemoFlatZones = {
    {{kDemoObeliskZone, kDemoObeliskLightColor},
     {kDemoMarketZone, kDemoMarketLightColor},
     {kDemoGuildHouseZone, kDemoGuildHouseLightColor},
     {kDemoGuildFieldZone, kDemoGuildFieldLightColor}}};
inline constexpr int32_t kDemoFlatRadarPictureSize = 8;
inline constexpr std::array<float, 6> kDemoGuildGateBox = {75.0f, -5.0f, 124.0f,
                                                           79.0f, 10.0f, 128.0f};
inline constexpr std::array<float, 6> kDemoGuildHouseExitBox = {500.0f, -5.0f, 510.0f,
                                                                504.0f, 10.0f, 514.0f};
inline constexpr std::array<float, 6> kDemoGuildFieldGateBox = {520.0f, -5.0f, 510.0f,
                                                                524.0f, 10.0f, 514.0f};
inline constexpr uint16_t kDemoGroundStep = 10015;
inline constexpr float kDemoMeadowHeight = 0.3f;
inline constexpr float kDemoMeadowX = 100.0f;
inline constexpr float kDemoMeadowZ = 110.0f;
inline constexpr float kDemoMeadowRadius = 60.0f;
inline constexpr float kDemoLakeX = 105.0f;
inline constexpr float kDemoLakeZ = 130.0f;
inline constexpr float kDemoLakeRadius = 7.0f;
inline constexpr float kDemoLakeDepth = 1.5f;
inline constexpr const char* kDemoSeaFile = "demo_sea.wtr";
inline constexpr uint32_t kDemoSeaColor = 0xFF0A2A8A;
inline constexpr const char* kDemoGrassDetail = "grass.dds";
inline constexpr const char* kDemoDirtDetail = "dirt.dds";
inline constexpr uint32_t kDemoGrassColor = 0xFF4E8A3A;
inline constexpr uint32_t kDemoDirtColor = 0xFF8A6E4A;
inline constexpr uint32_t kDemoLightmapColor = 0xFFE0E0E0;
inline constexpr const char* kDemoDungeonName = "demo.dun";
inline constexpr const char* kDemoPortalEffect = "L_portal.EFT";
inline constexpr float kDemoFloorSize = 200.0f;
inline constexpr uint32_t kDemoFloorColor = 0xFF5A6A4A;
inline constexpr const char* kDemoFloorTexture = "demo_floor.dds";  // in entity/texture
inline constexpr uint32_t kDemoSkyColor = 0xFF6A9AD0;

// The zone's scenery, placed by its world file: a hut (building) with its door (a door that
// swings open when clicked), two rocks (shapes) and two trees, each a few coloured boxes. The
// models' files lie in entity/building, shape, tree and object, their textures in
// entity/texture.
struct DemoPlacedObject {
    const char* model;
    float x, z;
};
inline constexpr DemoPlacedObject kDemoHut = {"demo_hut.3do", 80.0f, 138.0f};
inline constexpr DemoPlacedObject kDemoDoor = {"demo_door.3do", 80.0f, 134.9f};
inline constexpr std::array<DemoPlacedObject, 2> kDemoRocks = {
    {{"demo_rock.3do", 123.0f, 109.0f}, {"demo_rock.3do", 92.0f, 150.0f}}};
inline constexpr std::array<DemoPlacedObject, 2> kDemoTrees = {
    {{"demo_tree.3do", 126.0f, 146.0f}, {"demo_tree.3do", 84.0f, 124.0f}}};
inline constexpr uint32_t kDemoHutColor = 0xFFC8A46E;
inline constexpr uint32_t kDemoRoofColor = 0xFF8C2E24;
inline constexpr uint32_t kDemoDoorColor = 0xFF5A3A1E;
inline constexpr uint32_t kDemoRockColor = 0xFF8A8A90;
inline constexpr uint32_t kDemoTrunkColor = 0xFF6A4A2A;
inline constexpr uint32_t kDemoLeavesColor = 0xFF2E6A2A;

// The zone's sounds. The client picks a zone's music and ambient loop by the zone's id: zone 1
// plays kDemoZoneMusic once on arrival and kDemoZoneAmbience for ever (sound/music). The world
// file adds a music area over the whole field with kDemoMeadowMusic (it starts when the
// arrival's music has ended), bird calls at random over the meadow and the lake's lapping at
// its middle (sound/back).
inline constexpr const char* kDemoZoneMusic = "BGM_town05.wav";
inline constexpr const char* kDemoZoneAmbience = "amb_light.wav";
inline constexpr const char* kDemoMeadowMusic = "bgm_meadow.wav";
inline constexpr std::array<const char*, 2> kDemoBirdSamples = {"amb_bird01.wav", "amb_bird02.wav"};
inline constexpr const char* kDemoLakeSample = "amb_lake.wav";

// The effects of the fight (Effect/): the hit spark the world shows where a blow lands (row 2,
// one effect per hit kind) and the heal glow of a health recovery (row 76).
inline constexpr const char* kDemoHitSparkEffect = "Attack.EFT";
inline constexpr const char* kDemoHealGlowEffect = "RC_health.EFT";
inline constexpr int32_t kDemoLensflareImages = 7;

// The in-game bars: the own status minibar's gauge strip (a row of 8 texels for each of HP, MP
// and SP, from the top) and the bottom bar's background, drawn 1024 x 64 along the screen's foot.
inline constexpr std::array<uint32_t, 3> kDemoGaugeColors = {0xFFC83C32, 0xFF3C64D2, 0xFFD2B43C};
inline constexpr uint32_t kDemoBottomBarColor = 0xFF3A2E4A;
// On the bottom bar: the troughs of its two gauges (experience from (23, 42), the faction
// blessing from (522, 42), 480 x 12 each, relative to the bar), their fills (rows 0-11 and
// 16-27 of Mainbottom/main_bottom_bar.tga) and the face of its ten 32 x 32 buttons (normal
// state), each with a pale sign.
inline constexpr uint32_t kDemoBottomTroughColor = 0xFF1A1424;
inline constexpr uint32_t kDemoExpGaugeColor = 0xFF5AC85A;
inline constexpr uint32_t kDemoBlessGaugeColor = 0xFFE0B040;
inline constexpr uint32_t kDemoBottomButtonColor = 0xFF5A4A7A;
inline constexpr uint32_t kDemoBottomSignColor = 0xFFF0E6C8;
// The centre notices (the server's notices, a quarter down the screen for ten seconds): their
// text colour and the alpha of the black box under them (Common/tipbox.tga, white, tinted).
inline constexpr uint32_t kDemoNoticeTextColor = 0xFFFFFFFF;
inline constexpr uint32_t kDemoNoticeBoxAlpha = 200;
// The first quick-slot bar's background (446 x 53 at the top of the screen's middle) and the
// skill icons' atlas, one colour in every cell.
inline constexpr uint32_t kDemoQuickSlotColor = 0xFF2E3C46;
// The wells of the slot bars' cells (32 x 32 where the icons go) and the face of the small
// buttons on the bars (Slot/button/, normal state).
inline constexpr uint32_t kDemoSlotCellColor = 0xFF161E24;
inline constexpr uint32_t kDemoSlotButtonColor = 0xFF4A6278;
// The revolver bar, placed in CONFIG.INI left of the potion slots (its own default place would
// lie over their right end): its frame, 179 x 54 with three slots.
inline constexpr int32_t kDemoRevolverX = 361, kDemoRevolverY = 77;
inline constexpr uint32_t kDemoRevolverColor = 0xFF3A3346;
inline constexpr uint32_t kDemoSkillIconColor = 0xFFE07828;

// The death view (Script/LevelAndDeath): a panel of kDemoDeathViewColor at (kDemoDeathViewX,
// kDemoDeathViewY), its two buttons in kDemoDeathButtonColor (interface/Death).
inline constexpr int32_t kDemoDeathViewX = 312, kDemoDeathViewY = 260;
inline constexpr int32_t kDemoDeathViewWidth = 400, kDemoDeathViewHeight = 180;
inline constexpr uint32_t kDemoDeathViewColor = 0xFF3A1A22;
inline constexpr uint32_t kDemoDeathButtonColor = 0xFF7A5A2A;
inline constexpr const char* kDemoDeathViewImage = "death_view.tga";
inline constexpr const char* kDemoDeathButtonImage = "death_button.tga";

// The inventory window: Inventory/Bg.tga is 512 x 1024, the window the top-left 281 x 580 in
// kDemoInventoryColor with its equipment cells and bag slots (where the client draws the
// items) in kDemoInventoryCellColor. Item icons: one colour per item, in the atlas of its
// type's group (icon/NN.dds, 128 x 512, 32-texel cells, four to a row).
inline constexpr int32_t kDemoInventoryWidth = 281;
inline constexpr int32_t kDemoInventoryHeight = 580;
inline constexpr uint32_t kDemoInventoryColor = 0xFF2A2E38;
inline constexpr uint32_t kDemoInventoryCellColor = 0xFF12141A;
inline constexpr uint32_t kDemoSwordIconColor = 0xFFC8CCD4;
inline constexpr uint32_t kDemoAxeIconColor = 0xFFB04A1E;
inline constexpr uint32_t kDemoCloakIconColor = 0xFF6A3A8A;
inline constexpr uint32_t kDemoJerkinIconColor = 0xFF6A8A3A;
inline constexpr uint32_t kDemoPotionIconColor = 0xFFD02060;
// The characters' one bone (demo_characters.cpp) stands kDemoReferenceBoneY above the feet, at
// the shoulders: the creation screen's camera looks at it lowered by 0.3 of its zoom distance
// (0.6 at the start), which is the middle of the figure, 1.82 tall, so that the whole figure is
// in the picture, and zoomed all the way in the head. The meshes lie from the feet up and hold
// the bone's inverse as their offset; the weapons sit on the bone.
inline constexpr float kDemoReferenceBoneY = 1.5f;
// The held weapons (Item/01.ITM, demo_weapons.cpp): the sword is item model 0, the axe model 1;
// a weapon's grip sits at the bottom of its hand's box, the main hand's at x kDemoMainHandX of
// the figure (the off hand's at -kDemoMainHandX), and the weapon leans forward by
// kDemoWeaponLeanDegrees.
inline constexpr float kDemoMainHandX = 0.35f;
inline constexpr float kDemoHandGripY = 0.95f;
inline constexpr float kDemoWeaponLeanDegrees = 35.0f;
// The road's NPCs by kind and type id: the merchant is the one NPC of kind 1 (a trader: its
// dialogue's entry opens its shop), selling the demo's ten items; the elder and the hunter are
// townsfolk (kind 8), whose dialogue offers their talk, their quests and a farewell.
inline constexpr uint16_t kDemoMerchantTypeId = 1;
inline constexpr uint8_t kDemoTownsfolkKind = 8;
inline constexpr uint16_t kDemoElderTypeId = 1;
inline constexpr uint16_t kDemoHunterTypeId = 2;

// The NPCs' model list (Npc/Npc.MON, demo_npcs.cpp), whose entries their table rows name: a
// figure of kDemoNpcHeight for each NPC of the road, a robe of the NPC's own colour (lit by the
// zone's light in the pictures) under a head of kDemoNpcHeadColor.
inline constexpr uint32_t kDemoElderModel = 0;
inline constexpr uint32_t kDemoMerchantModel = 1;
inline constexpr uint32_t kDemoHunterModel = 2;
inline constexpr float kDemoNpcHeight = 1.8f;
inline constexpr uint32_t kDemoElderRobeColor = 0xFF3A4AA0;
inline constexpr uint32_t kDemoMerchantRobeColor = 0xFFD08A20;
inline constexpr uint32_t kDemoHunterRobeColor = 0xFF2E6A4A;
inline constexpr uint32_t kDemoNpcHeadColor = 0xFFE0B890;
// The shop window (BasicShop/market.tga, 256 x 512: the window's 255 x 345 in
// kDemoShopColor with its goods cells in kDemoInventoryCellColor).
inline constexpr uint32_t kDemoShopColor = 0xFF2E3A2A;
// The count dialog (Trade/change_item.tga: its 164 x 100 in this colour), its title
// (Trade/text/Item_01_USA.tga, white, at the dialog's top-left) and its plus and minus
// (Common/button/PlusAndMinus.tga, 64 x 128: plus on the left half, minus on the right, a
// face of kDemoPlusMinusColor with a white sign in each of the four states' quarters). Its OK
// and Cancel are design buttons of Button/Design1.tga, whose face is kDemoDesign1Color.
inline constexpr uint32_t kDemoCountDialogColor = 0xFF3A3448;
inline constexpr uint32_t kDemoPlusMinusColor = 0xFF4C5C6C;
inline constexpr uint32_t kDemoDesign1Color = 0xFF4E4632;
// The bag tabs (Inventory/button/inven_button1.tga for the bag shown, inven_button2.tga for the
// others; 128 x 256, a row of 32 texels per bag, the normal face on the left half and the face
// under the mouse on the right): each face fills the tab's 50 x 26 from its cell's top-left
// corner and the rest of the 64 x 32 cell the client draws is clear, so neighbouring tabs do
// not overlap and the last ends inside the window.
inline constexpr int32_t kDemoBagTabWidth = 50, kDemoBagTabHeight = 26;
inline constexpr uint32_t kDemoBagTabShownColor = 0xFF5A6A8A;
inline constexpr uint32_t kDemoBagTabColor = 0xFF343A46;
// The frame images boxes and tooltips stand on (Common/tipbox.tga and tipbox3.tga, 32 x 32,
// drawn as nine-slice boxes): a dark, nearly opaque face within a light edge of kDemoTipEdge
// texels. The item tooltip draws tipbox.tga untinted, so its face shows as it stands.
inline constexpr uint32_t kDemoTipBoxColor = 0xF0181C26;
inline constexpr uint32_t kDemoTipBoxEdgeColor = 0xFF8C96A8;
inline constexpr int32_t kDemoTipEdge = 2;
// The view framework's message box of kind 1 (Message/message.tga, 512 x 256): the box shows the
// picture's top-left 290 x 172 at its own size, in kDemoMessageBoxColor with a light edge on
// the left, the top and the bottom. The blocking box draws the whole picture squeezed to
// 256 x 256, framed on every side with no line within.
inline constexpr int32_t kDemoMessageBoxWidth = 290, kDemoMessageBoxHeight = 172;
inline constexpr uint32_t kDemoMessageBoxColor = 0xFF182434;
// The new items' icons.
inline constexpr uint32_t kDemoSpearIconColor = 0xFF9AA0A8;
inline constexpr uint32_t kDemoMaceIconColor = 0xFF705040;
inline constexpr uint32_t kDemoVestIconColor = 0xFF8A7A3A;
inline constexpr uint32_t kDemoWoolCloakIconColor = 0xFF8A8A8A;
// The HP a healing draught gives back (its item row's recovery value).
inline constexpr uint32_t kDemoPotionHeal = 30;
// The potion quick slots' background (Slot/QuickPotion.tga, 128 x 64: the window's 128 x 53 in
// this colour).
inline constexpr uint32_t kDemoQuickPotionColor = 0xFF3C2E2A;

// The option window (Option/main.tga, 256 x 512: the window's 234 x 334 in kDemoOptionColor) and
// its system page (Option/<tab>.tga, 512 x 512: the page's 504 x 508 in the tab's colour of
// kDemoOptionTabColors: graphics, sound, user, keys, additional keys). The key slots' names are
// drawn by the client over the keys tab.
inline constexpr uint32_t kDemoOptionColor = 0xFF2C3A4E;
inline constexpr std::array<uint32_t, 5> kDemoOptionTabColors = {0xFF2E4436, 0xFF3E3452, 0xFF4A3C2C,
                                                                 0xFF26404A, 0xFF403A24};
// The slot frames the keys tabs show under the client's key names, and what each slot does
// written in kDemoKeyActionColor on its left, ending kDemoKeyActionGap texels before the slot.
inline constexpr uint32_t kDemoKeySlotColor = 0xFF10181C;
inline constexpr uint32_t kDemoKeyActionColor = 0xFFE8EEF4;
inline constexpr int32_t kDemoKeyActionGap = 6;
// The help page (Option/help.tga, 512 x 512: the page's 456 x 450 in kDemoHelpColor), its
// sub-page buttons' strips (help/text/*_nav.tga: numbered bands of kDemoHelpTabColor) and its
// topics' pictures (help/image/USA/*.tga: words on kDemoHelpPictureColor in their left 400
// texels, clear beyond, as the 512-wide viewport reaches past the page's right edge).
inline constexpr uint32_t kDemoHelpColor = 0xFF2A3446;
inline constexpr uint32_t kDemoHelpTabColor = 0xFF3A4E66;
// The page stretches each strip's band (kDemoHelpStripWidth x 16 texels) over its sub-page
// button, 20 px high and as wide as the page lays that button out (kDemoHelpStrips: the widths in
// band order; the bands after them are clear). Each band holds a face that comes out
// kDemoHelpTabFaceWidth px wide in the middle of its button, whatever the button's width, with
// the page's number in its middle at its own proportions; the rest of the band is clear.
inline constexpr int32_t kDemoHelpStripWidth = 128;
inline constexpr int32_t kDemoHelpTabFaceWidth = 25;
struct DemoHelpStrip {
    const char* path;               // below interface/
    int32_t bands;                  // 16-texel bands, one below the other
    int32_t numberStep;             // page number of band b: 1 + numberStep x b
    std::array<int32_t, 9> widths;  // the buttons' widths in band order; 0 after the last
};
inline constexpr std::array<DemoHelpStrip, 4> kDemoHelpStrips = {{
    {"help/text/1_basic_nav.tga", 8, 1, {30, 27, 60, 27, 60, 38, 27}},
    {"help/text/2_play_nav.tga", 4, 1, {39, 63, 65, 52}},
    {"help/text/3_interface_nav.tga", 16, 1, {36, 36, 37, 35, 35, 38, 37, 36, 47}},
    // The three one-page categories share this strip, a band each.
    {"help/text/4_etc_nav.tga", 4, 0, {62, 62, 62}},
}};
inline constexpr uint32_t kDemoHelpPictureColor = 0xFF1E2838;
// The check box's picture: off on its left half, on (a filled mark) on its right.
inline constexpr uint32_t kDemoCheckMarkColor = 0xFFF0D060;

// Where the practice server places the merchant; the area data marks its service there.
inline constexpr float kDemoMerchantX = 103.5f;
inline constexpr float kDemoMerchantZ = 108.0f;

// The zone's ground (demo_worlds.cpp builds the terrain from it, demo_map.cpp the maps): the
// meadow lies flat within kDemoMeadowRadius of its middle; beyond it low hills rise, their
// height above the meadow DemoZoneHillHeight; the lake's hollow (kDemoLake*) sinks below the
// water; the road (the dirt layer) runs the whole field from south to north, kDemoRoadHalfWidth
// either side of the meadow's middle.
inline constexpr float kDemoRoadHalfWidth = 3.0f;
inline float DemoZoneHillHeight(float x, float z) {
    const float dx = x - kDemoMeadowX, dz = z - kDemoMeadowZ;
    const float out = std::sqrt(dx * dx + dz * dz) - kDemoMeadowRadius;
    if (out <= 0.0f) {
        return 0.0f;
    }
    return (std::sin(x * 0.031f) + std::cos(z * 0.027f) + 2.0f) * std::min(out, 60.0f) * 0.05f;
}
// A flat zone's ground as the world draws it under `light`: each channel of the grass detail
// plus one half (saturating), times the light's.
inline constexpr uint32_t DemoFlatGroundColor(uint32_t light) {
    uint32_t colour = 0xFF000000u;
    for (const uint32_t shift : {0u, 8u, 16u}) {
        const uint32_t ground = std::min(((kDemoGrassColor >> shift) & 0xFFu) + 128u, 255u);
        colour |= ground * ((light >> shift) & 0xFFu) / 255u << shift;
    }
    return colour;
}
inline bool DemoZoneInLake(float x, float z) {
    const float dx = x - kDemoLakeX, dz = z - kDemoLakeZ;
    return dx * dx + dz * dz < kDemoLakeRadius * kDemoLakeRadius;
}
inline bool DemoZoneOnRoad(float x) {
    return std::fabs(x - kDemoMeadowX) < kDemoRoadHalfWidth;
}

// The zone's maps (demo_map.cpp). The map board's zone picture (MiniMap/1.tga, 512 x 512) and
// the radar's (MiniMap/MiniMap_1.tga, 1024 x 1024) show the whole field, north up, at half and
// at one texel per world unit, in the colours of DemoMapGroundColor: the meadow in
// kDemoMapMeadowColor, the field beyond it in kDemoMapFieldColor, the hills from
// kDemoMapHillHeight up in kDemoMapHillColor and from kDemoMapHighHillHeight up in
// kDemoMapHighHillColor, the road in kDemoMapRoadColor, the lake in kDemoMapLakeColor; over the
// ground the hut (kDemoHutColor), the rocks (kDemoRockColor), the trees (kDemoLeavesColor) and
// the waystone. A world point (x, z) lies at texel (x, kDemoZoneSize - z) of the radar's picture
// and at half that on the board's. The zone's text layer (MiniMap/text/1_USA.tga, 512 x 512,
// drawn over the board's picture and the town move's local map) names the meadow, the lake,
// the road, the waystone and the hills in kDemoMapTextColor over a shadow of
// kDemoMapInkColor; it is clear elsewhere.
inline constexpr uint32_t kDemoMapFieldColor = 0xFF5A6E34;
inline constexpr uint32_t kDemoMapMeadowColor = 0xFF96C85A;
inline constexpr uint32_t kDemoMapLakeColor = 0xFF3A78C8;
inline constexpr uint32_t kDemoMapHillColor = 0xFF7A7A44;
inline constexpr uint32_t kDemoMapHighHillColor = 0xFF9A8A5A;
inline constexpr uint32_t kDemoMapRoadColor = 0xFFB48C5A;
inline constexpr uint32_t kDemoMapTextColor = 0xFFF4ECD0;
inline constexpr uint32_t kDemoMapInkColor = 0xFF2B1200;
inline constexpr float kDemoMapHillHeight = 4.0f;
inline constexpr float kDemoMapHighHillHeight = 8.0f;
inline uint32_t DemoMapGroundColor(float x, float z) {
    if (DemoZoneInLake(x, z)) {
        return kDemoMapLakeColor;
    }
    if (DemoZoneOnRoad(x)) {
        return kDemoMapRoadColor;
    }
    const float dx = x - kDemoMeadowX, dz = z - kDemoMeadowZ;
    if (dx * dx + dz * dz <= kDemoMeadowRadius * kDemoMeadowRadius) {
        return kDemoMapMeadowColor;
    }
    const float height = DemoZoneHillHeight(x, z);
    return height >= kDemoMapHighHillHeight ? kDemoMapHighHillColor
           : height >= kDemoMapHillHeight   ? kDemoMapHillColor
                                            : kDemoMapFieldColor;
}
// Rader/arrow_view.tga (128 x 128), drawn by the board and the radar centred on the player: a
// dot of kDemoMapArrowRadius texels in kDemoMapArrowColor at its middle and a wedge toward the
// facing reaching kDemoMapArrowReach texels from it; the rest is clear.
inline constexpr uint32_t kDemoMapArrowColor = 0xFFFFE040;
inline constexpr int32_t kDemoMapArrowRadius = 3;
inline constexpr int32_t kDemoMapArrowReach = 6;
// The board's frame (Rader/map_up.tga, map_left, map_right, bottom), parchment-coloured so that
// the zone's name reads on it, and its filter panel (Rader/filter.tga) in the same colour,
// kDemoMapFilterPanelWidth wide, its texts (Rader/text/filter_*) in kDemoMapInkColor; each
// piece has a rim 2 texels wide in kDemoMapRimColor.
inline constexpr uint32_t kDemoMapFrameColor = 0xFFD8C8A0;
inline constexpr uint32_t kDemoMapRimColor = 0xFF6A5232;
inline constexpr int32_t kDemoMapFilterPanelWidth = 168;
// The radar: its frame (Rader/main_map.tga) is a ring of kDemoRadarFrameColor round the
// window's point (104, 104) from kDemoRadarRingInner to kDemoRadarRingOuter texels, and a strip
// under it for the buttons; its disc mask (Rader/main_map_bg.tga) is opaque within
// kDemoRadarDiscRadius of the disc's point (96, 91), the window's (104, 104).
inline constexpr uint32_t kDemoRadarFrameColor = 0xFF6A5232;
inline constexpr int32_t kDemoRadarRingInner = 84;
inline constexpr int32_t kDemoRadarRingOuter = 94;
inline constexpr int32_t kDemoRadarDiscRadius = 86;
// The markers (16 x 16, a disc of kDemoMarkerRadius texels in the middle): monsters, other
// players, party members and the merchant's service (it sells armour among its goods).
inline constexpr int32_t kDemoMarkerRadius = 6;
inline constexpr uint32_t kDemoMonsterMarkerColor = 0xFFE02828;
inline constexpr uint32_t kDemoPlayerMarkerColor = 0xFF28A0E0;
inline constexpr uint32_t kDemoPartyMarkerColor = 0xFF40E080;
inline constexpr uint32_t kDemoServiceMarkerColor = 0xFFF08CF0;
// The quest marks (Rader/Radar_queststart, questend, questlow): a disc with its sign.
inline constexpr uint32_t kDemoQuestMarkerColor = 0xFFFFC828;
inline constexpr uint32_t kDemoLowQuestMarkerColor = 0xFFA0A0A0;
// The war minimap: its tab strip (Rader/button/party_Map_Btn.tga, 64 x 512) holds the expand
// face in its left column and the collapse face in its right one, a row of 128 texels per state,
// each face in kDemoWarTabColor (lighter pointed at, darker pressed) with an arrow of
// kDemoMapInkColor pointing the way the map moves. The war map (MiniMap/war_1.tga, 512 x 512) is
// the zone's picture under a grid of kDemoWarGridColor lines kDemoWarGridWidth texels wide every
// kDemoWarGridStep texels; its border (Rader/party_MapBorder.tga) rims the 192 x 192 map
// kDemoWarBorderWidth texels wide in kDemoMapRimColor. The party leader's mark
// (Rader/Radar_Leader.tga) is a marker disc of kDemoLeaderMarkerColor, the union sub-leader's
// of kDemoSubLeaderMarkerColor; a ping is a disc of kDemoPingColor (Rader/party_wavelength.tga)
// inside a ring of that colour (party_ wavelength_2.tga, 64 x 64, kDemoPingRingWidth texels wide
// at its edge).
inline constexpr uint32_t kDemoWarTabColor = 0xFF8A5A3A;
inline constexpr uint32_t kDemoWarGridColor = 0xA0FFF0C0;
inline constexpr int32_t kDemoWarGridStep = 64;
inline constexpr int32_t kDemoWarGridWidth = 6;
inline constexpr int32_t kDemoWarBorderWidth = 4;
inline constexpr uint32_t kDemoLeaderMarkerColor = 0xFFFFA020;
inline constexpr uint32_t kDemoSubLeaderMarkerColor = 0xFFC080FF;
inline constexpr uint32_t kDemoPingColor = 0xFFFF4040;
inline constexpr int32_t kDemoPingRingWidth = 4;
// The invasion alert (AttackAlert/): its background (128 x 128) a panel of kDemoAlertBackColor
// framed in kDemoMapRimColor; its insignia (128 x 64) two shields, the left half's in
// kDemoAlertLeftShieldColor, the right half's in kDemoAlertRightShieldColor; its icon strip
// (128 x 32) four discs of kDemoAlertIconColors; its close button (Common/button/close3.tga,
// 16 x 64) four faces stacked, a cross on kDemoAlertCloseColor.
// Where the demo's settings keep the alert (ATTACK_ALERT_POS_X and _Y of CONFIG.INI): left of
// the middle, under the party bars, clear of the player's name and guild tags over its head.
inline constexpr int32_t kDemoAlertX = 240, kDemoAlertY = 215;
inline constexpr uint32_t kDemoAlertBackColor = 0xFF30283A;
inline constexpr uint32_t kDemoAlertLeftShieldColor = 0xFF3A6AC8;
inline constexpr uint32_t kDemoAlertRightShieldColor = 0xFFC83A3A;
inline constexpr std::array<uint32_t, 4> kDemoAlertIconColors = {0xFFF0D040, 0xFF40D0F0,
                                                                  0xFFF08040, 0xFFA0A0A0};
inline constexpr uint32_t kDemoAlertCloseColor = 0xFF8A2A2A;
// The shared close button (Common/button/close.tga, 32 x 32): one flat face, the same in every
// state, since windows read its states both from the quarters of its width and of its height.
inline constexpr uint32_t kDemoCloseButtonColor = 0xFF8A2A2A;
// The world map (Minimap/wm_map.tga, 512 x 512): a continent of kDemoWorldLandColor in the sea
// (kDemoWorldSeaColor, lighter shoals kDemoWorldShoalColor along the coasts) with mountains and
// woods; its one zone, the practice meadow, is the land's square at kDemoWorldZone* (the click
// rectangle too). Its highlight (wm_e1.tga, 128 x 128) rims that square kDemoWorldRimWidth
// texels wide in kDemoWorldHighlightColor and veils it in kDemoWorldVeilColor; its label
// (wm_f1.tga) names it.
inline constexpr uint32_t kDemoWorldSeaColor = 0xFF1E3A5A;
inline constexpr uint32_t kDemoWorldShoalColor = 0xFF2E5A80;
inline constexpr uint32_t kDemoWorldLandColor = 0xFF6A8A4A;
inline constexpr uint32_t kDemoWorldMountainColor = 0xFF8A7A5A;
inline constexpr uint32_t kDemoWorldWoodColor = 0xFF3A6A32;
inline constexpr uint32_t kDemoWorldHighlightColor = 0xFFF0E890;
inline constexpr uint32_t kDemoWorldVeilColor = 0x40FFFFE0;
inline constexpr int32_t kDemoWorldRimWidth = 3;
inline constexpr int32_t kDemoWorldZoneLeft = 200, kDemoWorldZoneTop = 180;
inline constexpr int32_t kDemoWorldZoneRight = 320, kDemoWorldZoneBottom = 300;

// The town move: a waystone scroll (item type kDemoTownScrollType, id kDemoTownScrollTypeId) in
// the last slot of the first bag opens the town-move window (Script/GeneralTownMove) with its
// root at (kDemoTownMoveX, kDemoTownMoveY): its world map (the world picture with the meadow's
// region button) and the meadow's local map (the zone picture) 20 right of and 44 below the
// root's corner. The scroll (MoveTownId kDemoTownScrollId, GeneralMoveTowns_Client.xml) offers
// one town, the meadow's east waystone (town kDemoTownId, its name message kDemoTownNameMessage),
// at world (kDemoTownX, kDemoTownZ): the zone picture marks it with a square of
// kDemoWaystoneColor, which is also its click rectangle on the local map.
inline constexpr uint8_t kDemoTownScrollType = 26;
inline constexpr uint8_t kDemoTownScrollTypeId = 1;
inline constexpr uint8_t kDemoTownScrollBag = 1;
inline constexpr uint8_t kDemoTownScrollSlot = 23;
inline constexpr int32_t kDemoTownScrollId = 1;
inline constexpr int32_t kDemoTownId = 1;
inline constexpr int32_t kDemoTownNameMessage = 13190;
inline constexpr float kDemoTownX = 130.0f;
inline constexpr float kDemoTownZ = 95.0f;
inline constexpr uint32_t kDemoWaystoneColor = 0xFFE8E0D0;
inline constexpr int32_t kDemoWaystoneHalf = 6;  // the square's half side on the zone picture
inline constexpr uint32_t kDemoScrollIconColor = 0xFFD8C070;
inline constexpr int32_t kDemoTownMoveX = 150, kDemoTownMoveY = 70;
inline constexpr int32_t kDemoTownMoveMapX = 20, kDemoTownMoveMapY = 44;
inline constexpr uint32_t kDemoTownMoveColor = 0xFF3A3024;
// The chat window on the demo's screen, its panes at their default sizes (upper 5 + 2 rows,
// lower 5 + 4 rows): the frame's top, the lower pane (the chat lines: 16-pixel rows, text from
// x 25) and the tab buttons (67 x 32, tab i at x 17 + 69 i). Chat/chat_tab_button.tga is 128 x 32
// with four 32-texel faces: normal, pointed at, selected, disabled.
inline constexpr int32_t kDemoChatTop = kScreenHeight - 16 * 9 - 16 * 7 - 124;
inline constexpr int32_t kDemoChatLowerPaneTop = kDemoChatTop + 40 + 16 * 7;
inline constexpr int32_t kDemoChatLowerPaneBottom = kDemoChatLowerPaneTop + 16 * 9;
inline constexpr int32_t kDemoChatTextLeft = 25, kDemoChatTextRight = 350;
inline constexpr int32_t kDemoChatTabTop = kDemoChatTop + 5;
inline constexpr int32_t kDemoChatTabWidth = 67, kDemoChatTabHeight = 32;
constexpr int32_t DemoChatTabLeft(int32_t tab) {
    return 17 + 69 * tab;
}
inline constexpr std::array<uint32_t, 4> kDemoChatTabColors = {0xFF2A3446, 0xFF3A4A62, 0xFFC89A3A,
                                                               0xFF404040};
// The demo character's chat tabs (CONFIG.INI, in the section named after the character): tab 1
// shows every line, tab 2 the party's chat and the party's notices only.
inline constexpr const char* kDemoCharacterName = "Aldric";
inline constexpr const char* kDemoAllTabName = "All";
inline constexpr const char* kDemoPartyTabName = "Party";
// The text colours of normal and party chat lines (the client's defaults: the demo has no
// GRADE_COLOR.INI).
inline constexpr uint32_t kDemoNormalChatColor = 0xFFFFFFFF;
inline constexpr uint32_t kDemoPartyChatColor = 0xFF99FF99;

// The party minibar at the client's default place: one member frame per member, 52 pixels
// apart (Statusminibar/party.tga, 256 x 128: the frame in the upper half, the selected frame in
// the lower); within a frame the HP gauge at (33, 3), 18 high, the MP gauge at (33, 21) and the
// SP gauge at (33, 27), 6 high, each 106 pixels at full; the job icon at (3, 3), 32 x 32.
inline constexpr int32_t kDemoPartyBarX = 100, kDemoPartyBarY = 100;
// Where the pilot drags the bar once the party has chatted, held by the gap between the first
// two rows (which selects no member): the left edge below the player's own gauges, clear of the
// dialogues' titles and the alarms it would cover at its default place.
inline constexpr int32_t kDemoPartyBarMovedX = 0, kDemoPartyBarMovedY = 58;
inline constexpr int32_t kDemoPartyBarGrabX = 140, kDemoPartyBarGrabY = 51;
inline constexpr int32_t kDemoPartyRow = 52;
// A member's frame in each half of party.tga: the rows' clickable 160 x 50; the rest of the
// 256 x 64 the rows are drawn in stays clear.
inline constexpr int32_t kDemoPartyFrameWidth = 160, kDemoPartyFrameHeight = 50;
inline constexpr int32_t kDemoPartyGaugeX = 33, kDemoPartyGaugeLength = 106;
inline constexpr int32_t kDemoPartyMpY = 21, kDemoPartyGaugeHeight = 6;
inline constexpr uint32_t kDemoPartyFrameColor = 0xFF1E3A36;
inline constexpr uint32_t kDemoPartySelectedColor = 0xFF3A4E24;
inline constexpr uint32_t kDemoPartyHpColor = 0xFFD83C5A;
inline constexpr uint32_t kDemoPartyMpColor = 0xFF3C8CE0;
inline constexpr uint32_t kDemoPartySpColor = 0xFFE0C83C;
inline constexpr uint32_t kDemoPartyJobColor = 0xFF8C5AB4;
// The quest part: the quest window's backgrounds (quest/take.tga for an offer,
// quest/complete.tga for a result; 256 x 512, the window the top-left kDemoQuestWindowWidth x
// kDemoQuestWindowHeight in its colour), the tracker's state icons (quest/intended_icon2.tga in
// progress, quest/complete_icon2.tga ready to hand in; kDemoQuestIconSize square) and the quest
// reward's item icon (the second cell of icon/17.dds).
inline constexpr int32_t kDemoQuestWindowWidth = 250;
inline constexpr int32_t kDemoQuestWindowHeight = 510;
inline constexpr uint32_t kDemoQuestOfferColor = 0xFF2E4A5C;
inline constexpr uint32_t kDemoQuestResultColor = 0xFF5C4A2E;
inline constexpr int32_t kDemoQuestIconSize = 16;
inline constexpr uint32_t kDemoQuestProgressIconColor = 0xFFD09030;
inline constexpr uint32_t kDemoQuestReadyIconColor = 0xFF30D060;
inline constexpr uint32_t kDemoQuestRewardIconColor = 0xFF30A0B0;
// The kill quest of the hunter (NPC type 1, id 3): its id and end kind (two counter targets),
// the monster (the Meadow Beetle) and how many to kill, and its reward: experience, money and
// one item (an item table row of the demo).
inline constexpr uint16_t kDemoQuestId = 1;
inline constexpr uint8_t kDemoQuestEndKind = 2;
inline constexpr uint16_t kDemoQuestMonster = 1;
inline constexpr uint8_t kDemoQuestKills = 2;
inline constexpr uint32_t kDemoQuestExperience = 120;
inline constexpr uint32_t kDemoQuestMoney = 500;
inline constexpr uint8_t kDemoQuestRewardType = 17;
inline constexpr uint8_t kDemoQuestRewardTypeId = 3;

// The death part: a revival item (kind 37) in the last bag, which raises its bearer where it
// fell (the practice server's bags name the same item).
inline constexpr uint8_t kDemoRevivalType = 25;
inline constexpr uint8_t kDemoRevivalTypeId = 247;
inline constexpr uint8_t kDemoRevivalKind = 37;
// The trade corner (demo_trade.cpp): the banker (NPC kind 1 with the bank's function type)
// and the storekeeper (the store's NPC kind), and the faces of the windows opened there: the
// shop's sell list (BasicShop/market_sell.tga), the trade (Trade/change.tga), the bank
// (Bank/bank.tga), the store (Store/Bg.tga) and a stall (PersonalMarket/Bg.tga), each with dark
// item cells in kDemoInventoryCellColor. The OK and Cancel confirmations stand on
// Message/message2.tga (256 x 256): a box of kDemoConfirmBox* in kDemoMessageBoxColor with a
// light edge, whole both at its own size and drawn to 256 x 256.
// An NPC's type id is its place in its kind's list of the NPC file: the banker follows the
// merchant, the jeweller and the tailor, the storekeeper is the first of its kind.
inline constexpr uint16_t kDemoBankerTypeId = 4;
inline constexpr uint8_t kDemoBankFunction = 9;
inline constexpr uint8_t kDemoStoreKind = 6;
inline constexpr uint16_t kDemoStorekeeperTypeId = 1;
inline constexpr uint32_t kDemoSellColor = 0xFF3A2E22;
inline constexpr uint32_t kDemoTradeColor = 0xFF2A3446;
inline constexpr uint32_t kDemoBankColor = 0xFF40342A;
inline constexpr uint32_t kDemoStoreColor = 0xFF2A403A;
inline constexpr uint32_t kDemoStallColor = 0xFF46303E;
inline constexpr int32_t kDemoConfirmBoxWidth = 253, kDemoConfirmBoxHeight = 215;
// The auction (demo_auction.cpp): the auctioneer, an NPC of kind 1 (the fifth record of its
// kind: a kind-1 type id is its place in the NPC file) whose function opens the auction house,
// with the elder's figure; the house's window (740 x 600) in kDemoAuctionColor
// with its list of lots on a darker band (kDemoAuctionListColor, rows 51 pixels apart from
// y 124, x 151 to 718), and its bid, register and detail windows in kDemoAuctionSmallColor.
inline constexpr uint16_t kDemoAuctioneerTypeId = 5;
inline constexpr uint8_t kDemoAuctionFunction = 117;
inline constexpr uint32_t kDemoAuctionColor = 0xFF34404E;
inline constexpr uint32_t kDemoAuctionListColor = 0xFF222A34;
inline constexpr uint32_t kDemoAuctionSmallColor = 0xFF3E3A52;
inline constexpr uint32_t kDemoAuctionTabColor = 0xFF5A6A80;

// The gambling hall (demo_gamble.cpp): the gambler, an NPC of kind 5 (the first of its kind)
// with the hunter's figure, whose dialogue's entry opens the gambler window (509 x 365, its face
// kDemoGamblerColor, its two panes kDemoGamblerPaneColor) with the NPC's face NpcFace1.tga.
inline constexpr uint8_t kDemoGamblerKind = 5;
inline constexpr uint16_t kDemoGamblerTypeId = 1;
inline constexpr uint32_t kDemoGamblerColor = 0xFF4A3228;
inline constexpr uint32_t kDemoGamblerPaneColor = 0xFF2A1E1A;
inline constexpr uint32_t kDemoGamblerRobeColor = 0xFF7A2040;
// The hall's tables' felt.
inline constexpr uint32_t kDemoGambleFeltColor = 0xFF1E5A34;

// The point shop (demo_pointshop.cpp): its window's face and goods cells, and its store's face.
inline constexpr uint32_t kDemoPointShopColor = 0xFF303A4C;
inline constexpr uint32_t kDemoPointShopCellColor = 0xFF3C4A60;
inline constexpr uint32_t kDemoPointStoreColor = 0xFF3A3048;
// The item work (demo_itemwork.cpp; the practice server's world_itemwork.h): the items' type
// ids (the blade and the daggers of type 1, the lapisian of type 95, the runes and the dust of
// type 101), their icons (1-based cells of their atlases) and colours, the mixer's NPC record,
// and the faces of the upgrade, item mix and rune mix windows.
inline constexpr uint16_t kDemoWorkBladeTypeId = 190;
inline constexpr uint16_t kDemoWorkLapisianTypeId = 190;
inline constexpr uint16_t kDemoWorkDaggerTypeId = 191;
inline constexpr uint16_t kDemoWorkHonedTypeId = 192;
inline constexpr uint16_t kDemoWorkRuneTypeId = 190;
inline constexpr uint16_t kDemoWorkDustTypeId = 191;
inline constexpr uint16_t kDemoWorkBlazingTypeId = 192;
inline constexpr int32_t kDemoWorkBladeIcon = 17;
inline constexpr int32_t kDemoWorkDaggerIcon = 18;
inline constexpr int32_t kDemoWorkHonedIcon = 19;
inline constexpr int32_t kDemoWorkRuneIcon = 1;
inline constexpr int32_t kDemoWorkDustIcon = 2;
inline constexpr int32_t kDemoWorkBlazingIcon = 3;
inline constexpr uint32_t kDemoBladeIconColor = 0xFFB04A4A;
inline constexpr uint32_t kDemoDaggerIconColor = 0xFF8A7A5A;
inline constexpr uint32_t kDemoHonedIconColor = 0xFF5AC8E0;
inline constexpr uint32_t kDemoLapisianIconColor = 0xFFE05AC8;
inline constexpr uint32_t kDemoRuneIconColor = 0xFFE0A030;
inline constexpr uint32_t kDemoDustIconColor = 0xFFC8C8C8;
inline constexpr uint32_t kDemoBlazingIconColor = 0xFFFF5020;
inline constexpr uint16_t kDemoWorkMixerTypeId = 31;
inline constexpr uint32_t kDemoUpgradeColor = 0xFF3A2E4A;
inline constexpr uint32_t kDemoItemMixColor = 0xFF2E4A3A;
inline constexpr uint32_t kDemoRuneMixColor = 0xFF4A3A2E;
inline constexpr uint32_t kDemoWorkCaptionColor = 0xFFE8DCB8;
inline constexpr uint16_t kDemoWorkLapisTypeId = 190;
inline constexpr uint16_t kDemoWorkBlazeLapisTypeId = 191;
inline constexpr uint16_t kDemoWorkStoneTypeId = 193;
inline constexpr uint16_t kDemoWorkCharmTypeId = 194;
inline constexpr uint16_t kDemoWorkBlazeLapisianTypeId = 191;
inline constexpr int32_t kDemoWorkStoneIcon = 4;
inline constexpr int32_t kDemoWorkCharmIcon = 5;
inline constexpr uint32_t kDemoLapisIconColor = 0xFF30A0E0;
inline constexpr uint32_t kDemoBlazeLapisIconColor = 0xFFE0E030;
inline constexpr uint32_t kDemoBlazeLapisianIconColor = 0xFFFF9040;
inline constexpr uint32_t kDemoStoneIconColor = 0xFF70A070;
inline constexpr uint32_t kDemoCharmIconColor = 0xFFA070E0;
inline constexpr uint16_t kDemoWorkLapisMixerTypeId = 32;
inline constexpr uint32_t kDemoCombineColor = 0xFF2E3A4A;
inline constexpr uint32_t kDemoExtractColor = 0xFF3A2E4A;
inline constexpr uint32_t kDemoRemodelColor = 0xFF4A4A2E;
inline constexpr uint32_t kDemoOptionViewColor = 0xFF34343E;
inline constexpr uint32_t kDemoPerfectColor = 0xFF4A2E3A;
inline constexpr uint32_t kDemoLapisMixColor = 0xFF2E4A4A;
// The item fusion (demo_itemwork.cpp; the practice server's world_itemwork.h): the fusion
// crystal that opens the window, the materials, the booster and the two recipes' products (types
// 101 and 1), their icons (1-based cells of their atlases) and colours, and the window's faces:
// the recipe list on the left, the grid of cells on the right.
inline constexpr uint16_t kDemoFusionCrystalTypeId = 230;
inline constexpr uint16_t kDemoFusionShardTypeId = 231;
inline constexpr uint16_t kDemoFusionFireTypeId = 232;
inline constexpr uint16_t kDemoFusionFrostTypeId = 233;
inline constexpr uint16_t kDemoFusionCatalystTypeId = 234;
inline constexpr uint16_t kDemoFusionEmberSwordTypeId = 230;
inline constexpr uint16_t kDemoFusionFrostSwordTypeId = 231;
inline constexpr int32_t kDemoFusionCrystalIcon = 6;
inline constexpr int32_t kDemoFusionShardIcon = 7;
inline constexpr int32_t kDemoFusionFireIcon = 8;
inline constexpr int32_t kDemoFusionFrostIcon = 9;
inline constexpr int32_t kDemoFusionCatalystIcon = 10;
inline constexpr int32_t kDemoFusionEmberSwordIcon = 21;
inline constexpr int32_t kDemoFusionFrostSwordIcon = 22;
inline constexpr uint32_t kDemoFusionCrystalIconColor = 0xFF40E0C0;
inline constexpr uint32_t kDemoFusionShardIconColor = 0xFF9090A0;
inline constexpr uint32_t kDemoFusionFireIconColor = 0xFFFF6030;
inline constexpr uint32_t kDemoFusionFrostIconColor = 0xFF60A0FF;
inline constexpr uint32_t kDemoFusionCatalystIconColor = 0xFFE0E0A0;
inline constexpr uint32_t kDemoFusionEmberSwordIconColor = 0xFFE04020;
inline constexpr uint32_t kDemoFusionFrostSwordIconColor = 0xFF20A0E0;
inline constexpr uint32_t kDemoFusionColor = 0xFF2A2A44;
inline constexpr uint32_t kDemoFusionListColor = 0xFF22303A;
// The booster's bonus in whole percent (its item row's rate value).
inline constexpr int32_t kDemoFusionCatalystPercent = 10;

// The events window (EventSystem/Window/Events_USA.tga): its lists' and panes' face, the picked
// row's mark (EventSystem/Mark.tga: its frame), and the level-up guide's two buttons' faces.
inline constexpr uint32_t kDemoEventPaneColor = 0xFF18202C;
inline constexpr uint32_t kDemoEventMarkColor = 0xFFF0C060;
inline constexpr uint32_t kDemoGuideStatusColor = 0xFF3A6A3A;
inline constexpr uint32_t kDemoGuideSkillColor = 0xFF3A4A7A;

// The quest journal (Quest/quest.tga: its face and its panes' face) and the tutorial tip
// (Tutorial/Bg.tga: its face; Tutorial/mouse.tga: the lit part of the mouse).
inline constexpr uint32_t kDemoJournalFaceColor = 0xF02A3428;
inline constexpr uint32_t kDemoJournalPaneColor = 0xFF1A2218;
inline constexpr uint32_t kDemoTipFaceColor = 0xFF303848;
inline constexpr uint32_t kDemoTipLitColor = 0xFFE05030;
// The old tusker's monster type (the practice server's tusker, whose kill takes the player to
// level 20).
inline constexpr uint16_t kDemoTuskerType = 5;
// The level tip's picture beside the tip (Tip<faction>_20LvUp.tga): its face and, per faction,
// its banner's colour.
inline constexpr int32_t kDemoLevelTipWidth = 256;
inline constexpr int32_t kDemoLevelTipHeight = 256;
inline constexpr uint32_t kDemoLevelTipColor = 0xFF283040;
inline constexpr uint32_t kDemoLevelTipBannerColor[2] = {0xFF2A5CB0, 0xFFB03A2A};
// The hunter's second quest: the beginner guide's first step (the quest the guide binds to its
// first action for faction 0), offered once the kill quest is handed in; closing its tip hands
// it in for this much money.
inline constexpr uint16_t kDemoGuideQuestId = 3781;
inline constexpr uint32_t kDemoGuideQuestMoney = 50;

}  // namespace velmor::demo
