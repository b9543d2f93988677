// The auction's bid, register and detail windows, driven through the auction window that owns
// them.

#include <algorithm>
#include <string>
#include <vector>

#include "tests/ui/trade/auction_fixture.h"
#include "ui/framework/window/item_tooltip.h"
#include "ui/framework/window/slot_notice.h"
#include "ui/trade/auction_detailed.h"
#include "ui/trade/auction_register.h"
#include "ui/trade/auction_tender.h"
#include "ui/trade/get_count.h"
#include "ui/trade/money_input.h"

namespace ui_test {
namespace {

using velmor::test::CompletedMoneyRecord;
using velmor::test::ListingRecord;

// Exercises the fee and minimum-bid arithmetic, then the bid, register and detail windows. Bid and
// register clicks go through the auction window's Update, which passes them to the open child
// window, sends the resulting request and destroys the child. A pointer or reference to a child
// therefore ends with a successful send. Slot locks reach the inventory through a shared notice
// queue, which is emptied around each test so that only the test's own notices are counted. Detail
// windows are built directly and return their button codes without acting on them.
class AuctionWindowsTest : public AuctionTest {
protected:
    void SetUp() override {
        AuctionTest::SetUp();
        // Drops the list requests sent by Build, so that later checks see only what the test
        // itself caused.
        H().TakeRequests();
        if (GetUIMsgObjMng() != nullptr) {
            GetUIMsgObjMng()->Clear();
        }
    }
    void TearDown() override {
        if (GetUIMsgObjMng() != nullptr) {
            GetUIMsgObjMng()->Clear();
        }
        AuctionTest::TearDown();
    }
    // One search result of that price and buy-now price, selected, with the bid window open.
    CAuctionTender& Tender(uint32_t price, uint32_t buyNow) {
        Answer(0x1C01, velmor::test::AuctionPage(
                           0, 0,
                           {ListingRecord(9, price, buyNow, kLater,
                                          velmor::test::AuctionItemOf(kAuctionSword, 1))}));
        // The row click moves the clock on by a second, so calling this helper twice does not
        // count as a double click that opens the details.
        SelectSearchRow(0);
        auction->HandleAction(11);
        // The reference is good only while the auction window keeps this bid window; sending a bid
        // or resetting m_pTender ends it.
        return *auction->m_pTender;
    }
    // The money input's OK with that amount typed, in the frames of `update`.
    void EnterAmount(CMoneyInput& input, const std::u16string& amount,
                     const std::function<int32_t()>& update) {
        // Clearing the whole field first leaves the copied amount terminated, provided it is
        // shorter than the field.
        std::fill(std::begin(input.m_szAmount), std::end(input.m_szAmount), u'\0');
        std::copy(amount.begin(), amount.end(), input.m_szAmount);
        input.m_bTyping = 0;  // typed: the amount stands in the field
        // A successful OK destroys the input during this click, so nothing may touch it
        // afterwards.
        H().Click(input.m_nX + input.m_OK.m_nXOffset + 4, input.m_nY + input.m_OK.m_nYOffset + 4,
                  update);
    }
    static int32_t OpenBox(ModalMessageBox* box) { return box != nullptr ? 1 : 0; }
    // The lock (0) and unlock (1) notices to the inventory, as (kind, bag, slot).
    std::vector<std::array<int32_t, 3>> InventoryNotices() {
        std::vector<std::array<int32_t, 3>> out;
        if (CUIMsgObjMng* notices = GetUIMsgObjMng()) {
            // Pop hands over ownership and the loop runs until the queue is empty. Notices for
            // other targets are discarded too, so a call also serves to reset the queue before the
            // next step.
            while (std::unique_ptr<SLOT_NOTICE> n = notices->Pop()) {
                if (n->target == 1) {
                    out.push_back({n->kind, n->value1, n->value2});
                }
            }
        }
        return out;
    }
    int32_t UpdateAuction() { return auction->Update(); }
};

TEST_F(AuctionWindowsTest, TheMinimumBidIsThePricePlusFivePercentRoundedDown) {
    // 19 gives 19.95 and stays at 19, so a bid equal to the price is then the minimum. The last
    // case still fits 32 bits as a result, but a product such as price * 105 would not.
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0, 0}, {20, 21}, {19, 19}, {1000000, 1050000}, {4000000000u, 4200000000u}};
    for (const auto& [price, minimum] : cases) {
        EXPECT_EQ(AuctionMinimumBid(price), minimum) << price;
    }
}

