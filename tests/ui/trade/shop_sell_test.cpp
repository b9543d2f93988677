// The shop's sell list: drops and right clicks with their count dialog and the special-money
// question, counts replaced in place, the 30-entry limit, the total, entries dragged out, slots
// emptied meanwhile and the sale of the whole list.

#include "tests/ui/trade/shop_fixture.h"

namespace ui_test {
namespace {

// The list under test is the shop's own m_Sell. Most tests run its Update directly, so that only
// the list reacts to a frame, not the goods window around it.
class ShopSellTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        Goods(0, {{kSword, 1}});
        shop->OpenSellWindow();
        // The list finds the inventory through this callback. Without it here, drops and right
        // clicks would not look at the fixture's sheet.
        list().m_FindInventory = [this] { return static_cast<CSheetItem*>(sheet.get()); };
    }

    CShopSellBridge& list() { return shop->m_Sell; }
    int32_t ListUpdate() { return list().Update(); }
    // The centre of list cell i.
    int32_t EntryX(int i) { return list().m_nX + 18 + 38 * (i % 6) + 16; }
    // Cells lie 38 pixels apart, six in a row: entry 7 is column 1 of row 1, so its centre is at
    // m_nX + 72, m_nY + 96.
    int32_t EntryY(int i) { return list().m_nY + 42 + 38 * (i / 6) + 16; }
    // The inventory's item at (1, slot) released over the list's first cell.
    bool DropOnList(uint8_t slot) {
        // Released now and pressed in the previous frame is the edge a drop needs. DropItem reads
        // it from this frame, so the frame must come first.
        H().Frame(EntryX(0), EntryY(0), kButtonReleased, kButtonPressed);
        return list().DropItem(1, slot);
    }
    // The frame only places the mouse with the left button up. The right press is then written
    // into g_Input as a change from up to pressed, and the list's Update alone runs on it.
    int32_t RightOnInventory(uint8_t slot) {
        H().Frame(CellX(slot), CellY(slot), kButtonUp, kButtonUp);
        g_Input.m_nRButton = kButtonPressed;
        g_Input.m_nPrevRButton = kButtonUp;
        const int32_t result = ListUpdate();
        NoRight();
        return result;
    }
    // Returns 0 for a place that is not listed.
    uint8_t CountOf(uint8_t slot) {
        const CShopSellBridge::ENTRY* entry = list().FindEntry(1, slot);
        return entry != nullptr ? entry->count : 0;
    }
};

TEST_F(ShopSellTest, ADroppedStackIsListedWholeAndTheCountReplacesIt) {
    H().Game().Item(1, 3, kPotion, 1, 20);
    ASSERT_TRUE(DropOnList(3));
    EXPECT_EQ(CountOf(3), 20);
    ASSERT_TRUE(list().m_pCount);
    EXPECT_EQ(list().m_pCount->m_nCount, 20);
    // The list's Update also runs its count dialog, so the helper has to be given that update to
    // deliver the OK.
    CountOk(*list().m_pCount, 5, [&] { return ListUpdate(); });
    EXPECT_EQ(CountOf(3), 5);

    // Dropped again and cancelled: the whole stack stays listed, once.
    ASSERT_TRUE(DropOnList(3));
    CountCancel(*list().m_pCount, [&] { return ListUpdate(); });
    EXPECT_FALSE(list().m_pCount);
    // Back at 20, not at the 5 chosen before: the new drop lists the whole stack again and
    // cancelling does not restore the earlier count.
    EXPECT_EQ(CountOf(3), 20);
    EXPECT_EQ(list().m_Entries.size(), 1u);
}

TEST_F(ShopSellTest, DropsOutsideTheListEquipmentAndNoSlotAreNotTaken) {
    H().Game().Item(1, 3, kSword, 1);
    // Five rows of 38 pixels starting at 42 end at 232, so 250 is below the last cell.
    H().Frame(EntryX(0), list().m_nY + 250, kButtonReleased, kButtonPressed);
    EXPECT_FALSE(list().DropItem(1, 3));
    H().Frame(EntryX(0), EntryY(0), kButtonReleased, kButtonPressed);
    // The mouse is now over a cell, so the bag alone (0, equipment) and then the slot alone (255,
    // none) cause the refusal.
    EXPECT_FALSE(list().DropItem(0, 3));
    EXPECT_FALSE(list().DropItem(1, 255));
    // The same place without a release edge: the button was already up in the previous frame.
    H().Frame(EntryX(0), EntryY(0), kButtonUp, kButtonUp);
    EXPECT_FALSE(list().DropItem(1, 3));
    EXPECT_TRUE(list().m_Entries.empty());
}

