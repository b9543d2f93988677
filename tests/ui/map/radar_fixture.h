/*
 * Gives radar tests a window to draw and a way to read back what was drawn. A test builds the
 * window with MakeRadar, puts monsters, players or marks into the global world and game data,
 * calls DrawRadar and asks Quads for the frame's images by name. The link between the two ends is
 * m_names, which maps texture ids to short names and is filled from the images the windows hold.
 * Because the world and game data are globals, SetUp and TearDown have to bracket each test and
 * leave no pointer into the fixture behind.
 */
#pragma once
// The radar and the war minimap on the record device over a window harness: a 1024 x 768 screen
// (the war minimap's tests use 1280 x 1024), an archive of solid interface images (the radar's
// frame, mask, markers and buttons, the radar's zone image of map 12, the war map of map 12),
// CONFIG.INI in the test's folder, a 1024 field as map 12 and the player standing at its centre
// facing north. Quads() names each textured quad by the image it came from.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/program/program_state.h"
#include "app/render/frame_time.h"
#include "app/settings/settings.h"
#include "state/game_data.h"
#include "tables/text/system_message.h"
#include "tests/support/window_harness.h"
#include "tests/ui/framework/ui_fixture.h"
#include "tests/ui/map/map_window_fixture.h"
#include "tests/ui/map/named_quads.h"
#include "ui/framework/window/frame_box.h"
#include "ui/map/map_filters.h"
#include "ui/map/radar.h"
#include "ui/map/war_minimap.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

namespace radar_test {

using map_test::Quad;

// Id of the player's own character. SetUp gives it to both the game data and m_player, so a party
// entry with this id stands for the player.
inline constexpr uint32_t kMe = 1000;

class RadarTest : public map_test::MapWindowTest {
protected:
    // All images are the same white 16 x 16 square, so size and colour can't tell them apart and
    // tests rely on the texture id instead. The size also explains the 8 that tests subtract: it
    // is half an icon.
    void AddArchiveFiles(VelmorAsset::ArchiveWriter& writer) override {
        const auto solid = [](int w, int h) {
            return velmor::test::WriteTga(w, h, velmor::test::SolidTexels(w, h, 0xFFFFFFFF));
        };
        for (const char* name :
             {"Rader/main_map", "Rader/main_map_alarm", "Rader/arrow_view", "Rader/npcarrow",
              "Rader/main_map_bg", "Rader/Radar_party", "Rader/Radar_queststart",
              "Rader/Radar_questend", "Rader/Radar_questlow", "Rader/minimap_icon_pc",
              "Rader/minimap_icon_party", "Rader/minimap_icon_monster", "Rader/event_area",
              "Rader/EpicItem", "Rader/EpicItem_WaveLength", "Rader/obelisk_0", "Rader/obelisk_1",
              "Rader/obelisk_2", "Rader/portal", "Rader/map_filter_icon_potion",
              "Rader/map_filter_icon_portal", "Rader/map_filter_icon_warehouse",
              "Rader/map_filter_icon_blacksmith", "Rader/minimap_icon_weapon",
              "Rader/minimap_icon_armour", "Rader/minimap_icon_miscellaneous",
              "Rader/minimap_icon_event", "Rader/button/main_map_button",
              "Rader/button/main_map_button_party", "Rader/button/main_map_button_monster",
              "Rader/button/main_map_button_pc", "MiniMap/MiniMap_12", "MiniMap/war_12",
              "Rader/party_MapBorder", "Rader/arrow", "Rader/Radar_Leader",
              "Rader/Radar_SubLeader", "Rader/party_wavelength", "party_ wavelength_2",
              "Rader/button/party_Map_Btn", "Common/tipbox", "Common/tipbox2",
              "Common/tipbox3"}) {
            writer.AddFile(std::string("interface/") + name + ".tga", solid(16, 16));
        }
    }

    // The player stands at (512, 512), the middle of a 1024 field, so a marker's offset from the
    // radar's centre follows from its distance to 512. Frame time is held at zero, so nothing
    // scaled by it moves between draws.
    void SetUp() override {
        SetUpMapWindows({5623, 5624, 5625});
        g_GameData.m_CharId = kMe;
        m_player.objectId = kMe;
        m_player.country = 1;
        m_player.position[0] = 512;
        m_player.position[2] = 512;
        m_player.direction[2] = 1;
        g_WorldMgr.myCharacter = &m_player;
        g_fFrameElapsedTime = 0.0f;
    }
    // The windows go first, while the character and world they were drawn from still exist.
    // myCharacter must be cleared because m_player is a member of this fixture and dies with it.
    void TearDown() override {
        m_radar.reset();
        m_war.reset();
        g_WorldMgr.myCharacter = nullptr;
        g_WorldMgr.characters.RemoveAll();
        g_WorldMgr.monsters.RemoveAll();
        g_WorldMgr.epicFocus.RemoveAll();
        g_WorldMgr.radarMapTexture.Reset();
        g_fFrameElapsedTime = 0.0f;
        TearDownMapWindows();
    }

