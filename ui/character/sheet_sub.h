#pragma once
// CSheetSubWindow: the behaviour sheet, sixteen character actions as 32 x 32 icons in two
// columns of eight. A quick click hands the behaviour to the world input; a press that moves
// off the icon drags it, and the window manager offers the drag to the quick-slot bars.

#include <cstdint>

#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/window_creators.h"

class CSheetSubWindow : public CSheetSub, public CUI_Version_Manage {
public:
    static constexpr int32_t kBehaviours = 16;
    static constexpr const char* kPosX = "SHEET_SUB_POS_X";
    static constexpr const char* kPosY = "SHEET_SUB_POS_Y";

    CSheetSubWindow();
    ~CSheetSubWindow() override;

    int Update() override;
    void Draw() override;
    void LoadSettings() override;
    void SaveSettings() override;
    void SetCurrentLayout() override;
    void Open() override { Build(); }
    void ReleaseResources() override;

    void Build();
    // The icon's top-left corner on the screen.
    void IconPosition(int32_t behaviour, int32_t& x, int32_t& y) const;
    // The behaviour whose icon holds the point (far edges included); -1 none.
    int32_t BehaviourAt(int32_t x, int32_t y) const;

    float m_fDragTimer = 0.0f;
    int32_t m_DragCellX = 0;
    int32_t m_DragCellY = 0;

private:
    void EndPick() { m_DragEntry = 255; }

    CSpriteList m_Background;
    CButton m_Close;
    int32_t m_CloseX = 0;
    int32_t m_CloseY = 0;
};
