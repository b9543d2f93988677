/*
 * Shows the bank's pages and turns clicks and drops into requests to take an entry out. Update
 * handles a release before a press, so a drag is finished or dropped before a new one can begin,
 * and m_DragEntry carries the entry from the press to the release and into Draw. The items are
 * read from g_GameData and not changed here, so a taken entry stays visible until that list
 * changes.
 */
#include "ui/trade/bank.h"

#include "net/requests/chat_social_requests.h"
#include "state/game_data.h"
#include "ui/framework/window/item_tooltip.h"
#include "ui/framework/window/window_creators.h"

namespace {

// The tooltip mode that shows an item by its type alone.
constexpr int32_t kBankTooltip = 5;

}  // namespace

CBank::CBank() : CStorageWindow("Bank", "Bank/bank", "Bank/text/MainTitle", 105) {
    m_nLastTabRight = 320;
}

CBank::~CBank() = default;

void CBank::Take(uint8_t entry) {
    const CGameData& game = g_GameData;
    SendBank_OpB102(entry, game.m_TalkNpcObjectId, game.m_DialogueNpcTypeId);
}

int32_t CBank::EntryAtMouse() const {
    const int32_t entry = CellAtMouse();
    // kNoEntry is tested first because it must not be used as an index; type 0 marks an empty
    // place.
    return entry != kNoEntry && g_GameData.m_BankItems[entry].type != 0 ? entry : kNoEntry;
}

int CBank::Update(CSheetItem* inventory) {
    if (m_bShown == 0) {
        return 0;
    }
    if (StorageReleased()) {
        // 255 means no inventory drag. Setting it ends the drag without moving the item.
        if (inventory != nullptr && MouseInGrid() && inventory->m_DragSlot != 255) {
            // An inventory item dropped on the bank goes back.
            inventory->m_DragSlot = 255;
            return 1;
        }
        if (inventory != nullptr && inventory->IsMouseOverSlots() && m_DragEntry != kNone) {
            Take(m_DragEntry);
            m_DragEntry = kNone;
            return 1;
        }
        m_DragEntry = kNone;
    }
    // A right click in the grid is reported as taken even on an empty cell.
    if (StorageFreshRight() && MouseInGrid()) {
        if (const int32_t entry = EntryAtMouse(); entry != kNoEntry) {
            Take(static_cast<uint8_t>(entry));
        }
        return 1;
    }
    if (StorageFreshLeft()) {
        // Each fresh press forgets the old drag, so pressing an empty cell leaves nothing to drop.
        m_DragEntry = kNone;
        if (MouseInGrid()) {
            if (const int32_t entry = EntryAtMouse(); entry != kNoEntry) {
                m_DragEntry = static_cast<uint8_t>(entry);
            }
        } else if (const int32_t tab = TabAtMouse(); tab != 0) {
            m_nPage = tab;
            return 1;
        }
    }
    if (m_Close.Update(m_nX, m_nY) != 0) {
        return 2;
    }
    // A press on the close button and the mouse over the grid both count as taken, which keeps
    // ProcessDrag from moving the window from there.
    if ((StorageFreshLeft() && m_Close.HitTest(1) != 0) || MouseInGrid()) {
        return 1;
    }
    return ProcessDrag();
}

void CBank::Draw() {
    if (m_bShown == 0) {
        return;
    }
    DrawFrame();
    const CGameData& game = g_GameData;
    int32_t hovered = kNoEntry;
    for (int32_t cell = 0; cell < kPerPage; ++cell) {
        // Pages count from 1: with 40 cells a page, cell 5 of page 3 is entry 40 * 2 + 5 = 85.
        const int32_t entry = kPerPage * (m_nPage - 1) + cell;
        const ITEM_KIND_COUNT& item = game.m_BankItems[entry];
        // Hovering is asked for only while nothing is dragged and no earlier cell has claimed it,
        // so at most one tooltip appears.
        if (item.type != 0 && DrawEntry(cell, item.type, item.typeId, item.count,
                                        m_DragEntry == kNone && hovered == kNoEntry)) {
            hovered = entry;
        }
    }
    DrawTabs();
    if (m_DragEntry != kNone) {
        const ITEM_KIND_COUNT& item = game.m_BankItems[m_DragEntry];
        DrawDragged(item.type, item.typeId, item.count);
    } else if (hovered != kNoEntry && TooltipsAllowed()) {
        ShowItemTooltip(m_ToolTip, 0, 255, 255, -1, kBankTooltip, nullptr);
    }
}
