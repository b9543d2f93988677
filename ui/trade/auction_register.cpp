/*
 * Runs the dialog in which the player puts an item from the bags up for auction: item and count,
 * starting price, buy-now price, duration and the resulting fee. An item arrives by drag or by
 * notice through OfferItem, which locks its slot in the inventory window; ClearItem and the
 * destructor send the matching unlock. Amounts typed in the money input go through TakeAmount, and
 * a changed starting price or duration recomputes the fee. Update gives its frame to an open
 * message box, money input or count dialog before anything else, and returns 14 when
 * RegisterChecks passes, 23 for closing and 0 otherwise.
 */
#include "ui/trade/auction_register.h"

#include <cstdio>
#include <string>

#include "app/input/direct_input.h"
#include "app/input/input.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "tables/text/system_message.h"
#include "ui/character/sheet_controls.h"
#include "ui/framework/window/color_rect.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/framework/window/slot_notice.h"
#include "ui/framework/window/ui_draw.h"
#include "ui/framework/window/window_creators.h"
#include "ui/framework/window/window_manager.h"
#include "ui/quest/npc_dialogue.h"
#include "ui/trade/auction_data.h"
#include "ui/trade/auction_tender.h"
#include "ui/trade/get_count.h"
#include "ui/trade/money_input.h"
#include "ui/trade/storage_window.h"

namespace {

constexpr int32_t kInventoryWindow = 1;
constexpr int32_t kLockNotice = 0, kUnlockNotice = 1;
constexpr int32_t kInventoryKeyBinding = 15;
// The largest value of a uint32_t, the type in which the prices are stored. TakeAmount compares
// its 64-bit total with this before narrowing it.
constexpr uint64_t kMostTotal = 4294967295u;
constexpr uint32_t kMostStartingPrice = 3800000000u;
constexpr uint32_t kMostBuyNowPrice = 4000000000u;
constexpr uint32_t kLeastStartingPrice = 500;
// Used for creating the arrow button, for the mouse areas and for drawing the list, so the three
// stay aligned.
constexpr int32_t kArrowX = 200, kArrowY = 139;

constexpr int32_t kMsgNoMoney = 7102;
constexpr int32_t kMsgNoStartingPrice = 7112;
constexpr int32_t kMsgBuyNowTooHigh = 7113;
constexpr int32_t kMsgTooLow = 7114;
constexpr int32_t kMsgNoBuyNowPrice = 7115;
constexpr int32_t kMsgNoItem = 7137;
constexpr int32_t kMsgTooFew = 7138;
constexpr int32_t kMsgStartingPriceTooHigh = 7139;
constexpr int32_t kMsgTradeLocked = 7184;
constexpr int32_t kMsgTotalTooLarge = 468;

// Writes the amount into the dialog's UTF-16 field. The digits are plain ASCII, so each can be
// widened by itself; 24 characters hold the 20 digits of the largest 64-bit number, and the loop
// stops one short of the field's end to leave room for the terminator.
void SetAmountText(CMoneyInput& input, uint64_t amount) {
    char text[24];
    std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(amount));
    size_t i = 0;
    for (; text[i] != 0 && i + 1 < std::size(input.m_szAmount); ++i) {
        input.m_szAmount[i] = static_cast<char16_t>(text[i]);
    }
    input.m_szAmount[i] = 0;
}

}  // namespace

// Up to 24 hours the text counts hours, above that whole days: 12 ends in "(12H)", 48 gives 2 and
// "(2D)". The division drops a remainder, so 36 hours would read as one day.
std::string AuctionDurationText(int32_t hours) {
    char text[64];
    if (hours <= 24) {
        std::snprintf(text, sizeof text, "%d %s(%dH)", hours, GetMsg(7036), hours);
    } else {
        std::snprintf(text, sizeof text, "%d %s(%dD)", hours / 24, GetMsg(7037), hours / 24);
    }
    return text;
}

// Looked up afresh on each use instead of being stored, and null when there is no window manager
// or no inventory window; callers test for that.
CSheetItem* CAuctionRegister::Inventory() {
    CWindowManager* windows = WindowManager();
    return windows != nullptr ? windows->Find<CSheetItem>(WindowClass::SheetItem) : nullptr;
}

