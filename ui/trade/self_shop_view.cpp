/*
 * Shows another player's stall and buys from it, reading the offers from
 * g_GameData.m_StallViewItems. A right click or a drop over the inventory enters StartPurchase,
 * which opens the count dialog for a stack or goes straight to Confirm. An accepted confirmation
 * sends the buy request. m_PendingCell and m_PendingCount carry the purchase between these steps,
 * across frames. UpdateWith polls the confirmation before the count dialog, and both before the
 * cells, so one purchase is settled before another can start. CopyViewedStallEntry hands one offer
 * to the item tooltip in that tooltip's own format.
 */
#include "ui/trade/self_shop_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "app/render/cursor.h"
#include "net/requests/chat_social_requests.h"
#include "state/chat_lines.h"
#include "state/display_texts.h"
#include "state/game_data.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "tables/text/text_convert.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/item_tooltip.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/framework/window/slot_notice.h"
#include "ui/framework/window/window_manager.h"
#include "ui/item/item_detailed_view.h"
#include "ui/trade/get_count.h"
#include "ui/trade/stall_cells.h"
#include "ui/trade/storage_window.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

namespace {

constexpr int32_t kChatType = 5;
constexpr int32_t kMsgSellerGone = 447, kMsgConfirm = 839;
constexpr int32_t kDetailView = 37;
constexpr int32_t kTooltipSource = 4;
constexpr uint32_t kWhite = 0xFFFFFFFFu, kTitleColour = 0xFFCCFF66u, kHeld = 0x7FFFFFFFu;

// Makes no range check; the cell must be tested before the call.
const CGameData::STALL_ITEM& Entry(uint8_t cell) {
    return g_GameData.m_StallViewItems[cell];
}

}  // namespace

// Type 0 marks an empty cell. The range test comes first, so a cell number past the array is
// refused without being read.
bool IsKnownStallItem(uint8_t cell) {
    if (cell >= CGameData::kStallSlots || Entry(cell).type == 0) {
        return false;
    }
    return g_GameData.m_DataFile.GetItemInfo(Entry(cell).type, Entry(cell).typeId) != nullptr;
}

CSelfShopViewWindow::CSelfShopViewWindow() {
    m_strName = "SelfShopView";
    // Has to run before the close button is created, which takes its position from the layout.
    SetCurrentLayout();
    m_PendingCount = 1;
    AddStallSprites(m_Sprites);
    m_CloseCaption.CreateDesign(22, 116, 353, 48, GetMsg(12005), 1);
    CreateStallCloseButton(m_Close, m_nX, m_nY, static_cast<int32_t>(m_fCloseX),
                           static_cast<int32_t>(m_fCloseY));
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    m_bClosing = 0;
}

CSelfShopViewWindow::~CSelfShopViewWindow() {
    m_pConfirm.reset();
    m_pCount.reset();
    // Set where UpdateWith has already sent the close, after the distance check or the close
    // buttons. On the other ways out the request is sent here.
    if (m_bClosing == 0) {
        SendSelfShopView_Close();
    }
}

void CSelfShopViewWindow::SetCurrentLayout() {
    m_fCloseX = 162;
    m_fCloseY = 2;
    m_fTitleX = 21;
    m_fTitleY = 68;
    m_fGridX = 20;
    m_fGridY = 146;
}

void CSelfShopViewWindow::Open() {
    m_pCount.reset();
    m_Selection = kNone;
}

// If either character cannot be found the answer is false, so a missing seller does not close the
// window by this test. The distance includes height, and exactly 11 is still allowed: offsets of
// 9, 2 and 6 give the root of 121, which is not greater than 11.
bool CSelfShopViewWindow::SellerTooFar() const {
    const CCharacter* seller = g_WorldMgr.FindCharacter(g_GameData.m_StallViewOwner);
    const CCharacter* own = g_WorldMgr.myCharacter;
    if (seller == nullptr || own == nullptr) {
        return false;
    }
    const float dx = seller->position[0] - own->position[0];
    const float dy = seller->position[1] - own->position[1];
    const float dz = seller->position[2] - own->position[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz) > kMaxSellerDistance;
}