TEST_F(ShopSellTest, ARightClickedStackIsListedOnlyWhenACountReturns) {
    H().Game().Item(1, 3, kPotion, 1, 20).Item(1, 4, kSword, 1);
    RightOnInventory(3);
    // Unlike a drop, which lists the stack before asking, a right click lists nothing until the
    // dialog returns a count.
    EXPECT_EQ(list().FindEntry(1, 3), nullptr);
    ASSERT_TRUE(list().m_pCount);
    EXPECT_EQ(list().m_pCount->m_nCount, 20);
    CountCancel(*list().m_pCount, [&] { return ListUpdate(); });
    EXPECT_EQ(list().FindEntry(1, 3), nullptr);

    RightOnInventory(3);
    CountOk(*list().m_pCount, 8, [&] { return ListUpdate(); });
    EXPECT_EQ(CountOf(3), 8);
    // A single item is listed at once.
    RightOnInventory(4);
    EXPECT_EQ(CountOf(4), 1);
    // Right-clicking a listed entry takes it off (through the shop, which updates its list).
    EXPECT_EQ(RightOnShop(EntryX(0), EntryY(0)), 1);
    // Slot 3 was listed first and so lay in cell 0. The sword listed after it must stay.
    EXPECT_EQ(list().FindEntry(1, 3), nullptr);
    EXPECT_NE(list().FindEntry(1, 4), nullptr);
}

TEST_F(ShopSellTest, SpecialMoneyItemsAreAskedAboutFirst) {
    H().Game().Item(1, 5, kSpecialMoney, 1);
    RightOnInventory(5);
    ASSERT_TRUE(list().m_pSpecialConfirm);
    EXPECT_EQ(BoxText(*list().m_pSpecialConfirm), "T916");
    EXPECT_EQ(list().FindEntry(1, 5), nullptr);
    BoxCancel(*list().m_pSpecialConfirm, [&] { return ListUpdate(); });
    EXPECT_EQ(list().FindEntry(1, 5), nullptr);
    // The cancelled question leaves nothing pending, so the same item can be asked about again.
    RightOnInventory(5);
    BoxOk(*list().m_pSpecialConfirm, [&] { return ListUpdate(); });
    EXPECT_FALSE(list().m_pSpecialConfirm);
    EXPECT_EQ(CountOf(5), 1);
}

TEST_F(ShopSellTest, AListedPlaceKeepsOneEntryAndTheThirtyFirstIsIgnored) {
    for (uint8_t i = 0; i < 24; ++i) {
        list().AddEntry(1, i, 1);
    }
    // 24 entries and these 7 make 31 calls. The last one, bag 2 slot 6, finds 30 entries and is
    // dropped.
    for (uint8_t i = 0; i < 7; ++i) {
        list().AddEntry(2, i, 2);
    }
    EXPECT_EQ(list().m_Entries.size(), 30u);
    EXPECT_EQ(list().FindEntry(2, 6), nullptr);
    // A full list still accepts a new count for a place it already holds. The entry keeps its
    // position, index 3.
    list().AddEntry(1, 3, 9);
    EXPECT_EQ(list().m_Entries.size(), 30u);
    EXPECT_EQ(list().m_Entries[3].count, 9);
}

TEST_F(ShopSellTest, TheTotalCountsOnlyOrdinaryAndSpecialMoney) {
    EXPECT_EQ(list().TotalPrice(), 0u);
    H().Game()
        .Item(1, 0, kPotion, 1, 20)    // sell 7
        .Item(1, 1, kSpecialMoney, 1)  // money type 2, sell 1000
        .Item(1, 2, kHelmet, 1)        // money type 1: not counted
        .Item(1, 3, kSword, 1);        // sell 100
    // The total uses the entry's count, 4, not the 20 in the stack.
    list().AddEntry(1, 0, 4);
    list().AddEntry(1, 1, 1);
    list().AddEntry(1, 2, 1);
    list().AddEntry(1, 3, 1);
    // 28 + 1000 + 100 = 1128. The helmet is listed but adds nothing.
    EXPECT_EQ(list().TotalPrice(), 4u * 7 + 1000 + 100);
}

