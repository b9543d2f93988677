/*
 * Turns mouse input over a merchant's goods and the player's bags into buy and sell requests, and
 * draws the goods page by page. LoadGoods fills the goods table in the game state, which paging,
 * hit tests and drawing all read. BeginBuy and BeginSell settle a request at once or park it in
 * m_PendingSlot, m_PendingBag and m_bBuying behind a dialog, whose answer a later Update passes to
 * SendBuy or SendSell. The embedded sell list can lie over the goods, so it gets the mouse first,
 * and its sales come back through SendSell.
 */
#include "ui/trade/shop.h"

#include <algorithm>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "net/requests/npc_requests.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "state/handlers/items_slot_writes.h"
#include "state/item_types.h"
#include "tables/text/msg_params.h"
#include "tables/text/system_message.h"
#include "tables/text/text_convert.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/item_tooltip.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/trade/get_count.h"

namespace {

constexpr int32_t kGoodsRows = 5;
// Spans the whole goods grid, gaps included: 6 columns of 39 pixels are 234, 5 rows are 195. Both
// must follow any change to the cell step, the columns or the rows.
constexpr int32_t kDropWidth = 234, kDropHeight = 195;
constexpr int32_t kNoticeType = 5;
constexpr int32_t kMsgRaceRefused = 456;
constexpr int32_t kMsgBuyOne = 10089;
constexpr int32_t kMsgSellOne = 860;
constexpr int32_t kMsgSellSpecial = 916;
constexpr int32_t kMsgSellConsumable = 10088;
constexpr int32_t kMsgNotTaken = 10434;
constexpr uint8_t kMountType = 42;
constexpr uint8_t kSoldAtOnceGroup = 25;
constexpr uint32_t kMoneyTypeSpecial = 2;
constexpr const char* kNextPrevImage = "Common/button/nextprev.tga";

// Needs the previous state to be up, so a button held down starts one drag instead of a new one on
// every update.
bool FreshLeft() {
    return g_Input.m_nLButton == kButtonPressed && g_Input.m_nPrevLButton == kButtonUp;
}
bool FreshRight() {
    return g_Input.m_nRButton == kButtonPressed && g_Input.m_nPrevRButton == kButtonUp;
}
bool Released() {
    return g_Input.m_nLButton == kButtonReleased;
}

// Both edges count as inside, so a 32-pixel cell answers to positions 0 to 32. The next cell
// starts at 39, so neighbours never overlap.
bool MouseInRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    const int32_t mx = g_Cursor.m_nX, my = g_Cursor.m_nY;
    return mx >= x && mx <= x + width && my >= y && my <= y + height;
}

bool IsExchangeShop(uint8_t kind) {
    return kind == 50 || kind == 51;
}

// Whether a ride of that country may be bought by a character of that race.
bool CountryAdmitsRace(uint8_t country, uint8_t race) {
    switch (country) {
        case 0:
            return race == 0;
        case 1:
            return race == 1;
        case 2:
            return race == 0 || race == 1;
        case 3:
            return race == 3;
        case 4:
            return race == 2;
        case 5:
            return race == 2 || race == 3;
        default:
            return true;
    }
}

void Refuse(int32_t message) {
    AddSystemChatLine(message, kSystemLineColour, kNoticeType);
    PlayItemErrorSound();
}

// The paging buttons: normal, hover, pressed and disabled are the four quarters of the
// texture's width; the previous button takes the top half, the next button the bottom half.
void PagingRects(float top, BUTTON_STATE_RECT (&rects)[CButton::kStateCount]) {
    // Five states share four quarters: states 2 and 3 both show 0.5 to 0.75.
    const float lefts[CButton::kStateCount] = {0.0f, 0.25f, 0.5f, 0.5f, 0.75f};
    for (int i = 0; i < CButton::kStateCount; ++i) {
        rects[i] = {lefts[i], lefts[i] + 0.25f, top, top + 0.5f};
    }
}

