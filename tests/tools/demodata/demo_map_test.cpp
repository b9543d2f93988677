// The practice zone's maps read back through the client's own readers: the world map file and
// the dungeon scales, the zone's area data (which must mark the NPC where the practice server
// places it), the map filters of the demo's settings, and the pictures the map board and the
// radar draw, whose colours stand where the demo layout says.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "asset/asset_access.h"
#include "asset/readers.h"
#include "platform/gfx/image.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_directory.h"
#include "tools/demodata/demo_data.h"
#include "tools/demodata/demo_layout.h"
#include "tools/testserver/world_map.h"
#include "tools/testserver/world_road.h"
#include "ui/map/map_filters.h"
#include "ui/map/town_move_data.h"
#include "ui/map/world_map_config.h"
#include "world/world_area_data.h"

namespace {

using velmor::demo::BuildDemoData;
using velmor::demo::WriteDemoData;
using velmor::demo::kDemoHut;
using velmor::demo::kDemoLakeX;
using velmor::demo::kDemoLakeZ;
using velmor::demo::kDemoLowQuestMarkerColor;
using velmor::demo::kDemoMapArrowColor;
using velmor::demo::kDemoMapArrowRadius;
using velmor::demo::kDemoMapArrowReach;
using velmor::demo::kDemoMapFieldColor;
using velmor::demo::kDemoMapFilterPanelWidth;
using velmor::demo::kDemoMapFrameColor;
using velmor::demo::kDemoMapHighHillColor;
using velmor::demo::kDemoMapHillColor;
using velmor::demo::kDemoMapLakeColor;
using velmor::demo::kDemoMapMeadowColor;
using velmor::demo::kDemoMapRoadColor;
using velmor::demo::kDemoMeadowRadius;
using velmor::demo::kDemoMeadowX;
using velmor::demo::kDemoMeadowZ;
using velmor::demo::kDemoMerchantTypeId;
using velmor::demo::kDemoMerchantX;
using velmor::demo::kDemoMerchantZ;
using velmor::demo::kDemoMonsterMarkerColor;
using velmor::demo::kDemoPartyMarkerColor;
using velmor::demo::kDemoPlayerMarkerColor;
using velmor::demo::kDemoQuestMarkerColor;
using velmor::demo::kDemoRadarFrameColor;
using velmor::demo::kDemoRadarRingInner;
using velmor::demo::kDemoRadarRingOuter;
using velmor::demo::kDemoRoofColor;
using velmor::demo::kDemoServiceMarkerColor;
using velmor::demo::kDemoTownMoveMapX;
using velmor::demo::kDemoTownMoveMapY;
using velmor::demo::kDemoTownNameMessage;
using velmor::demo::kDemoTownScrollBag;
using velmor::demo::kDemoTownScrollSlot;
using velmor::demo::kDemoTownX;
using velmor::demo::kDemoTownZ;
using velmor::demo::kDemoWaystoneColor;
using velmor::demo::kDemoWaystoneHalf;
using velmor::demo::kDemoWorldHighlightColor;
using velmor::demo::kDemoWorldLandColor;
using velmor::demo::kDemoWorldSeaColor;
using velmor::demo::kDemoWorldVeilColor;
using velmor::demo::kDemoWorldZoneBottom;
using velmor::demo::kDemoWorldZoneLeft;
using velmor::demo::kDemoWorldZoneRight;
using velmor::demo::kDemoWorldZoneTop;
using velmor::demo::kDemoZone;
using velmor::demo::kDemoZoneSize;

class DemoMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteDemoData(BuildDemoData(), m_dir.Path());
        ASSERT_TRUE(MountDataArchive(true)) << GetMountError();
    }
    void TearDown() override { UnmountDataArchive(); }

    static plat::gfx::Image Picture(const std::string& path) {
        CAssetFile file;
        plat::gfx::Image image;
        if (!file.Open("data/interface/" + path)) {
            ADD_FAILURE() << path << " is not in the archive";
            return image;
        }
        std::vector<uint8_t> bytes(static_cast<size_t>(file.BytesLeft()));
        EXPECT_TRUE(file.Read(bytes.data(), static_cast<uint32_t>(bytes.size()))) << path;
        std::string error;
        EXPECT_TRUE(plat::gfx::DecodeImage(bytes, image, &error)) << path << ": " << error;
        return image;
    }

    // Texel (x, y) of a decoded 32-bit picture as 0xAARRGGBB.
    static uint32_t TexelAt(const plat::gfx::Image& image, int32_t x, int32_t y) {
        const uint8_t* p =
            &image.levels[0]
                 .bytes[(static_cast<size_t>(y) * image.Width() + static_cast<size_t>(x)) * 4];
        return static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[2]) << 16 |
               static_cast<uint32_t>(p[1]) << 8 | p[0];
    }

    velmor::test::TempDir m_dir;
    velmor::test::ScopedWorkingDirectory m_work{m_dir.Path()};
};

