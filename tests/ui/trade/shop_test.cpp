// The merchant window: goods pages and cells, purchases by drag and right click with their
// count dialog and confirmation, sales with their refusals, and the inventory's sell road through
// the window manager's hidden shop.

#include "tests/ui/trade/shop_fixture.h"

#include "app/render/cursor.h"
#include "ui/framework/window/window_creators.h"

namespace ui_test {
namespace {

using velmor::test::SameGoods;

// ---- Goods ----

TEST_F(ShopTest, ThirtyGoodsMakeAnEmptySecondPageAndTwentyNineOnePage) {
    struct Case {
        size_t goods;
        int32_t lastPage;
    };
    // The last page is the goods count divided by 30, rounded down: 61 gives 2, 29 gives 0, and
    // exactly 30 already gives 1.
    for (const Case c : {Case{30, 1}, Case{29, 0}, Case{0, 0}, Case{61, 2}}) {
        Goods(0, SameGoods(c.goods, kSword, 1));
        EXPECT_EQ(g_GameData.m_ShopGoodsCount, c.goods);
        EXPECT_EQ(shop->m_nLastPage, c.lastPage) << c.goods;
        H().Idle();
        ShopUpdate();
        // Read after an update on the first page: Next is enabled only where a later page exists,
        // and Prev is disabled on page 0.
        EXPECT_EQ(shop->m_Next.m_bEnabled, c.lastPage > 0 ? 1 : 0) << c.goods;
        EXPECT_EQ(shop->m_Prev.m_bEnabled, 0);
    }
    // The next button of 30 goods leads to a page without goods.
    Goods(0, SameGoods(30, kSword, 1));
    H().Click(kShopX + 145 + 11, kShopY + 267 + 11, [&] { return ShopUpdate(); });
    EXPECT_EQ(shop->m_nPage, 1);
    H().Idle(GoodsX(0), GoodsY(0));
    // The first cell of page 1 stands for goods 30, which is not below the count of 30, so the
    // mouse finds nothing there.
    EXPECT_EQ(shop->GoodsAtMouse(), -1);
    // And no further.
    H().Click(kShopX + 145 + 11, kShopY + 267 + 11, [&] { return ShopUpdate(); });
    EXPECT_EQ(shop->m_nPage, 1);
}

TEST_F(ShopTest, AMerchantOutsideTheRecordsChangesNothing) {
    Goods(7, {{kSword, 1}, {kPotion, 1}});
    // A mark beyond the two goods. If a failed load cleared the records before looking up the
    // merchant, this entry would be lost.
    g_GameData.m_ShopItems[5].type = kHelmet;
    // Both calls must fail before anything is written: the count, the records, the shop kind and
    // the merchant's object id stay those of the first list.
    EXPECT_FALSE(shop->LoadGoods(2, 99));
    EXPECT_FALSE(shop->LoadGoods(0, 99));
    EXPECT_EQ(g_GameData.m_ShopGoodsCount, 2);
    EXPECT_EQ(g_GameData.m_ShopItems[5].type, kHelmet);
    EXPECT_EQ(shop->m_ShopKind, 7);
    EXPECT_EQ(shop->m_NpcObjectId, kNpcObject);
    // A new list clears the records past its goods.
    Goods(0, {{kSword, 1}});
    EXPECT_EQ(g_GameData.m_ShopItems[5].type, 0);
    EXPECT_EQ(g_GameData.m_ShopItems[0].type, kSword);
}

TEST_F(ShopTest, GoodsCellsIncludeTheirEdgesAndStopAtTheCount) {
    Goods(0, SameGoods(9, kSword, 1));
    struct Case {
        int32_t x, y, goods;
    };
    // With six cells in a row, row 1 and column 2 make goods 6 + 2 = 8, the last of the nine.
    const int32_t cx = kShopX + 15 + 39 * 2, cy = kShopY + 71 + 39;  // row 1, column 2
    // Cells repeat every 39 pixels, but only offsets 0 to 32 belong to a cell. Offset 33 is
    // already in the gap, and offset -1 is in the gap before it.
    for (const Case c : {Case{cx, cy, 8}, Case{cx + 32, cy + 32, 8}, Case{cx - 1, cy, -1},
                         Case{cx + 33, cy, -1}, Case{cx, cy + 33, -1},
                         // Goods 9 would lie in the next cell: past the count.
                         Case{cx + 39, cy, -1}, Case{kShopX + 15, kShopY + 71, 0}}) {
        H().Idle(c.x, c.y);
        EXPECT_EQ(shop->GoodsAtMouse(), c.goods) << c.x << "," << c.y;
    }
}

// ---- Buying ----

TEST_F(ShopTest, AStackAsksForACountStartingAtTenOrItsMaximum) {
    Goods(0, {{kPotion, 1}, {kPotion, 2}});
    EXPECT_EQ(RightOnShop(GoodsX(0), GoodsY(0)), 1);
    ASSERT_TRUE(shop->m_pCount);
    EXPECT_EQ(shop->m_pCount->m_nMax, 50);
    // The dialog starts at 10 where the maximum allows it, here 10 of 50.
    EXPECT_EQ(shop->m_pCount->m_nCount, 10);
    CountOk(*shop->m_pCount, 7, [&] { return ShopUpdate(); });
    EXPECT_FALSE(shop->m_pCount);
    // The purchase names the merchant's object, then the goods index 0 and the chosen count 7, and
    // ends with the NPC id.
    EXPECT_EQ(H().TakeRequests(),
              (Requests{Join({{0x02, 0x07}, Le32(kNpcObject), {0, 7}, Le32(kTalkNpcId)})}));

    RightOnShop(GoodsX(1), GoodsY(1));
    ASSERT_TRUE(shop->m_pCount);
    // This potion's maximum is below 10, so the count starts at that maximum instead.
    EXPECT_EQ(shop->m_pCount->m_nCount, 5);
    CountCancel(*shop->m_pCount, [&] { return ShopUpdate(); });
    EXPECT_FALSE(shop->m_pCount);
    EXPECT_TRUE(H().TakeRequests().empty());
}

TEST_F(ShopTest, ASingleItemIsConfirmedWithItsNameAndBoughtOnce) {
    // The message gets its own text so that the test can see <b> replaced by the item's name.
    SystemMessages().Set(10089, u"Buy <b>?");
    Goods(0, {{kPotion, 1}, {kSword, 1}});
    RightOnShop(GoodsX(1), GoodsY(1));
    ASSERT_TRUE(shop->m_pConfirm);
    EXPECT_EQ(BoxText(*shop->m_pConfirm), "Buy Sword?");
    // While the box is open the shop takes every input and starts nothing else.
    EXPECT_EQ(RightOnShop(GoodsX(0), GoodsY(0)), 1);
    EXPECT_FALSE(shop->m_pCount);
    BoxOk(*shop->m_pConfirm, [&] { return ShopUpdate(); });
    EXPECT_FALSE(shop->m_pConfirm);
    // Goods index 1 and count 1: a single item needs no count dialog. The right click made on the
    // potion meanwhile has left no request behind.
    EXPECT_EQ(H().TakeRequests(),
              (Requests{Join({{0x02, 0x07}, Le32(kNpcObject), {1, 1}, Le32(kTalkNpcId)})}));
    // Cancelled: nothing.
    RightOnShop(GoodsX(1), GoodsY(1));
    BoxCancel(*shop->m_pConfirm, [&] { return ShopUpdate(); });
    EXPECT_TRUE(H().TakeRequests().empty());
}

TEST_F(ShopTest, ARideOfAnotherCountryIsRefusedForTheRace) {
    struct Case {
        uint8_t country, race;
        bool admitted;
    };
    // Race 0 is admitted for country 0, race 1 for countries 1 and 2, race 2 for country 4 and
    // race 3 for countries 3 and 5. Country 9 does not refuse race 2.
    for (const Case c : {Case{0, 0, true}, Case{0, 1, false}, Case{1, 1, true}, Case{2, 1, true},
                         Case{2, 2, false}, Case{3, 3, true}, Case{4, 2, true}, Case{4, 3, false},
                         Case{5, 3, true}, Case{5, 0, false}, Case{9, 2, true}}) {
        // The country is changed in the item information itself, so every case sets both it and
        // the race before the click.
        g_GameData.m_DataFile.EditItemInfo(kMount, 1)->country = c.country;
        g_GameData.m_Race = c.race;
        Goods(0, {{kMount, 1}});
        // Emptied for each case, so that the single line expected below is this case's refusal.
        H().chat.clear();
        RightOnShop(GoodsX(0), GoodsY(0));
        EXPECT_EQ(static_cast<bool>(shop->m_pConfirm), c.admitted)
            << int{c.country} << " " << int{c.race};
        if (!c.admitted) {
            ASSERT_EQ(H().chat.size(), 1u);
            EXPECT_EQ(H().chat[0].id, 456);
            EXPECT_EQ(H().chat[0].type, 5);
        }
        // An open box takes all the shop's input, so one left over from an admitted case would
        // block the next click.
        shop->m_pConfirm.reset();
    }
    // No box was ever confirmed, so even the admitted cases send nothing.
    EXPECT_TRUE(H().TakeRequests().empty());
}

TEST_F(ShopTest, ExchangeShopsBuyWithTheShortRequest) {
    for (const uint8_t kind : {50, 51}) {
        Goods(kind, {{kPotion, 1}});
        RightOnShop(GoodsX(0), GoodsY(0));
        ASSERT_TRUE(shop->m_pCount);
        CountOk(*shop->m_pCount, 3, [&] { return ShopUpdate(); });
        // Kinds 50 and 51 use another request code, and the message ends after the goods index and
        // the count, without the NPC id.
        EXPECT_EQ(H().TakeRequests(), (Requests{Join({{0x05, 0x07}, Le32(kNpcObject), {0, 3}})}));
    }
}

TEST_F(ShopTest, AGoodsIconDroppedOnTheInventoryBuysAndOnTheShopDoesNothing) {
    Goods(0, {{kSword, 1}, {kPotion, 1}});
    // The press starts the drag and shows the buying cursor.
    H().Frame(GoodsX(1), GoodsY(1), kButtonPressed, kButtonUp);
    EXPECT_EQ(ShopUpdate(), 1);
    // m_DragGoods holds the index of the dragged goods, and 255 while nothing is dragged.
    EXPECT_EQ(shop->m_DragGoods, 1);
    // Away from the cells (a goods tooltip puts the arrow back).
    H().Idle(kShopX + 5, kShopY + 300);
    // The cursor is chosen while drawing, so Draw has to run before g_Cursor is read.
    shop->Draw();
    EXPECT_EQ(g_Cursor.m_nKind, kCursorBuyDrag);

    // Released on the shop: the drag ends, nothing is asked.
    H().Frame(GoodsX(4), GoodsY(4), kButtonReleased, kButtonPressed);
    // False because the mouse is not over the inventory, yet the release still ends the drag.
    EXPECT_FALSE(shop->HandleGoodsDrop(sheet.get()));
    EXPECT_EQ(shop->m_DragGoods, 255);
    // Only the next Draw puts the normal cursor back.
    shop->Draw();
    EXPECT_EQ(g_Cursor.m_nKind, kCursorNormal);
    EXPECT_FALSE(shop->m_pCount || shop->m_pConfirm);

    // Released on the inventory's grid: the count dialog of the stack.
    H().Frame(GoodsX(1), GoodsY(1), kButtonPressed, kButtonUp);
    ShopUpdate();
    // No shop update runs on this release frame. The drop handler gets it directly, as in the case
    // above.
    H().Frame(CellX(7), CellY(7), kButtonReleased, kButtonPressed);
    EXPECT_TRUE(shop->HandleGoodsDrop(sheet.get()));
    ASSERT_TRUE(shop->m_pCount);
    // The drop asks with the same maximum as a right click on this potion.
    EXPECT_EQ(shop->m_pCount->m_nMax, 50);
    EXPECT_EQ(shop->m_DragGoods, 255);
}

TEST_F(ShopTest, GoodsWithoutItemInformationCannotBeBought) {
    Goods(0, {{kSword, 9}});
    // The click is not even taken: 0, where a click that opens a dialog returns 1.
    EXPECT_EQ(RightOnShop(GoodsX(0), GoodsY(0)), 0);
    EXPECT_FALSE(shop->m_pCount || shop->m_pConfirm);
    // An empty cell does nothing either.
    RightOnShop(GoodsX(3), GoodsY(3));
    EXPECT_FALSE(shop->m_pCount || shop->m_pConfirm);
    EXPECT_TRUE(H().TakeRequests().empty());
}

// ---- Selling ----

TEST_F(ShopTest, SellingAStackAsksForTheCountStartingAtTheStack) {
    Goods(0, {{kSword, 1}});
    H().Game().Item(1, 4, kPotion, 1, 7);
    // The release is over the shop's goods cells, which is where an inventory item has to be
    // dropped to be sold.
    H().Frame(GoodsX(0), GoodsY(0), kButtonReleased, kButtonPressed);
    EXPECT_TRUE(shop->HandleInventoryDrop(1, 4));
    ASSERT_TRUE(shop->m_pCount);
    EXPECT_EQ(shop->m_pCount->m_nMax, 7);
    // Selling proposes the whole stack of 7, while buying starts at 10 or less.
    EXPECT_EQ(shop->m_pCount->m_nCount, 7);
    CountOk(*shop->m_pCount, 3, [&] { return ShopUpdate(); });
    // Bag 1, slot 4 and the chosen count 3, followed by the merchant's object id and the NPC id.
    EXPECT_EQ(H().TakeRequests(),
              (Requests{Join({{0x03, 0x07, 1, 4, 3}, Le32(kNpcObject), Le32(kTalkNpcId)})}));
}

TEST_F(ShopTest, SingleItemsAreConfirmedByTheirKindsMessageAndPotionsSoldAtOnce) {
    Goods(0, {{kSword, 1}});
    H().Game()
        .Item(1, 0, kSword, 1)
        .Item(1, 1, kSpecialMoney, 1)
        .Item(1, 2, kConsumable, 1)
        .Item(1, 3, kPotion, 1, 1);
    struct Case {
        uint8_t slot;
        const char* text;
    };
    // The kind of item picks the question: 860 for the sword, 916 for special money and 10088 for
    // the consumable.
    for (const Case c : {Case{0, "T860"}, Case{1, "T916"}, Case{2, "T10088"}}) {
        // The notice carries the bag in its third value and the slot in its fourth.
        shop->OnNotice({32, 2, 1, c.slot, 0, 0, 0});
        ASSERT_TRUE(shop->m_pConfirm);
        EXPECT_EQ(BoxText(*shop->m_pConfirm), c.text);
        BoxOk(*shop->m_pConfirm, [&] { return ShopUpdate(); });
        // Taking the requests in every round also empties them, so the size of 1 checked further
        // down counts the potion's sale alone.
        EXPECT_EQ(
            H().TakeRequests(),
            (Requests{Join({{0x03, 0x07, 1, c.slot, 1}, Le32(kNpcObject), Le32(kTalkNpcId)})}));
    }
    // Group 25 goes without a question.
    shop->OnNotice({32, 2, 1, 3, 0, 0, 0});
    EXPECT_FALSE(shop->m_pConfirm);
    EXPECT_EQ(H().TakeRequests().size(), 1u);
    // Equipment and "no slot" are not sold from a notice.
    shop->OnNotice({32, 2, 0, 3, 0, 0, 0});
    shop->OnNotice({32, 2, 1, 255, 0, 0, 0});
    EXPECT_FALSE(shop->m_pConfirm);
}

TEST_F(ShopTest, AnOpenConfirmationKeepsTheFirstPendingItem) {
    Goods(0, {{kSword, 1}});
    H().Game().Item(1, 0, kSword, 1).Item(1, 1, kConsumable, 1);
    shop->OnNotice({32, 2, 1, 0, 0, 0, 0});
    // Ignored, because the first notice's box is still open.
    shop->OnNotice({32, 2, 1, 1, 0, 0, 0});
    // Nor does a purchase take the box over.
    EXPECT_TRUE(shop->BeginBuy(0));
    ASSERT_TRUE(shop->m_pConfirm);
    EXPECT_EQ(BoxText(*shop->m_pConfirm), "T860");
    BoxOk(*shop->m_pConfirm, [&] { return ShopUpdate(); });
    // The sword of slot 0 is sold. Had the second notice replaced the pending item, OK on the
    // sword's question would have sold the consumable in slot 1.
    EXPECT_EQ(H().TakeRequests(),
              (Requests{Join({{0x03, 0x07, 1, 0, 1}, Le32(kNpcObject), Le32(kTalkNpcId)})}));
}

TEST_F(ShopTest, EachShopKindSellsOnlyItsOwnKindOfItem) {
    // Slot 2 holds a sword of type id 9, which has no item information.
    H().Game().Item(1, 0, kGeneItem, 1).Item(1, 1, kSword, 1).Item(1, 2, kSword, 9);
    struct Case {
        uint8_t kind, slot;
        bool sold;
        std::vector<uint8_t> head;
    };
    // Kinds 50 and 51 take the gene item and refuse both the sword and the unknown item. The
    // ordinary shop refuses the gene item and takes the other two.
    for (const Case& c :
         {Case{50, 0, true, {0x06, 0x07, 1, 0, 2}}, Case{51, 0, true, {0x06, 0x07, 1, 0, 2}},
          Case{50, 1, false, {}}, Case{51, 2, false, {}}, Case{0, 0, false, {}},
          Case{0, 1, true, {0x03, 0x07, 1, 1, 2}},
          // Without item information the ordinary shop takes it.
          Case{0, 2, true, {0x03, 0x07, 1, 2, 2}}}) {
        Goods(c.kind, {{kSword, 1}});
        H().chat.clear();
        // Called directly, so no dialog or confirmation comes between and the count of 2 goes
        // straight into the request.
        shop->SendSell(1, c.slot, 2);
        const Requests sent = H().TakeRequests();
        if (c.sold) {
            ASSERT_EQ(sent.size(), 1u) << int{c.kind} << " " << int{c.slot};
            // The ordinary shop's request ends with the object id and the NPC id, the exchange
            // shops' with the object id alone.
            const std::vector<uint8_t> tail =
                c.kind == 0 ? Join({Le32(kNpcObject), Le32(kTalkNpcId)}) : Le32(kNpcObject);
            EXPECT_EQ(sent[0], Join({c.head, tail}));
            EXPECT_TRUE(H().chat.empty());
        } else {
            EXPECT_TRUE(sent.empty()) << int{c.kind} << " " << int{c.slot};
            // A refused sale is reported in exactly one chat line, message 10434.
            ASSERT_EQ(H().chat.size(), 1u);
            EXPECT_EQ(H().chat[0].id, 10434);
        }
    }
}

// ---- The shop's own buttons and the world ----

TEST_F(ShopTest, CloseEndsTheConversationAndTheSellButtonOpensTheList) {
    Goods(0, {{kSword, 1}});
    // Any mode other than 0 would do: it lets the close button's reset to 0 be seen at the end.
    g_GameData.m_UIMode = 100;
    EXPECT_EQ(H().Click(kShopX + 90 + 10, kShopY + 309 + 10, [&] { return ShopUpdate(); }), 1);
    EXPECT_EQ(shop->m_Sell.m_bShown, 1);
    // The list opens 20 pixels to the right of and below the shop's corner.
    EXPECT_EQ(shop->m_Sell.m_nX, kShopX + 20);
    EXPECT_EQ(shop->m_Sell.m_nY, kShopY + 20);
    // The world sees the shop and its open list under the mouse.
    EXPECT_TRUE(shop->UnderMouse(kShopX + 100, kShopY + 340));
    EXPECT_FALSE(shop->UnderMouse(kShopX - 5, kShopY + 5));
    // With the shop hidden, only the open list can still cover the first point. (260, 5) lies
    // above the list, which starts at y 20.
    shop->m_bShown = 0;
    EXPECT_TRUE(shop->UnderMouse(kShopX + 100, kShopY + 340));
    EXPECT_FALSE(shop->UnderMouse(kShopX + 260, kShopY + 5));
    shop->m_bShown = 1;
    shop->CloseSellWindow();
    // The shop is shown again and the list closed. x 260 is beyond the shop's right edge.
    EXPECT_FALSE(shop->UnderMouse(kShopX + 260, kShopY + 5));

    EXPECT_EQ(H().Click(kShopX + 227 + 11, kShopY + 9 + 11, [&] { return ShopUpdate(); }), 1);
    EXPECT_EQ(g_GameData.m_UIMode, 0);
}

TEST_F(ShopTest, TheInventorysSellButtonSellsThroughTheHiddenShop) {
    // The window manager's shop as the inventory finds it: made by the registered creator.
    CWindowCreators::Get().Register(WindowClass::Shop,
                                    [](int32_t) { return std::make_unique<CShopWindow>(); });
    // CreateAs hands the window over as a CShop, and the cast below gives the test access to the
    // members of CShopWindow.
    std::unique_ptr<CShop> hidden = CWindowCreators::Get().CreateAs<CShop>(WindowClass::Shop);
    // The creators are global, so the registration is removed before other tests can meet it.
    CWindowCreators::Get().Reset();
    auto* remote = dynamic_cast<CShopWindow*>(hidden.get());
    ASSERT_NE(remote, nullptr);
    remote->m_bShown = 0;
    // A plain pointer: hidden keeps the ownership, so the entry has to be erased before the end of
    // the test destroys the window.
    windows.extra[32] = remote;
    // No merchant records are loaded: selling from the inventory must work without a goods list.
    ASSERT_TRUE(velmor::test::LoadMerchants(g_GameData.m_NpcFile, {}));
    H().Game().Item(1, 2, kSword, 1).Item(1, 3, kPotion, 1, 20);

    H().Click(kX + 19 + 12, kY + 226 + 12, [&] { return Update(); });
    EXPECT_EQ(remote->m_bSellOnly, 1);
    // The shop window itself stays hidden and only its sell list appears.
    EXPECT_EQ(remote->m_bShown, 0);
    EXPECT_EQ(remote->m_NpcObjectId, CShopWindow::kInventoryMerchant);
    ASSERT_EQ(remote->m_Sell.m_bShown, 1);
    // The centre of the list's first cell, worked out as in the sell list's tests.
    const int32_t listX = remote->m_Sell.m_nX + 18 + 16, listY = remote->m_Sell.m_nY + 42 + 16;

    // The sword dragged from the grid onto the list is listed, and dimmed in the inventory.
    Drag(CellX(2), CellY(2), listX, listY);
    ASSERT_NE(remote->m_Sell.FindEntry(1, 2), nullptr);
    EXPECT_TRUE(remote->SellListHolds(1, 2));
    // 255 means that the inventory no longer holds a pick, so the drop has ended the drag.
    EXPECT_EQ(sheet->m_DragSlot, 255);

    // OK asks once for the whole list; confirming sells to the inventory's merchant.
    CShopSellBridge& list = remote->m_Sell;
    // The hidden shop's Update must still run its list, or the click on OK would go nowhere.
    H().Click(list.m_nX + 40 + 10, list.m_nY + 280 + 10, [&] { return remote->Update(); });
    ASSERT_TRUE(list.m_pSellConfirm);
    BoxOk(*list.m_pSellConfirm, [&] { return remote->Update(); });
    // Only the listed sword is sold, not the potions in slot 3. 431 is the value of
    // kInventoryMerchant and takes the place of a real NPC's object id.
    EXPECT_EQ(H().TakeRequests(),
              (Requests{Join({{0x03, 0x07, 1, 2, 1}, Le32(431), Le32(kTalkNpcId)})}));
    EXPECT_TRUE(list.m_Entries.empty());
    windows.extra.erase(32);
}

}  // namespace
}  // namespace ui_test
