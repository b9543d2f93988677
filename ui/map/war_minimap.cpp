/*
 * Keeps a war map at the right screen edge for players in a party or union, folded to a strip or
 * opened beside it. LoadWarMap decides whether the window shows at all; after that Update handles
 * the strip and right clicks on the map, and Draw paints the picture, the members, the player's
 * arrow and the pings. Both call Layout first, so clicks and drawing measure from the same
 * rectangle. A right click only sends a request; a ping appears once AddPing stores it, and
 * DrawPings animates and removes it.
 */
#include "ui/map/war_minimap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/input/input.h"
#include "app/render/render_device.h"
#include "app/render/render_device_text.h"
#include "app/sound/sound_manager.h"
#include "net/requests/party_guild_requests.h"
#include "platform/core/clock.h"
#include "state/game_data.h"
#include "ui/framework/window/frame_box.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/framework/window/window_manager.h"
#include "ui/map/radar.h"
#include "ui/social/union_party_slots.h"
#include "world/world_mgr.h"

namespace {

constexpr const char* kInterface = "data/interface";
constexpr const char* kPingSound = "ui_rapis001.wav";
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr int32_t kMarkSize = 16;

// The strip's columns (expand left, collapse right) and rows per state.
void MakeTabButton(CButton& button, int32_t column) {
    // The strip texture is 64 by 512 with rows 128 high: column 0 covers pixels 0 to 32, column 1
    // covers 32 to 64. The second and fourth states share a row, so five states need four
    // pictures.
    const int32_t l = column * 32, r = l + 32;
    const int32_t pixels[CButton::kStateCount][4] = {
        {l, 0, r, 128}, {l, 128, r, 256}, {l, 256, r, 384}, {l, 128, r, 256}, {l, 384, r, 512}};
    button.CreateFromRects(0, 0, 0, 0, 32, 128, CWarMiniMapWindow::kTabWidth,
                           CWarMiniMapWindow::kTabHeight, "Rader/button/party_Map_Btn.tga", 64.0f,
                           512.0f, pixels);
}

// True just on the frame the button goes from up to pressed, so holding it does not send a request
// every frame.
bool FreshRightPress() {
    return g_Input.m_nRButton == kButtonPressed && g_Input.m_nPrevRButton == kButtonUp;
}

bool IsPartyLeader() {
    return g_GameData.m_InParty != 0 && g_GameData.m_PartyLeaderId == g_GameData.m_CharId;
}

}  // namespace

CWarMiniMapWindow::CWarMiniMapWindow() {
    m_strName = "WarMiniMap";
    m_bShown = 0;
    m_Border.Load(kInterface, "Rader/party_MapBorder.tga", 256, 256);
    m_PlayerArrow.Load(kInterface, "Rader/arrow.tga", 32, 32);
    m_Member.Load(kInterface, "Rader/Radar_party.tga", 16, 16);
    m_Leader.Load(kInterface, "Rader/Radar_Leader.tga", 16, 16);
    m_SubLeader.Load(kInterface, "Rader/Radar_SubLeader.tga", 16, 16);
    m_PingCentre.Load(kInterface, "Rader/party_wavelength.tga", 16, 16);
    m_PingRing.Load(kInterface, "party_ wavelength_2.tga", 64, 64);
    MakeTabButton(m_Expand, 0);
    MakeTabButton(m_Collapse, 1);
    Layout();
}

CWarMiniMapWindow::~CWarMiniMapWindow() = default;

// The window is shown exactly when the zone's picture loads: zone 7 needs war_7.tga, and without
// it the window is hidden.
void CWarMiniMapWindow::LoadWarMap(uint16_t zone) {
    m_nZone = zone;
    m_WarMap.Release();
    char file[32];
    std::snprintf(file, sizeof file, "war_%d.tga", static_cast<int>(zone));
    m_bShown = m_WarMap.Load("data/interface/MiniMap", file, 512, 512) != 0 ? 1 : 0;
}

bool CWarMiniMapWindow::InGroup() {
    return g_GameData.m_InParty != 0 || g_GameData.m_InUnion != 0;
}

// Derives the rectangle from m_bExpanded and the current screen size, so it must run after either
// changes. A position set elsewhere lasts only until the next call.
void CWarMiniMapWindow::Layout() {
    const int32_t w = g_nScreenWidth;
    const int32_t h = g_nScreenHeight;
    if (m_bExpanded != 0) {
        m_nWidth = kTabWidth + kGap + kMapSize;
        m_nHeight = kMapSize;
        m_nX = w - m_nWidth;
        m_nY = h / 2 - kMapSize / 2;
    } else {
        m_nWidth = kTabWidth;
        m_nHeight = kTabHeight;
        m_nX = w - kTabWidth;
        m_nY = h / 2 - kTabHeight / 2;
    }
}

