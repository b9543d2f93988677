// The trade: the player walks up to Tamsin, clicks her and right-clicks her for the player menu,
// whose trade entry asks her to trade; she takes it. The bag holding the notched sword is shown
// and the sword right-clicked into the trade; Tamsin answers with a knife and money (picture
// "trade"); the lock button locks the offer and Tamsin locks hers (picture "trade-locked"); the
// accept button settles it: the window closes, the sword is gone, the knife is in the bags and
// her money in the player's (picture "traded"); the inventory is closed by its key.

#include "ui/trade/trade.h"
#include "state/game_data.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/parts.h"
#include "tools/demopilot/trade_corner.h"
#include "ui/framework/window/window_manager.h"
#include "ui/item/sheet_item.h"
#include "ui/quest/target_popup_menu.h"
#include "world/entity/character.h"

namespace velmor::demopilot {

namespace {

// An entry number, not a row: ReachMenuEntry tests m_Entries[5] and takes the row to click from
// m_Rows[5].
constexpr int32_t kTradeEntry = 5;
// Near enough for the player menu (it opens within ten metres).
constexpr float kTalkingDistance = 5.0f;

// The base class brings the walk, the targeting and the menu; this class goes on from the open
// trade window. One step counter runs through both.
class TradePart final : public CornerPlayerPart {
public:
    PartStatus Step(Pilot& pilot, CCharacter& me) override {
        // The part's own steps start at kMenuStepsEnd, the value ReachMenuEntry goes to once the
        // window is open, so kOffered follows without a further GoTo here.
        enum { kOffered = kMenuStepsEnd, kOffer, kLock, kAccept, kTraded, kBag };
        auto* trade = FindWindow<CTradeWindow>(WindowClass::Trade);
        CSheetItemWindow* sheet = InventoryWindow();
        CCharacter* tamsin = CornerCharacter(kTamsinId);
        const CGameData& game = g_GameData;
        switch (At()) {
            case kWalk:
            case kTarget:
            case kMenu:
            case kEntry:
                return ReachMenuEntry(
                    pilot, me,
                    {kTamsinId, "Tamsin", kTamsinX, kTamsinZ, kTalkingDistance, kTradeEntry},
                    trade != nullptr, "the trade window");
            case kOffered:
                if (trade == nullptr || sheet == nullptr || Late()) {
                    return PartStatus::Failed("the bag holding the notched sword");
                }
                // True once the sword's bag is the shown one; before that a call clicks the bag's
                // tab and returns false. The cell and the money are noted here, ahead of the
                // offer, because kTraded compares against them.
                if (ShowBagHolding(pilot, *sheet, kTradedSwordType, kTradedSwordTypeId)) {
                    m_bag = sheet->m_DragBag;
                    m_slot = FindInShownBag(*sheet, kTradedSwordType, kTradedSwordTypeId);
                    m_moneyBefore = game.m_Money;
                    GoTo(kOffer);
                }
                return PartStatus::Running();
            case kOffer:
                if (trade == nullptr || sheet == nullptr || Late()) {
                    // The first trade cell tells which half is missing: the player's sword or
                    // Tamsin's answer.
                    return PartStatus::Failed(game.m_TradeItems[0].type != kTradedSwordType
                                                  ? "the sword in the player's offer"
                                                  : "Tamsin's knife and money in the trade");
                }
                // The right click is repeated until the game data shows the sword in the offer, so
                // a press that was not taken does no harm to the step.
                if (game.m_TradeItems[0].type != kTradedSwordType) {
                    pilot.PointThenPress(BagCellPoint(*sheet, m_slot), true);
                    return PartStatus::Running();
                }
                // Tamsin answers the player's offer with hers.
                if (game.m_TradeItems[8].type != kKnifeType ||
                    game.m_TradeItems[8].typeId != kKnifeTypeId || game.m_TradeTheirMoney == 0) {
                    return PartStatus::Running();
                }
                pilot.Aim(Beside());
                if (!pilot.ShootOnceSettled(m_frames, "trade")) {
                    return PartStatus::Running();
                }
                m_frames = 0;
                SayF("trading with %s at %d, %d: Tamsin offers %u money",
                     tamsin != nullptr ? tamsin->name.c_str() : "?", trade->m_nX, trade->m_nY,
                     game.m_TradeTheirMoney);
                GoTo(kLock);
                return PartStatus::Running();
            case kLock:
                if (trade == nullptr || Late()) {
                    return PartStatus::Failed("both offers locked");
                }
                // The lock button is clicked a single time, guarded by m_locked; after that the
                // step waits for the game data to report the player's lock, and then for Tamsin's.
                if (game.m_TradeMyLock == 0) {
                    if (!m_locked) {
                        pilot.Click(trade->m_Lock);
                        m_locked = true;
                    }
                    return PartStatus::Running();
                }
                if (game.m_TradeTheirLock == 0) {
                    return PartStatus::Running();
                }
                pilot.Aim(Beside());
                if (!pilot.ShootOnceSettled(m_frames, "trade-locked")) {
                    return PartStatus::Running();
                }
                // Set back for the "traded" picture; kAccept takes none, so the count is still 0
                // when kTraded begins.
                m_frames = 0;
                Pilot::Say("both offers locked");
                GoTo(kAccept);
                return PartStatus::Running();
            case kAccept:
                if (Late()) {
                    return PartStatus::Failed("the trade settled");
                }
                // Here a missing window is the sign of success, unlike in the steps before, where
                // it fails the part. Why it closed is not asked: kTraded checks the goods and the
                // money.
                if (trade != nullptr && !m_accepted) {
                    pilot.Click(trade->m_Confirm);
                    m_accepted = true;
                } else if (trade == nullptr) {
                    GoTo(kTraded);
                }
                return PartStatus::Running();
            case kTraded: {
                const bool knife = CountInBags(kKnifeType, kKnifeTypeId) > 0;
                // Looks at the very cell noted in kOffered, whichever bag is shown now.
                const bool swordGone = g_GameData.m_Bags[m_bag][m_slot].type != kTradedSwordType;
                // The three changes may arrive on different frames, so they are waited for
                // together. The money has to rise: 500 before and 500 now keeps waiting.
                if (!knife || !swordGone || game.m_Money <= m_moneyBefore) {
                    return Late() ? PartStatus::Failed(
                                        "the knife in the bags, the sword gone "
                                        "and the money up")
                                  : PartStatus::Running();
                }
                // Brings the knife's bag to the front for the picture. Without an inventory window
                // this is passed over, as the trade itself is already proven.
                if (sheet != nullptr && !ShowBagHolding(pilot, *sheet, kKnifeType, kKnifeTypeId)) {
                    return Late() ? PartStatus::Failed("the bag holding the knife")
                                  : PartStatus::Running();
                }
                pilot.Aim(Beside());
                if (!pilot.ShootOnceSettled(m_frames, "traded")) {
                    return PartStatus::Running();
                }
                SayF("traded the sword for the knife: money %u -> %u", m_moneyBefore, game.m_Money);
                GoTo(kBag);
                return PartStatus::Running();
            }
            default:
                // kBag: the trade is done, and closing the inventory is what lets the part pass.
                return CloseInventoryToPass(pilot, m_toggle, Late());
        }
    }

private:
    KeyToggle m_toggle;
    // These two keep the lock and accept buttons to one click each over the many calls of Step.
    bool m_locked = false;
    bool m_accepted = false;
    // Bag and slot index g_GameData.m_Bags; like m_moneyBefore they hold real values from kOffer
    // on.
    uint8_t m_bag = 0;
    int32_t m_slot = 0;
    uint32_t m_moneyBefore = 0;
    int m_frames = 0;
};

}  // namespace

std::unique_ptr<RoadPart> MakeTradePart() {
    return std::make_unique<TradePart>();
}

}  // namespace velmor::demopilot
