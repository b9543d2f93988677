#pragma once
// CGuildRankMiniWindow: the guild point alarm, a small see-through window of map 50 with the
// three values of the server's guild point message (a first count, a guild's name, a second
// count). It opens by itself once while the alarm is unacknowledged and the first count is above
// 0, hides off map 50, and its close button acknowledges the alarm with a chat line.

#include <cstdint>

#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/scroll_bar.h"
#include "ui/framework/window/window_creators.h"

class CGuildRankMiniWindow : public CGuildRankMini, public CUI_Version_Manage {
public:
    static constexpr int32_t kWidth = 244, kHeight = 131;
    static constexpr uint16_t kAlarmMap = 50;
    static constexpr uint32_t kBackgroundColour = 0x99FFFFFF;
    static constexpr uint32_t kCaptionColour = 0xFFC7910A;

    CGuildRankMiniWindow();
    ~CGuildRankMiniWindow() override;

    // 0 input not taken, 1 taken, 2 the close button (the manager then hides the window).
    int Update() override;
    void Draw() override;
    void SetCurrentLayout() override;

    const CButton& CloseButton() const { return m_CloseButton; }
    const CScrollBar& ScrollBar() const { return m_ScrollBar; }

private:
    CSpriteList m_Background;
    CButton m_CloseButton;
    CScrollBar m_ScrollBar;
    int32_t m_CloseX = 0, m_CloseY = 0, m_ScrollX = 0, m_ScrollY = 0, m_ScrollLength = 0;
};
