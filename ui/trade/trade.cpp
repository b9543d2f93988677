/*
 * Runs the trade window for a normal trade and for a battle trade, which share the screen but send
 * different requests. Items enter by a drop or by an inventory notice, pass the checks in Offer
 * and, for a stack, wait for the count dialogue before SendAdd. Offers, money, locks and
 * confirmations are read from the global game state; input here sends requests and does not write
 * these values. Build clears that state and fixes the mode, so it must run before the window is
 * used. The inventory is told by notices which places to lock and unlock.
 */
#include "ui/trade/trade.h"

#include <cstdio>
#include <cstring>

#include "app/input/direct_input.h"
#include "app/input/input.h"
#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "net/requests/party_guild_requests.h"
#include "state/chat_lines.h"
#include "state/display_texts.h"
#include "state/game_data.h"
#include "state/handlers/items_slot_writes.h"
#include "state/item_types.h"
#include "tables/text/system_message.h"
#include "ui/framework/window/item_icon.h"
#include "ui/framework/window/item_tooltip.h"
#include "ui/framework/window/slot_notice.h"
#include "ui/framework/window/window_manager.h"
#include "ui/item/sheet_item.h"
#include "ui/trade/get_count.h"
#include "ui/trade/money_input.h"
#include "ui/trade/storage_window.h"
#include "world/entity/character.h"
#include "world/world_mgr.h"

namespace {

constexpr int32_t kInventoryWindow = 1;
// The inventory's messages for an offered place: 0 locks it (into the trade), 1 unlocks it.
constexpr int32_t kIntoTrade = 0, kOutOfTrade = 1;
constexpr int32_t kNoticeType = 5;
constexpr int32_t kMsgNotTradable = 443;
constexpr int32_t kMsgConsumable = 231;
constexpr int32_t kBattleMode = 15;
constexpr int32_t kCellStep = 39, kCellSize = 32;
constexpr int32_t kOwnGridX = 25, kOwnGridY = 293, kOtherGridY = 92;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// One array holds both sides: the own offers first, the partner's from index kOffers on.
ITEM_DATA* OwnOffers() {
    return g_GameData.m_TradeItems;
}
ITEM_DATA* OtherOffers() {
    return g_GameData.m_TradeItems + CTradeWindow::kOffers;
}

// Text right-aligned to `right` at 6 pixels a character, in the money's colour.
void DrawMoney(uint32_t amount, int32_t right, int32_t y) {
    // The largest 32-bit amount has ten digits and three separators, so 32 bytes leave ample room.
    char text[32];
    std::snprintf(text, sizeof text, "%u", amount);
    InsertThousandsSeparators(text, sizeof text);
    const auto length = static_cast<int32_t>(std::strlen(text));
    // The text 1,234,567 has nine characters and starts 54 pixels left of the right edge.
    CRenderDevice::Get().DrawTextColor(right - 6 * length, y, GetMoneyTextColor(text), "%s", text);
}

void DrawCentred(const std::string& text, int32_t centre, int32_t y) {
    const auto length = static_cast<int32_t>(text.size());
    // Three pixels a character is half the width of six, so a name of ten bytes starts 30 pixels
    // left of the centre.
    CRenderDevice::Get().DrawTextColor(centre - 3 * length, y, kWhite, "%s", text.c_str());
}

// A button in its selected state when `on`, else as it is.
void DrawButtonState(CButton& button, int32_t parentX, int32_t parentY, bool on) {
    // The press state is put back after drawing, so one button object can show the partner's state
    // and the own one without disturbing its own input.
    const uint8_t saved = button.m_nPressState;
    if (on) {
        button.m_nPressState = 1;
    }
    button.DrawAt(parentX, parentY);
    button.m_nPressState = saved;
}

}  // namespace

CTradeWindow::CTradeWindow() {
    m_strName = "Trade";
    m_nWidth = kWidth;
    m_nHeight = kHeight;
}

CTradeWindow::~CTradeWindow() {
    CGameData& game = g_GameData;
    // Only offered slots: an unused source (bag 0, slot 0) would free an equipment cell.
    for (int32_t i = 0; i < kOffers; ++i) {
        if (OwnOffers()[i].type != 0) {
            const CGameData::TRADE_REF& source = game.m_TradeMyRefs[i];
            PushSlotNotice(kInventoryWindow, kOutOfTrade, source.bag, source.slot, 0, 0);
        }
    }
    // The dialogues go before the last request, which is sent only while a partner is still set.
    m_pCount.reset();
    m_pMoney.reset();
    if (game.m_TradePartnerId != kNoObject) {
        if (m_bBattle != 0) {
            SendDuelTrade_Ready(2);
        } else {
            SendTrade_Ready(2);
        }
    }
}

