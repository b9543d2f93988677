/*
 * Draws a paged item grid with its tabs and turns the mouse position into an entry or a tab. The
 * page number links the two: cells run from 0 to 39 on the screen, while the entries handed out
 * count through the pages. Build must run before drawing, and DrawFrame before DrawEntry, because
 * the first hides the tooltip that the second fills. The free functions answer mouse and button
 * questions from the global cursor and input state.
 */
#include "ui/trade/storage_window.h"

#include "app/input/direct_input.h"
#include "app/input/input.h"
#include "app/render/cursor.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/window_creators.h"
#include "ui/framework/window/window_manager.h"

namespace {

constexpr int32_t kCloseX = 304, kCloseY = 9;
// A band of 51 on a step of 52 leaves no gap, since both ends count: tab 1 covers 11 to 62 and tab
// 2 starts at 63.
constexpr int32_t kTabX = 11, kTabY = 48, kTabStep = 52, kTabBandWidth = 51, kTabBottom = 79;
constexpr int kKeyLeftControl = 29;

}  // namespace

// Because both bounds count, a box built as x to x + 32 is 33 pixels wide.
bool MouseInBox(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const int32_t mx = g_Cursor.m_nX, my = g_Cursor.m_nY;
    return mx >= left && mx <= right && my >= top && my <= bottom;
}

void CloseButtonRects(BUTTON_STATE_RECT (&rects)[CButton::kStateCount]) {
    const float tops[CButton::kStateCount] = {0.0f, 0.25f, 0.5f, 0.5f, 0.0f};
    for (int i = 0; i < CButton::kStateCount; ++i) {
        rects[i] = {0.0f, 1.0f, tops[i], tops[i] + 0.25f};
    }
}

// True only in the frame where the button goes from up to pressed, so holding it does not repeat
// the action.
bool StorageFreshLeft() {
    return g_Input.m_nLButton == kButtonPressed && g_Input.m_nPrevLButton == kButtonUp;
}
bool StorageFreshRight() {
    return g_Input.m_nRButton == kButtonPressed && g_Input.m_nPrevRButton == kButtonUp;
}
bool StorageReleased() {
    return g_Input.m_nLButton == kButtonReleased;
}
bool StorageLeftCtrl() {
    return IsKeyDown(g_Input.m_pKeyboard, kKeyLeftControl);
}

// The background and title pointers are stored, not their text, so the strings must outlive the
// window; literals do.
CStorageWindow::CStorageWindow(const char* name, const char* background, const char* title,
                               int32_t titleX)
    : m_pBackground(background), m_pTitle(title), m_nTitleX(titleX) {
    m_strName = name;
    m_nWidth = kWidth;
    m_nHeight = kHeight;
}

CStorageWindow::~CStorageWindow() {
    m_Sprites.Clear();
    m_OtherTab.Release();
    m_CurrentTab.Release();
}

void CStorageWindow::Build(int32_t x, int32_t y) {
    m_nX = x;
    m_nY = y;
    // Emptying the list first lets Build run again without doubling the sprites.
    m_Sprites.Clear();
    m_Sprites.Add(m_pBackground, 0, 0, 0);
    m_Sprites.Add(m_pTitle, m_nTitleX, 9, 1);
    BUTTON_STATE_RECT rects[CButton::kStateCount];
    CloseButtonRects(rects);
    m_Close.CreateFromUV(22, m_nX, m_nY, kCloseX, kCloseY, 22, nullptr, "Common/button/close.tga",
                         kButtonPush, rects);
    m_OtherTab.Load("data/interface", "Store/button/02.tga", 128, 256);
    m_CurrentTab.Load("data/interface", "Store/button/01.tga", 128, 256);
}

// Cell 10 is column 2 of row 1, so it lies at (15 + 78, 83 + 39) = (93, 122) from the window's
// corner.
void CStorageWindow::CellOf(int32_t cell, int32_t& x, int32_t& y) const {
    x = m_nX + kGridX + kCellStep * (cell % kColumns);
    y = m_nY + kGridY + kCellStep * (cell / kColumns);
}

