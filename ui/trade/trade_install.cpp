// The trade area's windows: the NPC shop, the trade window, the storage services, the auction
// house, the personal market, the point shop and the gambler, with the hooks through which the
// handlers reach them.

#include "ui/trade/trade_install.h"

#include <memory>

#include "state/game_data.h"
#include "ui/framework/window/item_tooltip.h"
#include "ui/framework/window/window_creators.h"
#include "ui/lobby/lobby_wait.h"
#include "ui/quest/npc_service_table.h"
#include "ui/trade/auction.h"
#include "ui/trade/auction_detailed.h"
#include "ui/trade/bank.h"
#include "ui/trade/gambler.h"
#include "ui/trade/gift.h"
#include "ui/trade/guild_store.h"
#include "ui/trade/point_shop.h"
#include "ui/trade/self_shop.h"
#include "ui/trade/self_shop_view.h"
#include "ui/trade/shop.h"
#include "ui/trade/store.h"
#include "ui/trade/trade.h"

namespace {

// The NPC shop: the window manager's hidden shop is the real merchant window, which serves the
// inventory's sell button (its sell list) and tells the world when it lies under the mouse. The
// NPC dialogue hosts another one as its shop service, with the NPC's goods.
void InstallShop() {
    CWindowCreators::Get().Register(WindowClass::Shop, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CShopWindow>());
    });
    CNpcServiceTable& services = CNpcServiceTable::Get();
    services.Register(
        kServiceShop,
        NpcServiceCreator{
            .create = [] { return std::unique_ptr<CWindow>(std::make_unique<CShopWindow>()); },
            .place =
                [](CWindow& window, int32_t x, int32_t y) {
                    auto& shop = static_cast<CShopWindow&>(window);
                    shop.Build(x, y);
                    shop.LoadGoods(g_GameData.m_DialogueNpcTypeId, g_GameData.m_NpcId);
                },
            .input = [](CWindow& window, CSheetItem* inventory) -> int32_t {
                return static_cast<CShopWindow&>(window).UpdateAsService(inventory);
            }});
}

// The trade window, and the storage services of the NPC dialogue: the bank, the personal store
// and the guild store.
void InstallTradeWindows() {
    CWindowCreators::Get().Register(WindowClass::Trade, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CTradeWindow>());
    });
    CNpcServiceTable& services = CNpcServiceTable::Get();
    services.Register(kServiceBank, PlacedServiceCreator<CBank>());
    services.Register(kServiceStore, PlacedServiceCreator<CStore>());
    services.Register(kServiceGuildStore, PlacedServiceCreator<CGuildStore>());
}

// The auction house (NPC service 5) with its bid, register and detail windows; its game lists
// are emptied on a server change and when the window manager is torn down.
void InstallAuctionWindows() {
    CNpcServiceTable::Get().Register(
        kServiceAuction,
        NpcServiceCreator{
            .create = [] { return std::unique_ptr<CWindow>(std::make_unique<CAuction>()); },
            .place = [](CWindow& window, int32_t,
                        int32_t) { static_cast<CAuction&>(window).Build(); },
            .input = [](CWindow& window, CSheetItem*) -> int32_t { return window.Update(); }});
    GetLobbyHooks().clearAuctionLists = &CAuction::ClearLists;
    InstallAuctionTooltipSources();
}

// The personal market (the own stall and a viewed one), with the item tooltip's two stall sources,
// and the point shop's store of bought goods.
void InstallMarketWindows() {
    CWindowCreators& creators = CWindowCreators::Get();
    creators.Register(WindowClass::SelfShop, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CSelfShopWindow>());
    });
    creators.Register(WindowClass::SelfShopView, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CSelfShopViewWindow>());
    });
    creators.Register(WindowClass::Gift, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CGiftWindow>());
    });
    ItemTooltipSources& sources = GetItemTooltipSources();
    sources.ownShopEntry = [](int32_t entry, OWN_SHOP_ENTRY& out) {
        if (entry < 0 || entry >= CGameData::kStallSlots ||
            g_GameData.m_StallSlots[entry].used != 1) {
            return false;
        }
        const CGameData::STALL_SLOT& slot = g_GameData.m_StallSlots[entry];
        out = {slot.bag, slot.slot, slot.price};
        return true;
    };
    sources.foreignShopEntry = [](int32_t entry, FOREIGN_SHOP_ENTRY& out) {
        return CopyViewedStallEntry(entry, out);
    };
}

// The point shop the window manager makes in its mode; its store is the gift window above.
void InstallPointShopWindows() {
    CWindowCreators::Get().Register(WindowClass::PointShop, [](int32_t) {
        return std::unique_ptr<CWindow>(std::make_unique<CPointShopWindow>());
    });
}

// The gambler NPC's window (service 19) reserves a table; the shell's gamble area runs the slot
// and card games with the dealer.
void InstallGambleWindows() {
    CNpcServiceTable::Get().Register(
        kServiceGambler,
        NpcServiceCreator{
            .create = [] { return std::unique_ptr<CWindow>(std::make_unique<CGambler>()); },
            .place =
                [](CWindow& window, int32_t, int32_t) {
                    // The window centres itself; the NPC's type id numbers its face picture.
                    CGameData& game = g_GameData;
                    auto& gambler = static_cast<CGambler&>(window);
                    gambler.Build(game.m_DialogueNpcTypeId);
                    gambler.SetNpc(game.m_NpcName, static_cast<int32_t>(game.m_NpcType),
                                   game.m_DialogueNpcTypeId);
                },
            .input = [](CWindow& window, CSheetItem*) -> int32_t { return window.Update(); }});
}

}  // namespace

void InstallTradeArea() {
    InstallShop();
    InstallTradeWindows();
    InstallAuctionWindows();
    InstallMarketWindows();
    InstallPointShopWindows();
    InstallGambleWindows();
}
