#pragma once
// CExpWindow: the bottom bar (window 20): the experience gauge with its percentage and numeric
// tooltip, the faction-blessing gauge with the kill-status tooltip, and the ten shortcut buttons
// (mail, status, inventory, skills, behaviours, quests, guild, war move, options, events) that
// the window manager acts on. Wide screens (1600 pixels and more) get a wider layout; the images
// follow the layout class when it changes.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/render/sprite_image.h"
#include "app/render/sprite_list.h"
#include "tables/sdata/kill_status.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/window_creators.h"

class CGameData;

// The percentage into the level, 0..100: 100 exactly at the next level's requirement, at most
// 99.9 below it, 0 for an empty level range.
float ExpPercent(uint32_t exp, uint32_t levelStart, uint32_t levelEnd);
// "%.1f%%%%" of the percentage, as the digit drawer gets it.
std::string ExpPercentText(float percent);
// The tooltip "Exp <into level> / <level range>": each stored value shown ten times larger, with
// thousands separators.
std::string ExpTooltipText(uint32_t exp, uint32_t levelStart, uint32_t levelEnd);
// The blessing gauge's filled width of `gaugeWidth`: the running blessing's share of ten minutes,
// or without one the kill count's share of the last kill-status threshold. `blessing` tells which.
int32_t BlessingGaugeWidth(const CGameData& game, int32_t gaugeWidth, bool& blessing);
// The message ids of the kill-status tooltip's lines for a row, top to bottom: one line per
// non-zero bonus value; 0 for the first value's empty line.
std::vector<int32_t> KillStatusLines(const KILL_STATUS_ROW& row);
// Layout classes 4, 5, 7, 10, 11 and 13: screens 1600 pixels wide or more.
bool IsWideBottomBar(int32_t layout);

class CExpWindow : public CExp {
public:
    static constexpr int kButtonCount = 10;
    static constexpr int kMailButton = 0;
    static constexpr int32_t kPressed = 100;
    static constexpr uint32_t kFullBlessingMs = 600000;

    struct LAYOUT {
        int32_t expHover[4];      // left, top, right, bottom (inclusive)
        int32_t blessHover[4];
        int32_t expGaugeX, expGaugeY;
        int32_t blessGaugeX, blessGaugeY;
        int32_t gaugeWidth;
        int32_t percentX, percentY;
        int32_t firstButtonX;  // button 0; each next one 32 further right
        float expU;            // texture u of a full experience gauge
    };

    CExpWindow();
    ~CExpWindow() override;

    int Update() override;
    void Draw() override;
    void LoadSettings() override;
    void OnNotice(SLOT_NOTICE notice) override;
    int32_t GetMainBarResult() override { return PickButton(); }

    // -1 nothing; 100 a press over an active button; 0..9 the button released this frame.
    int32_t PickButton();
    // 39, 40 and 41 start (argument 1) or stop the blinking of the status, skill and war-move
    // buttons; 1 for every message.
    int32_t OnMessage(int32_t message, int32_t argument);
    // The screen layout class now (SelectScreenLayout of the screen size).
    static int32_t CurrentLayoutClass();

    void LoadImages();
    void ReleaseImages();
    void DrawKillStatusTooltip(int32_t x, int32_t y);

    const LAYOUT& Layout() const;
    int32_t BarTop() const;

    CSpriteImage m_Background, m_Emblems, m_Gauges;
    std::array<CButton, kButtonCount> m_Buttons;
    std::array<CSpriteList, kButtonCount> m_Tooltips;
    int32_t m_nLoadedLayout = 0;
    bool m_bWide = false;
    float m_fPulse = 0.0f;
    uint32_t m_nLastUpdateTick = 0;

private:
    void CreateButtons();
    void CreateTooltips();
    void DrawButtons();
    void DrawBlessingGauge();
};
