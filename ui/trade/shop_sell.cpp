/*
 * Collects bag items for a joint sale, shows them in a grid with their total price and sells them
 * after one confirmation. An entry holds a bag, a slot and a count but no copy of the item, so
 * icons, prices and the test for emptied slots read the bags afresh. Items come in through
 * DropItem or a right click in UpdateList; a dialog may come between, and a later Update handles
 * its answer. SellAll hands the entries to the owning shop's SendSell, which picks the request.
 */
#include "ui/trade/shop_sell.h"

#include <algorithm>
#include <cstring>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "state/display_texts.h"
#include "state/game_data.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/item_tooltip.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/framework/window/window_creators.h"
#include "ui/framework/window/window_manager.h"
#include "ui/trade/get_count.h"
#include "ui/trade/shop.h"

namespace {

constexpr int32_t kListTop = 36;
constexpr int32_t kListBottom = 230;
constexpr int32_t kCellX = 18, kCellY = 42, kCellStep = 38, kColumns = 6, kCellSize = 32;
constexpr int32_t kTotalRight = 243, kTotalY = 242;
constexpr int32_t kMsgSellList = 860;
constexpr int32_t kMsgSpecialItem = 916;
constexpr uint32_t kMoneyTypeSpecial = 2;
constexpr int32_t kInventoryWindow = 1;

bool FreshLeft() {
    return g_Input.m_nLButton == kButtonPressed && g_Input.m_nPrevLButton == kButtonUp;
}
bool FreshRight() {
    return g_Input.m_nRButton == kButtonPressed && g_Input.m_nPrevRButton == kButtonUp;
}
bool Released() {
    return g_Input.m_nLButton == kButtonReleased;
}

bool ValidPlace(uint8_t bag, uint8_t slot) {
    return bag < kBagCount && slot < kBagSlots;
}

// Null for a place outside the bags. InfoAt turns that into no data record and SlotEmpty into an
// empty slot, so their callers need no range check of their own.
const ITEM_DATA* ItemAt(uint8_t bag, uint8_t slot) {
    return ValidPlace(bag, slot) ? &g_GameData.m_Bags[bag][slot] : nullptr;
}

bool SlotEmpty(uint8_t bag, uint8_t slot) {
    const ITEM_DATA* item = ItemAt(bag, slot);
    return item == nullptr || (item->type == 0 && item->typeId == 0);
}

const ITEM_INFO* InfoAt(uint8_t bag, uint8_t slot) {
    const ITEM_DATA* item = ItemAt(bag, slot);
    return item != nullptr ? g_GameData.m_DataFile.GetItemInfo(item->type, item->typeId) : nullptr;
}

// Null without a window manager, and also when the table holds nothing or another kind of window
// there, since dynamic_cast then gives null. Callers have to test the result.
CSheetItem* InventoryOfWindowManager() {
    CWindowManager* windows = WindowManager();
    return windows != nullptr ? dynamic_cast<CSheetItem*>(windows->m_NoticeTable[kInventoryWindow])
                              : nullptr;
}

bool MouseInRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    const int32_t mx = g_Cursor.m_nX, my = g_Cursor.m_nY;
    return mx >= x && mx <= x + width && my >= y && my <= y + height;
}

void StripRects(BUTTON_STATE_RECT (&rects)[CButton::kStateCount]) {
    const float quarters[CButton::kStateCount] = {0.0f, 0.25f, 0.5f, 0.5f, 0.0f};
    for (int i = 0; i < CButton::kStateCount; ++i) {
        rects[i] = {0.0f, 1.0f, quarters[i], quarters[i] + 0.25f};
    }
}

}  // namespace

// The inventory is looked up through m_FindInventory at each use, so no pointer to that window is
// kept between frames.
CShopSellBridge::CShopSellBridge() : m_FindInventory(InventoryOfWindowManager) {
    m_strName = "ShopSell";
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    m_bShown = 0;
}

CShopSellBridge::~CShopSellBridge() {
    m_Sprites.Clear();
}

void CShopSellBridge::Build(int32_t x, int32_t y) {
    m_nX = x;
    m_nY = y;
    m_Sprites.Clear();
    m_Sprites.Add("BasicShop/market_sell", 0, 0, 0);
    m_Sprites.Add("BasicShop/text/sell_MainTitle", 64, 5, 1);
    m_Sprites.Add("BasicShop/text/sell_01", 7, 238, 1);
    m_Sprites.Add("BasicShop/text/sell_02", 0, 330, 1);
    BUTTON_STATE_RECT rects[CButton::kStateCount];
    StripRects(rects);
    m_Close.CreateFromUV(22, m_nX, m_nY, 226, 4, 22, nullptr, "Common/button/close.tga",
                         kButtonPush, rects);
    m_OK.CreateDesign(28, 40, 280, 67, GetMsg(12004), 1);
    m_Cancel.CreateDesign(28, 160, 280, 67, GetMsg(12005), 1);
}

