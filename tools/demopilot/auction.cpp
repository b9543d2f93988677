// The auction house: the auctioneer clicked until its dialogue opens, then its entry, which opens
// the house on its search tab (picture "auction"); Search asks for the lots ("auction-lots");
// the first lot is chosen and bid on at the bid window's amount ("auction-bid"), and the
// server's answer stands in its box ("auction-bid-placed"); the second lot is watched, the
// interest tab lists it ("auction-watched") and its Details open the detail window
// ("auction-detail"); the progress tab's Register opens the register window
// beside the inventory, where a right click on the sabre of the bags offers it, and the two
// prices are typed into the money box ("auction-register"); Register puts it up for sale and
// the answer's box stands over the progress tab with the lot ("auction-registered"). The box's
// OK and the house's close button end the talk.

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/ime/text_input.h"
#include "platform/window/main_window_handle.h"
#include "platform/window/message_queue.h"
#include "state/game_data.h"
#include "tools/demopilot/core.h"
#include "tools/demopilot/parts.h"
#include "tools/demopilot/trade_corner.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/item/sheet_item.h"
#include "ui/item/sheet_item_layout.h"
#include "ui/quest/npc_dialogue.h"
#include "ui/trade/auction.h"
#include "ui/trade/auction_detailed.h"
#include "ui/trade/auction_register.h"
#include "ui/trade/auction_tender.h"
#include "ui/trade/money_input.h"
#include "world/world_mgr.h"

namespace velmor::demopilot {

namespace {

// The auctioneer's function: its dialogue's entry opens the house.
constexpr uint8_t kAuctionFunction = 117;
// The sabre of the bags the player puts up for sale, and its prices.
constexpr uint8_t kSabreType = 1, kSabreTypeId = 222;
// The prices are kept as text because TypePrice types them as digits and compares them with the
// box's text. Neither may be zero, since the kPrices step reads an amount of 0 as a price not yet
// given.
constexpr const char* kStartingPrice = "1000";
constexpr const char* kBuyNowPrice = "3000";
// The house's lot rows: 51 pixels apart from y 124, from x 155.
constexpr int32_t kRowX = 155 + 120, kRowY = 124 + 25, kRowStep = 51;

// A walk through the house in steps, one Step call at a time. A call looks at which windows stand
// and what they hold, gives the input that is due and returns Running; a later call sees the
// effect and moves on. Nothing waits inside a call, so whatever must outlast one is kept in the
// members.
class AuctionPart final : public RoadPart {
    // The order matters: Step takes everything strictly between kTalk and kClose as time during
    // which the house must be open. A new step that needs the house belongs between those two.
    enum Steps {
        kTalk,
        kSearch,
        kChoose,
        kBid,
        kBidAnswer,
        kWatch,
        kDetail,
        kDetailClose,
        kProgress,
        kOffer,
        kPrices,
        kRegister,
        kRegistered,
        kClose,
        kCloseBag,
    };

public:
    // The windows are looked up afresh on each call, because they can open and close between
    // calls; no pointer to them is kept in a member.
    PartStatus Step(Pilot& pilot, CCharacter&) override {
        CNpcDialogue* dialogue = OpenDialogue();
        CAuction* house = OpenAuctionWindow();
        // The handlers from kSearch to kRegistered take the house by reference, so a missing one
        // has to end the part here. In kTalk it has yet to open and in kClose it is meant to go,
        // so those two are left out.
        if (At() > kTalk && At() < kClose && house == nullptr) {
            return PartStatus::Failed("the auction house to stay open");
        }
        switch (At()) {
            case kTalk:
                return Talk(pilot, dialogue, house);
            case kSearch:
                return Search(pilot, *house);
            case kChoose:
            case kBid:
            case kBidAnswer:
                return Bid(pilot, *house);
            case kWatch:
            case kDetail:
            case kDetailClose:
                return Detail(pilot, *house);
            case kProgress:
            case kOffer:
            case kPrices:
            case kRegister:
            case kRegistered:
                return Register(pilot, *house);
            case kClose:
                // Success is tested before lateness, so a house that closes at the last moment
                // still counts. The dialogue must be gone too, but nothing is clicked for it: once
                // the house has closed, the step only waits.
                if (dialogue == nullptr && house == nullptr) {
                    Pilot::Say("auction closed");
                    GoTo(kCloseBag);
                    return PartStatus::Running();
                }
                if (Late()) {
                    return PartStatus::Failed("the auction house to close by its close button");
                }
                if (house != nullptr) {
                    pilot.Click(house->m_Close);
                }
                return PartStatus::Running();
            // This is kCloseBag: the inventory that stood beside the register window may still be
            // open. With no inventory, or a hidden one, the part passes at once.
            default: {
                const CSheetItemWindow* sheet = InventoryWindow();
                if (sheet == nullptr || sheet->m_bShown == 0) {
                    return PartStatus::Passed();
                }
                return CloseInventoryToPass(pilot, m_toggle, Late());
            }
        }
    }

private:
    // Goes from auctioneer to dialogue to house, giving the click for whichever is missing next.
    // The dialogue has to stand until the picture is taken, because a null dialogue leads back to
    // clicking the auctioneer.
    PartStatus Talk(Pilot& pilot, CNpcDialogue* dialogue, CAuction* house) {
        if (Late()) {
            return PartStatus::Failed(dialogue == nullptr ? "the auctioneer's dialogue"
                                                          : "the auction house");
        }
        if (dialogue == nullptr) {
            ClickNpcWithFunction(pilot, kAuctionFunction);
        } else if (house == nullptr) {
            pilot.Click(dialogue->m_Buttons[2]);  // the first entry after the quests
        } else if (house->m_pSearch && pilot.ShootOnceSettled(m_frames, "auction")) {
            // Each picture starts from a count of 0, so the counter is put back as soon as the one
            // before it is done.
            m_frames = 0;
            SayF("auction at %d, %d on tab %d, money %u", house->m_nX, house->m_nY, house->m_nTab,
                 g_GameData.m_Money);
            GoTo(kSearch);
        }
        return PartStatus::Running();
    }

