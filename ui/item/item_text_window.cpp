/*
 * Builds, fills and draws the frame around one item's text. BuildFrame has to run first, because
 * TakeCopies refuses an item while the text control does not exist. Active is the test to make
 * before CloseClicked and DrawFrame, which dereference the close button or the copied information
 * without a check of their own.
 */
#include "ui/item/item_text_window.h"

#include "app/render/cursor.h"
#include "state/game_data.h"
#include "ui/framework/window/item_icon.h"
#include "ui/item/item_detail_text.h"

namespace {

constexpr int32_t kIconX = 112, kIconY = 45;

}  // namespace

CItemTextWindow::~CItemTextWindow() {
    m_Sprites.Clear();
}

void CItemTextWindow::BuildFrame(const char* background, const char* title) {
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    m_Sprites.Clear();
    m_Sprites.Add(background, 0, 0, 0);
    m_Sprites.Add(title, 0, 1, 1);
    m_pClose = std::make_unique<CButton>();
    MakeItemViewCloseButton(*m_pClose);
    m_pText = std::make_unique<CStaticText>();
    PrepareItemText(*m_pText);
}

bool CItemTextWindow::TakeCopies(const ITEM_DATA& item) {
    // Dropped before the lookup, so a failed call leaves the window without an item instead of
    // still showing the previous one.
    DropCopies();
    const ITEM_INFO* info = g_GameData.m_DataFile.GetItemInfo(item.type, item.typeId);
    if (info == nullptr || !m_pText) {
        return false;
    }
    // The window owns these copies, so its item stays the same when the caller's ITEM_DATA later
    // changes.
    m_pItem = std::make_unique<ITEM_DATA>(item);
    m_pItemInfo = std::make_unique<ITEM_INFO>(*info);
    return true;
}

void CItemTextWindow::DropCopies() {
    m_pItem.reset();
    m_pItemInfo.reset();
}

bool CItemTextWindow::Active() const {
    return m_bShown != 0 && HasItem() && m_pClose && m_pText;
}

bool CItemTextWindow::CloseClicked() {
    if (m_pClose->Update(m_nX, m_nY) == 0) {
        return false;
    }
    m_bShown = 0;
    return true;
}

int CItemTextWindow::FinishUpdate() {
    if (ProcessDrag() != 0) {
        return 1;
    }
    const int32_t mx = g_Cursor.m_nX, my = g_Cursor.m_nY;
    // Both edges count: a window at x 100 with width 256 takes the mouse from 100 to 356.
    return mx >= m_nX && mx <= m_nX + m_nWidth && my >= m_nY && my <= m_nY + m_nHeight ? 1 : 0;
}

void CItemTextWindow::DrawFrame() {
    m_Sprites.Draw(m_nX, m_nY);
    m_pClose->DrawAt(m_nX, m_nY);
    DrawIconWithCount(0xFFFFFFFF, m_nX + kIconX, m_nY + kIconY, m_pItemInfo->itemtype,
                      m_pItemInfo->itemtypeid, 0, 0, 1);
}