TEST_F(AuctionWindowsTest, ABidWindowStartsAtTheMinimumOrAtTheBuyNowPrice) {
    // The minimum of 1050 already equals the buy-now price, so no bid fits between them and only
    // buy now stays enabled.
    CAuctionTender& tender = Tender(1000, 1050);
    EXPECT_EQ(tender.m_nAmount, 1050u);
    EXPECT_EQ(tender.m_Bid.m_bEnabled, 0);
    EXPECT_EQ(tender.m_Amount.m_bEnabled, 0);
    EXPECT_EQ(tender.m_BuyNow.m_bEnabled, 1);
    auction->m_pTender.reset();
    // With buy now at 5000 there is room to bid, and the amount starts at 1000 + 50.
    EXPECT_EQ(Tender(1000, 5000).m_nAmount, 1050u);
}

TEST_F(AuctionWindowsTest, TheBidAmountIsCheckedAgainstMinimumBuyNowAndMoney) {
    g_GameData.m_Money = 1500;
    CAuctionTender& tender = Tender(1000, 2000);
    const auto update = [&] { return UpdateAuction(); };
    // The input is put in place directly; the bid window picks it up in its next Update and
    // removes it once OK is handled.
    tender.m_pMoneyInput = std::make_unique<CMoneyInput>();
    EnterAmount(*tender.m_pMoneyInput, u"999", update);
    EXPECT_EQ(tender.m_pMoneyInput, nullptr);
    EXPECT_EQ(tender.m_nAmount, 1050u) << "raised to the minimum";
    EXPECT_EQ(OpenBox(tender.m_pMessageBox), 1);
    // Delete also clears the pointer, which the later check for no open box depends on.
    ModalMessageBox::Delete(tender.m_pMessageBox);

    tender.m_pMoneyInput = std::make_unique<CMoneyInput>();
    EnterAmount(*tender.m_pMoneyInput, u"2000", update);
    EXPECT_EQ(tender.m_nAmount, 1050u) << "at the buy-now price: use buy now";
    EXPECT_EQ(OpenBox(tender.m_pMessageBox), 1);
    ModalMessageBox::Delete(tender.m_pMessageBox);

    tender.m_pMoneyInput = std::make_unique<CMoneyInput>();
    // 1600 lies between the minimum 1050 and the buy-now price 2000, so it is taken although the
    // player has only 1500. Money is compared when the bid is sent, not when the amount is typed.
    EnterAmount(*tender.m_pMoneyInput, u"1600", update);
    EXPECT_EQ(tender.m_nAmount, 1600u);
    EXPECT_EQ(tender.m_pMessageBox, nullptr);

    // More than the player has: refused; within it: the bid goes out with the amount.
    const int32_t bidX = tender.m_nX + 28 + 10, bidY = tender.m_nY + 181 + 10;
    H().Click(bidX, bidY, update);
    EXPECT_TRUE(H().TakeRequests().empty());
    EXPECT_EQ(OpenBox(tender.m_pMessageBox), 1);
    ModalMessageBox::Delete(tender.m_pMessageBox);
    // Exactly the amount of the bid is enough.
    g_GameData.m_Money = 1600;
    H().Click(bidX, bidY, update);
    // The opcode 0x1C0B, the market id 9 and the amount 0x640 = 1600, each with its low byte
    // first.
    EXPECT_EQ(H().TakeRequests(), (Requests{{0x0B, 0x1C, 9, 0, 0, 0, 0x40, 0x06, 0, 0}}));
    EXPECT_EQ(auction->m_pTender, nullptr);
    EXPECT_FALSE(auction->m_bRequestsAllowed);
}

TEST_F(AuctionWindowsTest, TheRegistrationFeeCountsStartedHalfMillionsTimesHoursTimesFive) {
    struct Case {
        uint32_t start;
        int32_t duration;
        uint32_t fee;
    };
    // Duration indexes 0, 1 and 2 stand for 7, 24 and 72 hours. A start of 500 counts as one half
    // million, so 1 * 72 * 5 = 360. Exactly 1000000 counts as two, giving 2 * 24 * 5 = 240, while
    // 500001 has just begun its second.
    const Case cases[] = {{500, 2, 360},
                          {1000000, 1, 240},
                          {0, 2, 0},
                          {500001, 0, 2 * 7 * 5},
                          {3800000000u, 2, 7600u * 72 * 5}};
    for (const Case& c : cases) {
        EXPECT_EQ(AuctionRegisterFee(c.start, c.duration), c.fee) << c.start;
    }
}

