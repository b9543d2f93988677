/*
 * Both functions look up the inventory sheet through the window manager and do nothing when it has
 * none; otherwise they build it if hidden, show it and raise it.
 */
#include "ui/item/sheet_item_open.h"

#include "app/render/render_device.h"
#include "ui/framework/window/window_manager.h"
#include "ui/item/sheet_item.h"

void ShowInventorySheet(CWindowManager& windows) {
    CSheetItem* inventory = windows.Find<CSheetItem>(WindowClass::SheetItem);
    if (inventory == nullptr) {
        return;
    }
    if (inventory->m_bShown == 0) {
        inventory->Build();
        inventory->m_bShown = 1;
    }
    windows.BringToFront(inventory);
}

void OpenInventoryWorkWindow(CWindowManager& windows, uint8_t questKind, int32_t linkedMode) {
    CSheetItem* inventory = windows.Find<CSheetItem>(WindowClass::SheetItem);
    if (inventory == nullptr) {
        return;
    }
    if (inventory->m_bShown == 0) {
        inventory->Build();
    }
    // Placed again on each call, even when already shown; a 1024 wide screen and a 250 wide sheet
    // give x = 594.
    inventory->m_nX = g_nScreenWidth - inventory->m_nWidth - 180;
    inventory->m_nY = (g_nScreenHeight - inventory->m_nHeight) / 2;
    inventory->m_bShown = 1;
    windows.BringToFront(inventory);
    inventory->OpenEnchantWindow(linkedMode);
    // Only the derived sheet has the mark kind; no marks are built here.
    if (auto* sheet = dynamic_cast<CSheetItemWindow*>(inventory)) {
        sheet->m_QuestMarkKind = questKind;
    }
}
