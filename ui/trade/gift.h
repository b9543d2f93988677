#pragma once
// CGiftWindow: the store of goods bought in the point shop (UI mode 19), beside the inventory:
// 240 records in six pages of 40 (five rows of eight). A record picked with the left button and
// released over the inventory's grid is asked out into the bags; nothing can be put in. Closing
// goes back to the point shop.
//
// UpdateWith: 0 input not taken (also while hidden), 1 taken, 2 close.

#include <cstdint>

#include "app/render/sprite_image.h"
#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/tool_tip.h"
#include "ui/framework/window/window_creators.h"

class CGiftWindow : public CGift, public CUI_Version_Manage {
public:
    static constexpr int32_t kWidth = 333;
    static constexpr int32_t kHeight = 314;
    static constexpr int32_t kPerPage = 40;
    static constexpr int32_t kPages = 6;
    static constexpr int32_t kColumns = 8;
    static constexpr uint8_t kNone = 255;

    CGiftWindow();
    ~CGiftWindow() override;

    void SetCurrentLayout() override;
    void Build(int32_t x, int32_t y);
    // The manager places the window first; Open builds it there.
    void Open() override { Build(m_nX, m_nY); }
    int UpdateWith(CSheetItem* inventory) override;
    void Draw() override;

    // The record (0..239) of a page's cell.
    int32_t RecordOf(int32_t cell) const { return kPerPage * (m_nPage - 1) + cell; }
    // The page tab (1..6) under the mouse; 0 none.
    int32_t TabAtMouse() const;

    CSpriteList m_Sprites;
    CSpriteImage m_CurrentTab;
    CSpriteImage m_OtherTab;
    CButton m_Close;
    CToolTip m_ToolTip;
    uint8_t m_Picked = kNone;
    int32_t m_nPage = 1;
    float m_fCloseX = 0, m_fCloseY = 0;
    float m_fTabLeft = 0, m_fTabTop = 0, m_fTabRight = 0, m_fTabBottom = 0;
    float m_fGridX = 0, m_fGridY = 0;
    float m_fClickLeft = 0, m_fClickTop = 0, m_fClickRight = 0, m_fClickBottom = 0;

private:
    void CellOf(int32_t cell, int32_t& x, int32_t& y) const;
    // The first non-empty record of the page whose cell holds the mouse; kNone for none.
    uint8_t RecordAtMouse() const;
    void DrawTabs() const;
};
