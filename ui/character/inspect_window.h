#pragma once
// CCharItemInfoWindow: the read-only view of another player's equipment. The window manager
// makes it when the inspect answer puts the game into mode 26, builds it at the mouse and
// deletes it when Update asks to close (the close button, or the two characters more than 3.0
// apart). It draws the inspected items of the game state at their equipment cells, as the own
// inventory lays them out, and shows the tooltip of the one under the mouse. It sends nothing.

#include <cstdint>

#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/tool_tip.h"
#include "ui/framework/window/window.h"
#include "ui/framework/window/window_creators.h"

class CCharItemInfoWindow : public CCharItemInfo, public CUI_Version_Manage {
public:
    static constexpr int32_t kWidth = 256;
    static constexpr int32_t kHeight = 287;
    static constexpr int32_t kCells = 17;
    // Farther apart than this, the inspected character is out of reach and the window closes.
    static constexpr float kReach = 3.0f;
    // Update's result when the window wants to be closed.
    static constexpr int kClose = 2;

    // Where an equipment cell lies relative to the window, and the side of its square.
    struct Cell {
        float x = 0.0f, y = 0.0f;
        int32_t size = 32;
    };

    CCharItemInfoWindow();
    // Forgets the inspected character.
    ~CCharItemInfoWindow() override;

    // Top-left corner at (x, y), kept as given even off the screen.
    void Build(int32_t x, int32_t y) override;
    // 2 to be closed, 1 while dragged, else 0.
    int Update() override;
    void Draw() override;
    void SetCurrentLayout() override;

    const Cell& CellAt(int32_t cell) const { return m_Cells[cell]; }
    // The index of the first listed entry whose cell square holds the mouse; -1 none.
    int32_t EntryAtMouse() const;
    const CButton& CloseButton() const { return m_Close; }

private:
    // Both characters in sight and farther apart than the reach.
    static bool OutOfReach();
    // The listed entries that have a cell, in list order.
    template <class Visit>
    void ForEachEntry(Visit visit) const;

    CToolTip m_ToolTip;
    CSpriteList m_Sprites;
    CButton m_Close;
    Cell m_Cells[kCells];
};
