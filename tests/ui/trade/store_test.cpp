// The personal store: the withdrawal fee and its confirmation, deposits, moves between entries
// and pages, the paid service's pages, the hand-over by the inventory's right click and the
// close button.

#include <string>

#include "platform/core/ini_file.h"
#include "tests/ui/trade/storage_fixture.h"
#include "ui/trade/store.h"

namespace ui_test {
namespace {

// Drives one store window through simulated mouse frames and reads back what it produced: the move
// requests it queued, the chat message numbers, the sounds played and the drag state left over.
// The window sends requests and leaves the item arrays alone, so each test writes the entries it
// needs into g_GameData first and nothing moves by itself afterwards. The store appears in
// requests as bag 100, with an entry number that runs on across pages of 40. Reading the requests
// or chat numbers also empties them, so successive checks in one test see only what came since the
// last one.
constexpr uint8_t kStore = 100;

// The top case tells the arithmetic apart: 4294967295 * 0.05 would truncate to 214748364, while
// the single-precision factor gives about 214748367.95, hence 214748367. That result has no exact
// float form, so the product must be formed in a wider type before it is cut. Lower down, 19 gives
// 0.95 and so no fee, and 39 gives 1.95 and so 1.
TEST(StoreFeeTest, FivePercentInSinglePrecisionTruncated) {
    struct Case {
        uint32_t sell, fee;
    };
    // The single-precision 0.05 is a little above 0.05: it shows at the top of the range.
    for (const Case c : {Case{0, 0}, Case{19, 0}, Case{20, 1}, Case{100, 5}, Case{39, 1},
                         Case{4294967295u, 214748367u}}) {
        EXPECT_EQ(StoreWithdrawalFee(c.sell), c.fee) << c.sell;
    }
}

// Adds a built and shown store to the storage fixture, next to the fixture's inventory sheet. Both
// windows matter: Update receives the sheet, so a release over the store can read the sheet's pick
// and clear it.
class StoreTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        store = std::make_unique<CStore>();
        store->Build(kWx, kWy);
        store->m_bShown = 1;
        sheet->m_DragBag = 1;
        H().Idle();
    }
    // The store goes before the base class tears down the state it was built on.
    void TearDown() override {
        store.reset();
        StorageTest::TearDown();
    }
    int32_t StoreUpdate() { return store->Update(sheet.get()); }
    std::function<int32_t()> Run() {
        return [this] { return StoreUpdate(); };
    }
    // An entry of the store with its count kept in step.
    void Entry(int32_t entry, uint8_t type, uint8_t typeId = 1) {
        // The window reads fullness from m_StoreCount and emptiness from the entry itself, so a
        // test that sets only one of the two gets a state in which they disagree.
        StoreEntry(g_GameData.m_StoreItems, entry, type, typeId);
        ++g_GameData.m_StoreCount;
    }
    static std::vector<uint8_t> Move(uint8_t fromBag, uint8_t fromSlot, uint8_t toBag,
                                     uint8_t toSlot) {
        return MoveWith(fromBag, fromSlot, toBag, toSlot, kNpcObject, kStorageNpcId);
    }
    // Tabs are numbered from 1, as m_nPage is.
    void TurnTo(int32_t tab) { H().Click(TabX(tab), kTabY, Run()); }

    std::unique_ptr<CStore> store;
};

// The comparison is case-sensitive and covers the whole value, so "true" and "TRUE1" both switch
// the box off, while a missing or empty value leaves it on.
TEST_F(StoreTest, TheConfirmationSettingAsksWhenMissingEmptyOrExactlyTrue) {
    struct Case {
        const char* value;  // null: no key
        bool asks;
    };
    for (const Case c : {Case{nullptr, true}, Case{"", true}, Case{"TRUE", true},
                         Case{"true", false}, Case{"FALSE", false}, Case{"TRUE1", false}}) {
        Setting(c.value);
        EXPECT_EQ(ShouldShowStoreMessage(), c.asks) << (c.value ? c.value : "(none)");
    }
    // Asking with no key present also creates the key with an empty value: the read returns "" and
    // not its fallback "absent". Since empty still means asking, the next call answers the same.
    Setting(nullptr);
    ShouldShowStoreMessage();
    EXPECT_EQ(plat::IniReadString(g_Settings.ConfigIniPath, "INTERFACE", "SHOW_MESSAGE_STORE",
                                  "absent"),
              "");
}