// Writes the item name and total into the shared message parameters before fetching the text. An
// item without a name gives an empty string instead of a null pointer.
void CSelfShopViewWindow::Confirm() {
    const CGameData::STALL_ITEM& entry = Entry(m_PendingCell);
    const ITEM_INFO* info = g_GameData.m_DataFile.GetItemInfo(entry.type, entry.typeId);
    std::snprintf(g_MsgParams.ParamI, sizeof g_MsgParams.ParamI, "%s",
                  info != nullptr && info->name != nullptr ? info->name : "");
    // Even the largest 64-bit number fits: 20 digits, 6 separators and the terminator take 27
    // characters.
    char total[32];
    // The count is widened before multiplying: 200 pieces at 30,000,000 make 6,000,000,000, which
    // 32 bits could not hold.
    std::snprintf(total, sizeof total, "%llu",
                  static_cast<unsigned long long>(uint64_t{m_PendingCount} * entry.price));
    InsertThousandsSeparators(total, sizeof total);
    CopyAnsiToWide(total, g_MsgParams.ParamB);
    m_pConfirm = std::make_unique<ModalMessageBox>(1, 255, GetMsg(kMsgConfirm), 0);
}

// A count of 0 or 1 needs no question and buys one piece. For a stack, m_PendingCount keeps its
// old value until the dialog answers.
void CSelfShopViewWindow::StartPurchase(uint8_t cell) {
    m_PendingCell = cell;
    if (Entry(cell).count < 2) {
        m_PendingCount = 1;
        Confirm();
        return;
    }
    m_pCount = std::make_unique<CGetCount>(Entry(cell).count, 0);
}

int CSelfShopViewWindow::UpdateWith(CSheetItem* inventory) {
    if (m_bShown == 0) {
        return 0;
    }
    CGameData& game = g_GameData;
    // Tested ahead of the dialogs, so walking away ends the view even with a confirmation open.
    if (SellerTooFar()) {
        SendSelfShopView_Close();
        m_bClosing = 1;
        return 2;
    }
    if (game.m_StallViewReady != 0) {
        return 2;
    }
    if (game.m_StallViewBought != 0) {
        // Cleared here because the flag outlives the window; left set, it would close the next
        // stall view at once.
        game.m_StallViewBought = 0;
        AddSystemChatLine(kMsgSellerGone, kSystemLineColour, kChatType);
        return 2;
    }
    // Result 0 keeps the box open, 1 buys, and other results drop the purchase. The request
    // carries the cell and count but no price.
    if (m_pConfirm) {
        const int result = m_pConfirm->Update();
        if (result == 1 && m_PendingCell < kStallCells) {
            SendSelfShopView_Buy(m_PendingCell, m_PendingCount);
        }
        if (result != 0) {
            m_pConfirm.reset();
        }
        return 1;
    }
    // The callback stores the count and opens the confirmation, which gets its first update in the
    // next frame because its turn above has passed.
    if (RunCountDialog(m_pCount, [this](uint8_t count) {
            m_PendingCount = count;
            if (!m_pConfirm && m_PendingCell < kStallCells) {
                Confirm();
            }
        })) {
        return 1;
    }
    const uint8_t cell = StallCellAtMouse(GridX(), GridY());
    // Must come before the plain right click below, which would otherwise start a purchase with
    // Ctrl held.
    if (StorageFreshRight() && StorageLeftCtrl() && cell != kNoStallCell) {
        PushSlotNotice(kDetailView, CItemDetailedView::kShowItemNotice, kDetailFromStall, cell, 0,
                       0);
        return 1;
    }
    // A press on an empty cell is taken as well but leaves the pick unchanged.
    if (StorageFreshLeft() && cell != kNoStallCell) {
        if (IsKnownStallItem(cell)) {
            m_Selection = cell;
        }
        return 1;
    }
    if (StorageFreshRight() && IsKnownStallItem(cell)) {
        m_Selection = kNone;
        StartPurchase(cell);
        return 1;
    }
    // The pick is cleared before the place is tested, so a release away from the inventory's slots
    // simply cancels it. The item is checked again because the cell may have been emptied since
    // the press.
    if (StorageReleased() && m_Selection != kNone) {
        const uint8_t picked = m_Selection;
        m_Selection = kNone;
        if (inventory != nullptr && inventory->SlotAtMouse() >= 0 && IsKnownStallItem(picked)) {
            StartPurchase(picked);
            return 1;
        }
    }
    // Either button sends the close but returns 1, so the window remains until a later update
    // reports 2.
    if (m_CloseCaption.Update(m_nX, m_nY) != 0 || m_Close.Update(m_nX, m_nY) != 0) {
        SendSelfShopView_Close();
        m_bClosing = 1;
        return 1;
    }
    if (StorageFreshLeft() && (m_CloseCaption.HitTest(0) != 0 || m_Close.HitTest(0) != 0)) {
        return 1;
    }
    return ProcessDrag() != 0 ? 1 : 0;
}

