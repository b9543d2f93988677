// The lapis combination window's drawing: the target and its sockets with the covers of the
// sockets it lacks or its lapis take up, the lapis waiting for a socket, the panels, the boxes
// and the dragged item.

#include <algorithm>

#include "app/render/cursor.h"
#include "app/settings/rapis_code.h"
#include "state/game_data.h"
#include "ui/framework/window/color_rect.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/item_tooltip.h"
#include "ui/item/gem.h"
#include "ui/item/item_container_ui.h"

namespace {

constexpr uint8_t kLapisType = 30;
// The target icon's place relative to the window. The input code keeps its own copy of this pair
// for picking the target up, so change both together, or the icon is drawn in one spot and grabbed
// in another.
constexpr int32_t kTargetIconX = 126, kTargetIconY = 64;
constexpr int32_t kCell = 32;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kShaded = 0xFF333333;
constexpr uint32_t kDraggedColour = 0x7FFFFFFF;
// Sockets the item does not have, and sockets a big lapis takes up beyond its own.
constexpr uint32_t kMissingSocket = 0x5AFF0000;
constexpr uint32_t kOccupiedSocket = 0x5A5F0000;
constexpr uint8_t kSpecialMaterial = '$', kSpecialMaterialE = 'E', kSpecialTool = ':';

// Both edges count. Socket cells start 42 apart, so a gap remains and the mouse is on one socket
// at most: the first spans 21 to 53, the second begins at 63.
bool OnCell(int32_t x, int32_t y) {
    const int32_t mx = g_Cursor.m_nX, my = g_Cursor.m_nY;
    return mx >= x && mx <= x + kCell && my >= y && my <= y + kCell;
}

}  // namespace

// Draws in layers: the lapis in the sockets, the lapis waiting for one, then the two covers, which
// therefore tint whatever icon lies beneath them. It also fills m_ToolTip, so Draw has to clear
// that first.
void CGem::DrawSockets(const ITEM_DATA& target) {
    const ITEM_INFO* info = InfoOf(target);
    const int32_t filled = FilledSockets(target);
    int32_t occupied = 0;
    for (int32_t socket = 1; socket <= kSockets; ++socket) {
        const int32_t code = target.lapis[socket - 1];
        if (code == 0) {
            continue;
        }
        const auto [sx, sy] = SocketCell(socket);
        // With an extraction tool held only the chosen socket stays bright; while m_SelectedSocket
        // is -1 each lapis is dark.
        const bool shaded = m_MaterialKind == kExtractionTool && socket != m_SelectedSocket;
        DrawIconWithCount(shaded ? kShaded : kWhite, m_nX + sx, m_nY + sy, kLapisType, code, 0, 0,
                          1);
        if (const ITEM_INFO* lapis = g_GameData.m_DataFile.GetItemInfo(kLapisType, code)) {
            // Adds what a lapis takes beyond its own socket: a table slot of 3 adds 2, while 0 or
            // 1 adds nothing.
            occupied += lapis->slot > 1 ? lapis->slot - 1 : 0;
        }
        if (OnCell(m_nX + sx, m_nY + sy)) {
            // A socket stores one code, but the tooltip needs a type and a type id, so the code is
            // split first.
            uint8_t type = 0;
            int32_t typeId = 0;
            DecodeRapisCode(code, type, typeId);
            m_ToolTip.m_bShown = 1;
            m_ToolTip.m_byItemType = type;
            m_ToolTip.m_byItemTypeId = static_cast<uint8_t>(typeId);
        }
    }
    const ITEM_DATA* lapis = LapisItem();
    if (lapis != nullptr && filled < kSockets) {
        // The waiting lapis is previewed in the first empty socket, shaded because it is not set
        // yet: with sockets 1 and 2 filled it shows in 3.
        const auto [sx, sy] = SocketCell(filled + 1);
        DrawIconWithCount(kShaded, m_nX + sx, m_nY + sy, lapis->type, lapis->typeId, 0, 0, 1);
        if (OnCell(m_nX + sx, m_nY + sy)) {
            m_ToolTip.m_bShown = 1;
            m_ToolTip.m_byItemType = lapis->type;
            m_ToolTip.m_byItemTypeId = lapis->typeId;
        }
    }
    // The table's socket count can say more than the six an item has.
    const int32_t sockets = std::min<int32_t>(info != nullptr ? info->slot : 0, kSockets);
    // An item with 4 sockets gets covers on 5 and 6; one without table data counts as having none,
    // so all six are covered.
    for (int32_t socket = sockets + 1; socket <= kSockets; ++socket) {
        const auto [sx, sy] = SocketCell(socket);
        DrawColorRect(kMissingSocket, m_nX + sx, m_nY + sy, kCell, kCell);
    }
    // With sockets 1 and 2 filled and one of their lapis having slot 3, filled is 2 and occupied
    // is 2, so sockets 3 and 4 are covered. The cap stops the loop at the sixth cell.
    const int32_t lastOccupied = std::min(filled + occupied, kSockets);
    for (int32_t socket = filled + 1; socket <= lastOccupied; ++socket) {
        const auto [sx, sy] = SocketCell(socket);
        DrawColorRect(kOccupiedSocket, m_nX + sx, m_nY + sy, kCell, kCell);
    }
}

