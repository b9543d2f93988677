/*
 * Runs the bid window for one auction entry and holds the small helpers that place a window, open
 * an information box and draw money and the item's head. The constructor copies the entry and
 * works out the opening amount; from then on m_nAmount is the bid shown, tested and left for the
 * caller. Update is a chain in which an open message box comes first, then the money input, then
 * the buttons, and whatever comes first ends the frame. Nothing is sent from here: a returned code
 * tells the caller what was chosen.
 */
#include "ui/trade/auction_tender.h"

#include <cstdio>
#include <cstring>

#include "app/render/render_device.h"
#include "state/display_texts.h"
#include "state/game_data.h"
#include "state/handlers/items_slot_writes.h"
#include "tables/text/system_message.h"
#include "ui/character/sheet_controls.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/trade/money_input.h"

namespace {

constexpr int32_t kMsgBelowMinimum = 7104;
constexpr int32_t kMsgUseBuyNow = 7105;
constexpr int32_t kMsgNoMoney = 7102;

}  // namespace

// Centres by halves: a window 256 wide on a screen 800 wide starts at 400 - 128 = 272.
void PlaceAuctionWindow(CWindow& window, const char* name, int32_t width, int32_t height) {
    window.m_strName = name;
    window.m_nX = g_nScreenWidth / 2 - width / 2;
    window.m_nY = g_nScreenHeight / 2 - height / 2;
    window.m_nWidth = width;
    window.m_nHeight = height;
}

// The pointer is taken by reference so that the new box lands in the caller's member, and the
// caller deletes it. While a box is open a second message is dropped, and its sound with it.
void OpenAuctionInformation(ModalMessageBox*& box, int32_t message) {
    if (box != nullptr) {
        return;
    }
    box = new ModalMessageBox(0, 255, GetMsg(message), 0);
    PlayItemErrorSound();
}

void DrawAuctionMoney(int32_t x, int32_t y, uint32_t amount) {
    const std::string text = FormatMoney(amount);
    CRenderDevice::Get().DrawTextColor(x, y, GetMoneyTextColor(text.c_str()), "%s", text.c_str());
}

void DrawAuctionItemHead(int32_t windowX, int32_t windowY, uint8_t type, uint8_t typeId,
                         int32_t count) {
    const ITEM_INFO* info = g_GameData.m_DataFile.GetItemInfo(type, typeId);
    // A type and id without item information draw neither icon nor name.
    if (info == nullptr) {
        return;
    }
    DrawIconWithCount(0xFFFFFFFF, windowX + 25, windowY + 46, type, typeId, count, 0, 1);
    // Only the low byte of dex picks the colour: 0x0103 counts as 3.
    CRenderDevice::Get().DrawTextColor(windowX + 62, windowY + 46,
                                       AuctionGradeColor(info->dex & 0xFF), "%s",
                                       info->name != nullptr ? info->name : "");
}

CAuctionTender::CAuctionTender(const AUCTION_DATA& entry) : m_Entry(entry) {
    ApplyLayout();
    PlaceAuctionWindow(*this, "AuctionTender", kSize, kSize);
    m_Sprites.Add("Auction/tender", 0, 0, 0);
    m_Sprites.Add("Auction/text/tender_MainTitle", 66, 0, 1);
    m_Sprites.Add("Auction/text/tender_01", -50, 83, 1);
    m_Bid.CreateDesign(28, 28, 181, 84, GetMsg(12046), 1);
    m_BuyNow.CreateDesign(28, 140, 181, 84, GetMsg(12047), 1);
    m_Watch.CreateDesign(28, 28, 216, 84, GetMsg(12048), 1);
    m_Cancel.CreateDesign(28, 140, 216, 84, GetMsg(12036), 1);
    m_Amount.CreateDesign(22, static_cast<int32_t>(m_fAmountX), static_cast<int32_t>(m_fAmountY),
                          48, GetMsg(12001), 1);
    sheet::CreateCloseButton(m_Close, m_nX, m_nY, 228, 2);
    // A bid has to stay below the buy-now price. With a minimum of 1050 and a buy-now price of
    // 1000 no such bid exists, so the amount shows 1000 and both the bid and the amount button are
    // off; buying, watching and cancelling remain.
    m_nAmount = AuctionMinimumBid(m_Entry.price);
    if (m_nAmount >= m_Entry.buyNowPrice) {
        m_nAmount = m_Entry.buyNowPrice;
        m_Bid.m_bEnabled = 0;
        m_Amount.m_bEnabled = 0;
    }
}