    // Works in two phases told apart by the result list. While it is empty, Search is clicked
    // whenever the house allows requests and the button is enabled; once lots are there, the
    // picture is awaited. A search that finds nothing therefore ends as a failure when the step
    // runs late.
    PartStatus Search(Pilot& pilot, CAuction& house) {
        if (!house.m_pSearch || Late()) {
            return PartStatus::Failed("the lots of a search");
        }
        if (house.m_SearchResults.size() == 0) {
            if (house.m_bRequestsAllowed && house.m_pSearch->search.m_bEnabled != 0) {
                pilot.Click(house.m_pSearch->search);
            }
            return PartStatus::Running();
        }
        // The picture is not tried until the house allows requests again, as the test stops at its
        // first half.
        if (!house.m_bRequestsAllowed || !pilot.ShootOnceSettled(m_frames, "auction-lots")) {
            return PartStatus::Running();
        }
        m_frames = 0;
        SayF("auction lots: %zu", house.m_SearchResults.size());
        GoTo(kChoose);
        return PartStatus::Running();
    }

    PartStatus Bid(Pilot& pilot, CAuction& house) {
        if (Late()) {
            return PartStatus::Failed(At() == kChoose ? "the first lot chosen and its bid window"
                                      : At() == kBid  ? "the bid to go out"
                                                      : "the bid's answer");
        }
        if (At() == kChoose) {
            if (house.m_pTender) {
                m_frames = 0;
                GoTo(kBid);
                return PartStatus::Running();
            }
            // Choosing and bidding take separate calls: the row is pressed until the house reports
            // list 0, index 0 as chosen, and only then is the bid button clicked, until the bid
            // window exists.
            if (house.m_nSelectedList == 0 && house.m_nSelectedIndex == 0) {
                pilot.Click(house.m_pSearch->actions[0]);  // bid
            } else {
                // The first row's point lies 155 + 120 = 275 pixels right of and 124 + 25 = 149
                // below the house's corner.
                pilot.PointThenPress({house.m_nX + kRowX, house.m_nY + kRowY}, false);
            }
            return PartStatus::Running();
        }
        if (At() == kBid) {
            if (!house.m_pTender) {
                return PartStatus::Failed("the bid window to stay open");
            }
            CAuctionTender& tender = *house.m_pTender;
            if (!pilot.ShootOnceSettled(m_frames, "auction-bid")) {
                return PartStatus::Running();
            }
            m_frames = 0;
            // The money is noted before the click, since the answer step recognises an accepted
            // bid by the drop from this amount.
            m_moneyBefore = g_GameData.m_Money;
            SayF("auction bid window at %d, %d: %u on lot %u", tender.m_nX, tender.m_nY,
                 tender.m_nAmount, tender.m_Entry.marketId);
            pilot.Click(tender.m_Bid);
            GoTo(kBidAnswer);
            return PartStatus::Running();
        }
        // A box alone does not prove the bid went through. The bid window must also be gone and
        // the money lower: with 5000 noted, 5000 or more keeps waiting and 4999 goes on. A refused
        // bid thus ends as a late step.
        if (house.m_pMessageBox == nullptr || house.m_pTender ||
            g_GameData.m_Money >= m_moneyBefore) {
            return PartStatus::Running();
        }
        if (!pilot.ShootOnceSettled(m_frames, "auction-bid-placed")) {
            return PartStatus::Running();
        }
        m_frames = 0;
        SayF("auction bid placed: money %u -> %u", m_moneyBefore, g_GameData.m_Money);
        pilot.Click(house.m_pMessageBox->m_First);
        GoTo(kWatch);
        return PartStatus::Running();
    }

