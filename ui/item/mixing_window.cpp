/*
 * Small stateless helpers that hit-test against the global cursor and forward to the shared icon
 * and tooltip drawing. Callers pass the window's position because slot coordinates are relative to
 * it.
 */
#include "ui/item/mixing_window.h"

#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/item_tooltip.h"

namespace item_work {

namespace {

constexpr uint32_t kDraggedColour = 0x7FFFFFFF;

}  // namespace

int32_t SlotUnderMouse(std::span<const ITEM_WORK_SLOT> slots, int32_t windowX, int32_t windowY) {
    // The lowest index wins if cells overlap, and the result can index the same span directly once
    // -1 is ruled out.
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].MouseInCell(windowX, windowY)) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

bool MouseInWindowRect(const CWindow& window) {
    const int32_t mx = g_Cursor.m_nX, my = g_Cursor.m_nY;
    return mx >= window.m_nX && mx <= window.m_nX + window.m_nWidth && my >= window.m_nY &&
           my <= window.m_nY + window.m_nHeight;
}

void DrawDraggedSlot(const ITEM_WORK_SLOT& slot) {
    if (const ITEM_DATA* item = slot.Item()) {
        // The offset of 16 keeps the mouse inside the icon instead of at its top left corner.
        DrawIconWithCount(kDraggedColour, g_Cursor.m_nX - 16, g_Cursor.m_nY - 16, item->type,
                          item->typeId, 1, 0, 1);
    }
}

void ShowSlotTooltip(CToolTip& tip, uint8_t type, uint8_t typeId, int32_t bag, int32_t slot) {
    tip.m_bShown = 1;
    tip.m_byItemType = type;
    tip.m_byItemTypeId = typeId;
    ShowItemTooltip(tip, 0, bag, slot, -1, 0, nullptr);
}

}  // namespace item_work
