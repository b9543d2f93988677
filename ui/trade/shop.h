#pragma once
// CShopWindow: the NPC merchant window. It shows the merchant's goods (the game state's
// m_ShopItems) in pages of 30, buys them (a goods icon dragged onto the inventory grid, or a
// right click) and sells inventory items (dropped on the goods grid, handed over by the
// inventory's right click, or collected in the embedded sell list). It only sends requests; the
// answers' handlers change the inventory and the money.
//
// Two live at once: the window manager's hidden one, which serves the inventory's sell button in
// sell-only mode (merchant 431), and the one the NPC dialogue makes for a merchant and drives
// through Build, LoadGoods, HandleGoodsDrop, HandleInventoryDrop, Update and Draw.

#include <cstdint>
#include <memory>

#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/tool_tip.h"
#include "ui/framework/window/window_creators.h"
#include "ui/item/inventory_links.h"
#include "ui/trade/shop_sell.h"

class CGetCount;
class ModalMessageBox;

// The cursor shown while a goods icon is dragged.
inline constexpr uint8_t kCursorBuyDrag = 4;

class CShopWindow : public CShop, public CUI_Version_Manage, public IInventorySellPanel {
public:
    static constexpr int32_t kWidth = 255;
    static constexpr int32_t kHeight = 345;
    static constexpr int32_t kGoodsPerPage = 30;
    static constexpr int32_t kGoodsColumns = 6;
    static constexpr int32_t kCellStep = 39;
    static constexpr int32_t kCellSize = 32;
    // The merchant and object id the inventory's own sell list sells to.
    static constexpr uint32_t kInventoryMerchant = 431;

    CShopWindow();
    ~CShopWindow() override;

    void Build(int32_t x, int32_t y);
    // The goods of merchant `npcId` (1-based) into the game state, for the NPC `npcObjectId`;
    // false, with nothing changed, when there is no such merchant.
    bool LoadGoods(uint32_t npcId, uint32_t npcObjectId);
    int Update() override;
    void Draw() override;
    // Notice 2 from the inventory (a right-clicked item) starts its sale.
    void OnNotice(SLOT_NOTICE notice) override;
    void SetCurrentLayout() override;
    bool UnderMouse(int32_t x, int32_t y) const override;

    // Called by the NPC dialogue before Update; true when the drop was handled.
    bool HandleGoodsDrop(CSheetItem* inventory);
    bool HandleInventoryDrop(uint8_t bag, uint8_t slot);
    // The frame's input as the NPC dialogue's service, with the inventory beside it: a goods
    // drop, then an inventory item dropped on the shop (its drag then ends), then Update. 1 when
    // something took the frame.
    int32_t UpdateAsService(CSheetItem* inventory);

    void OpenSellWindow();
    void CloseSellWindow();
    bool BeginBuy(uint8_t goods);
    bool BeginSell(uint8_t bag, uint8_t slot);
    void SendBuy(uint8_t count, uint8_t goods);
    void SendSell(uint8_t bag, uint8_t slot, uint8_t count);

    // The goods index of the cell under the mouse on the current page, -1 none.
    int32_t GoodsAtMouse() const;
    // The top-left corner of the page's cell `index` (0..29).
    void CellOf(int32_t index, int32_t& x, int32_t& y) const;

    // IInventorySellPanel: the sell list as the inventory sees it.
    bool IsSellPanelOpen() const override { return m_Sell.m_bShown != 0; }
    void OpenSellPanel() override { OpenSellWindow(); }
    void CloseSellPanel() override { CloseSellWindow(); }
    bool SellListHolds(uint8_t bag, uint8_t slot) const override {
        return m_Sell.FindEntry(bag, slot) != nullptr;
    }
    bool TakePick(uint8_t bag, uint8_t slot) override { return m_Sell.DropItem(bag, slot); }
    void PrepareRemoteSell(int32_t x, int32_t y) override;
    void ClearSellList() override { m_Sell.ClearList(); }

    CSpriteList m_Sprites;
    CToolTip m_ToolTip;
    int32_t m_bBuying = 0;
    uint8_t m_DragGoods = 255;
    uint8_t m_PendingSlot = 255;
    uint8_t m_PendingBag = 1;
    uint8_t m_ShopKind = 0;
    uint32_t m_NpcObjectId = 0;
    int32_t m_nLastPage = 0;
    int32_t m_nPage = 0;
    std::unique_ptr<CGetCount> m_pCount;
    CButton m_Close;
    CButton m_Prev;
    CButton m_Next;
    CButton m_SellButton;
    std::unique_ptr<ModalMessageBox> m_pConfirm;
    CShopSellBridge m_Sell;
    uint8_t m_bSellOnly = 0;
    int32_t m_CloseX = 227, m_CloseY = 9;
    int32_t m_GridX = 15, m_GridY = 71;

private:
    bool MouseInWindow() const;
    bool MouseInDropArea() const;
    void EndGoodsDrag();
};
