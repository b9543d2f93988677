// The inventory's grid hit tests, which the storage, shop and stall windows use for drops too.

#include "app/render/cursor.h"
#include "state/game_data.h"
#include "ui/framework/window/window_creators.h"
#include "ui/item/sheet_item_layout.h"

using namespace sheet_item;

bool CSheetItem::IsMouseOverSlots() const {
    return InRect(g_Cursor.m_nX, g_Cursor.m_nY, kGrid, m_nX, m_nY);
}

// Counts row by row. A mouse inside the grid but on no cell square also gives -1, so being over
// the grid does not guarantee a slot.
int32_t CSheetItem::SlotAtMouse() const {
    if (!IsMouseOverSlots()) {
        return -1;
    }
    for (int32_t r = 0; r < kGridRows; ++r) {
        for (int32_t c = 0; c < kGridColumns; ++c) {
            if (InSquare(g_Cursor.m_nX, g_Cursor.m_nY, CellX(m_nX, c), CellY(m_nY, r), kCellSize)) {
                return kGridColumns * r + c;
            }
        }
    }
    return -1;
}

// Empty cells are passed over, so -1 can also mean that the mouse is on a cell with nothing worn.
// Code that needs an empty cell has to test the cell table itself, as ChooseEquipCell does.
int32_t CSheetItem::EquipSlotAtMouse() const {
    for (int32_t e = 0; e < kEquipCells; ++e) {
        const EquipCell& cell = kEquipCellTable[static_cast<size_t>(e)];
        if (g_GameData.m_Bags[kEquipmentBag][e].type != 0 &&
            InSquare(g_Cursor.m_nX, g_Cursor.m_nY, m_nX + cell.x, m_nY + cell.y, cell.size)) {
            return e;
        }
    }
    return -1;
}
