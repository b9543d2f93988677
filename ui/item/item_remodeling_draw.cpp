// The remodeling window's drawing: the item slot with the flare after a success, the dragged
// item, the option view beside the window and the item's tooltip.

#include "app/render/cursor.h"
#include "state/game_data.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/item_tooltip.h"
#include "ui/item/item_container_ui.h"
#include "ui/item/item_rand_option_view.h"
#include "ui/item/item_remodeling.h"

namespace {
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kDraggedColour = 0x7FFFFFFF;
}  // namespace

// Draws back to front, so later calls cover earlier ones. Slots whose item no longer resolves to
// table information are emptied on the way, so this method also changes state.
void CItemRemodeling::Draw() {
    if (m_bShown == 0) {
        return;
    }
    if (m_pOptionView && m_pOptionView->m_bShown != 0) {
        // The view is docked to the left edge and placed anew on each draw, so it follows a
        // dragged window: with m_nX at 500 and a view 256 wide it lands at 244.
        m_pOptionView->m_nX = m_nX - m_pOptionView->m_nWidth;
        m_pOptionView->m_nY = m_nY;
        m_pOptionView->Draw();
    }
    m_Sprites.Draw(m_nX, m_nY);
    m_Remodel.DrawAt(m_nX, m_nY);
    m_Option.DrawAt(m_nX, m_nY);
    // Hidden on each draw and shown again only by the hover test at the end, so it disappears once
    // the mouse leaves the cell.
    m_ToolTip.m_bShown = 0;
    if (m_pPanel) {
        m_pPanel->Draw();
    }
    m_Close.DrawAt(m_nX, m_nY);
    if (const ITEM_DATA* item = m_Item.Item()) {
        if (g_GameData.m_DataFile.GetItemInfo(item->type, item->typeId) == nullptr) {
            // The item left its place: the slot lets go of it.
            m_Item.Clear();
        } else {
            const int32_t cx = m_nX + m_Item.x, cy = m_nY + m_Item.y;
            // The icon sits 3 pixels inside the cell, while the flare starts at the cell's corner
            // and is drawn over it.
            DrawIconWithCount(kWhite, cx + 3, cy + 3, item->type, item->typeId, item->count, 0, 1);
            m_Flare.Draw(cx, cy);
        }
    }
    if (const ITEM_DATA* material = m_Material.Item();
        material != nullptr &&
        g_GameData.m_DataFile.GetItemInfo(material->type, material->typeId) == nullptr) {
        m_Material.Clear();
        UpdateButtons();
    }
    // Asked for again because the slot may have been cleared above.
    const ITEM_DATA* item = m_Item.Item();
    if (m_DragState == 0 && item != nullptr) {
        DrawIconWithCount(kDraggedColour, g_Cursor.m_nX - 16, g_Cursor.m_nY - 16, item->type,
                          item->typeId, item->count, 0, 1);
    }
    if (item != nullptr && m_Item.MouseInCell(m_nX, m_nY)) {
        m_ToolTip.m_bShown = 1;
        m_ToolTip.m_byItemType = item->type;
        m_ToolTip.m_byItemTypeId = item->typeId;
        ShowItemTooltip(m_ToolTip, 0, m_Item.bag, m_Item.slot, -1, 0, nullptr);
    }
}
