// The practice zone's maps: the map board's zone picture with its names, frame and filter
// panel, the radar's picture, frame, disc mask, buttons and markers (quest marks among them),
// the world map with its one zone, the map command files, the zone's area data, which places
// the NPC's service mark, the town-move window with its scroll's one town, and the war minimap's
// war map, tab, border and marks. Everything is
// drawn in code from the zone's own layout (demo_layout.h), so the maps show the field the
// world file builds.

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "tools/demodata/canvas.h"
#include "tools/demodata/demo_data.h"
#include "tools/demodata/demo_layout.h"
#include "tools/writers/image_writer.h"
#include "tools/writers/map_config_writer.h"
#include "tools/writers/ui_script_writer.h"
#include "tools/writers/world_env_writer.h"

namespace velmor::demo {
namespace {

constexpr int32_t kMarkerSize = 16;
constexpr uint32_t kButtonFace = 0xFF8A7450;
constexpr uint32_t kButtonOver = 0xFFB09670;
constexpr uint32_t kButtonDown = 0xFF6A5A3C;

// A filled disc, blended (a glow whose edge is as sharp as its core).
void Disc(Canvas& c, float cx, float cy, float radius, uint32_t argb) {
    Canvas disc(c.Width(), c.Height());
    disc.Glow(cx, cy, radius, radius, radius + 0.01f, radius + 0.01f, argb);
    for (int32_t y = 0; y < c.Height(); ++y) {
        for (int32_t x = 0; x < c.Width(); ++x) {
            const uint32_t texel = disc.At(x, y);
            if ((texel >> 24) != 0) {
                c.Blend(x, y, x + 1, y + 1, texel);
            }
        }
    }
}

// The whole field, north up, `size` texels for the zone's kDemoZoneSize units: the ground
// texel by texel, then the scenery seen from above and the waystone.
Canvas ZonePicture(int32_t size) {
    const float scale = static_cast<float>(size) / static_cast<float>(kDemoZoneSize);
    Canvas c(size, size);
    for (int32_t py = 0; py < size; ++py) {
        const float z = static_cast<float>(kDemoZoneSize) - (static_cast<float>(py) + 0.5f) / scale;
        for (int32_t px = 0; px < size; ++px) {
            const float x = (static_cast<float>(px) + 0.5f) / scale;
            c.Fill(px, py, px + 1, py + 1, DemoMapGroundColor(x, z));
        }
    }
    const auto at = [&](float x, float z, float& px, float& py) {
        px = x * scale;
        py = (static_cast<float>(kDemoZoneSize) - z) * scale;
    };
    float x = 0, y = 0;
    // The trees' crowns and the rocks, at least two texels across.
    for (const DemoPlacedObject& tree : kDemoTrees) {
        at(tree.x, tree.z, x, y);
        Disc(c, x, y, std::max(2.5f * scale, 1.5f), kDemoLeavesColor);
    }
    for (const DemoPlacedObject& rock : kDemoRocks) {
        at(rock.x, rock.z, x, y);
        Disc(c, x, y, std::max(1.5f * scale, 1.0f), kDemoRockColor);
    }
    // The hut, its roof seen from above.
    at(kDemoHut.x, kDemoHut.z, x, y);
    const auto half = static_cast<int32_t>(std::ceil(3.0f * scale));
    const auto hx = static_cast<int32_t>(x), hy = static_cast<int32_t>(y);
    c.Fill(hx - half, hy - half, hx + half, hy + half, kDemoRoofColor);
    // The east waystone, the town-move scroll's town.
    at(kDemoTownX, kDemoTownZ, x, y);
    const auto stone = static_cast<int32_t>(static_cast<float>(kDemoWaystoneHalf) * scale * 2.0f);
    const auto sx = static_cast<int32_t>(x), sy = static_cast<int32_t>(y);
    c.Fill(sx - stone / 2, sy - stone / 2, sx + stone / 2, sy + stone / 2, kDemoWaystoneColor);
    return c;
}

// A name on a map: light letters on a dark shadow, readable on every ground colour.
void MapName(Canvas& c, plat::gfx::FontFace& face, int32_t x, int32_t baseline,
             std::u32string_view name, uint32_t argb) {
    c.Text(face, x + 1, baseline + 1, name, kDemoMapInkColor);
    c.Text(face, x, baseline, name, argb);
}

// The zone's text layer over the board's picture (512 x 512, clear but for the names): the
// meadow above its disc, the road near the north edge, the waystone beside its square and the
// hills where they rise highest.
Canvas ZoneNames() {
    Canvas c(512, 512);
    const auto face = OpenDemoFont(12, 700);
    if (!face) {
        return c;
    }
    const auto px = [](float x) { return static_cast<int32_t>(x * 512.0f / kDemoZoneSize); };
    const auto py = [](float z) {
        return static_cast<int32_t>((kDemoZoneSize - z) * 512.0f / kDemoZoneSize);
    };
    const int32_t meadow = TextWidth(*face, U"Meadow");
    MapName(c, *face, px(kDemoMeadowX) - meadow / 2, py(kDemoMeadowZ + kDemoMeadowRadius) - 4,
            U"Meadow", kDemoMapTextColor);
    MapName(c, *face, px(kDemoMeadowX + kDemoRoadHalfWidth) + 4, 40, U"North Road",
            kDemoMapTextColor);
    MapName(c, *face, px(kDemoTownX) + kDemoWaystoneHalf, py(kDemoTownZ) + 4, U"East Waystone",
            kDemoMapTextColor);
    MapName(c, *face, 300, 200, U"Ridge Hills", kDemoMapTextColor);
    return c;
}

// The view arrow: a dot in the middle and a wedge toward the top (the facing).
Canvas Arrow() {
    Canvas c(128, 128);
    const float mid = 64.0f;
    const auto r = static_cast<float>(kDemoMapArrowRadius);
    c.Triangle(mid, mid - static_cast<float>(kDemoMapArrowReach), mid - r, mid, mid + r, mid,
               kDemoMapArrowColor);
    Disc(c, mid, mid, r, kDemoMapArrowColor);
    return c;
}

Canvas Marker(uint32_t colour) {
    Canvas c(kMarkerSize, kMarkerSize);
    Disc(c, kMarkerSize / 2.0f, kMarkerSize / 2.0f, static_cast<float>(kDemoMarkerRadius), colour);
    return c;
}

// A strip of button faces, one state in each quarter of its height (normal, pointed at,
// pressed, disabled), each face inset by `inset` texels and carrying the glyph drawn by
// `glyph` (canvas, the face's left, top, width, height, state) when one is given.
Canvas ButtonStrip(int32_t width, int32_t height, int32_t inset = 0,
                   const std::function<void(Canvas&, float, float, float, float, int32_t)>&
                       glyph = nullptr) {
    Canvas c(width, height);
    const int32_t row = height / 4;
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t x0 = inset, y0 = i * row + inset, x1 = width - inset,
                      y1 = (i + 1) * row - inset;
        c.Fill(x0, y0, x1, y1, i == 1 ? kButtonOver : i == 2 ? kButtonDown : kButtonFace);
        c.Frame(x0, y0, x1, y1, 1, 0xFF2A2018);
        if (glyph) {
            glyph(c, static_cast<float>(x0), static_cast<float>(y0),
                  static_cast<float>(x1 - x0), static_cast<float>(y1 - y0), i);
        }
    }
    return c;
}

// Glyphs of the map buttons, in the face's own terms (fractions of its width and height).
void GlyphPlus(Canvas& c, float x, float y, float w, float h, bool minus) {
    const auto ix = [&](float f) { return static_cast<int32_t>(x + w * f); };
    const auto iy = [&](float f) { return static_cast<int32_t>(y + h * f); };
    c.Fill(ix(0.25f), iy(0.44f), ix(0.75f), iy(0.58f), kDemoMapInkColor);
    if (!minus) {
        c.Fill(ix(0.43f), iy(0.25f), ix(0.57f), iy(0.77f), kDemoMapInkColor);
    }
}

// The filter panel's texts (language pictures): each check's name on the row of its box.
void AddFilterTexts(DemoData& data) {
    const auto bold = OpenDemoFont(12, 700);
    const auto plain = OpenDemoFont(12, 400);
    if (!bold || !plain) {
        return;
    }
    const auto heading = [&](const char* name, int32_t width, int32_t height, int32_t baseline,
                             std::u32string_view text) {
        Canvas c(width, height);
        c.Text(*bold, 0, baseline, text, kDemoMapInkColor);
        AddPicture(data, std::string("Rader/text/") + name + "_USA.tga", c);
    };
    heading("filter_MainTitle", 128, 32, 20, U"Map filter");
    heading("filter_01", 128, 16, 12, U"Services");
    heading("filter_02", 128, 16, 12, U"Quests");
    heading("filter_03", 128, 16, 12, U"Areas");
    struct Name {
        int32_t row;  // the check box's row on the panel
        std::u32string_view text;
    };
    const auto names = [&](const char* name, int32_t top, int32_t height,
                           std::initializer_list<Name> rows) {
        Canvas c(128, height);
        for (const Name& n : rows) {
            c.Text(*plain, 0, n.row - top + 12, n.text, kDemoMapInkColor);
        }
        AddPicture(data, std::string("Rader/text/") + name + "_USA.tga", c);
    };
    names("filter_04", 93, 256,
          {{97, U"Potions"},
           {120, U"Warehouses"},
           {143, U"Blacksmiths"},
           {166, U"Portals"},
           {189, U"Goods"},
           {212, U"Weapons"},
           {235, U"Armour"},
           {258, U"Events"}});
    names("filter_05", 309, 128,
          {{309, U"Quest starts"}, {332, U"Quest ends"}, {355, U"Main quests"}, {378, U"Low quests"}});
    names("filter_06", 426, 128,
          {{427, U"Quest targets"},
           {450, U"Monsters below"},
           {473, U"Monsters above"},
           {496, U"Event areas"}});
}

void AddBoardPictures(DemoData& data) {
    AddPicture(data, "MiniMap/1.tga", ZonePicture(512));
    AddPicture(data, "MiniMap/text/1_USA.tga", ZoneNames());
    for (const DemoFlatZone& zone : kDemoFlatZones) {
        AddPicture(data, "MiniMap/" + std::to_string(zone.map) + ".tga",
                   Canvas(512, 512, DemoFlatGroundColor(zone.light)));
    }
    // The frame: the title bar, the two edges and the foot, in the board's 541 x 580. Pictures
    // drawn at their own size are loaded at it rounded up to powers of two: each lies in the
    // top-left corner of such a picture, clear beyond.
    Canvas top(1024, 64);
    top.Fill(0, 0, 541, 43, kDemoMapFrameColor);
    top.Frame(0, 0, 541, 43, 2, kDemoMapRimColor);
    AddPicture(data, "Rader/map_up.tga", top);
    AddPicture(data, "Rader/map_left.tga", Canvas(16, 512, kDemoMapFrameColor));
    AddPicture(data, "Rader/map_right.tga", Canvas(16, 512, kDemoMapFrameColor));
    Canvas bottom(1024, 32);
    bottom.Fill(0, 0, 541, 25, kDemoMapFrameColor);
    bottom.Frame(0, 0, 541, 25, 2, kDemoMapRimColor);
    AddPicture(data, "Rader/bottom.tga", bottom);
    // The filter panel beside the board (168 x 512) and its texts: the title, the three
    // groups' headings and, beside the check boxes, the names of the checks.
    Canvas panel(256, 512);
    panel.Fill(0, 0, kDemoMapFilterPanelWidth, 512, kDemoMapFrameColor);
    panel.Frame(0, 0, kDemoMapFilterPanelWidth, 512, 2, kDemoMapRimColor);
    AddPicture(data, "Rader/filter.tga", panel);
    AddFilterTexts(data);
    AddPicture(data, "Rader/filter_button.tga", ButtonStrip(64, 128));
    // The filter's check boxes use Chat/chat_check.tga, which the option page's pictures add.
    // The world-map buttons: the zone's map (a folded sheet), back (an arrow to the left) and
    // the world (a globe).
    AddPicture(data, "Minimap/wm_button.tga",
               ButtonStrip(32, 128, 0, [](Canvas& c, float x, float y, float w, float h, int32_t) {
                   c.Fill(static_cast<int32_t>(x + w * 0.25f), static_cast<int32_t>(y + h * 0.25f),
                          static_cast<int32_t>(x + w * 0.75f), static_cast<int32_t>(y + h * 0.75f),
                          kDemoMapFrameColor);
                   c.Frame(static_cast<int32_t>(x + w * 0.25f),
                           static_cast<int32_t>(y + h * 0.25f),
                           static_cast<int32_t>(x + w * 0.75f),
                           static_cast<int32_t>(y + h * 0.75f), 2, kDemoMapInkColor);
               }));
    AddPicture(data, "Minimap/wm_button_m.tga",
               ButtonStrip(32, 128, 0, [](Canvas& c, float x, float y, float w, float h, int32_t) {
                   c.Triangle(x + w * 0.25f, y + h * 0.5f, x + w * 0.72f, y + h * 0.22f,
                              x + w * 0.72f, y + h * 0.78f, kDemoMapInkColor);
               }));
    AddPicture(data, "Minimap/wm_button_w.tga",
               ButtonStrip(32, 128, 0, [](Canvas& c, float x, float y, float w, float h, int32_t) {
                   Disc(c, x + w * 0.5f, y + h * 0.5f, w * 0.3f, kDemoWorldSeaColor);
                   Disc(c, x + w * 0.44f, y + h * 0.46f, w * 0.14f, kDemoWorldLandColor);
               }));
}

void AddRadarPictures(DemoData& data) {
    AddPicture(data, "MiniMap/MiniMap_1.tga", ZonePicture(kDemoZoneSize));
    for (const DemoFlatZone& zone : kDemoFlatZones) {
        AddPicture(data, "MiniMap/MiniMap_" + std::to_string(zone.map) + ".tga",
                   Canvas(kDemoFlatRadarPictureSize, kDemoFlatRadarPictureSize,
                          DemoFlatGroundColor(zone.light)));
    }
    // The frame: a ring round the disc and a strip for the buttons under it.
    Canvas frame(256, 256);
    Disc(frame, 104.0f, 104.0f, static_cast<float>(kDemoRadarRingOuter), kDemoRadarFrameColor);
    Canvas hole(256, 256);
    hole.Glow(104.0f, 104.0f, kDemoRadarRingInner, kDemoRadarRingInner, kDemoRadarRingInner + 0.01f,
              kDemoRadarRingInner + 0.01f, 0xFFFFFFFF);
    for (int32_t y = 0; y < 256; ++y) {
        for (int32_t x = 0; x < 256; ++x) {
            if ((hole.At(x, y) >> 24) != 0) {
                frame.Fill(x, y, x + 1, y + 1, 0);
            }
        }
    }
    frame.Fill(0, 198, 202, 226, kDemoRadarFrameColor);
    AddPicture(data, "Rader/main_map.tga", frame);
    Canvas mask(256, 256);
    Disc(mask, 96.0f, 91.0f, static_cast<float>(kDemoRadarDiscRadius), 0xFFFFFFFF);
    AddPicture(data, "Rader/main_map_bg.tga", mask);
    Canvas alarm(256, 256);
    Disc(alarm, 104.0f, 104.0f, static_cast<float>(kDemoRadarRingOuter), 0x60FF2020);
    AddPicture(data, "Rader/main_map_alarm.tga", alarm);
    Canvas rim(8, 12);
    rim.Triangle(4.0f, 0.0f, 0.0f, 12.0f, 8.0f, 12.0f, kDemoPartyMarkerColor);
    AddPicture(data, "Rader/npcarrow.tga", rim);
    // Zoom in (+, the left half) and out (-, the right half).
    Canvas zoom(32, 64);
    const Canvas zoomIn = ButtonStrip(16, 64, 0, [](Canvas& c, float x, float y, float w, float h,
                                                    int32_t) { GlyphPlus(c, x, y, w, h, false); });
    const Canvas zoomOut = ButtonStrip(16, 64, 0, [](Canvas& c, float x, float y, float w, float h,
                                                     int32_t) { GlyphPlus(c, x, y, w, h, true); });
    for (int32_t y = 0; y < 64; ++y) {
        for (int32_t x = 0; x < 16; ++x) {
            zoom.Fill(x, y, x + 1, y + 1, zoomIn.At(x, y));
            zoom.Fill(x + 16, y, x + 17, y + 1, zoomOut.At(x, y));
        }
    }
    AddPicture(data, "Rader/button/main_map_button.tga", zoom);
    // The three toggles, 13 and 15 texels apart: faces of 12 x 12 in the middle of their 16 x 16
    // cells so that they do not overlap, each with a dot of the markers it hides, dimmed while
    // it is checked (the markers hidden).
    for (const auto& [name, colour] :
         {std::pair{"Rader/button/main_map_button_party.tga", kDemoPartyMarkerColor},
          std::pair{"Rader/button/main_map_button_monster.tga", kDemoMonsterMarkerColor},
          std::pair{"Rader/button/main_map_button_pc.tga", kDemoPlayerMarkerColor}}) {
        AddPicture(data, name,
                   ButtonStrip(16, 64, 2,
                               [colour = colour](Canvas& c, float x, float y, float w, float h,
                                                 int32_t state) {
                                   const uint32_t dot =
                                       state == 2 ? (colour & 0x00FFFFFFu) | 0x60000000u : colour;
                                   Disc(c, x + w * 0.5f, y + h * 0.5f, w * 0.28f, dot);
                               }));
    }
}

void AddMarkers(DemoData& data) {
    AddPicture(data, "Rader/arrow_view.tga", Arrow());
    AddPicture(data, "Rader/minimap_icon_monster.tga", Marker(kDemoMonsterMarkerColor));
    AddPicture(data, "Rader/minimap_icon_pc.tga", Marker(kDemoPlayerMarkerColor));
    AddPicture(data, "Rader/minimap_icon_party.tga", Marker(kDemoPartyMarkerColor));
    AddPicture(data, "Rader/Radar_party.tga", Marker(kDemoPartyMarkerColor));
    // The quest marks: a quest offered, one offered far below the player's level, and one to
    // hand in, each a disc with its sign.
    const auto face = OpenDemoFont(12, 700);
    for (const auto& [name, colour, sign] :
         {std::tuple{"Rader/Radar_queststart.tga", kDemoQuestMarkerColor, U"!"},
          std::tuple{"Rader/Radar_questlow.tga", kDemoLowQuestMarkerColor, U"!"},
          std::tuple{"Rader/Radar_questend.tga", kDemoQuestMarkerColor, U"?"}}) {
        Canvas mark = Marker(colour);
        if (face) {
            mark.Text(*face, 8 - TextWidth(*face, sign) / 2, 12, sign, kDemoMapInkColor);
        }
        AddPicture(data, name, mark);
    }
    for (const char* name :
         {"Rader/map_filter_icon_potion.tga", "Rader/map_filter_icon_portal.tga",
          "Rader/map_filter_icon_warehouse.tga", "Rader/map_filter_icon_blacksmith.tga",
          "Rader/minimap_icon_weapon.tga", "Rader/minimap_icon_armour.tga",
          "Rader/minimap_icon_miscellaneous.tga", "Rader/minimap_icon_event.tga"}) {
        AddPicture(data, name, Marker(kDemoServiceMarkerColor));
    }
}

// The world: a continent in the sea with the meadow's region in its middle, two islands, and
// mountains and woods away from the region.
Canvas WorldPicture() {
    struct Blob {
        float x, y, r;
    };
    static constexpr Blob kLand[] = {{260, 240, 150}, {150, 330, 90}, {380, 150, 80},
                                     {330, 360, 70},  {80, 120, 35},  {440, 430, 30}};
    static constexpr Blob kMountains[] = {{390, 140, 34}, {130, 350, 28}, {300, 390, 20}};
    static constexpr Blob kWoods[] = {{180, 120, 22}, {370, 260, 18}, {90, 300, 20}};
    Canvas c(512, 512, kDemoWorldSeaColor);
    for (const Blob& b : kLand) {
        Disc(c, b.x, b.y, b.r + 8.0f, kDemoWorldShoalColor);
    }
    for (const Blob& b : kLand) {
        Disc(c, b.x, b.y, b.r, kDemoWorldLandColor);
    }
    for (const Blob& b : kMountains) {
        Disc(c, b.x, b.y, b.r, kDemoWorldMountainColor);
    }
    for (const Blob& b : kWoods) {
        Disc(c, b.x, b.y, b.r, kDemoWorldWoodColor);
    }
    return c;
}

void AddWorldMap(DemoData& data) {
    AddPicture(data, "Minimap/wm_map.tga", WorldPicture());
    const auto bold = OpenDemoFont(12, 700);
    // The letters over the board's world map: the seas' names.
    Canvas letters(512, 512);
    Canvas warning(512, 32, 0xC0802020);
    // The meadow's label, shown while the mouse is on its region: its name on a banner.
    Canvas label(512, 64);
    label.Fill(176, 6, 336, 30, 0xE0D8C8A0);
    label.Frame(176, 6, 336, 30, 2, kDemoMapRimColor);
    Canvas translucency(128, 64);
    if (bold) {
        MapName(letters, *bold, 24, 40, U"Western Sea", kDemoMapTextColor);
        MapName(letters, *bold, 340, 500, U"Sea of Mists", kDemoMapTextColor);
        warning.Text(*bold, 12, 21, U"That land is closed to you.", 0xFFFFFFFF);
        const int32_t width = TextWidth(*bold, U"Practice Meadow");
        label.Text(*bold, 256 - width / 2, 23, U"Practice Meadow", kDemoMapInkColor);
        // Beside the board's translucency box at (16, 16).
        translucency.Text(*bold, 36, 29, U"Translucent", kDemoMapInkColor);
    }
    AddPicture(data, "Minimap/wm_letter.tga", letters);
    AddPicture(data, "Minimap/wm_warning.tga", warning);
    AddPicture(data, "Minimap/wm_f1.tga", label);
    AddPicture(data, "Minimap/wm_translucency_USA.tga", translucency);
    // The region's highlight (the town move's region button too): a bright rim round the
    // region and a light veil over it, in the top-left of a 128 x 128 picture.
    const int32_t side = kDemoWorldZoneRight - kDemoWorldZoneLeft + 1;
    Canvas highlight(128, 128);
    highlight.Fill(0, 0, side, side, kDemoWorldVeilColor);
    highlight.Fill(0, 0, side, kDemoWorldRimWidth, kDemoWorldHighlightColor);
    highlight.Fill(0, side - kDemoWorldRimWidth, side, side, kDemoWorldHighlightColor);
    highlight.Fill(0, 0, kDemoWorldRimWidth, side, kDemoWorldHighlightColor);
    highlight.Fill(side - kDemoWorldRimWidth, 0, side, side, kDemoWorldHighlightColor);
    AddPicture(data, "Minimap/wm_e1.tga", highlight);
    test::WorldMapZoneSpec meadow;
    meadow.mapNum = kDemoZone;
    meadow.left = kDemoWorldZoneLeft;
    meadow.top = kDemoWorldZoneTop;
    meadow.right = kDemoWorldZoneRight;
    meadow.bottom = kDemoWorldZoneBottom;
    meadow.imageX = kDemoWorldZoneLeft;
    meadow.imageY = kDemoWorldZoneTop;
    data.archiveFiles.push_back(
        {"WorldMap.cfg", test::TextBytes(test::WriteWorldMapCfg({meadow}))});
    data.archiveFiles.push_back(
        {"Dungeon_MiniMap.cfg", test::TextBytes(test::WriteDungeonMapCfg({}))});
}

// The zone's area data: no monster areas, and the merchant (kind 1) where the practice server
// places it, so that the maps mark its service.
void AddAreaData(DemoData& data) {
    test::AreaDataSpec spec;
    test::AreaNpcPlacementSpec npc;
    npc.kind = 1;
    npc.index = kDemoMerchantTypeId;
    npc.points = {{kDemoMerchantX, kDemoMeadowHeight, kDemoMerchantZ}};
    spec.placements = {npc};
    data.archiveFiles.push_back(
        {"World/" + std::to_string(kDemoZone) + ".svmap", test::WriteAreaData(spec)});
}

// The town-move window: a panel with its title bar and close button, the world map (the world
// picture; the window adds the meadow's region button from WorldMap.cfg) and the local map and
// its label in the same place, hidden until a region is opened, and the warning of a closed
// region.
test::UiScript TownMoveScript() {
    const auto image = [](test::ScriptNode& view, const char* folder, const char* file) {
        view.Option("Image", file).children.back().Attr("path", folder);
    };
    const auto area = [](int32_t x, int32_t y, int32_t w, int32_t h) {
        return std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," +
               std::to_string(h);
    };
    const int32_t width = kDemoTownMoveMapX * 2 + 512;
    const int32_t height = kDemoTownMoveMapY + 512 + 20;
    test::ScriptNode root = test::ScriptView("VIEW", "TownMoveRoot",
                                             area(kDemoTownMoveX, kDemoTownMoveY, width, height));
    image(root, "data/interface/GeneralTownMove", "panel.tga");
    test::ScriptNode top = test::ScriptView("VIEW", "Backgrond_Top", area(0, 0, width, 32));
    image(top, "data/interface/GeneralTownMove", "title.tga");
    root.Add(top);
    test::ScriptNode close =
        test::ScriptView("BUTTON", "Close_Button", area(width - 30, 5, 22, 22));
    image(close, "data/interface/GeneralTownMove", "close.tga");
    root.Add(close);
    const std::string map = area(kDemoTownMoveMapX, kDemoTownMoveMapY, 512, 512);
    test::ScriptNode world = test::ScriptView("VIEW", "World_Map", map);
    image(world, "data/interface/Minimap", "wm_map.tga");
    root.Add(world);
    root.Add(test::ScriptView("VIEW", "Local_Map", map).Option("Visible", "FALSE"));
    root.Add(test::ScriptView("VIEW", "Local_Map_Text", map).Option("Visible", "FALSE"));
    test::ScriptNode closed = test::ScriptView(
        "VIEW", "World_Map_Transable", area(kDemoTownMoveMapX, kDemoTownMoveMapY + 480, 512, 32));
    image(closed, "data/interface/Minimap", "wm_warning.tga");
    root.Add(closed.Option("Visible", "FALSE"));
    root.Add(test::ScriptView("TEXTVIEW", "Map_Title", area(width / 2 - 60, 8, 120, 18))
                 .Option("TextColor", "[43, 18, 0, 255]"));
    test::UiScript script;
    script.containerId = "GeneralMoveTown_Container";
    script.containerType = "UI";
    script.views.push_back(root);
    return script;
}

// The scroll's town: its click square on the local map, relative to the window's corner.
std::string TownMoveData() {
    const int32_t x = kDemoTownMoveMapX + static_cast<int32_t>(kDemoTownX * 512 / kDemoZoneSize);
    const int32_t y = kDemoTownMoveMapY +
                      static_cast<int32_t>((kDemoZoneSize - kDemoTownZ) * 512 / kDemoZoneSize);
    const int32_t side = 2 * kDemoWaystoneHalf;
    return "<?xml version=\"1.0\" ?>\n<CONTENTS>\n  <MOVETOWN_SCROLL MoveTownId=\"" +
           std::to_string(kDemoTownScrollId) + "\" UseType=\"" +
           std::to_string(kDemoTownScrollType) + "\" UseTypeID=\"" +
           std::to_string(kDemoTownScrollTypeId) + "\">\n    <MoveTownInfo ID=\"" +
           std::to_string(kDemoTownId) + "\" MapID=\"" + std::to_string(kDemoZone) +
           "\" TownTitleNum=\"" + std::to_string(kDemoTownNameMessage) + "\">[" +
           std::to_string(x - kDemoWaystoneHalf) + ", " + std::to_string(y - kDemoWaystoneHalf) +
           ", " + std::to_string(side) + ", " + std::to_string(side) +
           "]</MoveTownInfo>\n  </MOVETOWN_SCROLL>\n</CONTENTS>\n";
}

void AddTownMove(DemoData& data) {
    AddPicture(data, "GeneralTownMove/panel.tga", Canvas(8, 8, kDemoTownMoveColor));
    AddPicture(data, "GeneralTownMove/title.tga", Canvas(8, 8, kDemoMapFrameColor));
    Canvas close(22, 22, kButtonFace);
    close.Frame(0, 0, 22, 22, 2, 0xFF2A2018);
    AddPicture(data, "GeneralTownMove/close.tga", close);
    AddUiScript(data, "GeneralTownMove", TownMoveScript());
    const std::string towns = TownMoveData();
    data.archiveFiles.push_back({"GeneralMoveTowns_Client.xml", {towns.begin(), towns.end()}});
    // The scroll's icon: its group's whole atlas.
    const Canvas icon(128, 512, kDemoScrollIconColor);
    data.archiveFiles.push_back(
        {"interface/icon/" + std::to_string(kDemoTownScrollType) + ".dds",
         test::WriteDds(test::DdsKind::A8R8G8B8, 128, 512,
                        {test::DdsTexelBytes(test::DdsKind::A8R8G8B8, icon.Texels())})});
}

// The war minimap: the tab strip, the zone's war map with its grid, the border round the map,
// the player's arrow, the leaders' marks and the ping.
void AddWarMap(DemoData& data) {
    Canvas tab(64, 512);
    for (int32_t column = 0; column < 2; ++column) {
        const int32_t x0 = column * 32;
        for (int32_t row = 0; row < 4; ++row) {
            const int32_t y0 = row * 128;
            const uint32_t face = row == 1 ? kButtonOver : row == 2 ? kButtonDown : kDemoWarTabColor;
            tab.Fill(x0 + 2, y0 + 2, x0 + 30, y0 + 126, face);
            tab.Frame(x0 + 2, y0 + 2, x0 + 30, y0 + 126, 2, kDemoMapRimColor);
            // Expand points left (the map comes out of the edge), collapse right.
            const float tip = static_cast<float>(x0) + (column == 0 ? 9.0f : 23.0f);
            const float back = static_cast<float>(x0) + (column == 0 ? 23.0f : 9.0f);
            tab.Triangle(tip, static_cast<float>(y0) + 64.0f, back, static_cast<float>(y0) + 50.0f,
                         back, static_cast<float>(y0) + 78.0f, kDemoMapInkColor);
        }
    }
    AddPicture(data, "Rader/button/party_Map_Btn.tga", tab);

    Canvas war = ZonePicture(512);
    for (int32_t at = kDemoWarGridStep; at < 512; at += kDemoWarGridStep) {
        war.Blend(at - kDemoWarGridWidth / 2, 0, at + kDemoWarGridWidth / 2, 512,
                  kDemoWarGridColor);
        war.Blend(0, at - kDemoWarGridWidth / 2, 512, at + kDemoWarGridWidth / 2,
                  kDemoWarGridColor);
    }
    AddPicture(data, "MiniMap/war_" + std::to_string(kDemoZone) + ".tga", war);

    // The border's map lies at (7, 8) of the image, 192 x 192.
    Canvas border(256, 256);
    border.Frame(7 - kDemoWarBorderWidth, 8 - kDemoWarBorderWidth, 199 + kDemoWarBorderWidth,
                 200 + kDemoWarBorderWidth, kDemoWarBorderWidth, kDemoMapRimColor);
    AddPicture(data, "Rader/party_MapBorder.tga", border);

    Canvas arrow(32, 32);
    arrow.Triangle(16.0f, 2.0f, 8.0f, 18.0f, 24.0f, 18.0f, kDemoMapArrowColor);
    Disc(arrow, 16.0f, 18.0f, 6.0f, kDemoMapArrowColor);
    AddPicture(data, "Rader/arrow.tga", arrow);
    AddPicture(data, "Rader/Radar_Leader.tga", Marker(kDemoLeaderMarkerColor));
    AddPicture(data, "Rader/Radar_SubLeader.tga", Marker(kDemoSubLeaderMarkerColor));

    Canvas centre(16, 16);
    Disc(centre, 8.0f, 8.0f, 4.0f, kDemoPingColor);
    AddPicture(data, "Rader/party_wavelength.tga", centre);
    Canvas ring(64, 64);
    Disc(ring, 32.0f, 32.0f, 31.0f, kDemoPingColor);
    Canvas inside(64, 64);
    inside.Glow(32.0f, 32.0f, 31.0f - kDemoPingRingWidth, 31.0f - kDemoPingRingWidth,
                31.01f - kDemoPingRingWidth, 31.01f - kDemoPingRingWidth, 0xFFFFFFFF);
    for (int32_t y = 0; y < 64; ++y) {
        for (int32_t x = 0; x < 64; ++x) {
            if ((inside.At(x, y) >> 24) != 0) {
                ring.Fill(x, y, x + 1, y + 1, 0);
            }
        }
    }
    // The ring lies in the interface folder itself, its name with a blank.
    AddPicture(data, "party_ wavelength_2.tga", ring);
}

}  // namespace

void AddZoneMaps(DemoData& data) {
    AddBoardPictures(data);
    AddRadarPictures(data);
    AddMarkers(data);
    AddWorldMap(data);
    AddAreaData(data);
    AddTownMove(data);
    AddWarMap(data);
}

}  // namespace velmor::demo
