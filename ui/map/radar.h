#pragma once
// CRaderWindow: the radar in the top-right corner. A round window onto the zone's map centred on
// the player (radar_disc.cpp), the view arrow, the markers of the things around the player
// (radar_markers.cpp), zoom buttons, three toggles that hide party members, monsters and other
// players, the enemy alarm's pulse and the server-time clock.

#include <cstdint>
#include <string>
#include <vector>

#include "app/render/sprite_image.h"
#include "platform/gfx/device.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/window_creators.h"
#include "ui/map/map_board_markers.h"

// Marker filter bits of the radar.
inline constexpr uint32_t kRadarShowParty = 1;
inline constexpr uint32_t kRadarShowMonsters = 2;
inline constexpr uint32_t kRadarShowPlayers = 4;
inline constexpr uint32_t kRadarShowAll = kRadarShowParty | kRadarShowMonsters | kRadarShowPlayers;

// A world point's offset from the player in radar pixels (x right, y up) and its distance.
struct RadarOffset {
    int32_t dx = 0;
    int32_t dy = 0;
    float distance = 0.0f;
};

// The texture-coordinate window of the zone map on the disc.
struct RadarDiscWindow {
    float u0 = 0, u1 = 0, v0 = 0, v1 = 0;
};

// The current zone's frame for the radar: map 25 is scaled like a dungeon.
ZoneMapFrame RadarZoneFrame();
// The player's point on the zone map in texture coordinates (u, v) for a frame.
void RadarMapPoint(const ZoneMapFrame& frame, float x, float z, float& u, float& v);
// The disc's window at a zoom around the player's map point.
RadarDiscWindow RadarDiscFor(float u, float v, float zoom);
// World (wx, wz) relative to the player (px, pz) on the radar at a zoom.
RadarOffset RadarWorldToRadar(const ZoneMapFrame& frame, float zoom, float wx, float px, float wz,
                              float pz);
// The alarm overlay's alpha at a phase.
uint8_t RadarAlarmAlpha(float phase);
// The view arrow's angle for a facing (fx, fz): 0 north, pi/2 east, negative toward the west.
float RadarFacingAngle(float fx, float fz);
// Where a tooltip box of the width goes for the mouse: left of and above it, to its right when
// that would leave the screen's left edge, and kept inside the screen.
struct RadarTipPlace {
    int32_t x = 0, y = 0;
};
RadarTipPlace RadarTooltipPlace(int32_t mouseX, int32_t mouseY, int32_t width);
// The four corner offsets of a quad (half sizes hw, hh) rotated by theta (screen y downward).
void RadarRotatedCorners(float hw, float hh, float theta, float out[8]);

class CRaderWindow : public CRader {
public:
    static constexpr int32_t kWidth = 202;
    static constexpr int32_t kHeight = 226;
    static constexpr float kMinZoom = 0.5f;
    static constexpr float kMaxZoom = 1.5f;
    static constexpr int32_t kCentreX = 104, kCentreY = 104;
    static constexpr int32_t kDiscX = 8, kDiscY = 13;
    static constexpr int32_t kDiscSize = 256;
    static constexpr float kMarkerRadius = 65.0f;
    static constexpr int32_t kClockX = 141, kClockY = 209;
    static constexpr int32_t kTooltipParty = 5623;
    static constexpr int32_t kTooltipMonsters = 5624;
    static constexpr int32_t kTooltipPlayers = 5625;
    enum ButtonIndex { kZoomIn, kZoomOut, kPartyToggle, kMonsterToggle, kPlayerToggle, kButtons };
    // The facility images, in the order of the facility kinds of map_board_markers.h.
    static constexpr int32_t kFacilityImageBase = 15;

    CRaderWindow();
    ~CRaderWindow() override;

    int Update() override;
    void Draw() override;
    void LoadSettings() override;
    void SaveSettings() override;
    void Open() override { Initialise(); }
    void Close() override;
    void SetZone(uint16_t zone) override { SetZoneId(static_cast<int32_t>(zone)); }

    void Initialise();
    void LoadTextures();
    // A negative zone does nothing.
    void SetZoneId(int32_t zone);
    void BuildFacilityMarkers();
    RadarOffset WorldToRadar(float wx, float px, float wz, float pz) const;

    // ---- Drawing steps ----
    void DrawDisc();
    void DrawMarkers();
    void DrawViewArrow();
    void DrawEpicItems();
    void DrawTooltip();
    void DrawAlarm();
    void DrawClock();
    // The clock's text ("%m.%d %H:%M") of the local time of a Unix time plus the server offset.
    static std::string ClockText(int64_t unixTime, int64_t serverOffset);

    uint32_t m_Filter = kRadarShowAll;
    std::vector<MAP_MARKER> m_Facilities;  // kind: a facility kind of map_board_markers.h
    CButton m_Buttons[kButtons];
    CSpriteImage m_Frame, m_ZoneMap, m_Alarm, m_ViewArrow, m_RimArrow;
    CSpriteImage m_PartyMark, m_QuestStart, m_QuestEnd, m_QuestLow, m_PlayerIcon, m_PartyIcon,
        m_MonsterIcon, m_EventArea, m_EpicItem, m_EpicRing, m_Obelisks[3], m_Portal;
    CSpriteImage m_FacilityImages[kFacilityKindCount];
    CSpriteImage m_DiscMask;
    float m_PlayerX = 0, m_PlayerZ = 0, m_FacingX = 0, m_FacingZ = 1;
    int32_t m_nZoneId = -1;
    float m_AlarmPeriod = 1.0f;
    float m_AlarmPhase = 0.0f;
    float m_Zoom = 1.0f;
    uint8_t m_Faction = 0;

private:
    void DrawMarkerAt(const CSpriteImage& image, int32_t size, const RadarOffset& at,
                      uint32_t colour = 0xFFFFFFFFu) const;
    void DrawRimMember(const RadarOffset& at);
    void DrawMember(float x, float z);
    void DrawQuestMarks();
};

// The radar the window manager holds, or null.
CRaderWindow* ActiveRadar();