CAuctionRegister::CAuctionRegister() {
    // Must come first: the arrow, the close button and the inventory are placed from the m_nX and
    // m_nY that it sets.
    PlaceAuctionWindow(*this, "AuctionRegister", kSize, kSize);
    m_Sprites.Add("Auction/commission", 0, 0, 0);
    m_Sprites.Add("Auction/text/commission_MainTitle", 0, 0, 1);
    m_Sprites.Add("Auction/text/commission_01", -50, 83, 1);
    m_Register.CreateDesign(28, 27, 211, 84, GetMsg(12037), 1);
    m_Cancel.CreateDesign(28, 145, 211, 84, GetMsg(12036), 1);
    m_StartingPriceButton.CreateDesign(22, 205, 87, 48, GetMsg(12001), 1);
    m_BuyNowButton.CreateDesign(22, 205, 113, 48, GetMsg(12001), 1);
    BUTTON_STATE_RECT rects[CButton::kStateCount];
    sheet::ColumnRects(0.0f, 1.0f, rects);
    m_DurationArrow.CreateFromUV(20, m_nX, m_nY, kArrowX, kArrowY, 20, nullptr,
                                 "Common/button/downarrow.tga", kButtonPush, rects);
    sheet::CreateCloseButton(m_Close, m_nX, m_nY, 230, 2);
    if (CSheetItem* inventory = Inventory()) {
        // Build is called just for a hidden inventory; one that is already open is simply moved to
        // this window's right edge.
        if (inventory->m_bShown == 0) {
            inventory->Build();
        }
        inventory->m_bShown = 1;
        inventory->m_nX = m_nX + kSize;
        inventory->m_nY = m_nY;
    }
}

CAuctionRegister::~CAuctionRegister() {
    // A slot still held at this point would stay locked in the inventory, so the unlock is sent
    // before the rest is torn down.
    if (m_Slot != kNoSlot) {
        PushSlotNotice(kInventoryWindow, kUnlockNotice, m_Bag, m_Slot, 0, 0);
    }
    m_Sprites.Clear();
    ModalMessageBox::Delete(m_pMessageBox);
    m_pMoneyInput.reset();
    m_pCountDialog.reset();
    // The inventory closes together with this dialog, even if it was already open when the dialog
    // appeared.
    if (CSheetItem* inventory = Inventory(); inventory != nullptr && inventory->m_bShown != 0) {
        inventory->ReleaseResources();
        inventory->m_bShown = 0;
    }
}

void CAuctionRegister::Inform(int32_t message) {
    OpenAuctionInformation(m_pMessageBox, message);
}

// The fee depends on the starting price and the duration, so this has to follow a change of
// either. TakeAmount and DurationListInput call it; ClearItem sets the fee to 0 directly.
void CAuctionRegister::RecomputeFee() {
    m_nFee = AuctionRegisterFee(m_nStartingPrice, m_nDurationIndex);
}

void CAuctionRegister::ClearItem() {
    m_bDurationListOpen = 0;
    m_nDurationIndex = 2;
    if (m_Slot != kNoSlot) {
        // The notice carries the bag and slot, so it has to be sent before both are reset below.
        PushSlotNotice(kInventoryWindow, kUnlockNotice, m_Bag, m_Slot, 0, 0);
    }
    m_Bag = 0;
    m_Slot = kNoSlot;
    m_Count = 0;
    m_nStartingPrice = 0;
    m_nBuyNowPrice = 0;
    m_nFee = 0;
    m_MoneyMode = 0;
}

// Returns true when the offer has been dealt with, which includes an item refused as locked for
// trade. False means that the bag, slot or item was not usable, and whatever was offered before is
// left in place.
bool CAuctionRegister::OfferItem(uint8_t bag, uint8_t slot) {
    if (bag >= kBagCount || slot >= kBagSlots) {
        return false;
    }
    const ITEM_DATA& item = g_GameData.m_Bags[bag][slot];
    if (g_GameData.m_DataFile.GetItemInfo(item.type, item.typeId) == nullptr) {
        return false;
    }
    // Releases the previous item before the trade lock is tested, so a refused item also empties
    // the dialog.
    ClearItem();
    if (IsAuctionTradeLocked(item.type, item.typeId)) {
        ModalMessageBox::Delete(m_pMessageBox);
        Inform(kMsgTradeLocked);
        return true;
    }
    m_Bag = bag;
    m_Slot = slot;
    PushSlotNotice(kInventoryWindow, kLockNotice, bag, slot, 0, 0);
    // A stack asks for the number of pieces. Until that is answered m_Count is 1, set below, and
    // closing the count dialog without an answer makes Update clear the item again.
    if (item.count > 1) {
        m_pCountDialog = std::make_unique<CGetCount>(item.count, 0);
    }
    m_nStartingPrice = 0;
    m_nBuyNowPrice = 0;
    m_nFee = 0;
    m_Count = 1;
    return true;
}

