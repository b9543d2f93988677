// The map part of the demo's world road: the pilot opens the map board by its key (the zone's
// picture and the player's mark on it), closes it, and pictures the radar, which shows the
// zone around the player with the monsters, the NPC's service and the other players marked.
// The probes stand where the demo data drew each thing and where the practice server placed
// each one. (Named as the OpenGL tests are: the leak checker cannot follow the software GL
// driver's threads.)

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/road.h"
#include "tests/support/picture_compare.h"
#include "tests/support/temp_dir.h"
#include "tools/demodata/demo_layout.h"
#include "tools/testserver/practice_server.h"
#include "tools/testserver/world_map.h"
#include "tools/testserver/world_road.h"

namespace {

using namespace velmor::e2e;
using velmor::practice::PracticeOptions;
using velmor::practice::PracticeServer;
using velmor::test::ChannelDistance;
using velmor::test::TempDir;
namespace demo = velmor::demo;
namespace road = velmor::practice;

// The zone picture's pixel of a world point (the board shows kDemoZoneSize units on 512).
int MapPixel(float world) {
    return static_cast<int>(std::lround(world * 512.0f / demo::kDemoZoneSize));
}

// A marker the pilot reported on the radar: what, its centre on the screen.
struct RadarMark {
    std::string what;
    int x = 0, y = 0;
    float worldX = 0, worldZ = 0;
};

std::vector<RadarMark> RadarMarks(const std::string& output) {
    std::vector<RadarMark> marks;
    size_t at = 0;
    while ((at = output.find("demo pilot: radar marks ", at)) != std::string::npos) {
        const size_t end = output.find('\n', at);
        const std::string line = output.substr(at, end - at);
        char what[32] = {};
        unsigned id = 0;
        RadarMark mark;
        if (std::sscanf(line.c_str(), "demo pilot: radar marks %31s %u at %d, %d (world %f, %f)",
                        what, &id, &mark.x, &mark.y, &mark.worldX, &mark.worldZ) == 6) {
            mark.what = what;
            marks.push_back(mark);
        }
        at = end;
    }
    return marks;
}

uint32_t MarkColour(const std::string& what) {
    if (what == "monster") {
        return demo::kDemoMonsterMarkerColor;
    }
    if (what == "service") {
        return demo::kDemoServiceMarkerColor;
    }
    return demo::kDemoPlayerMarkerColor;
}

// The town move: the scroll read from the bags opens the town-move window on its world map (the
// meadow's region over the sea), the region opens the local map (the zone's picture with the
// waystone), the waystone's click asks, OK sends the request; the server carries the player to
// the waystone, the window closes, the chat says so and the radar shows the waystone under the
// player.
void ExpectTownMove(const PracticeServer& server, const std::string& output, pid_t client,
                    const std::string& shots) {
    using namespace demo;
    const std::string reading =
        WaitForOutput(output, "demo pilot: reading the town-move scroll", client);
    EXPECT_EQ(reading, "demo pilot: reading the town-move scroll of bag " +
                           std::to_string(kDemoTownScrollBag) + ", slot " +
                           std::to_string(kDemoTownScrollSlot))
        << velmor::test::ReadFileText(output);
    const int mapX = kDemoTownMoveX + kDemoTownMoveMapX, mapY = kDemoTownMoveY + kDemoTownMoveMapY;
    Shot world;
    ASSERT_TRUE(WaitForNamedShot(shots, "town-move-world", world))
        << velmor::test::ReadFileText(output);
    const int regionX = mapX + kDemoWorldZoneLeft;
    const int regionY = mapY + (kDemoWorldZoneTop + kDemoWorldZoneBottom) / 2;
    ExpectProbes(
        world,
        {
            {"the sea", mapX + 40, mapY + 40, kDemoWorldSeaColor},
            {"the sea", mapX + 470, mapY + 470, kDemoWorldSeaColor},
            {"the meadow's region's rim", regionX + 1, regionY, kDemoWorldHighlightColor},
            {"the land round the region", regionX - 20, regionY, kDemoWorldLandColor},
            {"the window's title bar", kDemoTownMoveX + 20, kDemoTownMoveY + 16,
             kDemoMapFrameColor},
            {"the window's panel", kDemoTownMoveX + 8, kDemoTownMoveY + 300, kDemoTownMoveColor},
        },
        6);

    EXPECT_FALSE(WaitForOutput(output, "demo pilot: town move: region 1 opened", client).empty())
        << velmor::test::ReadFileText(output);
    Shot local;
    ASSERT_TRUE(WaitForNamedShot(shots, "town-move-local", local))
        << velmor::test::ReadFileText(output);
    const int stoneX = mapX + MapPixel(kDemoTownX);
    const int stoneY = mapY + MapPixel(kDemoZoneSize - kDemoTownZ);
    ExpectProbes(local,
                 {
                     {"the waystone", stoneX, stoneY, kDemoWaystoneColor},
                     {"the meadow", mapX + MapPixel(kDemoMeadowX) - 15,
                      mapY + MapPixel(kDemoZoneSize - kDemoMeadowZ) - 15, kDemoMapMeadowColor},
                     {"the hills", mapX + 256, mapY + 256, kDemoMapHillColor},
                     {"the road", mapX + MapPixel(kDemoMeadowX),
                      mapY + MapPixel(kDemoZoneSize - 900.0f), kDemoMapRoadColor},
                 },
                 6);
    EXPECT_LE(NearestIn(local, stoneX + kDemoWaystoneHalf, stoneY - 8, stoneX + 60, stoneY + 4,
                        kDemoMapTextColor),
              8u)
        << "the waystone's name beside it on the local map";
    EXPECT_EQ(WaitForOutput(output, "demo pilot: town move: asked", client),
              "demo pilot: town move: asked \"Travel to East Waystone?\"");
    // The question's box, 290 x 172 in the middle of the screen: framed on the left, the top and
    // the bottom, its face going on to its right edge; its text's one line and, below it, clear
    // rows above the OK and Cancel buttons (25 pixels above the bottom).
    Shot confirm;
    ASSERT_TRUE(WaitForNamedShot(shots, "town-move-confirm", confirm))
        << velmor::test::ReadFileText(output);
    const int boxX = confirm.width / 2 - kDemoMessageBoxWidth / 2;
    const int boxY = confirm.height / 2 - kDemoMessageBoxHeight / 2;
    ExpectProbes(confirm,
                 {
                     {"the box's left edge", boxX, boxY + 86, kPanelBorderColor},
                     {"the box's face at its right edge", boxX + kDemoMessageBoxWidth - 1,
                      boxY + 86, kDemoMessageBoxColor},
                     {"the box's bottom edge", boxX + 20, boxY + kDemoMessageBoxHeight - 1,
                      kPanelBorderColor},
                     {"the box near its right edge", boxX + kDemoMessageBoxWidth - 8, boxY + 40,
                      kDemoMessageBoxColor},
                     {"the box under its text, over OK", boxX + 57 + 40, boxY + 172 - 25 - 28 - 3,
                      kDemoMessageBoxColor},
                 },
                 6);
    EXPECT_LE(NearestIn(confirm, boxX + 29, boxY + 31, boxX + 261, boxY + 114, 0xFFFFFFFF), 40u)
        << "the question's text";

    // The server's side: the request, then the move to the town.
    EXPECT_FALSE(WaitForLogLine(server, "game 0x0250 SendTownMove_Op0250").empty());
    char moved[128];
    std::snprintf(moved, sizeof moved,
                  "# game: town move to East Waystone, the player at %.1f, %.1f", road::kRoadTownX,
                  road::kRoadTownZ);
    EXPECT_FALSE(WaitForLogLine(server, moved).empty());
    EXPECT_FALSE(
        WaitForOutput(output, "demo pilot: chat The scroll carried you to the waystone.", client)
            .empty());
    const std::string carried =
        WaitForOutput(output, "demo pilot: town move: carried from ", client);
    char expected[128];
    std::snprintf(expected, sizeof expected,
                  "demo pilot: town move: carried from %.1f, %.1f to %.1f, %.1f", road::kRoadStartX,
                  road::kRoadStartZ, road::kRoadTownX, road::kRoadTownZ);
    EXPECT_EQ(carried, expected) << velmor::test::ReadFileText(output);
    EXPECT_FLOAT_EQ(kDemoTownX, road::kRoadTownX);
    EXPECT_FLOAT_EQ(kDemoTownZ, road::kRoadTownZ);

    // The window is gone; the radar's disc shows the waystone under the player (its own point
    // lies 1 left of and 12 below the markers' centre).
    Shot arrived;
    ASSERT_TRUE(WaitForNamedShot(shots, "town-moved", arrived))
        << velmor::test::ReadFileText(output);
    EXPECT_GT(
        ChannelDistance(arrived.At(kDemoTownMoveX + 8, kDemoTownMoveY + 300), kDemoTownMoveColor),
        40u)
        << "the town-move window closed";
    const int radarX = kScreenWidth - 208, radarY = 7;
    EXPECT_LE(NearestIn(arrived, radarX + 103 - 2, radarY + 116, radarX + 103 + 2, radarY + 116 + 4,
                        kDemoWaystoneColor),
              8u)
        << "the waystone under the player on the radar";

    // The teleport moves the game's near distance to 1.0: the own name tag over the player
    // (white, or green for a party member; the guild's name stands above it) still stands whole,
    // its letters their full height rather than cut off by the ground behind them.
    int top = arrived.height, bottom = -1;
    for (int y = 270; y < 310; ++y) {
        for (int x = 470; x < 555; ++x) {
            const uint32_t p = arrived.At(x, y);
            const int r = static_cast<int>((p >> 16) & 0xFF), g = static_cast<int>((p >> 8) & 0xFF),
                      b = static_cast<int>(p & 0xFF);
            const bool green = g >= 150 && r <= 110 && b <= 110 && g - r >= 80;
            const int least = std::min({r, g, b}), most = std::max({r, g, b});
            const bool white = least >= 190 && most - least <= 24;  // the meadow is no grey
            if (green || white) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    ASSERT_GE(bottom, 0) << "the own name tag over the player";
    EXPECT_GE(bottom - top + 1, 8) << "the own name tag's letters are cut at row " << bottom;
}

// The zone's map part of the road, alone right after the arrival: the player stands where the
// server put it, facing north.
TEST(GlDemoMapTest, TheMapBoardAndTheRadarShowTheZoneAndAScrollCarriesThePlayer) {
    WorldRoadRun run("map,townmove");
    ASSERT_TRUE(run.Started());

    // The map board: the zone's picture 16 right of and 43 below its corner, the player's mark
    // where the server placed the player.
    const std::string board = WaitForOutput(run.output, "demo pilot: map board at ", run.client);
    ASSERT_FALSE(board.empty()) << velmor::test::ReadFileText(run.output);
    int boardX = 0, boardY = 0, zone = 0, pictureX = 0, pictureY = 0, markX = 0, markY = 0;
    float playerX = 0, playerZ = 0;
    ASSERT_EQ(std::sscanf(board.c_str(),
                          "demo pilot: map board at %d, %d: zone %d picture at %d, %d, player at "
                          "%f, %f marked at %d, %d",
                          &boardX, &boardY, &zone, &pictureX, &pictureY, &playerX, &playerZ, &markX,
                          &markY),
              9)
        << board;
    EXPECT_EQ(zone, demo::kDemoZone);
    EXPECT_EQ(pictureX, boardX + 16);
    EXPECT_EQ(pictureY, boardY + 43);
    EXPECT_FLOAT_EQ(playerX, road::kRoadStartX);
    EXPECT_FLOAT_EQ(playerZ, road::kRoadStartZ);
    EXPECT_EQ(markX, pictureX + MapPixel(road::kRoadStartX));
    EXPECT_EQ(markY, pictureY + MapPixel(demo::kDemoZoneSize - road::kRoadStartZ));

    Shot map;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "map-board", map))
        << velmor::test::ReadFileText(run.output);
    const int meadowX = pictureX + MapPixel(demo::kDemoMeadowX);
    const int meadowY = pictureY + MapPixel(demo::kDemoZoneSize - demo::kDemoMeadowZ);
    ExpectProbes(
        map,
        {
            {"the hills in the picture's middle", pictureX + 256, pictureY + 256,
             demo::kDemoMapHillColor},
            {"the field east of the meadow", pictureX + MapPixel(400.0f),
             pictureY + MapPixel(demo::kDemoZoneSize - 100.0f), demo::kDemoMapFieldColor},
            {"the road north of the meadow", pictureX + MapPixel(demo::kDemoMeadowX),
             pictureY + MapPixel(demo::kDemoZoneSize - 900.0f), demo::kDemoMapRoadColor},
            {"the meadow", meadowX + 15, meadowY - 15, demo::kDemoMapMeadowColor},
            {"the lake", pictureX + MapPixel(demo::kDemoLakeX),
             pictureY + MapPixel(demo::kDemoZoneSize - demo::kDemoLakeZ), demo::kDemoMapLakeColor},
            {"the player's mark", markX, markY, demo::kDemoMapArrowColor},
            {"the frame's title bar", boardX + 60, boardY + 8, demo::kDemoMapFrameColor},
            {"the frame's left edge", boardX + 8, boardY + 300, demo::kDemoMapFrameColor},
        },
        6);
    // The merchant's service marked where the area data places it (it sells armour: the demo
    // turns their filter on).
    const int serviceX = pictureX + MapPixel(demo::kDemoMerchantX);
    const int serviceY = pictureY + MapPixel(demo::kDemoZoneSize - demo::kDemoMerchantZ);
    EXPECT_LE(NearestIn(map, serviceX - 6, serviceY - 6, serviceX + 6, serviceY + 6,
                        demo::kDemoServiceMarkerColor),
              6u)
        << "the NPC's service near " << serviceX << "," << serviceY;

    // The zone's names over the picture: the waystone's beside its square.
    const int nameX = pictureX + MapPixel(demo::kDemoTownX) + demo::kDemoWaystoneHalf;
    const int nameY = pictureY + MapPixel(demo::kDemoZoneSize - demo::kDemoTownZ);
    EXPECT_LE(NearestIn(map, nameX, nameY - 8, nameX + 60, nameY + 4, demo::kDemoMapTextColor), 8u)
        << "the waystone's name right of " << nameX << "," << nameY;

    // The filter panel right of the board and 68 below its top, whole on the screen: its
    // parchment, and its right edge's rim 168 from its left.
    const int panelX = boardX + 541, panelY = boardY + 68;
    EXPECT_LE(panelX + demo::kDemoMapFilterPanelWidth, demo::kScreenWidth);
    ExpectProbes(map,
                 {
                     {"the filter panel", panelX + 150, panelY + 256, demo::kDemoMapFrameColor},
                     {"the filter panel's right rim", panelX + demo::kDemoMapFilterPanelWidth - 1,
                      panelY + 256, demo::kDemoMapRimColor},
                 },
                 6);

    // Closed again by its key.
    EXPECT_FALSE(WaitForOutput(run.output, "demo pilot: map board closed", run.client).empty())
        << velmor::test::ReadFileText(run.output);

    // The radar: its frame's ring, the ground under the player on the disc (the player's own
    // point lies 1 left of and 12 below the centre the markers go round), and each marker where
    // the server placed its thing, in its colour.
    const std::string radarLine = WaitForOutput(run.output, "demo pilot: radar at ", run.client);
    ASSERT_FALSE(radarLine.empty()) << velmor::test::ReadFileText(run.output);
    int radarX = 0, radarY = 0, radarZone = 0, centreX = 0, centreY = 0;
    float zoom = 0;
    ASSERT_EQ(
        std::sscanf(radarLine.c_str(),
                    "demo pilot: radar at %d, %d: zone %d, player at %f, %f, zoom %f, "
                    "centre %d, %d",
                    &radarX, &radarY, &radarZone, &playerX, &playerZ, &zoom, &centreX, &centreY),
        8)
        << radarLine;
    EXPECT_EQ(radarZone, demo::kDemoZone);
    EXPECT_EQ(radarX, demo::kScreenWidth - 208);
    EXPECT_EQ(radarY, 7);
    // The pilot zoomed in to the least zoom first: a world unit is a pixel.
    EXPECT_FALSE(
        WaitForOutput(run.output, "demo pilot: radar zoomed in to 0.50", run.client).empty());
    EXPECT_FLOAT_EQ(zoom, 0.5f);
    Shot radar;
    ASSERT_TRUE(WaitForNamedShot(run.shots, "radar", radar))
        << velmor::test::ReadFileText(run.output);
    const int ring = (demo::kDemoRadarRingInner + demo::kDemoRadarRingOuter) / 2;
    for (const auto& [x, y] :
         {std::pair{centreX, centreY - ring}, std::pair{centreX - ring, centreY},
          std::pair{centreX + ring, centreY}}) {
        EXPECT_LE(ChannelDistance(radar.At(x, y), demo::kDemoRadarFrameColor), 6u)
            << "the radar's ring at " << x << "," << y << std::hex << ": " << radar.At(x, y);
    }
    EXPECT_LE(NearestIn(radar, radarX + 103 - 2, radarY + 116 - 2, radarX + 103 + 2,
                        radarY + 116 + 2, demo::DemoMapGroundColor(playerX, playerZ)),
              8u)
        << "the ground under the player on the disc (the road through the meadow)";
    EXPECT_LE(ChannelDistance(radar.At(centreX, centreY), demo::kDemoMapArrowColor), 6u)
        << "the view arrow on the centre" << std::hex << ": " << radar.At(centreX, centreY);

    // A marker's probe: its disc's point farthest from the centre (clear of the view arrow),
    // unless a marker drawn after it covers that point.
    const std::vector<RadarMark> marks = RadarMarks(velmor::test::ReadFileText(run.output));
    bool monster = false, service = false;
    for (size_t i = 0; i < marks.size(); ++i) {
        const RadarMark& m = marks[i];
        // Where the server put it: the zoom's share of a 512-pixel map of the zone, to within a
        // pixel (the pilot prints the places to a tenth of a unit; the walker stands anywhere).
        const float pixels = 512.0f / demo::kDemoZoneSize / zoom;
        EXPECT_NEAR(m.x, centreX + static_cast<int>(std::lround((m.worldX - playerX) * pixels)), 1)
            << m.what;
        EXPECT_NEAR(m.y, centreY - static_cast<int>(std::lround((m.worldZ - playerZ) * pixels)), 1)
            << m.what;
        const float dx = static_cast<float>(m.x - centreX), dy = static_cast<float>(m.y - centreY);
        const float length = std::sqrt(dx * dx + dy * dy);
        if (length < 1.0f) {
            continue;
        }
        const int reach = demo::kDemoMarkerRadius - 2;
        const int probeX = m.x + static_cast<int>(std::lround(dx / length * reach));
        const int probeY = m.y + static_cast<int>(std::lround(dy / length * reach));
        bool covered =
            std::hypot(probeX - centreX, probeY - centreY) <= demo::kDemoMapArrowReach + 2;
        for (size_t later = i + 1; later < marks.size(); ++later) {
            covered = covered || std::hypot(probeX - marks[later].x, probeY - marks[later].y) <=
                                     demo::kDemoMarkerRadius + 2;
        }
        if (covered) {
            continue;
        }
        // Within a pixel: a walker may have moved on by one between the picture and the report.
        EXPECT_LE(
            NearestIn(radar, probeX - 1, probeY - 1, probeX + 1, probeY + 1, MarkColour(m.what)),
            6u)
            << m.what << " at " << probeX << "," << probeY << std::hex << ": "
            << radar.At(probeX, probeY);
        monster = monster || m.what == "monster";
        service = service || m.what == "service";
    }
    EXPECT_TRUE(monster) << "a monster probed on the radar";
    EXPECT_TRUE(service) << "the NPC's service probed on the radar";

    ExpectTownMove(run.server, run.output, run.client, run.shots);

    EXPECT_EQ(WaitExit(run.client, kDeadline), 0) << velmor::test::ReadFileText(run.output);
    ASSERT_TRUE(run.server.WaitDone(10s));
    const std::vector<std::string> requests = Requests(run.server);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "game 0x0250 SendTownMove_Op0250"), 1)
        << testing::PrintToString(requests);
}

}  // namespace
