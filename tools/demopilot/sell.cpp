// The sell list: the merchant clicked until its shop opens, then the shop's sell button; the
// bag holding the amber resin shown, and the resin right-clicked onto the list (its count
// dialog brought down to four); the list with its total (picture "sell-list"), its OK and the
// confirmation (picture "sell-confirm"), whose OK sells; once the merchant has paid and the
// rest of the resin stays in the bag (picture "sold"), the shop's close button ends the talk and
// the inventory is closed by its key.

#include "app/render/cursor.h"
#include "state/game_data.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/parts.h"
#include "tools/demopilot/trade_corner.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/item/sheet_item.h"
#include "ui/quest/npc_dialogue.h"
#include "ui/trade/get_count.h"
#include "ui/trade/shop.h"

namespace velmor::demopilot {

namespace {

constexpr int kSold = 4;

class SellPart final : public RoadPart {
public:
    PartStatus Step(Pilot& pilot, CCharacter&) override {
        enum { kTalk, kSellList, kBag, kPick, kCount, kListed, kConfirm, kSold_, kClose, kBagKey };
        CNpcDialogue* dialogue = OpenDialogue();
        auto* shop = DialogueService<CShopWindow>();
        CShopSellBridge* list = shop != nullptr ? &shop->m_Sell : nullptr;
        CSheetItemWindow* sheet = InventoryWindow();
        switch (At()) {
            case kTalk:
                if (Late()) {
                    return PartStatus::Failed(dialogue == nullptr ? "the merchant's dialogue"
                                                                  : "the merchant's shop");
                }
                if (dialogue == nullptr) {
                    ClickMerchantNpc(pilot);
                } else if (shop == nullptr) {
                    pilot.Click(dialogue->m_Buttons[2]);  // the first entry after the quests
                } else {
                    GoTo(kSellList);
                }
                return PartStatus::Running();
            case kSellList:
                if (list == nullptr || Late()) {
                    return PartStatus::Failed("the shop's sell list");
                }
                if (list->m_bShown != 0) {
                    SayF("sell list at %d, %d", list->m_nX, list->m_nY);
                    GoTo(kBag);
                } else {
                    pilot.Click(shop->m_SellButton);
                }
                return PartStatus::Running();
            case kBag:
                if (list == nullptr || sheet == nullptr || Late()) {
                    return PartStatus::Failed("the bag holding the amber resin");
                }
                if (ShowBagHolding(pilot, *sheet, kResinType, kResinTypeId)) {
                    m_slot = FindInShownBag(*sheet, kResinType, kResinTypeId);
                    m_bag = sheet->m_DragBag;
                    m_before = g_GameData.m_Bags[m_bag][m_slot].count;
                    GoTo(kPick);
                }
                return PartStatus::Running();
            case kPick:
                if (list == nullptr || sheet == nullptr || Late()) {
                    return PartStatus::Failed("the sell list's count dialog");
                }
                if (list->m_pCount) {
                    GoTo(kCount);
                } else {
                    pilot.PointThenPress(BagCellPoint(*sheet, m_slot), true);
                }
                return PartStatus::Running();
            case kCount: {
                if (list == nullptr || !list->m_pCount || Late()) {
                    return PartStatus::Failed("the count dialog to show 4");
                }
                CGetCount& count = *list->m_pCount;
                if (count.m_nCount > kSold) {
                    pilot.Click(count.m_Minus);
                } else if (count.m_nCount == kSold) {
                    pilot.Click(count.m_OK);
                    GoTo(kListed);
                }
                return PartStatus::Running();
            }
            case kListed: {
                if (list == nullptr || Late()) {
                    return PartStatus::Failed("the resin on the sell list");
                }
                const CShopSellBridge::ENTRY* entry = list->FindEntry(m_bag, m_slot);
                if (entry == nullptr || list->m_pCount) {
                    return PartStatus::Running();
                }
                pilot.Aim(Beside());
                if (!pilot.ShootOnceSettled(m_frames, "sell-list")) {
                    return PartStatus::Running();
                }
                m_frames = 0;
                SayF("listed %d of %d amber resin, total %llu", entry->count, m_before,
                     static_cast<unsigned long long>(list->TotalPrice()));
                m_moneyBefore = g_GameData.m_Money;
                GoTo(kConfirm);
                return PartStatus::Running();
            }
            case kConfirm:
                if (list == nullptr || Late()) {
                    return PartStatus::Failed("the sale's confirmation");
                }
                if (!list->m_pSellConfirm) {
                    pilot.Click(list->m_OK);
                    return PartStatus::Running();
                }
                pilot.Aim(Beside());
                if (!pilot.ShootOnceSettled(m_frames, "sell-confirm")) {
                    return PartStatus::Running();
                }
                m_frames = 0;
                SayF("sell confirmation at %d, %d", list->m_pSellConfirm->m_nX,
                     list->m_pSellConfirm->m_nY);
                pilot.Click(list->m_pSellConfirm->m_First);
                GoTo(kSold_);
                return PartStatus::Running();
            case kSold_: {
                const int left = g_GameData.m_Bags[m_bag][m_slot].count;
                if (left != m_before - kSold || g_GameData.m_Money <= m_moneyBefore) {
                    return Late() ? PartStatus::Failed("the resin sold and the money up")
                                  : PartStatus::Running();
                }
                pilot.Aim(Beside());
                if (!pilot.ShootOnceSettled(m_frames, "sold")) {
                    return PartStatus::Running();
                }
                SayF("sold %d amber resin, %d left: money %u -> %u", kSold, left, m_moneyBefore,
                     g_GameData.m_Money);
                GoTo(kClose);
                return PartStatus::Running();
            }
            case kClose:
                // The list stands over the shop's close button: its Cancel first.
                if (list != nullptr && list->m_bShown != 0) {
                    if (Late()) {
                        return PartStatus::Failed("the sell list to close by its Cancel");
                    }
                    pilot.Click(list->m_Cancel);
                    return PartStatus::Running();
                }
                if (dialogue == nullptr) {
                    Pilot::Say("shop closed");
                    GoTo(kBagKey);
                    return PartStatus::Running();
                }
                if (Late()) {
                    return PartStatus::Failed("the shop to close by its close button");
                }
                if (shop != nullptr) {
                    pilot.Click(shop->m_Close);
                }
                return PartStatus::Running();
            default:
                return CloseInventoryToPass(pilot, m_toggle, Late());
        }
    }

private:
    KeyToggle m_toggle;
    uint8_t m_bag = 0;
    int32_t m_slot = -1;
    int m_before = 0;
    uint32_t m_moneyBefore = 0;
    int m_frames = 0;
};

}  // namespace

std::unique_ptr<RoadPart> MakeSellPart() {
    return std::make_unique<SellPart>();
}

}  // namespace velmor::demopilot
