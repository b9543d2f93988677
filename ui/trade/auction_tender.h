#pragma once
// CAuctionTender: the bid window over the auction window. It shows one entry with its price
// and buy-now price and takes a bid amount, at least the entry's minimum bid and below its
// buy-now price. Codes: 11 bid (the auction window sends it), 12 buy now, 13 watch, 23 closed.

#include <cstdint>
#include <memory>

#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/window.h"
#include "ui/trade/auction_data.h"

class ModalMessageBox;
class CMoneyInput;

class CAuctionTender : public CWindow, public CUI_Version_Manage {
public:
    static constexpr int32_t kSize = 256;

    explicit CAuctionTender(const AUCTION_DATA& entry);
    ~CAuctionTender() override;

    int Update() override;
    void Draw() override;
    void SetCurrentLayout() override;

    CSpriteList m_Sprites;
    CButton m_Bid;
    CButton m_BuyNow;
    CButton m_Watch;
    CButton m_Cancel;
    CButton m_Amount;
    CButton m_Close;
    ModalMessageBox* m_pMessageBox = nullptr;
    std::unique_ptr<CMoneyInput> m_pMoneyInput;
    uint32_t m_nAmount = 0;
    AUCTION_DATA m_Entry;
    float m_fAmountX = 0.0f;
    float m_fAmountY = 0.0f;

private:
    // An information box with the message, unless one is open.
    void Inform(int32_t message);
};

// A small auction window named and sized, centred on the screen.
void PlaceAuctionWindow(CWindow& window, const char* name, int32_t width, int32_t height);
// An auction information box: one OK button, the message's text and the error sound. Nothing
// when a box is open already.
void OpenAuctionInformation(ModalMessageBox*& box, int32_t message);
// The price with thousands separators in its money colour at (x, y).
void DrawAuctionMoney(int32_t x, int32_t y, uint32_t amount);
// The entry's icon at (25, 46) with a count and its name at (62, 46) in the grade colour, from
// the window's corner.
void DrawAuctionItemHead(int32_t windowX, int32_t windowY, uint8_t type, uint8_t typeId,
                         int32_t count);