void CloseRects(BUTTON_STATE_RECT (&rects)[CButton::kStateCount]) {
    const float tops[CButton::kStateCount] = {0.0f, 0.25f, 0.5f, 0.5f, 0.0f};
    for (int i = 0; i < CButton::kStateCount; ++i) {
        rects[i] = {0.0f, 1.0f, tops[i], tops[i] + 0.25f};
    }
}

}  // namespace

CShopWindow::CShopWindow() {
    m_strName = "Shop";
    m_nWidth = kWidth;
    m_nHeight = kHeight;
    // The list sells through this pointer; with a null owner its SellAll empties the list and
    // sends nothing.
    m_Sell.m_pOwner = this;
    SetCurrentLayout();
}

CShopWindow::~CShopWindow() {
    m_Sprites.Clear();
}

void CShopWindow::SetCurrentLayout() {
    m_CloseX = 227;
    m_CloseY = 9;
    m_GridX = 15;
    m_GridY = 71;
}

void CShopWindow::Build(int32_t x, int32_t y) {
    m_nX = x;
    m_nY = y;
    m_Sprites.Clear();
    m_Sprites.Add("BasicShop/market", 0, 0, 0);
    m_Sprites.Add("BasicShop/text/MainTitle", 64, 10, 1);
    BUTTON_STATE_RECT rects[CButton::kStateCount];
    CloseRects(rects);
    m_Close.CreateFromUV(22, m_nX, m_nY, m_CloseX, m_CloseY, 22, nullptr, "Common/button/close.tga",
                         kButtonPush, rects);
    PagingRects(0.0f, rects);
    m_Prev.CreateFromUV(22, m_nX, m_nY, 95, 267, 22, nullptr, kNextPrevImage, kButtonPushStates,
                        rects);
    PagingRects(0.5f, rects);
    m_Next.CreateFromUV(22, m_nX, m_nY, 145, 267, 22, nullptr, kNextPrevImage, kButtonPushStates,
                        rects);
    m_SellButton.CreateDesign(28, 90, 309, 80, GetMsg(12034), 1);
    m_Sell.Build(x, y);
    m_Sell.m_pOwner = this;
    m_Sell.m_bShown = 0;
}

bool CShopWindow::LoadGoods(uint32_t npcId, uint32_t npcObjectId) {
    CGameData& game = g_GameData;
    const NPC_TYPE1* merchant = game.m_NpcFile.GetNpcType1(npcId);
    if (merchant == nullptr) {
        return false;
    }
    m_ShopKind = merchant->functionType;
    // Wiped first, or a merchant with fewer goods would leave the previous one's items behind the
    // new count.
    for (ITEM_DATA& goods : game.m_ShopItems) {
        goods = ITEM_DATA{};
    }
    // The record lists type and type id in turn: 7 values make 3 pairs, and the odd last value is
    // ignored. The cap keeps the table's last entry blank however long the record is.
    const size_t pairs = std::min(merchant->pairs.size() / 2, std::size(game.m_ShopItems) - 1);
    game.m_ShopGoodsCount = static_cast<uint8_t>(pairs);
    for (size_t i = 0; i < pairs; ++i) {
        game.m_ShopItems[i].type = merchant->pairs[2 * i];
        game.m_ShopItems[i].typeId = merchant->pairs[2 * i + 1];
    }
    m_NpcObjectId = npcObjectId;
    // An index, not a number of pages: 45 goods give 1, with goods 0 to 29 on page 0 and 30 to 44
    // on page 1.
    m_nLastPage = game.m_ShopGoodsCount / kGoodsPerPage;
    m_nPage = 0;
    return true;
}