TEST_F(StoreTest, AnEntryDroppedOnAnEmptyInventorySlotIsTakenOut) {
    Entry(3, kSword);
    DragWith(H(), EntryX(3), EntryY(3), CellX(5), CellY(5), Run());
    EXPECT_EQ(H().TakeRequests(), (Requests{Move(kStore, 3, 1, 5)}));
    // The drag ends as soon as the request is sent, without waiting for an answer; the entry
    // itself is still in the store data, which is why the second drag can start from it.
    EXPECT_EQ(store->m_DragEntry, CStore::kNone);

    // A filled inventory slot only ends the drag.
    H().Game().Item(1, 6, kPotion, 1, 3);
    DragWith(H(), EntryX(3), EntryY(3), CellX(6), CellY(6), Run());
    EXPECT_TRUE(H().TakeRequests().empty());
    EXPECT_EQ(store->m_DragEntry, CStore::kNone);
    EXPECT_EQ(store->m_bDragging, 0);
}

// Two gates stand between the drop and the request: the money must cover the fee, and the box must
// be answered if the setting asks for it. A fee of 0 skips neither the box nor the request.
TEST_F(StoreTest, TheFeeConfirmationMovesOnOkAndTheMoneyMustCoverTheFee) {
    Entry(0, kHelmet);  // sell 19: no fee, the box still asks
    Entry(1, kSword);   // sell 100: fee 5
    Setting(nullptr);
    DragWith(H(), EntryX(0), EntryY(0), CellX(2), CellY(2), Run());
    ASSERT_TRUE(store->m_pConfirm);
    EXPECT_EQ(store->m_pConfirm->m_nType, 3);
    // While the box is open nothing has been sent; OK sends the move with the entry and slot
    // remembered from the drop.
    EXPECT_TRUE(H().TakeRequests().empty());
    ConfirmOk(*store->m_pConfirm, Run());
    EXPECT_FALSE(store->m_pConfirm);
    EXPECT_EQ(H().TakeRequests(), (Requests{Move(kStore, 0, 1, 2)}));

    // One short of the fee of 5: the move is refused with message 303, and the money stays as it
    // was. The box is switched off here so that it cannot be what holds the request back.
    g_GameData.m_Money = 4;
    Setting("FALSE");
    DragWith(H(), EntryX(1), EntryY(1), CellX(2), CellY(2), Run());
    EXPECT_TRUE(H().TakeRequests().empty());
    EXPECT_EQ(ChatIds(), (std::vector<int32_t>{303}));
    EXPECT_EQ(g_GameData.m_Money, 4u);

    // Money equal to the fee is enough.
    g_GameData.m_Money = 5;
    DragWith(H(), EntryX(1), EntryY(1), CellX(2), CellY(2), Run());
    EXPECT_EQ(H().TakeRequests(), (Requests{Move(kStore, 1, 1, 2)}));
}

// With no money and the setting at "TRUE", either gate would stop an ordinary item; this kind
// passes both.
TEST_F(StoreTest, AFreeKindMovesAtOnceWithoutFeeOrBox) {
    Entry(0, kFreeMove);
    g_GameData.m_Money = 0;
    Setting("TRUE");
    DragWith(H(), EntryX(0), EntryY(0), CellX(1), CellY(1), Run());
    EXPECT_FALSE(store->m_pConfirm);
    EXPECT_EQ(H().TakeRequests(), (Requests{Move(kStore, 0, 1, 1)}));
}

TEST_F(StoreTest, ClosingTheBoxByCancelDropsThePendingWithdrawal) {
    Entry(0, kSword);
    Setting("TRUE");
    DragWith(H(), EntryX(0), EntryY(0), CellX(1), CellY(1), Run());
    ASSERT_TRUE(store->m_pConfirm);
    CMessage& box = *store->m_pConfirm;
    // Button 2 is the cancel button. Its offsets are relative to the box, so the click point is
    // the box's corner plus the offset plus 5 pixels to land inside.
    const CButton& cancel = *box.m_Buttons[2];
    H().Click(box.m_nX + cancel.m_nXOffset + 5, box.m_nY + cancel.m_nYOffset + 5, Run());
    EXPECT_FALSE(store->m_pConfirm);
    EXPECT_TRUE(H().TakeRequests().empty());
}