TEST_F(DemoMapTest, TheWorldMapHoldsTheZoneAndNoDungeon) {
    WorldMapConfig config;
    ASSERT_TRUE(LoadWorldMapConfig(config));
    ASSERT_EQ(config.zones.size(), 1u);
    const WORLD_MAP_ZONE& zone = config.zones[0];
    EXPECT_EQ(zone.mapNum, kDemoZone);
    EXPECT_EQ(zone.country, 0) << "open to both factions";
    EXPECT_TRUE(WorldMapZoneOpensFor(zone, 0));
    EXPECT_TRUE(WorldMapZoneOpensFor(zone, 1));
    // The mouse finds it over the land's square, edges included, and nowhere else.
    const auto at = [&](int32_t x, int32_t y) { return FindWorldMapZone(config.zones, x, y); };
    EXPECT_EQ(at(kDemoWorldZoneLeft, kDemoWorldZoneTop), 0);
    EXPECT_EQ(at(kDemoWorldZoneRight, kDemoWorldZoneBottom), 0);
    EXPECT_EQ(at(kDemoWorldZoneRight + 1, kDemoWorldZoneBottom), -1);
    EXPECT_EQ(at(kDemoWorldZoneLeft - 1, kDemoWorldZoneTop), -1);
    EXPECT_TRUE(config.dungeons.empty());
    // Its highlight rims the click square and veils it, drawn at the square's corner; it is
    // clear beyond the square.
    EXPECT_EQ(zone.imageX, kDemoWorldZoneLeft);
    EXPECT_EQ(zone.imageY, kDemoWorldZoneTop);
    const int32_t side = kDemoWorldZoneRight - kDemoWorldZoneLeft + 1;
    const plat::gfx::Image highlight = Picture("Minimap/wm_e1.tga");
    ASSERT_EQ(highlight.Width(), 128u);
    ASSERT_EQ(highlight.Height(), 128u);
    EXPECT_EQ(TexelAt(highlight, 0, side / 2), kDemoWorldHighlightColor);
    EXPECT_EQ(TexelAt(highlight, side - 1, side / 2), kDemoWorldHighlightColor);
    EXPECT_EQ(TexelAt(highlight, side / 2, side - 1), kDemoWorldHighlightColor);
    EXPECT_EQ(TexelAt(highlight, side / 2, side / 2), kDemoWorldVeilColor);
    EXPECT_EQ(TexelAt(highlight, side + 2, side / 2) >> 24, 0u);
    // The world picture: land under the region's middle, sea in the corners.
    const plat::gfx::Image world = Picture("Minimap/wm_map.tga");
    EXPECT_EQ(TexelAt(world, (kDemoWorldZoneLeft + kDemoWorldZoneRight) / 2,
                      (kDemoWorldZoneTop + kDemoWorldZoneBottom) / 2),
              kDemoWorldLandColor);
    EXPECT_EQ(TexelAt(world, 5, 5), kDemoWorldSeaColor);
    EXPECT_EQ(TexelAt(world, 506, 506), kDemoWorldSeaColor);
}

TEST_F(DemoMapTest, TheAreaDataMarksTheMerchantWhereTheServerPlacesIt) {
    EXPECT_FLOAT_EQ(kDemoMerchantX, velmor::practice::kRoadMerchantX);
    EXPECT_FLOAT_EQ(kDemoMerchantZ, velmor::practice::kRoadMerchantZ);
    CWorldAreaData areas;
    ASSERT_EQ(LoadWorldAreaData(&areas, kDemoZone), 1);
    EXPECT_EQ(areas.areaCount, 0);
    ASSERT_EQ(areas.placementCount, 1);
    const WORLD_NPC_POINTS& npc = areas.placements[0];
    EXPECT_EQ(npc.kind, 1) << "a type-1 NPC";
    EXPECT_EQ(npc.index, kDemoMerchantTypeId) << "the merchant";
    EXPECT_EQ(npc.index, velmor::practice::kRoadMerchantType);
    ASSERT_EQ(npc.pointCount, 1);
    EXPECT_FLOAT_EQ(npc.points[0].x, velmor::practice::kRoadMerchantX);
    EXPECT_FLOAT_EQ(npc.points[0].z, velmor::practice::kRoadMerchantZ);
}

