#pragma once
// The map board on the record device over a window harness: a 1024 x 768 screen, an archive of
// solid interface images (the board's frame, markers and world map, the zone pictures of maps
// 12 and 30) with the world map files a test chooses, CONFIG.INI in the test's folder, the
// captions as "M<id>", a 1024 field as map 12 and the player standing on it.
//
// Quads() names each textured quad drawn since the mark by the board's image it came from.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/program/program_state.h"
#include "app/settings/settings.h"
#include "state/game_data.h"
#include "tables/text/system_message.h"
#include "tests/support/window_harness.h"
#include "tests/ui/framework/ui_fixture.h"
#include "tests/ui/map/map_window_fixture.h"
#include "tests/ui/map/named_quads.h"
#include "tools/writers/map_config_writer.h"
#include "ui/map/map_board.h"
#include "ui/map/map_filters.h"
#include "world/world_area_data.h"
#include "world/world_mgr.h"

namespace map_test {

using velmor::test::DungeonScaleSpec;
using velmor::test::WorldMapZoneSpec;

class MapBoardTest : public MapWindowTest {
protected:
    // The zones and dungeons the archive's files hold; no zone file when `zones` is empty.
    virtual std::vector<WorldMapZoneSpec> WorldZones() {
        return {{0, 12, 100, 100, 199, 199, 90, 95}, {1, 30, 200, 100, 299, 199, 0, 0},
                {2, 31, 300, 100, 399, 199, 0, 0}, {0, 40, 100, 300, 199, 399, 0, 0}};
    }
    virtual std::vector<DungeonScaleSpec> DungeonScales() { return {{30, 600, 700}}; }
    // Further files of the test's own.
    virtual void AddMapFiles(VelmorAsset::ArchiveWriter& writer) { (void)writer; }

    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        const auto solid = [](int w, int h) {
            return velmor::test::WriteTga(w, h, velmor::test::SolidTexels(w, h, 0xFFFFFFFF));
        };
        for (const char* name :
             {"Rader/map_up", "Rader/bottom", "Rader/map_left", "Rader/map_right",
              "Rader/filter", "Rader/filter_button", "Chat/chat_check", "Common/button/close",
              "Button/Design0", "Minimap/wm_translucency", "Minimap/wm_map", "Minimap/wm_letter",
              "Minimap/wm_warning", "Minimap/wm_button", "Minimap/wm_button_m",
              "Minimap/wm_button_w", "Minimap/wm_e12", "Minimap/wm_f12", "Minimap/wm_e30",
              "Minimap/wm_f30", "Minimap/wm_e40", "Minimap/wm_f40", "MiniMap/12", "MiniMap/30",
              "MiniMap/40", "Rader/arrow_view", "Rader/Radar_party", "Rader/Radar_queststart",
              "Rader/Radar_questlow", "Rader/event_area", "Rader/Radar_questend",
              "Rader/monster_show", "Rader/obelisk_0", "Rader/obelisk_1", "Rader/obelisk_2",
              "Rader/portal", "Rader/monster_show_low", "Rader/monster_show_high",
              "Rader/monster_mark_gradation", "Rader/map_filter_icon_potion",
              "Rader/map_filter_icon_portal", "Rader/map_filter_icon_warehouse",
              "Rader/map_filter_icon_blacksmith", "Rader/minimap_icon_weapon",
              "Rader/minimap_icon_armour", "Rader/minimap_icon_miscellaneous",
              "Rader/minimap_icon_event"}) {
            writer.AddFile(std::string("interface/") + name + ".tga", solid(16, 16));
        }
        if (!WorldZones().empty()) {
            writer.AddFile("WorldMap.cfg",
                           velmor::test::TextBytes(velmor::test::WriteWorldMapCfg(WorldZones())));
        }
        writer.AddFile("Dungeon_MiniMap.cfg",
                       velmor::test::TextBytes(velmor::test::WriteDungeonMapCfg(DungeonScales())));
        AddMapFiles(writer);
    }

