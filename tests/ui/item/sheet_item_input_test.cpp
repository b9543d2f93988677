/*
 * Drives the inventory window with simulated mouse input and notices, and checks what comes out:
 * request bytes, chat message ids, notices to other windows, and the window's own drag state and
 * dialogs. A test fills the bags through H().Game() or g_GameData, acts with Drag, Right or
 * OnNotice, and then collects the result. TakeRequests and Notices hand over what has gathered
 * since the last call, so one test can check several actions in turn. Sending a move leaves the
 * local bags as they were, which is why the same cell can be dragged again without refilling it.
 */
#include <gtest/gtest.h>

#include "net/requests/request_record.h"
#include "state/game_data.h"
#include "tests/ui/item/sheet_item_fixture.h"
#include "ui/framework/window/modal_message_box.h"
#include "ui/trade/get_count.h"

#include <cstring>

namespace ui_test {
namespace {

using Requests = std::vector<std::vector<uint8_t>>;

// Cells are hit on both their first and last pixel, so a cell spans 33 positions: x 119 to 151 is
// column 0, and 152 is already the gap.
TEST_F(SheetItemTest, GridHitTestsIncludeBothEdgesAndMissBetweenCells) {
    struct Case {
        int32_t x, y, slot;
    };
    // Columns are 43 apart and rows 41, with slot = row * 6 + column. The last cell therefore
    // starts at 119 + 5 * 43 = 334 and 351 + 3 * 41 = 474, and is slot 3 * 6 + 5 = 23. A slot of
    // -1 is a miss.
    const Case cases[] = {
        {119, 351, 0},
        {151, 383, 0},  // both corners of cell (0, 0)
        {152, 351, -1},
        {161, 351, -1},  // between columns
        {162, 351, 1},
        {334, 351, 5},  // cells (1, 0) and (5, 0)
        {366, 351, 5},
        {119, 392, 6},  // right edge of cell 5; row 1
        {119, 384, -1},
        {118, 351, -1},  // between rows; left of the grid
        {334, 474, 23},
        {366, 506, 23},  // last cell, both corners (past the grid's bottom
                         // edge at 506: the cell reaches beyond it)
        {369, 400, -1},
        {200, 300, -1},  // right of the grid; above it
    };
    for (const Case& c : cases) {
        H().Frame(c.x, c.y, kButtonUp, kButtonUp);
        // The grid's lower limit outranks the cell: a point below kY + 456 has to miss whatever
        // slot its row names.
        EXPECT_EQ(sheet->SlotAtMouse(), c.y > kY + 456 ? -1 : c.slot) << c.x << "," << c.y;
    }
}

// The cell size depends on the place: cell 16 answers from 181 to 197 (16 pixels and the closing
// edge), cell 0 from 123 to 155 (32 and the edge). A point on an unoccupied cell gives -1, just
// like one beside a cell.
TEST_F(SheetItemTest, EquipHitTestFindsOnlyOccupiedCellsWithTheirOwnSize) {
    H().Game().Equip(16, 121, 1, 1).Equip(0, kHelmet, 1, 10);
    struct Case {
        int32_t x, y, cell;
    };
    const Case cases[] = {
        {kX + 181, kY + 77, 16}, {kX + 197, kY + 93, 16}, {kX + 198, kY + 93, -1},
        {kX + 123, kY + 48, 0},  {kX + 155, kY + 80, 0},  {kX + 82, kY + 77, -1},  // 8 empty
    };
    for (const Case& c : cases) {
        H().Frame(c.x, c.y, kButtonUp, kButtonUp);
        EXPECT_EQ(sheet->EquipSlotAtMouse(), c.cell) << c.x << "," << c.y;
    }
}

// The search goes bag by bag and takes the lowest free slot. With bag 1 full and slot 0 of bag 2
// taken, the answer is bag 2, slot 1. Bag 3 joins the search once the extra bags are on, although
// it was empty all along.
TEST_F(SheetItemTest, FindEmptySlotWalksTheUsableBagsInOrder) {
    uint8_t bag = 0, slot = 0;
    H().Game().ExtraBags(0).FillBag(1).Item(2, 0, kPotion, 1);
    ASSERT_TRUE(sheet->FindEmptySlot(bag, slot));
    EXPECT_EQ(bag, 2);
    EXPECT_EQ(slot, 1);
    H().Game().FillBag(2);
    EXPECT_FALSE(sheet->FindEmptySlot(bag, slot)) << "bag 3 is not usable without extra bags";
    H().Game().ExtraBags(1);
    ASSERT_TRUE(sheet->FindEmptySlot(bag, slot));
    EXPECT_EQ(bag, 3);
    EXPECT_EQ(slot, 0);
}

TEST_F(SheetItemTest, ReleaseOnAnotherCellMovesWithTheTalkedToNpc) {
    H().Game().Item(1, 0, kPotion, 1, 3);
    Drag(CellX(0), CellY(0), CellX(5), CellY(5));
    EXPECT_EQ(H().TakeRequests(), (Requests{MoveBytes(1, 0, 1, 5)}));
    // 255 stands for no item held; a finished drag has to return to it, or the next release would
    // act on the old slot.
    EXPECT_EQ(sheet->m_DragSlot, 255);

    Drag(CellX(0), CellY(0), CellX(0), CellY(0));
    EXPECT_TRUE(H().TakeRequests().empty()) << "its own cell";

    // With moves switched off the drop still gets an answer, message 520 in chat type 5, in place
    // of the request.
    g_GameData.m_ItemMovesAllowed = 0;
    Drag(CellX(0), CellY(0), CellX(7), CellY(7));
    EXPECT_TRUE(H().TakeRequests().empty());
    ASSERT_EQ(H().chat.size(), 1u);
    EXPECT_EQ(H().chat[0].id, 520);
    EXPECT_EQ(H().chat[0].type, 5);
}

TEST_F(SheetItemTest, TabDropGoesToTheFirstEmptySlotOfThatBag) {
    H().Game().Item(1, 4, kPotion, 1).Item(2, 0, kSword, 1).ExtraBags(1);
    // Tabs are 52 apart starting at kX + 12, so tab n begins at kX + 12 + 52 * (n - 1); the extra
    // 20 lands inside it.
    const int32_t tab2 = kX + 12 + 52 + 20, tab3 = kX + 12 + 104 + 20, tabY = kY + 280;
    Drag(CellX(4), CellY(4), tab2, tabY);
    // The sword holds slot 0 of bag 2, so the potion is sent to slot 1.
    EXPECT_EQ(H().TakeRequests(), (Requests{MoveBytes(1, 4, 2, 1)}));

    Drag(CellX(4), CellY(4), kX + 12 + 20, tabY);
    EXPECT_TRUE(H().TakeRequests().empty()) << "the current bag";
    H().Game().FillBag(3);
    Drag(CellX(4), CellY(4), tab3, tabY);
    EXPECT_TRUE(H().TakeRequests().empty()) << "a full bag";
    const int32_t tab4 = kX + 12 + 156 + 20;
    Drag(CellX(4), CellY(4), tab4, tabY);
    EXPECT_TRUE(H().TakeRequests().empty()) << "bag 4 is not usable";
}

// Rings share cells 9 and 10, bracelets 11 and 12. The free cell of the pair is taken, and with
// both worn the first one is replaced: rings on 9 and 10 give target 9. Types with a single place,
// such as the helmet, go straight there.
TEST_F(SheetItemTest, RightClickEquipsRingsToTheCellUnderTheMouseOrTheFreeOneOfThePair) {
    struct Case {
        uint8_t type;
        std::vector<int> worn;
        uint8_t target;
    };
    const Case cases[] = {
        {kRing, {}, 9},        {kRing, {9}, 10},          {kRing, {9, 10}, 9},
        {kBracelet, {11}, 12}, {kBracelet, {11, 12}, 11}, {kHelmet, {}, 0},
        {kSword, {}, 5},
    };
    for (const Case& c : cases) {
        // Empties the equipment between cases; a ring left on 9 by one case would change the
        // target of the next.
        for (int cell = 0; cell < 17; ++cell) {
            g_GameData.m_Bags[0][cell].Clear();
        }
        H().Game().Item(1, 2, c.type, 1);
        for (const int cell : c.worn) {
            H().Game().Equip(cell, c.type, 1, 1);
        }
        Right(CellX(2), CellY(2));
        EXPECT_EQ(H().TakeRequests(), (Requests{MoveBytes(1, 2, 0, c.target)})) << int(c.type);
    }
}

// With no ring worn a right click would choose cell 9, so the target 10 shows that the release
// point decides.
TEST_F(SheetItemTest, ReleaseOverARingCellEquipsToThatCell) {
    H().Game().Item(1, 2, kRing, 1);
    const auto [x, y] = EquipPoint(10);
    Drag(CellX(2), CellY(2), x, y);
    EXPECT_EQ(H().TakeRequests(), (Requests{MoveBytes(1, 2, 0, 10)}));
}

TEST_F(SheetItemTest, EquipRefusalsSayWhyAndSendNothing) {
    // A two-handed weapon with a shield worn, and a shield with a two-handed weapon.
    H().Game().Item(1, 0, kGreatSword, 1).Item(1, 1, kShield, 1).Item(1, 2, kHelmet, 9);
    // Index 6 holds the look of the worn shield and index 5 that of the weapon. One is cleared
    // before the other is set, so each click meets a single conflict.
    g_GameData.m_EquipLookTypes[6] = kShield;
    Right(CellX(0), CellY(0));
    g_GameData.m_EquipLookTypes[6] = 0;
    g_GameData.m_EquipLookTypes[5] = kGreatSword;
    Right(CellX(1), CellY(1));
    // A helmet the character's level does not reach: the item's own refusal, then 229.
    Right(CellX(2), CellY(2));
    EXPECT_TRUE(H().TakeRequests().empty());
    // Three clicks give four lines, because the level refusal writes two: 311 first, then 229 with
    // the item's name.
    ASSERT_EQ(H().chat.size(), 4u);
    EXPECT_EQ(H().chat[0].id, 228);
    EXPECT_EQ(H().chat[1].id, 228);
    EXPECT_EQ(H().chat[2].id, 311);
    EXPECT_EQ(H().chat[3].id, 229);
    EXPECT_EQ(H().chat[3].item, "Crown");
}

// Unequipping is a move out of bag 0, where the slot is the equipment cell. The potion takes slot
// 0 of bag 1, so the helmet goes to slot 1. Without extra bags, filling bags 1 and 2 leaves no
// place at all.
TEST_F(SheetItemTest, RightClickOnAWornItemUnequipsToTheFirstEmptySlot) {
    H().Game().ExtraBags(0).Equip(0, kHelmet, 1, 10).Item(1, 0, kPotion, 1);
    const auto [x, y] = EquipPoint(0);
    Right(x, y);
    EXPECT_EQ(H().TakeRequests(), (Requests{MoveBytes(0, 0, 1, 1)}));
    H().Game().FillBag(1).FillBag(2);
    Right(x, y);
    EXPECT_TRUE(H().TakeRequests().empty()) << "every bag full";
}

TEST_F(SheetItemTest, DropOutsideAsksForConfirmationOrACount) {
    H().Game().Item(1, 3, kHelmet, 1).Item(1, 4, kPotion, 1, 7).Item(1, 5, kPotion, 2, 1);
    // Not droppable.
    Drag(CellX(5), CellY(5), 20, 20);
    EXPECT_EQ(ChatIds(), (std::vector<int32_t>{454}));
    EXPECT_FALSE(sheet->m_pBox || sheet->m_pCount);

    // One piece: the box of message 455; OK drops it.
    Drag(CellX(3), CellY(3), 20, 20);
    ASSERT_TRUE(sheet->m_pBox);
    // The grid's cells end at x 366, so a box starting at 400 covers neither end of the next drag.
    sheet->m_pBox->m_nX = 400;
    sheet->m_pBox->m_nY = 300;
    // While the box is open the grid and tabs do nothing.
    Drag(CellX(3), CellY(3), CellX(9), CellY(9));
    EXPECT_TRUE(H().TakeRequests().empty());
    EXPECT_EQ(sheet->m_DragSlot, 255);

    // A stack of 7: the count dialog at 7; three are dropped.
    sheet->m_pBox.reset();
    Drag(CellX(4), CellY(4), 20, 20);
    ASSERT_TRUE(sheet->m_pCount);
    EXPECT_EQ(sheet->m_pCount->m_nMax, 7);
    EXPECT_EQ(sheet->m_pCount->m_nCount, 7);
    sheet->m_pCount->m_nCount = 3;
    const int32_t okX = sheet->m_pCount->m_nX + 53, okY = sheet->m_pCount->m_nY + 80;
    H().Click(okX, okY, [&] { return Update(); });
    EXPECT_FALSE(sheet->m_pCount);
    // The request number comes first, low byte first (0x0206), then bag 1, slot 4 and the count of
    // 3 that was entered, not the 7 of the stack.
    EXPECT_EQ(H().TakeRequests(), (Requests{{0x06, 0x02, 1, 4, 3}}));
}

TEST_F(SheetItemTest, TheConfirmationsOkDropsOnePiece) {
    H().Game().Item(2, 6, kHelmet, 1);
    // Grid cells refer to the bag held in m_DragBag, so the same screen position now means bag 2.
    sheet->m_DragBag = 2;
    Drag(CellX(6), CellY(6), 20, 20);
    ASSERT_TRUE(sheet->m_pBox);
    const ModalMessageBox& box = *sheet->m_pBox;
    const int32_t bx = box.m_nX + box.m_First.m_nXOffset + 5;
    const int32_t by = box.m_nY + box.m_First.m_nYOffset + 5;
    H().Click(bx, by, [&] { return Update(); });
    EXPECT_EQ(H().TakeRequests(), (Requests{{0x06, 0x02, 2, 6, 1}}));
    EXPECT_FALSE(sheet->m_pBox);
}

// Outside these modes the same drag of a helmet opens the confirmation box, so its absence here
// comes from the mode.
TEST_F(SheetItemTest, NoDropUnderTheTradingModes) {
    H().Game().Item(1, 3, kHelmet, 1);
    for (const int32_t mode : {12, 13, 24, 34, 36, 100}) {
        g_GameData.m_UIMode = mode;
        Drag(CellX(3), CellY(3), 20, 20);
        EXPECT_FALSE(sheet->m_pBox || sheet->m_pCount) << mode;
    }
}

// A press and release on the mount's own cell rides instead of moving it. The mount's type id sets
// the cast time, and the request carries no data beyond its number.
TEST_F(SheetItemTest, PressAndReleaseOnTheMountStartsTheRideCast) {
    struct Case {
        uint8_t typeId;
        uint32_t cast;
    };
    for (const Case c : {Case{1, 5000}, Case{2, 3000}}) {
        // The first cast leaves 5000 on the bar; the second case has to start from an idle one.
        g_GameData.m_CastingBar = {};
        H().Game().Equip(13, kMount, c.typeId, 1);
        const auto [x, y] = EquipPoint(13);
        Drag(x, y, x, y);
        EXPECT_EQ(H().TakeRequests(), (Requests{{0x16, 0x02}}));
        EXPECT_EQ(g_GameData.m_CastingBar.total, c.cast);
        EXPECT_EQ(g_GameData.m_CastingBar.remaining, c.cast);
    }
}

// Each obstacle is removed before the next is set, so the list of messages maps one to one: the
// zone gives 441, the reuse delay 442, and each of the three character states 227.
TEST_F(SheetItemTest, MountRefusals) {
    H().Game().Equip(13, kMount, 1, 1);
    const auto [x, y] = EquipPoint(13);
    GetInventoryHooks().noMountZone = [] { return true; };
    Drag(x, y, x, y);
    GetInventoryHooks().noMountZone = nullptr;
    g_GameData.m_RideReuseRemaining = 1000;
    Drag(x, y, x, y);
    g_GameData.m_RideReuseRemaining = 0;
    for (const int32_t state : {2, 8, 9}) {
        Own().state = state;
        Drag(x, y, x, y);
    }
    EXPECT_TRUE(H().TakeRequests().empty());
    EXPECT_EQ(ChatIds(), (std::vector<int32_t>{441, 442, 227, 227, 227}));
}

// The second value of the notice selects the action: 0 sets the item's in-use mark, 1 clears it.
TEST_F(SheetItemTest, LockAndUnlockNoticesTouchOnlyRealPlaces) {
    H().Game().Item(2, 23, kPotion, 1);
    sheet->OnNotice({1, 0, 2, 23, 0, 0, 0});
    EXPECT_EQ(g_GameData.m_Bags[2][23].values[0], 1u);
    sheet->OnNotice({1, 1, 2, 23, 0, 0, 0});
    EXPECT_EQ(g_GameData.m_Bags[2][23].values[0], 0u);
    // An empty equipment cell is handed over as slot 255; nothing is written past the bags.
    const ITEM_DATA before = g_GameData.m_Bags[5][23];
    // Covers both sides of both limits: bags -1 and 6, slots -3 and 24, besides the 255 of an
    // empty cell.
    for (const auto& [bag, slot] :
         std::vector<std::pair<int32_t, int32_t>>{{0, 255}, {6, 0}, {2, 24}, {-1, 0}, {1, -3}}) {
        sheet->OnNotice({1, 0, bag, slot, 0, 0, 0});
    }
    EXPECT_EQ(std::memcmp(&before, &g_GameData.m_Bags[5][23], sizeof before), 0);
}

// The notice text reads window, message, then bag and slot: the potion at bag 1, slot 3 goes to
// window 62. It is neither used nor left held.
TEST_F(SheetItemTest, RightClickHandsTheItemToTheWindowOfTheMode) {
    H().Game().Item(1, 3, kPotion, 1);
    g_GameData.m_UIMode = 100;
    Right(CellX(3), CellY(3));
    EXPECT_EQ(Notices(), (std::vector<std::string>{"62 2 1 3 0 0"}));
    EXPECT_EQ(sheet->m_DragSlot, 255);
    EXPECT_TRUE(H().TakeRequests().empty());
}

TEST_F(SheetItemTest, RightClickInTheEquipmentHandsTheCellToTheEnchantAndDyeWindows) {
    H().Game().Equip(0, kHelmet, 1, 10);
    const auto [hx, hy] = EquipPoint(0);
    const auto [ex, ey] = EquipPoint(8);  // empty
    struct Case {
        int32_t mode, window;
    };
    for (const Case c : {Case{34, 54}, Case{104, 29}, Case{119, 28}, Case{121, 27}}) {
        g_GameData.m_UIMode = c.mode;
        Right(hx, hy);
        Right(ex, ey);
        const std::string w = std::to_string(c.window);
        // Bag 0 means the equipment. The worn helmet is handed over as cell 0, while the empty
        // cell 8 arrives as 255, not as 8.
        EXPECT_EQ(Notices(), (std::vector<std::string>{w + " 2 0 0 0 0", w + " 2 0 255 0 0"}));
        EXPECT_EQ(sheet->m_DragBag, 1) << "the grid's bag is kept";
    }
    EXPECT_TRUE(H().TakeRequests().empty());
}

// The third argument of Right holds Ctrl. The notice ends with the place, first bag 2, slot 4,
// then equipment cell 0. After the equipment click the grid is back on bag 1, whose slot 5 is
// empty and adds no notice.
TEST_F(SheetItemTest, CtrlRightClickShowsTheDetailViewAndReturnsTheGridToBagOne) {
    H().Game().Equip(0, kHelmet, 1, 10).Item(2, 4, kPotion, 1).ExtraBags(1);
    sheet->m_DragBag = 2;
    Right(CellX(4), CellY(4), true);
    const auto [x, y] = EquipPoint(0);
    Right(x, y, true);
    EXPECT_EQ(sheet->m_DragBag, 1);
    Right(CellX(5), CellY(5), true);  // empty
    EXPECT_EQ(Notices(), (std::vector<std::string>{"37 3 1 2 4 0", "37 3 1 0 0 0"}));
}

// Notice 14 registers an item type and type id. A right click on a matching item then goes to
// window 47 with its bag and slot, ahead of the ordinary use.
TEST_F(SheetItemTest, TheRegisteredPairGoesToThePerfectMix) {
    H().Game().Item(1, 6, kPotion, 1);
    sheet->OnNotice({1, 14, kPotion, 1, 0, 0, 0});
    Right(CellX(6), CellY(6));
    EXPECT_EQ(Notices(), (std::vector<std::string>{"47 12 1 1 6 0"}));
    EXPECT_TRUE(H().TakeRequests().empty()) << "not used";
}

TEST_F(SheetItemTest, RightClickOnALapisianOrLapisOpensItsEnchantWindow) {
    H().Game().Item(1, 0, kLapisian, 1).Item(1, 1, kLapis, 1);
    Right(CellX(0), CellY(0));
    EXPECT_EQ(g_GameData.m_UIMode, 119);
    EXPECT_EQ(windows.rapisian.m_bShown, 1);
    // Releases the first enchant window, so that the second click is not made while mode 119 is
    // still active.
    sheet->DetachEnchantWindow();
    Right(CellX(1), CellY(1));
    EXPECT_EQ(g_GameData.m_UIMode, 104);
    EXPECT_EQ(windows.gem.m_bShown, 1);
}

// The item's range field names skill 700, the second skill added here, hence the 2. Its bag and
// slot are kept for the later cast. The other item has special 116 and is stopped by an active
// effect whose skill is of type 130.
TEST_F(SheetItemTest, ASpellItemLeavesItsSkillPendingAndAnEffectBlocksTheSpecialItem) {
    H().Game()
        .ItemRows({{{"itemtype", 44}, {"itemtypeid", 147}, {"range", 700}},
                   {{"itemtype", kPotion}, {"itemtypeid", 3}, {"special", 116}}})
        .SkillRows(
            {{{"id", 700}, {"skilllevel", 1}}, {{"id", 710}, {"skilllevel", 1}, {"type", 130}}})
        .Skill(5, 1)
        .Skill(700, 1)
        .Item(1, 7, 44, 147)
        .Item(1, 8, kPotion, 3);
    Right(CellX(7), CellY(7));
    EXPECT_EQ(g_GameData.m_QuickSlotSkill, 2) << "for the world to cast on the next target";
    EXPECT_EQ(g_GameData.m_PendingItemBag, 1);
    EXPECT_EQ(g_GameData.m_PendingItemSlot, 7);
    auto* effect = new SETSKILL_DATA;
    effect->skillId = 710;
    effect->level = 1;
    g_GameData.m_SetSkills.Set(1, effect);
    Right(CellX(8), CellY(8));
    EXPECT_TRUE(H().TakeRequests().empty());
}

}  // namespace
}  // namespace ui_test
