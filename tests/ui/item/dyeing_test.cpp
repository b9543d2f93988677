// The dyeing window: the inventory's refusal of moves while it exists, the item dropped in and
// checked by the server and by race and job, the make delay, the candidates and the applied dye
// written into the item and the player's own looks, the completion box, the turning of the big
// figure, and the dye index of each item group.

#include <cmath>
#include <numbers>

#include "app/render/frame_time.h"
#include "net/world_records.h"
#include "platform/math/matrix.h"
#include "platform/math/vector.h"
#include "state/game_data.h"
#include "tests/app/render/render_fixture.h"
#include "tests/ui/item/sheet_item_fixture.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/item/dyeing.h"

namespace ui_test {
namespace {

using Requests = std::vector<std::vector<uint8_t>>;

// Makes a dye whose entries all differ, so that swapped entries or fields show up. Dye(1) has the
// values 1, 11, 21 and the extras 1, 101, 201, with only the middle entry on.
DYE_DATA Dye(uint32_t seed) {
    DYE_DATA dye;
    for (int e = 0; e < 3; ++e) {
        dye.entries[e] = {static_cast<uint8_t>(e % 2), seed + 10 * e, seed + 100 * e};
    }
    return dye;
}
bool SameDye(const DYE_DATA& a, const DYE_DATA& b) {
    for (int e = 0; e < 3; ++e) {
        if (a.entries[e].on != b.entries[e].on || a.entries[e].value != b.entries[e].value ||
            a.entries[e].extra != b.entries[e].extra) {
            return false;
        }
    }
    return true;
}
// The item keeps the same three values under other names: flag for on, value1 for value and value2
// for extra.
bool ItemHasDye(const ITEM_DATA& item, const DYE_DATA& dye) {
    for (int e = 0; e < 3; ++e) {
        if (item.dye[e].flag != dye.entries[e].on || item.dye[e].value1 != dye.entries[e].value ||
            item.dye[e].value2 != dye.entries[e].extra) {
            return false;
        }
    }
    return true;
}

// Opens the window with the dye in bag 1, slot 0, and lays out items that pass or fail its checks.
// A drop runs in stages: HandleDrop asks the server, OnCheckAnswer brings the answer, and the next
// Update makes the window's own check and then locks or refuses the item.
class DyeingTest : public SheetItemTest {
protected:
    static constexpr int32_t kWinX = 20, kWinY = 10;
    static constexpr uint8_t kDyeBag = 1, kDyeSlot = 0;
    // Helmets (group 16, dye index 5, equipment cell 0) of several rows, and a costume (group 150).
    static constexpr uint8_t kDyeable = 1, kNotDyeable = 2, kCostume = 151;

    void SetUp() override {
        SheetItemTest::SetUp();
        // Only the fighter columns are set, so the job check lets fighters through and refuses job
        // 2. A dyeingtype of 0 makes the item one that cannot be dyed.
        const auto helmet = [](uint8_t typeId, int dyeKind) {
            return velmor::test::NamedRow{{"itemtype", kHelmet}, {"itemtypeid", typeId},
                                          {"attackfighter", 1},  {"defensefighter", 1},
                                          {"count", 1},          {"dyeingtype", dyeKind}};
        };
        H().Game().ItemRows({helmet(kDyeable, 3),
                             helmet(kNotDyeable, 0),
                             {{"itemtype", kCostume},
                              {"itemtypeid", 1},
                              {"attackfighter", 1},
                              {"count", 1},
                              {"dyeingtype", 1}},
                             {{"itemtype", kPotion}, {"itemtypeid", 1}, {"count", 10}}});
        // Slots 1 and 3 hold the same helmet, so that one accepted item can be replaced by
        // another. Bag 0 is the equipment, so its helmet is worn.
        H().Game()
            .Item(kDyeBag, kDyeSlot, kPotion, 1)
            .Item(1, 1, kHelmet, kDyeable)
            .Item(1, 2, kHelmet, kNotDyeable)
            .Item(1, 3, kHelmet, kDyeable)
            .Item(1, 4, kCostume, 1)
            .Item(0, 0, kHelmet, kDyeable);
        g_GameData.m_Race = 0;
        g_GameData.m_Job = 0;
        // Time stands still unless a test passes some to Step or sets it by hand, which keeps the
        // make delay under the test's control.
        g_fFrameElapsedTime = 0.0f;
        window = std::make_unique<CDyeingWindow>();
        window->Prepare();
        window->SetItem(kDyeBag, kDyeSlot);
        window->m_nX = kWinX;
        window->m_nY = kWinY;
        // Takes the notices raised while the window opened, so that a test sees only its own.
        Notices();
    }
    void TearDown() override {
        // Closing the window unlocks a held item and allows item moves again, so it must happen
        // before the base fixture is torn down.
        window.reset();
        g_fFrameElapsedTime = 0.0f;
        SheetItemTest::TearDown();
    }

