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

constexpr int32_t kStallEntry = 4;
constexpr float kBrowsingDistance = 5.0f;
constexpr int kWanted = 2;

class MarketPart final : public RoadPart {
public:
    PartStatus Step(Pilot& pilot, CCharacter& me) override {
        enum {
            kWalk,
            kTarget,
            kMenu,
            kEntry,
            kStall,
            kPick,
            kCount,
            kConfirm,
            kBought,
            kClose,
            kBag
        };
        CWindowManager* windows = WindowManager();
        auto* stall = windows != nullptr
                          ? dynamic_cast<CSelfShopViewWindow*>(windows->m_pSelfShopView.get())
                          : nullptr;
        CCharacter* odo = CornerCharacter(kOdoId);
        const CGameData& game = g_GameData;
        switch (At()) {
            case kWalk:
                if (Late()) {
                    return PartStatus::Failed("the walk up to Odo");
                }
                // Toward where the server shows them, then toward them.
                if (odo == nullptr) {
                    WalkNear(pilot, me, kOdoX, kOdoZ, kBrowsingDistance);
                } else if (WalkNear(pilot, me, odo->position[0], odo->position[2],
                                    kBrowsingDistance)) {
                    // The character and the camera come to rest before the clicks.
                    if (++m_rest > kRestFrames) {
                        GoTo(kTarget);
                    }
                }
                return PartStatus::Running();
            case kTarget: {
                if (odo == nullptr || Late()) {
                    return PartStatus::Failed("Odo chosen as the target");
                }
                if (me.targetId == kOdoId) {
                    GoTo(kMenu);
                } else {
                    ClickPlayerFigure(pilot, me, *odo);
                }
                return PartStatus::Running();
            }
            case kMenu: {
                if (odo == nullptr || windows == nullptr || Late()) {
                    return PartStatus::Failed("the player menu on Odo");
                }
                // The menu opens at the pointer and closes once the pointer leaves it: after
                // the press the pointer stays put until the menu is there (or a while has gone
                // by, and the press is made again).
                plat::PointerPosition on;
                if (windows->Find(WindowClass::TargetPopupMenu) != nullptr) {
                    GoTo(kEntry);
                } else if (me.targetId != kOdoId) {
                    // The choice was lost: chosen again, a few times at most.
                    if (++m_chosenAgain > kChosenAgainMost) {
                        return PartStatus::Failed("Odo to stay chosen");
                    }
                    m_menuWait = 0;
                    GoTo(kTarget);
                } else if (m_menuWait > 0) {
                    --m_menuWait;
                    pilot.Aim(m_menuAt);
                } else if (FigurePoint(*odo, on) && pilot.PointThenPress(on, true)) {
                    m_menuAt = on;
                    m_menuWait = kMenuWaitFrames;
                }
                return PartStatus::Running();
            }
            case kEntry: {
                if (stall != nullptr) {
                    GoTo(kStall);
                    return PartStatus::Running();
                }
                auto* menu =
                    windows != nullptr
                        ? dynamic_cast<CTargetMenu*>(windows->Find(WindowClass::TargetPopupMenu))
                        : nullptr;
                if (Late()) {
                    return PartStatus::Failed("Odo's stall");
                }
                if (menu != nullptr && menu->m_Entries[kStallEntry] != 0 && !m_asked) {
                    m_asked = pilot.PointThenPress(
                        {menu->m_nX + 10 + 35,
                         menu->m_nY + 10 + CTargetMenu::kRowHeight * menu->m_Rows[kStallEntry] +
                             CTargetMenu::kRowHeight / 2},
                        false);
                }
                return PartStatus::Running();
            }
            case kStall:
                if (stall == nullptr || Late()) {
                    return PartStatus::Failed("the stall's goods");
                }
                if (game.m_StallViewItems[0].type != kOilType) {
                    return PartStatus::Running();
                }
                pilot.Aim(Beside());
                if (pilot.ShootOnceSettled(m_frames, "stall")) {
                    m_frames = 0;
                    SayF("%s's stall at %d, %d: %d lantern oil at %u",
                         odo != nullptr ? odo->name.c_str() : "?", stall->m_nX, stall->m_nY,
                         game.m_StallViewItems[0].count, game.m_StallViewItems[0].price);
                    m_oilBefore = CountInBags(kOilType, kOilTypeId);
                    m_moneyBefore = game.m_Money;
                    GoTo(kPick);
                }
                return PartStatus::Running();
            case kPick:
                if (stall == nullptr || Late()) {
                    return PartStatus::Failed("the stall's count dialog");
                }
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
                if (stall->m_pConfirm) {
                    GoTo(kConfirm);
                } else if (stall->m_pCount && stall->m_pCount->m_nCount > kWanted) {
                    pilot.Click(stall->m_pCount->m_Minus);
                } else if (stall->m_pCount && stall->m_pCount->m_nCount == kWanted) {
                    pilot.Click(stall->m_pCount->m_OK);
                }
                return PartStatus::Running();
            }
            case kConfirm:
                if (stall == nullptr || !stall->m_pConfirm || Late()) {
                    return PartStatus::Failed("the purchase's confirmation");
                }
                pilot.Aim(Beside());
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
                if (stall == nullptr) {
                    Pilot::Say("stall closed");
                    GoTo(kBag);
                } else if (Late()) {
                    return PartStatus::Failed("the stall to close by its close button");
                } else if (!m_closing) {
                    pilot.Click(stall->m_CloseCaption);
                    m_closing = true;
                }
                return PartStatus::Running();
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
    bool m_closing = false;
    int m_oilBefore = 0;
    uint32_t m_moneyBefore = 0;
    int m_frames = 0;
};

}  // namespace

std::unique_ptr<RoadPart> MakeMarketPart() {
    return std::make_unique<MarketPart>();
}

}  // namespace velmor::demopilot
