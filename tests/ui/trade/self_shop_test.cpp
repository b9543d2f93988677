/*
 * Drives the player's own stall window with made-up mouse, key and slot-notice input and checks
 * what comes out: the result of the update, request bytes, notices, chat message ids and the
 * title. The fixture opens a window at (kWx, kWy), and Update hands it the inventory sheet, so an
 * item picked there can be released over a stall cell. Requests, notices and chat ids gather until
 * they are taken, so a test drains them before the step it wants to judge. The window's destructor
 * sends as well, which makes the order of reset and take matter.
 */
#include "ui/trade/self_shop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/hex.h"
#include "tests/ui/trade/stall_fixture.h"
#include "ui/framework/window/game_message.h"
#include "ui/framework/window/input_focus.h"
#include "ui/trade/money_input.h"

namespace ui_test {
namespace {

class SelfShopTest : public StallTest {
protected:
    void SetUp() override {
        StallTest::SetUp();
        shop = std::make_unique<CSelfShopWindow>();
        shop->m_nX = kWx;
        shop->m_nY = kWy;
        shop->Open();
    }
    void TearDown() override {
        // The window goes first: its destructor still reads the listed records and sends requests
        // and notices, so the state under it must be alive.
        shop.reset();
        StallTest::TearDown();
    }

    int32_t Update() { return shop->UpdateWith(sheet.get()); }
    std::function<int32_t()> Updater() {
        return [this] { return Update(); };
    }
    // Closes the window as the manager would, then takes what it sent.
    std::vector<std::vector<uint8_t>> Destroy() {
        // The destructor sends the requests, so the take has to follow the reset. TearDown then
        // resets an empty pointer, which does nothing.
        shop.reset();
        return H().TakeRequests();
    }
    // The inventory's pick of (bag, slot) released over stall cell `cell`.
    int32_t DropOn(int32_t cell, uint8_t bag, uint8_t slot, bool equipped = false) {
        // The pick must come first, because the release only means something to the stall while
        // the inventory sheet holds a dragged item.
        Pick(bag, slot, equipped);
        return ReleaseAt(StallX(cell), StallY(cell), Updater());
    }
    // The open money box confirmed with `amount`.
    int32_t EnterPrice(const char16_t* amount) {
        // The pointer is not checked, so a money box must be open. The amount goes straight into
        // the box's text, at most kAmountLength characters, and the click lands 5 pixels inside
        // OK, reckoned from the box's own position.
        CMoneyInput& box = *shop->m_pMoney;
        box.m_bTyping = 0;
        std::u16string(amount).copy(box.m_szAmount, CMoneyInput::kAmountLength);
        const int32_t x = box.m_nX + box.m_OK.m_nXOffset + 5;
        const int32_t y = box.m_nY + box.m_OK.m_nYOffset + 5;
        return H().Click(x, y, Updater());
    }
    void SetTitle(const char16_t* title) { Own().SetShopTitle(title); }