    // Releases a pick well inside the window. This only sends the question to the server and
    // returns 3 when the item was taken; whether the item is suitable is not settled here.
    int32_t Drop(uint8_t bag, uint8_t slot) {
        sheet->m_DragBag = bag;
        sheet->m_DragSlot = slot;
        H().Frame(kWinX + 400, kWinY + 300, kButtonReleased, kButtonPressed);
        return window->HandleDrop(sheet.get());
    }
    // Runs a single pass with the given frame time and then stops time again, so later passes add
    // nothing to the delays.
    int32_t Step(float seconds = 0.0f) {
        g_fFrameElapsedTime = seconds;
        H().Idle();
        const int32_t result = window->Update();
        g_fFrameElapsedTime = 0.0f;
        return result;
    }
    // A click on a button, the mouse resting there the frame before (so the figure's drag
    // sees no movement).
    int32_t ClickButton(int index) {
        const CButton& b = window->m_Buttons[index];
        const int32_t x = kWinX + b.m_nXOffset + 5, y = kWinY + b.m_nYOffset + 5;
        H().Frame(x, y, kButtonUp, kButtonUp);
        window->Update();
        return H().Click(x, y, [&] { return window->Update(); });
    }
    // Dropped, let through by the server and accepted by the window's own check.
    void Accept(uint8_t bag, uint8_t slot) {
        Drop(bag, slot);
        window->OnCheckAnswer(1);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(Step(), 3);
        // The check request and the lock notice are taken away here, so tests that start from an
        // accepted item need not expect them.
        H().TakeRequests();
        Notices();
    }