void CAuctionRegister::OnNotice(SLOT_NOTICE notice) {
    // A value of 255 in either field is turned away here; other values are left to OfferItem's
    // range check.
    if (notice.kind == CNpcDialogue::kNoticeForward && notice.value1 != 255 &&
        notice.value2 != 255) {
        OfferItem(static_cast<uint8_t>(notice.value1), static_cast<uint8_t>(notice.value2));
    }
}

void CAuctionRegister::OpenMoneyInput(uint8_t mode) {
    // The money input hands back a bare amount, so the mode is kept to tell TakeAmount which price
    // it belongs to.
    m_MoneyMode = mode;
    m_pMoneyInput = std::make_unique<CMoneyInput>();
    m_pMoneyInput->m_nX = m_nX + kSize;
    m_pMoneyInput->m_nY = m_nY;
}

void CAuctionRegister::TakeAmount(uint32_t perPiece) {
    // The amount typed is per piece. Widening the count first keeps the product from wrapping: 200
    // pieces at 30,000,000 make 6,000,000,000, which is above kMostTotal and is refused.
    const uint64_t total = static_cast<uint64_t>(m_Count) * perPiece;
    if (total > kMostTotal) {
        AddSystemChatLine(kMsgTotalTooLarge, 33, 5);
        m_pMoneyInput.reset();
        return;
    }
    // A refused price leaves the money input open, so the player can correct it once the message
    // box is closed; an accepted one closes it.
    if (m_MoneyMode == kEditStart) {
        if (total > kMostStartingPrice) {
            Inform(kMsgStartingPriceTooHigh);
        } else if (total < kLeastStartingPrice) {
            SetAmountText(*m_pMoneyInput, kLeastStartingPrice);
            Inform(kMsgTooLow);
        } else {
            m_nStartingPrice = static_cast<uint32_t>(total);
            RecomputeFee();
            m_pMoneyInput.reset();
        }
        return;
    }
    if (m_MoneyMode == kEditBuyNow) {
        const uint32_t minimum = AuctionMinimumBid(m_nStartingPrice);
        if (m_nStartingPrice == 0) {
            Inform(kMsgNoStartingPrice);
        } else if (total > kMostBuyNowPrice) {
            Inform(kMsgBuyNowTooHigh);
        } else if (minimum > total) {
            SetAmountText(*m_pMoneyInput, m_Count != 0 ? minimum / m_Count : minimum);
            Inform(kMsgTooLow);
        } else {
            m_nBuyNowPrice = static_cast<uint32_t>(total);
            m_pMoneyInput.reset();
        }
        return;
    }
    m_pMoneyInput.reset();
}

// Returns 14 when the offer may be sent, otherwise 0 after a message. Wrong prices leave the
// entries as they are for correction, while a missing item or too small a stack clears the dialog.
int32_t CAuctionRegister::RegisterChecks() {
    const auto refuse = [this](int32_t message, bool clear) {
        Inform(message);
        if (clear) {
            ClearItem();
        }
        return 0;
    };
    if (m_nStartingPrice == 0) {
        return refuse(kMsgNoStartingPrice, false);
    }
    if (m_nBuyNowPrice == 0) {
        return refuse(kMsgNoBuyNowPrice, false);
    }
    if (m_nStartingPrice > kMostStartingPrice) {
        return refuse(kMsgStartingPriceTooHigh, false);
    }
    if (m_nBuyNowPrice > kMostBuyNowPrice) {
        return refuse(kMsgBuyNowTooHigh, false);
    }
    // Tested again here because the starting price can be raised after the buy-now price was
    // accepted, and TakeAmount doesn't look back at the older value.
    if (AuctionMinimumBid(m_nStartingPrice) > m_nBuyNowPrice) {
        return refuse(kMsgTooLow, false);
    }
    if (m_nFee > g_GameData.m_Money) {
        return refuse(kMsgNoMoney, false);
    }
    // Has to come before the bag is read below, since kNoSlot or a value out of range can't serve
    // as an index.
    if (m_Slot == kNoSlot || m_Bag >= kBagCount || m_Slot >= kBagSlots) {
        return refuse(kMsgNoItem, true);
    }
    const ITEM_DATA& item = g_GameData.m_Bags[m_Bag][m_Slot];
    // The bag is read at this moment, so a stack that has shrunk since the count was chosen is
    // noticed: 5 offered with 3 left is refused.
    if (m_Count > item.count) {
        return refuse(kMsgTooFew, true);
    }
    if (item.type == 0) {
        return refuse(kMsgNoItem, true);
    }
    return 14;
}