    // The second lot watched (its box answered), then the interest tab, where the watched lot
    // is chosen and Details opens its detail window.
    PartStatus Detail(Pilot& pilot, CAuction& house) {
        if (Late()) {
            return PartStatus::Failed(At() == kWatch    ? "the second lot on the watch list"
                                      : At() == kDetail ? "the lot's detail window"
                                                        : "the detail window to close");
        }
        switch (At()) {
            case kWatch:
                // Two boxes can show up in this step: the one left from the bid and the one
                // answering the watch request. m_watchAsked tells them apart, as the request is
                // made only when no box stands.
                if (house.m_pMessageBox != nullptr) {
                    if (m_watchAsked) {
                        SayF("auction watching lot %u", m_watched);
                        pilot.Click(house.m_pMessageBox->m_First);
                        GoTo(kDetail);
                    }
                    return PartStatus::Running();  // the bid's box on its way out
                }
                if (!house.m_bRequestsAllowed || m_watchAsked) {
                    return PartStatus::Running();
                }
                if (house.m_nSelectedList == 0 && house.m_nSelectedIndex == 1) {
                    // The lot's id is taken at the moment of asking, for the line logged when the
                    // answer's box appears.
                    m_watched = house.m_SearchResults[1]->marketId;
                    pilot.Click(house.m_pSearch->actions[2]);  // watch
                    m_watchAsked = true;
                } else {
                    // One row further down: 149 + 51 = 200 pixels below the house's corner.
                    pilot.PointThenPress({house.m_nX + kRowX, house.m_nY + kRowY + kRowStep},
                                         false);
                }
                return PartStatus::Running();
            case kDetail:
                // The chain tests the furthest state first, so each call does only the next thing
                // due: picture of the open detail window, wait for the box, switch tab, wait for
                // the list, choose the row, then picture and Details.
                if (house.m_pDetailed) {
                    if (!pilot.ShootOnceSettled(m_frames, "auction-detail")) {
                        return PartStatus::Running();
                    }
                    m_frames = 0;
                    SayF("auction detail window at %d, %d for lot %u", house.m_pDetailed->m_nX,
                         house.m_pDetailed->m_nY, house.m_pDetailed->m_Entry.marketId);
                    GoTo(kDetailClose);
                } else if (house.m_pMessageBox != nullptr) {
                    // the watch's box on its way out
                } else if (house.m_nTab != CAuction::kTabInterest) {
                    pilot.Click(house.m_Tabs[CAuction::kTabInterest]);
                } else if (!house.m_bRequestsAllowed || house.m_InterestList.empty()) {
                    // the interest list on its way
                } else if (house.m_nSelectedList != 5 || house.m_nSelectedIndex != 0) {
                    // Pressed until the house reports list 5, index 0. The choice made in kWatch
                    // was list 0, index 1, so it cannot pass for this one.
                    pilot.PointThenPress({house.m_nX + kRowX, house.m_nY + kRowY}, false);
                } else if (pilot.ShootOnceSettled(m_frames, "auction-watched")) {
                    m_frames = 0;
                    SayF("auction watch list: %zu lots", house.m_InterestList.size());
                    pilot.Click(house.m_pInterest->buttons[1]);  // details
                }
                return PartStatus::Running();
            default:
                if (!house.m_pDetailed) {
                    m_frames = 0;
                    GoTo(kProgress);
                    return PartStatus::Running();
                }
                pilot.Click(house.m_pDetailed->m_Cancel);
                return PartStatus::Running();
        }
    }