TEST_F(StoreTest, AnInventoryItemDroppedOnAnEmptyCellIsDeposited) {
    H().Game().Item(2, 4, kSword, 1);
    Pick(2, 4);
    // Update returns 1 because the release was used up by the store, and a drag slot of 255 means
    // that the sheet holds no pick any more.
    EXPECT_EQ(ReleaseAt(EntryX(9), EntryY(9), Run()), 1);
    EXPECT_EQ(H().TakeRequests(), (Requests{Move(2, 4, kStore, 9)}));
    EXPECT_EQ(sheet->m_DragSlot, 255);

    // An equipped item goes from bag 0.
    Pick(1, 0, true);
    ReleaseAt(EntryX(10), EntryY(10), Run());
    EXPECT_EQ(H().TakeRequests(), (Requests{Move(0, 0, kStore, 10)}));

    // A filled cell takes nothing, but the pick is dropped.
    Entry(11, kPotion);
    Pick(2, 4);
    EXPECT_EQ(ReleaseAt(EntryX(11), EntryY(11), Run()), 1);
    EXPECT_TRUE(H().TakeRequests().empty());
    EXPECT_EQ(sheet->m_DragSlot, 255);
}

// Only the count is set to 240, six pages of 40, and the entries stay empty, so the count alone
// causes the refusal. Dropping and handing over each give message 230, hence the two numbers.
TEST_F(StoreTest, AFullStoreRefusesDeposits) {
    g_GameData.m_StoreCount = 240;
    Pick(1, 4);
    ReleaseAt(EntryX(0), EntryY(0), Run());
    SLOT_NOTICE handOver;
    handOver.kind = 2;
    handOver.value1 = 1;
    handOver.value2 = 4;
    store->OnNotice(handOver);
    EXPECT_TRUE(H().TakeRequests().empty());
    EXPECT_EQ(ChatIds(), (std::vector<int32_t>{230, 230}));
}

// Only service states 2 and 4 open the upper pages, so the check is not a simple threshold: 3 is
// refused. Turning to page 4 works in every state; it is the deposit that is refused, with message
// 812 and a sound.
TEST_F(StoreTest, ThePaidServiceOpensPagesFourToSix) {
    struct Case {
        uint8_t service;
        bool usable;
    };
    for (const Case c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{3, false},
                         Case{4, true}}) {
        g_GameData.m_ServiceState = c.service;
        TurnTo(4);
        ASSERT_EQ(store->m_nPage, 4);
        // Counted after the tab click, so that the difference below belongs to the release alone.
        const int plays = H().SoundPlays();
        Pick(1, 4);
        ReleaseAt(EntryX(0), EntryY(0), Run());
        if (c.usable) {
            // Cell 0 of page 4 is entry 3 * 40 + 0 = 120; below, cell 39 of page 3 is 2 * 40 + 39
            // = 119, the last one open without the service.
            EXPECT_EQ(H().TakeRequests(), (Requests{Move(1, 4, kStore, 120)})) << int(c.service);
            EXPECT_TRUE(ChatIds().empty());
        } else {
            EXPECT_TRUE(H().TakeRequests().empty()) << int(c.service);
            EXPECT_EQ(ChatIds(), (std::vector<int32_t>{812}));
            EXPECT_EQ(H().SoundPlays(), plays + 1);
        }
        // Page 3 is usable whatever the service.
        TurnTo(3);
        Pick(1, 4);
        ReleaseAt(EntryX(39), EntryY(39), Run());
        EXPECT_EQ(H().TakeRequests(), (Requests{Move(1, 4, kStore, 119)}));
    }
}

TEST_F(StoreTest, EntriesMoveOntoOtherCellsAndOntoAPageTabsFirstEmptyEntry) {
    Entry(2, kSword);
    Entry(7, kPotion);
    // Onto a filled cell too.
    DragWith(H(), EntryX(2), EntryY(2), EntryX(7), EntryY(7), Run());
    EXPECT_EQ(H().TakeRequests(), (Requests{Move(kStore, 2, kStore, 7)}));
    // Back onto its own cell: nothing.
    DragWith(H(), EntryX(2), EntryY(2), EntryX(2), EntryY(2), Run());
    EXPECT_TRUE(H().TakeRequests().empty());

    // Page 2 holds entries 40 to 79. With 40 filled, the drop on its tab goes to 41, and the view
    // stays on page 1.
    Entry(40, kPotion);
    DragWith(H(), EntryX(2), EntryY(2), TabX(2), kTabY, Run());
    EXPECT_EQ(H().TakeRequests(), (Requests{Move(kStore, 2, kStore, 41)}));
    EXPECT_EQ(store->m_nPage, 1);

    // A page without an empty entry takes nothing.
    for (int32_t entry = 40; entry < 80; ++entry) {
        // Written without raising m_StoreCount: the search for an empty entry looks at the entries
        // of that page.
        StoreEntry(g_GameData.m_StoreItems, entry, kPotion, 1);
    }
    DragWith(H(), EntryX(2), EntryY(2), TabX(2), kTabY, Run());
    EXPECT_TRUE(H().TakeRequests().empty());
    // The current page's own tab takes nothing either.
    DragWith(H(), EntryX(2), EntryY(2), TabX(1), kTabY, Run());
    EXPECT_TRUE(H().TakeRequests().empty());
}

