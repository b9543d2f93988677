/*
 * Runs what the stores have in common: dragging an entry, taking one out for a fee, and drawing
 * the page. Update settles an open confirmation first, then passes the input to the derived class
 * through HandleInput, and last tests the close button and the window area. The derived class
 * calls back into Withdraw, DropDraggedInStore and PressInStore, which end in its own Move. The
 * drag and pending fields carry a choice from one frame to a later one.
 */
#include "ui/trade/store_base.h"

#include <string>

#include "app/render/cursor.h"
#include "app/settings/settings.h"
#include "platform/core/ini_file.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "state/handlers/items_slot_writes.h"
#include "ui/framework/window/game_message.h"
#include "ui/framework/window/item_tooltip.h"
#include "ui/framework/window/slot_notice.h"
#include "ui/framework/window/window_creators.h"

namespace {

constexpr int32_t kNoticeType = 5;
constexpr int32_t kRefusalType = 13;
constexpr int32_t kMsgNotEnoughMoney = 303;
constexpr int32_t kStoreConfirmBox = 3;
constexpr int kConfirmOk = 2;
constexpr int kConfirmCancel = 3;
constexpr uint8_t kFreeItemType = 94;
constexpr int32_t kDetailWindow = 37;
constexpr int32_t kDetailShow = 3;
constexpr int32_t kAreaLeft = 15, kAreaTop = 48;

}  // namespace

// A value of 100 costs 5 and 99 costs 4, while anything below 20 is free. The single-precision
// 0.05 is slightly above 0.05, which keeps multiples of 20 from being cut one short.
uint32_t StoreWithdrawalFee(uint32_t sell) {
    return static_cast<uint32_t>(static_cast<double>(sell) * static_cast<double>(0.05f));
}

bool ShouldShowStoreMessage() {
    const std::string& path = g_Settings.ConfigIniPath;
    const std::string value = plat::IniReadString(path, "INTERFACE", "SHOW_MESSAGE_STORE", "");
    if (value.empty()) {
        plat::IniWriteString(path, "INTERFACE", "SHOW_MESSAGE_STORE", "");
        return true;
    }
    // Any other text, lower-case "true" included, turns the question off.
    return value == "TRUE";
}

void EndInventoryDrag(CSheetItem* inventory) {
    if (inventory != nullptr) {
        inventory->m_DragSlot = 255;
    }
}

CStoreBase::CStoreBase(const char* name)
    : CStorageWindow(name, "Store/Bg", "Store/text/MainTitle", 104) {}

CStoreBase::~CStoreBase() = default;

bool CStoreBase::CheckUsable(int32_t entry) const {
    if (IsSlotAllowed(entry)) {
        return true;
    }
    PlayItemErrorSound();
    AddSystemChatLine(RefusalMessage(), kSystemLineColour, kRefusalType);
    return false;
}

int32_t CStoreBase::EntryAtMouse() const {
    const int32_t entry = CellAtMouse();
    // The index is tested first because kNoEntry is -1 and must not reach the array.
    return entry != kNoEntry && Items()[entry].type != 0 ? entry : kNoEntry;
}

int32_t CStoreBase::FirstEmptyEntry(int32_t first, int32_t count) const {
    const ITEM_DATA* items = Items();
    // The second bound keeps a range that runs past the end inside the 240 entries.
    for (int32_t entry = first; entry < first + count && entry < kEntries; ++entry) {
        if (items[entry].type == 0) {
            return entry;
        }
    }
    return kNoEntry;
}

void CStoreBase::Withdraw(uint8_t entry, uint8_t bag, uint8_t slot) {
    CGameData& game = g_GameData;
    const ITEM_DATA& item = Items()[entry];
    const ITEM_INFO* info = game.m_DataFile.GetItemInfo(item.type, item.typeId);
    // Items of this type skip the fee, the money check and the question. An item without table
    // data costs nothing but can still bring up the question.
    if (info == nullptr || info->itemtype != kFreeItemType) {
        const uint32_t fee = info != nullptr ? StoreWithdrawalFee(info->sell) : 0;
        // The fee decides only whether to go on; the move request does not carry it.
        if (game.m_Money < fee) {
            AddSystemChatLine(kMsgNotEnoughMoney, kSystemLineColour, kNoticeType);
            return;
        }
        if (ShouldShowStoreMessage()) {
            m_pConfirm = std::make_unique<CMessage>();
            m_pConfirm->Open(kStoreConfirmBox);
            // The request waits for the answer, so its places are kept here for Update to send
            // later.
            m_PendingEntry = entry;
            m_PendingBag = bag;
            m_PendingSlot = slot;
            return;
        }
    }
    Move(Bag(), entry, bag, slot);
}