TEST_F(DemoMapTest, TheSettingsShowTheArmourSellersBesideTheDefaults) {
    const MapFilterSet filters = LoadMapFilterStates(m_dir / "CONFIG.INI");
    for (int32_t check = 0; check < kMapFilterCount; ++check) {
        EXPECT_EQ(filters.IsOn(check), check == 10 || MapFilterDefault(check)) << "check " << check;
    }
}

// The scroll of the town-move data is the item the server puts in the bags, and its one town
// is the server's, clicked on the waystone the local map shows.
TEST_F(DemoMapTest, TheTownMoveScrollIsTheServersAndItsTownLiesOnTheWaystone) {
    namespace road = velmor::practice;
    std::vector<MOVETOWN_SCROLL> scrolls;
    ASSERT_EQ(ReadTownMoveData(scrolls), TownMoveDataResult::Read);
    ASSERT_EQ(scrolls.size(), 1u);
    const MOVETOWN_SCROLL& scroll = scrolls[0];
    EXPECT_EQ(scroll.MoveTownId, road::kRoadTownScrollId);
    EXPECT_EQ(scroll.UseType, road::kRoadTownScrollType);
    EXPECT_EQ(scroll.UseTypeID, road::kRoadTownScrollTypeId);
    bool inBags = false;
    for (const road::RoadItem& item : road::kRoadItems) {
        inBags = inBags || (item.bag == kDemoTownScrollBag && item.slot == kDemoTownScrollSlot &&
                            item.type == scroll.UseType && item.typeId == scroll.UseTypeID);
    }
    EXPECT_TRUE(inBags) << "the entry's bags hold the scroll where the pilot looks for it";
    ASSERT_EQ(scroll.towns.size(), 1u);
    const MoveTownInfo& town = scroll.towns[0];
    EXPECT_EQ(town.ID, road::kRoadTownId);
    EXPECT_EQ(town.MapID, kDemoZone);
    EXPECT_EQ(town.TownTitleNum, kDemoTownNameMessage);
    EXPECT_FLOAT_EQ(kDemoTownX, road::kRoadTownX);
    EXPECT_FLOAT_EQ(kDemoTownZ, road::kRoadTownZ);
    // The waystone's middle on the local map, relative to the window's corner, is inside the
    // click rectangle; a point beside the waystone is not.
    const int32_t stoneX =
        kDemoTownMoveMapX + static_cast<int32_t>(kDemoTownX * 512 / kDemoZoneSize);
    const int32_t stoneY = kDemoTownMoveMapY +
                           static_cast<int32_t>((kDemoZoneSize - kDemoTownZ) * 512 / kDemoZoneSize);
    EXPECT_EQ(FindTownAt(scroll, kDemoZone, stoneX, stoneY), &town);
    EXPECT_EQ(FindTownAt(scroll, kDemoZone, stoneX + 3 * kDemoWaystoneHalf, stoneY), nullptr);
    const plat::gfx::Image local = Picture("MiniMap/1.tga");
    EXPECT_EQ(TexelAt(local, stoneX - kDemoTownMoveMapX, stoneY - kDemoTownMoveMapY),
              kDemoWaystoneColor);
}

