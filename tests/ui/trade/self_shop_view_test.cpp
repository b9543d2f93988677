/*
 * Checks the window in which a player looks at another character's stall and buys from it. The
 * fixture places a seller in the world, fills two cells of the viewed stall and opens the window
 * beside the inventory. A purchase runs from a right click, or a pick released over an inventory
 * slot, through a count dialog for stacks to a confirm box, and only its OK sends the request. The
 * remaining tests cover the ways the window closes and the copy of a cell made for the tooltip.
 */
#include "ui/trade/self_shop_view.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tables/text/msg_params.h"
#include "tables/text/text_convert.h"
#include "tests/ui/trade/stall_fixture.h"
#include "ui/framework/window/item_tooltip.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/trade/get_count.h"

namespace ui_test {
namespace {

constexpr uint32_t kSeller = 0x0A0B0C0D;

class SelfShopViewTest : public StallTest {
protected:
    void SetUp() override {
        StallTest::SetUp();
        g_GameData.m_DataFile.EditItemInfo(kSword, 1)->name = "Blade";
        seller = new CCharacter();
        seller->objectId = kSeller;
        // The window finds the seller by object id, so the id in the map has to match
        // m_StallViewOwner. The fixture keeps the pointer only to move the seller about.
        g_WorldMgr.characters.Set(kSeller, seller);
        g_GameData.m_StallViewOwner = kSeller;
        Offer(0, kSword, 1, 1, 1234567);
        Offer(1, kPotion, 1, 7, 1000);
        view = std::make_unique<CSelfShopViewWindow>();
        view->m_nX = kWx;
        view->m_nY = kWy;
        view->Open();
    }
    void TearDown() override {
        if (view) {
            // Marks the close as already sent, so that the destructor adds no request of its own
            // during the teardown.
            view->m_bClosing = 1;
        }
        view.reset();
        g_WorldMgr.characters.Erase(kSeller);
        StallTest::TearDown();
    }

    static void Offer(uint8_t cell, uint8_t type, uint8_t typeId, uint8_t count, uint32_t price) {
        CGameData::STALL_ITEM& item = g_GameData.m_StallViewItems[cell];
        // Clears the whole record first, so values and text from an earlier offer cannot remain in
        // the cell.
        item = {};
        item.type = type;
        item.typeId = typeId;
        item.count = count;
        item.price = price;
    }
    int32_t Update() { return view->UpdateWith(sheet.get()); }
    std::function<int32_t()> Updater() {
        return [this] { return Update(); };
    }
    std::string ParamB() {
        char text[64] = {};
        WideToAnsi(text, sizeof text, g_MsgParams.ParamB);
        return text;
    }

