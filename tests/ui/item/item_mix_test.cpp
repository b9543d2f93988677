// The item mix service: which items the input slots take, the inventory locks, the mix button
// and its request, right clicks and drags, the last item move, and the mix result with the
// success flare.

#include "ui/item/item_mix.h"
#include "platform/core/clock.h"
#include "tests/support/merchant_records.h"
#include "tests/ui/item/sheet_item_fixture.h"

namespace ui_test {
namespace {

using velmor::test::ShopItem;
using Requests = std::vector<std::vector<uint8_t>>;
using Strings = std::vector<std::string>;

class ItemMixTest : public SheetItemTest {
protected:
    static constexpr int32_t kMixX = 400, kMixY = 50;

    void SetUp() override {
        SheetItemTest::SetUp();
        H().Game().ItemRows({ShopItem(kSword, 1), ShopItem(kSword, 2), ShopItem(kHelmet, 1),
                             ShopItem(kPotion, 1), ShopItem(kLapis, 1), ShopItem(99, 1),
                             ShopItem(kRing, 1), ShopItem(96, 1), ShopItem(kBracelet, 1),
                             ShopItem(101, 1)});
        H().Game()
            .Item(1, 0, kSword, 1)
            .Item(1, 1, kSword, 1)
            .Item(1, 2, kSword, 1)
            .Item(1, 3, kSword, 1)
            .Item(1, 4, kSword, 2)
            .Item(1, 5, kHelmet, 1);
        g_GameData.m_DialogueNpcTypeId = 7;
        mix = std::make_unique<CItemMix>();
        mix->Build(kMixX, kMixY);
        Notices();
    }
    void TearDown() override {
        mix.reset();
        SheetItemTest::TearDown();
    }

    int32_t SlotX(int i) const { return kMixX + mix->m_Slots[i].x + 16; }
    int32_t SlotY(int i) const { return kMixY + mix->m_Slots[i].y + 16; }
    int32_t MixUpdate() { return mix->Update(sheet.get()); }
    void RightClickInInventory(uint8_t slot) { mix->OnNotice({62, 2, 1, slot, 0, 0, 0}); }
    // The inventory's item (1, slot) picked and released at (x, y).
    int32_t DropAt(uint8_t slot, int32_t x, int32_t y) {
        sheet->m_DragBag = 1;
        sheet->m_DragSlot = slot;
        H().Idle(x, y);
        MixUpdate();
        H().Frame(x, y, kButtonReleased, kButtonPressed);
        return MixUpdate();
    }
    std::vector<uint8_t> Held() const {
        std::vector<uint8_t> out;
        for (const auto& s : mix->m_Slots) {
            out.push_back(s.filled != 0 ? s.slot : 255);
        }
        return out;
    }
    void ClickMix() {
        H().Click(kMixX + 94 + 10, kMixY + 390 + 10, [&] { return MixUpdate(); });
    }