void CTradeWindow::Build(int32_t x, int32_t y) {
    CGameData& game = g_GameData;
    m_nX = x;
    m_nY = y;
    // The mode is read once here. The later choice of requests and buttons follows this copy, even
    // after the close button resets the global mode.
    m_bBattle = game.m_UIMode == kBattleMode ? 1 : 0;
    m_Sprites.Clear();
    m_Sprites.Add(m_bBattle != 0 ? "Trade/battle" : "Trade/change", 0, 0, 0);
    m_Sprites.Add(m_bBattle != 0 ? "Trade/text/battle_maintitle" : "Trade/text/MainTitle", 42, 6,
                  1);
    // The labels over the partner's and the own money.
    m_Sprites.Add("Trade/text/battle_01", -3, 169, 1);
    m_Sprites.Add("Trade/text/battle_01", -3, 370, 1);
    // A battle trade neither draws nor updates the lock button, and its confirm button stands
    // further left.
    m_Confirm.CreateDesign(28, m_bBattle != 0 ? 66 : 105, 411, 67, GetMsg(12020), 1);
    m_Lock.CreateDesign(28, 28, 411, 67, GetMsg(12019), 1);
    BUTTON_STATE_RECT rects[CButton::kStateCount];
    CloseButtonRects(rects);
    m_Close.CreateFromUV(22, m_nX, m_nY, 170, 7, 22, nullptr, "Common/button/close.tga",
                         kButtonPush, rects);
    // Offers, sources, locks, confirmations and money from an earlier trade are cleared on both
    // sides. The partner's id is left alone.
    for (int32_t i = 0; i < 2 * kOffers; ++i) {
        game.m_TradeItems[i] = ITEM_DATA{};
    }
    for (CGameData::TRADE_REF& source : game.m_TradeMyRefs) {
        source = {};
    }
    game.m_TradeMyLock = game.m_TradeTheirLock = 0;
    game.m_TradeMyConfirm = game.m_TradeTheirConfirm = 0;
    game.m_TradeMyMoney = game.m_TradeTheirMoney = 0;
}

// The own lock closes the own side of a normal trade. A battle trade has no lock, so its offers
// stay open to change.
bool CTradeWindow::ChangesClosed() const {
    return m_bBattle == 0 && g_GameData.m_TradeMyLock != 0;
}

// Offer 5 sits in column 1 of row 1, at (25 + 39, 293 + 39) = (64, 332) from the window's corner.
int32_t CTradeWindow::OwnCellAtMouse() const {
    for (int32_t i = 0; i < kOffers; ++i) {
        const int32_t x = m_nX + kOwnGridX + kCellStep * (i % 4);
        const int32_t y = m_nY + kOwnGridY + kCellStep * (i / 4);
        if (MouseInBox(x, y, x + kCellSize, y + kCellSize)) {
            return i;
        }
    }
    return -1;
}

bool CTradeWindow::AlreadyOffered(uint8_t bag, uint8_t slot) const {
    for (int32_t i = 0; i < kOffers; ++i) {
        const CGameData::TRADE_REF& source = g_GameData.m_TradeMyRefs[i];
        // The type is tested because the source of an empty offer means nothing and could match a
        // real place.
        if (OwnOffers()[i].type != 0 && source.bag == bag && source.slot == slot) {
            return true;
        }
    }
    return false;
}

// The inventory place is locked before the server has answered. The offer itself is not filled in
// here.
void CTradeWindow::SendAdd(uint8_t bag, uint8_t slot, uint8_t count, uint8_t offer) {
    PushSlotNotice(kInventoryWindow, kIntoTrade, bag, slot, 0, 0);
    if (m_bBattle != 0) {
        SendDuelTrade_AddItem(bag, slot, count, offer);
    } else {
        SendTrade_AddItem(bag, slot, count, offer);
    }
}

