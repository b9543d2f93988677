#pragma once
// CItemRemodelingRandOptionSelection: the window that shows the remodeling window's item with its
// own random options and the two candidate sets of the option answer (0x0834) side by side. Each
// of its three buttons (and the close button, which keeps the own options) hides it and sends the
// choice (0x0835). While it is shown it takes every input.
//
// The manager makes it hidden as window 31; the option answer shows it.

#include <cstdint>

#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/tool_tip.h"
#include "ui/framework/window/window.h"

class CItemRemodeling;

class CItemRemodelingRandOptionSelection : public CWindow, public CUI_Version_Manage {
public:
    static constexpr int32_t kWidth = 600;
    static constexpr int32_t kHeight = 500;
    static constexpr int32_t kColumns = 3;
    static constexpr int32_t kTooltipWidth = 150;

    CItemRemodelingRandOptionSelection();

    // Hidden: 0. Shown: 1, clicked or not.
    int Update() override;
    void Draw() override;

    // Shows the window for the remodeling window's item (the option answer).
    void Open();

    // The remodeling window whose item it shows: the manager's unless one is set.
    void SetRemodeling(const CItemRemodeling* remodeling) { m_pRemodeling = remodeling; }

    CSpriteList m_Sprites;
    CToolTip m_ToolTips[kColumns];
    CButton m_Choices[kColumns];
    CButton m_Close;

private:
    void Choose(uint8_t choice);
    const CItemRemodeling* Remodeling() const;

    const CItemRemodeling* m_pRemodeling = nullptr;
};

// The selection window the manager keeps (window 31); null without one.
CItemRemodelingRandOptionSelection* ActiveRemodelOptionSelection();