// Makes the window a carrier for the sell list alone: with m_bSellOnly set, Update and Draw run
// only the list. Build leaves the list hidden, so OpenSellPanel has to come after this call.
void CShopWindow::PrepareRemoteSell(int32_t x, int32_t y) {
    Build(x, y);
    LoadGoods(kInventoryMerchant, kInventoryMerchant);
    // Without that merchant in the NPC file the sale still goes to the inventory's merchant.
    m_NpcObjectId = kInventoryMerchant;
    m_bSellOnly = 1;
    m_bShown = 0;
}

// An open list is left alone, so one that the player has dragged away does not jump back to its
// place 20 pixels in from the shop's corner.
void CShopWindow::OpenSellWindow() {
    if (m_Sell.m_bShown != 0) {
        return;
    }
    m_Sell.m_nX = m_nX + 20;
    m_Sell.m_nY = m_nY + 20;
    m_Sell.m_bShown = 1;
}

void CShopWindow::CloseSellWindow() {
    m_Sell.m_bShown = 0;
    m_Sell.ClearList();
}

bool CShopWindow::MouseInWindow() const {
    return MouseInRect(m_nX, m_nY, m_nWidth, m_nHeight);
}

bool CShopWindow::MouseInDropArea() const {
    return MouseInRect(m_nX + m_GridX, m_nY + m_GridY, kDropWidth, kDropHeight);
}

bool CShopWindow::UnderMouse(int32_t x, int32_t y) const {
    return HitTest(x, y) != 0 || (m_Sell.m_bShown != 0 && m_Sell.HitTest(x, y) != 0);
}

void CShopWindow::EndGoodsDrag() {
    m_bBuying = 0;
    m_DragGoods = 255;
}

// Takes a cell of the visible page, not a goods index: cell 8 is column 2, row 1, so it lies 15 +
// 78 = 93 across and 71 + 39 = 110 down from the window's corner.
void CShopWindow::CellOf(int32_t index, int32_t& x, int32_t& y) const {
    x = m_nX + m_GridX + kCellStep * (index % kGoodsColumns);
    y = m_nY + m_GridY + kCellStep * (index / kGoodsColumns);
}

// Stops at the first cell past the last goods; cell 4 on page 1 is goods 34. The count is a
// uint8_t, so a result is at most 254, which leaves 255 free to mean no drag in m_DragGoods.
int32_t CShopWindow::GoodsAtMouse() const {
    const int32_t count = g_GameData.m_ShopGoodsCount;
    for (int32_t i = 0; i < kGoodsRows * kGoodsColumns; ++i) {
        const int32_t goods = m_nPage * kGoodsPerPage + i;
        if (goods >= count) {
            break;
        }
        int32_t x = 0, y = 0;
        CellOf(i, x, y);
        if (MouseInRect(x, y, kCellSize, kCellSize)) {
            return goods;
        }
    }
    return -1;
}

// The ranges are tested before the casts, so a value such as 256 cannot wrap round to 0. BeginSell
// then checks against the real bag sizes.
void CShopWindow::OnNotice(SLOT_NOTICE notice) {
    if (notice.kind == 2 && notice.value1 >= 1 && notice.value1 <= 254 && notice.value2 >= 0 &&
        notice.value2 < 255) {
        BeginSell(static_cast<uint8_t>(notice.value1), static_cast<uint8_t>(notice.value2));
    }
}

