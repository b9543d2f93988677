// The bank: takes by right click and by a drop on the inventory's grid, inventory items dropped
// on it going back, the page tabs and the close button.

#include "tests/ui/trade/storage_fixture.h"
#include "ui/trade/bank.h"

namespace ui_test {
namespace {

// Drives a bank window with simulated mouse input and checks the exact bytes of the take requests
// it sends. SetUp builds the window at the fixture's origin and marks it shown. The tests fill
// entries directly in g_GameData, pass input through Run, which updates the window against the
// inventory sheet, and then look at the requests, the page or the drag state. Reading the requests
// empties the record, so a check covers just what was sent since the one before.
class BankTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        bank = std::make_unique<CBank>();
        bank->Build(kWx, kWy);
        bank->m_bShown = 1;
        sheet->m_DragBag = 1;
        H().Idle();
    }
    void TearDown() override {
        // Without this the window would live until the test object is destroyed, after the base
        // TearDown has already run.
        bank.reset();
        StorageTest::TearDown();
    }
    std::function<int32_t()> Run() {
        return [this] { return bank->Update(sheet.get()); };
    }
    static void Entry(int32_t entry, uint8_t type, uint8_t count = 1) {
        g_GameData.m_BankItems[entry] = ITEM_KIND_COUNT{type, 1, count};
    }
    // 0xB102: the entry, the NPC's object id and its id.
    static std::vector<uint8_t> Take(uint8_t entry) {
        // Multi-byte fields are little-endian: 02 B1 is 0xB102 and 44 33 22 11 is object id
        // 0x11223344.
        return {0x02, 0xB1, entry, 0x44, 0x33, 0x22, 0x11, kStorageNpcId, 0, 0, 0};
    }

    std::unique_ptr<CBank> bank;
};

TEST_F(BankTest, ARightClickTakesAFilledEntryOncePerClick) {
    Entry(3, kSword);
    EXPECT_EQ(RightWith(EntryX(3), EntryY(3), Run()), 1);
    EXPECT_EQ(RightWith(EntryX(3), EntryY(3), Run()), 1);
    EXPECT_EQ(H().TakeRequests(), (Requests{Take(3), Take(3)}));
    // The test fills entry 3 alone, so a click on entry 4 must send nothing.
    RightWith(EntryX(4), EntryY(4), Run());
    EXPECT_TRUE(H().TakeRequests().empty());
}

TEST_F(BankTest, ADraggedEntryIsTakenOnlyOverTheInventoryGrid) {
    Entry(0, kPotion, 5);
    DragWith(H(), EntryX(0), EntryY(0), CellX(7), CellY(7), Run());
    EXPECT_EQ(H().TakeRequests(), (Requests{Take(0)}));
    EXPECT_EQ(bank->m_DragEntry, CBank::kNone);

    for (const auto& [x, y] : {std::pair{EntryX(5), EntryY(5)}, std::pair{kWx + 200, kWy + 295},
                               std::pair{20, 20}}) {
        DragWith(H(), EntryX(0), EntryY(0), x, y, Run());
        EXPECT_TRUE(H().TakeRequests().empty()) << x << "," << y;
        EXPECT_EQ(bank->m_DragEntry, CBank::kNone);
    }
}

TEST_F(BankTest, AnInventoryItemDroppedOnTheBankGoesBack) {
    H().Game().Item(1, 2, kSword, 1);
    Pick(1, 2);
    EXPECT_EQ(ReleaseAt(EntryX(10), EntryY(10), Run()), 1);
    EXPECT_EQ(sheet->m_DragSlot, 255);
    EXPECT_TRUE(H().TakeRequests().empty());
}

TEST_F(BankTest, TheSixthTabShowsTheLastForty) {
    // Pages count from 1 and hold 40 entries, so page 6 starts at 5 * 40 = 200.
    Entry(200, kSword);
    H().Click(kWx + 271, kTabY, Run());
    EXPECT_EQ(bank->m_nPage, 6);
    RightWith(EntryX(0), EntryY(0), Run());
    EXPECT_EQ(H().TakeRequests(), (Requests{Take(200)}));

    H().Click(TabX(2), kTabY, Run());
    EXPECT_EQ(bank->m_nPage, 2);
    // Offset 320 still hits the sixth tab and 321 misses it; going through page 2 first makes
    // either outcome visible.
    H().Click(kWx + 320, kTabY, Run());
    EXPECT_EQ(bank->m_nPage, 6);
    H().Click(TabX(2), kTabY, Run());
    H().Click(kWx + 321, kTabY, Run());
    EXPECT_EQ(bank->m_nPage, 2);
}

TEST_F(BankTest, TheCloseButtonAnswersTwo) {
    const int32_t closeX = kWx + 304 + 11, closeY = kWy + 9 + 11;
    H().Frame(closeX, closeY, kButtonPressed, kButtonUp);
    // The press alone keeps the window open with 1; the release over the button gives 2.
    EXPECT_EQ(bank->Update(sheet.get()), 1);
    H().Frame(closeX, closeY, kButtonReleased, kButtonPressed);
    EXPECT_EQ(bank->Update(sheet.get()), 2);
}

}  // namespace
}  // namespace ui_test
