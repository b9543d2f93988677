// Where window message 3 of the item detail view finds its item: the bags, the auction's hovered
// entry, a viewed stall, the trade offers, the store and the guild store. A source counts only
// while its window is open in the state it needs; every index is checked before it is read.

#include <algorithm>
#include <cstring>

#include "state/game_data.h"
#include "ui/framework/window/window_manager.h"
#include "ui/item/item_detailed_view.h"
#include "ui/quest/npc_dialogue.h"
#include "ui/quest/npc_service_table.h"

namespace {

constexpr int32_t kStoreEntries = 240;
constexpr int32_t kTradeSlots = 8;

bool NoticeWindowOpen(int32_t id) {
    const CWindowManager* windows = WindowManager();
    return windows != nullptr && id >= 0 &&
           static_cast<size_t>(id) < windows->m_NoticeTable.size() &&
           windows->m_NoticeTable[static_cast<size_t>(id)] != nullptr;
}

// The NPC dialogue's service window while the dialogue is in that service; null otherwise.
CWindow* ServiceWindowOf(int32_t service) {
    const CNpcDialogue* dialogue = CNpcDialogue::Current();
    if (dialogue == nullptr || dialogue->m_nServiceType != service) {
        return nullptr;
    }
    return dialogue->ServiceWindow();
}

// The fields a stall or guild store entry carries: type, type id, count, durability, the lapis
// codes and the option text.
template <class Entry>
void CopyListedFields(const Entry& entry, ITEM_DATA& out) {
    out = ITEM_DATA{};
    out.type = entry.type;
    out.typeId = entry.typeId;
    out.count = entry.count;
    out.durability = entry.durability;
    std::copy(std::begin(entry.lapis), std::end(entry.lapis), std::begin(out.lapis));
    const size_t n = std::min(sizeof out.text - 1, sizeof entry.text);
    std::memcpy(out.text, entry.text, n);
    out.text[n] = '\0';
}

}  // namespace

bool CopyItemDetailSource(int32_t kind, int32_t a, int32_t b, ITEM_DATA& out) {
    CGameData& game = g_GameData;
    switch (kind) {
        case kDetailFromInventory:
            if (a < 0 || a >= kBagCount || b < 0 || b >= kBagSlots || game.m_Bags[a][b].type == 0) {
                return false;
            }
            out = game.m_Bags[a][b];
            return true;
        case kDetailFromAuction: {
            const auto* auction =
                dynamic_cast<const IHoveredAuctionItem*>(ServiceWindowOf(kServiceAuction));
            const ITEM_DATA* item = auction != nullptr ? auction->HoveredAuctionItem() : nullptr;
            if (item == nullptr) {
                return false;
            }
            out = *item;
            return true;
        }
        case kDetailFromStall:
            if (!NoticeWindowOpen(CWindowManager::kNoticeOwnShop) || a < 0 ||
                a >= CGameData::kStallSlots || game.m_StallViewItems[a].type == 0) {
                return false;
            }
            CopyListedFields(game.m_StallViewItems[a], out);
            return true;
        case kDetailFromTrade: {
            if (!NoticeWindowOpen(CWindowManager::kNoticeTrade) || a < 0 || a > 1 || b < 0 ||
                b >= kTradeSlots) {
                return false;
            }
            const ITEM_DATA& item = game.m_TradeItems[a * kTradeSlots + b];
            if (item.type == 0) {
                return false;
            }
            out = item;
            return true;
        }
        case kDetailFromStore:
            if (ServiceWindowOf(kServiceStore) == nullptr || a < 0 || a >= kStoreEntries ||
                game.m_StoreItems[a].type == 0) {
                return false;
            }
            out = game.m_StoreItems[a];
            return true;
        case kDetailFromGuildStore:
            if (ServiceWindowOf(kServiceGuildStore) == nullptr || a < 0 || a >= kStoreEntries ||
                game.m_GuildWarehouseItems[a].type == 0) {
                return false;
            }
            CopyListedFields(game.m_GuildWarehouseItems[a], out);
            return true;
        default:
            return false;
    }
}
