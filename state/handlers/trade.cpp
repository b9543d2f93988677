// Trade and battle trade between two players: the request, start and end, the locks and
// confirmations, the items and money both sides offer.

#include <algorithm>
#include <cstring>
#include <iterator>

#include "app/settings/settings.h"
#include "net/party_records.h"
#include "net/requests/party_guild_requests.h"
#include "state/chat_lines.h"
#include "state/game_data.h"
#include "state/handlers/actions_feedback.h"
#include "state/handlers/items_slot_writes.h"
#include "state/handlers/items_window_hooks.h"
#include "state/net_work.h"
#include "state/world_link.h"

namespace {

constexpr int kTradeSlots = 8;
constexpr int32_t kTradeMode = 12;
constexpr int32_t kBattleTradeMode = 15;
constexpr int32_t kTradeQuestionMode = 5;
constexpr int32_t kTradeColour = 24;
constexpr int32_t kTradeChat = 5;

void RefuseWithLine(int32_t message) {
    PlayItemErrorSound();
    AddSystemChatLine(message, kTradeColour, kTradeChat);
}

void EndTrade(CGameData& game) {
    game.m_TradePartnerId = kNoObject;
    game.m_UIMode = 0;
}

}  // namespace

// 0x0A01: another player asks to trade.
void CNetWork::OnPacket_0A01(uint32_t requesterId) {
    CGameData& game = g_GameData;
    IWorldCharacter* own = OwnViewCharacter();
    if (own == nullptr) {
        return;
    }
    if (g_Settings.USER.REJECT_TRADE != 0 || own->ShowsShopSign() || game.m_ActionLock != 0) {
        SendTrade_Answer(1);
        return;
    }
    game.m_UIMode = kTradeQuestionMode;
    if (IWorldCharacter* requester = FindViewCharacter(requesterId)) {
        const std::string& name = requester->Values().name;
        actions::CopyMemberName(game.m_RequesterName, name.c_str(), name.size());
    }
}

// 0x0A03: the trade starts, or not.
void CNetWork::OnPacket_0A03(uint32_t partnerId, uint8_t result) {
    CGameData& game = g_GameData;
    game.m_TradePartnerId = partnerId;
    if (result == 0) {
        game.m_UIMode = kTradeMode;
    } else if (result == 1) {
        RefuseWithLine(321);
    } else if (result == 2) {
        RefuseWithLine(322);
    }
}

// 0x0A04: the trade ends; the money changes only when it was done.
void CNetWork::OnPacket_0A04(uint8_t result) {
    CGameData& game = g_GameData;
    EndTrade(game);
    static constexpr int32_t kEndMessages[] = {212, 240, 241, 242, 468, 469};
    if (result == 0) {
        game.m_Money = game.m_Money + game.m_TradeTheirMoney - game.m_TradeMyMoney;
        AddSystemChatLine(211, kTradeColour, kTradeChat);
    } else if (result >= 2 && result < 2 + std::size(kEndMessages)) {
        RefuseWithLine(kEndMessages[result - 2]);
    }
}

// 0x0A05 and 0x2409, the answers to the confirm requests: an offer confirmed (value 0) or the
// confirmation withdrawn.
void CNetWork::OnPacket_0A05(uint8_t side, uint8_t value) {
    CGameData& game = g_GameData;
    const uint32_t confirmed = value == 0 ? 1 : 0;
    if (side == 1 || side == 3) {
        game.m_TradeMyConfirm = confirmed;
    }
    if (side == 2 || side == 3) {
        game.m_TradeTheirConfirm = confirmed;
    }
}

// 0x0A0A, the answer to the lock request: an offer locked (value not 0) or opened again.
void CNetWork::OnPacket_0A0A(uint8_t side, uint8_t value) {
    CGameData& game = g_GameData;
    const uint32_t locked = value != 0 ? 1 : 0;
    if (side == 1) {
        game.m_TradeMyLock = locked;
    } else if (side == 2) {
        game.m_TradeTheirLock = locked;
    }
}

// 0x0A06 and 0x240A: one of the player's items offered.
void CNetWork::OnPacket_0A06(uint8_t bag, uint8_t slot, uint8_t count, uint8_t tradeSlot) {
    CGameData& game = g_GameData;
    if (tradeSlot >= kTradeSlots || !IsBagSlot(bag, slot)) {
        return;
    }
    game.m_TradeMyRefs[tradeSlot] = {bag, slot, count};
    game.m_TradeItems[tradeSlot] = game.m_Bags[bag][slot];
    game.m_TradeItems[tradeSlot].count = count;
}

// 0x0A09 and 0x240D: one of the partner's items offered.
void CNetWork::OnPacket_0A09(const MSG_0A09& record) {
    CGameData& game = g_GameData;
    const uint8_t tradeSlot = record.values1to4[0];
    if (tradeSlot >= kTradeSlots) {
        return;
    }
    ITEM_DATA& item = game.m_TradeItems[kTradeSlots + tradeSlot];
    item.type = record.values1to4[1];
    item.typeId = record.values1to4[2];
    item.count = record.values1to4[3];
    item.durability = record.value5;
    item.values[1] = record.value6;
    item.values[2] = record.value7;
    item.value = record.value8;
    std::copy(std::begin(record.values9to13), std::end(record.values9to13), item.values2);
    UnpackItemDye(item.dye, record.block14);
    UnpackLapisCodes(item.lapis, record.block15);
    // The trade's text is 20 bytes on the wire.
    CopyItemText(item.text, record.text16, 20);
}

// 0x0A07 and 0x240B: an offered item withdrawn.
void CNetWork::OnPacket_0A07(uint8_t side, uint8_t tradeSlot) {
    CGameData& game = g_GameData;
    if (tradeSlot >= kTradeSlots) {
        return;
    }
    if (side == 1) {
        game.m_TradeItems[tradeSlot] = ITEM_DATA{};
        game.m_TradeMyRefs[tradeSlot] = {};
    } else if (side == 2) {
        game.m_TradeItems[kTradeSlots + tradeSlot] = ITEM_DATA{};
    }
}

// 0x0A08 and 0x240C: the money offered.
void CNetWork::OnPacket_0A08(uint8_t side, uint32_t money) {
    CGameData& game = g_GameData;
    if (side == 1) {
        game.m_TradeMyMoney = money;
    } else if (side == 2) {
        game.m_TradeTheirMoney = money;
    }
}

// 0x2407: the battle trade starts, or not.
void CNetWork::OnPacket_2407(uint32_t partnerId, uint8_t result) {
    CGameData& game = g_GameData;
    game.m_TradePartnerId = partnerId;
    if (result == 0) {
        game.m_UIMode = kBattleTradeMode;
    } else if (result == 2) {
        RefuseWithLine(322);
    }
}

// 0x2408: the battle trade ends; the inventory closes with it.
void CNetWork::OnPacket_2408(uint8_t result) {
    EndTrade(g_GameData);
    if (const auto& close = GetItemWindowHooks().closeInventory) {
        close();
    }
    if (result == 2 || result == 3) {
        PlayItemErrorSound();
    }
}
