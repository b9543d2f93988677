/*
 * Runs the radar window: its textures, saved position and zoom, buttons, alarm pulse, tooltip and
 * clock. Construction and reopening both go through Initialise, which sets defaults, loads images
 * and then lets the stored settings override them. Update turns button states into the marker
 * filter and the zoom; Draw copies the player's position and facing into members and then runs the
 * drawing steps from back to front. The zone's map is shared through g_WorldMgr.radarMapTexture,
 * so the code that replaces or destroys it also clears that reference. The free functions hold the
 * geometry and the alarm curve, apart from window state.
 */
#include "ui/map/radar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "app/input/input.h"
#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/render/render_device_text.h"
#include "app/render/text_host.h"
#include "app/settings/settings.h"
#include "platform/core/clock.h"
#include "platform/core/ini_file.h"
#include "state/game_data.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/button_text_setting.h"
#include "ui/framework/window/frame_box.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/framework/window/window_manager.h"
#include "world/world_mgr.h"

namespace {

constexpr const char* kInterface = "data/interface";
constexpr const char* kPosX = "MINIMAP_POS_X";
constexpr const char* kPosY = "MINIMAP_POS_Y";
constexpr const char* kZoomSection = "USER";
constexpr const char* kZoomKey = "RADER_ZOOMVALUE";
constexpr plat::gfx::Color kWhite = 0xFFFFFFFFu;
constexpr int32_t kClockStyle = 5;
constexpr int32_t kTipHeight = 20;

// x and y are offsets from the window's corner. u0 and u1 cut a vertical strip out of the image,
// which lets the two zoom buttons share one picture, left half and right half.
struct ButtonSpec {
    int32_t x, y;
    const char* image;
    float u0, u1;
    int32_t mode;
};
// The order must match CRaderWindow::ButtonIndex, because LoadTextures uses the same index for the
// spec and the button.
constexpr ButtonSpec kButtonSpecs[CRaderWindow::kButtons] = {
    {7, 203, "Rader/button/main_map_button.tga", 0.0f, 0.5f, kButtonPush},
    {25, 203, "Rader/button/main_map_button.tga", 0.5f, 1.0f, kButtonPush},
    {46, 205, "Rader/button/main_map_button_party.tga", 0.0f, 1.0f, kButtonToggle},
    {59, 205, "Rader/button/main_map_button_monster.tga", 0.0f, 1.0f, kButtonToggle},
    {74, 205, "Rader/button/main_map_button_pc.tga", 0.0f, 1.0f, kButtonToggle},
};
// The toggles' filter bits and tooltips, from the party toggle on.
constexpr uint32_t kToggleBits[3] = {kRadarShowParty, kRadarShowMonsters, kRadarShowPlayers};
// Entry i belongs to button kPartyToggle + i, so both tables must keep the order of ButtonIndex.
constexpr int32_t kToggleTips[3] = {CRaderWindow::kTooltipParty, CRaderWindow::kTooltipMonsters,
                                    CRaderWindow::kTooltipPlayers};

float ClampZoom(float zoom) {
    return std::clamp(zoom, CRaderWindow::kMinZoom, CRaderWindow::kMaxZoom);
}

}  // namespace

uint8_t RadarAlarmAlpha(float phase) {
    const double pi = std::numbers::pi;
    // Maps a sine from -1..1 onto 0..255, repeating after a phase of 2. Phase 0 gives 37, 0.75 the
    // peak of 255, and 1.75 gives 0. The tiny addition stops a result just below a whole number
    // from being truncated one too low.
    const double value = 255.0 * (std::sin(phase * pi - pi / 4.0) + 1.0) / 2.0;
    return static_cast<uint8_t>(std::clamp(std::trunc(value + 1e-9), 0.0, 255.0));
}

float RadarFacingAngle(float fx, float fz) {
    const float length = std::sqrt(fx * fx + fz * fz);
    if (length <= 0.0f) {
        return 0.0f;
    }
    // Rounding can push the quotient slightly past 1, where acos returns NaN, hence the clamp.
    // acos yields only 0 to pi, so the sign of fx picks the side: (1, 0) gives pi/2 and (-1, 0)
    // gives -pi/2.
    const float theta = std::acos(std::clamp(fz / length, -1.0f, 1.0f));
    return fx <= 0.0f ? -theta : theta;
}