TEST_F(StoreTest, ARightClickTakesAnEntryIntoTheFirstEmptyInventorySlot) {
    Entry(4, kSword);
    // Slots 0 and 1 of bag 1 are filled, so the entry goes to slot 2.
    H().Game().Item(1, 0, kPotion, 1, 2).Item(1, 1, kPotion, 1, 2);
    RightWith(EntryX(4), EntryY(4), Run());
    EXPECT_EQ(H().TakeRequests(), (Requests{Move(kStore, 4, 1, 2)}));
    // On an empty cell nothing.
    RightWith(EntryX(5), EntryY(5), Run());
    EXPECT_TRUE(H().TakeRequests().empty());

    // Without extra bags the search ends after bag 2; filling both leaves no place, and message
    // 875 replaces the request.
    g_GameData.m_ExtraBags = 0;  // bags 1 and 2
    for (uint8_t bag = 1; bag <= 2; ++bag) {
        for (uint8_t slot = 0; slot < kBagSlots; ++slot) {
            H().Game().Item(bag, slot, kPotion, 1, 2);
        }
    }
    RightWith(EntryX(4), EntryY(4), Run());
    EXPECT_TRUE(H().TakeRequests().empty());
    EXPECT_EQ(ChatIds(), (std::vector<int32_t>{875}));
}

TEST_F(StoreTest, TheHandOverGoesToTheFirstEmptyEntry) {
    Entry(0, kSword);
    Entry(1, kSword);
    SLOT_NOTICE handOver;
    // Kind 2 is the hand-over, with the bag in value1 and the slot in value2; 255 in either one
    // marks an unset place.
    handOver.kind = 2;
    handOver.value1 = 3;
    handOver.value2 = 17;
    store->OnNotice(handOver);
    EXPECT_EQ(H().TakeRequests(), (Requests{Move(3, 17, kStore, 2)}));

    // An unset place or another notice: nothing.
    for (const auto& [kind, bag, slot] : {std::tuple{2, 255, 3}, std::tuple{2, 1, 255},
                                          std::tuple{3, 1, 3}}) {
        handOver.kind = kind;
        handOver.value1 = bag;
        handOver.value2 = slot;
        store->OnNotice(handOver);
    }
    EXPECT_TRUE(H().TakeRequests().empty());
}

TEST_F(StoreTest, CtrlRightClickAsksTheDetailViewAndTheCloseButtonCloses) {
    Entry(6, kSword);
    // Draw runs here in place of Update, because the request for the detail view is raised while
    // drawing; the 6 in the notice is the entry under the pointer.
    RightWith(EntryX(6), EntryY(6), [this] {
        store->Draw();
        return 0;
    }, true);
    EXPECT_EQ(Notices(), (std::vector<std::string>{"37 3 41 6 0 0"}));

    const int32_t closeX = kWx + 304 + 11, closeY = kWy + 9 + 11;
    H().Frame(closeX, closeY, kButtonPressed, kButtonUp);
    // The press is merely taken (1). Only the release over the button returns 2, the result that
    // tells the caller to close.
    EXPECT_EQ(StoreUpdate(), 1);
    H().Frame(closeX, closeY, kButtonReleased, kButtonPressed);
    EXPECT_EQ(StoreUpdate(), 2);
}

TEST_F(StoreTest, ClicksOnTheWindowAreTakenAndTheWindowIsNotDragged) {
    H().Idle(kWx + 200, kWy + 200);
    EXPECT_EQ(StoreUpdate(), 1);
    // The same x at a y offset of 290 is no longer taken, and a press there moves nothing. A
    // hidden window takes nothing even where a shown one did.
    H().Idle(kWx + 200, kWy + 290);
    EXPECT_EQ(StoreUpdate(), 0);
    H().Frame(kWx + 5, kWy + 290, kButtonPressed, kButtonUp);
    EXPECT_EQ(StoreUpdate(), 0);
    EXPECT_EQ(store->m_nX, kWx);
    store->m_bShown = 0;
    H().Idle(kWx + 200, kWy + 200);
    EXPECT_EQ(StoreUpdate(), 0);
}

}  // namespace
}  // namespace ui_test