TEST_F(ShopSellTest, OkOnAnEmptyListAsksAndSendsNothing) {
    // The OK button starts at (40, 280) in the list window.
    H().Click(list().m_nX + 40 + 10, list().m_nY + 280 + 10, [&] { return ListUpdate(); });
    ASSERT_TRUE(list().m_pSellConfirm);
    EXPECT_EQ(BoxText(*list().m_pSellConfirm), "T860");
    BoxOk(*list().m_pSellConfirm, [&] { return ListUpdate(); });
    EXPECT_FALSE(list().m_pSellConfirm);
    EXPECT_TRUE(H().TakeRequests().empty());
}

TEST_F(ShopSellTest, SellingSkipsSlotsEmptiedMeanwhileAndEmptiesTheList) {
    H().Game().Item(1, 0, kSword, 1).Item(1, 1, kSword, 1).Item(1, 2, kPotion, 1, 9);
    list().AddEntry(1, 0, 1);
    list().AddEntry(1, 1, 1);
    list().AddEntry(1, 2, 4);
    // No Update runs between this and the sale, so the entry is still listed and SellAll itself
    // has to notice the empty slot.
    g_GameData.m_Bags[1][1].Clear();
    list().SellAll();
    // One request for each remaining entry, in list order: bag, slot and the listed count, then
    // the merchant's object and NPC ids.
    EXPECT_EQ(H().TakeRequests(),
              (Requests{Join({{0x03, 0x07, 1, 0, 1}, Le32(kNpcObject), Le32(kTalkNpcId)}),
                        Join({{0x03, 0x07, 1, 2, 4}, Le32(kNpcObject), Le32(kTalkNpcId)})}));
    EXPECT_TRUE(list().m_Entries.empty());
}

TEST_F(ShopSellTest, EmptiedSlotsDropOutAndDraggedEntriesLeaveOutsideTheWindow) {
    H().Game().Item(1, 0, kSword, 1).Item(1, 1, kSword, 1).Item(1, 2, kSword, 1);
    list().AddEntry(1, 0, 1);
    list().AddEntry(1, 1, 1);
    list().AddEntry(1, 2, 1);
    g_GameData.m_Bags[1][0].Clear();
    H().Idle();
    // The update removes the entry of the emptied slot and the later ones move up, so slot 1 is
    // now entry 0.
    ListUpdate();
    ASSERT_EQ(list().m_Entries.size(), 2u);
    EXPECT_EQ(list().m_Entries[0].slot, 1);

    // Released inside the window: kept.
    H().Frame(EntryX(0), EntryY(0), kButtonPressed, kButtonUp);
    ListUpdate();
    EXPECT_EQ(list().m_nSelected, 0);
    // Cell 4 is in the first row and empty, but still inside the window.
    H().Frame(EntryX(4), EntryY(4), kButtonReleased, kButtonPressed);
    ListUpdate();
    EXPECT_EQ(list().m_Entries.size(), 2u);
    // Released outside: removed.
    H().Frame(EntryX(1), EntryY(1), kButtonPressed, kButtonUp);
    ListUpdate();
    // Cell 1 holds slot 2. The release lies 30 pixels left of the window, so this entry goes and
    // slot 1 stays.
    H().Frame(list().m_nX - 30, EntryY(1), kButtonReleased, kButtonPressed);
    ListUpdate();
    ASSERT_EQ(list().m_Entries.size(), 1u);
    EXPECT_EQ(list().m_Entries[0].slot, 1);
}

TEST_F(ShopSellTest, CancelAndCloseHideTheListAndEmptyIt) {
    H().Game().Item(1, 0, kSword, 1);
    for (const int32_t x : {160 + 10, 226 + 11}) {
        // Each round hides the list, so it is opened again for the other button.
        shop->OpenSellWindow();
        list().AddEntry(1, 0, 1);
        // x 170 belongs to Cancel at the bottom, x 237 to the close button at the top.
        const int32_t y = x == 170 ? 280 + 10 : 4 + 11;
        EXPECT_EQ(H().Click(list().m_nX + x, list().m_nY + y, [&] { return ListUpdate(); }), 1);
        EXPECT_EQ(list().m_bShown, 0);
        EXPECT_TRUE(list().m_Entries.empty());
    }
}

}  // namespace
}  // namespace ui_test
