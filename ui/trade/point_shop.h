#pragma once
// CPointShopWindow: the shop of goods bought with the account's points (UI mode 18), centred on
// the screen. Six tabs of goods from the goods table (at most 300 each, two a row, six rows in
// view), a try-on preview of the own character (or of a companion on tab 5), purchases for
// oneself and as a present by character name, a page of past purchases, the billing web page of
// the player's language and the way to the store of bought goods (the gift window).
//
// The window only sends requests; the answers' handlers write the balance, the purchase log and
// the store records, which it draws every frame.
//
// Update: 0 input not taken or handled inside, 1 close (mode 0), 2 open the store (mode 19),
// 3 (mode 30).

#include <cstdint>
#include <memory>
#include <vector>

#include "app/render/sprite_image.h"
#include "app/render/sprite_list.h"
#include "ui/framework/window/button.h"
#include "ui/framework/window/scroll_bar.h"
#include "ui/framework/window/tool_tip.h"
#include "ui/framework/window/window_creators.h"

struct ITEM_INFO;
struct ITEM_SELL_INFO;
class ModalMessageBox;
class CPointShopPreview;

// The price of goods: their own price, else the price list's entry for the server's price
// index (0 when the list has no such entry).
uint32_t GoodsPrice(const ITEM_SELL_INFO& goods);

class CPointShopWindow : public CPointShop, public CUI_Version_Manage {
public:
    static constexpr int32_t kWidth = 772;
    static constexpr int32_t kHeight = 576;
    static constexpr int32_t kTabs = 6;
    static constexpr int32_t kPastPage = 6;
    static constexpr int32_t kGoodsPerTab = 300;
    static constexpr int32_t kColumns = 2;
    static constexpr int32_t kRows = 6;
    static constexpr int32_t kPastRows = 11;
    static constexpr int32_t kNameLength = 24;
    // Restrictions of goods for the player.
    enum Restriction { kUsable, kLevel, kMode, kRace, kSex, kJob };

    CPointShopWindow();
    ~CPointShopWindow() override;

    void SetCurrentLayout() override;
    // The sprites, the centred position, the buttons, the scroll bars, the goods table and the
    // previews.
    void Build();
    // The manager makes the shop and opens it once: Open builds it.
    void Open() override { Build(); }
    int Update() override;
    void Draw() override;
    void ReleaseResources();

    // What keeps the player from using the item (the last failing rule), kUsable for none.
    int32_t GetGoodsRestriction(const ITEM_INFO& item) const;
    // The goods' first item's restriction; kUsable when it is not in the item table.
    int32_t GoodsRestriction(const ITEM_SELL_INFO& goods) const;
    // Puts the goods' items on the preview.
    void TryOnGoods(const ITEM_SELL_INFO& goods);

    // The goods of a tab, in goods-id order.
    const std::vector<const ITEM_SELL_INFO*>& TabGoods(int32_t tab) const { return m_Goods[tab]; }
    // The selected goods; null without a selection or on the past-purchase page.
    const ITEM_SELL_INFO* SelectedGoods() const;
    // The goods cell (0..11 in reading order) under the mouse; -1 none.
    int32_t GoodsCellAtMouse() const;
    // The first goods index the current page shows (the scroll position's row x 2).
    int32_t FirstVisibleGoods() const;
    CScrollBar& PageScrollBar() { return m_ScrollBars[m_nPage]; }

    CSpriteList m_Sprites;
    CSpriteImage m_TabImage;
    CButton m_Close;
    CButton m_Buy, m_Gift, m_CloseCaption, m_Store, m_Past, m_Charge, m_PreviewReset;
    CButton m_Turn[4];
    CScrollBar m_ScrollBars[kTabs + 1];
    std::vector<const ITEM_SELL_INFO*> m_Goods[kTabs];
    int32_t m_nPage = 0;
    int32_t m_nSelected = -1;
    std::unique_ptr<CPointShopPreview> m_pPreview;
    std::unique_ptr<ModalMessageBox> m_pBuyBox;
    std::unique_ptr<ModalMessageBox> m_pGiftBox;
    int32_t m_bNameEntry = 0;
    int32_t m_bNameConfirmed = 0;
    char16_t m_GiftName[kNameLength + 1] = {};
    CToolTip m_ToolTip;

    // Layout (window-relative).
    float m_fCloseX = 0, m_fCloseY = 0;
    float m_fTabX = 0, m_fTabY = 0, m_fTabWidth = 0, m_fTabHeight = 0;
    float m_fGoodsX = 0, m_fGoodsY = 0, m_fGoodsWidth = 0, m_fColumnStep = 0;
    float m_fRowStep = 0, m_fCellHeight = 0;
    float m_fIconX = 0, m_fIconY = 0, m_fNameX = 0, m_fNameY = 0;
    float m_fPastX = 0, m_fPastY = 0;
    float m_fBarX = 0, m_fBarY = 0, m_fBarHeight = 0;

private:
    void CreateButtons();
    void CreateScrollBars();
    void FillGoods();
    void ShowShopSprites();
    void ShowPastSprites();
    int RunGiftBox();
    int RunBuyBox();
    int PressOnTab();
    int PressOnGoods();
    void EnableButtons();
    void OpenGiftBox();
    void EndNameEntry();
    void SendGift();

    // Drawing (point_shop_draw.cpp).
    void DrawPlayer();
    void DrawTabs();
    void DrawGoodsPage();
    void DrawPastPage();
    void DrawBoxes();
};