// Step 8: the duration list follows the mouse while open. True when it took the frame.
bool CAuctionRegister::DurationListInput() {
    // A press on the area beside the arrow opens the list, and a press anywhere else closes it. No
    // press is needed to choose, because the row under the mouse becomes the duration as long as
    // the list is open.
    m_DurationArrow.Update(m_nX, m_nY);
    const int32_t ax = m_nX + kArrowX, ay = m_nY + kArrowY;
    if (FreshLeftPress()) {
        m_bDurationListOpen = MouseInBox(ax - 82, ay, ax + 20, ay + 20) ? 1 : 0;
    }
    if (m_bDurationListOpen == 0 || !MouseInBox(ax - 82, ay + 20, ax + 20, ay + 65)) {
        return false;
    }
    for (int32_t i = 0; i < 3; ++i) {
        // Rows are 15 pixels high and start 25 below the arrow's top, so a mouse 45 below it picks
        // row 1, which covers 40 to 55.
        if (MouseInBox(ax - 82, ay + 25 + 15 * i, ax + 20, ay + 40 + 15 * i)) {
            m_nDurationIndex = i;
            RecomputeFee();
            return true;
        }
    }
    return false;
}

int CAuctionRegister::Update() {
    // The three blocks that follow work as modal layers: while one is open, the buttons, the
    // inventory and dragging get no input.
    if (m_pMessageBox != nullptr) {
        if (m_pMessageBox->Update() != 0) {
            ModalMessageBox::Delete(m_pMessageBox);
        }
        return 0;
    }
    if (m_pMoneyInput) {
        uint32_t amount = 0;
        const int32_t result = m_pMoneyInput->Update(amount);
        // Result 2 delivers an amount, 0 keeps the input open and any other value closes it
        // without a change.
        if (result == 2) {
            TakeAmount(amount);
        } else if (result != 0) {
            m_pMoneyInput.reset();
        }
        return 0;
    }
    // The dialog is gone both after a count and after a cancel; this flag tells the two apart.
    bool counted = false;
    if (RunCountDialog(m_pCountDialog, [&](uint8_t count) {
            m_Count = count;
            counted = true;
        })) {
        // Closed without a count: the item goes back.
        if (!m_pCountDialog && !counted) {
            ClearItem();
        }
        return 0;
    }
    if (m_Register.Update(m_nX, m_nY) != 0) {
        return RegisterChecks();
    }
    // The button is updated before the slot is tested, so it reacts to the mouse even with no item
    // in the dialog.
    if (m_StartingPriceButton.Update(m_nX, m_nY) != 0 && m_Slot != kNoSlot) {
        OpenMoneyInput(kEditStart);
        return 0;
    }
    if (m_BuyNowButton.Update(m_nX, m_nY) != 0 && m_Slot != kNoSlot) {
        if (m_nStartingPrice == 0) {
            Inform(kMsgNoStartingPrice);
        } else {
            OpenMoneyInput(kEditBuyNow);
        }
        return 0;
    }
    if (m_Close.Update(m_nX, m_nY) != 0 || m_Cancel.Update(m_nX, m_nY) != 0) {
        return 23;
    }
    if (DurationListInput()) {
        return 0;
    }
    CSheetItem* inventory = Inventory();
    // Takes an item dropped from the inventory: a drag of kind 0 from a bag other than 0, released
    // outside the inventory and inside this window. 255 in m_DragSlot means that nothing is being
    // dragged.
    if (inventory != nullptr && inventory->m_bShown != 0 && inventory->m_DragSlot != 255 &&
        inventory->m_DragKind == 0 && inventory->m_DragBag != 0 &&
        g_Input.m_nLButton == kButtonReleased &&
        !MouseInBox(inventory->m_nX, inventory->m_nY, inventory->m_nX + inventory->m_nWidth,
                    inventory->m_nY + inventory->m_nHeight) &&
        MouseInBox(m_nX, m_nY, m_nX + kSize, m_nY + kSize)) {
        if (OfferItem(inventory->m_DragBag, inventory->m_DragSlot)) {
            // Ends the drag, and the return skips the inventory's own update further down, so this
            // release isn't handled a second time in the same frame.
            inventory->m_DragSlot = 255;
            return 0;
        }
    }
    // The two windows move as a pair. When this one is dragged, the inventory must be shifted
    // first; otherwise the block below, which sets this window from the inventory's position,
    // would pull it straight back.
    if (ProcessDrag() != 0 && inventory != nullptr && inventory->m_bShown != 0) {
        inventory->m_nX = m_nX + kSize;
        inventory->m_nY = m_nY;
    }
    if (inventory != nullptr && inventory->m_bShown != 0) {
        // The inventory may have moved during its update, so this window takes its place kSize to
        // the left of it.
        inventory->Update();
        m_nX = inventory->m_nX - kSize;
        m_nY = inventory->m_nY;
    }
    if (inventory != nullptr &&
        IsKeyReleased(g_Input.m_pKeyboard, g_Settings.OPTION.KEY[kInventoryKeyBinding])) {
        // The inventory key works as a toggle: hiding releases the resources, and showing builds
        // the window again first.
        if (inventory->m_bShown != 0) {
            inventory->ReleaseResources();
            inventory->m_bShown = 0;
        } else {
            inventory->Build();
            inventory->m_bShown = 1;
        }
    }
    return 0;
}

