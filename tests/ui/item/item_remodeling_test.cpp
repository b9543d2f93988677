// The remodeling window: which items and materials its slots take, which button a material
// enables, the remodel and option requests with the quest check before them, the answer notice
// that keeps or drops the material, the slots emptied by moves, right clicks and drags, and the
// random-option selection window that answers the option candidates.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "state/game_data.h"
#include "state/handlers/misc_hooks.h"
#include "tests/support/npc_file_writer.h"
#include "tests/ui/item/item_panel_fixture.h"
#include "ui/framework/window/window_creators.h"
#include "ui/item/item_container_ui.h"
#include "ui/item/item_rand_option_view.h"
#include "ui/item/item_remodeling.h"
#include "ui/item/remodel_option_selection.h"

namespace ui_test {
namespace {

using Request = std::vector<uint8_t>;

// Each test starts from a window built at a fixed place and marked as shown, with an item row
// behind each type it may be offered. Most tests fill bag places with items, hand those places to
// PlaceItem or act through frames of mouse input, then compare the slots, buttons, notices and
// requests that result. Notices and requests pile up in the fixture until they are taken, so the
// helpers drain them after setup work. PlaceItem is a toggle, so the same call made twice takes an
// item out again.
class ItemRemodelingTest : public ItemPanelTest {
protected:
    // Items: a weapon (type 1) to remodel; materials (type 100, a group the item slot refuses) by
    // kind (the item information's `special`): the random-option material (117), a rune (62),
    // remodel stones (86, 91) and a kind no remodel takes (85).
    static constexpr uint8_t kWeapon = 1, kMaterialType = 100;
    // These are type ids within type 100, not the `special` values: kStone86 is type id 3, and its
    // row in SetUp gives it special 86.
    static constexpr uint8_t kOptionStone = 1, kRune = 2, kStone86 = 3, kStone91 = 4, kCatalyst = 5;
    static constexpr int32_t kX = 300, kY = 100;
    // The top left corner of the item cell on the screen: 300 + 123 = 423 and 100 + 61 = 161. The
    // click and drag tests measure their distances from here.
    static constexpr int32_t kItemX = kX + 123, kItemY = kY + 61;

    void SetUp() override {
        ItemPanelTest::SetUp();
        std::vector<velmor::test::NamedRow> rows = {
            Row(kWeapon, 1),
            Row(kIconItem, 1),
            Row(kMaterialType, kOptionStone, {{"special", 117}}),
            Row(kMaterialType, kRune, {{"special", 62}}),
            Row(kMaterialType, kStone86, {{"special", 86}}),
            Row(kMaterialType, kStone91, {{"special", 91}}),
            Row(kMaterialType, kCatalyst, {{"special", 85}}),
        };
        // Lapis (type 98 is group 30), lapisians and the consumables.
        for (const uint8_t refused : {98, 25, 27, 28, 29, 95, 100}) {
            // Each refused type gets a real row under type id 50, so a refusal in the slot test
            // comes from the type and not from missing item information.
            rows.push_back(Row(refused, 50));
        }
        H().Game().ItemRows(rows);
        // Both ids have distinct bytes, so the remodel request test can see the byte order and the
        // width of each field.
        g_GameData.m_TalkNpcObjectId = 0x11223344;
        g_GameData.m_DialogueNpcTypeId = 0x0506;
        // The input state is global and outlives a test, so both the present and the previous
        // state start as up, leaving no press for the first frame to find.
        g_Input.m_nRButton = g_Input.m_nPrevRButton = kButtonUp;
        window = std::make_unique<CItemRemodeling>();
        window->Build(kX, kY);
        window->m_bShown = 1;
        // Drops the notices sent while building, so each test reads only those it causes itself.
        Notices();
    }
    void TearDown() override {
        // The window goes while the device and game data of the base fixture still stand.
        window.reset();
        g_Input.m_nRButton = g_Input.m_nPrevRButton = kButtonUp;
        ItemPanelTest::TearDown();
    }