// Opens the register window over a bag holding a stack of ten potions, a sword and a trade-locked
// ring in slots 3, 4 and 5 of bag 1. The raw pointer reg is owned by the auction window and
// dangles after a registration has been sent.
class AuctionRegisterTest : public AuctionWindowsTest {
protected:
    void SetUp() override {
        AuctionWindowsTest::SetUp();
        H().Game().Item(1, 3, kAuctionPotion, 1, 10).Item(1, 4, kAuctionSword, 1, 1);
        H().Game().Item(1, 5, kAuctionRing, 1, 1);
        g_GameData.m_Money = 100000;
        auction->HandleAction(14);
        reg = auction->m_pRegister.get();
        ASSERT_NE(reg, nullptr);
    }
    // The register button's click: the auction window's frame result.
    void ClickRegister() {
        H().Click(reg->m_nX + 27 + 10, reg->m_nY + 211 + 10, [&] { return UpdateAuction(); });
    }
    // The sword placed with valid prices.
    void ValidSword() {
        // This ASSERT leaves only the helper, not the calling test.
        ASSERT_TRUE(reg->OfferItem(1, 4));
        reg->m_nStartingPrice = 1000;
        reg->m_nBuyNowPrice = 2000;
        // Writing the prices directly skips the money input, which would otherwise bring the fee
        // up to date.
        reg->m_nFee = AuctionRegisterFee(1000, reg->m_nDurationIndex);
    }
    // The mode picks the price that the typed amount goes to. The amount is per piece and is
    // multiplied by m_Count.
    void Amount(uint8_t mode, const std::u16string& amount) {
        reg->m_MoneyMode = mode;
        reg->m_pMoneyInput = std::make_unique<CMoneyInput>();
        EnterAmount(*reg->m_pMoneyInput, amount, [&] { return UpdateAuction(); });
    }
    CAuctionRegister* reg = nullptr;
};

TEST_F(AuctionRegisterTest, RegisterChecksComeInTheirOrder) {
    struct Case {
        uint32_t start, buyNow, money;
        int32_t emptySlot;  // 1: the item's slot emptied meanwhile; 2: fewer pieces there
        // Whether the refusal also takes the item off the window. Bad prices or too little money
        // keep it for another try; a slot that no longer matches drops it.
        bool cleared;
    };
    // Each case breaks one rule and satisfies the others. In the third, the start is one above
    // 3800000000 while the buy-now price still exceeds it by five percent and the money covers any
    // fee. In the fifth, 1049 is one short of 1000 plus five percent.
    const Case cases[] = {
        {0, 2000, 100000, 0, false},                // 7112
        {1000, 0, 100000, 0, false},                // 7115
        {3800000001u, 4000000000u, ~0u, 0, false},  // 7139
        {1000, 4000000001u, 100000, 0, false},      // 7113
        {1000, 1049, 100000, 0, false},             // 7114
        {1000, 2000, 50, 0, false},                 // 7102 (fee 360)
        {1000, 2000, 100000, 2, true},              // 7138
        {1000, 2000, 100000, 1, true},              // 7137
    };
    for (const Case& c : cases) {
        // The sword is put back for each case, since an earlier one may have emptied its slot.
        H().Game().Item(1, 4, kAuctionSword, 1, 1);
        ValidSword();
        reg->m_nStartingPrice = c.start;
        reg->m_nBuyNowPrice = c.buyNow;
        reg->m_nFee = AuctionRegisterFee(c.start, reg->m_nDurationIndex);
        g_GameData.m_Money = c.money;
        if (c.emptySlot == 1) {
            g_GameData.m_Bags[1][4] = ITEM_DATA{};
        } else if (c.emptySlot == 2) {
            // The window now offers two pieces while the slot holds one.
            reg->m_Count = 2;
        }
        ClickRegister();
        EXPECT_EQ(OpenBox(reg->m_pMessageBox), 1) << c.start << " " << c.buyNow;
        EXPECT_EQ(reg->m_Slot == CAuctionRegister::kNoSlot, c.cleared) << c.start;
        EXPECT_TRUE(H().TakeRequests().empty());
        // The box is removed so that the next case cannot pass on an old one.
        ModalMessageBox::Delete(reg->m_pMessageBox);
    }
    // Nothing placed at all.
    reg->ClearItem();
    // Prices and money are valid here, so the missing item is the only reason left to refuse.
    reg->m_nStartingPrice = 1000;
    reg->m_nBuyNowPrice = 2000;
    g_GameData.m_Money = 100000;
    ClickRegister();
    EXPECT_EQ(OpenBox(reg->m_pMessageBox), 1);
}