// The grid starts at y 83 and the tabs end at 79, so one drop can meet only one of the two cases
// and sends at most one request.
void CStoreBase::DropDraggedInStore() {
    if (MouseInGrid()) {
        const int32_t target = CellAtMouse(m_DragEntry);
        if (target != kNoEntry && CheckUsable(target)) {
            Move(Bag(), m_DragEntry, Bag(), static_cast<uint8_t>(target));
        }
    }
    const int32_t tab = TabAtMouse();
    if (tab != 0 && tab != m_nPage) {
        // A drop on the tab of page 2 looks through entries 40 to 79. When that page is full
        // nothing is sent.
        const int32_t target = FirstEmptyEntry(kPerPage * (tab - 1), kPerPage);
        if (target != kNoEntry && CheckUsable(target)) {
            Move(Bag(), m_DragEntry, Bag(), static_cast<uint8_t>(target));
        }
    }
}

int CStoreBase::PressInStore(bool mayDrag) {
    if (MouseInGrid()) {
        if (const int32_t entry = EntryAtMouse(); mayDrag && entry != kNoEntry) {
            m_DragEntry = static_cast<uint8_t>(entry);
            m_bDragging = 1;
        }
        // Starting a drag reports 0, so Update goes on to its area test, which takes the click.
        return 0;
    }
    if (const int32_t tab = TabAtMouse(); tab != 0) {
        m_nPage = tab;
        return 1;
    }
    return 0;
}

int CStoreBase::Update(CSheetItem* inventory) {
    if (m_bShown == 0) {
        return 0;
    }
    if (m_pConfirm) {
        const int answer = m_pConfirm->Update();
        // Both answers close the box, but only OK sends the stored move.
        if (answer == kConfirmOk) {
            Move(Bag(), m_PendingEntry, m_PendingBag, static_cast<uint8_t>(m_PendingSlot));
        }
        if (answer == kConfirmOk || answer == kConfirmCancel) {
            m_pConfirm.reset();
            m_PendingEntry = kNone;
        }
        // A fresh click on the open box stops here, so it does not also reach an entry or tab
        // beneath it.
        if (m_pConfirm && StorageFreshLeft() &&
            MouseInBox(m_pConfirm->m_nX, m_pConfirm->m_nY, m_pConfirm->m_nX + m_pConfirm->m_nWidth,
                    m_pConfirm->m_nY + m_pConfirm->m_nHeight)) {
            return 1;
        }
    }
    if (HandleInput(inventory) != 0) {
        return 1;
    }
    if (m_Close.Update(m_nX, m_nY) != 0) {
        return 2;
    }
    // A press on the close button is taken before the button reports its click.
    if (StorageFreshLeft() && m_Close.HitTest(1) != 0) {
        return 1;
    }
    // Below the tabs down to the grid's end: the window is not dragged.
    return MouseInBox(m_nX + kAreaLeft, m_nY + kAreaTop, m_nX + m_nGridRight, m_nY + m_nGridBottom)
               ? 1
               : 0;
}

void CStoreBase::Draw() {
    if (m_bShown == 0) {
        return;
    }
    DrawFrame();
    const ITEM_DATA* items = Items();
    int32_t hovered = kNoEntry;
    for (int32_t cell = 0; cell < kPerPage; ++cell) {
        const int32_t entry = kPerPage * (m_nPage - 1) + cell;
        const ITEM_DATA& item = items[entry];
        // Tracking stops during a drag and after the first hit, so the tooltip belongs to the one
        // hovered entry.
        if (item.type != 0 && DrawEntry(cell, item.type, item.typeId, item.count,
                                        m_DragEntry == kNone && hovered == kNoEntry)) {
            hovered = entry;
        }
    }
    // This input is read while drawing because the hovered entry is found by the loop above.
    if (hovered != kNoEntry && StorageFreshRight() && StorageLeftCtrl()) {
        PushSlotNotice(kDetailWindow, kDetailShow, DetailKind(), hovered, 0, 0);
    }
    DrawTabs();
    // The confirmation hides both the dragged icon and the tooltip, and a drag hides the tooltip.
    if (m_pConfirm) {
        m_pConfirm->Draw();
    } else if (m_DragEntry != kNone) {
        const ITEM_DATA& item = items[m_DragEntry];
        DrawDragged(item.type, item.typeId, item.count);
    } else if (hovered != kNoEntry && TooltipsAllowed()) {
        ShowItemTooltip(m_ToolTip, 0, 255, 255, TooltipIndex(hovered), 0, nullptr);
    }
}
