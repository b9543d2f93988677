// The lapis and lapisian mixes: the mode each service builds, which items the material and
// catalyst slots take, the catalyst need and its count dialog, the mix requests and what stays
// after them, drops and drags, the last item move and the mix result.

#include "ui/item/rapis_n_rapisian_mix.h"
#include "tests/ui/item/mix_window_fixture.h"

namespace ui_test {
namespace {

using Mix = CRapisNRapisianMix;

// Runs the mix window against a fixed bag 1, so a bare number in the tests is a slot of that bag.
// In HeldPlaces, 255 stands for an empty window slot; places 0 to 2 are the materials, 3 the
// catalyst and 4 the result.
class RapisMixTest : public MixWindowTest {
protected:
    static constexpr int32_t kMixX = 300, kMixY = 40;

    void SetUp() override {
        MixWindowTest::SetUp();
        // The order matters, because the tests address these items by slot number. Slots 9 and 11
        // hold the same catalyst but differ in stack size (5 and 1), which decides between opening
        // the count dialog and ignoring the click.
        H().Game()
            .Item(1, 0, kMixLapis, kLapisPlain)
            .Item(1, 1, kMixLapis, kLapisPlain)
            .Item(1, 2, kMixLapis, kLapisGrade36)
            .Item(1, 3, kMixLapis, kLapisGrade40)
            .Item(1, 4, kMixLapis, kLapisIg30)
            .Item(1, 5, kMixLapis, kLapisIg99)
            .Item(1, 6, kMixLapisian, 3)
            .Item(1, 7, kMixLapisian, 4)
            .Item(1, 8, kMixLapisian, 5)
            .Item(1, 9, kCatalystType, kLapisCatalyst, 5)
            .Item(1, 10, kCatalystType, kLapisianCatalyst, 1)
            .Item(1, 11, kCatalystType, kLapisCatalyst, 1)
            .Item(1, 12, kIconItem, 1)
            .Item(1, 13, kMixLapis, kLapisGrade40);
    }
    void TearDown() override {
        // The window goes first, while the fixture's state still stands, because its destruction
        // sends unlock notices for items it still holds.
        mix.reset();
        MixWindowTest::TearDown();
    }
    void Open(char mode) {
        // On a second Open the new window is constructed, then the assignment destroys the old
        // one, and only then does Build run. Unlock notices of the old window therefore come
        // before the speech of the new one.
        mix = std::make_unique<Mix>();
        mix->Build(kMixX, kMixY, mode);
    }

    // Slot offsets are relative to the window, so the origin is added; 16 more moves the point
    // from the slot's corner into its inside.
    int32_t SlotX(int i) const { return kMixX + mix->m_Slots[i].x + 16; }
    int32_t SlotY(int i) const { return kMixY + mix->m_Slots[i].y + 16; }
    int32_t Update() { return mix->Update(&inventory); }
    // Hands the window the notice directly, without a mouse frame or an Update. The bag is fixed
    // at 1, so items in other bags can't be clicked this way.
    void RightClickInInventory(uint8_t slot) { mix->OnNotice({62, 2, 1, slot, 0, 0, 0}); }
    int32_t Drop(uint8_t slot, int i) {
        return DropAt(slot, SlotX(i), SlotY(i), [&] { return Update(); });
    }
    Places HeldPlaces() const { return Held(mix->m_Slots); }
    void ClickMix() {
        H().Click(kMixX + 94 + 10, kMixY + 390 + 10, [&] { return Update(); });
    }
    // OK of the open count dialog with the count it shows.
    void ConfirmCount(int32_t count) {
        CGetCount* dialog = mix->CountDialog();
        // The assertion leaves only this helper. Without a dialog the test is marked as failed,
        // but its remaining lines still run.
        ASSERT_NE(dialog, nullptr);
        dialog->m_nCount = count;
        H().Click(dialog->m_nX + dialog->m_OK.m_nXOffset + 5,
                  dialog->m_nY + dialog->m_OK.m_nYOffset + 5, [&] { return Update(); });
        H().Idle();
    }