TEST_F(AuctionRegisterTest, AValidRegistrationSendsTheSlotCountDurationAndPrices) {
    H().Game().Item(1, 4, kAuctionSword, 1, 1);
    ValidSword();
    // Set after the fee was worked out for the default duration; the request carries the index and
    // no fee.
    reg->m_nDurationIndex = 1;
    // Discards the lock notice from placing the sword, leaving only the unlock to be seen below.
    InventoryNotices();
    ClickRegister();
    // The opcode 0x1C08, then bag 1, slot 4, count 1, duration index 1 and the prices 1000 (0x3E8)
    // and 2000 (0x7D0), low byte first.
    EXPECT_EQ(H().TakeRequests(),
              (Requests{{0x08, 0x1C, 1, 4, 1, 1, 0xE8, 0x03, 0, 0, 0xD0, 0x07, 0, 0}}));
    EXPECT_EQ(auction->m_pRegister, nullptr);
    EXPECT_FALSE(auction->m_bRequestsAllowed);
    EXPECT_EQ(InventoryNotices(), (std::vector<std::array<int32_t, 3>>{{1, 1, 4}}))
        << "the item's slot is unlocked when the window goes";
}

TEST_F(AuctionRegisterTest, PricesAreEnteredPerPieceAndKeptAsTotals) {
    ASSERT_TRUE(reg->OfferItem(1, 3));
    ASSERT_NE(reg->m_pCountDialog, nullptr) << "a stack asks how many";
    // The dialog is dropped unanswered and the count set by hand, so the price steps do not depend
    // on it.
    reg->m_pCountDialog.reset();
    reg->m_Count = 10;

    Amount(CAuctionRegister::kEditStart, u"30");
    ASSERT_NE(reg->m_pMoneyInput, nullptr) << "300 in all is too low: the box stays";
    EXPECT_EQ(std::u16string(reg->m_pMoneyInput->m_szAmount), u"500");
    EXPECT_EQ(OpenBox(reg->m_pMessageBox), 1);
    ModalMessageBox::Delete(reg->m_pMessageBox);
    // The same input is still open with its mode unchanged, so only a new amount is needed.
    EnterAmount(*reg->m_pMoneyInput, u"100", [&] { return UpdateAuction(); });
    EXPECT_EQ(reg->m_pMoneyInput, nullptr);
    // 100 a piece for ten pieces is kept as 1000; that is one started half million, for a fee of 1
    // * 72 * 5 = 360.
    EXPECT_EQ(reg->m_nStartingPrice, 1000u);
    EXPECT_EQ(reg->m_nFee, 360u);

    // Three pieces at 1000 in all: a buy-now below 1050 shows the per-piece minimum.
    reg->m_Count = 3;
    Amount(CAuctionRegister::kEditBuyNow, u"100");
    ASSERT_NE(reg->m_pMoneyInput, nullptr);
    // 100 * 3 = 300 is below the least total of 1050, and 1050 / 3 = 350 is offered instead. The
    // 400 typed next is kept as 400 * 3 = 1200.
    EXPECT_EQ(std::u16string(reg->m_pMoneyInput->m_szAmount), u"350");
    ModalMessageBox::Delete(reg->m_pMessageBox);
    EnterAmount(*reg->m_pMoneyInput, u"400", [&] { return UpdateAuction(); });
    EXPECT_EQ(reg->m_nBuyNowPrice, 1200u);

    // A total past 32 bits: chat 468, the input goes.
    H().TakeChatIds();
    Amount(CAuctionRegister::kEditStart, u"2000000000");
    EXPECT_EQ(reg->m_pMoneyInput, nullptr);
    EXPECT_EQ(H().TakeChatIds(), std::vector<int32_t>{468});
    // 2000000000 * 3 = 6000000000 exceeds the 32-bit limit of 4294967295, so the earlier total
    // stays.
    EXPECT_EQ(reg->m_nStartingPrice, 1000u);
}

