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

constexpr int32_t kTradeEntry = 5;
// Near enough for the player menu (it opens within ten metres).
constexpr float kTalkingDistance = 5.0f;

class TradePart final : public RoadPart {
public:
    PartStatus Step(Pilot& pilot, CCharacter& me) override {
        enum { kWalk, kTarget, kMenu, kEntry, kOffered, kOffer, kLock, kAccept, kTraded, kBag };
        CWindowManager* windows = WindowManager();
        auto* trade =
            windows != nullptr ? dynamic_cast<CTradeWindow*>(windows->m_pTrade.get()) : nullptr;
        CSheetItemWindow* sheet = InventoryWindow();
        CCharacter* tamsin = CornerCharacter(kTamsinId);
        const CGameData& game = g_GameData;
        switch (At()) {
            case kWalk:
                if (Late()) {
                    return PartStatus::Failed("the walk up to Tamsin");
                }
                // Toward where the server shows them, then toward them.
                if (tamsin == nullptr) {
                    WalkNear(pilot, me, kTamsinX, kTamsinZ, kTalkingDistance);
                } else if (WalkNear(pilot, me, tamsin->position[0], tamsin->position[2],
                                    kTalkingDistance)) {
                    // The character and the camera come to rest before the clicks.
                    if (++m_rest > kRestFrames) {
                        GoTo(kTarget);
                    }
                }
                return PartStatus::Running();
            case kTarget: {
                if (tamsin == nullptr || Late()) {
                    return PartStatus::Failed("Tamsin chosen as the target");
                }
                if (me.targetId == kTamsinId) {
                    GoTo(kMenu);
                } else {
                    ClickPlayerFigure(pilot, me, *tamsin);
                }
                return PartStatus::Running();
            }
            case kMenu: {
                if (tamsin == nullptr || windows == nullptr || Late()) {
                    return PartStatus::Failed("the player menu on Tamsin");
                }
                // The menu opens at the pointer and closes once the pointer leaves it: after
                // the press the pointer stays put until the menu is there (or a while has gone
                // by, and the press is made again).
                plat::PointerPosition on;
                if (windows->Find(WindowClass::TargetPopupMenu) != nullptr) {
                    GoTo(kEntry);
                } else if (me.targetId != kTamsinId) {
                    // The choice was lost: chosen again, a few times at most.
                    if (++m_chosenAgain > kChosenAgainMost) {
                        return PartStatus::Failed("Tamsin to stay chosen");
                    }
                    m_menuWait = 0;
                    GoTo(kTarget);
                } else if (m_menuWait > 0) {
                    --m_menuWait;
                    pilot.Aim(m_menuAt);
                } else if (FigurePoint(*tamsin, on) && pilot.PointThenPress(on, true)) {
                    m_menuAt = on;
                    m_menuWait = kMenuWaitFrames;
                }
                return PartStatus::Running();
            }
            case kEntry: {
                if (trade != nullptr) {
                    GoTo(kOffered);
                    return PartStatus::Running();
                }
                auto* menu =
                    windows != nullptr
                        ? dynamic_cast<CTargetMenu*>(windows->Find(WindowClass::TargetPopupMenu))
                        : nullptr;
                if (Late()) {
                    return PartStatus::Failed("the trade window");
                }
                if (menu != nullptr && menu->m_Entries[kTradeEntry] != 0 && !m_asked) {
                    m_asked = pilot.PointThenPress(
                        {menu->m_nX + 10 + 35,
                         menu->m_nY + 10 + CTargetMenu::kRowHeight * menu->m_Rows[kTradeEntry] +
                             CTargetMenu::kRowHeight / 2},
                        false);
                }
                return PartStatus::Running();
            }
            case kOffered:
                if (trade == nullptr || sheet == nullptr || Late()) {
                    return PartStatus::Failed("the bag holding the notched sword");
                }
                if (ShowBagHolding(pilot, *sheet, kTradedSwordType, kTradedSwordTypeId)) {
                    m_bag = sheet->m_DragBag;
                    m_slot = FindInShownBag(*sheet, kTradedSwordType, kTradedSwordTypeId);
                    m_moneyBefore = game.m_Money;
                    GoTo(kOffer);
                }
                return PartStatus::Running();
            case kOffer:
                if (trade == nullptr || sheet == nullptr || Late()) {
                    return PartStatus::Failed(game.m_TradeItems[0].type != kTradedSwordType
                                                  ? "the sword in the player's offer"
                                                  : "Tamsin's knife and money in the trade");
                }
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
                m_frames = 0;
                Pilot::Say("both offers locked");
                GoTo(kAccept);
                return PartStatus::Running();
            case kAccept:
                if (Late()) {
                    return PartStatus::Failed("the trade settled");
                }
                if (trade != nullptr && !m_accepted) {
                    pilot.Click(trade->m_Confirm);
                    m_accepted = true;
                } else if (trade == nullptr) {
                    GoTo(kTraded);
                }
                return PartStatus::Running();
            case kTraded: {
                const bool knife = CountInBags(kKnifeType, kKnifeTypeId) > 0;
                const bool swordGone = g_GameData.m_Bags[m_bag][m_slot].type != kTradedSwordType;
                if (!knife || !swordGone || game.m_Money <= m_moneyBefore) {
                    return Late() ? PartStatus::Failed(
                                        "the knife in the bags, the sword gone "
                                        "and the money up")
                                  : PartStatus::Running();
                }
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
                return CloseInventoryToPass(pilot, m_toggle, Late());
        }
    }

private:
    KeyToggle m_toggle;
    plat::PointerPosition m_menuAt;
    int m_menuWait = 0;
    int m_rest = 0;
    int m_chosenAgain = 0;
    bool m_asked = false;
    bool m_locked = false;
    bool m_accepted = false;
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