void RadarRotatedCorners(float hw, float hh, float theta, float out[8]) {
    const float corners[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    for (int i = 0; i < 4; ++i) {
        // With y pointing down, a positive angle turns clockwise: at pi/2 the corner (-64, -64)
        // moves to (64, -64). The corners keep their order, starting at the top left.
        out[2 * i] = corners[i][0] * c - corners[i][1] * s;
        out[2 * i + 1] = corners[i][0] * s + corners[i][1] * c;
    }
}

RadarTipPlace RadarTooltipPlace(int32_t mouseX, int32_t mouseY, int32_t width) {
    // For a mouse at (50, 10) and a width of 80 this starts at (-30, -17); x then flips to 66 and
    // y is raised to 0.
    RadarTipPlace at{mouseX - width, mouseY - 27};
    if (at.x < 0) {
        at.x = mouseX + 16;
    }
    at.x = std::min(at.x, g_nScreenWidth - width);
    // The inner max keeps the upper bound from dropping below 0 on a very low screen, since
    // std::clamp needs ordered bounds.
    at.y = std::clamp(at.y, 0, std::max(0, g_nScreenHeight - kTipHeight));
    return at;
}

CRaderWindow::CRaderWindow() {
    m_strName = "Rader";
    Initialise();
}

CRaderWindow::~CRaderWindow() {
    SaveSettings();
    // The shared reference is cleared only if it still points at this radar's map, so a texture
    // set by someone else survives.
    if (m_ZoneMap.IsLoaded() && g_WorldMgr.radarMapTexture.Get() == m_ZoneMap.m_pTexture.Get()) {
        g_WorldMgr.radarMapTexture.Reset();
    }
}

void CRaderWindow::Initialise() {
    m_Zoom = 1.0f;
    m_AlarmPeriod = 1.0f;
    m_AlarmPhase = 0.0f;
    m_bShown = 1;
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    // The position must be set before LoadTextures, which passes it to the buttons it creates.
    m_nX = g_nScreenWidth - 208;
    m_nY = 7;
    // With -1 here, the SetZoneId call at the end of LoadTextures returns at once; the map is
    // loaded when a zone is set later.
    m_nZoneId = -1;
    m_Faction = g_WorldMgr.myCharacter != nullptr ? g_WorldMgr.myCharacter->country : 0;
    m_Filter = kRadarShowAll;
    LoadTextures();
    BuildFacilityMarkers();
    LoadSettings();
    // Comes last because the stored position may not fit the current screen.
    ClampToScreen();
}

void CRaderWindow::LoadTextures() {
    m_Frame.Load(kInterface, "Rader/main_map.tga", 256, 256);
    m_Alarm.Load(kInterface, "Rader/main_map_alarm.tga", 256, 256);
    m_ViewArrow.Load(kInterface, "Rader/arrow_view.tga", 128, 128);
    m_RimArrow.Load(kInterface, "Rader/npcarrow.tga", 8, 12);
    // Pairs each image member with its file and its square size, so a new marker image needs just
    // one more row here.
    static constexpr struct {
        CSpriteImage CRaderWindow::*image;
        const char* file;
        int32_t size;
    } kMarks[] = {{&CRaderWindow::m_PartyMark, "Rader/Radar_party.tga", 16},
                  {&CRaderWindow::m_QuestStart, "Rader/Radar_queststart.tga", 16},
                  {&CRaderWindow::m_QuestEnd, "Rader/Radar_questend.tga", 16},
                  {&CRaderWindow::m_QuestLow, "Rader/Radar_questlow.tga", 16},
                  {&CRaderWindow::m_PlayerIcon, "Rader/minimap_icon_pc.tga", 16},
                  {&CRaderWindow::m_PartyIcon, "Rader/minimap_icon_party.tga", 16},
                  {&CRaderWindow::m_MonsterIcon, "Rader/minimap_icon_monster.tga", 16},
                  {&CRaderWindow::m_EventArea, "Rader/event_area.tga", 16},
                  {&CRaderWindow::m_EpicItem, "Rader/EpicItem.tga", 16},
                  {&CRaderWindow::m_Portal, "Rader/portal.tga", 32},
                  {&CRaderWindow::m_EpicRing, "Rader/EpicItem_WaveLength.tga", 64}};
    for (const auto& mark : kMarks) {
        (this->*mark.image).Load(kInterface, mark.file, mark.size, mark.size);
    }
    for (int i = 0; i < 3; ++i) {
        char file[64];
        std::snprintf(file, sizeof file, "Rader/obelisk_%d.tga", i);
        m_Obelisks[i].Load(kInterface, file, 32, 32);
    }
    for (int i = 0; i < kFacilityKindCount; ++i) {
        m_FacilityImages[i].Load(kInterface, kFacilityImageFiles[i], 16, 16);
    }
    m_DiscMask.Load(kInterface, "Rader/main_map_bg.tga", 0, 0);
    for (int i = 0; i < kButtons; ++i) {
        const ButtonSpec& spec = kButtonSpecs[i];
        // The image is divided into four rows for five button states; the third and fourth states
        // share the row from 0.5 to 0.75.
        const BUTTON_STATE_RECT rows[CButton::kStateCount] = {
            {spec.u0, spec.u1, 0.0f, 0.25f},  {spec.u0, spec.u1, 0.25f, 0.5f},
            {spec.u0, spec.u1, 0.5f, 0.75f},  {spec.u0, spec.u1, 0.5f, 0.75f},
            {spec.u0, spec.u1, 0.75f, 1.0f}};
        // Read before CreateFromUV, so the toggle's state can be put back whatever the creation
        // does to it.
        const uint8_t checked = m_Buttons[i].m_nPressState;
        m_Buttons[i].CreateFromUV(16, m_nX, m_nY, spec.x, spec.y, 16, nullptr, spec.image,
                                  spec.mode, rows);
        // A reopened radar keeps the toggles as the player left them.
        if (spec.mode == kButtonToggle) {
            m_Buttons[i].m_nPressState = checked;
        }
    }
    SetZoneId(m_nZoneId);
}

void CRaderWindow::SetZoneId(int32_t zone) {
    if (zone < 0) {
        return;
    }
    if (m_ZoneMap.IsLoaded() && g_WorldMgr.radarMapTexture.Get() == m_ZoneMap.m_pTexture.Get()) {
        g_WorldMgr.radarMapTexture.Reset();
    }
    m_ZoneMap.Release();
    // Cleared even if the reference was not this radar's, so after a failed load DrawDisc falls
    // back to zoneMapTexture rather than showing the previous zone.
    g_WorldMgr.radarMapTexture.Reset();
    m_nZoneId = zone;
    m_nZone = static_cast<uint16_t>(zone);
    char file[64];
    std::snprintf(file, sizeof file, "MiniMap_%d.tga", zone);
    // Zone 12 loads "MiniMap_12.tga". The zone numbers above are already set, so they hold even
    // when the file can't be loaded.
    if (m_ZoneMap.Load("data/interface/MiniMap", file, 1024, 1024) != 0) {
        g_WorldMgr.radarMapTexture = m_ZoneMap.m_pTexture;
    }
}

void CRaderWindow::Close() {
    m_bShown = 0;
    // Reopening goes through Initialise, which calls BuildFacilityMarkers again.
    m_Facilities.clear();
    SaveSettings();
}

void CRaderWindow::LoadSettings() {
    LoadPositionFromIni(kPosX, kPosY, 1);
    const std::string& path = g_Settings.ConfigIniPath;
    // Reading the key as text first shows whether it has a value at all; if not, the current zoom
    // stays. The value is in thousandths: 1250 means 1.25, and 2000 is limited to 1.5.
    const std::string value = plat::IniReadString(path, kZoomSection, kZoomKey, "", 260);
    if (!value.empty()) {
        // A stored zoom outside what the buttons reach is brought back into their range, so the
        // marker transform never divides by zero or less.
        m_Zoom = ClampZoom(static_cast<float>(plat::IniReadInt(path, kZoomSection, kZoomKey, 1000)) /
                           1000.0f);
    }
}

void CRaderWindow::SaveSettings() {
    SavePositionToIni(kPosX, kPosY);
    // The small addition makes a product such as 749.9995 come out as 750 instead of being
    // truncated to 749.
    const auto thousandths = static_cast<int32_t>(m_Zoom * 1000.0f + 1e-3f);
    plat::IniWriteString(g_Settings.ConfigIniPath, kZoomSection, kZoomKey,
                         std::to_string(thousandths));
}

int CRaderWindow::Update() {
    if (m_bShown == 0) {
        return 0;
    }
    if (g_WorldMgr.EnemyNearby()) {
        // The phase grows by 1 per m_AlarmPeriod. Setting it back to 0 when no enemy is near is
        // what makes DrawAlarm stop.
        m_AlarmPhase += g_fFrameElapsedTime / m_AlarmPeriod;
    } else {
        m_AlarmPhase = 0.0f;
    }
    for (CButton& button : m_Buttons) {
        button.Update(m_nX, m_nY);
    }
    // This follows the button updates so that a click counts in the same pass. A pressed toggle
    // hides its kind, so its bit is cleared.
    for (int i = 0; i < 3; ++i) {
        if (m_Buttons[kPartyToggle + i].m_nPressState != 0) {
            m_Filter &= ~kToggleBits[i];
        } else {
            m_Filter |= kToggleBits[i];
        }
    }
    if (m_Buttons[kZoomIn].m_nPressState == 1) {
        // A smaller zoom narrows the map window and so magnifies the map. Scaling by frame time
        // makes the speed independent of the frame rate.
        m_Zoom = std::max(kMinZoom, m_Zoom - g_fFrameElapsedTime);
    }
    if (m_Buttons[kZoomOut].m_nPressState == 1) {
        m_Zoom = std::min(kMaxZoom, m_Zoom + g_fFrameElapsedTime);
    }
    return ProcessDrag() != 0 ? 1 : 0;
}

void CRaderWindow::Draw() {
    const CCharacter* player = g_WorldMgr.myCharacter;
    if (m_bShown == 0 || player == nullptr) {
        return;
    }
    // Copied before the steps run, because DrawDisc and DrawViewArrow read these members and not
    // the character.
    m_PlayerX = player->position[0];
    m_PlayerZ = player->position[2];
    m_FacingX = player->direction[0];
    m_FacingZ = player->direction[2];
    SetUiAlphaBlend(true);
    DrawDisc();
    DrawMarkers();
    DrawViewArrow();
    DrawEpicItems();
    // The frame is painted after the disc, markers and arrow so that it lies over them, while the
    // controls and overlays follow on top.
    m_Frame.Draw(m_nX, m_nY);
    for (CButton& button : m_Buttons) {
        button.DrawAt(m_nX, m_nY);
    }
    DrawTooltip();
    DrawAlarm();
    DrawClock();
}

void CRaderWindow::DrawViewArrow() {
    float corners[8];
    // The half size of 64 matches the 128-pixel arrow image, which turns around its middle at the
    // radar's centre.
    RadarRotatedCorners(64.0f, 64.0f, RadarFacingAngle(m_FacingX, m_FacingZ), corners);
    m_ViewArrow.DrawQuadColored(kWhite, static_cast<float>(m_nX + kCentreX),
                                static_cast<float>(m_nY + kCentreY), corners);
}

void CRaderWindow::DrawTooltip() {
    for (int i = 0; i < 3; ++i) {
        const CButton& toggle = m_Buttons[kPartyToggle + i];
        if (toggle.m_bEnabled == 0 || toggle.HitTest(0) == 0) {
            continue;
        }
        const char* text = GetMsg(kToggleTips[i]);
        const int32_t width = GetTextWidth(text) + 13;
        const RadarTipPlace at = RadarTooltipPlace(MouseX(), MouseY(), width);
        DrawFrameBox(0, kTipHeight, at.x, at.y, width, kWhite);
        CRenderDevice::Get().DrawString(at.x + 10, at.y + 10, kWhite, text);
        // One tooltip at most: the first enabled toggle under the mouse wins.
        return;
    }
}

void CRaderWindow::DrawAlarm() {
    if (m_AlarmPhase <= 0.0f) {
        return;
    }
    // The alpha goes into the top byte over white, so phase 0.75 gives 0xFFFFFFFF and phase 1.75
    // gives the fully transparent 0x00FFFFFF.
    const plat::gfx::Color colour =
        static_cast<plat::gfx::Color>(RadarAlarmAlpha(m_AlarmPhase)) << 24 | 0xFFFFFFu;
    m_Alarm.DrawColored(colour, m_nX + kDiscX, m_nY + kDiscY);
}

std::string CRaderWindow::ClockText(int64_t unixTime, int64_t serverOffset) {
    plat::CalendarTime local;
    // A time that can't be converted yields an empty text. 7 March, 9:05 becomes "03.07 09:05".
    if (!plat::Clock().ToLocal(unixTime + serverOffset, local)) {
        return {};
    }
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d %02d:%02d", local.month, local.day, local.hour,
                  local.minute);
    return text;
}

void CRaderWindow::DrawClock() {
    const std::string text =
        ClockText(plat::UnixTime(), g_GameData.m_ServerTimeOffset);
    // White with a black outline is filled in beforehand, so fields that GetStyle leaves untouched
    // still have usable values.
    ButtonTextStyle style{kWhite, 0xFF000000u, 0, kTextStyleCentered | kTextStyleOutlined};
    CButtonTextSetting::GetInstance().GetStyle(kClockStyle, style);
    CRenderDevice::Get().DrawTextInStyle(m_nX + kClockX, m_nY + kClockY, text.c_str(), style);
}

CRaderWindow* ActiveRadar() {
    CWindowManager* windows = WindowManager();
    // Null also when the window found is a CRader of another class.
    return windows != nullptr
               ? dynamic_cast<CRaderWindow*>(windows->Find<CRader>(WindowClass::Rader))
               : nullptr;
}