TEST_F(AuctionRegisterTest, ATradeLockedItemClearsTheOneBeforeIt) {
    ASSERT_TRUE(reg->OfferItem(1, 4));
    EXPECT_EQ(InventoryNotices(), (std::vector<std::array<int32_t, 3>>{{0, 1, 4}}));
    // OfferItem returns true even though the ring is refused: the result says that the slot held a
    // known item, not that it was placed.
    ASSERT_TRUE(reg->OfferItem(1, 5));
    EXPECT_EQ(reg->m_Slot, CAuctionRegister::kNoSlot);
    EXPECT_EQ(OpenBox(reg->m_pMessageBox), 1);
    // Only the sword's unlock appears; the ring was never locked.
    EXPECT_EQ(InventoryNotices(), (std::vector<std::array<int32_t, 3>>{{1, 1, 4}}));
    // An empty slot has no item information: nothing happens.
    ModalMessageBox::Delete(reg->m_pMessageBox);
    EXPECT_FALSE(reg->OfferItem(2, 0));
    EXPECT_FALSE(reg->OfferItem(9, 0));
}

TEST_F(AuctionRegisterTest, CancellingTheCountDialogTakesTheStackBack) {
    // A right click in the inventory reaches the register window through the auction window.
    auction->OnNotice({.target = 62, .kind = 2, .value1 = 1, .value2 = 3});
    // The stack is already held, and its slot locked, while the dialog is still asking for the
    // count.
    ASSERT_EQ(reg->m_Slot, 3);
    ASSERT_NE(reg->m_pCountDialog, nullptr);
    InventoryNotices();
    // The dialog is destroyed by the Cancel click, so this reference must not be used after it.
    CGetCount& count = *reg->m_pCountDialog;
    H().Click(count.m_nX + count.m_Cancel.m_nXOffset + 4,
              count.m_nY + count.m_Cancel.m_nYOffset + 4, [&] { return UpdateAuction(); });
    EXPECT_EQ(reg->m_pCountDialog, nullptr);
    EXPECT_EQ(reg->m_Slot, CAuctionRegister::kNoSlot);
    EXPECT_EQ(InventoryNotices(), (std::vector<std::array<int32_t, 3>>{{1, 1, 3}}));
}

TEST_F(AuctionRegisterTest, TheDurationFollowsTheMouseOverTheOpenList) {
    // Any start up to 500000 counts as one half million, so the fee below is simply the hours
    // times 5.
    reg->m_nStartingPrice = 500;
    const int32_t ax = reg->m_nX + 200, ay = reg->m_nY + 139;
    H().Frame(ax - 40, ay + 10, kButtonPressed, kButtonUp);
    UpdateAuction();
    ASSERT_EQ(reg->m_bDurationListOpen, 1);
    // The list begins 25 pixels below the arrow's corner with rows 15 high, so 5 pixels in is row
    // 0: 7 * 5 = 35. One row further down is 24 hours: 120. Moving over a row is enough to choose
    // it, without a press.
    H().Frame(ax - 40, ay + 25 + 5, kButtonUp, kButtonUp);
    UpdateAuction();
    EXPECT_EQ(reg->m_nDurationIndex, 0);
    EXPECT_EQ(reg->m_nFee, 35u);
    H().Frame(ax - 40, ay + 25 + 15 + 5, kButtonUp, kButtonUp);
    UpdateAuction();
    EXPECT_EQ(reg->m_nDurationIndex, 1);
    EXPECT_EQ(reg->m_nFee, 120u);
    // A press elsewhere closes it.
    H().Frame(reg->m_nX + 20, reg->m_nY + 20, kButtonPressed, kButtonUp);
    UpdateAuction();
    EXPECT_EQ(reg->m_bDurationListOpen, 0);
    // 72 hours are shown as 3 days, while 7 hours stay hours. The unit comes from the message
    // table, so the check holds for whatever text is loaded.
    EXPECT_EQ(AuctionDurationText(72), "3 " + std::string(GetMsg(7037)) + "(3D)");
    EXPECT_EQ(AuctionDurationText(7), "7 " + std::string(GetMsg(7036)) + "(7H)");
}

class AuctionDetailTest : public AuctionWindowsTest {
protected:
    // Looks for a recorded line that ends in exactly this text in quotes. The quote required in
    // front keeps "200" from matching the end of "1,200".
    bool Drawn(const std::string& text) {
        for (const std::string& line : TextLines()) {
            // The length check comes first because the unsigned subtractions after it would wrap
            // on a shorter line.
            if (line.size() >= text.size() + 2 &&
                line.compare(line.size() - text.size() - 1, text.size(), text) == 0 &&
                line[line.size() - text.size() - 2] == '"') {
                return true;
            }
        }
        return false;
    }
};

