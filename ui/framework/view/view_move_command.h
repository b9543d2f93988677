#pragma once
// ViewMoveCommand: the mouse listener that lets the player drag a view around the screen. The
// view follows the mouse in whole pixels while the left button is held on it and never leaves
// the screen.

#include "ui/framework/view/ui_listener.h"

class ViewMoveCommand : public CUI_MouseEventListener {
public:
    void OnLeftDown(CUI_View* view) override;
    void OnDrag(CUI_View* view) override;

    float m_fLastX = 0.0f;
    float m_fLastY = 0.0f;
};
