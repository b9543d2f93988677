#pragma once
// The saved positions window (special-window mode 17), opened by a saved-position item: one row
// per usable slot with a save button and, for a slot that holds a position, its coordinates, its
// map's name and a move button. Saving sends the player's position; moving sends the slot with
// the item's bag and slot and closes the window.

#include <cstdint>

#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/window_creators.h"

class CSavePosWindow : public CSavePos, public CUI_Version_Manage {
public:
    static constexpr int kRows = 4;
    static constexpr int32_t kRowStep = 92;

    CSavePosWindow();
    ~CSavePosWindow() override;

    // Places and builds the window; the manager calls it right after making it.
    void Open() override;
    // 0 not taken, 1 taken, 2 the window closes.
    int Update() override;
    void Draw() override;

    void SetLayoutA() override;
    void SetLayoutB() override;
    void SetCurrentLayout() override { SetLayoutB(); }

    CSpriteList m_Sprites;
    CButton m_SaveButtons[kRows];
    CButton m_MoveButtons[kRows];
    CButton m_CloseButton;
    // Hidden buttons are neither drawn nor clicked.
    bool m_SaveShown[kRows] = {};
    bool m_MoveShown[kRows] = {};

    float m_fWidth = 0, m_fHeight = 0, m_fCloseX = 0, m_fCloseY = 0, m_fSaveX = 0, m_fSaveY = 0,
          m_fMoveX = 0, m_fMoveY = 0, m_fCoordsX = 0, m_fCoordsY = 0, m_fMapX = 0, m_fMapY = 0;

private:
    void SettleRows();
};