    PartStatus Register(Pilot& pilot, CAuction& house) {
        if (Late()) {
            return PartStatus::Failed(At() == kProgress ? "the register window"
                                      : At() == kOffer  ? "the sabre offered in the register window"
                                      : At() == kPrices ? "the prices typed in"
                                      : At() == kRegister ? "the registration to go out"
                                                          : "the registration's answer");
        }
        // The house owns the form; this pointer serves for the present call only. It is null
        // before the register window opens and again after it closes.
        CAuctionRegister* form = house.m_pRegister.get();
        CSheetItemWindow* sheet = InventoryWindow();
        switch (At()) {
            case kProgress:
                if (form != nullptr) {
                    GoTo(kOffer);
                } else if (house.m_nTab != CAuction::kTabProgress) {
                    pilot.Click(house.m_Tabs[CAuction::kTabProgress]);
                } else if (house.m_pProgress && house.m_bRequestsAllowed) {
                    pilot.Click(house.m_pProgress->buttons[0]);  // register
                }
                return PartStatus::Running();
            case kOffer: {
                // Either window missing fails at once instead of waiting, because the sabre can
                // only be offered from the shown inventory into the open form.
                if (form == nullptr || sheet == nullptr || sheet->m_bShown == 0) {
                    return PartStatus::Failed("the register window beside the inventory");
                }
                // A filled slot is tested before the bags are touched, so the clicking stops as
                // soon as the sabre is offered.
                if (form->m_Slot != CAuctionRegister::kNoSlot) {
                    SayF("auction offered bag %u, slot %u", form->m_Bag, form->m_Slot);
                    GoTo(kPrices);
                    return PartStatus::Running();
                }
                if (sheet->m_DragBag != kSabreBag) {
                    // Bags count from 1 here and tabs from 0, so bag 3 is tab 2. The press goes to
                    // the middle of the tab: edges at 10 and 50 give 30.
                    const sheet_item::Rect tab = sheet_item::TabRect(kSabreBag - 1);
                    pilot.PointThenPress({sheet->m_nX + (tab.left + tab.right) / 2,
                                          sheet->m_nY + (tab.top + tab.bottom) / 2},
                                         false);
                    return PartStatus::Running();
                }
                const int32_t slot = FindInShownBag(*sheet, kSabreType, kSabreTypeId);
                if (slot < 0) {
                    return PartStatus::Failed("the sabre in the bags' third bag");
                }
                // The last argument is true for the right click that offers the item; the presses
                // on rows and tabs pass false.
                pilot.PointThenPress(BagCellPoint(*sheet, slot), true);
                return PartStatus::Running();
            }
            case kPrices:
                if (form == nullptr) {
                    return PartStatus::Failed("the register window to stay open");
                }
                // The amounts in the form drive the order: the starting price until it is no
                // longer 0, then the buy-now price. The step ends only when the money box and any
                // message box are gone as well, so that neither covers the picture.
                if (form->m_nStartingPrice == 0) {
                    TypePrice(pilot, *form, form->m_StartingPriceButton, kStartingPrice);
                } else if (form->m_nBuyNowPrice == 0) {
                    TypePrice(pilot, *form, form->m_BuyNowButton, kBuyNowPrice);
                } else if (!form->m_pMoneyInput && form->m_pMessageBox == nullptr) {
                    m_frames = 0;
                    GoTo(kRegister);
                }
                return PartStatus::Running();
            case kRegister:
                if (form == nullptr) {
                    return PartStatus::Failed("the register window to stay open");
                }
                // The pointer away from the bags' tooltips while the picture is taken.
                pilot.Aim(Beside());
                if (!pilot.ShootOnceSettled(m_frames, "auction-register")) {
                    return PartStatus::Running();
                }
                m_frames = 0;
                m_moneyBefore = g_GameData.m_Money;
                SayF("auction register window at %d, %d: %u / %u, fee %u", form->m_nX, form->m_nY,
                     form->m_nStartingPrice, form->m_nBuyNowPrice, form->m_nFee);
                pilot.Click(form->m_Register);
                GoTo(kRegistered);
                return PartStatus::Running();
            default:
                // The registration counts as done when the answer's box is up, the form has closed
                // and no such sabre is left in the bags. A second sabre in the bags would keep
                // this waiting until the step is late.
                if (house.m_pMessageBox == nullptr || form != nullptr ||
                    CountInBags(kSabreType, kSabreTypeId) != 0) {
                    return PartStatus::Running();
                }
                if (!pilot.ShootOnceSettled(m_frames, "auction-registered")) {
                    return PartStatus::Running();
                }
                SayF("auction registered: money %u -> %u", m_moneyBefore, g_GameData.m_Money);
                pilot.Click(house.m_pMessageBox->m_First);
                GoTo(kClose);
                return PartStatus::Running();
        }
    }

