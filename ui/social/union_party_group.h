#pragma once
// CUnionPartyGroupWindow: one group of the union party as six member rows in the style of the
// party bars (background, job icon, leader mark, level, name, HP, MP and SP bars and the member's
// buffs), with five tabs along its top that choose the group (also F held with 5..9). A press
// on a row selects and targets that member.

#include <array>
#include <cstdint>

#include "app/render/sprite_image.h"
#include "ui/character/party_mini_bar.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/tool_tip.h"
#include "ui/framework/window/window_creators.h"

class CUnionPartyGroupWindow : public CUnionPartyGroup, public CUI_Version_Manage {
public:
    static constexpr int32_t kWidth = 160;
    static constexpr int32_t kHeight = 312;
    static constexpr int32_t kRowsTop = 24;
    static constexpr int32_t kRowStep = 52;
    static constexpr int32_t kBarLength = 106;
    // Scan codes of F and of 5 (6..9 follow it).
    static constexpr int kKeyF = 0x21;
    static constexpr int kKeyFive = 0x06;

    // The party rows' offsets: HP, MP and SP bars, name and level within a row.
    using POINT = CPartyMiniBar::POINT;
    using LAYOUT = CPartyMiniBar::LAYOUT;

    CUnionPartyGroupWindow();
    ~CUnionPartyGroupWindow() override;

    int Update() override;
    void Draw() override;
    int HitTest(int32_t x, int32_t y) const override;
    // Shows the group (0..4) and marks its tab alone; other numbers change nothing.
    void SelectGroup(int32_t group) override;
    void SetLayoutA() override;
    void SetLayoutB() override;
    void SetCurrentLayout() override;

    // The group shown, 0 while none was chosen yet.
    static int32_t ShownGroup();
    // The row (0..5) under the point, -1 outside the rows.
    int32_t RowAt(int32_t x, int32_t y) const;

    LAYOUT m_Layout;
    std::array<CButton, 5> m_Tabs;
    CSpriteImage m_Row, m_HpBar, m_MpBar, m_SpBar, m_JobIcons, m_Marks;
    // The buff under the mouse, its tooltip drawn last.
    CToolTip m_Hovered;

private:
    void DrawRow(int32_t row);
};