    std::unique_ptr<CDyeingWindow> window;
};

TEST_F(DyeingTest, TheInventoryRefusesMovesWhileTheWindowExists) {
    EXPECT_EQ(g_GameData.m_ItemMovesAllowed, 0u);
    // The same drag is made before and after the window is closed, so only the window's existence
    // can explain the difference: message 520 and no request at first, a normal move request
    // later.
    Drag(CellX(1), CellY(1), CellX(7), CellY(7));
    EXPECT_TRUE(H().TakeRequests().empty());
    EXPECT_EQ(ChatIds(), (std::vector<int32_t>{520}));
    window.reset();
    EXPECT_EQ(g_GameData.m_ItemMovesAllowed, 1u);
    Drag(CellX(1), CellY(1), CellX(7), CellY(7));
    EXPECT_EQ(H().TakeRequests(), (Requests{MoveBytes(1, 1, 1, 7)}));
}

TEST_F(DyeingTest, ADropAsksTheServerAndAnAcceptedItemIsLockedAndDressed) {
    EXPECT_EQ(Drop(1, 1), 3);
    EXPECT_EQ(sheet->m_DragSlot, 255);
    // After the two leading bytes come the bag and slot of the dye, then those of the item.
    EXPECT_EQ(H().TakeRequests(), (Requests{{0x5D, 0x05, kDyeBag, kDyeSlot, 1, 1}}));
    EXPECT_TRUE(Notices().empty()) << "nothing is locked before the checks";
    window->OnCheckAnswer(1);
    EXPECT_EQ(Step(), 3);
    // The second number is 0 for a lock and 1 for an unlock; the bag and slot of the item follow
    // it.
    EXPECT_EQ(Notices(), (std::vector<std::string>{"1 0 1 1 0 0"}));
    EXPECT_EQ(window->m_bItemAccepted, 1);
    EXPECT_EQ(window->m_Render.m_DyeIndex, 5);
    // A new item unlocks the accepted one before it is asked about.
    Drop(1, 3);
    EXPECT_EQ(Notices(), (std::vector<std::string>{"1 1 1 1 0 0"}));
    EXPECT_EQ(H().TakeRequests(), (Requests{{0x5D, 0x05, kDyeBag, kDyeSlot, 1, 3}}));
    // A release outside the window or without a pick takes nothing.
    sheet->m_DragSlot = 4;
    // Five pixels past the right edge. The pick is valid here, so only the place of the release
    // makes the drop fail; the next release is inside but has no pick (255).
    H().Frame(kWinX + CDyeingWindow::kWidth + 5, kWinY + 10, kButtonReleased, kButtonPressed);
    EXPECT_EQ(window->HandleDrop(sheet.get()), 0);
    sheet->m_DragSlot = 255;
    H().Frame(kWinX + 10, kWinY + 10, kButtonReleased, kButtonPressed);
    EXPECT_EQ(window->HandleDrop(sheet.get()), 0);
    EXPECT_TRUE(H().TakeRequests().empty());
}

TEST_F(DyeingTest, TheRightClickHandOverAsksAboutItsPlaceButNotAboutNoPlace) {
    window->OnNotice({54, 2, 1, 3, 0, 0, 0});
    EXPECT_EQ(H().TakeRequests(), (Requests{{0x5D, 0x05, kDyeBag, kDyeSlot, 1, 3}}));
    // The first three have a bag or slot that does not exist. The last names a real place but has
    // 3 instead of 2 as its second value, so it is another kind of notice. None may ask the server
    // or replace slot 3, taken over above.
    for (const SLOT_NOTICE& n : {SLOT_NOTICE{54, 2, 255, 3}, SLOT_NOTICE{54, 2, 1, 255},
                                 SLOT_NOTICE{54, 2, 9, 3}, SLOT_NOTICE{54, 3, 1, 2}}) {
        window->OnNotice(n);
    }
    EXPECT_TRUE(H().TakeRequests().empty());
    EXPECT_EQ(window->m_ItemSlot, 3);
}

// Calls the check directly, without a drop or an answer from the server. Some item races are
// admitted for two player races: 2 for 0 and 1, 5 for 2 and 3, and 6 for 0 and 4.
TEST_F(DyeingTest, RaceAndJobDecideTheWindowsOwnCheck) {
    struct Case {
        uint8_t race, itemRace, job;
        int32_t expected;
    };
    constexpr int32_t A = CDyeingWindow::kAccepted, R = CDyeingWindow::kRefused;
    const Case cases[] = {
        {0, 0, 0, A}, {0, 2, 0, A}, {0, 6, 0, A}, {0, 8, 0, A}, {0, 1, 0, R},
        {0, 3, 0, R}, {1, 1, 0, A}, {1, 2, 0, A}, {1, 0, 0, R}, {2, 4, 0, A},
        {2, 5, 0, A}, {2, 2, 0, R}, {3, 3, 0, A}, {3, 5, 0, A}, {3, 4, 0, R},
        {4, 6, 0, A}, {4, 7, 0, A}, {4, 8, 0, R}, {5, 6, 0, R},  // no other race is admitted
        {0, 0, 1, A}, {0, 0, 2, R},  // only fighters may wear the helmet
        {0, 0, 6, A},                // an unknown job skips the test
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "race " << int{c.race} << " item race "
                                        << int{c.itemRace} << " job " << int{c.job});
        g_GameData.m_Race = c.race;
        g_GameData.m_Job = c.job;
        // Changes the item's row itself, so the value stays until the next case writes its own.
        // The job cases all use item race 0, which player race 0 passes, so the job alone decides
        // them.
        g_GameData.m_DataFile.EditItemInfo(kHelmet, kDyeable)->country = c.itemRace;
        EXPECT_EQ(window->ValidateItem(1, 1), c.expected);
    }
    // The loop ended with race 0 and an unknown job, which pass both tests, so this result comes
    // from the item's dyeingtype of 0 alone.
    EXPECT_EQ(window->ValidateItem(1, 2), CDyeingWindow::kNotDyeable);
    EXPECT_EQ(window->ValidateItem(1, 10), CDyeingWindow::kRefused) << "an empty slot";
}

TEST_F(DyeingTest, RefusalsSpeakAndLeaveTheButtonsDisabled) {
    struct Case {
        uint8_t slot, race;
        uint32_t answer;
        int32_t message;
    };
    // In turn: an item that cannot be dyed, an item that race 3 may not use, and a refusal by the
    // server. The server's refusal must stay last, because the check after the loop looks at what
    // it leaves behind.
    for (const Case& c : {Case{2, 0, 1, 516}, Case{1, 3, 1, 517}, Case{1, 0, 0, 524}}) {
        SCOPED_TRACE(c.message);
        g_GameData.m_Race = c.race;
        Drop(1, c.slot);
        window->OnCheckAnswer(c.answer);
        // Two seconds are more than the make delay, so the button is disabled for want of an
        // accepted item and not because the delay still runs.
        Step(2.0f);
        EXPECT_EQ(H().chat.size(), 1u);
        // EXPECT does not stop the test, so this keeps a missing message from being read out of an
        // empty list.
        if (!H().chat.empty()) {
            EXPECT_EQ(H().chat[0].id, c.message);
            EXPECT_EQ(H().chat[0].type, 5);
        }
        H().chat.clear();
        EXPECT_EQ(window->m_bItemAccepted, 0);
        EXPECT_EQ(window->m_Buttons[0].m_bEnabled, 0);
        EXPECT_EQ(window->m_Buttons[2].m_bEnabled, 0);
        EXPECT_TRUE(Notices().empty()) << "a refused item is never locked";
    }
    // The server's refusal also forgets the item.
    EXPECT_FALSE(window->HoldsItem());
}

// Button 2 asks for candidates and button 0 applies the chosen one. The apply button becomes
// usable only after candidates were asked for.
TEST_F(DyeingTest, MakeWaitsASecondAndThenAsksForFiveCandidates) {
    Accept(1, 1);
    Step();
    EXPECT_EQ(window->m_Buttons[2].m_bEnabled, 0) << "still within the first second";
    ClickButton(2);
    EXPECT_TRUE(H().TakeRequests().empty());
    Step(1.0f);
    EXPECT_EQ(window->m_Buttons[2].m_bEnabled, 1);
    // ClickButton does not set the frame time as Step does, so it is set by hand around the click.
    g_fFrameElapsedTime = 0.01f;
    ClickButton(2);
    g_fFrameElapsedTime = 0.0f;
    // The request for candidates names no item; those for the check and for applying the dye carry
    // both places.
    EXPECT_EQ(H().TakeRequests(), (Requests{{0x5C, 0x05}}));
    EXPECT_EQ(window->m_Buttons[0].m_bEnabled, 1);
    EXPECT_EQ(window->m_nFlashState, 1);
    // Disabled again for the next second.
    Step(0.5f);
    EXPECT_EQ(window->m_Buttons[2].m_bEnabled, 0);

    const DYE_DATA five[5] = {Dye(1), Dye(2), Dye(3), Dye(4), Dye(5)};
    // Stands for the server's answer, which is copied into the window in the order given.
    window->SetColourCandidates(five);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(SameDye(window->m_Candidates[i], five[i])) << i;
    }
    ClickButton(0);
    // Has the same layout as the check request: the dye's place, then the item's.
    EXPECT_EQ(H().TakeRequests(), (Requests{{0x5B, 0x05, kDyeBag, kDyeSlot, 1, 1}}));
}