    // A weapon in 1/0 and a material of that kind in 2/3 (count), both placed.
    void Ready(uint8_t material, uint8_t count = 1) {
        // The item goes in before the material, because a rune or stone is refused while the item
        // slot is empty. Both slots must be empty on entry: if 1/0 were already held, PlaceItem
        // would take the weapon out, which is why tests that call this twice call Reset in
        // between.
        H().Game().Item(1, 0, kWeapon, 1, 1);
        H().Game().Item(2, 3, kMaterialType, material, count);
        window->PlaceItem(1, 0);
        window->PlaceItem(2, 3);
        Notices();
        H().TakeRequests();
    }
    // The default position lies outside the window, so such a frame carries no hover or click and
    // shows only what Update does by itself.
    int32_t Frame(int32_t x = -100, int32_t y = -100) {
        H().Frame(x, y, kButtonUp, kButtonUp);
        return window->Update(nullptr);
    }
    int32_t RightClick(int32_t x, int32_t y) {
        H().Frame(x, y, kButtonUp, kButtonUp);
        // Frame is given only the left button's states, so the right button's are set by hand.
        // Pressed now and up before makes a fresh press, and both go back to up afterwards so that
        // the next frame doesn't repeat it.
        g_Input.m_nRButton = kButtonPressed;
        g_Input.m_nPrevRButton = kButtonUp;
        const int32_t result = window->Update(nullptr);
        g_Input.m_nRButton = g_Input.m_nPrevRButton = kButtonUp;
        return result;
    }
    int32_t ClickRemodel() {
        // The button's corner is at (139, 520) in the window; the extra 10 pixels put the pointer
        // inside it. The update is passed in so that the click can run the window on its own
        // frames.
        return H().Click(kX + 139 + 10, kY + 520 + 10, [&] { return window->Update(nullptr); });
    }
    int32_t ClickOption() {
        return H().Click(kX + 71 + 10, kY + 520 + 10, [&] { return window->Update(nullptr); });
    }
    // Takes all waiting requests but returns only those with this opcode, whose low byte comes
    // first and whose high byte is 0x08. The others are lost, so a later call for another opcode
    // finds only what was sent since.
    std::vector<Request> RequestsOf(uint8_t opcodeLow) {
        std::vector<Request> out;
        for (Request& r : H().TakeRequests()) {
            // The size is tested first, so a request shorter than an opcode is skipped and not
            // read past its end.
            if (r.size() >= 2 && r[0] == opcodeLow && r[1] == 0x08) {
                out.push_back(r);
            }
        }
        return out;
    }

