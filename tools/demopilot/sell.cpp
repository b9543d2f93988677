// The sell list: the merchant clicked until its shop opens, then the shop's sell button; the
// bag holding the goods shown, and the goods right-clicked onto the list (a stack's count
// dialog brought down to the count sold); the list with its total (picture "sell-list"), its OK
// and the confirmation (picture "sell-confirm"), whose OK sells; once the merchant has paid and
// the rest stays in the bag (picture "sold"), the shop's close button ends the talk and the
// inventory is closed by its key. The road's sale is four of the six amber resins; the emblem's
// sale (tools/demopilot/emblem.cpp) is the gold ingot, without pictures.

#include <string>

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

// Plays one sale as a step machine: the road calls Step once a frame, the switch on At() picks the
// step, and GoTo moves on and restarts that step's clock. Step looks the dialogue, shop and
// inventory up afresh each frame and keeps no pointer to them, so a window that closed shows up as
// null. What must outlast a frame lives in the members: the stack's bag and slot and its count,
// then the money, all read before the sale and compared after it. The SellOrder decides what is
// sold, how many, and whether pictures are taken.
class SellPart final : public RoadPart {
public:
    // The order is copied into the part, so the caller's may be a temporary, as in MakeSellPart()
    // below.
    explicit SellPart(const SellOrder& order) : m_order(order) {}

