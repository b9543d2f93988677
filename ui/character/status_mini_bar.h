#pragma once
// CStatusMiniBar: the always-present bar of the player's own character (window 11): name,
// level, the class icon or the transformation icon, the HP, MP and SP gauges with their values
// and trailing lost parts, the glow around the portrait while an enemy is near (red during an
// invasion alert against the player's faction) and the four-sided time gauge of a running
// transformation. It reads everything from the game state and the world each frame. It also
// keeps the battlefield list that the PvP zone move window walks.

#include <cstdint>
#include <functional>
#include <vector>

#include "app/render/sprite_image.h"
#include "platform/core/hook_check.h"
#include "ui/character/status_mini_bar_battlefield.h"
#include "ui/character/status_mini_bar_gauge.h"
#include "ui/framework/window/window.h"

// What the minibars ask of parts of the program built on their own. Unset: no enemy near,
// object ids hidden.
struct MiniBarHooks {
    std::function<bool()> enemyNearby;  // a live enemy character near the own one

    // Its hook records: each member once, with its name; an optional one may stay empty
    // after start-up (see platform/core/hook_check.h).
    template <class Visit>
    static constexpr void ForEachHook(Visit&& visit) {
        visit("enemyNearby", &MiniBarHooks::enemyNearby);
    }
};
MiniBarHooks& GetMiniBarHooks();
void ResetMiniBarHooks();

class CStatusMiniBar : public CWindow, public CUI_Version_Manage {
public:
    static constexpr const char* kPosX = "STATUSMINIBAR_POS_X";
    static constexpr const char* kPosY = "STATUSMINIBAR_POS_Y";
    static constexpr int32_t kGaugeLength = 150;
    static constexpr int32_t kGaugeHeight = 8;
    // The right-click area: 30 pixels narrower than the bar, reaching 40 below it.
    static constexpr int32_t kClickWidth = 210;
    static constexpr int32_t kClickHeight = 115;

    struct POINT {
        int32_t x = 0, y = 0;
    };
    struct LAYOUT {
        int32_t width = 0, height = 0;
        int32_t stripWidth = 0, stripHeight = 0;
        POINT name, level, portrait, glow;
        POINT gauge[3], value[3];  // HP, MP, SP
    };

    CStatusMiniBar();
    ~CStatusMiniBar() override;

    int Update() override;
    void Draw() override;
    void LoadSettings() override;
    void SaveSettings() override;
    void SetCurrentLayout() override;

    // Whether the player may open the party menu from the bar: in a union, or leading a party.
    static bool CanManageParty();
    // The class icon file of a job (0..5); empty for any other.
    static const char* ClassIconFile(uint8_t job);
    // The glow's colour for the invasion state (0 none, 1..3), the faction and the glow time;
    // false: no glow.
    static bool GlowColor(int32_t alertState, uint8_t faction, float glowTime, uint32_t& color);

    const std::vector<BATTLEFIELD_INFO>& BattleFields() const { return m_BattleFields; }

    LAYOUT m_Layout;
    float m_fTrailing[3] = {};
    float m_fGlowTime = 0.0f;
    uint32_t m_nLightDeadline = 0;
    uint8_t m_bLightOn = 0;
    bool m_bBattleFieldsRead = false;
    std::vector<BATTLEFIELD_INFO> m_BattleFields;

    CSpriteImage m_Background, m_GaugeStrip, m_Glow, m_ClassIcon, m_TransformIcon,
        m_TransformLight, m_Segments[4], m_Spark;

private:
    void DrawGauges(const uint32_t (&current)[3], const uint32_t (&maximum)[3]);
    void DrawPortrait();
    void DrawTransformGauge();
};