    void SetUp() override { SetUpMapWindows({5424, 12016, 13605}); }
    void TearDown() override {
        m_board.reset();
        TearDownMapWindows();
    }

    // The board made as the window manager makes it, on map 12, opened and named.
    CMapBoardWindow& OpenBoard(uint16_t zone = 12) {
        m_board = std::make_unique<CMapBoardWindow>();
        m_board->SetZone(zone);
        m_board->Open();
        NameImages();
        H().Idle();
        return *m_board;
    }
    CMapBoardWindow& Board() { return *m_board; }

    void NameImages() {
        CMapBoardWindow& b = *m_board;
        m_names.clear();
        const std::pair<const CSpriteImage*, const char*> images[] = {
            {&b.m_FrameTop, "top"},          {&b.m_FrameLeft, "left"},
            {&b.m_FrameRight, "right"},      {&b.m_TranslucencyLabel, "label"},
            {&b.m_WorldPicture, "world"},    {&b.m_WorldLetters, "letters"},
            {&b.m_WorldWarning, "warning"},  {&b.m_Arrow, "arrow"},
            {&b.m_PartyMark, "party"},       {&b.m_QuestStart, "queststart"},
            {&b.m_QuestLow, "questlow"},     {&b.m_EventArea, "eventarea"},
            {&b.m_QuestEnd, "questend"},     {&b.m_MonsterShow, "monstershow"},
            {&b.m_Obelisks[0], "obelisk0"},  {&b.m_Obelisks[1], "obelisk1"},
            {&b.m_Obelisks[2], "obelisk2"},  {&b.m_Portal, "portal"},
            {&b.m_MonsterShowLow, "low"},    {&b.m_MonsterShowHigh, "high"},
            {&b.m_Gradation, "gradation"}};
        for (const auto& [image, name] : images) {
            Name(*image, name);
        }
        const char* facilities[] = {"potion", "portalicon", "warehouse", "blacksmith",
                                    "weapon", "armour",     "misc",      "event"};
        for (int i = 0; i < kFacilityKindCount; ++i) {
            Name(b.m_Facilities[i], facilities[i]);
        }
        for (size_t i = 0; i < b.m_ZoneHighlights.size(); ++i) {
            Name(b.m_ZoneHighlights[i], "highlight" + std::to_string(i));
            Name(b.m_ZoneLabels[i], "zonelabel" + std::to_string(i));
        }
        for (const CSpriteList* list : {&b.m_ZonePicture, &b.m_SelectedZonePicture}) {
            for (const SpriteEntry& e : list->m_Entries) {
                Name(e.sprite->m_Image, e.sprite->m_strName);
            }
        }
        if (b.m_pMarkerTarget) {
            m_names[b.m_pMarkerTarget->Id()] = "target";
        }
    }
    void Name(const CSpriteImage& image, const std::string& name) {
        if (image.m_pTexture) {
            m_names[image.m_pTexture->Id()] = name;
        }
    }

    // The named quads drawn since the mark; `only` keeps those of one name.
    std::vector<Quad> Quads(const std::string& only = "") {
        return NamedQuads(Draws(), m_names, only);
    }
    std::vector<std::string> QuadNames() {
        std::vector<std::string> names;
        for (const Quad& q : Quads()) {
            names.push_back(q.name);
        }
        return names;
    }
    // One frame's drawing of the board, recorded from a fresh mark.
    void DrawBoard() {
        Mark();
        mark_ = Device()->Mark();
        m_board->Draw();
    }

    // An area data object for the zone, owned by the world manager.
    CWorldAreaData& AreaData() {
        if (!g_WorldMgr.areaData) {
            g_WorldMgr.areaData = std::make_unique<CWorldAreaData>();
        }
        return *g_WorldMgr.areaData;
    }

    std::unique_ptr<CMapBoardWindow> m_board;
    std::map<uint32_t, std::string> m_names;
};

}  // namespace map_test
