/*
 * Shows one page of the stored gift records kept in g_GameData.m_GiftItems and lets the player
 * pick one up and carry it to the inventory. Build places the window and loads its images. From
 * then on UpdateWith turns mouse presses and releases into a pick, a page change or a request, and
 * Draw shows the result. The two meet in m_nPage and m_Picked. The records are only read here: a
 * release over the inventory sends the record number and leaves the grid as it was.
 */
#include "ui/trade/gift.h"

#include "app/render/cursor.h"
#include "net/requests/chat_social_requests.h"
#include "state/game_data.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/item_tooltip.h"
#include "ui/trade/storage_window.h"

namespace {

// A 32-pixel cell every 39 pixels leaves a 7-pixel gap, and a press in the gap picks nothing.
constexpr int32_t kCellSize = 32, kCellStep = 39;
// The strip is cut at 320, so the sixth tab, which starts at 11 + 5 * 52 = 271, is 49 pixels wide
// to the mouse rather than 52.
constexpr int32_t kTabFirst = 11, kTabStep = 52, kTabLast = 320;
constexpr int32_t kTabDrawX = 12, kTabDrawWidth = 51;
// Where an inventory item released over the window is given back.
constexpr int32_t kDropLeft = 15, kDropTop = 80, kDropRight = 320, kDropBottom = 268;
constexpr int32_t kTooltipSource = 5;
// kHeld is white with the top byte halved; it marks the icon that travels with the cursor.
constexpr uint32_t kWhite = 0xFFFFFFFFu, kHeld = 0x7FFFFFFFu;

// Does no range check of its own: callers test the index against kGiftSlots first, or pass a
// m_Picked or hovered value that came from such a test and is not kNone.
const ITEM_KIND_COUNT& Record(int32_t index) {
    return g_GameData.m_GiftItems[index];
}

}  // namespace

// The page is 1-based because RecordOf subtracts 1; a page of 0 would give negative records.
CGiftWindow::CGiftWindow() {
    m_strName = "Gift";
    SetCurrentLayout();
    m_nPage = 1;
    m_Picked = kNone;
    m_nWidth = kWidth;
    m_nHeight = kHeight;
}

CGiftWindow::~CGiftWindow() {
    m_CurrentTab.Release();
    m_OtherTab.Release();
    m_Close.ReleaseTextures();
    m_Sprites.Clear();
}

// Offsets from the window's top left corner. They are kept as floats and cut to whole pixels where
// they are used.
void CGiftWindow::SetCurrentLayout() {
    m_fCloseX = 304;
    m_fCloseY = 9;
    m_fTabLeft = 15;
    m_fTabTop = 44;
    m_fTabRight = 314;
    m_fTabBottom = 75;
    m_fGridX = 15;
    m_fGridY = 79;
    m_fClickLeft = 11;
    m_fClickTop = 84;
    m_fClickRight = 320;
    m_fClickBottom = 277;
}

// Runs again each time the window opens, so the sprite list is emptied first; otherwise the
// background would be added once more per opening. The position is stored before the close button
// is created from it.
void CGiftWindow::Build(int32_t x, int32_t y) {
    m_nX = x;
    m_nY = y;
    m_Sprites.Clear();
    m_Sprites.Add("Pointshop/store", 0, 0, 0);
    m_Sprites.Add("Pointshop/text/store_MainTitle", 42, 7, 0);
    BUTTON_STATE_RECT rects[CButton::kStateCount];
    CloseButtonRects(rects);
    m_Close.CreateFromUV(22, m_nX, m_nY, static_cast<int32_t>(m_fCloseX),
                         static_cast<int32_t>(m_fCloseY), 22, nullptr, "Common/button/close.tga",
                         kButtonPush, rects);
    m_CurrentTab.Load("data/interface", "Store/button/01.tga", 128, 256);
    m_OtherTab.Load("data/interface", "Store/button/02.tga", 128, 256);
}

// Cell 10 is column 2, row 1, so its corner lies at 15 + 78 = 93 across and 79 + 39 = 118 down
// from the window's corner.
void CGiftWindow::CellOf(int32_t cell, int32_t& x, int32_t& y) const {
    x = m_nX + static_cast<int32_t>(m_fGridX) + kCellStep * (cell % kColumns);
    y = m_nY + static_cast<int32_t>(m_fGridY) + kCellStep * (cell / kColumns);
}

// Empty records (type 0) are passed over, so a press on an empty cell gives kNone. Record numbers
// end at 239, which keeps them clear of kNone (255) in the byte returned.
uint8_t CGiftWindow::RecordAtMouse() const {
    for (int32_t cell = 0; cell < kPerPage; ++cell) {
        const int32_t record = RecordOf(cell);
        if (record < 0 || record >= kGiftSlots || Record(record).type == 0) {
            continue;
        }
        int32_t x = 0, y = 0;
        CellOf(cell, x, y);
        if (MouseInBox(x, y, x + kCellSize, y + kCellSize)) {
            return static_cast<uint8_t>(record);
        }
    }
    return kNone;
}

// The box test comes first, so the division sees only offsets inside the strip. A mouse 130 pixels
// into the window gives (130 - 11) / 52 + 1 = 3.
int32_t CGiftWindow::TabAtMouse() const {
    if (!MouseInBox(m_nX + kTabFirst, m_nY + static_cast<int32_t>(m_fTabTop), m_nX + kTabLast,
                    m_nY + static_cast<int32_t>(m_fTabBottom))) {
        return 0;
    }
    const int32_t tab = (g_Cursor.m_nX - m_nX - kTabFirst) / kTabStep + 1;
    return tab < 1 ? 0 : (tab > kPages ? kPages : tab);
}

