// The player trade window: offering by drop and by hand-over, the count dialog for stacks, the
// refused kinds, the lock and confirm steps, taking offers back, closing and the cancel on
// deletion, and the battle trade's own requests.

#include <array>
#include <string>

#include "state/item_types.h"
#include "tests/ui/trade/storage_fixture.h"
#include "ui/framework/window/slot_notice.h"
#include "ui/item/sheet_item.h"
#include "ui/trade/get_count.h"
#include "ui/trade/money_input.h"
#include "ui/trade/trade.h"

namespace ui_test {
namespace {

// Plays the own side of a trade against a partner that exists only as an id. The window turns
// drops, clicks and notices into requests and slot notices, but the offers, locks and
// confirmations in g_GameData change only when a test writes them, in the place of the server's
// answer. A test therefore often repeats an action on unchanged state. The own offers take cells 0
// to 7 of m_TradeItems and the partner's start at 8. Requests, notices and chat numbers are
// emptied by reading them.
constexpr uint32_t kPartner = 0x0BADF00D;

// Reopens the window for either mode: 12 is the trade with lock and confirm, 15 the battle trade.
class TradeTest : public StorageTest {
protected:
    static constexpr int32_t kTx = 400, kTy = 50;

    void SetUp() override {
        StorageTest::SetUp();
        using velmor::test::ShopItem;
        // One row for each rule of the offer: a plain item, a stack, and four kinds that are
        // refused at least in one mode. They lie in bag 1 at slots 0 to 5 in the same order, and
        // the tests name them by slot.
        H().Game().ItemRows({
            ShopItem(kSword, 1),
            ShopItem(kPotion, 1, {{"count", 50}}),
            ShopItem(kBound, 1, {{"og", 1}}),
            ShopItem(kTimed, 1, {{"duration", 3600}}),
            ShopItem(kRestricted, 1, {{"usecontype", 2}}),
            ShopItem(kConsumable, 1),
        });
        H().Game()
            .Item(1, 0, kSword, 1)
            .Item(1, 1, kPotion, 1, 30)
            .Item(1, 2, kBound, 1)
            .Item(1, 3, kTimed, 1)
            .Item(1, 4, kRestricted, 1)
            .Item(1, 5, kConsumable, 1);
        Open(12);
    }
    void TearDown() override {
        // Deleting the window with a partner set sends a cancel, so the partner is cleared first;
        // Open does the same.
        g_GameData.m_TradePartnerId = kNoObject;
        trade.reset();
        g_GameData.m_UIMode = 0;
        StorageTest::TearDown();
    }
    void Open(int32_t mode) {
        g_GameData.m_TradePartnerId = kNoObject;
        trade.reset();
        // The mode must be in place before Build, which picks its pictures by it.
        g_GameData.m_UIMode = mode;
        trade = std::make_unique<CTradeWindow>();
        trade->Build(kTx, kTy);
        trade->m_bShown = 1;
        // Set last, so the trade counts as running from here on; the lines after it discard
        // whatever opening left behind.
        g_GameData.m_TradePartnerId = kPartner;
        H().TakeRequests();
        Notices();
        H().Idle();
    }
    std::function<int32_t()> Run() {
        // The pointer is read on each call, so the function also fits a window that Open created
        // later.
        return [this] { return trade->Update(); };
    }
    // Four cells a row, 39 pixels apart, aimed 16 pixels into the cell. Cell 5 is column 1, row 1:
    // x = 400 + 25 + 39 + 16 = 480, and y = 50 + 293 + 39 + 16 = 398.
    static int32_t OfferX(int32_t cell) { return kTx + 25 + 39 * (cell % 4) + 16; }
    static int32_t OfferY(int32_t cell) { return kTy + 293 + 39 * (cell / 4) + 16; }
    // The inventory's item (1, slot) released over own offer cell `cell`.
    int32_t DropOn(uint8_t slot, int32_t cell) {
        H().Frame(OfferX(cell), OfferY(cell), kButtonReleased, kButtonPressed);
        // DropItem takes the cell from the pointer set by the frame above, so the frame must come
        // first.
        return trade->DropItem(1, slot, 0);
    }
    // The answer that fills own offer `cell` from (1, slot).
    static void Offered(int32_t cell, uint8_t slot) {
        g_GameData.m_TradeItems[cell].type = kSword;
        g_GameData.m_TradeItems[cell].typeId = 1;
        g_GameData.m_TradeItems[cell].count = 1;
        // The reference names the bag and slot the offer came from. It is what stops a second
        // offer of the same place and what tells which slot to free later.
        g_GameData.m_TradeMyRefs[cell] = {1, slot, 1};
    }
    void ClickButton(int32_t x, int32_t y) { H().Click(kTx + x + 10, kTy + y + 10, Run()); }