    CCharacter* seller = nullptr;
    std::unique_ptr<CSelfShopViewWindow> view;
};

// The limit is on the straight distance over both axes. An offset of 8 on one axis would pass, but
// 8 on both gives the root of 128, about 11.3, which is more than 11.
TEST_F(SelfShopViewTest, TooFarFromTheSellerClosesAtOnceWithOneRequest) {
    seller->position[0] = 11.0f;
    EXPECT_EQ(Update(), 0) << "exactly 11 units is near enough";
    EXPECT_TRUE(H().TakeRequests().empty());
    seller->position[0] = 8.0f;
    seller->position[2] = 8.0f;
    EXPECT_EQ(Update(), 2);
    EXPECT_EQ(H().TakeRequests(), (Requests{{0x0A, 0x23}}));
    view.reset();
    EXPECT_TRUE(H().TakeRequests().empty()) << "the destructor does not repeat it";
}

TEST_F(SelfShopViewTest, TheServersEndAndTheSellersLeaveClose) {
    // The first flag is reported with message 447 and reset by the update, the second closes
    // without a word. Both give result 2.
    g_GameData.m_StallViewBought = 1;
    EXPECT_EQ(Update(), 2);
    EXPECT_EQ(ChatIds(), std::vector<int32_t>{447});
    EXPECT_EQ(g_GameData.m_StallViewBought, 0);
    g_GameData.m_StallViewReady = 1;
    EXPECT_EQ(Update(), 2);
    EXPECT_TRUE(ChatIds().empty());
    // With the mark cleared the destructor sends its close. Exactly one request in the list then
    // proves that neither ending had sent one.
    view->m_bClosing = 0;
    view.reset();
    EXPECT_EQ(H().TakeRequests(), (Requests{{0x0A, 0x23}})) << "no close went out before";
}

TEST_F(SelfShopViewTest, ARightClickOnOneItemAsksTheTotalAndOkBuysIt) {
    // Cell 0 holds a single piece, so the count dialog is skipped and the total equals the unit
    // price.
    EXPECT_EQ(RightPress(StallX(0), StallY(0), Updater()), 1);
    ASSERT_NE(view->m_pConfirm, nullptr);
    EXPECT_EQ(view->m_pCount, nullptr);
    EXPECT_STREQ(g_MsgParams.ParamI, "Blade");
    EXPECT_EQ(ParamB(), "1,234,567");
    EnterFrame();
    EXPECT_EQ(Update(), 1);
    EXPECT_EQ(view->m_pConfirm, nullptr);
    // The body is the cell and the count: cell 0, one piece. The price is not sent.
    EXPECT_EQ(H().TakeRequests(), (Requests{{0x0D, 0x23, 0x00, 0x01}}));
}

TEST_F(SelfShopViewTest, AStackAsksItsCountFirst) {
    EXPECT_EQ(RightPress(StallX(1), StallY(1), Updater()), 1);
    ASSERT_NE(view->m_pCount, nullptr);
    // The dialog's upper limit is the number of pieces on offer. Choosing 3 at 1000 each makes the
    // confirm box show 3,000, and the request names cell 1 and count 3.
    EXPECT_EQ(view->m_pCount->m_nMax, 7);
    EXPECT_EQ(view->m_pConfirm, nullptr);
    CGetCount& count = *view->m_pCount;
    count.m_nCount = 3;
    H().Click(count.m_nX + count.m_OK.m_nXOffset + 5, count.m_nY + count.m_OK.m_nYOffset + 5,
              Updater());
    EXPECT_EQ(view->m_pCount, nullptr);
    ASSERT_NE(view->m_pConfirm, nullptr);
    EXPECT_EQ(ParamB(), "3,000");
    EnterFrame();
    Update();
    EXPECT_EQ(H().TakeRequests(), (Requests{{0x0D, 0x23, 0x01, 0x03}}));
}

TEST_F(SelfShopViewTest, CtrlRightClickShowsTheCellInTheDetailView) {
    EXPECT_EQ(RightPress(StallX(1), StallY(1), Updater(), true), 1);
    // The fourth number is the cell. Ctrl turns the click into a notice, so no purchase begins
    // even though the cell holds a stack.
    EXPECT_EQ(Notices(), std::vector<std::string>{"37 3 39 1 0 0"});
    EXPECT_EQ(view->m_pCount, nullptr);
}

TEST_F(SelfShopViewTest, APickReleasedOverAnInventorySlotStartsThePurchase) {
    H().Frame(StallX(0), StallY(0), kButtonPressed, kButtonUp);
    EXPECT_EQ(Update(), 1);
    EXPECT_EQ(view->m_Selection, 0);
    // A release outside the inventory drops the pick, so the cell has to be pressed again before
    // the second try.
    H().Frame(kWx + 300, kWy + 300, kButtonReleased, kButtonPressed);
    Update();
    EXPECT_EQ(view->m_Selection, 255);
    EXPECT_EQ(view->m_pConfirm, nullptr) << "released outside the inventory";
    H().Frame(StallX(0), StallY(0), kButtonPressed, kButtonUp);
    Update();
    H().Frame(CellX(3), CellY(3), kButtonReleased, kButtonPressed);
    EXPECT_EQ(Update(), 1);
    EXPECT_NE(view->m_pConfirm, nullptr);
}

// Cell 2 holds a type and id without an item row, cell 3 holds nothing. A right press on them is
// not taken at all, while a left press is taken but selects nothing.
TEST_F(SelfShopViewTest, EmptyAndUnknownCellsBuyNothing) {
    Offer(2, 200, 9, 1, 5);  // no such item
    for (const int32_t cell : {2, 3}) {
        SCOPED_TRACE(cell);
        EXPECT_EQ(RightPress(StallX(cell), StallY(cell), Updater()), 0);
        H().Frame(StallX(cell), StallY(cell), kButtonPressed, kButtonUp);
        EXPECT_EQ(Update(), 1) << "a press on a cell is taken";
        EXPECT_EQ(view->m_Selection, 255);
        EXPECT_EQ(view->m_pConfirm, nullptr);
        EXPECT_EQ(view->m_pCount, nullptr);
    }
}

TEST_F(SelfShopViewTest, TheCloseButtonAsksTheServerAndWaits) {
    const CButton& close = view->m_Close;
    // The result is 1, not the 2 of the other closings: the button only sends the request and sets
    // m_bClosing.
    EXPECT_EQ(H().Click(ButtonX(close), ButtonY(close), Updater()), 1);
    EXPECT_EQ(view->m_bClosing, 1);
    EXPECT_EQ(H().TakeRequests(), (Requests{{0x0A, 0x23}}));
}

TEST_F(SelfShopViewTest, TheTooltipReadsTheViewedCell) {
    g_GameData.m_StallViewItems[1].values[0] = 77;
    std::strcpy(g_GameData.m_StallViewItems[1].text, "sharp");
    FOREIGN_SHOP_ENTRY entry;
    ASSERT_TRUE(CopyViewedStallEntry(1, entry));
    EXPECT_EQ(entry.item.type, kPotion);
    EXPECT_EQ(entry.item.count, 7);
    // The copy moves the values up by one place: values[0] of the viewed cell arrives as values[1]
    // of the entry.
    EXPECT_EQ(entry.item.values[1], 77u);
    EXPECT_STREQ(entry.item.text, "sharp");
    EXPECT_EQ(entry.price, 1000u);
    // Cell 2 is inside the stall but empty; -1, 20 and 255 lie outside its cells. Both kinds are
    // refused with false.
    for (const int32_t cell : {2, -1, 20, 255}) {
        EXPECT_FALSE(CopyViewedStallEntry(cell, entry)) << cell;
    }
}

}  // namespace
}  // namespace ui_test
