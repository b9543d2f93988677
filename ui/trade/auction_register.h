#pragma once
// CAuctionRegister: the window that puts an inventory item up for auction, with the inventory
// beside it (the two move together). An item arrives by a drop from the inventory or a right
// click there; a stack asks how many pieces. Prices are entered per piece and kept as totals.
// Codes: 14 register (the auction window sends it with this window's fields), 23 closed.

#include <cstdint>
#include <memory>

#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/window.h"

class ModalMessageBox;
class CMoneyInput;
class CGetCount;
class CSheetItem;

class CAuctionRegister : public CWindow {
public:
    static constexpr int32_t kSize = 256;
    static constexpr uint8_t kNoSlot = 255;
    static constexpr uint8_t kEditStart = 1;
    static constexpr uint8_t kEditBuyNow = 2;

    CAuctionRegister();
    ~CAuctionRegister() override;

    int Update() override;
    void Draw() override;
    // Kind 2 (bag, slot): offers that inventory item.
    void OnNotice(SLOT_NOTICE notice) override;

    // Offers an inventory item; false when it has no item information (nothing happens then).
    bool OfferItem(uint8_t bag, uint8_t slot);
    // Takes back the offered item: its slot unlocked, everything back to the start.
    void ClearItem();

    CSpriteList m_Sprites;
    CButton m_Register;
    CButton m_Cancel;
    CButton m_StartingPriceButton;
    CButton m_BuyNowButton;
    CButton m_DurationArrow;
    int32_t m_bDurationListOpen = 0;
    int32_t m_nDurationIndex = 2;
    CButton m_Close;
    ModalMessageBox* m_pMessageBox = nullptr;
    std::unique_ptr<CMoneyInput> m_pMoneyInput;
    std::unique_ptr<CGetCount> m_pCountDialog;
    uint8_t m_Bag = 0;
    uint8_t m_Slot = kNoSlot;
    uint8_t m_Count = 0;
    uint32_t m_nStartingPrice = 0;
    uint32_t m_nBuyNowPrice = 0;
    uint32_t m_nFee = 0;
    uint8_t m_MoneyMode = 0;

private:
    void Inform(int32_t message);
    void OpenMoneyInput(uint8_t mode);
    void TakeAmount(uint32_t perPiece);
    int32_t RegisterChecks();
    bool DurationListInput();
    void RecomputeFee();
    static CSheetItem* Inventory();
};

// The text of a sale duration: "%d %s(%dH)" up to a day, else "%d %s(%dD)" in days.
std::string AuctionDurationText(int32_t hours);
