// The auction window's action codes and what the server's answers do to its lists, read by the
// program's dispatcher into the real window.

#include <string>
#include <vector>

#include "tests/support/hex.h"
#include "tests/ui/trade/auction_fixture.h"

namespace ui_test {
namespace {

using velmor::test::AuctionItem;
using velmor::test::AuctionListAnswer;
using velmor::test::CompletedItemRecord;
using velmor::test::CompletedMoneyRecord;
using velmor::test::ListingRecord;
using velmor::test::PacketWriter;
using velmor::test::SaleRecord;

// Shared by the tests below and constant, so a test that needs other field values changes a copy.
const AuctionItem kSwordItem = velmor::test::AuctionItemOf(kAuctionSword, 1);

class AuctionAnswersTest : public AuctionTest {
protected:
    // Requests recorded during the base set-up are dropped, so a test sees just those it causes
    // itself.
    void SetUp() override {
        AuctionTest::SetUp();
        H().TakeRequests();
    }
    // The completion tab opened and its two lists answered.
    void Completed(const std::vector<std::vector<uint8_t>>& items,
                   const std::vector<std::vector<uint8_t>>& money) {
        // The tab is opened before the answers come in. Whatever requests this causes are thrown
        // away at the end, so that the caller's next look at the requests starts from none.
        auction->SetTab(CAuction::kTabCompletion);
        Answer(0x1C06, AuctionListAnswer(items));
        Answer(0x1C07, AuctionListAnswer(money));
        H().TakeRequests();
    }
    // A take-item answer: success with the market id and an item into (bag, slot).
    void ItemTaken(uint32_t marketId, uint8_t bag, uint8_t slot) {
        // The leading 0 is the success code. The five numbers at the end differ from one another
        // so that a test can tell which of them lands in which place of the bag item.
        PacketWriter w;
        w.U8(0).U32(marketId).U8(bag).U8(slot).U8(kAuctionPotion).U8(1).U8(1).U16(0);
        w.Zeros(24).Text("", 21).Zeros(27).U16(0).U32(1).U32(2).U32(3).U32(4).U32(5);
        Answer(0x1C0C, w);
    }
    // The bytes of a request that carries one market id: opcode, then id, both with the low byte
    // first. Entry(0x1C0C, 3) gives 0C 1C 03 00 00 00.
    static std::vector<uint8_t> Entry(uint16_t opcode, uint32_t id) {
        return {static_cast<uint8_t>(opcode),   static_cast<uint8_t>(opcode >> 8),
                static_cast<uint8_t>(id),       static_cast<uint8_t>(id >> 8),
                static_cast<uint8_t>(id >> 16), static_cast<uint8_t>(id >> 24)};
    }
};

TEST_F(AuctionAnswersTest, EachActionCodeSendsItsRequestOrOpensItsBox) {
    SearchResults({0x0A0B0C0D});
    SelectSearchRow(0);
    struct Case {
        int32_t code;
        std::vector<uint8_t> sent;
        int32_t pending;
    };
    // Codes 7 and 8 share opcode 0x1C03 and differ in the last byte. Only 7 stays pending, because
    // the answer to it has to be treated differently. Code 9 sends the type and type id of the
    // selected item in place of its market id.
    const Case cases[] = {
        {7, {0x03, 0x1C, 0x01}, 7},
        {8, {0x03, 0x1C, 0x02}, 0},
        {9, {0x02, 0x1C, kAuctionSword, 0x01}, 0},
        {13, Entry(0x1C15, 0x0A0B0C0D), 0},
        {16, Entry(0x1C0C, 0x0A0B0C0D), 0},
        {18, Entry(0x1C0D, 0x0A0B0C0D), 0},
        {20, {0x14, 0x1C}, 0},
        {21, Entry(0x1C16, 0x0A0B0C0D), 0},
    };
    for (const Case& c : cases) {
        // Each action leaves requests switched off, and code 7 also leaves itself pending, so both
        // are reset to keep one case from affecting the next.
        auction->m_nPendingAction = 0;
        auction->SetReady(true);
        auction->HandleAction(c.code);
        EXPECT_EQ(H().TakeRequests(), Requests{c.sent}) << "code " << c.code;
        EXPECT_EQ(auction->m_nPendingAction, c.pending) << "code " << c.code;
        EXPECT_FALSE(auction->m_bRequestsAllowed) << "code " << c.code;
    }
}

TEST_F(AuctionAnswersTest, ConfirmedActionsSendOnlyWhileTheSelectionStillHasTheEntry) {
    struct Case {
        int32_t code;
        int32_t box;
        std::vector<uint8_t> sent;
    };
    // Code, message number of the box, and the request expected after OK. The first two send the
    // id of the selected entry, while 22 sends the bare opcode.
    const Case cases[] = {
        {12, 7110, Entry(0x1C0A, 7)},
        {15, 7118, Entry(0x1C09, 7)},
        {22, 7129, {0x17, 0x1C}},
    };
    SystemMessages().Set(7110, u"Buy <i> for <b>?");
    for (const Case& c : cases) {
        SearchResults({7});
        SelectSearchRow(0);
        // Each case starts with one entry in the interest list. It is cleared at the end of the
        // round so that entries do not pile up.
        auction->m_InterestList.push_back(std::make_unique<AUCTION_DATA>());
        auction->HandleAction(c.code);
        ASSERT_NE(auction->m_pMessageBox, nullptr);
        EXPECT_EQ(auction->m_pMessageBox->m_nType, 1) << "OK and Cancel";
        // Until the box is answered the action is only remembered as pending; the request goes out
        // with the OK.
        EXPECT_EQ(auction->m_nPendingAction, c.code);
        AnswerBox();
        EXPECT_EQ(H().TakeRequests(), Requests{c.sent}) << "code " << c.code;
        EXPECT_EQ(auction->m_pMessageBox, nullptr);
        auction->m_InterestList.clear();
    }
    // The buy-now box names the item and its buy-now price with separators.
    SearchResults({7});
    SelectSearchRow(0);
    // The box for entry 7 stays open on purpose while the list is replaced below.
    auction->HandleAction(12);
    EXPECT_STREQ(g_MsgParams.ParamI, "Sword");
    EXPECT_EQ(std::u16string(g_MsgParams.ParamB), u"2,000");

    // The list was refreshed meanwhile: the OK sends nothing.
    SearchResults({8});
    AnswerBox();
    EXPECT_TRUE(H().TakeRequests().empty());
}

TEST_F(AuctionAnswersTest, TakingAnItemNeedsRoomAndMoneyDoesNot) {
    H().Game().FillBag(1).FillBag(2).FillBag(3).FillBag(4).FillBag(5);
    Completed(
        {CompletedItemRecord(3, 0, kLater, velmor::test::AuctionItemOf(kAuctionPotion, 1, 25))},
        {CompletedMoneyRecord(4, 9, 0, 100, 200, kLater)});
    auction->m_nSelectedList = kAuctionCompletedItems;
    auction->m_nSelectedIndex = 0;
    auction->HandleAction(16);
    EXPECT_TRUE(H().TakeRequests().empty());
    EXPECT_EQ(H().TakeChatIds(), std::vector<int32_t>{875});
    // 25 pieces stacking by 10 need three slots.
    g_GameData.m_Bags[1][0].type = 0;
    // Two free slots hold 20 of the 25 pieces, which is still too few. The third slot raises the
    // room to 30 and lets the request go out.
    g_GameData.m_Bags[1][1].type = 0;
    auction->HandleAction(16);
    EXPECT_TRUE(H().TakeRequests().empty());
    g_GameData.m_Bags[1][2].type = 0;
    auction->HandleAction(16);
    EXPECT_EQ(H().TakeRequests(), Requests{Entry(0x1C0C, 3)});

    // The selected index stays 0 and now points into the money list, so the request carries id 4
    // rather than 3.
    auction->m_nSelectedList = kAuctionCompletedMoney;
    auction->HandleAction(18);
    EXPECT_EQ(H().TakeRequests(), Requests{Entry(0x1C0D, 4)});
}

TEST_F(AuctionAnswersTest, AStackSizeOfZeroCountsAsOne) {
    // With a stack size of 0 taken as 1, three pieces need three slots: two free ones are refused
    // and the third is enough. Using the 0 as it is would leave no usable number of pieces per
    // slot.
    g_GameData.m_DataFile.EditItemInfo(kAuctionPotion, 1)->count = 0;
    AUCTION_DATA entry;
    entry.item.type = kAuctionPotion;
    entry.item.typeId = 1;
    entry.item.count = 3;
    H().Game().FillBag(1).FillBag(2).FillBag(3).FillBag(4).FillBag(5);
    g_GameData.m_Bags[1][0].type = 0;
    g_GameData.m_Bags[1][1].type = 0;
    EXPECT_FALSE(CheckInventoryRoom(entry));
    g_GameData.m_Bags[1][2].type = 0;
    EXPECT_TRUE(CheckInventoryRoom(entry));
}

TEST_F(AuctionAnswersTest, RecordsAreReadFieldByFieldAndAShortOneEndsInZeros) {
    // Each field gets a value of its own, so that a field read from the wrong place shows up as a
    // wrong number. The option text is 21 characters, one more than the entry keeps.
    AuctionItem item = kSwordItem;
    item.quality = 0x1234;
    item.lapis = {1, 2, 3, 4, 5, 0x01020304};
    item.count = 9;
    item.option = std::string(21, '7');
    item.tail16 = 0xBEEF;
    item.tail = {11, 12, 13, 14, 15};
    item.dye = {{{1, 21, 22}, {2, 23, 24}, {3, 25, 26}}};
    Answer(0x1C05, AuctionListAnswer({ListingRecord(42, 500, 900, kLater, item)}));
    AuctionList* bids = auction->PresentList(kAuctionBids);
    ASSERT_NE(bids, nullptr);
    ASSERT_EQ(bids->size(), 1u);
    const AUCTION_DATA& e = *bids->front();
    EXPECT_EQ(e.marketId, 42u);
    EXPECT_EQ(e.price, 500u);
    EXPECT_EQ(e.buyNowPrice, 900u);
    EXPECT_EQ(e.deadline, kLater);
    EXPECT_EQ(e.kind, 0);
    EXPECT_EQ(e.item.type, kAuctionSword);
    EXPECT_EQ(e.item.durability, 0x1234);
    EXPECT_EQ(e.item.lapis[5], 0x01020304);
    EXPECT_EQ(e.item.count, 9);
    EXPECT_EQ(std::string(e.item.text), std::string(20, '7')) << "20 bytes kept, then a 0";
    // The 16-bit tail value arrives in value and the five tail numbers in values2. The separate
    // values array is not filled from this record and stays 0.
    EXPECT_EQ(e.item.value, 0xBEEF);
    EXPECT_EQ(e.item.values2[4], 15u);
    EXPECT_EQ(e.item.dye[2].flag, 3);
    EXPECT_EQ(e.item.dye[2].value2, 26u);
    EXPECT_EQ(e.item.values[0], 0u);

    // A completed money entry keeps its two amounts as price and buy-now price.
    auction->SetTab(CAuction::kTabCompletion);
    // The same item is sent again, tail values included, to show which parts of it a money record
    // carries: the count of 9 arrives, the 0xBEEF does not.
    Answer(0x1C07, AuctionListAnswer({CompletedMoneyRecord(50, 42, 1, 9800, 10000, kLater, item)}));
    const AUCTION_DATA& money = *auction->PresentList(kAuctionCompletedMoney)->front();
    EXPECT_EQ(money.marketId, 50u);
    EXPECT_EQ(money.kind, 1);
    EXPECT_EQ(money.price, 9800u);
    EXPECT_EQ(money.buyNowPrice, 10000u);
    EXPECT_EQ(money.item.count, 9);
    EXPECT_EQ(money.item.value, 0) << "no tail in a money record";

    // A sale record cut after 30 bytes.
    std::vector<uint8_t> cut = SaleRecord(77, 1, 2, kLater, item);
    // The id lies within the 30 bytes and survives. The count of 9 and the last lapis lie beyond
    // them and must read as 0, not as leftovers of an earlier record.
    cut.resize(30);
    Answer(0x1C04, PacketWriter().U8(1).Bytes(cut));
    // The new sale is looked up at the end of its list.
    const AUCTION_DATA& sale = *auction->PresentList(kAuctionSales)->back();
    EXPECT_EQ(sale.marketId, 77u);
    EXPECT_EQ(sale.item.count, 0);
    EXPECT_EQ(sale.item.lapis[5], 0);
}

TEST_F(AuctionAnswersTest, APreviousPageComesReversedWithoutEmptyPlaces) {
    // Leaves 7 pending, which is what makes the next 0x1C03 answer count as a previous page.
    auction->HandleAction(7);
    // An id of 0 stands for an empty place. Dropping it and turning 1, 0, 3 round gives 3, 1. The
    // answer also clears the pending action and allows requests again.
    SearchResults({1, 0, 3}, 0x1C03);
    EXPECT_EQ(Ids(kAuctionSearch), (std::vector<uint32_t>{3, 1}));
    EXPECT_EQ(auction->m_nPendingAction, 0);
    EXPECT_TRUE(auction->m_bRequestsAllowed);
    EXPECT_EQ(auction->m_pSearch->previous.m_bEnabled, 1);

    // The same answer with nothing pending is stored as it came, with the empty place kept in the
    // middle.
    auction->HandleAction(8);
    SearchResults({1, 0, 3}, 0x1C03);
    EXPECT_EQ(Ids(kAuctionSearch), (std::vector<uint32_t>{1, 0, 3}));
}

TEST_F(AuctionAnswersTest, ARegisteredStackLeavesTheSlotEmptyOrHoldingTheRest) {
    H().Game().Item(1, 0, kAuctionPotion, 1, 5).Item(1, 1, kAuctionPotion, 1, 5);
    // A successful registration names the bag slot, the number of pieces taken from it and the new
    // money total, followed by the record of the sale. The bag is fixed to 1.
    const auto registered = [&](uint8_t slot, uint8_t count, uint32_t money, uint32_t id) {
        PacketWriter w;
        w.U8(0).U8(1).U8(slot).U8(count).U32(money).Bytes(SaleRecord(id, 600, 900, kLater));
        Answer(0x1C08, w);
    };
    // All five pieces leave slot 0, so its type becomes 0, which marks it as empty.
    registered(0, 5, 4000, 61);
    EXPECT_EQ(g_GameData.m_Bags[1][0].type, 0);
    EXPECT_EQ(g_GameData.m_Money, 4000u);
    // Two of five pieces leave, so three stay. The money is set to the total in the answer, not
    // reduced by a fee worked out here.
    registered(1, 2, 3000, 62);
    EXPECT_EQ(g_GameData.m_Bags[1][1].count, 3);
    EXPECT_EQ(Ids(kAuctionSales), (std::vector<uint32_t>{61, 62}));
    ASSERT_NE(auction->m_pMessageBox, nullptr);

    // A result other than 0 comes without a record, and the list of sales must stay as it is.
    Answer(0x1C08, PacketWriter().U8(3));
    EXPECT_EQ(Ids(kAuctionSales).size(), 2u);
}

TEST_F(AuctionAnswersTest, TakeAllAsksForEachItemAfterThePreviousAnswer) {
    H().Game().FillBag(1).FillBag(2).FillBag(3).FillBag(4).FillBag(5);
    // Exactly as many free slots as there are items, so that each item still has room when its
    // turn comes.
    for (int slot = 0; slot < 3; ++slot) {
        g_GameData.m_Bags[2][slot].type = 0;
    }
    const AuctionItem potion = velmor::test::AuctionItemOf(kAuctionPotion, 1);
    Completed({CompletedItemRecord(1, 0, kLater, potion), CompletedItemRecord(2, 0, kLater, potion),
               CompletedItemRecord(3, 0, kLater, potion)},
              {});
    // Only the first entry is asked for. The following requests are driven by the answers, so a
    // second one at this point would be an error.
    auction->HandleAction(17);
    EXPECT_EQ(H().TakeRequests(), Requests{Entry(0x1C0C, 1)});
    for (uint32_t id = 1; id <= 3; ++id) {
        // The item goes into slot id - 1 of bag 2, filling the three free slots in order.
        ItemTaken(id, 2, static_cast<uint8_t>(id - 1));
        // Between items the next request is already on its way, so requests stay switched off and
        // no box may appear. After the last item there is nothing left to ask for.
        if (id < 3) {
            EXPECT_EQ(H().TakeRequests(), Requests{Entry(0x1C0C, id + 1)});
            EXPECT_FALSE(auction->m_bRequestsAllowed);
            EXPECT_EQ(auction->m_pMessageBox, nullptr);
        }
    }
    EXPECT_TRUE(H().TakeRequests().empty());
    EXPECT_TRUE(Ids(kAuctionCompletedItems).empty());
    ASSERT_NE(auction->m_pMessageBox, nullptr) << "box 7121 once at the end";
    EXPECT_EQ(auction->m_nPendingAction, 0);
    // The fourth and fifth tail values arrive the other way round.
    EXPECT_EQ(g_GameData.m_Bags[2][0].values2[3], 5u);
    EXPECT_EQ(g_GameData.m_Bags[2][0].values2[4], 4u);
}

TEST_F(AuctionAnswersTest, TakeAllStopsQuietlyWhenTheBagsAreFull) {
    H().Game().FillBag(1).FillBag(2).FillBag(3).FillBag(4).FillBag(5);
    // Two free slots for three items: the run has to stop after the second answer.
    g_GameData.m_Bags[2][0].type = 0;
    g_GameData.m_Bags[2][1].type = 0;
    const AuctionItem potion = velmor::test::AuctionItemOf(kAuctionPotion, 1);
    Completed({CompletedItemRecord(1, 0, kLater, potion), CompletedItemRecord(2, 0, kLater, potion),
               CompletedItemRecord(3, 0, kLater, potion)},
              {});
    auction->HandleAction(17);
    H().TakeRequests();
    ItemTaken(1, 2, 0);
    EXPECT_EQ(H().TakeRequests(), Requests{Entry(0x1C0C, 2)});
    // Earlier chat lines are dropped, so the 875 found at the end belongs to the second answer.
    H().TakeChatIds();
    ItemTaken(2, 2, 1);
    EXPECT_TRUE(H().TakeRequests().empty());
    EXPECT_EQ(auction->m_pMessageBox, nullptr);
    // The action is still pending here, unlike after a finished run, which sets it back to 0 and
    // opens the box.
    EXPECT_EQ(auction->m_nPendingAction, 17);
    EXPECT_TRUE(auction->m_bRequestsAllowed) << "nothing more is on its way";
    const std::vector<int32_t> chat = H().TakeChatIds();
    EXPECT_NE(std::find(chat.begin(), chat.end(), 875), chat.end());
}

TEST_F(AuctionAnswersTest, TakeAllMoneyNeedsNoRoom) {
    H().Game().FillBag(1).FillBag(2).FillBag(3).FillBag(4).FillBag(5);
    // The answers carry the new total, and the message shows its difference from the money held
    // before. From 1000 to 1500 that is 500.
    g_GameData.m_Money = 1000;
    Completed({}, {CompletedMoneyRecord(21, 1, 0, 10, 20, kLater),
                   CompletedMoneyRecord(22, 2, 0, 10, 20, kLater)});
    auction->HandleAction(19);
    EXPECT_EQ(H().TakeRequests(), Requests{Entry(0x1C0D, 21)});
    Answer(0x1C0D, PacketWriter().U8(0).U32(21).U32(1500));
    EXPECT_EQ(H().TakeRequests(), Requests{Entry(0x1C0D, 22)});
    EXPECT_EQ(std::u16string(g_MsgParams.ParamB), u"500");
    // A smaller total shows the gain modulo 2^32.
    Answer(0x1C0D, PacketWriter().U8(0).U32(22).U32(1499));
    EXPECT_EQ(std::u16string(g_MsgParams.ParamB), u"4,294,967,295");
    EXPECT_TRUE(H().TakeRequests().empty());
    EXPECT_TRUE(Ids(kAuctionCompletedMoney).empty());
    EXPECT_EQ(auction->m_nPendingAction, 0);
    ASSERT_NE(auction->m_pMessageBox, nullptr);
}

TEST_F(AuctionAnswersTest, NoticesMoveEntriesBetweenTheOwnLists) {
    auction->SetTab(CAuction::kTabCompletion);
    // Two sales with ids of their own, then two bids that share id 13 and can be told apart by
    // their prices, 1 and 3.
    Answer(0x1C04, AuctionListAnswer({SaleRecord(11, 1, 2, kLater, kSwordItem),
                                      SaleRecord(12, 1, 2, kLater, kSwordItem)}));
    Answer(0x1C05, AuctionListAnswer({ListingRecord(13, 1, 2, kLater, kSwordItem),
                                      ListingRecord(13, 3, 4, kLater, kSwordItem)}));
    H().TakeChatIds();

    // The money entry has its own id, 31, and names the sale it belongs to, 11, in its second
    // field. The sale is removed by that second number.
    Answer(0x1C0E, PacketWriter().Bytes(CompletedMoneyRecord(31, 11, 0, 5, 6, kLater, kSwordItem)));
    EXPECT_EQ(Ids(kAuctionSales), std::vector<uint32_t>{12});
    EXPECT_EQ(Ids(kAuctionCompletedMoney), std::vector<uint32_t>{31});
    // An item that comes back keeps its market id, so 12 leaves the sales and turns up under the
    // same number among the completed items.
    Answer(0x1C0F, PacketWriter().Bytes(CompletedItemRecord(12, 1, kLater, kSwordItem)));
    EXPECT_TRUE(Ids(kAuctionSales).empty());
    EXPECT_EQ(Ids(kAuctionCompletedItems), std::vector<uint32_t>{12});
    // Two bids on the same entry: a notice takes the first only.
    Answer(0x1C11, PacketWriter().Bytes(CompletedItemRecord(13, 0, kLater, kSwordItem)));
    EXPECT_EQ(Ids(kAuctionBids), std::vector<uint32_t>{13});
    // Price 3 shows that the first of the two bids was removed and the second kept.
    EXPECT_EQ(auction->PresentList(kAuctionBids)->front()->price, 3u);
    // Each names the item, which the record carries at its own place.
    EXPECT_EQ(H().TakeChatIds(), (std::vector<int32_t>{7130, 7131, 7133}));
    EXPECT_STREQ(g_MsgParams.ParamI, "Sword");
    EXPECT_EQ(auction->m_pMessageBox, nullptr) << "notices open no box";
}

TEST_F(AuctionAnswersTest, ExpiredCompletedEntriesGoOnePerListAndFrameWhileShown) {
    Completed(
        {CompletedItemRecord(1, 0, kPast, kSwordItem), CompletedItemRecord(2, 0, kPast, kSwordItem),
         CompletedItemRecord(3, 0, kLater, kSwordItem)},
        {CompletedMoneyRecord(4, 0, 1, 1, 1, kPast)});
    // One frame drops item 1 and money entry 4, one from each list. Item 2 has expired too but has
    // to wait for another frame.
    auction->Draw();
    EXPECT_EQ(Ids(kAuctionCompletedItems), (std::vector<uint32_t>{2, 3}));
    EXPECT_TRUE(Ids(kAuctionCompletedMoney).empty());
    auction->m_bShown = 0;
    auction->Draw();
    EXPECT_EQ(Ids(kAuctionCompletedItems), (std::vector<uint32_t>{2, 3})) << "hidden: kept";
    auction->m_bShown = 1;
    // The first of these frames drops item 2. The second finds only item 3, whose deadline is
    // still ahead, and leaves it.
    auction->Draw();
    auction->Draw();
    EXPECT_EQ(Ids(kAuctionCompletedItems), std::vector<uint32_t>{3});
}

}  // namespace
}  // namespace ui_test