// Ends the drag on every path. False means only that the item has no data record; a refusal or a
// confirmation already open still uses up the input and returns true. m_PendingSlot holds a goods
// index here, not a bag slot, and m_bBuying set to 1 makes Update read it that way. The index is
// not checked, so it has to come from GoodsAtMouse.
bool CShopWindow::BeginBuy(uint8_t goods) {
    CGameData& game = g_GameData;
    const ITEM_DATA& entry = game.m_ShopItems[goods];
    const ITEM_INFO* info = game.m_DataFile.GetItemInfo(entry.type, entry.typeId);
    if (info == nullptr) {
        m_DragGoods = 255;
        return false;
    }
    if (info->count >= 2) {
        m_PendingSlot = goods;
        m_pCount = std::make_unique<CGetCount>(info->count, 0);
    } else if (entry.type == kMountType && !CountryAdmitsRace(info->country, game.m_Race)) {
        Refuse(kMsgRaceRefused);
        m_DragGoods = 255;
        return true;
    } else if (!m_pConfirm) {
        // An open confirmation keeps the request it asks about.
        m_PendingSlot = goods;
        CopyAnsiToWide(info->name != nullptr ? info->name : "", g_MsgParams.ParamB);
        m_pConfirm = std::make_unique<ModalMessageBox>(1, 255, GetMsg(kMsgBuyOne), 0);
    } else {
        m_DragGoods = 255;
        return true;
    }
    m_bBuying = 1;
    m_DragGoods = 255;
    return true;
}

// Takes one of three routes: a stack asks for a count, group 25 is sold at once, and other items
// wait for a confirmation. False means a place out of range or an empty slot. m_bBuying goes to 0
// with the pending place, because Update chooses between SendBuy and SendSell by that flag alone.
bool CShopWindow::BeginSell(uint8_t bag, uint8_t slot) {
    if (bag >= kBagCount || slot >= kBagSlots) {
        return false;
    }
    CGameData& game = g_GameData;
    const ITEM_DATA& item = game.m_Bags[bag][slot];
    if (item.type == 0) {
        return false;
    }
    if (item.count > 1) {
        m_PendingSlot = slot;
        m_PendingBag = bag;
        m_pCount = std::make_unique<CGetCount>(item.count, 1);
        m_bBuying = 0;
        return true;
    }
    const uint8_t group = GetItemTypeGroup(item.type);
    if (group == kSoldAtOnceGroup) {
        SendSell(bag, slot, 1);
        return true;
    }
    if (m_pConfirm) {
        // An open confirmation keeps the request it asks about.
        return true;
    }
    m_PendingSlot = slot;
    m_PendingBag = bag;
    const ITEM_INFO* info = game.m_DataFile.GetItemInfo(item.type, item.typeId);
    int32_t message = kMsgSellOne;
    // The money type outranks the group: an item with the special type in groups 27 to 29 still
    // gets kMsgSellSpecial. Without a data record only the group decides.
    if (info != nullptr && info->moneytype == kMoneyTypeSpecial) {
        message = kMsgSellSpecial;
    } else if (group >= 27 && group <= 29) {
        message = kMsgSellConsumable;
    }
    m_pConfirm = std::make_unique<ModalMessageBox>(1, 255, GetMsg(message), 0);
    m_bBuying = 0;
    return true;
}

// Takes the count before the goods index, the reverse of the requests it calls. Both are uint8_t,
// so the compiler will not notice a swap.
void CShopWindow::SendBuy(uint8_t count, uint8_t goods) {
    if (IsExchangeShop(m_ShopKind)) {
        SendShop_BuyOp0705(m_NpcObjectId, goods, count);
    } else {
        SendShop_Buy(m_NpcObjectId, goods, count, g_GameData.m_DialogueNpcTypeId);
    }
}

// Splits items by genecount: nonzero sells only in an exchange shop, zero only in the others. An
// item without a data record goes with the zero ones. What the shop does not take ends in Refuse,
// and no request goes out.
void CShopWindow::SendSell(uint8_t bag, uint8_t slot, uint8_t count) {
    if (bag >= kBagCount || slot >= kBagSlots) {
        return;
    }
    const CGameData& game = g_GameData;
    const ITEM_DATA& item = game.m_Bags[bag][slot];
    const ITEM_INFO* info = game.m_DataFile.GetItemInfo(item.type, item.typeId);
    if (IsExchangeShop(m_ShopKind)) {
        if (info != nullptr && info->genecount != 0) {
            SendShop_SellOp0706(bag, slot, count, m_NpcObjectId);
            return;
        }
    } else if (info == nullptr || info->genecount == 0) {
        SendShop_Sell(bag, slot, count, m_NpcObjectId, game.m_DialogueNpcTypeId);
        return;
    }
    Refuse(kMsgNotTaken);
}