// Draws each cell with a type, even one missing from the item table, though such an item cannot be
// picked or bought.
void CSelfShopViewWindow::DrawCells() {
    m_ToolTip.m_bShown = 0;
    uint8_t hovered = kNone;
    for (uint8_t cell = 0; cell < kStallCells; ++cell) {
        const CGameData::STALL_ITEM& entry = Entry(cell);
        if (entry.type == 0) {
            continue;
        }
        const int32_t x = StallCellX(GridX(), cell);
        const int32_t y = StallCellY(GridY(), cell);
        DrawIconWithCount(kWhite, x, y, entry.type, entry.typeId, entry.count, 0, 1);
        if (MouseInBox(x, y, x + kStallCellSize, y + kStallCellSize)) {
            hovered = cell;
        }
    }
    // Returning here keeps tooltips away while an item is carried at the cursor.
    if (m_Selection != kNone && m_Selection < kStallCells) {
        const CGameData::STALL_ITEM& entry = Entry(m_Selection);
        DrawIconWithCount(kHeld, g_Cursor.m_nX - 16, g_Cursor.m_nY - 16, entry.type, entry.typeId,
                          entry.count, 0, 1);
        return;
    }
    const CWindowManager* windows = WindowManager();
    const CSheetItem* inventory =
        windows != nullptr ? windows->Find<CSheetItem>(WindowClass::SheetItem) : nullptr;
    // With the inventory window present, its m_nTooltipPermission decides whether the tooltip may
    // show; without that window it is allowed.
    if (hovered != kNone && (inventory == nullptr || inventory->m_nTooltipPermission != 0)) {
        m_ToolTip.m_bShown = 1;
        m_ToolTip.m_byItemType = Entry(hovered).type;
        m_ToolTip.m_byItemTypeId = Entry(hovered).typeId;
        ShowItemTooltip(m_ToolTip, 0, hovered, kNone, -1, kTooltipSource, nullptr);
    }
}

// The seller is looked up on each draw and the title read from the character, so a changed title
// shows at once. Without the seller nothing is drawn.
void CSelfShopViewWindow::Draw() {
    const CCharacter* seller = g_WorldMgr.FindCharacter(g_GameData.m_StallViewOwner);
    if (m_bShown == 0 || seller == nullptr) {
        return;
    }
    m_Sprites.Draw(m_nX, m_nY);
    DrawWrappedTextW(seller->shopTitle, m_nX + static_cast<int32_t>(m_fTitleX),
                     m_nY + static_cast<int32_t>(m_fTitleY), kTitleColour);
    m_CloseCaption.DrawAt(m_nX, m_nY);
    m_Close.DrawAt(m_nX, m_nY);
    DrawCells();
    if (m_pCount) {
        m_pCount->Draw();
    }
    if (m_pConfirm) {
        m_pConfirm->Draw();
    }
}

// The range is tested on the full integer, before the cast to 8 bits could turn 256 into cell 0.
// Only type 0 counts as empty; the item table is not asked.
bool CopyViewedStallEntry(int32_t cell, FOREIGN_SHOP_ENTRY& out) {
    if (cell < 0 || cell >= CGameData::kStallSlots || Entry(static_cast<uint8_t>(cell)).type == 0) {
        return false;
    }
    const CGameData::STALL_ITEM& entry = Entry(static_cast<uint8_t>(cell));
    // Clears what the caller passed in, so fields not copied below keep no old data.
    out = FOREIGN_SHOP_ENTRY{};
    out.item.type = entry.type;
    out.item.typeId = entry.typeId;
    out.item.count = entry.count;
    out.item.durability = entry.durability;
    std::copy(std::begin(entry.lapis), std::end(entry.lapis), std::begin(out.item.lapis));
    // The indexes shift by one: the offer's values 0 and 1 become the item's values 1 and 2, and
    // value 0 stays as cleared.
    out.item.values[1] = entry.values[0];
    out.item.values[2] = entry.values[1];
    std::copy(std::begin(entry.dye), std::end(entry.dye), std::begin(out.item.dye));
    // One byte is kept for the terminator, as the source may fill its array without one. If both
    // arrays are equally long, the source's last byte is dropped.
    const size_t n = std::min(sizeof out.item.text - 1, sizeof entry.text);
    std::memcpy(out.item.text, entry.text, n);
    out.item.text[n] = '\0';
    out.price = entry.price;
    return true;
}
