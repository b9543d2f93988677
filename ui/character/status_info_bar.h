#pragma once
// CStatusInfoBar: the target bar (window 12). It names the own character's current target (with
// its level for monsters), shows its health as a gauge whose lost part drains away, a monster's
// health as a percentage, the target's element and the timed effects on it. Beside it a scout
// answer shows the target's level and game mode for eight seconds before it fades. A target
// the world no longer holds (or a monster dead, faded or out of range) is dropped.

#include <cstdint>
#include <string>

#include "app/render/sprite_image.h"
#include "ui/framework/window/tool_tip.h"
#include "ui/framework/window/window.h"

// The monster health text: language 1 whole percents ("100%", at most "99%" below full), other
// languages "100.0%" at full and two decimals below it (at most "99.90%"), never rounded up.
// A maximum of 0 reads 0.
std::string HealthPercentText(int32_t current, int32_t maximum, int32_t language);
// The message of a game mode's name (470 + mode); 0 for a mode outside 0..3.
int32_t GameModeMessage(uint8_t mode);
// A time in seconds split into days, hours, minutes and seconds.
struct SPLIT_TIME {
    uint32_t days = 0, hours = 0, minutes = 0, seconds = 0;
};
SPLIT_TIME SplitEffectSeconds(uint32_t seconds);

class CStatusInfoBar : public CWindow, public CUI_Version_Manage {
public:
    static constexpr const char* kPosX = "STATUSINFOBAR_POS_X";
    static constexpr const char* kPosY = "STATUSINFOBAR_POS_Y";
    static constexpr int32_t kWidth = 180;
    static constexpr int32_t kHeight = 45;
    static constexpr int32_t kGaugeLength = 150;
    static constexpr uint32_t kScoutShowMs = 8000;
    static constexpr float kMaxTargetDistance = 100.0f;

    enum : uint32_t { kMonster = 0, kGroundItem = 1, kPlayer = 2, kNpc = 3 };

    struct POINT {
        int32_t x = 0, y = 0;
    };
    struct LAYOUT {
        POINT element, gauge, name, firstIcon;
        int32_t healthY = 0;
    };

    CStatusInfoBar();
    ~CStatusInfoBar() override;

    int Update() override;
    void Draw() override;
    void LoadSettings() override;
    void SaveSettings() override;
    void SetCurrentLayout() override;
    // The scout answer arrived: the panel shows from now for the current target.
    void OnOpen();

    // Where the scout panel and its texts go, relative to the window origin.
    struct SCOUT_PLACE {
        int32_t panelX = 0, levelX = 0, modeX = 0;
    };
    SCOUT_PLACE ScoutPlace(uint8_t mode) const;
    // The timed-effect icon n's offset from the first icon's place (eight to a row).
    static POINT EffectIconOffset(int32_t n);

    LAYOUT m_Layout;
    float m_fTrailing = 0.0f;
    uint32_t m_nGaugeTarget = 0;
    uint32_t m_nScoutTick = 0;
    uint32_t m_nScoutTarget = 0;
    uint8_t m_ScoutPhase = 0;  // 0 idle, 1 showing, 2 fading
    float m_fFade = 1.0f;
    CToolTip m_ToolTip;

    CSpriteImage m_Background, m_Gauge, m_Elements, m_Scout, m_Digits;

private:
    void ClearTarget();
    void DrawGauge(uint32_t targetId, uint32_t current, uint32_t maximum);
    void DrawHealthPercent(int32_t current, int32_t maximum);
    void DrawScoutPanel();
    void DrawTimedEffects(uint32_t targetId, uint32_t kind);
    // The target's part of the draw; false when the target was dropped.
    bool DrawTarget(uint32_t targetId, uint32_t kind, uint32_t& element);
};