    // The zone is set before NameImages because an image without a texture gets no name, and the
    // zone map is loaded by SetZoneId. The reference is good until the next MakeRadar or TearDown,
    // which replace or destroy the window.
    CRaderWindow& MakeRadar(int32_t zone = 12) {
        m_radar = std::make_unique<CRaderWindow>();
        m_radar->SetZoneId(zone);
        NameImages();
        H().Idle();
        return *m_radar;
    }
    CRaderWindow& Radar() { return *m_radar; }

    // Rebuilds the names from nothing, so ids of an earlier window's textures don't linger. It
    // reads the textures as they are at the time of the call; a test that creates m_war or loads
    // another image later has to call it again.
    void NameImages() {
        m_names.clear();
        if (m_radar) {
            CRaderWindow& r = *m_radar;
            const std::pair<const CSpriteImage*, const char*> images[] = {
                {&r.m_Frame, "frame"},          {&r.m_ZoneMap, "zonemap"},
                {&r.m_Alarm, "alarm"},          {&r.m_ViewArrow, "arrow"},
                {&r.m_RimArrow, "rimarrow"},    {&r.m_PartyMark, "partymark"},
                {&r.m_QuestStart, "queststart"}, {&r.m_QuestEnd, "questend"},
                {&r.m_QuestLow, "questlow"},    {&r.m_PlayerIcon, "pc"},
                {&r.m_PartyIcon, "party"},      {&r.m_MonsterIcon, "monster"},
                {&r.m_EventArea, "event"},      {&r.m_EpicItem, "epic"},
                {&r.m_EpicRing, "epicring"},    {&r.m_Obelisks[0], "obelisk0"},
                {&r.m_Obelisks[1], "obelisk1"}, {&r.m_Obelisks[2], "obelisk2"},
                {&r.m_Portal, "portal"},        {&r.m_DiscMask, "mask"}};
            for (const auto& [image, name] : images) {
                Name(*image, name);
            }
            // Indexed by facility kind, so the order must match the kinds, and there must be at
            // least kFacilityKindCount names. The names "portalicon" and "eventnpc" keep these
            // icons apart from the "portal" and "event" markers above.
            const char* facilities[] = {"potion", "portalicon", "warehouse", "blacksmith",
                                        "weapon", "armour",     "misc",      "eventnpc"};
            for (int i = 0; i < kFacilityKindCount; ++i) {
                Name(r.m_FacilityImages[i], facilities[i]);
            }
        }
        if (m_war) {
            CWarMiniMapWindow& w = *m_war;
            const std::pair<const CSpriteImage*, const char*> images[] = {
                {&w.m_WarMap, "warmap"},         {&w.m_Border, "border"},
                {&w.m_PlayerArrow, "me"},        {&w.m_Member, "member"},
                {&w.m_Leader, "leader"},         {&w.m_SubLeader, "subleader"},
                {&w.m_PingCentre, "pingcentre"}, {&w.m_PingRing, "ring"}};
            for (const auto& [image, name] : images) {
                Name(*image, name);
            }
        }
    }
    void Name(const CSpriteImage& image, const std::string& name) {
        // An image without a texture has no id to file it under, so it is skipped.
        if (image.m_pTexture) {
            m_names[image.m_pTexture->Id()] = name;
        }
    }

    // Passing a name narrows the result to that image; calling it without one lets a test look at
    // several kinds at once or at their drawing order.
    std::vector<Quad> Quads(const std::string& only = "") {
        return map_test::NamedQuads(Draws(), m_names, only);
    }
    // Marks the record first, so that Quads counts this frame alone, even when a test draws many
    // times.
    void DrawRadar() {
        Mark();
        m_radar->Draw();
    }

    std::unique_ptr<CRaderWindow> m_radar;
    std::unique_ptr<CWarMiniMapWindow> m_war;
    // Texture id to image name. If two images shared a texture, the one named last would win.
    std::map<uint32_t, std::string> m_names;
    CCharacter m_player;
};

}  // namespace radar_test
