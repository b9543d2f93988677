/*
 * Checks the window of received gifts, which shows the global gift records on pages of forty. A
 * press on a cell picks a record, and releasing it over the inventory grid sends a request to take
 * it out; released elsewhere, it is dropped. The window is updated together with the inventory
 * sheet, because a drag can start in either and end in the other. In both, 255 means that nothing
 * is held.
 */
#include "ui/trade/gift.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/ui/trade/storage_fixture.h"

namespace ui_test {
namespace {

class GiftTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        gift = std::make_unique<CGiftWindow>();
        gift->m_nX = kWx;
        gift->m_nY = kWy;
        gift->Open();
    }
    void TearDown() override {
        // The window goes before the base class tears down its fixture. The records are global, so
        // they are emptied to keep them out of the next test.
        gift.reset();
        for (ITEM_KIND_COUNT& record : g_GameData.m_GiftItems) {
            record = {};
        }
        StorageTest::TearDown();
    }

    int32_t Update() { return gift->UpdateWith(sheet.get()); }
    std::function<int32_t()> Updater() {
        return [this] { return Update(); };
    }
    // The centre of a page's cell (0..39), of the grid at (15, 79).
    static int32_t GiftX(int32_t cell) { return kWx + 15 + 39 * (cell % 8) + 16; }
    static int32_t GiftY(int32_t cell) { return kWy + 79 + 39 * (cell / 8) + 16; }

    std::unique_ptr<CGiftWindow> gift;
};

TEST_F(GiftTest, PageTabsLieFromElevenInStepsOfFiftyTwo) {
    struct Case {
        int32_t dx;
        int32_t page;
    };
    // Page p starts at 11 + 52 * (p - 1): page 2 at 63, page 5 at 219 and page 6 at 271.
    for (const Case& c : {Case{11, 1}, Case{62, 1}, Case{63, 2}, Case{114, 2}, Case{115, 3},
                          Case{219, 5}, Case{271, 6}, Case{320, 6}}) {
        SCOPED_TRACE(c.dx);
        // Starts on a page other than the expected one, so a press that does nothing fails the
        // check.
        gift->m_nPage = c.page == 1 ? 2 : 1;
        H().Frame(kWx + c.dx, kWy + 60, kButtonPressed, kButtonUp);
        EXPECT_EQ(Update(), 1);
        EXPECT_EQ(gift->m_nPage, c.page);
    }
    gift->m_nPage = 3;
    H().Frame(kWx + 10, kWy + 60, kButtonPressed, kButtonUp);
    Update();
    EXPECT_EQ(gift->m_nPage, 3) << "left of the first tab";
}

TEST_F(GiftTest, APageShowsItsFortyRecords) {
    // One record more than a page holds: index 40 becomes the first cell of page 2, since a pick
    // is the cell plus 40 for each page before it.
    for (int32_t i = 0; i < 41; ++i) {
        g_GameData.m_GiftItems[i] = {kSword, 1, 1};
    }
    gift->m_nPage = 2;
    H().Frame(GiftX(0), GiftY(0), kButtonPressed, kButtonUp);
    Update();
    EXPECT_EQ(gift->m_Picked, 40);
    H().Frame(GiftX(1), GiftY(1), kButtonPressed, kButtonUp);
    Update();
    EXPECT_EQ(gift->m_Picked, 255) << "page 2 holds one record; an empty cell clears the pick";
    gift->m_nPage = 1;
    H().Frame(GiftX(39), GiftY(39), kButtonPressed, kButtonUp);
    Update();
    EXPECT_EQ(gift->m_Picked, 39);
}

TEST_F(GiftTest, APickReleasedOverTheInventoryGridIsTakenOutElsewhereNothing) {
    g_GameData.m_GiftItems[5] = {kPotion, 1, 4};
    struct Case {
        int32_t x, y;
        bool sent;
    };
    // The first point is still inside the gift window but below its last row of cells, and must
    // send nothing. The second is an inventory cell.
    for (const Case& c : {Case{kWx + 200, kWy + 290, false}, Case{CellX(7), CellY(7), true}}) {
        SCOPED_TRACE(c.sent);
        H().Frame(GiftX(5), GiftY(5), kButtonPressed, kButtonUp);
        Update();
        ASSERT_EQ(gift->m_Picked, 5);
        H().Frame(c.x, c.y, kButtonReleased, kButtonPressed);
        const int32_t result = Update();
        EXPECT_EQ(gift->m_Picked, 255);
        if (c.sent) {
            EXPECT_EQ(result, 1);
            // The last byte is the index of the picked record, 5; the cell it was dropped on is
            // not sent.
            EXPECT_EQ(H().TakeRequests(), (Requests{{0x07, 0x26, 0x05}}));
        } else {
            EXPECT_TRUE(H().TakeRequests().empty());
        }
    }
}

TEST_F(GiftTest, AnInventoryItemDroppedOnTheStoreGoesBackWithoutARequest) {
    Pick(1, 3);
    EXPECT_EQ(ReleaseAt(GiftX(10), GiftY(10), Updater()), 1);
    EXPECT_EQ(sheet->m_DragSlot, 255);
    EXPECT_TRUE(H().TakeRequests().empty());
}

TEST_F(GiftTest, TheCloseButtonEndsTheWindowAndHidingStopsIt) {
    const CButton& close = gift->m_Close;
    EXPECT_EQ(H().Click(kWx + close.m_nXOffset + 5, kWy + close.m_nYOffset + 5, Updater()), 2);
    // A hidden window returns 0 for a press on its grid, so the press is left to others.
    gift->m_bShown = 0;
    H().Frame(GiftX(0), GiftY(0), kButtonPressed, kButtonUp);
    EXPECT_EQ(Update(), 0);
}

}  // namespace
}  // namespace ui_test