CAuctionTender::~CAuctionTender() {
    m_Sprites.Clear();
    // The box is a raw pointer and has to be deleted here; the money input goes with its
    // unique_ptr.
    ModalMessageBox::Delete(m_pMessageBox);
}

void CAuctionTender::SetCurrentLayout() {
    m_fAmountX = 205.0f;
    m_fAmountY = 139.0f;
}

void CAuctionTender::Inform(int32_t message) {
    OpenAuctionInformation(m_pMessageBox, message);
}

int CAuctionTender::Update() {
    // An open box holds the whole window. The frame that closes it returns as well, so the click
    // on the box does not also reach a button under it.
    if (m_pMessageBox != nullptr) {
        if (m_pMessageBox->Update() != 0) {
            ModalMessageBox::Delete(m_pMessageBox);
        }
        return 0;
    }
    if (m_pMoneyInput) {
        uint32_t amount = 0;
        const int32_t result = m_pMoneyInput->Update(amount);
        // 0 means the input is still open. Any other result closes it, but only 2 hands over an
        // amount; otherwise the old one stays.
        if (result == 0) {
            return 0;
        }
        m_pMoneyInput.reset();
        if (result == 2) {
            const uint32_t minimum = AuctionMinimumBid(m_Entry.price);
            // With a minimum of 1100 and a buy-now price of 5000, typing 900 raises the amount to
            // 1100 with a message, 5000 gives a message and keeps the old amount, and 3000 is
            // taken.
            if (amount < minimum) {
                m_nAmount = minimum;
                Inform(kMsgBelowMinimum);
            } else if (amount >= m_Entry.buyNowPrice) {
                Inform(kMsgUseBuyNow);
            } else {
                m_nAmount = amount;
            }
        }
        return 0;
    }
    if (m_Close.Update(m_nX, m_nY) != 0 || m_Cancel.Update(m_nX, m_nY) != 0) {
        return 23;
    }
    if (m_Amount.Update(m_nX, m_nY) != 0) {
        m_pMoneyInput = std::make_unique<CMoneyInput>();
        // The input opens against the window's right edge.
        m_pMoneyInput->m_nX = m_nX + kSize;
        m_pMoneyInput->m_nY = m_nY;
        return 0;
    }
    if (m_BuyNow.Update(m_nX, m_nY) != 0) {
        return 12;
    }
    if (m_Watch.Update(m_nX, m_nY) != 0) {
        return 13;
    }
    // The amount is tested again because it may never have been typed, and here the player's money
    // counts too. The first test that fails gives the message and the window stays open; 11 is
    // returned only when all three pass.
    if (m_Bid.Update(m_nX, m_nY) != 0) {
        const uint32_t minimum = AuctionMinimumBid(m_Entry.price);
        if (m_nAmount < minimum) {
            m_nAmount = minimum;
            Inform(kMsgBelowMinimum);
        } else if (m_nAmount >= m_Entry.buyNowPrice) {
            Inform(kMsgUseBuyNow);
        } else if (m_nAmount > g_GameData.m_Money) {
            Inform(kMsgNoMoney);
        } else {
            return 11;
        }
        return 0;
    }
    ProcessDrag();
    return 0;
}

void CAuctionTender::Draw() {
    m_Sprites.Draw(m_nX, m_nY);
    for (CButton* button : {&m_Bid, &m_BuyNow, &m_Watch, &m_Cancel, &m_Amount, &m_Close}) {
        button->DrawAt(m_nX, m_nY);
    }
    DrawAuctionItemHead(m_nX, m_nY, m_Entry.item.type, m_Entry.item.typeId, m_Entry.item.count);
    DrawAuctionMoney(m_nX + 100, m_nY + 90, m_Entry.price);
    DrawAuctionMoney(m_nX + 100, m_nY + 116, m_Entry.buyNowPrice);
    DrawAuctionMoney(m_nX + 100, m_nY + 144, m_nAmount);
    // Drawn last, the input and then the box lie over the window, in the reverse of the order in
    // which Update serves them.
    if (m_pMoneyInput) {
        m_pMoneyInput->Draw();
    }
    if (m_pMessageBox != nullptr) {
        m_pMessageBox->Draw();
    }
}
