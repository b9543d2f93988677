#pragma once
// CStorageWindow: what the bank, the store and the guild store share: 240 entries in six pages
// of 40 shown as a grid of 5 x 8 cells beside the inventory, six page tabs, a close button and
// the hovered entry's tooltip. The NPC dialogue builds, feeds and draws them; each window keeps
// its own rules of what moves where.

#include <cstdint>

#include "app/render/sprite_image.h"
#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/tool_tip.h"
#include "ui/framework/window/window.h"

class CSheetItem;

class CStorageWindow : public CWindow, public CUI_Version_Manage {
public:
    static constexpr int32_t kWidth = 333;
    static constexpr int32_t kHeight = 305;
    static constexpr int32_t kEntries = 240;
    static constexpr int32_t kPerPage = 40;
    static constexpr int32_t kPages = 6;
    static constexpr int32_t kColumns = 8;
    static constexpr int32_t kCellSize = 32;
    static constexpr int32_t kCellStep = 39;
    static constexpr int32_t kGridX = 15, kGridY = 83;
    static constexpr int32_t kNoEntry = -1;

    // `background` and `title` are the sprite names; the title sits at (titleX, 9).
    CStorageWindow(const char* name, const char* background, const char* title, int32_t titleX);
    ~CStorageWindow() override;

    void Build(int32_t x, int32_t y);
    // Runs only through the dialogue's own Update(inventory).
    int Update() override { return 1; }

    // The top-left corner of cell `cell` (0..39) of the page.
    void CellOf(int32_t cell, int32_t& x, int32_t& y) const;
    // The entry of the current page whose cell holds the mouse (bounds included), skipping
    // `skip`; kNoEntry none.
    int32_t CellAtMouse(int32_t skip = kNoEntry) const;
    // The tab (1..6) whose click band holds the mouse; 0 none.
    int32_t TabAtMouse() const;
    // The grid area, from (15, 83) to (m_nGridRight, m_nGridBottom).
    bool MouseInGrid() const;

    int32_t m_nPage = 1;
    // The right end of the sixth tab's click band (the bank's is two pixels shorter).
    int32_t m_nLastTabRight = 322;
    int32_t m_nGridRight = 324;
    int32_t m_nGridBottom = 274;

protected:
    void DrawFrame();
    void DrawTabs() const;
    // Draws a non-empty entry in its cell of the page; while `track`, a cell under the mouse
    // fills the tooltip and the result is true.
    bool DrawEntry(int32_t cell, uint8_t type, uint8_t typeId, uint8_t count, bool track);
    // The dragged entry's icon on the mouse, half transparent.
    static void DrawDragged(uint8_t type, uint8_t typeId, uint8_t count);
    // The inventory's tooltip switch.
    static bool TooltipsAllowed();

    const char* m_pBackground;
    const char* m_pTitle;
    int32_t m_nTitleX;
    CSpriteList m_Sprites;
    CSpriteImage m_OtherTab;
    CSpriteImage m_CurrentTab;
    CButton m_Close;
    CToolTip m_ToolTip;
};

// The mouse in the box, bounds included.
bool MouseInBox(int32_t left, int32_t top, int32_t right, int32_t bottom);
// The close button's texture rows: normal, hover, pressed (twice) and disabled.
void CloseButtonRects(BUTTON_STATE_RECT (&rects)[CButton::kStateCount]);

// Input states of this frame shared by the trade windows.
bool StorageFreshLeft();
bool StorageFreshRight();
bool StorageReleased();
bool StorageLeftCtrl();