// The result counts over the pages: cell 5 of page 3 is entry 40 * 2 + 5 = 85.
int32_t CStorageWindow::CellAtMouse(int32_t skip) const {
    for (int32_t cell = 0; cell < kPerPage; ++cell) {
        const int32_t entry = kPerPage * (m_nPage - 1) + cell;
        // A page number outside 1 to 6 ends the search here instead of giving an index outside the
        // entries.
        if (entry < 0 || entry >= kEntries) {
            break;
        }
        // The skipped value is an entry number, not a cell number. A drag passes its own source,
        // so that dropping it back in place finds no target.
        if (entry == skip) {
            continue;
        }
        int32_t x = 0, y = 0;
        CellOf(cell, x, y);
        if (MouseInBox(x, y, x + kCellSize, y + kCellSize)) {
            return entry;
        }
    }
    return kNoEntry;
}

int32_t CStorageWindow::TabAtMouse() const {
    for (int32_t tab = 1; tab <= kPages; ++tab) {
        const int32_t left = m_nX + kTabX + kTabStep * (tab - 1);
        const int32_t right = tab == kPages ? m_nX + m_nLastTabRight : left + kTabBandWidth;
        if (MouseInBox(left, m_nY + kTabY, right, m_nY + kTabBottom)) {
            return tab;
        }
    }
    return 0;
}

bool CStorageWindow::MouseInGrid() const {
    return MouseInBox(m_nX + kGridX, m_nY + kGridY, m_nX + m_nGridRight, m_nY + m_nGridBottom);
}

void CStorageWindow::DrawFrame() {
    m_ToolTip.m_bShown = 0;
    m_Sprites.Draw(m_nX, m_nY);
    m_Close.DrawAt(m_nX, m_nY);
}

void CStorageWindow::DrawTabs() const {
    const int32_t hovered = TabAtMouse();
    for (int32_t tab = 1; tab <= kPages; ++tab) {
        const CSpriteImage& image = tab == m_nPage ? m_CurrentTab : m_OtherTab;
        // The tab images are 128 x 256, so half the width and an eighth of the height make 64 x 32
        // pixels. The right half is the hovered look, and tab 3 takes the rows from 64 to 96.
        const float u0 = tab == hovered ? 0.5f : 0.0f;
        image.DrawRegion(static_cast<float>(m_nX + kTabX + kTabStep * (tab - 1)),
                         static_cast<float>(m_nY + kTabY), 64.0f, 32.0f, u0, u0 + 0.5f,
                         static_cast<float>(tab - 1) / 8.0f, static_cast<float>(tab) / 8.0f,
                         0xFFFFFFFFu);
    }
}

bool CStorageWindow::DrawEntry(int32_t cell, uint8_t type, uint8_t typeId, uint8_t count,
                               bool track) {
    int32_t x = 0, y = 0;
    CellOf(cell, x, y);
    DrawIconWithCount(0xFFFFFFFFu, x, y, type, typeId, count, 0, 1);
    // Without tracking the icon is still drawn, but the tooltip stays as it was.
    if (!track || !MouseInBox(x, y, x + kCellSize, y + kCellSize)) {
        return false;
    }
    m_ToolTip.m_bShown = 1;
    m_ToolTip.m_byItemType = type;
    m_ToolTip.m_byItemTypeId = typeId;
    return true;
}

void CStorageWindow::DrawDragged(uint8_t type, uint8_t typeId, uint8_t count) {
    // The offset of 16 centres the 32-pixel icon on the mouse.
    DrawIconWithCount(0x7FFFFFFFu, g_Cursor.m_nX - 16, g_Cursor.m_nY - 16, type, typeId, count,
                      0, 1);
}

bool CStorageWindow::TooltipsAllowed() {
    const CWindowManager* windows = WindowManager();
    const CSheetItem* inventory =
        windows != nullptr ? windows->Find<CSheetItem>(WindowClass::SheetItem) : nullptr;
    // With no window manager or no inventory window, tooltips stay off.
    return inventory != nullptr && inventory->m_nTooltipPermission != 0;
}