// Each picture at its size, with the colours the probes look for where the layout puts them.
TEST_F(DemoMapTest, TheMapPicturesShowTheZoneWhereTheWorldIs) {
    struct Probe {
        const char* picture;
        int32_t size;
        int32_t x, y;
        uint32_t colour;
    };
    // A world point's texel on a picture of the zone `size` wide.
    const auto texel = [](float world, int32_t size) {
        return static_cast<int32_t>(world * static_cast<float>(size) / kDemoZoneSize);
    };
    std::vector<Probe> probes;
    for (const auto& [name, size] :
         {std::pair{"MiniMap/1.tga", 512}, std::pair{"MiniMap/MiniMap_1.tga", 1024}}) {
        const auto probe = [&, name = name, size = size](float x, float z, uint32_t colour) {
            probes.push_back({name, size, texel(x, size), texel(kDemoZoneSize - z, size), colour});
        };
        probe(kDemoMeadowX + 20.0f, kDemoMeadowZ - 20.0f, kDemoMapMeadowColor);
        probe(kDemoLakeX, kDemoLakeZ, kDemoMapLakeColor);
        // The road runs the whole field north of the meadow and south of it.
        probe(kDemoMeadowX, 900.0f, kDemoMapRoadColor);
        probe(kDemoMeadowX, 20.0f, kDemoMapRoadColor);
        // Just beyond the meadow the field is low; far from it the hills rise.
        probe(kDemoMeadowX + kDemoMeadowRadius + 12.0f, kDemoMeadowZ, kDemoMapFieldColor);
        probe(400.0f, 100.0f, kDemoMapFieldColor);
        probe(512.0f, 512.0f, kDemoMapHillColor);
        probe(1022.0f, 2.0f, kDemoMapHighHillColor);
        // The hut's roof seen from above.
        probe(kDemoHut.x, kDemoHut.z, kDemoRoofColor);
    }
    // The arrow's dot in the middle, clear round it; the markers' discs in the middle.
    probes.push_back({"Rader/arrow_view.tga", 128, 64, 64, kDemoMapArrowColor});
    probes.push_back(
        {"Rader/arrow_view.tga", 128, 64, 64 - kDemoMapArrowReach + 1, kDemoMapArrowColor});
    probes.push_back({"Rader/arrow_view.tga", 128, 64, 64 + kDemoMapArrowRadius + 2, 0});
    probes.push_back({"Rader/arrow_view.tga", 128, 0, 0, 0});
    probes.push_back({"Rader/minimap_icon_monster.tga", 16, 8, 8, kDemoMonsterMarkerColor});
    probes.push_back({"Rader/minimap_icon_pc.tga", 16, 8, 8, kDemoPlayerMarkerColor});
    probes.push_back({"Rader/minimap_icon_armour.tga", 16, 8, 8, kDemoServiceMarkerColor});
    probes.push_back({"Rader/minimap_icon_monster.tga", 16, 0, 0, 0});
    // The radar's toggles stand 13 and 15 apart: each face is clear at its cell's edges, so
    // that none covers its neighbour, and shows a dot of the markers it hides.
    probes.push_back({"Rader/button/main_map_button_party.tga", 16, 8, 8, kDemoPartyMarkerColor});
    probes.push_back({"Rader/button/main_map_button_party.tga", 16, 0, 8, 0});
    probes.push_back({"Rader/button/main_map_button_monster.tga", 16, 15, 8, 0});
    probes.push_back({"Rader/button/main_map_button_pc.tga", 16, 8, 8, kDemoPlayerMarkerColor});
    // The quest marks: a disc of their colour round their sign.
    probes.push_back({"Rader/Radar_queststart.tga", 16, 3, 8, kDemoQuestMarkerColor});
    probes.push_back({"Rader/Radar_questend.tga", 16, 3, 8, kDemoQuestMarkerColor});
    probes.push_back({"Rader/Radar_questlow.tga", 16, 3, 8, kDemoLowQuestMarkerColor});
    probes.push_back({"Rader/Radar_questend.tga", 16, 0, 0, 0});
    // The radar's ring round the window's (104, 104) and its clear middle; the mask opaque on
    // the disc's (96, 91) and clear in its corner.
    const int32_t ring = (kDemoRadarRingInner + kDemoRadarRingOuter) / 2;
    probes.push_back({"Rader/main_map.tga", 256, 104, 104 - ring, kDemoRadarFrameColor});
    probes.push_back({"Rader/main_map.tga", 256, 104, 104, 0});
    probes.push_back({"Rader/main_map_bg.tga", 256, 96, 91, 0xFFFFFFFF});
    probes.push_back({"Rader/main_map_bg.tga", 256, 255, 255, 0});
    for (const Probe& p : probes) {
        const plat::gfx::Image image = Picture(p.picture);
        ASSERT_EQ(static_cast<int32_t>(image.Width()), p.size) << p.picture;
        EXPECT_EQ(TexelAt(image, p.x, p.y), p.colour)
            << p.picture << " at " << p.x << "," << p.y << std::hex << ": "
            << TexelAt(image, p.x, p.y);
    }
}