    std::unique_ptr<CItemRemodeling> window;
};

// ---- Placement ----

TEST_F(ItemRemodelingTest, TheItemSlotRefusesLapisLapisiansAndConsumables) {
    struct Case {
        uint8_t type;
        bool accepted;
    };
    const Case cases[] = {{kWeapon, true}, {98, false}, {25, false}, {27, false},
                          {28, false},     {29, false}, {95, false}, {100, false}};
    for (const Case& c : cases) {
        H().Game().Item(3, 0, c.type, c.type == kWeapon ? 1 : 50, 1);
        EXPECT_EQ(window->CanPlaceItem(CItemRemodeling::kItemSlot, 3, 0), c.accepted)
            << int(c.type);
    }
    // An empty place, a place past the bags and an unknown mode take nothing.
    g_GameData.m_Bags[3][1].Clear();
    EXPECT_FALSE(window->CanPlaceItem(CItemRemodeling::kItemSlot, 3, 1));
    EXPECT_FALSE(window->CanPlaceItem(CItemRemodeling::kItemSlot, 6, 0));
    EXPECT_FALSE(window->CanPlaceItem(CItemRemodeling::kItemSlot, 250, 0));
    // The loop left a refused type in 3/0. A weapon goes back there so that the next refusal can
    // only come from the mode, 2.
    H().Game().Item(3, 0, kWeapon, 1, 1);
    EXPECT_FALSE(window->CanPlaceItem(2, 3, 0));
}

TEST_F(ItemRemodelingTest, AnOptionMaterialIsTakenAnyTimeOtherMaterialsNeedTheItem) {
    struct Case {
        uint8_t material;
        bool withoutItem, withItem;
    };
    const Case cases[] = {{kOptionStone, true, true}, {kRune, false, true},
                          {kStone86, false, true},    {kStone91, false, true},
                          {kCatalyst, false, false},  {42, false, false}};  // no item information
    for (const Case& c : cases) {
        // Empties the slots for each case. Without it the weapon of the former case would still be
        // held, the first check would run with an item present, and PlaceItem would take the
        // weapon out.
        window->Reset();
        H().Game().Item(2, 3, kMaterialType, c.material, 1);
        // Asked before the weapon is placed; the same question follows with it in the slot. The
        // material itself is never placed, so only the item slot differs between the two answers.
        EXPECT_EQ(window->CanPlaceItem(CItemRemodeling::kMaterialSlot, 2, 3), c.withoutItem)
            << int(c.material);
        H().Game().Item(1, 0, kWeapon, 1, 1);
        window->PlaceItem(1, 0);
        EXPECT_EQ(window->CanPlaceItem(CItemRemodeling::kMaterialSlot, 2, 3), c.withItem)
            << int(c.material);
    }
}

TEST_F(ItemRemodelingTest, TheMaterialDecidesWhichButtonIsEnabled) {
    struct Case {
        uint8_t material;
        uint8_t remodel, option;
    };
    for (const Case& c : {Case{kOptionStone, 0, 1}, Case{kRune, 1, 0}, Case{kStone86, 1, 0}}) {
        window->Reset();
        Ready(c.material);
        EXPECT_EQ(window->m_Remodel.m_bEnabled, c.remodel) << int(c.material);
        EXPECT_EQ(window->m_Option.m_bEnabled, c.option) << int(c.material);
    }
    // One slot empty: neither.
    window->PlaceItem(2, 3);
    // The last case left a weapon and a stone in the slots, and the second PlaceItem took the
    // stone out, so an item alone enables nothing.
    EXPECT_EQ(window->m_Remodel.m_bEnabled, 0);
    EXPECT_EQ(window->m_Option.m_bEnabled, 0);
}

TEST_F(ItemRemodelingTest, PlacingLocksRightClickingAgainTakesOutWithTheMaterial) {
    H().Game().Item(1, 0, kWeapon, 1, 1);
    H().Game().Item(2, 3, kMaterialType, kRune, 1);
    window->PlaceItem(1, 0);
    EXPECT_TRUE(window->m_Item.Holds(1, 0));
    EXPECT_EQ(window->OptionView()->m_bShown, 1);
    EXPECT_EQ(window->Panel()->m_TargetBag, 1);
    window->PlaceItem(2, 3);
    EXPECT_TRUE(window->m_Material.Holds(2, 3));
    // In these notices the second number is 0 for a lock and 1 for an unlock, followed by bag and
    // slot: "1 0 2 3 0 0" locks the place 2/3.
    EXPECT_EQ(Notices(), (std::vector<std::string>{"1 0 1 0 0 0", "1 0 2 3 0 0"}));

    // The material again: out, the item stays.
    window->PlaceItem(2, 3);
    EXPECT_EQ(window->m_Material.filled, 0);
    EXPECT_TRUE(window->m_Item.Holds(1, 0));
    EXPECT_EQ(Notices(), std::vector<std::string>{"1 1 2 3 0 0"});

    // The item again: out, and the material with it.
    window->PlaceItem(2, 3);
    Notices();
    window->PlaceItem(1, 0);
    EXPECT_EQ(window->m_Item.filled, 0);
    EXPECT_EQ(window->m_Material.filled, 0);
    EXPECT_EQ(window->OptionView()->m_bShown, 0);
    // The item's unlock comes before the material's, and the comparison depends on that order.
    EXPECT_EQ(Notices(), (std::vector<std::string>{"1 1 1 0 0 0", "1 1 2 3 0 0"}));
    EXPECT_TRUE(window->Panel()->m_List.empty());
}

TEST_F(ItemRemodelingTest, AnotherItemReplacesTheHeldOnesUnlockingThem) {
    Ready(kRune);
    H().Game().Item(1, 5, kWeapon, 1, 1);
    window->PlaceItem(1, 5);
    EXPECT_TRUE(window->m_Item.Holds(1, 5));
    EXPECT_EQ(window->m_Material.filled, 0);
    // Both old places are unlocked before the new one is locked. The rune doesn't carry over to
    // the new weapon and has to be placed again.
    EXPECT_EQ(Notices(), (std::vector<std::string>{"1 1 1 0 0 0", "1 1 2 3 0 0", "1 0 1 5 0 0"}));
}

// ---- Requests ----

TEST_F(ItemRemodelingTest, RemodelSendsTheSlotsAndTheNpcOptionSendsTheSlotsOnly) {
    Ready(kRune);
    ClickRemodel();
    const std::vector<Request> remodel = RequestsOf(0x06);
    ASSERT_EQ(remodel.size(), 1u);
    // After the opcode come the material's place (2, 3), the item's place (1, 0), the NPC's object
    // id with its lowest byte first, and the NPC's type id widened to four bytes: 0x0506 becomes
    // 06 05 00 00.
    EXPECT_EQ(remodel[0],
              (Request{0x06, 0x08, 2, 3, 1, 0, 0x44, 0x33, 0x22, 0x11, 0x06, 0x05, 0x00, 0x00}));

    window->Reset();
    Ready(kOptionStone);
    ClickOption();
    const std::vector<Request> option = RequestsOf(0x34);
    ASSERT_EQ(option.size(), 1u);
    EXPECT_EQ(option[0], (Request{0x34, 0x08, 2, 3, 1, 0}));
    // A disabled button sends nothing.
    ClickRemodel();
    // The option stone left the remodel button disabled, so the click on it must leave no 0x0806
    // request.
    EXPECT_TRUE(RequestsOf(0x06).empty());
}

TEST_F(ItemRemodelingTest, ARemodelQuestWantsItsMarkedItemsElseRefusesWithALine) {
    velmor::test::NpcFileSpec spec;
    // The quest asks for one rune and one weapon, the same pair that Ready puts in the slots. It
    // is checked once the player also has a quest with the same id, added below.
    spec.quests = {velmor::test::MakeQuest(1, "Remodel")
                       .Anyone()
                       .End(9)
                       .Required(0, kMaterialType, kRune, 1)
                       .Required(1, kWeapon, 1, 1)};
    ASSERT_TRUE(velmor::test::LoadNpcFileSpec(g_GameData.m_NpcFile, spec));
    auto* quest = new QUEST_DATA;
    quest->questId = 1;
    g_GameData.m_Quests.Add(quest);
    Ready(kRune);
    // Only the weapon carries the mark 81 here. The rune lacks it, so the click ends in a chat
    // line and no request.
    g_GameData.m_Bags[1][0].itemByte = 81;
    ClickRemodel();
    EXPECT_TRUE(RequestsOf(0x06).empty());
    ASSERT_EQ(H().chat.size(), 1u);
    EXPECT_EQ(H().chat[0].id, 4065);
    EXPECT_EQ(H().chat[0].colour, 13);
    EXPECT_EQ(H().chat[0].type, 54);
    // Clears the refusal, so that the last check sees only lines from the second attempt.
    H().chat.clear();

    g_GameData.m_Bags[2][3].itemByte = 81;
    // Nothing was placed again: the refusal left both slots filled and the button enabled, so
    // marking the rune is enough for the request to go out.
    ClickRemodel();
    EXPECT_EQ(RequestsOf(0x06).size(), 1u);
    EXPECT_TRUE(H().TakeChatIds().empty());
}

// ---- Answers, moves, right clicks and drags ----

TEST_F(ItemRemodelingTest, TheAnswerDropsAUsedUpMaterialAndKeepsAPartialStackLocked) {
    Ready(kRune, 3);
    // Stands for a remodel that used one rune of three. The place still holds two, so the answer
    // keeps the slot and sends its lock again.
    g_GameData.m_Bags[2][3].count = 2;
    window->OnNotice({27, 29, 1, 0, 0, 0, 0});
    EXPECT_TRUE(window->m_Material.Holds(2, 3));
    EXPECT_EQ(Notices(), std::vector<std::string>{"1 0 2 3 0 0"});
    EXPECT_EQ(window->m_Remodel.m_bEnabled, 1);

    // With the last rune gone the place is empty. The slot is dropped, and the unlock is still
    // sent for 2/3 although nothing lies there any more.
    g_GameData.m_Bags[2][3].Clear();
    window->OnNotice({27, 29, 1, 0, 0, 0, 0});
    EXPECT_EQ(window->m_Material.filled, 0);
    EXPECT_EQ(Notices(), std::vector<std::string>{"1 1 2 3 0 0"});
    EXPECT_EQ(window->m_Remodel.m_bEnabled, 0);
    // The option view shows the item's new options.
    EXPECT_EQ(window->OptionView()->m_bShown, 1);
    EXPECT_TRUE(window->OptionView()->HasItem());
}

TEST_F(ItemRemodelingTest, AMovedItemOrMaterialIsLetGo) {
    Ready(kRune);
    // The move names two places after its first value. Here the material's place 2/3 is the first
    // of them; in the move further down the item's place 1/0 is the second, so a slot is let go
    // whichever end of the move it matches.
    g_GameData.m_LastItemMove = {1, 2, 3, 4, 0};
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(window->m_Material.filled, 0);
    EXPECT_TRUE(window->m_Item.Holds(1, 0));
    EXPECT_EQ(Notices(), std::vector<std::string>{"1 1 2 3 0 0"});

    window->PlaceItem(2, 3);
    Notices();
    g_GameData.m_LastItemMove = {1, 4, 4, 1, 0};
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(window->m_Item.filled, 0);
    EXPECT_EQ(window->m_Material.filled, 0);
    EXPECT_EQ(Notices(), (std::vector<std::string>{"1 1 1 0 0 0", "1 1 2 3 0 0"}));
    Frame();
    // The record of the move is cleared by the end of the extra frame, so the same move isn't
    // handled again later.
    EXPECT_EQ(g_GameData.m_LastItemMove.set, 0);
}

TEST_F(ItemRemodelingTest, RightClickOnTheItemCellEmptiesBothSlots) {
    Ready(kRune);
    // The point 32 pixels right of the cell's left edge, on its top row, still counts as the cell.
    EXPECT_EQ(RightClick(kItemX + 32, kItemY), 1);
    EXPECT_EQ(window->m_Item.filled, 0);
    EXPECT_EQ(window->m_Material.filled, 0);
    EXPECT_EQ(Notices(), (std::vector<std::string>{"1 1 1 0 0 0", "1 1 2 3 0 0"}));
}

TEST_F(ItemRemodelingTest, ADropNearTheCellPlacesFartherAwayTheDraggedItemGoes) {
    H().Game().Item(1, 0, kWeapon, 1, 1);
    CSheetItem inventory;
    // An inventory pick released 8 pixels left of and above the cell is placed.
    inventory.m_DragBag = 1;
    inventory.m_DragSlot = 0;
    // Released now and pressed before is the frame in which a drag ends. The pick is read from the
    // inventory passed to Update, and its slot becomes 255, meaning no pick, once the window has
    // taken the item.
    H().Frame(kItemX - 8, kItemY - 8, kButtonReleased, kButtonPressed);
    EXPECT_EQ(window->Update(&inventory), 1);
    EXPECT_TRUE(window->m_Item.Holds(1, 0));
    EXPECT_EQ(inventory.m_DragSlot, 255);
    Notices();

    // A drag of the window's own item takes two frames, a press inside the cell and a release at
    // the target. No inventory is passed, so only the window's own drag can act.
    const auto drag = [&](int32_t toX, int32_t toY) {
        H().Frame(kItemX + 5, kItemY + 5, kButtonPressed, kButtonUp);
        window->Update(nullptr);
        H().Frame(toX, toY, kButtonReleased, kButtonPressed);
        window->Update(nullptr);
    };
    // The two drags stand on either side of the limit: released at 423 + 45 = 468 the item stays,
    // and one pixel farther right, at 469, it is taken out.
    drag(kItemX + 45, kItemY - 8);
    EXPECT_TRUE(window->m_Item.Holds(1, 0));
    drag(kItemX + 46, kItemY);
    EXPECT_EQ(window->m_Item.filled, 0);
    EXPECT_EQ(Notices(), std::vector<std::string>{"1 1 1 0 0 0"});
}

TEST_F(ItemRemodelingTest, CloseHidesUnlocksAndEndsTheMode) {
    Ready(kRune);
    // The tests show the window directly, without entering its mode, so the mode is set by hand
    // for the close to have something to end.
    g_GameData.m_UIMode = CItemRemodeling::kMode;
    H().Click(kX + 254 + 10, kY + 9 + 10, [&] { return window->Update(nullptr); });
    EXPECT_EQ(window->m_bShown, 0);
    EXPECT_EQ(g_GameData.m_UIMode, 0);
    EXPECT_EQ(Notices(), (std::vector<std::string>{"1 1 1 0 0 0", "1 1 2 3 0 0"}));
}

TEST_F(ItemRemodelingTest, BuildGivesTheNpcItsSpeech) {
    // SetUp has already dropped the notices of the first build, so the window is built again to
    // see them. With the NPC type id 0x0506, which is 1286, the expected 5506 is 4220 more.
    window->Build(kX, kY);
    const std::vector<std::string> notices = Notices();
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices.front(), "62 22 5506 0 0 0");
}

// ---- The selection window ----

class RemodelOptionSelectionTest : public ItemRemodelingTest {
protected:
    void SetUp() override {
        ItemRemodelingTest::SetUp();
        selection = std::make_unique<CItemRemodelingRandOptionSelection>();
    }
    void TearDown() override {
        // The selection is given a plain pointer to the remodeling window, so it goes first,
        // before the base TearDown destroys that window.
        selection.reset();
        ItemRemodelingTest::TearDown();
    }
    std::unique_ptr<CItemRemodelingRandOptionSelection> selection;
};

TEST_F(RemodelOptionSelectionTest, ItIsCentredAndEachButtonSendsItsChoice) {
    EXPECT_EQ(selection->m_nX, (g_nScreenWidth - 600) / 2);
    EXPECT_EQ(selection->m_nY, (g_nScreenHeight - 500) / 2);
    EXPECT_EQ(selection->Update(), 0);  // hidden: the input goes on

    struct Case {
        int32_t x, y;
        uint8_t choice;
    };
    // The first three are the choice buttons, from left to right. The fourth, in the top right
    // corner, sends choice 0 just like the first, so leaving that way still answers the request.
    const Case cases[] = {{78, 466, 0}, {277, 466, 1}, {476, 466, 2}, {589, 9, 0}};
    for (const Case& c : cases) {
        // Each answer hides the window, so it is shown again for every case.
        selection->m_bShown = 1;
        H().Idle();
        EXPECT_EQ(selection->Update(), 1);  // shown: it takes every input
        H().Click(selection->m_nX + c.x + 10, selection->m_nY + c.y + 10,
                  [&] { return selection->Update(); });
        EXPECT_EQ(selection->m_bShown, 0) << c.x;
        EXPECT_EQ(H().TakeRequests(), std::vector<Request>{(Request{0x35, 0x08, c.choice})}) << c.x;
    }
}

TEST_F(RemodelOptionSelectionTest, EachColumnShowsTheItemAndAGoneItemNoIcon) {
    const CSpriteImage* atlas = GetItemIconAtlas(GetItemIconGrid(kIconItem, 0));
    ASSERT_NE(atlas, nullptr);
    // This item type has an icon atlas, which lets the test recognise the icon among the recorded
    // draws.
    H().Game().Item(1, 0, kIconItem, 1, 1);
    window->PlaceItem(1, 0);
    selection->SetRemodeling(window.get());
    selection->m_bShown = 1;
    // Starts a new stretch of recorded draws, so that DrawsOf returns only what the following Draw
    // adds.
    Mark();
    selection->Draw();
    // The three column icons (the tooltips beside them draw the icon as well).
    std::vector<std::pair<int32_t, int32_t>> corners;
    for (const RecordedDraw& d : DrawsOf(*atlas)) {
        corners.push_back(Corner(d));
    }
    const int32_t x = selection->m_nX, y = selection->m_nY;
    for (const int32_t column : {95, 294, 493}) {
        // The columns are 199 pixels apart. The test looks for each corner instead of counting
        // draws, since the tooltips add more icons from the same atlas.
        EXPECT_NE(std::find(corners.begin(), corners.end(), std::make_pair(x + column, y + 70)),
                  corners.end())
            << column;
    }
    EXPECT_EQ(selection->m_ToolTips[1].m_bShown, 1);

    // The item left its place: no icon, no tooltip, and the buttons still answer.
    g_GameData.m_Bags[1][0].Clear();
    Mark();
    selection->Draw();
    EXPECT_TRUE(DrawsOf(*atlas).empty());
    EXPECT_EQ(selection->m_ToolTips[1].m_bShown, 0);
    H().Click(x + 277 + 10, y + 466 + 10, [&] { return selection->Update(); });
    EXPECT_EQ(H().TakeRequests(), std::vector<Request>{(Request{0x35, 0x08, 1})});
}

}  // namespace
}  // namespace ui_test