// The source must still be stored when this runs, since the inventory is told its place while the
// server gets only the offer's number.
void CTradeWindow::TakeBack(uint8_t offer) {
    const CGameData::TRADE_REF& source = g_GameData.m_TradeMyRefs[offer];
    PushSlotNotice(kInventoryWindow, kOutOfTrade, source.bag, source.slot, 0, 0);
    if (m_bBattle != 0) {
        SendDuelTrade_RemoveItem(offer);
    } else {
        SendTrade_RemoveItem(offer);
    }
}

void CTradeWindow::Offer(uint8_t bag, uint8_t slot, uint8_t offer, bool battleDuration) {
    // Bag 0 is refused, and the upper bounds guard the array access that follows.
    if (bag < 1 || bag >= kBagCount || slot >= kBagSlots) {
        return;
    }
    const ITEM_DATA& item = g_GameData.m_Bags[bag][slot];
    const ITEM_INFO* info = g_GameData.m_DataFile.GetItemInfo(item.type, item.typeId);
    // An item with a duration is refused only when the caller asks for that test, which DropItem
    // does in a battle trade. Items without table data pass this step.
    if (info != nullptr &&
        (info->og != 0 || info->usecontype != 0 || (battleDuration && info->duration != 0))) {
        PlayItemErrorSound();
        AddSystemChatLine(kMsgNotTradable, kSystemLineColour, kNoticeType);
        return;
    }
    const uint8_t group = GetItemTypeGroup(item.type);
    // Item groups 27, 28 and 29 are refused with a message of their own.
    if (group >= 27 && group <= 29) {
        PlayItemErrorSound();
        AddSystemChatLine(kMsgConsumable, kSystemLineColour, kNoticeType);
        return;
    }
    // Offering the same place twice does nothing and gives no message.
    if (AlreadyOffered(bag, slot)) {
        return;
    }
    // A stack is sent later, when Update gets the count from the dialogue, so the source and
    // target are kept until then. A single item goes out at once with count 1.
    if (item.count > 1) {
        m_PendingBag = bag;
        m_PendingSlot = slot;
        m_PendingOffer = offer;
        m_pCount = std::make_unique<CGetCount>(item.count, 0);
        return;
    }
    SendAdd(bag, slot, 1, offer);
}

void CTradeWindow::AddItemToSlot(uint8_t bag, uint8_t slot, uint8_t offer) {
    Offer(bag, slot, offer, false);
}

bool CTradeWindow::Drop(uint8_t bag, uint8_t slot) {
    const CWindowManager* windows = WindowManager();
    const auto* inventory = windows != nullptr
                                ? dynamic_cast<const CSheetItemWindow*>(
                                      windows->Find<CSheetItem>(WindowClass::SheetItem))
                                : nullptr;
    // The inventory counts as busy while it has its own count dialogue or box open, and the drop
    // is then taken without an offer.
    const bool busy = inventory != nullptr && (inventory->m_pCount || inventory->m_pBox);
    return DropItem(bag, slot, busy ? 1 : 0) != 0;
}

int32_t CTradeWindow::DropItem(uint8_t bag, uint8_t slot, int32_t busy) {
    // A result of 0 means that the drop was not meant for this window. Once the mouse is released
    // inside it the result is 1, even when the item is refused.
    if (slot == 255 || bag == 0 || !StorageReleased() ||
        !MouseInBox(m_nX, m_nY, m_nX + m_nWidth, m_nY + m_nHeight)) {
        return 0;
    }
    if (ChangesClosed()) {
        return 1;
    }
    const int32_t cell = OwnCellAtMouse();
    // The drop must hit an empty own cell, so an existing offer is not replaced.
    if (cell < 0 || OwnOffers()[cell].type != 0 || busy != 0) {
        return 1;
    }
    Offer(bag, slot, static_cast<uint8_t>(cell), m_bBattle != 0);
    return 1;
}

void CTradeWindow::OnNotice(SLOT_NOTICE notice) {
    // The range test keeps the narrowing to bytes below from changing a value; 255 is excluded as
    // well.
    if (notice.kind != 2 || notice.value1 < 0 || notice.value1 >= 255 || notice.value2 < 0 ||
        notice.value2 >= 255) {
        return;
    }
    for (int32_t i = 0; i < kOffers; ++i) {
        // The first empty offer takes the item. When none is empty the notice has no effect.
        if (OwnOffers()[i].type == 0) {
            AddItemToSlot(static_cast<uint8_t>(notice.value1),
                          static_cast<uint8_t>(notice.value2), static_cast<uint8_t>(i));
            return;
        }
    }
}

