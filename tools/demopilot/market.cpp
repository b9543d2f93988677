// Odo's stall: the player walks up to Odo, who sits by his stall with its title over his head,
// clicks him and right-clicks him for the player menu, whose stall entry opens the stall beside
// the inventory (picture "stall"). A right click on the lantern oil asks how many (the count
// dialog brought down to two), then for the price (picture "stall-buy"), whose OK buys them:
// once the oil is in the bags and the money down (picture "stall-bought"), the stall's close
// button closes it and the inventory is closed by its key.

#include "state/game_data.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/parts.h"
#include "tools/demopilot/trade_corner.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/framework/window/window_manager.h"
#include "ui/quest/target_popup_menu.h"
#include "ui/trade/get_count.h"
#include "ui/trade/self_shop_view.h"
#include "world/entity/character.h"

namespace velmor::demopilot {

namespace {

// Each call to Step finds the stall window afresh and moves at most one stage on, so no window
// pointer outlives a call. The base class's menu stages lead to the open stall; the stages here
// then go from goods to count, confirmation, purchase and closing. Oil and money are noted before
// the first click on the goods and compared afterwards, so the purchase is proved by the player's
// own data and not by the windows. Until the closing stage, a stall that disappears fails the
// part.
constexpr int32_t kStallEntry = 4;
constexpr float kBrowsingDistance = 5.0f;
// Both the number the count dialog is brought down to and the least rise in oil that proves the
// purchase.
constexpr int kWanted = 2;

class MarketPart final : public CornerPlayerPart {
public:
    PartStatus Step(Pilot& pilot, CCharacter& me) override {
        // Numbered on from the base class's stages, so that one At() value can't mean two things.
        enum { kStall = kMenuStepsEnd, kPick, kCount, kConfirm, kBought, kClose, kBag };
        auto* stall = FindWindow<CSelfShopViewWindow>(WindowClass::SelfShopView);
        // Needed only for the name in the text; if he isn't found, a question mark is said and the
        // part goes on.
        CCharacter* odo = CornerCharacter(kOdoId);
        const CGameData& game = g_GameData;
        switch (At()) {
            case kWalk:
            case kTarget:
            case kMenu:
            case kEntry:
                return ReachMenuEntry(pilot, me,
                                      {kOdoId, "Odo", kOdoX, kOdoZ, kBrowsingDistance, kStallEntry},
                                      stall != nullptr, "Odo's stall");
            case kStall:
                if (stall == nullptr || Late()) {
                    return PartStatus::Failed("the stall's goods");
                }
                // The window can be open before its goods are known, so the picture waits until
                // the first cell holds the oil.
                if (game.m_StallViewItems[0].type != kOilType) {
                    return PartStatus::Running();
                }
                pilot.Aim(Beside());
                if (pilot.ShootOnceSettled(m_frames, "stall")) {
                    m_frames = 0;
                    SayF("%s's stall at %d, %d: %d lantern oil at %u",
                         odo != nullptr ? odo->name.c_str() : "?", stall->m_nX, stall->m_nY,
                         game.m_StallViewItems[0].count, game.m_StallViewItems[0].price);
                    // Must be noted before any buying starts, as kBought measures against these
                    // two values.
                    m_oilBefore = CountInBags(kOilType, kOilTypeId);
                    m_moneyBefore = game.m_Money;
                    GoTo(kPick);
                }
                return PartStatus::Running();
            case kPick:
                if (stall == nullptr || Late()) {
                    return PartStatus::Failed("the stall's count dialog");
                }
                // The count dialog itself shows that the right click was taken; until then the
                // press is asked for again. It lands 16 pixels inside the first cell: a window at
                // 100, 50 with the grid at 20, 146 gives 136, 212.
                if (stall->m_pCount) {
                    GoTo(kCount);
                } else {
                    // The first cell: the grid's origin (20, 146) of the window.
                    pilot.PointThenPress({stall->m_nX + static_cast<int32_t>(stall->m_fGridX) + 16,
                                          stall->m_nY + static_cast<int32_t>(stall->m_fGridY) + 16},
                                         true);
                }
                return PartStatus::Running();
            case kCount: {
                if (stall == nullptr || Late()) {
                    return PartStatus::Failed("the count dialog to show 2");
                }
                // Tested before the count, since the confirmation means that OK has already been
                // taken.
                if (stall->m_pConfirm) {
                    GoTo(kConfirm);
                } else if (stall->m_pCount && stall->m_pCount->m_nCount > kWanted) {
                    // One click a call, with the count read again each time: from 5 it takes three
                    // steps down to reach 2.
                    pilot.Click(stall->m_pCount->m_Minus);
                } else if (stall->m_pCount && stall->m_pCount->m_nCount == kWanted) {
                    pilot.Click(stall->m_pCount->m_OK);
                }
                return PartStatus::Running();
            }
            case kConfirm:
                // This stage is entered only once the confirmation stands, so its absence is a
                // failure at once and not a reason to wait.
                if (stall == nullptr || !stall->m_pConfirm || Late()) {
                    return PartStatus::Failed("the purchase's confirmation");
                }
                pilot.Aim(Beside());
                // The picture comes before the click on OK, while the question is still on the
                // screen.
                if (pilot.ShootOnceSettled(m_frames, "stall-buy")) {
                    m_frames = 0;
                    SayF("asked to buy %d lantern oil", stall->m_PendingCount);
                    pilot.Click(stall->m_pConfirm->m_First);
                    GoTo(kBought);
                }
                return PartStatus::Running();
            case kBought:
                if (stall == nullptr || Late()) {
                    return PartStatus::Failed("the oil in the bags and the money down");
                }
                // Both signs are needed, as oil and money may not change in the same call. With 3
                // oil and 500 money before, it waits for at least 5 oil and less than 500 money.
                if (CountInBags(kOilType, kOilTypeId) < m_oilBefore + kWanted ||
                    game.m_Money >= m_moneyBefore) {
                    return PartStatus::Running();
                }
                pilot.Aim(Beside());
                if (pilot.ShootOnceSettled(m_frames, "stall-bought")) {
                    SayF("bought %d lantern oil from the stall: money %u -> %u, %d left", kWanted,
                         m_moneyBefore, game.m_Money, game.m_StallViewItems[0].count);
                    GoTo(kClose);
                }
                return PartStatus::Running();
            case kClose:
                // Here a missing stall is the aim, so it is tested before Late() and leads on to
                // the inventory.
                if (stall == nullptr) {
                    Pilot::Say("stall closed");
                    GoTo(kBag);
                } else if (Late()) {
                    return PartStatus::Failed("the stall to close by its close button");
                } else if (!m_closing) {
                    // Clicked once only; m_closing keeps later calls waiting for the window to go.
                    pilot.Click(stall->m_CloseCaption);
                    m_closing = true;
                }
                return PartStatus::Running();
            // Reached in the kBag stage, where the inventory's closing ends the part.
            default:
                return CloseInventoryToPass(pilot, m_toggle, Late());
        }
    }

private:
    // Used only for the inventory's key at the end.
    KeyToggle m_toggle;
    bool m_closing = false;
    int m_oilBefore = 0;
    uint32_t m_moneyBefore = 0;
    // Shared by the three pictures, and set back to zero after each one that another follows.
    int m_frames = 0;
};

}  // namespace

std::unique_ptr<RoadPart> MakeMarketPart() {
    return std::make_unique<MarketPart>();
}

}  // namespace velmor::demopilot