TEST_F(DyeingTest, AnAcceptedItemsDyeFillsEveryCandidate) {
    const DYE_DATA own = Dye(70);
    for (int e = 0; e < 3; ++e) {
        // Written before the item is dropped, because the candidates are filled from it at the
        // moment of acceptance.
        g_GameData.m_Bags[1][1].dye[e] = {own.entries[e].on, own.entries[e].value,
                                          own.entries[e].extra};
    }
    Accept(1, 1);
    for (const DYE_DATA& candidate : window->m_Candidates) {
        EXPECT_TRUE(SameDye(candidate, own));
    }
}

// The dye goes into the item wherever it lies, but into the character's look only when the item is
// in bag 0. The costume in bag 1 therefore leaves the look alone until it is copied into the
// equipment further down.
TEST_F(DyeingTest, TheAppliedDyeIsWrittenIntoTheItemAndTheWornLook) {
    CCharacter& me = Own();
    struct Case {
        uint8_t bag, slot;
        bool worn, costume;
    };
    for (const Case& c :
         {Case{1, 1, false, false}, Case{0, 0, true, false}, Case{1, 4, false, true}}) {
        SCOPED_TRACE(testing::Message() << int{c.bag} << "," << int{c.slot});
        // Sets the held item directly, without the drop and its checks, as only the writing of the
        // dye is tested.
        window->m_ItemBag = c.bag;
        window->m_ItemSlot = c.slot;
        // Both records are emptied for each case, so a dye written by an earlier one cannot be
        // mistaken for this one's.
        me.dyes[5] = {};
        me.costumeDye = {};
        // The seed depends on the slot, giving 41, 40 and 44, so each case writes a dye of its
        // own.
        const DYE_DATA dye = Dye(40 + c.slot);
        window->OnDyeApplied(2, dye);
        EXPECT_EQ(window->m_SelectedArea, 2);
        EXPECT_EQ(window->m_bCompletionPending, 1);
        EXPECT_TRUE(ItemHasDye(g_GameData.m_Bags[c.bag][c.slot], dye));
        EXPECT_EQ(SameDye(me.dyes[5], dye), c.worn);
        EXPECT_FALSE(c.worn && SameDye(me.costumeDye, dye));
    }
    // A costume in the equipment changes the costume's record.
    g_GameData.m_Bags[0][15] = g_GameData.m_Bags[1][4];
    // Slot 15 of the equipment is the costume's. A dye applied there goes to the character's
    // separate costume record instead of the list used for the helmet.
    window->m_ItemBag = 0;
    window->m_ItemSlot = 15;
    window->OnDyeApplied(0, Dye(9));
    EXPECT_TRUE(SameDye(me.costumeDye, Dye(9)));
}