    // The money box of a price button: opened by the button, the digits typed, Enter ends the
    // typing and OK gives the amount.
    void TypePrice(Pilot& pilot, CAuctionRegister& form, const CButton& button,
                   const char* digits) {
        CMoneyInput* box = form.m_pMoneyInput.get();
        // A message box over the form is answered first, before the money box gets any input.
        if (form.m_pMessageBox != nullptr) {
            pilot.Click(form.m_pMessageBox->m_First);
            return;
        }
        if (box == nullptr) {
            // Cleared with each opening, so that the second price is typed into its box just as
            // the first was.
            m_typed = false;
            pilot.Click(button);
            return;
        }
        // The digits go in once only; typing them on each call would give "10001000" instead of
        // "1000".
        if (box->m_bTyping != 0 && !m_typed) {
            TypeText(digits);
            m_typed = true;
            return;
        }
        if (box->m_bTyping != 0) {
            // Enter once the box shows the digits: it ends the typing with what the box holds.
            if (std::u16string(box->m_szAmount) ==
                std::u16string(digits, digits + std::strlen(digits))) {
                // Sent again on later calls until the box leaves its typing state; only then is OK
                // reached below.
                pilot.PressEnter();
            }
            return;
        }
        pilot.Click(box->m_OK);
    }

    static constexpr uint8_t kSabreBag = 3;

    KeyToggle m_toggle;
    uint32_t m_moneyBefore = 0;
    int m_frames = 0;
    uint32_t m_watched = 0;
    // Stays set once the watch is asked for, so the button is clicked a single time in the part's
    // life.
    bool m_watchAsked = false;
    bool m_typed = false;
};

}  // namespace

// The steps and flags live in the object and are not wound back, so each walk through the house
// needs a new part.
std::unique_ptr<RoadPart> MakeAuctionPart() {
    return std::make_unique<AuctionPart>();
}

}  // namespace velmor::demopilot