void CGem::DrawDrag() {
    // Half of the 32 cell, which centres the icon on the cursor.
    const int32_t x = g_Cursor.m_nX - 16, y = g_Cursor.m_nY - 16;
    if (m_PickedSlot == kDragTarget) {
        if (const ITEM_DATA* target = Target()) {
            DrawIconWithCount(kDraggedColour, x, y, target->type, target->typeId, 0, 0, 1);
        }
    } else if (m_PickedSlot == kDragMaterial) {
        if (const ITEM_DATA* material = MaterialItem()) {
            DrawIconWithCount(kDraggedColour, x, y, material->type, material->typeId,
                              material->count, 0, 1);
        }
    }
}

void CGem::Draw() {
    if (m_bShown == 0) {
        return;
    }
    m_Sprites.Draw(m_nX, m_nY);
    m_Action.DrawAt(m_nX, m_nY);
    // Cleared each frame, so a tip shows only while the mouse is still on its cell.
    m_ToolTip.m_bShown = 0;
    CItemContainerUI* hoveredPanel = nullptr;
    for (CItemContainerUI* panel : {m_pPanelA.get(), m_pPanelB.get()}) {
        if (panel != nullptr) {
            panel->DrawPanel(false);
            if (panel->m_bActive != 0 && panel->m_HoveredBag != CItemContainerUI::kNone) {
                hoveredPanel = panel;
            }
        }
    }
    for (CButton& tab : m_Tabs) {
        tab.DrawAt(m_nX, m_nY);
    }
    m_TabTexts.Draw(m_nX, m_nY);
    m_Close.DrawAt(m_nX, m_nY);
    // Only the target's tip names an inventory place; a lapis in a socket has none, so its tip
    // keeps kNone.
    int32_t tipBag = kNone, tipSlot = kNone;
    if (const ITEM_DATA* target = Target()) {
        const int32_t tx = m_nX + kTargetIconX, ty = m_nY + kTargetIconY;
        DrawIconWithCount(kWhite, tx, ty, target->type, target->typeId, 0, 0, 1);
        DrawSockets(*target);
        if (OnCell(tx, ty)) {
            m_ToolTip.m_bShown = 1;
            m_ToolTip.m_byItemType = target->type;
            m_ToolTip.m_byItemTypeId = target->typeId;
            tipBag = m_TargetBag;
            tipSlot = m_TargetSlot;
        }
    }
    if (const ITEM_DATA* material = MaterialItem()) {
        const ITEM_INFO* info = InfoOf(*material);
        // An item without table data gets special 0 and so fails the check below as well.
        const uint8_t special = info != nullptr ? info->special : 0;
        if (special != kSpecialMaterial && special != kSpecialMaterialE &&
            special != kSpecialTool) {
            // Something else lies there now: the window no longer holds it.
            m_MaterialHeld = false;
            m_MaterialKind = kNoMaterial;
        }
    }
    // An open box ends the drawing here, which keeps tips and the dragged icon from covering it.
    // The second box goes before the first.
    if (CMessage* box = m_pSecondMessage ? m_pSecondMessage.get() : m_pMessage.get()) {
        box->Draw();
        return;
    }
    if (m_PickedSlot == kDragTarget || m_PickedSlot == kDragMaterial) {
        DrawDrag();
    } else if (m_ToolTip.m_bShown != 0) {
        ShowItemTooltip(m_ToolTip, 0, tipBag, tipSlot, -1, 0, nullptr);
    } else if (hoveredPanel != nullptr) {
        ShowItemTooltip(hoveredPanel->m_ToolTip, 0, hoveredPanel->m_HoveredBag,
                        hoveredPanel->m_HoveredSlot, -1, 0, nullptr);
    }
}