// Releases are handled before presses, and the window's own areas before ProcessDrag, so that
// dragging the window gets only input which nothing else here wanted.
int CGiftWindow::UpdateWith(CSheetItem* inventory) {
    if (m_bShown == 0) {
        return 0;
    }
    if (StorageReleased() && inventory != nullptr) {
        // An inventory item dropped on this window only has its drag ended. No request goes out,
        // so the item stays where it was.
        if (inventory->m_DragSlot != kNone &&
            MouseInBox(m_nX + kDropLeft, m_nY + kDropTop, m_nX + kDropRight, m_nY + kDropBottom)) {
            inventory->m_DragSlot = kNone;
            return 1;
        }
        // Only the record number is sent; no target slot goes with it. The pick is cleared in the
        // same step so that one release sends one request.
        if (m_Picked != kNone && inventory->IsMouseOverSlots()) {
            SendGift_Op2607(m_Picked);
            m_Picked = kNone;
            return 1;
        }
        // Released anywhere else, the pick is simply dropped.
        m_Picked = kNone;
    }
    if (StorageFreshLeft()) {
        m_Picked = kNone;
        if (MouseInBox(m_nX + static_cast<int32_t>(m_fClickLeft),
                       m_nY + static_cast<int32_t>(m_fClickTop),
                       m_nX + static_cast<int32_t>(m_fClickRight),
                       m_nY + static_cast<int32_t>(m_fClickBottom))) {
            // There is no return here: the press runs on to the area test below, which reports it
            // as taken.
            m_Picked = RecordAtMouse();
        } else if (const int32_t tab = TabAtMouse(); tab != 0) {
            m_nPage = tab;
            return 1;
        }
    }
    if (m_Close.Update(m_nX, m_nY) != 0) {
        return 2;
    }
    // A press on the close button that has not closed the window yet is taken here, before
    // ProcessDrag could start moving the window with it.
    if (StorageFreshLeft() && m_Close.HitTest(0) != 0) {
        return 1;
    }
    // From the top of the tabs to the bottom of the grid the mouse counts as taken even without a
    // press, gaps and empty cells included.
    if (MouseInBox(m_nX + kTabFirst, m_nY + static_cast<int32_t>(m_fTabTop),
                   m_nX + static_cast<int32_t>(m_fClickRight),
                   m_nY + static_cast<int32_t>(m_fClickBottom))) {
        return 1;
    }
    return ProcessDrag() != 0 ? 1 : 0;
}

// Both images hold one row per tab in eighths of their height; tab 3 reads v from 2/8 to 3/8. The
// left half is the normal look and the right half the hovered one, which the current tab does not
// use.
void CGiftWindow::DrawTabs() const {
    const int32_t hovered = TabAtMouse();
    for (int32_t tab = 1; tab <= kPages; ++tab) {
        const bool current = tab == m_nPage;
        const CSpriteImage& image = current ? m_CurrentTab : m_OtherTab;
        const float u0 = !current && tab == hovered ? 0.5f : 0.0f;
        image.DrawRegion(static_cast<float>(m_nX + kTabDrawX + kTabStep * (tab - 1)),
                         static_cast<float>(m_nY + static_cast<int32_t>(m_fTabTop)),
                         static_cast<float>(kTabDrawWidth), 32.0f, u0, u0 + 0.5f,
                         static_cast<float>(tab - 1) / 8.0f, static_cast<float>(tab) / 8.0f,
                         kWhite);
    }
}

void CGiftWindow::Draw() {
    if (m_bShown == 0) {
        return;
    }
    m_Sprites.Draw(m_nX, m_nY);
    m_Close.DrawAt(m_nX, m_nY);
    // Hidden afresh each frame and shown again below only while a record is hovered and none is
    // held.
    m_ToolTip.m_bShown = 0;
    uint8_t hovered = kNone;
    for (int32_t cell = 0; cell < kPerPage; ++cell) {
        const int32_t record = RecordOf(cell);
        if (record < 0 || record >= kGiftSlots || Record(record).type == 0) {
            continue;
        }
        int32_t x = 0, y = 0;
        CellOf(cell, x, y);
        const ITEM_KIND_COUNT& item = Record(record);
        DrawIconWithCount(kWhite, x, y, item.type, item.typeId, item.count, 0, 1);
        if (MouseInBox(x, y, x + kCellSize, y + kCellSize)) {
            hovered = static_cast<uint8_t>(record);
        }
    }
    DrawTabs();
    // Drawn after the grid and the tabs so that the held icon lies on top of both. The offset of
    // 16 centres the 32-pixel icon on the cursor.
    if (m_Picked != kNone) {
        const ITEM_KIND_COUNT& item = Record(m_Picked);
        DrawIconWithCount(kHeld, g_Cursor.m_nX - 16, g_Cursor.m_nY - 16, item.type, item.typeId,
                          item.count, 0, 1);
    } else if (hovered != kNone) {
        m_ToolTip.m_bShown = 1;
        m_ToolTip.m_byItemType = Record(hovered).type;
        m_ToolTip.m_byItemTypeId = Record(hovered).typeId;
        ShowItemTooltip(m_ToolTip, 0, hovered, kNone, -1, kTooltipSource, nullptr);
    }
}