// Has to run before Update in the frame of the release, because Update drops the drag at that same
// release. A drop back on the shop returns false, so the frame's other input is still handled.
bool CShopWindow::HandleGoodsDrop(CSheetItem* inventory) {
    if (inventory == nullptr || inventory->m_bShown == 0 || m_DragGoods == 255 || !Released()) {
        return false;
    }
    if (MouseInWindow()) {
        m_DragGoods = 255;
        return false;
    }
    if (inventory->IsMouseOverSlots()) {
        return BeginBuy(m_DragGoods);
    }
    // Released somewhere else: m_DragGoods stays set and Update ends the drag.
    return false;
}

// The sell list is asked first because it can cover the goods grid; an item dropped there is
// collected, not sold on its own.
bool CShopWindow::HandleInventoryDrop(uint8_t bag, uint8_t slot) {
    if (m_Sell.DropItem(bag, slot)) {
        return true;
    }
    if (slot != 255 && bag != 0 && Released() && MouseInDropArea()) {
        return BeginSell(bag, slot);
    }
    return false;
}

int32_t CShopWindow::UpdateAsService(CSheetItem* inventory) {
    if (HandleGoodsDrop(inventory)) {
        return 1;
    }
    if (inventory != nullptr && inventory->m_DragKind == 0 &&
        HandleInventoryDrop(inventory->m_DragBag, inventory->m_DragSlot)) {
        inventory->m_DragSlot = 255;
        return 1;
    }
    return Update() != 0 ? 1 : 0;
}

// Returns as soon as something takes the input, in order of precedence: dialogs, sell list,
// running drag, goods, buttons, and last moving the window. Changing the order could let a click
// reach what lies beneath a dialog or the list.
int CShopWindow::Update() {
    // Tested before m_bShown, since PrepareRemoteSell hides the shop while its list still has to
    // run.
    if (m_bSellOnly != 0) {
        return m_Sell.Update();
    }
    if (m_bShown == 0) {
        return 0;
    }
    if (m_pConfirm) {
        const int result = m_pConfirm->Update();
        // Result 0 keeps the box open, 1 sends the request for a single piece, and any other value
        // closes the box without one.
        if (result == 1) {
            if (m_bBuying != 0) {
                SendBuy(1, m_PendingSlot);
            } else {
                SendSell(m_PendingBag, m_PendingSlot, 1);
            }
        }
        if (result != 0) {
            m_pConfirm.reset();
        }
        return 1;
    }
    if (RunCountDialog(m_pCount, [this](uint8_t count) {
            if (m_bBuying != 0) {
                SendBuy(count, m_PendingSlot);
            } else {
                SendSell(m_PendingBag, m_PendingSlot, count);
            }
        })) {
        return 1;
    }

    // Runs wherever the mouse is, so the list can drop emptied entries and notice one dragged out
    // of it. With the mouse over the list, the goods and buttons beneath it get no input.
    m_Sell.Update();
    if (m_Sell.IsMouseOver()) {
        return 1;
    }

    if (m_DragGoods != 255 && Released()) {
        if (!MouseInWindow()) {
            if (m_bBuying != 0) {
                EndGoodsDrag();
                return 1;
            }
        } else {
            // Dropped back on the shop: the icon leaves the mouse.
            m_DragGoods = 255;
        }
    }

    if (FreshLeft() && MouseInWindow()) {
        m_bBuying = 1;
        if (const int32_t goods = GoodsAtMouse(); goods >= 0) {
            m_DragGoods = static_cast<uint8_t>(goods);
            return 1;
        }
    }
    if (FreshRight() && MouseInWindow()) {
        m_bBuying = 1;
        if (const int32_t goods = GoodsAtMouse(); goods >= 0) {
            return BeginBuy(static_cast<uint8_t>(goods)) ? 1 : 0;
        }
    }

    m_Prev.m_bEnabled = m_nPage - 1 >= 0 ? 1 : 0;
    m_Next.m_bEnabled = m_nPage + 1 <= m_nLastPage ? 1 : 0;
    if (m_Prev.Update(m_nX, m_nY) != 0) {
        m_nPage = std::max(m_nPage - 1, 0);
        return 1;
    }
    if (m_Next.Update(m_nX, m_nY) != 0) {
        m_nPage = std::min(m_nPage + 1, m_nLastPage);
        return 1;
    }
    if (m_Close.Update(m_nX, m_nY) != 0) {
        m_bDragging = 0;
        g_GameData.m_UIMode = 0;
        return 1;
    }
    if (m_SellButton.Update(m_nX, m_nY) != 0) {
        OpenSellWindow();
        return 1;
    }
    // A press on a button ends the frame here, so ProcessDrag does not take it for a drag of the
    // window.
    if (FreshLeft()) {
        for (const CButton* button : {&m_Close, &m_Prev, &m_Next, &m_SellButton}) {
            if (MouseInRect(m_nX + button->m_nXOffset, m_nY + button->m_nYOffset,
                            button->m_nHitWidth, button->m_nHitHeight)) {
                return 1;
            }
        }
    }
    return ProcessDrag();
}