TEST_F(DyeingTest, AnAnswerOutsideTheAreasOrWithoutAnItemWritesNothingItShouldNot) {
    const ITEM_DATA before = g_GameData.m_Bags[1][1];
    window->m_SelectedArea = 3;
    window->OnDyeApplied(5, Dye(1));  // areas are 0..4
    EXPECT_EQ(window->m_SelectedArea, 3);
    // Read as a signed number this is -1, which would pass a check that looked only at the upper
    // limit.
    window->OnDyeApplied(0xFFFFFFFFu, Dye(1));
    EXPECT_EQ(window->m_SelectedArea, 3);
    EXPECT_EQ(g_GameData.m_Bags[1][1], before) << "no item is held";
    // The completion is still marked: it depends neither on the area nor on a held item.
    EXPECT_EQ(window->m_bCompletionPending, 1);
}

// With dyeSlotsDirect set, requests name the equipment as bag 250, while the notices and the item
// data go on using bag 0. Sending the 250 inward would point past the real bags.
TEST_F(DyeingTest, AnEquippedItemUnderTheEquipmentSetGoesOutAsBag250OnlyOnTheWire) {
    Own().dyeSlotsDirect = 1;
    EXPECT_EQ(Drop(0, 0), 3);
    EXPECT_EQ(H().TakeRequests(), (Requests{{0x5D, 0x05, kDyeBag, kDyeSlot, 250, 0}}));
    window->OnCheckAnswer(1);
    EXPECT_EQ(Step(), 3);
    EXPECT_EQ(Notices(), (std::vector<std::string>{"1 0 0 0 0 0"}));
    // Gets past the make delay, so that the click below is accepted and in turn enables the apply
    // button.
    Step(1.5f);
    g_fFrameElapsedTime = 0.01f;
    ClickButton(2);
    g_fFrameElapsedTime = 0.0f;
    H().TakeRequests();
    ClickButton(0);
    EXPECT_EQ(H().TakeRequests(), (Requests{{0x5B, 0x05, kDyeBag, kDyeSlot, 250, 0}}));
    window->OnDyeApplied(1, Dye(3));
    // The answer names no place, so the window writes to the bag 0 it remembered and not to the
    // 250 it sent.
    EXPECT_TRUE(ItemHasDye(g_GameData.m_Bags[0][0], Dye(3)));
    window.reset();
    // Destroying the window releases the lock on the item it still holds.
    EXPECT_EQ(Notices(), (std::vector<std::string>{"1 1 0 0 0 0"}));
}