// Counts the stored pings of both kinds and tests the one the player's role may use. The order
// matters: a party leader with union role 1 is held to the limit of kind 0, as that test comes
// first.
bool CWarMiniMapWindow::CanPing() const {
    int32_t kind0 = 0, kind1 = 0;
    for (const _FocusInfo& ping : m_Pings) {
        kind0 += ping.kind == 0 ? 1 : 0;
        kind1 += ping.kind == 1 ? 1 : 0;
    }
    const int32_t role = g_GameData.m_UnionRole;
    if (role == 0 || IsPartyLeader()) {
        return kind0 < kMaxPingsPerKind;
    }
    if (role == 1) {
        return kind1 < kMaxPingsPerKind;
    }
    return false;
}

bool CWarMiniMapWindow::IsMouseCaptured(int32_t x, int32_t y) const {
    return UnionMouseOver(x, y, m_nX, m_nY, m_nX + m_nWidth, m_nY + m_nHeight);
}

// x and y are pixels from the map's top left corner, the same measure Update sends; DrawPings adds
// MapLeft and MapTop. The expiry may wrap past the 32-bit limit, which DrawPings allows for.
void CWarMiniMapWindow::AddPing(int32_t x, int32_t y, int32_t kind) {
    _FocusInfo ping;
    ping.x = x;
    ping.y = y;
    ping.kind = kind;
    ping.lastTick = plat::Milliseconds();
    ping.expiry = ping.lastTick + kPingLifeMs;
    m_Pings.push_back(ping);
    g_SoundManager.PlaySound({0.0f, 0.0f, 0.0f}, kPingSound, CSoundManager::kRange2D);
}

int CWarMiniMapWindow::Update() {
    if (m_bShown == 0 || !InGroup()) {
        // Nothing is drawn: nothing may hold the mouse either.
        m_nWidth = m_nHeight = 0;
        return 0;
    }
    Layout();
    // When expanded, m_nY is the map's top, so the strip's own centred top is worked out here.
    // Draw uses the same sum; if the two differed, clicks would miss the drawn button.
    const int32_t tabY = g_nScreenHeight / 2 - kTabHeight / 2;
    if (m_bExpanded != 0) {
        if (m_Collapse.Update(m_nX, tabY) != 0) {
            m_bExpanded = 0;
            // Laid out again at once, so IsMouseCaptured already tests the folded rectangle.
            Layout();
            return 1;
        }
        const int32_t mx = MouseX() - MapLeft();
        const int32_t my = MouseY() - MapTop();
        if (FreshRightPress() && mx >= 0 && mx <= kMapSize && my >= 0 && my <= kMapSize) {
            const int32_t role = g_GameData.m_UnionRole;
            if ((role == 0 || role == 1 || IsPartyLeader()) && CanPing()) {
                // Outside a union the group is sent as 0.
                const uint32_t group =
                    g_GameData.m_InUnion != 0 ? static_cast<uint32_t>(g_GameData.m_UnionGroup) : 0;
                SendParty_Op0B1C(static_cast<uint32_t>(mx), static_cast<uint32_t>(my), group);
            }
            // A press on the map counts as handled even when no ping may be sent.
            return 1;
        }
    } else if (m_Expand.Update(m_nX, m_nY) != 0) {
        m_bExpanded = 1;
        Layout();
        return 1;
    }
    return ProcessDrag() != 0 ? 1 : 0;
}

void CWarMiniMapWindow::Draw() {
    if (m_bShown == 0 || !InGroup()) {
        return;
    }
    Layout();
    SetUiAlphaBlend(true);
    if (m_bExpanded == 0) {
        m_Expand.DrawAt(m_nX, m_nY);
        return;
    }
    m_Collapse.DrawAt(m_nX, g_nScreenHeight / 2 - kTabHeight / 2);
    m_Border.Draw(m_nX + kTabWidth, m_nY - kBorder);
    if (g_WorldMgr.zoneMapTexture && m_WarMap.IsLoaded()) {
        m_WarMap.DrawRegion(static_cast<float>(MapLeft()), static_cast<float>(MapTop()),
                            kMapSize, kMapSize, 0.0f, 1.0f, 0.0f, 1.0f, kWhite);
    }
    DrawMembers();
    if (const CCharacter* player = g_WorldMgr.myCharacter) {
        const float size = static_cast<float>(g_WorldMgr.worldSize);
        if (size > 0.0f) {
            float corners[8];
            RadarRotatedCorners(8.0f, 8.0f,
                                RadarFacingAngle(player->direction[0], player->direction[2]),
                                corners);
            // x runs right and z runs up the map, so z is measured from the far side: at a quarter
            // of the world size in x and three quarters in z, the arrow stands a quarter across
            // and a quarter down.
            const float x = player->position[0] != 0.0f ? player->position[0] / size * kMapSize : 0;
            const float z = player->position[2];
            const float y = z != 0.0f ? (size - z) / size * kMapSize : 0.0f;
            m_PlayerArrow.DrawQuadColored(kWhite, static_cast<float>(MapLeft()) + x,
                                          static_cast<float>(MapTop()) + y, corners);
        }
    }
    DrawPings();
}