// The position in the list decides the cell, so removing an entry moves the later ones up. Entry 7
// is column 1, row 1: 18 + 38 = 56 across and 42 + 38 = 80 down.
void CShopSellBridge::CellOf(size_t index, int32_t& x, int32_t& y) const {
    x = m_nX + kCellX + kCellStep * static_cast<int32_t>(index % kColumns);
    y = m_nY + kCellY + kCellStep * static_cast<int32_t>(index / kColumns);
}

int32_t CShopSellBridge::EntryAtMouse() const {
    for (size_t i = 0; i < m_Entries.size(); ++i) {
        int32_t x = 0, y = 0;
        CellOf(i, x, y);
        if (MouseInRect(x, y, kCellSize, kCellSize)) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// False for a hidden list, which is how the shop gets its own clicks back once the list is closed.
bool CShopSellBridge::IsMouseOver() const {
    return m_bShown != 0 && MouseInRect(m_nX, m_nY, m_nWidth, m_nHeight);
}

bool CShopSellBridge::IsMouseOverList() const {
    return m_bShown != 0 && MouseInRect(m_nX, m_nY + kListTop, m_nWidth, kListBottom - kListTop);
}

bool CShopSellBridge::IsMouseOverButtons() const {
    if (m_bShown == 0) {
        return false;
    }
    for (const CButton* button : {&m_Close, &m_OK, &m_Cancel}) {
        if (MouseInRect(m_nX + button->m_nXOffset, m_nY + button->m_nYOffset, button->m_nHitWidth,
                        button->m_nHitHeight)) {
            return true;
        }
    }
    return false;
}

// At most one entry matches, because AddEntry keeps one per place. The pointer leads into the
// vector and holds only until the list changes.
const CShopSellBridge::ENTRY* CShopSellBridge::FindEntry(uint8_t bag, uint8_t slot) const {
    for (const ENTRY& entry : m_Entries) {
        if (entry.bag == bag && entry.slot == slot) {
            return &entry;
        }
    }
    return nullptr;
}

// A listed place gets the new count instead of a second entry: slot 3 listed with 10 and then with
// 4 leaves one entry of 4. Once kMaxEntries is reached a new place is ignored without a message,
// while listed ones can still change their count.
void CShopSellBridge::AddEntry(uint8_t bag, uint8_t slot, uint8_t count) {
    for (ENTRY& entry : m_Entries) {
        if (entry.bag == bag && entry.slot == slot) {
            entry.count = count;
            return;
        }
    }
    if (m_Entries.size() < kMaxEntries) {
        m_Entries.push_back({bag, slot, count});
    }
}

void CShopSellBridge::RemoveEntry(uint8_t bag, uint8_t slot) {
    std::erase_if(m_Entries, [&](const ENTRY& e) { return e.bag == bag && e.slot == slot; });
    // The indices may have shifted, so a kept selection could mean another entry.
    m_nSelected = -1;
}

void CShopSellBridge::ClearList() {
    m_Entries.clear();
    m_nSelected = -1;
}

// Runs on each Update of a shown list, because a sold or moved item leaves its slot without
// telling the list. The selection is reset only if an entry went; resetting it every frame would
// break off a drag out of the list.
void CShopSellBridge::RemoveEmptiedEntries() {
    const size_t before = m_Entries.size();
    std::erase_if(m_Entries, [](const ENTRY& e) { return SlotEmpty(e.bag, e.slot); });
    if (m_Entries.size() != before) {
        m_nSelected = -1;
    }
}

void CShopSellBridge::SellAll() {
    // The loop needs a copy, since ClearList empties m_Entries before anything is sent.
    const std::vector<ENTRY> entries = m_Entries;
    ClearList();
    if (m_pOwner == nullptr) {
        return;
    }
    for (const ENTRY& entry : entries) {
        // Each entry is a request of its own, so SendSell may refuse one while the others go out.
        if (!SlotEmpty(entry.bag, entry.slot)) {
            m_pOwner->SendSell(entry.bag, entry.slot, entry.count);
        }
    }
}

// Only money types 0 and 2 count towards the total; other entries stay listed but add nothing. The
// count is widened before multiplying: 200 pieces at 30,000,000 give 6,000,000,000, more than 32
// bits can hold.
uint64_t CShopSellBridge::TotalPrice() const {
    uint64_t total = 0;
    for (const ENTRY& entry : m_Entries) {
        const ITEM_INFO* info = InfoAt(entry.bag, entry.slot);
        if (info != nullptr && (info->moneytype == 0 || info->moneytype == kMoneyTypeSpecial)) {
            total += uint64_t{entry.count} * info->sell;
        }
    }
    return total;
}

// The place is kept beside the dialog because the count arrives in a later Update, which needs to
// know where it belongs.
void CShopSellBridge::OpenCount(uint8_t bag, uint8_t slot, int32_t count) {
    m_pCount = std::make_unique<CGetCount>(count, 1);
    m_PendingBag = bag;
    m_PendingSlot = slot;
}

// A stack is not listed until its count is given; a single item goes in at once, and an empty slot
// is ignored.
void CShopSellBridge::AddFromInventory(uint8_t bag, uint8_t slot) {
    const ITEM_DATA* item = ItemAt(bag, slot);
    if (item == nullptr) {
        return;
    }
    if (item->count > 1) {
        OpenCount(bag, slot, item->count);
    } else if (!SlotEmpty(bag, slot)) {
        AddEntry(bag, slot, item->count);
    }
}

// Accepts a drop only in the frame of the release and over the list area, never from bag 0. True
// makes the shop's UpdateAsService end the inventory's drag.
bool CShopSellBridge::DropItem(uint8_t bag, uint8_t slot) {
    if (slot == 255 || bag == 0 || !Released() || !IsMouseOverList() || !ValidPlace(bag, slot)) {
        return false;
    }
    const ITEM_DATA& item = g_GameData.m_Bags[bag][slot];
    if (item.count > 1) {
        OpenCount(bag, slot, item.count);
    }
    AddEntry(bag, slot, item.count);
    return true;
}

// The owner's CloseSellWindow hides and empties the list; the other branch does the same for a
// list without an owner.
void CShopSellBridge::CloseList() {
    m_bDragging = 0;
    if (m_pOwner != nullptr) {
        m_pOwner->CloseSellWindow();
    } else {
        m_bShown = 0;
        ClearList();
    }
}

// At most one dialog gets the frame, and while one is open the buttons and the list below it are
// not run. The result is 0 with the mouse over the list area, even if UpdateList has just changed
// an entry.
int CShopSellBridge::Update() {
    if (m_bShown == 0) {
        return 0;
    }
    RemoveEmptiedEntries();

    if (m_pSellConfirm) {
        const int result = m_pSellConfirm->Update();
        if (result == 1) {
            SellAll();
        }
        if (result != 0) {
            m_pSellConfirm.reset();
        }
        return 1;
    }
    if (m_pSpecialConfirm) {
        const int result = m_pSpecialConfirm->Update();
        if (result == 1) {
            // For a stack this opens the count dialog, which the next Update runs.
            AddFromInventory(m_SpecialBag, m_SpecialSlot);
        }
        if (result != 0) {
            m_pSpecialConfirm.reset();
        }
        return 1;
    }
    if (RunCountDialog(m_pCount,
                       [this](uint8_t count) { AddEntry(m_PendingBag, m_PendingSlot, count); })) {
        // A null m_pCount tells a finished dialog from one that is still open.
        if (!m_pCount) {
            m_PendingSlot = 255;  // listed or cancelled
        }
        return 1;
    }

    if (m_OK.Update(m_nX, m_nY) != 0) {
        m_pSellConfirm = std::make_unique<ModalMessageBox>(1, 255, GetMsg(kMsgSellList), 0);
        return 1;
    }
    if (m_Close.Update(m_nX, m_nY) != 0 || m_Cancel.Update(m_nX, m_nY) != 0) {
        CloseList();
        return 1;
    }

    UpdateList();
    // A press here picks an entry or works a button, so it must not reach ProcessDrag and move the
    // window.
    if (IsMouseOverList() || IsMouseOverButtons()) {
        return 0;
    }
    return ProcessDrag() != 0 ? 1 : 0;
}

// The press and the release of a left drag come in different calls, and m_nSelected carries the
// entry between them: let go outside the window, it leaves the list. A right click removes the
// entry under the mouse, or away from the list area adds an item from the inventory.
void CShopSellBridge::UpdateList() {
    if (FreshLeft()) {
        m_nSelected = EntryAtMouse();
    }
    if (Released()) {
        if (m_nSelected >= 0 && !IsMouseOver() &&
            static_cast<size_t>(m_nSelected) < m_Entries.size()) {
            m_Entries.erase(m_Entries.begin() + m_nSelected);
        }
        m_nSelected = -1;
        // A drop on the window but off the list area lists nothing and only ends the inventory's
        // drag. Drops on the list area belong to DropItem.
        if (IsMouseOver() && !IsMouseOverList()) {
            if (CSheetItem* inventory = m_FindInventory ? m_FindInventory() : nullptr) {
                inventory->m_DragSlot = 255;
            }
        }
    }
    if (!FreshRight()) {
        return;
    }
    if (IsMouseOverList()) {
        if (const int32_t index = EntryAtMouse(); index >= 0) {
            m_Entries.erase(m_Entries.begin() + index);
        }
        m_nSelected = -1;
        return;
    }
    CSheetItem* inventory = m_FindInventory ? m_FindInventory() : nullptr;
    if (inventory == nullptr) {
        return;
    }
    const uint8_t bag = inventory->m_DragBag;
    int32_t slot = bag == 0 ? inventory->EquipSlotAtMouse() : inventory->SlotAtMouse();
    if (slot < 0) {
        slot = inventory->m_DragSlot;
    }
    // Tested while slot is still an int, because the cast would turn -1 into 255. Bag 0 is turned
    // down, so nothing from it can be listed.
    if (bag == 0 || slot < 0 || slot >= 255 || !ValidPlace(bag, static_cast<uint8_t>(slot))) {
        return;
    }
    const auto place = static_cast<uint8_t>(slot);
    const ITEM_INFO* info = InfoAt(bag, place);
    if (info != nullptr && info->moneytype == kMoneyTypeSpecial) {
        if (!m_pSpecialConfirm) {
            // Kept apart from m_PendingBag and m_PendingSlot, because confirming may open the
            // count dialog, which uses those.
            m_SpecialBag = bag;
            m_SpecialSlot = place;
            m_pSpecialConfirm =
                std::make_unique<ModalMessageBox>(1, 255, GetMsg(kMsgSpecialItem), 0);
        }
        return;
    }
    AddFromInventory(bag, place);
}

void CShopSellBridge::Draw() {
    if (m_bShown == 0) {
        return;
    }
    m_ToolTip.m_bShown = 0;
    int32_t hoverBag = 0, hoverSlot = 0;
    m_Sprites.Draw(m_nX, m_nY);
    m_Close.DrawAt(m_nX, m_nY);
    m_OK.DrawAt(m_nX, m_nY);
    m_Cancel.DrawAt(m_nX, m_nY);

    for (size_t i = 0; i < m_Entries.size(); ++i) {
        const ENTRY& entry = m_Entries[i];
        const ITEM_DATA* item = ItemAt(entry.bag, entry.slot);
        if (item == nullptr) {
            continue;
        }
        int32_t x = 0, y = 0;
        CellOf(i, x, y);
        // Shows the count chosen for sale, not the size of the stack in the bag.
        DrawIconWithCount(0xFFFFFFFF, x, y, item->type, item->typeId, entry.count, 0, 1);
        if (MouseInRect(x, y, kCellSize, kCellSize)) {
            m_ToolTip.m_bShown = 1;
            m_ToolTip.m_byItemType = item->type;
            m_ToolTip.m_byItemTypeId = item->typeId;
            hoverBag = entry.bag;
            hoverSlot = entry.slot;
        }
    }
    // Painted after the grid so that it stays on top. The entry also keeps its cell, since it
    // leaves the list only when released outside the window.
    if (m_nSelected >= 0 && static_cast<size_t>(m_nSelected) < m_Entries.size()) {
        const ENTRY& entry = m_Entries[static_cast<size_t>(m_nSelected)];
        if (const ITEM_DATA* item = ItemAt(entry.bag, entry.slot)) {
            DrawIconWithCount(0x80FFFFFF, g_Cursor.m_nX - 16, g_Cursor.m_nY - 16, item->type,
                              item->typeId, 1, 0, 1);
        }
    }

    char total[64] = {};
    std::snprintf(total, sizeof total, "%llu", static_cast<unsigned long long>(TotalPrice()));
    InsertThousandsSeparators(total, sizeof total);
    CRenderDevice& device = CRenderDevice::Get();
    TextExtent extent{};
    // Measured with the separators already in, because the text is aligned to the right: one 40
    // pixels wide starts 243 - 40 = 203 from the window's left edge.
    device.MeasureText(static_cast<int>(std::strlen(total)), total, &extent, kFontDefault);
    device.DrawString(m_nX + kTotalRight - extent.width, m_nY + kTotalY, GetMoneyTextColor(total),
                      total);

    // Shown only when an entry was hit, so the starting zeros of hoverBag and hoverSlot never
    // reach the tooltip.
    if (m_ToolTip.m_bShown != 0) {
        ShowItemTooltip(m_ToolTip, 0, hoverBag, hoverSlot, -1, 0, nullptr);
    }
    if (m_pCount) {
        m_pCount->Draw();
    }
    if (m_pSellConfirm) {
        m_pSellConfirm->Draw();
    }
    if (m_pSpecialConfirm) {
        m_pSpecialConfirm->Draw();
    }
}