// The order sets the priority: an open dialogue, the end of a drag, new clicks, the buttons and
// finally moving the window. A step that takes the input returns 1 and keeps the later ones from
// seeing it.
int CTradeWindow::Update() {
    if (m_bShown == 0) {
        return 0;
    }
    CGameData& game = g_GameData;
    // While the money dialogue is open, the rest of the window gets no input.
    if (m_pMoney) {
        uint32_t amount = 0;
        const int32_t result = m_pMoney->Update(amount);
        if (result == 2) {
            if (m_bBattle != 0) {
                SendDuelTrade_SetMoney(amount);
            } else {
                SendTrade_SetMoney(amount);
            }
        }
        // Result 2 sends the amount and closes the dialogue, 1 closes it without sending, and any
        // other result leaves it open.
        if (result == 1 || result == 2) {
            m_pMoney.reset();
        }
        return 1;
    }
    // The stored bag, slot and offer complete the request once the player has given a count.
    if (RunCountDialog(m_pCount, [this](uint8_t count) {
            SendAdd(m_PendingBag, m_PendingSlot, count, m_PendingOffer);
        })) {
        return 1;
    }
    // Letting go takes the offer back wherever the mouse is, even over its own cell.
    if (StorageReleased() && m_Selected != kNone) {
        TakeBack(m_Selected);
        m_Selected = kNone;
        return 1;
    }
    if (StorageFreshRight()) {
        // A right click on a filled own cell is taken even when the lock forbids the change, so it
        // does not fall through to the steps below.
        if (const int32_t cell = OwnCellAtMouse(); cell >= 0 && OwnOffers()[cell].type != 0) {
            if (!ChangesClosed()) {
                TakeBack(static_cast<uint8_t>(cell));
            }
            return 1;
        }
    }
    if (StorageFreshLeft()) {
        // This box surrounds the own money, which is drawn at y 381.
        if (MouseInBox(m_nX + 70, m_nY + 377, m_nX + 183, m_nY + 397)) {
            if (!ChangesClosed()) {
                m_pMoney = std::make_unique<CMoneyInput>();
            }
            return 1;
        }
        if (const int32_t cell = OwnCellAtMouse();
            cell >= 0 && OwnOffers()[cell].type != 0 && cell != m_Selected) {
            if (!ChangesClosed()) {
                // The press only selects the offer; the request to take it back goes out on
                // release.
                m_Selected = static_cast<uint8_t>(cell);
            }
            return 1;
        }
    }
    if (m_bBattle == 0) {
        if (m_Lock.Update(m_nX, m_nY) != 0) {
            // The lock works as a switch: 1 is sent while it is off and 0 while it is on.
            SendTrade_Confirm(game.m_TradeMyLock != 0 ? 0 : 1);
            return 1;
        }
        // The confirm button is not even updated until both sides are locked, so it cannot react
        // earlier.
        if (game.m_TradeMyLock != 0 && game.m_TradeTheirLock != 0 &&
            m_Confirm.Update(m_nX, m_nY) != 0) {
            // The values run the other way from the lock's: 0 is sent while the own side is
            // unconfirmed and 1 once it is confirmed.
            SendTrade_Ready(game.m_TradeMyConfirm != 0 ? 1 : 0);
            return 1;
        }
    } else if (m_Confirm.Update(m_nX, m_nY) != 0) {
        SendDuelTrade_Ready(game.m_TradeMyConfirm != 0 ? 1 : 0);
        return 1;
    }
    if (m_Close.Update(m_nX, m_nY) != 0) {
        m_bDragging = 0;
        // Closing changes the interface mode and sends nothing itself; the destructor unlocks the
        // offered places and tells the server.
        game.m_UIMode = 0;
        return 1;
    }
    if (ProcessDrag() != 0) {
        return 1;
    }
    // Once the own side is confirmed, the window reports input as taken even when no step used it.
    return game.m_TradeMyConfirm != 0 ? 1 : 0;
}