// Paints from back to front, with the dialogs last, so that each layer covers the ones before it.
void CShopWindow::Draw() {
    const bool overSellList = m_Sell.IsMouseOver();
    if (m_bSellOnly != 0) {
        m_Sell.Draw();
        return;
    }
    if (m_bShown == 0) {
        return;
    }
    const CGameData& game = g_GameData;
    m_ToolTip.m_bShown = 0;
    m_Sprites.Draw(m_nX, m_nY);
    m_Prev.DrawAt(m_nX, m_nY);
    m_Next.DrawAt(m_nX, m_nY);
    m_SellButton.DrawAt(m_nX, m_nY);

    for (int32_t i = 0; i < kGoodsRows * kGoodsColumns; ++i) {
        const int32_t goods = m_nPage * kGoodsPerPage + i;
        if (goods >= game.m_ShopGoodsCount) {
            break;
        }
        const ITEM_DATA& entry = game.m_ShopItems[goods];
        int32_t x = 0, y = 0;
        CellOf(i, x, y);
        DrawIconWithCount(0xFFFFFFFF, x, y, entry.type, entry.typeId, 1, 0, 1);
        if (MouseInRect(x, y, kCellSize, kCellSize)) {
            m_ToolTip.m_bShown = 1;
            m_ToolTip.m_byItemType = entry.type;
            m_ToolTip.m_byItemTypeId = entry.typeId;
        }
    }
    if (m_DragGoods != 255) {
        const ITEM_DATA& entry = game.m_ShopItems[m_DragGoods];
        DrawIconWithCount(0x7FFFFFFF, g_Cursor.m_nX - 16, g_Cursor.m_nY - 16, entry.type,
                          entry.typeId, 1, 0, 1);
        g_Cursor.m_nKind = kCursorBuyDrag;
    } else {
        g_Cursor.m_nKind = kCursorNormal;
    }
    m_Close.DrawAt(m_nX, m_nY);
    m_Sell.Draw();
    // Held back until the list is painted, and left out with the mouse over the list, where it
    // would describe goods hidden beneath.
    if (!overSellList && m_ToolTip.m_bShown != 0) {
        ShowItemTooltip(m_ToolTip, 1, 255, 255, -1, 0, nullptr);
    }
    if (m_pCount) {
        m_pCount->Draw();
    }
    if (m_pConfirm) {
        m_pConfirm->Draw();
    }
}