void CAuctionRegister::Draw() {
    CRenderDevice& rd = CRenderDevice::Get();
    m_Sprites.Draw(m_nX, m_nY);
    for (CButton* button : {&m_Register, &m_Cancel, &m_StartingPriceButton, &m_BuyNowButton,
                            &m_DurationArrow, &m_Close}) {
        button->DrawAt(m_nX, m_nY);
    }
    // The range check protects the bag lookup. The count drawn is the number offered, not the size
    // of the stack.
    if (m_Slot != kNoSlot && m_Bag < kBagCount && m_Slot < kBagSlots) {
        const ITEM_DATA& item = g_GameData.m_Bags[m_Bag][m_Slot];
        DrawAuctionItemHead(m_nX, m_nY, item.type, item.typeId, m_Count);
    }
    DrawAuctionMoney(m_nX + 100, m_nY + 90, m_nStartingPrice);
    DrawAuctionMoney(m_nX + 100, m_nY + 120, m_nBuyNowPrice);
    rd.DrawTextColor(m_nX + 100, m_nY + 144, 0xFFFFFFFF, "%s",
                     AuctionDurationText(AuctionDurationHours(m_nDurationIndex)).c_str());
    DrawAuctionMoney(m_nX + 100, m_nY + 172, m_nFee);
    if (m_bDurationListOpen != 0) {
        const int32_t ax = m_nX + kArrowX, ay = m_nY + kArrowY;
        // Three rows of 15 pixels plus 10 of margin make the height of 55. The area starts 15
        // pixels left of the row texts, at 85 in the window.
        DrawColorRect(0x80484848, ax - 115, ay + 20, 100, 55);
        for (int32_t i = 0; i < 3; ++i) {
            rd.DrawTextColor(m_nX + 100, ay + 25 + 15 * i,
                             i == m_nDurationIndex ? 0xFFFF00FF : 0xFFFFFFFF, "%s",
                             AuctionDurationText(AuctionDurationHours(i)).c_str());
        }
    }
    // The inventory is drawn from here, before the dialogs. OpenMoneyInput puts the money input at
    // the same place beside this window, so it has to come later to be seen, and the message box
    // comes last, above everything.
    if (CSheetItem* inventory = Inventory(); inventory != nullptr && inventory->m_bShown != 0) {
        inventory->Draw();
    }
    if (m_pMoneyInput) {
        m_pMoneyInput->Draw();
    }
    if (m_pCountDialog) {
        m_pCountDialog->Draw();
    }
    if (m_pMessageBox != nullptr) {
        m_pMessageBox->Draw();
    }
}