// Side 0 is the own grid and side 1 the partner's. They share columns and differ only in their top
// edge and in the values passed on for details and tooltips.
void CTradeWindow::DrawOffers() {
    for (int32_t side = 0; side < 2; ++side) {
        const ITEM_DATA* offers = side == 0 ? OwnOffers() : OtherOffers();
        const int32_t top = m_nY + (side == 0 ? kOwnGridY : kOtherGridY);
        int32_t hovered = -1;
        for (int32_t i = 0; i < kOffers; ++i) {
            const int32_t x = m_nX + kOwnGridX + kCellStep * (i % 4);
            const int32_t y = top + kCellStep * (i / 4);
            const bool over = MouseInBox(x, y, x + kCellSize, y + kCellSize);
            if (over) {
                // Empty cells count as hovered too, so the detail notice below can be sent for
                // them with -1 as the offer.
                hovered = i;
            }
            const ITEM_DATA& item = offers[i];
            if (item.type == 0) {
                continue;
            }
            DrawIconWithCount(kWhite, x, y, item.type, item.typeId, item.count, 0, 1);
            // The offer being dragged keeps its icon in the cell but fills no tooltip.
            if (over && !(side == 0 && i == m_Selected)) {
                m_ToolTip.m_bShown = 1;
                m_ToolTip.m_byItemType = item.type;
                m_ToolTip.m_byItemTypeId = item.typeId;
            }
        }
        if (m_Selected == kNone && hovered >= 0 && StorageFreshRight() && StorageLeftCtrl()) {
            PushSlotNotice(37, 3, 40, side, offers[hovered].type != 0 ? hovered : -1, 0);
        }
        // The tooltip needs a filled cell, no drag in progress and the inventory's permission.
        if (m_Selected == kNone && hovered >= 0 && offers[hovered].type != 0 &&
            m_ToolTip.m_bShown != 0) {
            const CWindowManager* windows = WindowManager();
            const CSheetItem* inventory =
                windows != nullptr ? windows->Find<CSheetItem>(WindowClass::SheetItem) : nullptr;
            if (inventory != nullptr && inventory->m_nTooltipPermission != 0) {
                ShowItemTooltip(m_ToolTip, 0, 255, 255, hovered, side == 0 ? 1 : 2, nullptr);
            }
        }
    }
}

void CTradeWindow::Draw() {
    if (m_bShown == 0) {
        return;
    }
    const CGameData& game = g_GameData;
    // The tooltip is hidden first because DrawOffers shows it again only for a hovered item.
    m_ToolTip.m_bShown = 0;
    m_Sprites.Draw(m_nX, m_nY);
    m_Close.DrawAt(m_nX, m_nY);
    // The name is left out when the partner's character is not found in the world.
    if (const CCharacter* partner = g_WorldMgr.FindCharacter(game.m_TradePartnerId)) {
        DrawCentred(partner->name, m_nX + 98, m_nY + 60);
    }
    if (const CCharacter* own = g_WorldMgr.myCharacter) {
        DrawCentred(own->name, m_nX + 98, m_nY + 268);
    }
    DrawMoney(game.m_TradeTheirMoney, m_nX + 170, m_nY + 181);
    DrawMoney(game.m_TradeMyMoney, m_nX + 170, m_nY + 381);
    // The partner's state row, then the own buttons.
    DrawButtonState(m_Confirm, m_nX, m_nY - 201, game.m_TradeTheirConfirm != 0);
    // Moving the parent up by 201 puts the partner's buttons at y 210 instead of 411, the same
    // distance as between the two grids (293 - 92).
    if (m_bBattle == 0) {
        DrawButtonState(m_Lock, m_nX, m_nY - 201, game.m_TradeTheirLock != 0);
        DrawButtonState(m_Lock, m_nX, m_nY, game.m_TradeMyLock != 0);
    }
    DrawButtonState(m_Confirm, m_nX, m_nY, game.m_TradeMyConfirm != 0);
    DrawOffers();
    // The dragged icon is drawn after the cells, so it lies above them, and with count 1 whatever
    // the offer's real count.
    if (m_Selected != kNone) {
        const ITEM_DATA& item = OwnOffers()[m_Selected];
        DrawIconWithCount(0x7FFFFFFFu, g_Cursor.m_nX - 16, g_Cursor.m_nY - 16, item.type,
                          item.typeId, 1, 0, 1);
    }
    // The dialogues come last so that they cover the rest of the window.
    if (m_pCount) {
        m_pCount->Draw();
    }
    if (m_pMoney) {
        m_pMoney->Draw();
    }
}