    std::unique_ptr<CItemMix> mix;
};

TEST_F(ItemMixTest, ExcludedKindsAndItemsUnlikeTheFirstAreRefusedSilently) {
    // Potion (25), lapis (30), group 27, ring (22), group 23, bracelet (40), group 100.
    const uint8_t refused[] = {kPotion, kLapis, 99, kRing, 96, kBracelet, 101};
    for (const uint8_t type : refused) {
        H().Game().Item(2, 0, type, 1, 1);
        EXPECT_FALSE(mix->CanPlaceItem(2, 0, 0)) << int{type};
        mix->OnNotice({62, 2, 2, 0, 0, 0, 0});
        EXPECT_EQ(mix->m_Slots[0].filled, 0) << int{type};
    }
    RightClickInInventory(0);
    RightClickInInventory(4);  // another type id
    RightClickInInventory(5);  // another type
    EXPECT_EQ(Held(), (std::vector<uint8_t>{0, 255, 255, 255}));
    EXPECT_EQ(Notices(), (Strings{"1 0 1 0 0 0"}));
    EXPECT_TRUE(H().chat.empty());
    EXPECT_FALSE(mix->CanPlaceItem(1, 1, 3));
}

TEST_F(ItemMixTest, TheButtonIsEnabledOnlyWithThreeAndAMatchSendsTheMix) {
    RightClickInInventory(0);
    RightClickInInventory(1);
    EXPECT_EQ(mix->m_Mix.m_bEnabled, 0);
    RightClickInInventory(2);
    EXPECT_EQ(mix->m_Mix.m_bEnabled, 1);
    // A fourth does nothing; a held one comes out again.
    RightClickInInventory(3);
    EXPECT_EQ(Held(), (std::vector<uint8_t>{0, 1, 2, 255}));
    RightClickInInventory(1);
    EXPECT_EQ(Held(), (std::vector<uint8_t>{0, 255, 2, 255}));
    EXPECT_EQ(mix->m_Mix.m_bEnabled, 0);
    RightClickInInventory(3);
    EXPECT_EQ(mix->m_Mix.m_bEnabled, 1);
    Notices();

    ClickMix();
    EXPECT_EQ(H().TakeRequests(),
              (Requests{{0x07, 0x08, 1, 1, 1, 0, 3, 2, 0x44, 0x33, 0x22, 0x11, 7, 0, 0, 0}}));
    EXPECT_EQ(Held(), (std::vector<uint8_t>{255, 255, 255, 255}));
    EXPECT_EQ(Notices(), (Strings{"1 1 1 0 0 0", "1 1 1 3 0 0", "1 1 1 2 0 0"}));
}

TEST_F(ItemMixTest, AMismatchAtTheClickEmptiesAndUnlocksTheSlotsAndSendsNothing) {
    RightClickInInventory(0);
    RightClickInInventory(1);
    RightClickInInventory(2);
    Notices();
    g_GameData.m_Bags[1][1].typeId = 2;  // changed under the window
    ClickMix();
    EXPECT_TRUE(H().TakeRequests().empty());
    EXPECT_EQ(Held(), (std::vector<uint8_t>{255, 255, 255, 255}));
    EXPECT_EQ(Notices().size(), 3u);
}

TEST_F(ItemMixTest, ADropPlacesOneItemInOneSlotOnlyAndARightClickTakesItOut) {
    // Dropped 6 pixels beside slot 1's cell: still slot 1.
    EXPECT_EQ(DropAt(0, SlotX(1) + 16 + 6, SlotY(1)), 1);
    EXPECT_EQ(Held(), (std::vector<uint8_t>{255, 0, 255, 255}));
    EXPECT_EQ(sheet->m_DragSlot, 255);
    // The same item dropped on slot 2 leaves slot 1.
    DropAt(0, SlotX(2), SlotY(2));
    EXPECT_EQ(Held(), (std::vector<uint8_t>{255, 255, 0, 255}));
    // A like item onto the filled slot replaces it; an unlike one does not.
    DropAt(1, SlotX(2), SlotY(2));
    EXPECT_EQ(Held(), (std::vector<uint8_t>{255, 255, 1, 255}));
    DropAt(5, SlotX(0), SlotY(0));
    EXPECT_EQ(Held(), (std::vector<uint8_t>{255, 255, 1, 255}));
    EXPECT_EQ(Notices(), (Strings{"1 0 1 0 0 0", "1 0 1 0 0 0", "1 1 1 0 0 0", "1 0 1 1 0 0"}));

    // A right press on the slot takes its item out.
    H().Frame(SlotX(2), SlotY(2), kButtonUp, kButtonUp);
    g_Input.m_nRButton = kButtonPressed;
    g_Input.m_nPrevRButton = kButtonUp;
    EXPECT_EQ(MixUpdate(), 1);
    NoRight();
    EXPECT_EQ(Held(), (std::vector<uint8_t>{255, 255, 255, 255}));
    EXPECT_EQ(Notices(), (Strings{"1 1 1 1 0 0"}));
}

TEST_F(ItemMixTest, AnItemDraggedOutOfItsSlotLeavesItAndInsideStays) {
    RightClickInInventory(0);
    sheet->m_DragSlot = 255;
    H().Frame(SlotX(0), SlotY(0), kButtonPressed, kButtonUp);
    EXPECT_EQ(MixUpdate(), 1);
    EXPECT_EQ(mix->m_DragState, 0);
    H().Frame(SlotX(0) + 20, SlotY(0), kButtonReleased, kButtonPressed);
    MixUpdate();
    EXPECT_EQ(Held()[0], 0);
    H().Frame(SlotX(0), SlotY(0), kButtonPressed, kButtonUp);
    MixUpdate();
    H().Frame(kMixX - 50, SlotY(0), kButtonReleased, kButtonPressed);
    EXPECT_EQ(MixUpdate(), 1);
    EXPECT_EQ(Held()[0], 255);
}

TEST_F(ItemMixTest, TheLastItemMoveEmptiesTheSlotItNamesAtTheNextPass) {
    RightClickInInventory(0);
    RightClickInInventory(1);
    Notices();
    g_GameData.m_LastItemMove = {1, 2, 7, 1, 1};  // moved from (2, 7) to (1, 1)
    H().Idle();
    EXPECT_EQ(MixUpdate(), 1);
    EXPECT_EQ(Held(), (std::vector<uint8_t>{0, 255, 255, 255}));
    EXPECT_EQ(Notices(), (Strings{"1 1 1 1 0 0"}));
    // A move naming nothing held is forgotten.
    g_GameData.m_LastItemMove = {1, 3, 3, 4, 4};
    EXPECT_EQ(MixUpdate(), 0);
    EXPECT_EQ(g_GameData.m_LastItemMove.set, 0);
    EXPECT_EQ(Held()[0], 0);
}

TEST_F(ItemMixTest, TheMixResultFillsTheResultSlotAndStartsTheFlare) {
    H().clock.SetMilliseconds(10000);
    g_GameData.m_MixedSlot = {1, 1, 5};
    mix->Draw();
    EXPECT_EQ(Held()[3], 5);
    EXPECT_EQ(g_GameData.m_MixedSlot.flag, 0);
    EXPECT_EQ(g_GameData.m_MixedSlot.bag, -1);
    EXPECT_EQ(g_GameData.m_TextFlash.flag, 1);
    EXPECT_EQ(g_GameData.m_TextFlash.until, 10500u);
    // The next drop into an input slot ends the shown result.
    DropAt(0, SlotX(0), SlotY(0));
    EXPECT_EQ(Held(), (std::vector<uint8_t>{0, 255, 255, 255}));
    // A place outside the bags is not shown.
    g_GameData.m_MixedSlot = {1, 9, 40};
    mix->Draw();
    EXPECT_EQ(Held()[3], 255);
}

TEST_F(ItemMixTest, ClosingUnlocksWhatTheSlotsHold) {
    RightClickInInventory(0);
    RightClickInInventory(1);
    Notices();
    mix.reset();
    EXPECT_EQ(Notices(), (Strings{"1 1 1 0 0 0", "1 1 1 1 0 0"}));
}

}  // namespace
}  // namespace ui_test