TEST_F(DyeingTest, TheCompletionBoxComesUpAndItsOkClosesTheWindow) {
    Accept(1, 1);
    // This only marks the completion as pending; the box is created by the next pass, which has no
    // time to run and so leaves the phase at its start.
    window->OnDyeApplied(1, Dye(5));
    EXPECT_EQ(Step(), 0);
    ASSERT_NE(window->m_pCompletionBox, nullptr);
    EXPECT_EQ(window->m_nBoxState, 1);
    EXPECT_EQ(Step(0.5f), 0) << "the box has the input";
    // The phase grows by pi each second, so half a second gives about 1.5708.
    EXPECT_NEAR(window->m_fBoxPhase, 0.5f * 3.14159265f, 1e-4f);
    const CButton& ok = window->m_pCompletionBox->m_First;
    // The click reaches the box through the window's own Update, whose result tells the caller to
    // close the window.
    const int32_t result = H().Click(ok.m_nX + 5, ok.m_nY + 5, [&] { return window->Update(); });
    EXPECT_EQ(result, CDyeingWindow::kClose);
}

TEST_F(DyeingTest, CancelClosesAndTheHelpPanelFolds) {
    EXPECT_EQ(window->m_nWidth, CDyeingWindow::kWidth);
    // The panel is open at first, so this press folds it and narrows the window.
    ClickButton(7);
    EXPECT_EQ(window->m_bHelpShown, 0);
    EXPECT_EQ(window->m_nWidth, CDyeingWindow::kNarrowWidth);
    // ClickButton reads the button's place at each call, so it still hits after the width has
    // changed.
    EXPECT_EQ(ClickButton(1), CDyeingWindow::kClose);
}