    PartStatus Step(Pilot& pilot, CCharacter&) override {
        // kTalk has to stay first, because RoadPart starts its step at 0. kBagKey has no case of
        // its own and is handled by the default branch.
        enum { kTalk, kSellList, kBag, kPick, kCount, kListed, kConfirm, kSold_, kClose, kBagKey };
        CNpcDialogue* dialogue = OpenDialogue();
        auto* shop = DialogueService<CShopWindow>();
        // The list is a member of the shop, so it is null exactly when the shop is; whether it is
        // open is told by m_bShown.
        CShopSellBridge* list = shop != nullptr ? &shop->m_Sell : nullptr;
        CSheetItemWindow* sheet = InventoryWindow();
        switch (At()) {
            case kTalk:
                // Late needs both limits passed: 40 seconds with only 500 frames is not late yet,
                // since 500 is not above kStepFrames (600).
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
                    return PartStatus::Failed("the bag holding the " + std::string(m_order.noun));
                }
                if (ShowBagHolding(pilot, *sheet, m_order.type, m_order.typeId)) {
                    // The slot belongs to the bag now shown, so bag and slot are noted together;
                    // the later steps find the stack by this pair. Its count is read here, before
                    // anything is listed.
                    m_slot = FindInShownBag(*sheet, m_order.type, m_order.typeId);
                    m_bag = sheet->m_DragBag;
                    m_before = g_GameData.m_Bags[m_bag][m_slot].count;
                    GoTo(kPick);
                }
                return PartStatus::Running();
            case kPick:
                if (list == nullptr || sheet == nullptr || Late()) {
                    return PartStatus::Failed("the sell list's count dialog");
                }
                // Either outcome ends the right-clicking: a count dialog, or the entry already on
                // the list. Until one shows, the click is asked for again each frame.
                if (list->m_pCount) {
                    GoTo(kCount);
                } else if (list->FindEntry(m_bag, m_slot) != nullptr) {
                    GoTo(kListed);  // a single item goes onto the list at once
                } else {
                    pilot.PointThenPress(BagCellPoint(*sheet, m_slot), true);
                }
                return PartStatus::Running();
            case kCount: {
                if (list == nullptr || !list->m_pCount || Late()) {
                    return PartStatus::Failed("the count dialog to show " +
                                              std::to_string(m_order.sold));
                }
                CGetCount& count = *list->m_pCount;
                // Only the minus is used, so the dialog must start at or above the count sold:
                // from 6 with 4 to sell it has to come down by two. A count below the order
                // matches neither branch and waits until the step is late.
                if (count.m_nCount > m_order.sold) {
                    pilot.Click(count.m_Minus);
                } else if (count.m_nCount == m_order.sold) {
                    pilot.Click(count.m_OK);
                    GoTo(kListed);
                }
                return PartStatus::Running();
            }
            case kListed: {
                if (list == nullptr || Late()) {
                    return PartStatus::Failed("the " + std::string(m_order.noun) +
                                              " on the sell list");
                }
                const CShopSellBridge::ENTRY* entry = list->FindEntry(m_bag, m_slot);
                // The OK was clicked just before this step began, so both the entry's arrival and
                // the dialog's disappearance are awaited.
                if (entry == nullptr || list->m_pCount) {
                    return PartStatus::Running();
                }
                pilot.Aim(Beside());
                if (!Shot(pilot, "sell-list")) {
                    return PartStatus::Running();
                }
                // The settling count starts again from zero for the next picture.
                m_frames = 0;
                SayF("listed %d of %d %s, total %llu", entry->count, m_before, m_order.noun,
                     static_cast<unsigned long long>(list->TotalPrice()));
                // Read before the list's OK is clicked, so that kSold_ compares against the money
                // from before the sale.
                m_moneyBefore = g_GameData.m_Money;
                GoTo(kConfirm);
                return PartStatus::Running();
            }
            case kConfirm:
                if (list == nullptr || Late()) {
                    return PartStatus::Failed("the sale's confirmation");
                }
                // The list's OK is clicked until the confirmation exists; only then is the picture
                // taken and the sale confirmed.
                if (!list->m_pSellConfirm) {
                    pilot.Click(list->m_OK);
                    return PartStatus::Running();
                }
                pilot.Aim(Beside());
                if (!Shot(pilot, "sell-confirm")) {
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
                // The sale is judged by the game data, not by the windows: the slot must hold
                // exactly the rest (6 - 4 = 2) and the money must have risen. Being late counts
                // only while one of the two is missing.
                if (left != m_before - m_order.sold || g_GameData.m_Money <= m_moneyBefore) {
                    return Late() ? PartStatus::Failed("the " + std::string(m_order.noun) +
                                                       " sold and the money up")
                                  : PartStatus::Running();
                }
                pilot.Aim(Beside());
                if (!Shot(pilot, "sold")) {
                    return PartStatus::Running();
                }
                SayF("sold %d %s, %d left: money %u -> %u", m_order.sold, m_order.noun, left,
                     m_moneyBefore, g_GameData.m_Money);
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
                // The step is done when the dialogue is gone, not merely the shop. Cancelling the
                // list and closing the shop share this one step's clock.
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
                // Reached in kBagKey; the status goes straight back to the road, so a pass here is
                // the whole part's pass.
                return CloseInventoryToPass(pilot, m_toggle, Late());
        }
    }

private:
    // The order's picture of a step, once the screen has settled; true at once without pictures.
    bool Shot(Pilot& pilot, const char* name) {
        // Without pictures the pilot is not called at all, so m_frames stays 0 and the step goes
        // on in the same frame.
        return !m_order.pictures || pilot.ShootOnceSettled(m_frames, name);
    }

    SellOrder m_order;
    // Kept as a member because closing the inventory by its key may take several frames.
    KeyToggle m_toggle;
    uint8_t m_bag = 0;
    int32_t m_slot = -1;
    // The stack's count before the sale, in the slot given by m_bag and m_slot.
    int m_before = 0;
    uint32_t m_moneyBefore = 0;
    int m_frames = 0;
};

}  // namespace

// For a sale other than the road's own; the caller fills in the order.
std::unique_ptr<RoadPart> MakeSellPart(const SellOrder& order) {
    return std::make_unique<SellPart>(order);
}

// The overload without arguments is the one that fits PartEntry::make, so the road's table picks
// it for "sell".
std::unique_ptr<RoadPart> MakeSellPart() {
    return MakeSellPart({kResinType, kResinTypeId, 4, "amber resin", true});
}

}  // namespace velmor::demopilot
