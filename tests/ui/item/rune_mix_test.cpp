// The rune mix service: which items the rune and additive slots take, the inventory locks, the
// mix request and what stays after it, drops, drags and right clicks, the last item move and the
// mix result.

#include "ui/item/rune_mix.h"
#include "tests/ui/item/mix_window_fixture.h"

namespace ui_test {
namespace {

// Tests name items by their slot in bag 1, and the expected places list the rune, additive and
// result slots in that order, with 255 for an empty one. In the expected notices "1 0 bag slot"
// locks an inventory place and "1 1 bag slot" unlocks it.
class RuneMixTest : public MixWindowTest {
protected:
    static constexpr int32_t kMixX = 300, kMixY = 40;

    void SetUp() override {
        MixWindowTest::SetUp();
        // By slot: 0 is a stack of five runes, 1 a single rune, 2 to 4 are the specials 93, 98 and
        // 99, 5 is a plain item and 6 a stack of two runes. The tests rely on these numbers, so
        // new items belong in other slots.
        H().Game()
            .Item(1, 0, kIconItem, kRune, 5)
            .Item(1, 1, kIconItem, kRune, 1)
            .Item(1, 2, kIconItem, kAdditive93)
            .Item(1, 3, kIconItem, kAdditive98)
            .Item(1, 4, kIconItem, kAdditive99)
            .Item(1, 5, kIconItem, 1)
            .Item(1, 6, kIconItem, kRune, 2);
        mix = std::make_unique<CRuneMix>();
        mix->Build(kMixX, kMixY);
    }
    void TearDown() override {
        // The window goes first because its end posts unlock notices for the items it still holds,
        // which needs the state that the base class takes down.
        mix.reset();
        MixWindowTest::TearDown();
    }

    // Adding 16 moves from the slot's corner to a point well inside its square.
    int32_t SlotX(int i) const { return kMixX + mix->m_Slots[i].x + 16; }
    int32_t SlotY(int i) const { return kMixY + mix->m_Slots[i].y + 16; }
    int32_t Update() { return mix->Update(&inventory); }
    // Hands the window the notice directly, with bag 1 and the slot in it, so no mouse position in
    // the inventory is involved.
    void RightClickInInventory(uint8_t slot) { mix->OnNotice({62, 2, 1, slot, 0, 0, 0}); }
    int32_t Drop(uint8_t slot, int i) {
        return DropAt(slot, SlotX(i), SlotY(i), [&] { return Update(); });
    }
    Places HeldPlaces() const { return Held(mix->m_Slots); }
    void ClickMix() {
        H().Click(kMixX + 94 + 10, kMixY + 390 + 10, [&] { return Update(); });
    }