    std::unique_ptr<CTradeWindow> trade;
};

TEST_F(TradeTest, BuildClearsBothOffersButNotThePartner) {
    g_GameData.m_TradeItems[3].type = kSword;
    // Index 12 belongs to the partner's half, so both halves are shown to be cleared.
    g_GameData.m_TradeItems[12].type = kSword;
    g_GameData.m_TradeMyRefs[2] = {1, 4, 1};
    g_GameData.m_TradeMyLock = g_GameData.m_TradeTheirConfirm = 1;
    g_GameData.m_TradeMyMoney = g_GameData.m_TradeTheirMoney = 50;
    trade->Build(kTx, kTy);
    EXPECT_EQ(g_GameData.m_TradeItems[3].type, 0);
    EXPECT_EQ(g_GameData.m_TradeItems[12].type, 0);
    EXPECT_EQ(g_GameData.m_TradeMyRefs[2].slot, 0);
    EXPECT_EQ(g_GameData.m_TradeMyLock + g_GameData.m_TradeTheirConfirm, 0u);
    EXPECT_EQ(g_GameData.m_TradeMyMoney + g_GameData.m_TradeTheirMoney, 0u);
    EXPECT_EQ(g_GameData.m_TradePartnerId, kPartner);
    EXPECT_EQ(trade->m_nWidth, 199);
}

TEST_F(TradeTest, ASingleItemIsOfferedAtOnceAndAStackAfterItsCount) {
    EXPECT_EQ(DropOn(0, 2), 1);
    // After the two opcode bytes come bag, slot, count and offer cell. In the notice the second
    // number is 0 to lock a place and 1 to free it, followed by the bag and slot.
    EXPECT_EQ(H().TakeRequests(), (Requests{{0x06, 0x0A, 1, 0, 1, 2}}));
    EXPECT_EQ(Notices(), (std::vector<std::string>{"1 0 1 0 0 0"}));

    EXPECT_EQ(DropOn(1, 5), 1);
    ASSERT_TRUE(trade->m_pCount);
    EXPECT_TRUE(H().TakeRequests().empty());
    CGetCount& count = *trade->m_pCount;
    // The dialog keeps the slot and cell of the drop; OK adds the count, so 4 of the 30 go from
    // slot 1 to cell 5. The lock notice also waits for OK.
    count.m_nCount = 4;
    H().Click(count.m_nX + 53, count.m_nY + 80, Run());
    EXPECT_FALSE(trade->m_pCount);
    EXPECT_EQ(H().TakeRequests(), (Requests{{0x06, 0x0A, 1, 1, 4, 5}}));
    EXPECT_EQ(Notices(), (std::vector<std::string>{"1 0 1 1 0 0"}));
}

// The inventory dims and holds an offered place while it is in the trade: the offer's notice
// reaches the real inventory window as its lock message for that bag and slot, and taking the
// offer back unlocks it. Nothing else of the inventory changes (an equipped item's flag stays).
TEST_F(TradeTest, AnOfferLocksItsInventorySlotUntilItIsTakenBack) {
    CSheetItemWindow sheet;
    std::array<CWindow*, 2> windows{nullptr, &sheet};
    // Set beforehand, so that a lock or unlock touching other bags would show as a change here.
    g_GameData.m_Bags[0][1].values[0] = 1;
    ASSERT_EQ(DropOn(0, 2), 1);
    DeliverSlotNotices(windows);
    EXPECT_EQ(g_GameData.m_Bags[1][0].values[0], 1) << "the offered sword is in use";
    EXPECT_EQ(g_GameData.m_Bags[0][1].values[0], 1) << "the equipment is not touched";

    // The drop only sent a request; this fills the cell as the answer would, and without it the
    // right click would find nothing to take back.
    Offered(2, 0);
    RightWith(OfferX(2), OfferY(2), Run());
    DeliverSlotNotices(windows);
    EXPECT_EQ(g_GameData.m_Bags[1][0].values[0], 0) << "taken back, the sword is free again";
    EXPECT_EQ(g_GameData.m_Bags[0][1].values[0], 1);
    H().TakeRequests();
}

TEST_F(TradeTest, RefusedKindsPlayTheErrorSoundAndSendNothing) {
    struct Case {
        int32_t mode;
        uint8_t slot;
        int32_t message;  // 0: offered
    };
    // Timed items pass in mode 12 and are refused in mode 15. The consumable has its own message,
    // 231, where the others share 443.
    for (const Case c : {Case{12, 2, 443}, Case{12, 4, 443}, Case{12, 5, 231}, Case{12, 3, 0},
                         Case{15, 3, 443}}) {
        Open(c.mode);
        const int plays = H().SoundPlays();
        // A refused drop still returns 1: it landed on the window and is used up.
        EXPECT_EQ(DropOn(c.slot, 0), 1);
        if (c.message == 0) {
            EXPECT_EQ(H().TakeRequests().size(), 1u) << int(c.slot);
            EXPECT_TRUE(ChatIds().empty());
        } else {
            EXPECT_TRUE(H().TakeRequests().empty()) << int(c.slot) << " " << c.mode;
            EXPECT_EQ(ChatIds(), (std::vector<int32_t>{c.message}));
            EXPECT_EQ(H().SoundPlays(), plays + 1);
        }
    }
}

TEST_F(TradeTest, OfferedPlacesOccupiedCellsAndOutsideDropsAreNotOfferedAgain) {
    // Slot 0 is now in cell 0. The first drop fails on its source and the second on its target,
    // before the count dialog could open for the stack.
    Offered(0, 0);
    EXPECT_EQ(DropOn(0, 1), 1);  // already offered
    EXPECT_EQ(DropOn(1, 0), 1);  // occupied cell
    EXPECT_TRUE(H().TakeRequests().empty());
    EXPECT_FALSE(trade->m_pCount);
    H().Frame(20, 20, kButtonReleased, kButtonPressed);
    // The pointer is outside the window, so the drop is left to others with 0.
    EXPECT_EQ(trade->DropItem(1, 0, 0), 0);
    H().Frame(OfferX(3), OfferY(3), kButtonReleased, kButtonPressed);
    EXPECT_EQ(trade->DropItem(1, 5, 1), 1);  // a busy inventory
    EXPECT_TRUE(H().TakeRequests().empty());
}

TEST_F(TradeTest, TheBattleTradeUsesItsOwnRequestsAndHasNoLockStep) {
    Open(15);
    EXPECT_EQ(DropOn(0, 1), 1);
    EXPECT_EQ(H().TakeRequests(), (Requests{{0x0A, 0x24, 1, 0, 1, 1}}));
    ClickButton(66, 411);
    // The last byte carries the current confirm state: 0 when confirming, 1 when taking the
    // confirmation back.
    EXPECT_EQ(H().TakeRequests(), (Requests{{0x09, 0x24, 0}}));
    g_GameData.m_TradeMyConfirm = 1;
    ClickButton(66, 411);
    EXPECT_EQ(H().TakeRequests(), (Requests{{0x09, 0x24, 1}}));
}

TEST_F(TradeTest, AHandOverFillsTheFirstEmptyOfferAndANinthIsIgnored) {
    SLOT_NOTICE handOver;
    handOver.kind = 2;
    handOver.value1 = 1;
    handOver.value2 = 0;
    Offered(0, 9);
    trade->OnNotice(handOver);
    // Cell 0 is filled, so the hand-over goes to cell 1. The next one names cell 1 again because
    // no answer has filled it.
    EXPECT_EQ(H().TakeRequests(), (Requests{{0x06, 0x0A, 1, 0, 1, 1}}));
    // The lock does not hold a hand-over back, nor does the battle trade's timed refusal apply.
    g_GameData.m_TradeMyLock = 1;
    handOver.value2 = 3;
    trade->OnNotice(handOver);
    EXPECT_EQ(H().TakeRequests(), (Requests{{0x06, 0x0A, 1, 3, 1, 1}}));
    for (int32_t cell = 0; cell < 8; ++cell) {
        // The references use slots 10 to 17, so slot 0 is not offered yet and only the lack of a
        // free cell can stop the last hand-over.
        Offered(cell, static_cast<uint8_t>(10 + cell));
    }
    handOver.value2 = 0;
    trade->OnNotice(handOver);
    EXPECT_TRUE(H().TakeRequests().empty());
}

TEST_F(TradeTest, TheLockClosesChangesAndConfirmNeedsBothLocks) {
    ClickButton(28, 411);
    // The lock sends the state wanted, 1 to lock and 0 to unlock, while the confirm button sends
    // the state it has, 0 first and 1 to take it back.
    EXPECT_EQ(H().TakeRequests(), (Requests{{0x0A, 0x0A, 1}}));
    g_GameData.m_TradeMyLock = 1;
    ClickButton(105, 411);  // the partner has not locked
    EXPECT_TRUE(H().TakeRequests().empty());

    Offered(0, 0);
    // Under the own lock the drop and the right click are used up without effect, and neither
    // dialog opens nor is an offer selected.
    EXPECT_EQ(DropOn(1, 1), 1);
    EXPECT_EQ(RightWith(OfferX(0), OfferY(0), Run()), 1);
    H().Click(kTx + 100, kTy + 385, Run());  // the money field
    H().Click(OfferX(0), OfferY(0), Run());
    EXPECT_TRUE(H().TakeRequests().empty());
    EXPECT_FALSE(trade->m_pMoney);
    EXPECT_FALSE(trade->m_pCount);
    EXPECT_EQ(trade->m_Selected, CTradeWindow::kNone);

    g_GameData.m_TradeTheirLock = 1;
    ClickButton(105, 411);
    EXPECT_EQ(H().TakeRequests(), (Requests{{0x05, 0x0A, 0}}));
    g_GameData.m_TradeMyConfirm = 1;
    ClickButton(105, 411);
    EXPECT_EQ(H().TakeRequests(), (Requests{{0x05, 0x0A, 1}}));
    ClickButton(28, 411);
    EXPECT_EQ(H().TakeRequests(), (Requests{{0x0A, 0x0A, 0}}));
    // A confirmed side keeps all input.
    H().Idle(20, 20);
    // The pointer is far outside the window here, and Update still reports the input as taken.
    EXPECT_EQ(trade->Update(), 1);
}

TEST_F(TradeTest, AnOwnOfferIsTakenBackByAClickAndReleaseOrARightClick) {
    Offered(2, 7);
    H().Click(OfferX(2), OfferY(2), Run());
    // The request names the offer's cell, the notice the inventory place from its reference. The
    // offer is still in g_GameData, so the right click can take back the same cell again.
    EXPECT_EQ(H().TakeRequests(), (Requests{{0x07, 0x0A, 2}}));
    EXPECT_EQ(Notices(), (std::vector<std::string>{"1 1 1 7 0 0"}));
    EXPECT_EQ(trade->m_Selected, CTradeWindow::kNone);

    RightWith(OfferX(2), OfferY(2), Run());
    EXPECT_EQ(H().TakeRequests(), (Requests{{0x07, 0x0A, 2}}));
    RightWith(OfferX(3), OfferY(3), Run());
    EXPECT_TRUE(H().TakeRequests().empty());
}

TEST_F(TradeTest, TheMoneyBoxsOkOffersTheAmount) {
    for (const int32_t mode : {12, 15}) {
        Open(mode);
        H().Click(kTx + 100, kTy + 385, Run());
        ASSERT_TRUE(trade->m_pMoney);
        CMoneyInput& box = *trade->m_pMoney;
        const std::u16string amount = u"70000";
        std::copy(amount.begin(), amount.end(), box.m_szAmount);
        box.m_szAmount[amount.size()] = 0;
        box.m_bTyping = 0;
        H().Click(box.m_nX + 57, box.m_nY + 78, Run());
        EXPECT_FALSE(trade->m_pMoney);
        const std::vector<uint8_t> opcode =
            mode == 12 ? std::vector<uint8_t>{0x08, 0x0A} : std::vector<uint8_t>{0x0C, 0x24};
        // 70000 is 0x00011170 and is sent as four bytes, lowest first: 70 11 01 00. The modes
        // differ in the opcode alone.
        EXPECT_EQ(H().TakeRequests(),
                  (Requests{{opcode[0], opcode[1], 0x70, 0x11, 0x01, 0x00}}))
            << mode;
    }
}

TEST_F(TradeTest, CloseEndsTheModeAndDeletionCancelsARunningTrade) {
    Offered(1, 6);
    H().Click(kTx + 170 + 11, kTy + 7 + 11, Run());
    // The click only ends the mode; the window is still there until it is reset below.
    EXPECT_EQ(g_GameData.m_UIMode, 0);
    trade.reset();
    // With a partner set, the trade is cancelled with 2 in the confirm request, and the slot of
    // each open offer is freed: cell 1 came from slot 6.
    EXPECT_EQ(H().TakeRequests(), (Requests{{0x05, 0x0A, 2}}));
    EXPECT_EQ(Notices(), (std::vector<std::string>{"1 1 1 6 0 0"}));

    Open(12);
    g_GameData.m_TradePartnerId = kNoObject;
    trade.reset();
    EXPECT_TRUE(H().TakeRequests().empty());
}

TEST_F(TradeTest, CtrlRightClickAsksTheDetailViewForEitherSide) {
    // The partner's second cell, drawn in the upper grid at y offset 92. The own cell 0 stays
    // empty, and its notice carries -1 in that place.
    g_GameData.m_TradeItems[8 + 1].type = kSword;
    RightWith(kTx + 25 + 39 + 16, kTy + 92 + 16, [this] {
        trade->Draw();
        return 0;
    }, true);
    RightWith(OfferX(0), OfferY(0), [this] {
        trade->Draw();
        return 0;
    }, true);
    EXPECT_EQ(Notices(), (std::vector<std::string>{"37 3 40 1 1 0", "37 3 40 0 -1 0"}));
}

}  // namespace
}  // namespace ui_test