    std::unique_ptr<CSelfShopWindow> shop;
};

TEST_F(SelfShopTest, IsItemInSelfShopNamesOnlyListedPlaces) {
    Listed(3, 1, 1);
    // The fields are in use, bag, slot and price. Place (1, 2) is still written in record 4, but
    // the leading 0 makes the lookup skip it.
    g_GameData.m_StallSlots[4] = {0, 1, 2, 5};
    EXPECT_EQ(IsItemInSelfShop(1, 1), 2);
    EXPECT_EQ(IsItemInSelfShop(1, 2), 0) << "a record taken back no longer counts";
    EXPECT_EQ(IsItemInSelfShop(2, 1), 0);
}

TEST_F(SelfShopTest, UpdateIsIdleWhileHiddenOrWithoutTheOwnCharacterAndClosesOnTheAnswer) {
    // The answer is already there during both idle updates. They return 0 without acting on it,
    // and only the third, shown and with a character, turns it into result 2.
    g_GameData.m_StallOpened = 1;
    shop->m_bShown = 0;
    EXPECT_EQ(Update(), 0);
    shop->m_bShown = 1;
    g_WorldMgr.myCharacter = nullptr;
    EXPECT_EQ(Update(), 0);
    g_WorldMgr.myCharacter = &Own();
    EXPECT_EQ(Update(), 2);
}

// Start with: empty title (even with items) -> box 16; a title without items -> box 17; a title
// and an item -> the start request with the title and its terminator, result 3.
TEST_F(SelfShopTest, StartNeedsATitleAndAListedItem) {
    struct Case {
        const char16_t* title;
        bool listed;
        int32_t box;  // 0: the request goes out
    };
    for (const Case& c : {Case{u"", true, 16}, Case{u"abc", false, 17}, Case{u"abc", true, 0}}) {
        SCOPED_TRACE(::testing::PrintToString(c.box));
        // Replacing the window destroys the previous one, and the fixture's own window is not
        // closing yet, so it sends its stop and close here. The take below discards them before
        // the click is judged.
        shop = std::make_unique<CSelfShopWindow>();
        shop->m_nX = kWx;
        shop->m_nY = kWy;
        SetTitle(c.title);
        g_GameData.m_StallSlots[0] = {c.listed ? 1u : 0u, 1, 0, 10};
        H().TakeRequests();
        const int32_t result = H().Click(ButtonX(shop->m_Start), ButtonY(shop->m_Start), Updater());
        if (c.box != 0) {
            EXPECT_EQ(result, 1);
            ASSERT_NE(shop->m_pBox, nullptr);
            EXPECT_EQ(shop->m_pBox->m_nType, c.box);
            EXPECT_TRUE(H().TakeRequests().empty());
        } else {
            EXPECT_EQ(result, 3);
            EXPECT_EQ(shop->m_pBox, nullptr);
            // After the two opcode bytes comes the title's length in 16-bit units with the
            // terminator: "abc" gives 3 + 1 = 4, followed by 4 x 2 = 8 bytes of text.
            EXPECT_EQ(
                H().TakeRequests(),
                (Requests{{0x03, 0x23, 0x04, 0x61, 0x00, 0x62, 0x00, 0x63, 0x00, 0x00, 0x00}}));
        }
        shop->m_bClosing = 1;
    }
}

TEST_F(SelfShopTest, APressOnTheTitleEditsFromEmptyAndEnterReplacesTheTitle) {
    SetTitle(u"old");
    g_bChatInputActive = 1;
    // Text left in the shared edit must not leak into the title, so the press has to clear it. The
    // press also takes the keyboard from the chat input.
    g_Input.m_IMEEdit.m_Committed = u"left over";
    H().Frame(kWx + 16, kWy + 117, kButtonPressed, kButtonUp);
    EXPECT_EQ(Update(), 1);
    EXPECT_EQ(g_GameData.m_ShopInputFlag, 1);
    EXPECT_EQ(g_bChatInputActive, 0);
    EXPECT_TRUE(H().ime.textInput);
    EXPECT_TRUE(g_Input.m_IMEEdit.GetText().empty()) << "editing starts empty";
    g_Input.m_IMEEdit.m_Committed = u"Cheap swords";
    EnterFrame();
    EXPECT_EQ(Update(), 1);
    EXPECT_EQ(std::u16string(Own().shopTitle), u"Cheap swords");
    EXPECT_EQ(g_GameData.m_ShopInputFlag, 0);
    EXPECT_FALSE(H().ime.textInput);
}

// The first Enter leaves the edit open, so the second needs no new press on the title. With the
// Korean layout the committed "ab" and the open "c" are joined to "abc".
TEST_F(SelfShopTest, EnterWaitsForAPendingCompositionUnlessTheLayoutIsKorean) {
    SetTitle(u"old");
    H().Frame(kWx + 100, kWy + 80, kButtonPressed, kButtonUp);
    Update();
    g_Input.m_IMEEdit.m_Committed = u"ab";
    g_Input.m_IMEEdit.m_Composition = u"c";
    EnterFrame();
    Update();
    EXPECT_EQ(std::u16string(Own().shopTitle), u"old") << "the composition is still open";
    H().ime.korean = true;
    EnterFrame();
    EXPECT_EQ(Update(), 1);
    EXPECT_EQ(std::u16string(Own().shopTitle), u"abc") << "the syllable joins the title";
}

TEST_F(SelfShopTest, APressElsewhereEndsTheEditAndKeepsWhatWasTyped) {
    H().Frame(kWx + 100, kWy + 80, kButtonPressed, kButtonUp);
    Update();
    g_Input.m_IMEEdit.m_Committed = u"Typed";
    // This point lies off the title, and the press alone commits the text: no Enter is sent.
    H().Frame(kWx + 5, kWy + 300, kButtonPressed, kButtonUp);
    Update();
    EXPECT_EQ(std::u16string(Own().shopTitle), u"Typed");
    EXPECT_EQ(g_GameData.m_ShopInputFlag, 0);
}

// A drop of the inventory's pick on a cell: the refusals in their order, with whether the
// inventory still holds the item afterwards.
TEST_F(SelfShopTest, ADropOnACellIsRefusedOrAsksThePrice) {
    // Cell 0 lists place (1, 1) throughout. That lets "cell taken" drop the free item (1, 0) on
    // cell 0, while "place listed" drops (1, 1) on the free cell 5. Only the trade-locked refusal
    // leaves the item on the drag; the other refusals and the accepted drop let go of it.
    struct Case {
        const char* what;
        uint8_t bag, slot;
        bool equipped;
        int32_t cell;
        int32_t message;  // 0: the money box opens
        bool stillHeld;
    };
    PutItem(0, 5, kSword, 1, 1);
    const Case cases[] = {
        {"trade-locked", 1, 2, false, 5, 443, true}, {"equipment", 0, 5, true, 5, 444, false},
        {"cell taken", 1, 0, false, 0, 445, false},  {"place listed", 1, 1, false, 5, 446, false},
        {"accepted", 1, 0, false, 5, 0, false},
    };
    Listed(0, 1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shop->m_pMoney.reset();
        const int plays = H().SoundPlays();
        EXPECT_EQ(DropOn(c.cell, c.bag, c.slot, c.equipped), 1);
        EXPECT_EQ(sheet->m_DragSlot != 255, c.stillHeld);
        if (c.message != 0) {
            EXPECT_EQ(ChatIds(), std::vector<int32_t>{c.message});
            EXPECT_EQ(shop->m_pMoney, nullptr);
            EXPECT_EQ(H().SoundPlays(), plays + 1) << "the error sound";
        } else {
            EXPECT_TRUE(ChatIds().empty());
            ASSERT_NE(shop->m_pMoney, nullptr);
            EXPECT_EQ(shop->m_PendingCell, c.cell);
            EXPECT_EQ(shop->m_PendingBag, c.bag);
            EXPECT_EQ(shop->m_PendingSlot, c.slot);
        }
        EXPECT_TRUE(H().TakeRequests().empty());
        // The trade-locked case ends with the item still held, so the drag is cleared by hand
        // before the next pick.
        sheet->m_DragSlot = 255;
    }
}

TEST_F(SelfShopTest, AnItemOfferedWhileTheTitleIsTypedKeepsTheTitle) {
    H().Frame(kWx + 100, kWy + 80, kButtonPressed, kButtonUp);
    Update();
    g_Input.m_IMEEdit.m_Committed = u"Typed";
    // The offer names bag 1, slot 0 and arrives as a notice, without any mouse press. Opening the
    // money box must therefore end the title edit itself and keep its text.
    shop->OnNotice(SLOT_NOTICE{39, 2, 1, 0});
    ASSERT_NE(shop->m_pMoney, nullptr);
    EXPECT_EQ(std::u16string(Own().shopTitle), u"Typed");
    EXPECT_EQ(g_GameData.m_ShopInputFlag, 0);
}

// The limit applies to price times count: 3 x 2,000,000,000 = 6,000,000,000 exceeds 4,294,967,295
// and is refused with message 468, while 2 x 2,000,000,000 = 4,000,000,000 fits. Either way the
// money box closes.
TEST_F(SelfShopTest, ThePriceOfTheWholeStackMustFitThirtyTwoBits) {
    struct Case {
        uint8_t count;
        bool sent;
    };
    for (const Case& c : {Case{3, false}, Case{2, true}}) {
        SCOPED_TRACE(c.count);
        PutItem(1, 1, kPotion, 1, c.count);
        DropOn(6, 1, 1);
        ASSERT_NE(shop->m_pMoney, nullptr);
        // Drops whatever notices the drag caused, so that the check below sees only those of the
        // confirmed price.
        Notices();
        EXPECT_EQ(EnterPrice(u"2000000000"), 1);
        EXPECT_EQ(shop->m_pMoney, nullptr);
        if (c.sent) {
            EXPECT_TRUE(ChatIds().empty());
            EXPECT_EQ(Notices(), std::vector<std::string>{"1 0 1 1 0 0"});
            // The body is bag 1, slot 1, cell 6 and the price of one piece, not of the stack:
            // 2,000,000,000 is 0x77359400, lowest byte first.
            EXPECT_EQ(H().TakeRequests(),
                      (Requests{{0x05, 0x23, 0x01, 0x01, 0x06, 0x00, 0x94, 0x35, 0x77}}));
        } else {
            EXPECT_EQ(ChatIds(), std::vector<int32_t>{468});
            EXPECT_TRUE(Notices().empty());
            EXPECT_TRUE(H().TakeRequests().empty());
        }
    }
}

TEST_F(SelfShopTest, TheInventorysRightClickTakesTheFirstFreeRecord) {
    // Records 0 to 2 are taken by other places, so the offer has to land in record 3.
    for (uint8_t cell = 0; cell < 3; ++cell) {
        Listed(cell, 2, cell);
    }
    SLOT_NOTICE offer{39, 2, 1, 0};
    shop->OnNotice(offer);
    ASSERT_NE(shop->m_pMoney, nullptr);
    EXPECT_EQ(shop->m_PendingCell, 3);
    // The same item once more is already listed.
    Listed(3, 1, 0);
    shop->m_pMoney.reset();
    shop->OnNotice(offer);
    EXPECT_EQ(ChatIds(), std::vector<int32_t>{446});
    EXPECT_EQ(shop->m_pMoney, nullptr);
    // Every record taken: nothing at all.
    for (uint8_t cell = 0; cell < 20; ++cell) {
        Listed(cell, 3, cell);
    }
    // Place (1, 1) is not listed yet, so the silence comes from the full list and not from the
    // duplicate check above.
    shop->OnNotice(SLOT_NOTICE{39, 2, 1, 1});
    EXPECT_EQ(shop->m_pMoney, nullptr);
    EXPECT_TRUE(ChatIds().empty());
    // Other kinds and places off the bags are ignored.
    shop->OnNotice(SLOT_NOTICE{39, 3, 1, 1});
    shop->OnNotice(SLOT_NOTICE{39, 2, 9, 200});
    EXPECT_EQ(shop->m_pMoney, nullptr);
}

// The item is listed once but taken back in both rounds: the window only asks the server and
// leaves the record in place. The request carries the cell, 5.
TEST_F(SelfShopTest, ARightPressTakesAListedItemBackAlsoWhileSelling) {
    Listed(5, 1, 1);
    for (const int32_t selling : {0, 1}) {
        SCOPED_TRACE(selling);
        g_GameData.m_StallSellOn = selling;
        g_GameData.m_StallSellOff = 1 - selling;
        EXPECT_EQ(RightPress(StallX(5), StallY(5), Updater()), 1);
        EXPECT_EQ(shop->m_bSelling, selling);
        EXPECT_EQ(Notices(), std::vector<std::string>{"1 1 1 1 0 0"});
        EXPECT_EQ(H().TakeRequests(), (Requests{{0x06, 0x23, 0x05}}));
    }
    EXPECT_EQ(RightPress(StallX(6), StallY(6), Updater()), 0) << "an empty cell";
    EXPECT_TRUE(H().TakeRequests().empty());
}

TEST_F(SelfShopTest, PressingAndReleasingAListedCellTakesItsItemBack) {
    Listed(2, 1, 0);
    H().Frame(StallX(2), StallY(2), kButtonPressed, kButtonUp);
    EXPECT_EQ(Update(), 1);
    EXPECT_EQ(shop->m_Selection, 2);
    // The release is far from cell 2. What counts is the selection made by the press, which goes
    // back to 255, meaning none.
    H().Frame(kWx + 300, kWy + 10, kButtonReleased, kButtonPressed);
    Update();
    EXPECT_EQ(shop->m_Selection, 255);
    EXPECT_EQ(Notices(), std::vector<std::string>{"1 1 1 0 0 0"});
    EXPECT_EQ(H().TakeRequests(), (Requests{{0x06, 0x23, 0x02}}));
}

// With the sale running the drop is swallowed without a message, a price box or a request. The
// same update also switches the buttons, so that only Stop can be pressed.
TEST_F(SelfShopTest, WhileSellingADropOnlyCancelsTheDrag) {
    g_GameData.m_StallSellOn = 1;
    EXPECT_EQ(DropOn(4, 1, 0), 1);
    EXPECT_EQ(sheet->m_DragSlot, 255);
    EXPECT_EQ(shop->m_pMoney, nullptr);
    EXPECT_TRUE(ChatIds().empty());
    EXPECT_TRUE(H().TakeRequests().empty());
    EXPECT_EQ(shop->m_Start.m_bEnabled, 0);
    EXPECT_EQ(shop->m_Stop.m_bEnabled, 1);
}

TEST_F(SelfShopTest, StopAndCloseButtons) {
    g_GameData.m_StallSellOn = 1;
    EXPECT_EQ(H().Click(ButtonX(shop->m_Stop), ButtonY(shop->m_Stop), Updater()), 1);
    EXPECT_EQ(H().TakeRequests(), (Requests{{0x04, 0x23}}));
    Listed(1, 1, 0);
    // Close sends the stop request before the close request, and m_bClosing keeps the destructor
    // from sending the pair again. The unlock notices are separate and still come from the
    // destructor.
    EXPECT_EQ(H().Click(ButtonX(shop->m_Close), ButtonY(shop->m_Close), Updater()), 1);
    EXPECT_EQ(shop->m_bClosing, 1);
    EXPECT_EQ(H().TakeRequests(), (Requests{{0x04, 0x23}, {0x02, 0x23}}));
    Notices();
    EXPECT_TRUE(Destroy().empty()) << "the close already went out";
    EXPECT_EQ(Notices(), std::vector<std::string>{"1 1 1 0 0 0"}) << "the listed slot unlocks";
}

// Without the Close button the destructor does the whole job: stop, then close, then one unlock
// notice per listed record in cell order, here 0 before 7.
TEST_F(SelfShopTest, DestroyingTheWindowStopsClosesAndUnlocksEveryListedSlot) {
    Listed(0, 1, 0);
    Listed(7, 1, 1);
    EXPECT_EQ(Destroy(), (Requests{{0x04, 0x23}, {0x02, 0x23}}));
    EXPECT_EQ(Notices(), (std::vector<std::string>{"1 1 1 0 0 0", "1 1 1 1 0 0"}));
}

TEST_F(SelfShopTest, AnOpenBoxTakesTheInputUntilItCloses) {
    shop->m_pBox = std::make_unique<CMessage>();
    shop->m_pBox->Open(16);
    Listed(5, 1, 1);
    // The result is 1 although nothing was taken back, because the box claims the press before the
    // cells see it.
    EXPECT_EQ(RightPress(StallX(5), StallY(5), Updater()), 1);
    EXPECT_TRUE(H().TakeRequests().empty()) << "the box had the click";
    EXPECT_NE(shop->m_pBox, nullptr);
}

}  // namespace
}  // namespace ui_test
