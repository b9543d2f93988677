// The player's own stall. On the meadow the waypoint stone of the bags keeps the place where the
// player stands (its window's keep button, then its close button); the PvP zone move carries the
// player to the Auction Square (map 42), the one zone where a stall may stand. There the
// behaviour sheet, opened by its key, gives the stall's behaviour (the last icon): the player
// sits down and the stall opens beside the inventory. The Ember Runes of the bags are
// right-clicked in, their unit price typed into the money box, the title clicked and typed
// (picture "own-stall"), and Start opens the stall for business: a moment later the neighbour
// buys the runes, which leave the bags for the money less the square's cut (picture
// "own-stall-sold"). The stall's close button stops and closes it, the sit key stands the player
// up, and the stone's window carries the player back to the kept place on the meadow.

#include <cstring>
#include <string>

#include "state/game_data.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/item_work.h"
#include "tools/demopilot/parts.h"
#include "tools/demopilot/text.h"
#include "ui/character/sheet_sub.h"
#include "ui/framework/window/window_manager.h"
#include "ui/item/sheet_item.h"
#include "ui/map/saved_positions.h"
#include "ui/trade/money_input.h"
#include "ui/trade/self_shop.h"
#include "world/entity/character.h"

namespace velmor::demopilot {

namespace {

// Plays the stall's round trip as a state machine, one Step call at a time. A call looks the
// windows up afresh, compares the game's state with what the current step waits for, and then
// makes an input, moves on through Next, or fails with the text of what was missing. Most steps
// advance on a visible result, such as a window, a map number or a used slot, and repeat their
// input when m_wait has run out without one. The place must be kept before the zone move, because
// the way home uses that same first row of the waypoint window. The rune count and the money noted
// before listing are what the sale is later measured against.
constexpr uint16_t kSquare = 42;
constexpr uint16_t kMeadow = 1;
// Items are looked up in the bags by type and type id together.
constexpr uint8_t kStoneType = 100, kStoneTypeId = 238;
constexpr uint8_t kRuneType = 101, kRuneTypeId = 190;
constexpr const char* kPriceText = "25";
constexpr const char* kTitleText = "Runes";
// The behaviour sheet's key, the stall's behaviour (the last of the sheet's sixteen) and the
// sit key's binding.
constexpr int kBehaviourBinding = 16;
constexpr int32_t kStallBehaviour = 15;
constexpr int kSitBinding = 4;
constexpr uint8_t kSeated = 7;
// Frames a click has to be answered before the next, and the arrival's frames.
constexpr int kAnswerFrames = 60;
constexpr int kSettleFrames = 60;

class StallPart final : public RoadPart {
    // These values index kWaits in Step, so a step added, removed or moved here needs its text
    // changed at the same position there.
    enum Steps {
        kStone,
        kKeep,
        kKept,
        kToSquare,
        kSettle,
        kSheet,
        kRest,
        kSheetClosed,
        kList,
        kPrice,
        kTitle,
        kShown,
        kSold,
        kClosed,
        kStand,
        kStoneAgain,
        kBack,
        kHome
    };

public:
    PartStatus Step(Pilot& pilot, CCharacter& me) override {
        CSheetItemWindow* sheet = InventoryWindow();
        if (sheet == nullptr) {
            return PartStatus::Failed("an inventory window");
        }
        auto* waypoints = FindWindow<CSavePosWindow>(WindowClass::SavePos);
        auto* behaviours = FindWindow<CSheetSubWindow>(WindowClass::SheetSub);
        auto* stall = FindWindow<CSelfShopWindow>(WindowClass::SelfShop);
        // Counted down once per call, before the steps look at it: a wait of 60 set in one call
        // lets the next input through on the 60th call after it.
        if (m_wait > 0) {
            --m_wait;
        }
        // Tested ahead of the switch, so a step that is late fails even if its result appeared on
        // this very call.
        if (Late()) {
            static constexpr const char* kWaits[] = {
                "the waypoint window from the stone",
                "the stone to keep the place",
                "the waypoint window to close",
                "the move to the Auction Square",
                "the arrival on the Auction Square",
                "the behaviour sheet by its key",
                "the player seated and the stall open",
                "the behaviour sheet to close",
                "the runes' money box",
                "the runes listed at their price",
                "the stall's title typed",
                "the stall's picture",
                "the neighbour's purchase",
                "the stall to close",
                "the player to stand up",
                "the waypoint window again",
                "the move back to the kept place",
                "the meadow again"};
            return PartStatus::Failed(kWaits[At()]);
        }
        switch (At()) {
            // Both visits to the stone run the same way; only the step that follows differs,
            // keeping the place the first time and moving back the second.
            case kStone:
            case kStoneAgain:
                if (waypoints != nullptr) {
                    return Next(At() == kStone ? kKeep : kBack);
                }
                return UseStone(pilot, *sheet);
            case kKeep:
                // Here a vanished window is a failure, while in kKept the same sight is the
                // success waited for.
                if (waypoints == nullptr) {
                    return PartStatus::Failed("the waypoint window to stay open");
                }
                // m_wait is 0 on entry, so the first call clicks and sets it to 60. It reads 1 on
                // the 59th call after that, when the answer is tested below; if the move button is
                // still hidden, the next call reaches 0 and clicks again.
                if (m_wait == 0) {
                    pilot.Click(waypoints->m_SaveButtons[0]);
                    m_wait = kAnswerFrames;
                    ++m_clicks;
                }
                // The keep answered: the row's move button shows, after the click's answer time.
                if (m_clicks > 0 && m_wait == 1 && waypoints->m_MoveShown[0]) {
                    SayF("stall: waypoint kept at %.1f, %.1f on map %u",
                         g_GameData.m_SavedPositions[0].x, g_GameData.m_SavedPositions[0].z,
                         g_GameData.m_SavedPositions[0].map);
                    return Next(kKept);
                }
                return PartStatus::Running();
            case kKept:
                if (waypoints == nullptr) {
                    return Next(kToSquare);
                }
                if (m_wait == 0) {
                    pilot.Click(waypoints->m_CloseButton);
                    m_wait = kAnswerFrames;
                }
                return PartStatus::Running();
            case kToSquare:
                // The map number alone decides the arrival; kSettle then gives the new zone its
                // frames before any key is pressed.
                if (g_GameData.m_MapId == kSquare) {
                    return Next(kSettle);
                }
                return AskPvpZoneMove(pilot, "stall", kSquare, m_frames, m_asked);
            case kSettle:
                // Next has set m_frames to 0, so the first 59 calls wait and the 60th goes on.
                if (++m_frames < kSettleFrames) {
                    return PartStatus::Running();
                }
                SayF("stall: on the Auction Square (map %u) at %.1f, %.1f", g_GameData.m_MapId,
                     me.position[0], me.position[2]);
                return Next(kSheet);
            case kSheet:
                if (behaviours == nullptr) {
                    return PartStatus::Failed("a behaviour sheet");
                }
                // Reach is given the state seen now and the state wanted, and the step moves on
                // only when it returns true.
                if (m_toggle.Reach(pilot, behaviours->m_bShown != 0, true, kBehaviourBinding)) {
                    return Next(kRest);
                }
                return PartStatus::Running();
            case kRest: {
                // The stall is looked for before the sheet, so a sheet that goes away once the
                // stall is open does not count as a failure.
                if (stall != nullptr && stall->m_bShown != 0) {
                    SayF("stall: seated (state %u), the stall at %d, %d beside the inventory at "
                         "%d, %d",
                         me.state, stall->m_nX, stall->m_nY, sheet->m_nX, sheet->m_nY);
                    return Next(kSheetClosed);
                }
                if (behaviours == nullptr || behaviours->m_bShown == 0) {
                    return PartStatus::Failed("the behaviour sheet to stay open");
                }
                int32_t x = 0, y = 0;
                behaviours->IconPosition(kStallBehaviour, x, y);
                // The press lands 8 units inside the icon's corner. m_wait starts only when
                // PointThenPress returns true, so after a false the next call tries again at once.
                if (g_GameData.m_UIMode == 0 && m_wait == 0 &&
                    pilot.PointThenPress({x + 8, y + 8}, false)) {
                    m_wait = kAnswerFrames;
                }
                return PartStatus::Running();
            }
            case kSheetClosed:
                if (m_toggle.Reach(pilot, behaviours != nullptr && behaviours->m_bShown != 0,
                                   false, kBehaviourBinding)) {
                    // Noted before any rune is listed: later the bags must be empty of runes and
                    // the money above this amount for the sale to count.
                    m_runesBefore = CountInBags(kRuneType, kRuneTypeId);
                    m_moneyBefore = g_GameData.m_Money;
                    return Next(kList);
                }
                return PartStatus::Running();
            case kList: {
                if (stall == nullptr) {
                    return PartStatus::Failed("the stall to stay open");
                }
                // The money box is the sign that the right click was taken, so this is tested
                // before the runes are looked for or clicked again.
                if (stall->m_pMoney) {
                    return Next(kPrice);
                }
                BagPlace runes;
                if (!FindInBags(kRuneType, kRuneTypeId, runes)) {
                    return PartStatus::Failed("the Ember Runes in the bags");
                }
                if (m_wait == 0 && RightClickInBags(pilot, *sheet, runes)) {
                    m_wait = kAnswerFrames;
                }
                return PartStatus::Running();
            }
            case kPrice:
                if (stall == nullptr) {
                    return PartStatus::Failed("the stall to stay open");
                }
                // The used slot is tested before the box, since it is the slot that proves the
                // listing, whatever has become of the box by then.
                if (g_GameData.m_StallSlots[0].used != 0) {
                    SayF("stall: %d Ember Runes listed in cell 0 at %u each", m_runesBefore,
                         g_GameData.m_StallSlots[0].price);
                    return Next(kTitle);
                }
                if (CMoneyInput* box = stall->m_pMoney.get()) {
                    // Three stages in turn: with the box taking input the price is typed once,
                    // then Enter is pressed when the box shows it, and once the box has stopped
                    // typing its OK is clicked. m_typed is never cleared, which keeps the digits
                    // from being typed twice and giving 2525.
                    if (box->m_bTyping != 0 && !m_typed) {
                        TypeText(kPriceText);
                        m_typed = true;
                    } else if (box->m_bTyping != 0) {
                        // Enter waits until the amount reads exactly "25", as typed text may take
                        // some frames to arrive. The price is widened character by character for
                        // the comparison, which holds for plain ASCII digits.
                        if (std::u16string(box->m_szAmount) ==
                            std::u16string(kPriceText, kPriceText + std::strlen(kPriceText))) {
                            pilot.PressEnter();
                        }
                    } else if (m_wait == 0) {
                        pilot.Click(box->m_OK);
                        m_wait = kAnswerFrames;
                    }
                }
                return PartStatus::Running();
            case kTitle:
                if (stall == nullptr) {
                    return PartStatus::Failed("the stall to stay open");
                }
                // The player's own title decides, not the progress of the typing, so a title that
                // arrives in the middle of a wait ends the step straight away.
                if (Utf8(me.shopTitle) == kTitleText) {
                    return Next(kShown);
                }
                // m_titleStep runs 0 to 3: click the title, type, press Enter, wait. The first two
                // are followed by 10 frames, so that the edit can open before the text and hold it
                // before Enter; the last by kAnswerFrames, after which the round starts over.
                if (m_titleStep == 0 && m_wait == 0 &&
                    pilot.PointThenPress({stall->m_nX + 90, stall->m_nY + 80}, false)) {
                    m_titleStep = 1;
                    m_wait = 10;
                } else if (m_titleStep == 1 && m_wait == 0) {
                    TypeText(kTitleText);
                    m_titleStep = 2;
                    m_wait = 10;
                } else if (m_titleStep == 2 && m_wait == 0) {
                    pilot.PressEnter();
                    m_titleStep = 3;
                    m_wait = kAnswerFrames;
                } else if (m_titleStep == 3 && m_wait == 0) {
                    m_titleStep = 0;  // not taken: the edit again
                }
                return PartStatus::Running();
            case kShown:
                if (stall == nullptr) {
                    return PartStatus::Failed("the stall to stay open");
                }
                pilot.Aim(Beside());
                // False until the picture is dealt with, so Start is not pressed while the titled
                // stall is still waiting to be pictured.
                if (!pilot.ShootOnceSettled(m_frames, "own-stall")) {
                    return PartStatus::Running();
                }
                SayF("stall: titled \"%s\", start pressed", Utf8(me.shopTitle).c_str());
                // Pressed this once; kSold only watches, so a press that has no effect shows up
                // there as a late purchase.
                pilot.Click(stall->m_Start);
                return Next(kSold);
            case kSold:
                if (stall == nullptr) {
                    return PartStatus::Failed("the stall to stay open");
                }
                // All three must hold together: the stall selling, no rune left in the bags, and
                // more money than before. From 1000, any amount above 1000 will do, so the size of
                // the cut need not be known here.
                if (stall->m_bSelling == 0 || CountInBags(kRuneType, kRuneTypeId) != 0 ||
                    g_GameData.m_Money <= m_moneyBefore) {
                    return PartStatus::Running();
                }
                pilot.Aim(Beside());
                if (!pilot.ShootOnceSettled(m_frames, "own-stall-sold")) {
                    return PartStatus::Running();
                }
                SayF("stall: selling; the neighbour bought %d Ember Runes, money %u -> %u",
                     m_runesBefore, m_moneyBefore, g_GameData.m_Money);
                // Next clears m_wait, so in kClosed it is m_bClosing that holds back a second
                // click while the stall is already closing.
                pilot.Click(stall->m_Close);
                return Next(kClosed);
            case kClosed:
                // Besides the window being gone, m_UIMode must be back at 0 before the sit key is
                // used.
                if (stall == nullptr && g_GameData.m_UIMode == 0) {
                    Pilot::Say("stall: closed");
                    return Next(kStand);
                }
                if (stall != nullptr && m_wait == 0 && stall->m_bClosing == 0) {
                    pilot.Click(stall->m_Close);
                    m_wait = kAnswerFrames;
                }
                return PartStatus::Running();
            case kStand:
                // Any state other than kSeated counts as standing. The key is pressed again only
                // after kAnswerFrames, because a second press too soon could seat the player
                // again.
                if (me.state != kSeated) {
                    SayF("stall: standing again (state %u)", me.state);
                    return Next(kStoneAgain);
                }
                if (m_wait == 0) {
                    pilot.PressBound(kSitBinding);
                    m_wait = kAnswerFrames;
                }
                return PartStatus::Running();
            case kBack:
                // Both are needed: the meadow's map number and the waypoint window gone, since
                // kHome makes no attempt to close that window.
                if (g_GameData.m_MapId == kMeadow && waypoints == nullptr) {
                    return Next(kHome);
                }
                if (waypoints != nullptr && m_wait == 0 && waypoints->m_MoveShown[0]) {
                    pilot.Click(waypoints->m_MoveButtons[0]);
                    m_wait = kAnswerFrames;
                }
                return PartStatus::Running();
            // Reached by kHome alone. The inventory opened for the stone is closed here, so the
            // part ends without it on screen.
            default:
                if (++m_frames < kSettleFrames) {
                    return PartStatus::Running();
                }
                if (m_toggle.Reach(pilot, sheet->m_bShown != 0, false, kInventoryBinding)) {
                    SayF("stall: back on the meadow (map %u) at %.1f, %.1f", g_GameData.m_MapId,
                         me.position[0], me.position[2]);
                    return PartStatus::Passed();
                }
                return PartStatus::Running();
        }
    }

private:
    // The inventory opened by its key and the stone right-clicked until its window opens.
    PartStatus UseStone(Pilot& pilot, CSheetItemWindow& sheet) {
        // The stone can only be clicked in an open inventory. This method never reports success
        // itself; Step sees the waypoint window on a later call and moves on.
        if (!m_toggle.Reach(pilot, sheet.m_bShown != 0, true, kInventoryBinding)) {
            return PartStatus::Running();
        }
        BagPlace stone;
        if (!FindInBags(kStoneType, kStoneTypeId, stone)) {
            return PartStatus::Failed("the waypoint stone in the bags");
        }
        if (m_wait == 0 && RightClickInBags(pilot, sheet, stone)) {
            m_wait = kAnswerFrames;
        }
        return PartStatus::Running();
    }

    // Clears the counters that belong to one step, so the new one starts with no wait and may act
    // on its first call. m_titleStep, m_typed, m_asked and the two amounts noted before the sale
    // are left as they are. It returns Running, so a case can leave and end the call in one
    // statement.
    PartStatus Next(int step) {
        m_frames = 0;
        m_wait = 0;
        m_clicks = 0;
        GoTo(step);
        return PartStatus::Running();
    }

    // Shared by the behaviour sheet's key and the inventory's key, which are used in different
    // steps and never in the same call.
    KeyToggle m_toggle;
    int m_frames = 0;
    // Frames left before the current step may make its next input; 0 means it may act now.
    int m_wait = 0;
    int m_clicks = 0;
    int m_titleStep = 0;
    int m_runesBefore = 0;
    uint32_t m_moneyBefore = 0;
    bool m_asked = false;
    bool m_typed = false;
};

}  // namespace

std::unique_ptr<RoadPart> MakeStallPart() {
    return std::make_unique<StallPart>();
}

}  // namespace velmor::demopilot
