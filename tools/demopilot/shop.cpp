// The shop: the NPC whose record sells goods clicked until its dialogue opens, then its shop
// entry (picture "shop"); a right click on the first stackable goods the bags lack opens the count
// dialog, whose minus brings the count down to three (picture "count"); OK buys them, and once
// they stand in the bags and the money is down (picture "bought") the shop's close button ends
// the talk.

#include "ui/trade/shop.h"
#include "app/render/cursor.h"
#include "state/game_data.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/parts.h"
#include "ui/framework/window/window_manager.h"
#include "ui/item/sheet_item.h"
#include "ui/quest/npc_dialogue.h"
#include "ui/trade/get_count.h"
#include "world/world_mgr.h"

namespace velmor::demopilot {

namespace {

constexpr int kWanted = 3;

class ShopPart final : public RoadPart {
public:
    PartStatus Step(Pilot& pilot, CCharacter&) override {
        enum { kTalk, kChoose, kCount, kBought, kClose, kCloseBag };
        CNpcDialogue* dialogue = OpenDialogue();
        auto* shop = DialogueService<CShopWindow>();
        switch (At()) {
            case kTalk:
                if (Late()) {
                    return PartStatus::Failed(dialogue == nullptr ? "the merchant's dialogue"
                                                                  : "the merchant's shop");
                }
                if (dialogue == nullptr) {
                    ClickMerchant(pilot);
                } else if (shop == nullptr) {
                    pilot.Click(dialogue->m_Buttons[2]);  // the first entry after the quests
                } else if (pilot.ShootOnceSettled(m_frames, "shop")) {
                    m_frames = 0;
                    const CWindow* sheet = InventoryWindow();
                    SayF("shop at %d, %d with %d goods from %s, inventory at %d, %d", shop->m_nX,
                         shop->m_nY, g_GameData.m_ShopGoodsCount, g_GameData.m_NpcName,
                         sheet != nullptr ? sheet->m_nX : -1, sheet != nullptr ? sheet->m_nY : -1);
                    GoTo(kChoose);
                }
                return PartStatus::Running();
            case kChoose: {
                if (shop == nullptr || Late()) {
                    return PartStatus::Failed("the count dialog of the goods");
                }
                if (shop->m_pCount) {
                    GoTo(kCount);
                    return PartStatus::Running();
                }
                if (m_goods < 0 && (m_goods = ChooseGoods()) < 0) {
                    return PartStatus::Failed("stackable goods the bags lack");
                }
                int32_t x = 0, y = 0;
                shop->CellOf(m_goods % CShopWindow::kGoodsPerPage, x, y);
                pilot.PointThenPress({x + 16, y + 16}, true);
                return PartStatus::Running();
            }
            case kCount: {
                if (shop == nullptr || !shop->m_pCount || Late()) {
                    return PartStatus::Failed("the count dialog to show 3");
                }
                CGetCount& count = *shop->m_pCount;
                if (count.m_nCount != kWanted) {
                    pilot.Click(count.m_Minus);
                    return PartStatus::Running();
                }
                if (!pilot.ShootOnceSettled(m_frames, "count")) {
                    return PartStatus::Running();
                }
                m_frames = 0;
                // The goods' tooltip stands at the mouse.
                SayF("count dialog at %d, %d shows %d, the mouse at %d, %d", count.m_nX,
                     count.m_nY, count.m_nCount, g_Cursor.m_nX, g_Cursor.m_nY);
                const ITEM_DATA& goods = g_GameData.m_ShopItems[m_goods];
                m_moneyBefore = g_GameData.m_Money;
                m_ownedBefore = CountInBags(goods.type, goods.typeId);
                pilot.Click(count.m_OK);
                GoTo(kBought);
                return PartStatus::Running();
            }
            case kBought: {
                const ITEM_DATA& goods = g_GameData.m_ShopItems[m_goods];
                const int owned = CountInBags(goods.type, goods.typeId);
                if (owned <= m_ownedBefore || g_GameData.m_Money >= m_moneyBefore) {
                    return Late() ? PartStatus::Failed("the goods in the bags and the money down")
                                  : PartStatus::Running();
                }
                if (!pilot.ShootOnceSettled(m_frames, "bought")) {
                    return PartStatus::Running();
                }
                const ITEM_INFO* info = g_GameData.m_DataFile.GetItemInfo(goods.type, goods.typeId);
                SayF("bought %d %s: money %u -> %u", owned - m_ownedBefore,
                     info != nullptr ? info->name : "?", m_moneyBefore, g_GameData.m_Money);
                GoTo(kClose);
                return PartStatus::Running();
            }
            case kClose:
                if (dialogue == nullptr) {
                    Pilot::Say("shop closed");
                    GoTo(kCloseBag);
                    return PartStatus::Running();
                }
                if (Late()) {
                    return PartStatus::Failed("the shop to close by its close button");
                }
                if (shop != nullptr) {
                    pilot.Click(shop->m_Close);
                }
                return PartStatus::Running();
            default: {
                // The shop opened the inventory beside it, and the talk's end leaves it open: the
                // player closes it by its key, or it covers the tracker and the radar from here on.
                return CloseInventoryToPass(pilot, m_toggle, Late());
            }
        }
    }

private:
    static int ChooseGoods() {
        for (int i = 0; i < g_GameData.m_ShopGoodsCount; ++i) {
            const ITEM_DATA& goods = g_GameData.m_ShopItems[i];
            const ITEM_INFO* info = g_GameData.m_DataFile.GetItemInfo(goods.type, goods.typeId);
            if (info != nullptr && info->count >= 2 && CountInBags(goods.type, goods.typeId) == 0) {
                return i;
            }
        }
        return -1;
    }

    // Clicks the middle of the NPC in view whose record sells goods; while none stands on the
    // screen, the turn-left key stays held (the part before may have left the character facing
    // away from it).
    static void ClickMerchant(Pilot& pilot) {
        for (auto& [id, entry] : g_WorldMgr.npcs.Items()) {
            const NPC_TYPE1* record =
                entry->type == 1 ? g_GameData.m_NpcFile.GetNpcType1(entry->typeId) : nullptr;
            if (entry->inView == 0 || entry->unselectable != 0 || record == nullptr ||
                record->pairs.empty()) {
                continue;
            }
            if (pilot.ClickWorldPoint({entry->position.x,
                                       entry->position.y + entry->titleHeight * 0.5f,
                                       entry->position.z})) {
                return;
            }
        }
        pilot.AimAtWorld();
        pilot.HoldBound(kTurnLeftBinding);
    }

    KeyToggle m_toggle;
    int m_goods = -1;
    uint32_t m_moneyBefore = 0;
    int m_ownedBefore = 0;
    int m_frames = 0;
};

}  // namespace

std::unique_ptr<RoadPart> MakeShopPart() {
    return std::make_unique<ShopPart>();
}

}  // namespace velmor::demopilot
