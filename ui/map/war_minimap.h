#pragma once
// CWarMiniMapWindow: the tab at the right edge of the screen, halfway down, that unfolds into a
// 192 x 192 map of the zone with the positions of the player's party or union-party members. A
// leader right-clicks the map to ping a point: the request goes to the server, which echoes it to
// the group, and every member sees a ring there for five seconds. The window shows only on zones
// with a war map and only while the player is in a party or a union party.

#include <cstdint>
#include <vector>

#include "app/render/sprite_image.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/window_creators.h"

struct _FocusInfo {
    int32_t x = 0, y = 0;  // map pixels
    float scale = 1.0f;
    float phase = 0.0f;  // the ring's growth, 0..1
    int32_t kind = 0;
    uint32_t lastTick = 0;
    uint32_t expiry = 0;
};

class CWarMiniMapWindow : public CWarMiniMap {
public:
    static constexpr int32_t kTabWidth = 28, kTabHeight = 84;
    static constexpr int32_t kGap = 7, kBorder = 8;
    static constexpr int32_t kMapSize = 192;
    static constexpr uint32_t kPingLifeMs = 5000;
    static constexpr float kRingPeriodMs = 1800.0f;
    static constexpr int32_t kMaxPingsPerKind = 5;

    CWarMiniMapWindow();
    ~CWarMiniMapWindow() override;

    int Update() override;
    void Draw() override;
    void LoadWarMap(uint16_t zone) override;
    void SetZone(uint16_t zone) override { LoadWarMap(zone); }
    // The left or the right button active (not up) with the mouse inside the window.
    bool IsMouseCaptured(int32_t x, int32_t y) const override;

    void AddPing(int32_t x, int32_t y, int32_t kind);
    bool CanPing() const;
    // True while the player is in a party or a union party.
    static bool InGroup();
    // Recomputes the window's and buttons' places for the screen and the expanded flag.
    void Layout();
    int32_t MapLeft() const { return m_nX + kTabWidth + kGap; }
    int32_t MapTop() const { return m_nY; }

    CSpriteImage m_WarMap;
    CSpriteImage m_Border, m_PlayerArrow, m_Member, m_Leader, m_SubLeader, m_PingCentre, m_PingRing;
    CButton m_Expand, m_Collapse;
    std::vector<_FocusInfo> m_Pings;
    int32_t m_bExpanded = 0;

private:
    void DrawMembers();
    void DrawPings();
    // Draws a member's image at its map point; true when the name box was drawn for it.
    bool DrawMember(const char* name, float x, float z, const CSpriteImage& image,
                    bool nameBoxFree);
};

// The war minimap the window manager holds, or null.
CWarMiniMapWindow* ActiveWarMiniMap();