// Draws one mark centred on the member's place and, if the mouse is on it and nameBoxFree is set,
// the name as well. True means the name box was drawn, so the caller can deny it to later marks.
// Without a world size there is no scale and nothing is drawn.
bool CWarMiniMapWindow::DrawMember(const char* name, float x, float z, const CSpriteImage& image,
                                   bool nameBoxFree) {
    const float size = static_cast<float>(g_WorldMgr.worldSize);
    if (size <= 0.0f) {
        return false;
    }
    const float px = x != 0.0f ? x / size * kMapSize : 0.0f;
    const float py = z != 0.0f ? (size - z) / size * kMapSize : 0.0f;
    const int32_t left = MapLeft() + static_cast<int32_t>(px) - kMarkSize / 2;
    const int32_t top = MapTop() + static_cast<int32_t>(py) - kMarkSize / 2;
    image.Draw(left, top);
    const int32_t mx = MouseX();
    const int32_t my = MouseY();
    if (!nameBoxFree || mx < left || mx > left + kMarkSize || my < top || my > top + kMarkSize) {
        return false;
    }
    // 6 pixels a letter, but never narrower than the name as the default font draws it: the
    // text stands 5 in, and the frame box's 6 more pixels hold its right edge.
    const int32_t width =
        std::max(static_cast<int32_t>(6 * std::strlen(name)), GetTextWidth(name)) + 3;
    int32_t bx = mx;
    // A box that would reach the right screen edge goes to the left of the mouse instead.
    if (bx + width >= g_nScreenWidth) {
        bx = mx - width;
    }
    DrawFrameBox(0, 13, bx, my - 18, width, kWhite);
    CRenderDevice::Get().DrawString(bx + 5, my - 11, kWhite, name);
    return true;
}

// Party and union marks share nameBoxFree, so where several lie under the mouse the first one
// drawn gets the name box. The player is left out, having the arrow, and so are members on other
// maps, whose positions mean nothing here.
void CWarMiniMapWindow::DrawMembers() {
    const uint16_t map = g_GameData.m_MapId;
    const uint32_t me = g_GameData.m_CharId;
    bool nameBoxFree = true;
    for (const PARTY_DATA* m : g_GameData.m_PartyList) {
        if (m == nullptr || m->memberId == me || m->map != map) {
            continue;
        }
        const CSpriteImage& image = m->memberId == g_GameData.m_PartyLeaderId ? m_Leader : m_Member;
        if (DrawMember(m->name, m->x, m->z, image, nameBoxFree)) {
            nameBoxFree = false;
        }
    }
    if (g_GameData.m_InUnion == 0) {
        return;
    }
    for (uint32_t slot = 0; slot < static_cast<uint32_t>(kUnionSlotCount); ++slot) {
        const PARTY_DATA* m = g_GameData.m_PartyMap.Find(slot);
        if (m == nullptr || m->memberId == me || m->map != map) {
            continue;
        }
        const CSpriteImage& image = m->memberId == g_GameData.m_UnionLeaderId      ? m_Leader
                                    : m->memberId == g_GameData.m_UnionSubLeaderId ? m_SubLeader
                                                                                   : m_Member;
        if (DrawMember(m->name, m->x, m->z, image, nameBoxFree)) {
            nameBoxFree = false;
        }
    }
}

void CWarMiniMapWindow::DrawPings() {
    const uint32_t now = plat::Milliseconds();
    // The signed difference keeps the test right when the clock wraps: with now at 4294967290 and
    // an expiry of 10 it is -16, so the ping stays, where a plain comparison would drop it early.
    std::erase_if(m_Pings, [now](const _FocusInfo& ping) {
        return static_cast<int32_t>(now - ping.expiry) >= 0;
    });
    for (_FocusInfo& ping : m_Pings) {
        const float cx = static_cast<float>(MapLeft() + ping.x);
        const float cy = static_cast<float>(MapTop() + ping.y);
        m_PingCentre.Draw(static_cast<int32_t>(cx) - kMarkSize / 2,
                          static_cast<int32_t>(cy) - kMarkSize / 2);
        // At phase 0.5 the ring is 32 pixels wide and starts 16 left of and above the centre.
        const float ring = 64.0f * ping.phase;
        m_PingRing.DrawRegion(cx - ring / 2.0f, cy - ring / 2.0f, ring, ring, 0.0f, 1.0f, 0.0f,
                              1.0f, kWhite);
        // The phase grows by the time since the last draw, so the ring's speed does not depend on
        // the frame rate. After a long pause it passes 1 and starts again from 0.
        ping.phase += static_cast<float>(now - ping.lastTick) / kRingPeriodMs;
        ping.lastTick = now;
        if (ping.phase >= 1.0f) {
            ping.phase = 0.0f;
        }
    }
}

// Null without a window manager, and also when no such window is found or it is of another class,
// since dynamic_cast gives null for both.
CWarMiniMapWindow* ActiveWarMiniMap() {
    CWindowManager* windows = WindowManager();
    return windows != nullptr ? dynamic_cast<CWarMiniMapWindow*>(
                                    windows->Find<CWarMiniMap>(WindowClass::WarMiniMap))
                              : nullptr;
}