// One pixel of movement turns the figure by one degree. From (100, 100) to (40, 400) the yaw
// becomes 60, while the 300 degrees of pitch are cut to 60; moving up again by 350 pixels ends at
// -60.
TEST_F(DyeingTest, TheBigFigureTurnsWithinSixtyDegreesOfPitch) {
    // Held on the figure and moved far down, then far up: the pitch stops at 60 and -60.
    H().Frame(kWinX + 100, kWinY + 100, kButtonUp, kButtonUp);
    window->Update();
    H().Frame(kWinX + 100, kWinY + 100, kButtonPressed, kButtonUp);
    // The press on the figure claims the mouse, and the window keeps reporting it as taken while
    // the button is held, even outside the figure.
    EXPECT_EQ(window->Update(), CDyeingWindow::kTaken);
    H().Frame(kWinX + 40, kWinY + 400, kButtonHeld, kButtonPressed);
    window->Update();
    EXPECT_FLOAT_EQ(window->m_fPitch, 60.0f);
    EXPECT_FLOAT_EQ(window->m_fYaw, 60.0f);
    H().Frame(kWinX + 40, kWinY + 50, kButtonHeld, kButtonHeld);
    window->Update();
    H().Frame(kWinX + 40, kWinY + 44, kButtonHeld, kButtonHeld);
    window->Update();
    EXPECT_FLOAT_EQ(window->m_fPitch, -60.0f);
    // Held outside the area: no turning, and the drag goes on.
    H().Frame(kWinX + 600, kWinY + 300, kButtonHeld, kButtonHeld);
    EXPECT_EQ(window->Update(), CDyeingWindow::kTaken);
    EXPECT_FLOAT_EQ(window->m_fPitch, -60.0f);
    EXPECT_FLOAT_EQ(window->m_fYaw, 60.0f);
    // The turn buttons, then reset.
    window->m_fYaw = 0.0f;
    // The turn goes on after the click until another button ends it, at 50 degrees a second: half
    // a second gives 25, and a full second the other way leads from 25 to -25.
    ClickButton(3);
    Step(0.5f);
    EXPECT_NEAR(window->m_fYaw, 25.0f, 1e-3f);
    ClickButton(4);
    Step(1.0f);
    EXPECT_NEAR(window->m_fYaw, -25.0f, 1e-3f);
    ClickButton(6);
    Step();
    EXPECT_FLOAT_EQ(window->m_fYaw, 0.0f);
    EXPECT_FLOAT_EQ(window->m_fPitch, 0.0f);
}

// The small figures stand in rows of three, so area 4 is in the second column of the second row.
// Its edges are relative to the window, which is why the window's place is added for the click.
TEST_F(DyeingTest, APressOnAColourAreaShowsItOnTheBigFigure) {
    const auto& area = window->m_Areas[4];
    H().Click(kWinX + area.left + 3, kWinY + area.top + 3, [&] { return window->Update(); });
    EXPECT_EQ(window->m_SelectedArea, 4);
    EXPECT_EQ(area.left, 284 + 150);
    EXPECT_EQ(area.top, 57 + 170);
    EXPECT_EQ(area.right - area.left, 147);
    EXPECT_EQ(area.bottom - area.top, 139);
}

// The index chooses the record a dye is written to, such as 5 for the helmet above. Several groups
// share one record, and the last two types, 45 and 24, both get 6.
TEST(DyeIndexTest, EachGroupDyesItsRecord) {
    struct Case {
        uint8_t type;
        int32_t index;
    };
    // Types by group: 66 (16), 81 (31), 67 (17), 82 (32), 68 (18), 83 (33), 69 (19), 84 (34),
    // 70 (20), 37 (22), 85 (35), 71 (21), 86 (36), 96 (23), 121, 122, 150, 151, 45 (1).
    const Case cases[] = {{66, 5},   {81, 5},   {67, 0},   {82, 0},   {68, 2}, {83, 2}, {69, 7},
                          {84, 7},   {70, 1},   {37, 1},   {85, 1},   {71, 3}, {86, 3}, {96, 4},
                          {121, 16}, {122, 16}, {150, 15}, {151, 15}, {45, 6}, {24, 6}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetDyeIndexOfItemType(c.type), c.index) << int{c.type};
    }
}

}  // namespace
}  // namespace ui_test