    std::unique_ptr<Mix> mix;
};

TEST_F(RapisMixTest, EachModeBuildsItsCatalystAndSpeech) {
    EXPECT_EQ(Mix().m_Mode, Mix::kNoMode);
    Open('|');
    EXPECT_EQ(mix->m_Mode, Mix::kLapisMix);
    EXPECT_EQ(Notices(), (Strings{"62 22 5522 0 0 0"}));
    EXPECT_EQ(mix->ClassifyForSlot(1, 9, Mix::kCatalystSlot), Mix::kCatalyst);
    EXPECT_EQ(mix->ClassifyForSlot(1, 10, Mix::kCatalystSlot), Mix::kRefuse);
    Open('}');
    EXPECT_EQ(mix->m_Mode, Mix::kLapisianMix);
    // Only the new speech appears: the replaced window held no item, so destroying it added no
    // unlock notice.
    EXPECT_EQ(Notices(), (Strings{"62 22 5523 0 0 0"}));
    EXPECT_EQ(mix->ClassifyForSlot(1, 10, Mix::kCatalystSlot), Mix::kCatalyst);
    EXPECT_EQ(mix->ClassifyForSlot(1, 9, Mix::kCatalystSlot), Mix::kRefuse);
    EXPECT_EQ(g_GameData.m_MixedSlot.bag, -1);
}

TEST_F(RapisMixTest, TheSlotsTakeTheirKindsByMode) {
    struct Case {
        const char* what;
        char mode;
        uint8_t item;
        int slot;
        Mix::Placement want;
    };
    const Case cases[] = {
        {"lapis into a lapis mix", '|', 0, 0, Mix::kAcceptLapis},
        {"lapis of grade 40", '|', 3, 2, Mix::kAcceptLapis},
        {"lapis of ig 30", '|', 4, 0, Mix::kRefuse},
        {"lapis of ig 99", '|', 5, 1, Mix::kRefuse},
        {"lapisian into a lapis mix", '|', 6, 0, Mix::kRefuse},
        {"lapisian into a lapisian mix", '}', 6, 0, Mix::kAcceptLapisian},
        {"lapis into a lapisian mix", '}', 0, 0, Mix::kRefuse},
        {"a lapis on the catalyst slot", '|', 0, 3, Mix::kIgnore},
        {"a lapisian on the catalyst slot", '}', 6, 3, Mix::kIgnore},
        {"a plain item on the catalyst slot", '|', 12, 3, Mix::kRefuse},
        {"a plain item on a material slot", '|', 12, 1, Mix::kRefuse},
        {"an empty bag slot", '|', 20, 0, Mix::kNoInfo},
        {"the result slot", '|', 0, 4, Mix::kRefuse},
    };
    for (const Case& c : cases) {
        // A fresh window for each case keeps the cases independent of one another.
        Open(c.mode);
        EXPECT_EQ(mix->ClassifyForSlot(1, c.item, c.slot), c.want) << c.what;
    }
}

TEST_F(RapisMixTest, RightClicksFillTheFirstEmptySlotRefuseWithAChatLineAndTakeOut) {
    Open('|');
    // Drops the opening speech, so that the comparison at the end sees only locks and unlocks.
    Notices();
    RightClickInInventory(4);  // ig 30
    RightClickInInventory(6);  // a lapisian
    EXPECT_EQ(H().TakeChatIds(), (Ids{494, 494}));
    RightClickInInventory(0);
    RightClickInInventory(1);
    RightClickInInventory(0);  // held: out again
    EXPECT_EQ(HeldPlaces(), (Places{255, 1, 255, 255, 255}));
    // Slot 0 of the window was freed by the click before, so this lapis goes there and not to slot
    // 2.
    RightClickInInventory(2);
    EXPECT_EQ(HeldPlaces(), (Places{2, 1, 255, 255, 255}));
    // The second number is 0 for a lock and 1 for an unlock, followed by bag and slot: lapis 0 and
    // 1 are locked, 0 is released, then 2 is locked.
    EXPECT_EQ(Notices(), (Strings{"1 0 1 0 0 0", "1 0 1 1 0 0", "1 1 1 0 0 0", "1 0 1 2 0 0"}));
    EXPECT_TRUE(H().TakeChatIds().empty());
}

TEST_F(RapisMixTest, LapisFromGrade36NeedACatalystEachAndTheDialogOffersAtMostThree) {
    Open('|');
    RightClickInInventory(2);
    RightClickInInventory(3);
    RightClickInInventory(13);
    // One lapis of grade 36 and two of grade 40 need one catalyst each, which makes 3.
    EXPECT_EQ(mix->CatalystNeed(), 3);
    EXPECT_EQ(mix->m_Mix.m_bEnabled, 0) << "catalysts missing";
    // A stack of one is below the need: ignored, no dialog.
    RightClickInInventory(11);
    EXPECT_EQ(mix->CountDialog(), nullptr);
    EXPECT_TRUE(H().TakeChatIds().empty());
    // A stack of five offers up to three.
    RightClickInInventory(9);
    ASSERT_NE(mix->CountDialog(), nullptr);
    EXPECT_EQ(mix->CountDialog()->m_nMax, 3);
    // The dialog takes all input meanwhile.
    H().Idle();
    EXPECT_EQ(Update(), 1);
    Notices();
    ConfirmCount(3);
    EXPECT_EQ(mix->CountDialog(), nullptr);
    EXPECT_EQ(HeldPlaces(), (Places{2, 3, 13, 9, 255}));
    EXPECT_EQ(mix->m_Slots[Mix::kCatalystSlot].count, 3);
    EXPECT_EQ(mix->m_Mix.m_bEnabled, 1);
    // The notice locks the whole stack in slot 9, although only three of its five catalysts are
    // used; the count isn't part of it.
    EXPECT_EQ(Notices(), (Strings{"1 0 1 9 0 0"}));
}

TEST_F(RapisMixTest, ACountBelowTheNeedLeavesTheCatalystSlotAsItWas) {
    Open('|');
    RightClickInInventory(2);
    RightClickInInventory(3);
    RightClickInInventory(0);
    // The two graded lapis count, the plain one in the third slot doesn't.
    EXPECT_EQ(mix->CatalystNeed(), 2);
    RightClickInInventory(9);
    // 1 is below the need of 2, so OK closes the matter without placing the stack, and the mix
    // button stays disabled.
    ConfirmCount(1);
    EXPECT_EQ(HeldPlaces()[Mix::kCatalystSlot], 255);
    EXPECT_EQ(mix->m_Mix.m_bEnabled, 0);
}

TEST_F(RapisMixTest, PlainLapisMixWithoutCatalystsAndTheRequestEmptiesSlotsZeroToThree) {
    Open('|');
    RightClickInInventory(0);
    RightClickInInventory(1);
    RightClickInInventory(2);
    // Only the lapis of grade 36 adds to the need. The clicks that follow swap it for a third
    // plain one to bring the need to 0.
    EXPECT_EQ(mix->CatalystNeed(), 1);
    RightClickInInventory(0);
    RightClickInInventory(5);  // ig 99: refused
    RightClickInInventory(0);
    H().Game().Item(1, 14, kMixLapis, kLapisPlain);
    // Takes the graded lapis out again, so the lapis from slot 14 lands in the third window slot.
    RightClickInInventory(2);
    RightClickInInventory(14);
    EXPECT_EQ(mix->CatalystNeed(), 0);
    EXPECT_EQ(mix->m_Mix.m_bEnabled, 1);
    Notices();
    ClickMix();
    // After the two opcode bytes come the three material bags, their three slots, then the
    // catalyst's bag, slot and count. With no catalyst these are 255, 0, 0.
    EXPECT_EQ(
        H().TakeRequests(),
        (Requests{{0x0B, 0x08, 1, 1, 1, 0, 1, 14, 255, 0, 0, 0x44, 0x33, 0x22, 0x11, 7, 0, 0, 0}}));
    EXPECT_EQ(HeldPlaces(), (Places{255, 255, 255, 255, 255}));
    EXPECT_EQ(Notices(), (Strings{"1 1 1 0 0 0", "1 1 1 1 0 0", "1 1 1 14 0 0"}));
}

TEST_F(RapisMixTest, LapisianMixNeedsOneCatalystOnceAMaterialIsPlaced) {
    // Replaces the single catalyst from SetUp with a stack of four, so that a count above the need
    // can be chosen.
    H().Game().Item(1, 10, kCatalystType, kLapisianCatalyst, 4);
    Open('}');
    EXPECT_EQ(mix->CatalystNeed(), 0);
    RightClickInInventory(6);
    EXPECT_EQ(mix->CatalystNeed(), 1);
    RightClickInInventory(7);
    RightClickInInventory(8);
    // Unlike the lapis mix, the need doesn't grow with the number of materials.
    EXPECT_EQ(mix->CatalystNeed(), 1);
    EXPECT_EQ(mix->m_Mix.m_bEnabled, 0);
    RightClickInInventory(10);
    ConfirmCount(2);
    EXPECT_EQ(mix->m_Mix.m_bEnabled, 1);
    ClickMix();
    // The catalyst part reads bag 1, slot 10, count 2: the chosen count is sent, not the need of
    // 1.
    EXPECT_EQ(
        H().TakeRequests(),
        (Requests{{0x0C, 0x08, 1, 1, 1, 6, 7, 8, 1, 10, 2, 0x44, 0x33, 0x22, 0x11, 7, 0, 0, 0}}));
    EXPECT_EQ(mix->CatalystNeed(), 0);
}

TEST_F(RapisMixTest, TheResultStaysAfterTheMixUntilANewItemIsPlaced) {
    Open('|');
    H().Game().Item(2, 4, kMixLapis, kLapisGrade40);
    // Flag 1 announces a result in bag 2, slot 4; the next Update puts it on the result slot.
    g_GameData.m_MixedSlot = {1, 2, 4};
    H().Idle();
    Update();
    EXPECT_EQ(HeldPlaces()[Mix::kResultSlot], 4);
    // Clearing the flag doesn't clear the display. The result leaves only when the next material
    // is placed.
    g_GameData.m_MixedSlot.flag = 0;
    Update();
    EXPECT_EQ(HeldPlaces()[Mix::kResultSlot], 4);
    RightClickInInventory(0);
    EXPECT_EQ(HeldPlaces(), (Places{0, 255, 255, 255, 255}));
}

TEST_F(RapisMixTest, DropsMoveAnItemBetweenSlotsAndDragsOutsideTakeItOut) {
    Open('|');
    EXPECT_EQ(Drop(0, 1), 1);
    EXPECT_EQ(HeldPlaces(), (Places{255, 0, 255, 255, 255}));
    // 255 means nothing is being dragged any more: the window has taken over the drop.
    EXPECT_EQ(inventory.m_DragSlot, 255);
    // The same item on another slot leaves the first.
    Drop(0, 2);
    EXPECT_EQ(HeldPlaces(), (Places{255, 255, 0, 255, 255}));
    // A refused drop keeps the slot and says why.
    Drop(4, 2);
    EXPECT_EQ(HeldPlaces(), (Places{255, 255, 0, 255, 255}));
    EXPECT_EQ(H().TakeChatIds(), (Ids{494}));
    // A lapis on the catalyst slot is ignored.
    Drop(1, 3);
    EXPECT_EQ(HeldPlaces()[3], 255);
    EXPECT_TRUE(H().TakeChatIds().empty());
    // Dragged off the window: out.
    inventory.m_DragSlot = 255;
    H().Frame(SlotX(2), SlotY(2), kButtonPressed, kButtonUp);
    EXPECT_EQ(Update(), 1);
    // Released at x = 220, which is 80 to the left of the window's edge at 300.
    H().Frame(kMixX - 80, SlotY(2), kButtonReleased, kButtonPressed);
    EXPECT_EQ(Update(), 1);
    EXPECT_EQ(HeldPlaces(), (Places{255, 255, 255, 255, 255}));
}

TEST_F(RapisMixTest, TheLastItemMoveEmptiesTheSlotAndHiddenOrAloneAnswersDiffer) {
    Open('|');
    RightClickInInventory(0);
    RightClickInInventory(1);
    Notices();
    // The window holds this item in its second slot, so only that slot is emptied and unlocked;
    // the lapis in the first one stays.
    g_GameData.m_LastItemMove = {1, 5, 5, 1, 1};  // moved to (1, 1)
    H().Idle();
    EXPECT_EQ(Update(), 1);
    EXPECT_EQ(HeldPlaces(), (Places{0, 255, 255, 255, 255}));
    EXPECT_EQ(Notices(), (Strings{"1 1 1 1 0 0"}));
    // Three answers to tell apart: 1 when the window handled something, -1 without an inventory, 0
    // while hidden.
    EXPECT_EQ(mix->Update(nullptr), -1);
    mix->m_bShown = 0;
    EXPECT_EQ(Update(), 0);
    mix->m_bShown = 1;
    mix.reset();
    // The first lapis was still held, so destroying the window unlocks it.
    EXPECT_EQ(Notices(), (Strings{"1 1 1 0 0 0"}));
}

}  // namespace
}  // namespace ui_test