    std::unique_ptr<CRuneMix> mix;
};

TEST_F(RuneMixTest, BuildAsksForTheSpeechAndForgetsAnOldResult) {
    EXPECT_EQ(Notices(), (Strings{"62 22 5521 0 0 0"}));
    // Build has to clear the stored answer, since Update would otherwise put the result of an
    // earlier mix into the result slot.
    EXPECT_EQ(g_GameData.m_MixedSlot.flag, 0);
    EXPECT_EQ(g_GameData.m_MixedSlot.bag, -1);
    EXPECT_EQ(mix->m_Mix.m_bEnabled, 0);
}

TEST_F(RuneMixTest, EachSlotTakesItsKindOnly) {
    struct Case {
        const char* what;
        uint8_t item;
        int slot;
        bool runePlaced;
        bool taken;
    };
    const Case cases[] = {
        {"a stack of five runes", 0, CRuneMix::kRuneSlot, false, true},
        {"a stack of two", 6, CRuneMix::kRuneSlot, false, true},
        {"a single rune", 1, CRuneMix::kRuneSlot, false, false},
        {"an additive in the rune slot", 2, CRuneMix::kRuneSlot, false, false},
        {"additive 93 without a rune", 2, CRuneMix::kAdditiveSlot, false, false},
        {"additive 93 beside a rune", 2, CRuneMix::kAdditiveSlot, true, true},
        {"additive 98 beside a rune", 3, CRuneMix::kAdditiveSlot, true, true},
        {"special 99 is no additive", 4, CRuneMix::kAdditiveSlot, true, false},
        {"a plain item", 5, CRuneMix::kAdditiveSlot, true, false},
        {"no result slot", 0, CRuneMix::kResultSlot, true, false},
    };
    for (const Case& c : cases) {
        // Just the flag is set, with no rune behind it: for an additive, CanPlace asks whether the
        // rune slot is filled and not what lies in it.
        mix->m_Slots[CRuneMix::kRuneSlot].filled = c.runePlaced ? 1 : 0;
        EXPECT_EQ(mix->CanPlace(1, c.item, c.slot), c.taken) << c.what;
    }
    // Takes away the flag set by the loop, so that the empty bag slot is tested against an empty
    // rune slot.
    mix->m_Slots[CRuneMix::kRuneSlot].Clear();
    EXPECT_FALSE(mix->CanPlace(1, 20, CRuneMix::kRuneSlot)) << "an empty bag slot";
}

TEST_F(RuneMixTest, RightClicksFillTheSlotsAndTheButtonAndTakeItemsOutAgain) {
    // Discards the speech notice from Build, so that the lists below hold only what the clicks
    // post.
    Notices();
    RightClickInInventory(2);  // an additive before any rune
    EXPECT_EQ(H().TakeChatIds(), (Ids{494}));
    RightClickInInventory(5);  // neither kind: nothing at all
    EXPECT_TRUE(H().TakeChatIds().empty());
    RightClickInInventory(0);
    RightClickInInventory(2);
    // The slot is chosen by the kind of item, so the rune and the additive end up in different
    // slots from the same kind of click.
    EXPECT_EQ(HeldPlaces(), (Places{0, 2, 255}));
    EXPECT_EQ(mix->m_Mix.m_bEnabled, 1);
    EXPECT_EQ(Notices(), (Strings{"1 0 1 0 0 0", "1 0 1 2 0 0"}));
    // The held rune comes out again; another additive takes the additive slot's place.
    RightClickInInventory(0);
    // The additive is still held, but the button needs the rune as well.
    EXPECT_EQ(mix->m_Mix.m_bEnabled, 0);
    RightClickInInventory(6);
    RightClickInInventory(3);
    EXPECT_EQ(HeldPlaces(), (Places{6, 3, 255}));
    // Replacing the additive unlocks place 2 before it locks place 3. Without the unlock the old
    // item would stay blocked in the inventory although no slot holds it.
    EXPECT_EQ(Notices(), (Strings{"1 1 1 0 0 0", "1 0 1 6 0 0", "1 1 1 2 0 0", "1 0 1 3 0 0"}));
}

TEST_F(RuneMixTest, ASecondRuneEmptiesTheRuneSlotEvenWhenItIsRefused) {
    RightClickInInventory(0);
    Notices();
    // The held stack is let go before the new rune is checked. The single rune is then refused
    // with message 494, so the slot ends up empty instead of falling back to the old stack.
    RightClickInInventory(1);  // a stack of one
    EXPECT_EQ(HeldPlaces(), (Places{255, 255, 255}));
    EXPECT_EQ(Notices(), (Strings{"1 1 1 0 0 0"}));
    EXPECT_EQ(H().TakeChatIds(), (Ids{494}));
}

TEST_F(RuneMixTest, TheMixSendsBothPlacesAndTheNpcAndEmptiesBothSlots) {
    RightClickInInventory(0);
    RightClickInInventory(2);
    Notices();
    ClickMix();
    // Request 0x080D, low byte first: bag and slot of the rune, bag and slot of the additive, the
    // NPC's object id and the NPC type 7.
    EXPECT_EQ(H().TakeRequests(),
              (Requests{{0x0D, 0x08, 1, 0, 1, 2, 0x44, 0x33, 0x22, 0x11, 7, 0, 0, 0}}));
    // The slots are emptied as the request goes out, without waiting for an answer, and both
    // inventory places are unlocked with them.
    EXPECT_EQ(HeldPlaces(), (Places{255, 255, 255}));
    EXPECT_EQ(Notices(), (Strings{"1 1 1 0 0 0", "1 1 1 2 0 0"}));
    // Nothing to mix: the disabled button sends nothing.
    ClickMix();
    EXPECT_TRUE(H().TakeRequests().empty());
}

TEST_F(RuneMixTest, TheResultStaysUntilANewItemIsPlacedAndARightClickReleasesIt) {
    Notices();
    // The answer is flag 1, bag 2, slot 9. The item is put in that place next, so that the result
    // slot has something to hold.
    g_GameData.m_MixedSlot = {1, 2, 9};
    H().Game().Item(2, 9, kIconItem, kRune, 3);
    H().Idle();
    Update();
    Update();
    EXPECT_EQ(HeldPlaces(), (Places{255, 255, 9}));
    EXPECT_EQ(Notices(), (Strings{"1 0 2 9 0 0", "1 0 2 9 0 0"})) << "locked every frame";
    // A right click on the result slot lets it go and forgets the answer.
    EXPECT_EQ(RightAt(SlotX(2), SlotY(2), [&] { return Update(); }), 1);
    EXPECT_EQ(HeldPlaces(), (Places{255, 255, 255}));
    EXPECT_EQ(g_GameData.m_MixedSlot.flag, 0);

    g_GameData.m_MixedSlot = {1, 2, 9};
    H().Idle();
    Update();
    // Clearing the flag alone does not empty the slot. Placing a rune does, so the old result and
    // a new mix are not shown together.
    g_GameData.m_MixedSlot.flag = 0;
    // The result of the last mix is still shown until a rune goes in.
    Update();
    EXPECT_EQ(HeldPlaces()[2], 9);
    RightClickInInventory(0);
    EXPECT_EQ(HeldPlaces(), (Places{0, 255, 255}));
}

TEST_F(RuneMixTest, DropsLandOnTheSlotOfTheirKindWithinItsWidenedSquare) {
    // 45 pixels right of the cell's origin still counts; 46 does not.
    const int32_t edgeX = kMixX + mix->m_Slots[0].x + 45;
    EXPECT_EQ(DropAt(0, edgeX, SlotY(0), [&] { return Update(); }), 1);
    EXPECT_EQ(HeldPlaces(), (Places{0, 255, 255}));
    // 255 means that no inventory item is being dragged. The drop resets it, so a later release
    // does not place the item a second time.
    EXPECT_EQ(inventory.m_DragSlot, 255);
    // An additive dropped on the rune slot is refused; on its own slot it goes in.
    EXPECT_EQ(Drop(2, 0), 1);
    EXPECT_EQ(H().TakeChatIds(), (Ids{494}));
    Drop(2, 1);
    EXPECT_EQ(HeldPlaces(), (Places{0, 2, 255}));
    // The same rune stack dropped again on the rune slot stays one item in one slot.
    Drop(6, 0);
    // The stack from slot 6 takes the place of the one from slot 0; the additive beside it is
    // untouched.
    EXPECT_EQ(HeldPlaces(), (Places{6, 2, 255}));
    // A release elsewhere in the window takes the input and forgets the pick.
    inventory.m_DragSlot = 3;
    H().Idle();
    Update();
    // The point 5 pixels inside the window's corner lies on no slot. Update still returns 1, so
    // the release does not reach whatever is behind the window.
    H().Frame(kMixX + 5, kMixY + 5, kButtonReleased, kButtonPressed);
    EXPECT_EQ(Update(), 1);
    EXPECT_EQ(inventory.m_DragSlot, 255);
    EXPECT_EQ(HeldPlaces(), (Places{6, 2, 255}));
}

TEST_F(RuneMixTest, DraggingAnItemOffTheWindowTakesItOut) {
    RightClickInInventory(0);
    // With no pick in the inventory, the releases below can only belong to a drag that began in
    // this window.
    inventory.m_DragSlot = 255;
    H().Frame(SlotX(0), SlotY(0), kButtonPressed, kButtonUp);
    EXPECT_EQ(Update(), 1);
    EXPECT_EQ(mix->m_DragIndex, 0);
    // Ten pixels right of the slot's middle is still inside its square, so this release counts as
    // a plain click and the rune stays.
    H().Frame(SlotX(0) + 10, SlotY(0), kButtonReleased, kButtonPressed);
    Update();
    EXPECT_EQ(HeldPlaces()[0], 0) << "released on its own square";
    H().Frame(SlotX(0), SlotY(0), kButtonPressed, kButtonUp);
    Update();
    Notices();
    // 60 pixels left of the window's edge, at x = 240. Leaving the window takes the rune out and
    // unlocks its place, and Update still returns 1 although the mouse is outside.
    H().Frame(kMixX - 60, SlotY(0), kButtonReleased, kButtonPressed);
    EXPECT_EQ(Update(), 1);
    EXPECT_EQ(HeldPlaces()[0], 255);
    EXPECT_EQ(Notices(), (Strings{"1 1 1 0 0 0"}));
    EXPECT_EQ(mix->m_DragIndex, CRuneMix::kNoSlot);
}

TEST_F(RuneMixTest, TheLastItemMoveEmptiesTheSlotItNames) {
    RightClickInInventory(0);
    RightClickInInventory(2);
    Notices();
    // The fields are the set flag, the bag and slot the item left, and the bag and slot it went
    // to. Place (1, 2) no longer holds the additive, so the slot that refers to it has to let go.
    g_GameData.m_LastItemMove = {1, 1, 2, 3, 3};  // moved from (1, 2)
    H().Idle();
    EXPECT_EQ(Update(), 1);
    EXPECT_EQ(HeldPlaces(), (Places{0, 255, 255}));
    EXPECT_EQ(Notices(), (Strings{"1 1 1 2 0 0"}));
    // No slot holds place (1, 4), so Update finds nothing to do and returns -1, but it still
    // clears the flag.
    g_GameData.m_LastItemMove = {1, 4, 4, 3, 3};
    EXPECT_EQ(Update(), -1);
    EXPECT_EQ(g_GameData.m_LastItemMove.set, 0);
}

TEST_F(RuneMixTest, UpdateAnswersHiddenAndWithoutInventoryAndClosingUnlocks) {
    // A missing inventory gives -1 and a hidden window 0, so a caller can tell the two apart.
    EXPECT_EQ(mix->Update(nullptr), -1);
    mix->m_bShown = 0;
    EXPECT_EQ(Update(), 0);
    mix->m_bShown = 1;
    RightClickInInventory(0);
    RightClickInInventory(2);
    Notices();
    // Destroying the window releases what it holds. If it did not, both places would stay locked
    // in the inventory with no window left to free them.
    mix.reset();
    EXPECT_EQ(Notices(), (Strings{"1 1 1 0 0 0", "1 1 1 2 0 0"}));
}

TEST_F(RuneMixTest, AnEmptyAdditiveSlotShowsItsHintItemInRedUntilAnAdditiveIsPlaced) {
    const auto redCorners = [this] {
        std::vector<std::pair<int32_t, int32_t>> out;
        // Opaque red in ARGB order is the tint of the hint, so drawings in that colour are picked
        // out and compared by their corner.
        for (const RecordedDraw& d : DrawsIn(0xFFFF0000)) {
            out.push_back(Corner(d));
        }
        return out;
    };
    const std::pair<int32_t, int32_t> additive{kMixX + mix->m_Slots[CRuneMix::kAdditiveSlot].x,
                                               kMixY + mix->m_Slots[CRuneMix::kAdditiveSlot].y};
    Mark();
    mix->Draw();
    // Exactly one red drawing, at the additive slot's corner: the empty rune slot gets no red
    // hint.
    EXPECT_EQ(redCorners(), (std::vector{additive}));

    RightClickInInventory(0);  // the rune
    RightClickInInventory(2);  // an additive
    Mark();
    mix->Draw();
    EXPECT_TRUE(redCorners().empty());
}

TEST_F(RuneMixTest, AnItemThatLostItsRowLeavesItsSlotWhileDrawing) {
    RightClickInInventory(0);
    Notices();
    // The place still has an item, but its type and id lead to no row. Draw itself finds this,
    // empties the slot and posts the unlock, so drawing this window can change its state.
    g_GameData.m_Bags[1][0].typeId = 200;  // no row
    mix->Draw();
    EXPECT_EQ(HeldPlaces()[0], 255);
    EXPECT_EQ(Notices(), (Strings{"1 1 1 0 0 0"}));
}

}  // namespace
}  // namespace ui_test