TEST_F(AuctionDetailTest, TheDeadlineIsShownOnTheClientsClock) {
    // The offset in seconds is subtracted from the server's time: midnight on June 1 less an hour
    // is 23:00 on May 31. Hours and minutes are written without leading zeros.
    g_GameData.m_ServerTimeOffset = 3600;
    EXPECT_EQ(AuctionDeadlineText(kLater), "5/31 23:0");
    // A negative offset moves the time forward: 90 seconds past midnight shows as 0:1, the seconds
    // dropped.
    g_GameData.m_ServerTimeOffset = -90;
    EXPECT_EQ(AuctionDeadlineText(kLater), "6/1 0:1");
}

TEST_F(AuctionDetailTest, ACompletedMoneyEntryShowsTheFeeAndWhatIsLeft) {
    Answer(0x1C07, velmor::test::AuctionListAnswer({}));
    AUCTION_DATA entry =
        ReadAuctionRecord(kAuctionCompletedMoney,
                          CompletedMoneyRecord(5, 1, 0, 9800, 10000, kLater,
                                               velmor::test::AuctionItemOf(kAuctionSword, 1))
                              .data(),
                          kAuctionMoneyBytes);
    {
        CAuctionDetailed detail(entry, kAuctionCompletedMoney);
        mark_ = Device()->Mark();
        detail.Draw();
        // 9800 of 10000 is left, so the fee shown is 200.
        EXPECT_TRUE(Drawn("9,800"));
        EXPECT_TRUE(Drawn("200"));
        EXPECT_TRUE(Drawn("0"));
    }
    entry.kind = 1;
    CAuctionDetailed detail(entry, kAuctionCompletedMoney);
    // A new mark separates this window's text from the first one's, which the check for a missing
    // 200 depends on.
    mark_ = Device()->Mark();
    detail.Draw();
    EXPECT_TRUE(Drawn("9,800"));
    EXPECT_FALSE(Drawn("200"));
}

TEST_F(AuctionDetailTest, TheTextHoldsTheTooltipLinesAndSocketsStayWithinSix) {
    // The item table claims nine sockets, more than the six a detail window shows.
    g_GameData.m_DataFile.EditItemInfo(kAuctionSword, 1)->slot = 9;
    AUCTION_DATA entry;
    entry.item.type = kAuctionSword;
    entry.item.typeId = 1;
    entry.item.count = 1;
    std::strcpy(entry.item.text, "00000000000000000053");
    CAuctionDetailed detail(entry, kAuctionSearch);
    EXPECT_EQ(detail.m_nSocketCount, 6);
    ASSERT_FALSE(detail.m_Text.m_Runs.empty());
    EXPECT_EQ(detail.m_Text.m_Runs[0].text, u"Sword [3]");
    EXPECT_GT(detail.m_Text.m_nLineCount, 3) << "the tooltip builder's lines came in";
    // The tooltip of a detail reads the detail's own entry.
    const ITEM_DATA* shown = GetItemTooltipSources().auctionDetailItem();
    ASSERT_NE(shown, nullptr);
    EXPECT_STREQ(shown->text, entry.item.text);
    mark_ = Device()->Mark();
    // This draw only has to get through with the oversized socket count; no output is compared.
    detail.Draw();
}

TEST_F(AuctionDetailTest, TheButtonsFollowTheListTheEntryCameFrom) {
    struct Case {
        int32_t list;
        int32_t x, y;  // a button's corner
        int32_t code;
    };
    // The same corner gives different codes: at (31, 472) the search list returns 13, interest 21
    // and completed items 16. A bid entry has no button at (141, 437), so its click returns 0.
    const Case cases[] = {
        {kAuctionSearch, 31, 437, 11},          {kAuctionSearch, 141, 437, 12},
        {kAuctionSearch, 31, 472, 13},          {kAuctionInterest, 31, 472, 21},
        {kAuctionSales, 31, 472, 13},           {kAuctionBids, 141, 437, 0},
        {kAuctionCompletedItems, 31, 472, 16},  {kAuctionCompletedMoney, 31, 472, 18},
        {kAuctionCompletedMoney, 141, 473, 23},
    };
    for (const Case& c : cases) {
        AUCTION_DATA entry;
        // A new window for each case keeps button state from carrying over, and an empty entry
        // suffices because the list number alone selects the buttons here.
        CAuctionDetailed detail(entry, c.list);
        const int32_t code = H().Click(detail.m_nX + c.x + 10, detail.m_nY + c.y + 10,
                                       [&] { return detail.Update(); });
        EXPECT_EQ(code, c.code) << "list " << c.list << " at " << c.x << "," << c.y;
    }
}

}  // namespace
}  // namespace ui_test