namespace render_test {
namespace {

namespace pm = plat::math;

// The six figures through the record backend: each drawn under the screen's orthographic view,
// from the turned eye, at its place and scale, and the transforms put back after.
class DyeingPreviewTest : public RenderDeviceTest {
protected:
    void SetUp() override {
        RenderDeviceTest::SetUp();
        CreateDevice();
        g_nScreenWidth = 1000;
        // The projection counts y from the bottom of the screen, so this height enters the place
        // of each figure.
        g_nScreenHeight = 800;
        g_GameData.RestoreDefaults();
    }
    void TearDown() override {
        g_GameData.RestoreDefaults();
        RenderDeviceTest::TearDown();
    }
};

// Compares the transforms recorded during Draw with the same ones set by hand. There are 21:
// world, view and projection for each of the six figures, then the three put back. Order counts as
// well as values.
TEST_F(DyeingPreviewTest, SixFiguresUnderTheScreensOrthographicView) {
    CDyeingWindow window;
    window.Prepare();
    window.m_nX = 100;
    window.m_nY = 50;
    window.m_fPitch = 90.0f;  // beyond the drag's limit: the draw takes what it is given
    window.m_fYaw = 30.0f;
    ASSERT_EQ(Device()->BeginScene(), plat::gfx::Result::Ok);
    Rd().SetRenderStates2D();
    // Three different matrices, so that putting one back in the place of another would be noticed.
    const pm::Matrix before[3] = {pm::MatrixTranslation(1, 2, 3), pm::MatrixScaling(2, 2, 2),
                                  pm::MatrixTranslation(-4, 5, 6)};
    plat::gfx::IDevice* d = Rd().GetDevice();
    Rd().m_matWorld = before[0];
    Rd().m_matView = before[1];
    Rd().m_matProjection = before[2];
    // Marks the start after the setup, so that only the transforms set by Draw are compared.
    const size_t mark = Device()->Mark();
    window.Draw();
    const std::vector<std::string> drawn = Device()->Lines(plat::gfx::EventKind::Transform, mark);

    // The same transforms set by hand, for their recorded form.
    const size_t expected = Device()->Mark();
    // Spans the 1000 by 800 screen with y pointing up, so a place measured from the top is turned
    // into 800 minus that value.
    const pm::Matrix projection = pm::MatrixOrthoOffCenterLH(0, 1000, 0, 800, 0, 500);
    const float pitch = 90.0f * std::numbers::pi_v<float> / 180.0f;
    // The pitch turns the eye and not the figure. At 90 degrees the eye moves from (0, 10, -100)
    // to about (0, 100, 10), looking down steeply but not straight along the up vector, so the
    // view is still defined.
    const pm::Matrix view = pm::MatrixLookAtLH(
        pm::TransformCoord({0, 10, -100}, pm::MatrixRotationX(pitch)), {0, 0, 0}, {0, 1, 0});
    const auto set = [&](const pm::Matrix& world) {
        d->SetTransform(plat::gfx::TransformType::World, world);
        d->SetTransform(plat::gfx::TransformType::View, view);
        d->SetTransform(plat::gfx::TransformType::Projection, projection);
    };
    // No equipment set: a factor of 2.
    const float big = 73.5f * 2.0f;
    set(pm::MatrixMultiply(
        pm::MatrixMultiply(pm::MatrixScaling(big, big, big),
                           pm::MatrixRotationY(30.0f * std::numbers::pi_v<float> / 180.0f)),
        pm::MatrixTranslation(100 + 150, 800 - 50 - 400, 200)));
    // Comes to 66.15, against 147 for the big figure. The small figures are not turned by the yaw;
    // they share only the pitched view.
    const float small = 73.5f * 0.45f * 2.0f;
    // For the last one, i = 4, left is 534 and top is 277, so it stands at x 607.5 and y 800 -
    // (277 + 137) = 386.
    for (int i = 0; i < 5; ++i) {
        const float left = static_cast<float>(100 + 284 + 150 * (i % 3));
        const float top = static_cast<float>(50 + 57 + 170 * (i / 3));
        set(pm::MatrixMultiply(pm::MatrixScaling(small, small, small),
                               pm::MatrixTranslation(left + 73.5f, 800 - (top + 137), 200)));
    }
    // Draw must end by setting the caller's three transforms again, or whatever is drawn next
    // would use those of the last figure.
    d->SetTransform(plat::gfx::TransformType::World, before[0]);
    d->SetTransform(plat::gfx::TransformType::View, before[1]);
    d->SetTransform(plat::gfx::TransformType::Projection, before[2]);
    EXPECT_EQ(drawn, Device()->Lines(plat::gfx::EventKind::Transform, expected));
    Device()->EndScene();
}

}  // namespace
}  // namespace render_test