// Each flat zone's map pictures are its ground in the colour the world draws it there (measured
// on the screen: the grass detail raised by half, times the zone's light). Without the board's
// picture the radar's disc is black, so both must be there; the board draws its picture at its
// own 512 x 512, the radar stretches its own over the whole zone.
TEST_F(DemoMapTest, EachFlatZoneHasMapPicturesOfItsGround) {
    struct Zone {
        int32_t map;
        uint32_t ground;
    };
    for (const Zone& zone : {Zone{velmor::demo::kDemoObeliskZone, 0xFFAEA051u},
                             Zone{velmor::demo::kDemoMarketZone, 0xFF8EC8A3u},
                             Zone{velmor::demo::kDemoGuildHouseZone, 0xFFA1B869u},
                             Zone{velmor::demo::kDemoGuildFieldZone, 0xFF87C869u}}) {
        SCOPED_TRACE(zone.map);
        const plat::gfx::Image board = Picture("MiniMap/" + std::to_string(zone.map) + ".tga");
        ASSERT_EQ(board.Width(), 512u);
        ASSERT_EQ(board.Height(), 512u);
        EXPECT_EQ(TexelAt(board, 0, 0), zone.ground) << std::hex << TexelAt(board, 0, 0);
        EXPECT_EQ(TexelAt(board, 511, 511), zone.ground);
        const plat::gfx::Image radar =
            Picture("MiniMap/MiniMap_" + std::to_string(zone.map) + ".tga");
        ASSERT_GT(radar.Width(), 0u);
        EXPECT_EQ(TexelAt(radar, 0, 0), zone.ground) << std::hex << TexelAt(radar, 0, 0);
        EXPECT_EQ(TexelAt(radar, static_cast<int32_t>(radar.Width()) - 1,
                          static_cast<int32_t>(radar.Height()) - 1),
                  zone.ground);
    }
}

// The map windows draw these pictures at their own size, which the client takes rounded up to
// powers of two: each must be a power of two on both sides, or the window stretches it (the
// filter panel ran off the screen that way). The panel fills its 168 columns and is clear
// beyond them; the zone's names leave the meadow's middle, where the marks stand, clear.
TEST_F(DemoMapTest, PicturesDrawnAtTheirOwnSizeKeepThatSize) {
    const auto powerOfTwo = [](uint32_t n) { return n != 0 && (n & (n - 1)) == 0; };
    for (const char* name :
         {"MiniMap/1.tga", "MiniMap/text/1_USA.tga", "Rader/bottom.tga", "Rader/filter.tga",
          "Rader/text/filter_MainTitle_USA.tga", "Rader/text/filter_01_USA.tga",
          "Rader/text/filter_02_USA.tga", "Rader/text/filter_03_USA.tga",
          "Rader/text/filter_04_USA.tga", "Rader/text/filter_05_USA.tga",
          "Rader/text/filter_06_USA.tga", "Rader/main_map_bg.tga", "Minimap/wm_e1.tga",
          "Minimap/wm_f1.tga"}) {
        const plat::gfx::Image image = Picture(name);
        EXPECT_TRUE(powerOfTwo(image.Width()) && powerOfTwo(image.Height()))
            << name << " is " << image.Width() << " x " << image.Height();
    }
    const plat::gfx::Image panel = Picture("Rader/filter.tga");
    ASSERT_EQ(panel.Width(), 256u);
    EXPECT_EQ(TexelAt(panel, kDemoMapFilterPanelWidth / 2, 256), kDemoMapFrameColor);
    EXPECT_EQ(TexelAt(panel, kDemoMapFilterPanelWidth + 1, 256) >> 24, 0u);
    const plat::gfx::Image names = Picture("MiniMap/text/1_USA.tga");
    ASSERT_EQ(names.Width(), 512u);
    const int32_t meadowX = static_cast<int32_t>(kDemoMeadowX * 512 / kDemoZoneSize);
    const int32_t meadowY = static_cast<int32_t>((kDemoZoneSize - kDemoMeadowZ) * 512 / kDemoZoneSize);
    for (int32_t y = meadowY - 20; y <= meadowY + 20; ++y) {
        for (int32_t x = meadowX - 20; x <= meadowX + 20; ++x) {
            ASSERT_EQ(TexelAt(names, x, y) >> 24, 0u) << "a name over the meadow at " << x << ","
                                                      << y;
        }
    }
}

}  // namespace
