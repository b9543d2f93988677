// The item container panel: what each mode lists, the bounds of the target, the pages, the rate
// requests and their answer, the value lines, the booster count, dimmed items in use and the
// hand-over of a right-clicked item to the window of the UI mode.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/input/input.h"
#include "state/handlers/misc_hooks.h"
#include "tables/text/system_message.h"
#include "tests/ui/item/item_panel_fixture.h"
#include "ui/framework/window/window_creators.h"
#include "ui/item/item_container_ui.h"

namespace ui_test {
namespace {

using Requests = std::vector<std::vector<uint8_t>>;

// Panel coordinates are relative to the owner, so the cells start at 100 + 21 = 121 and 50 + 242 =
// 292 on the screen.
constexpr int32_t kOwnerX = 100, kOwnerY = 50;
constexpr int32_t kPanelX = 21, kPanelY = 242;
constexpr int32_t kOriginX = kOwnerX + kPanelX, kOriginY = kOwnerY + kPanelY;

// The fixture hangs a real panel on an inert owner window, so the panel can be tested without the
// windows that normally use it. Tests fill the bags, call Setup for rows and mode and then
// SetTarget, which builds the list. They check the list, the requests, the drawn output or the
// notices that follow.
class ContainerPanelTest : public ItemPanelTest {
protected:
    void SetUp() override {
        ItemPanelTest::SetUp();
        owner.m_nX = kOwnerX;
        owner.m_nY = kOwnerY;
        panel = std::make_unique<CItemContainerUI>();
        // The panel keeps a plain pointer to the owner; without one it lists nothing.
        panel->m_pOwner = &owner;
        panel->m_nX = kPanelX;
        panel->m_nY = kPanelY;
        // The filter records each call before it answers, so a test can check which places were
        // asked about as well as which were listed.
        panel->m_Mode0Filter = [this](int32_t a, uint8_t bag, uint8_t slot, int32_t b, uint8_t tb,
                                      uint8_t ts) {
            calls.push_back({a, bag, slot, b, tb, ts});
            return g_GameData.m_Bags[bag][slot].type == kPanelLapisian;
        };
    }
    // The panel is released before the game state is torn down and before the members its filter
    // writes to.
    void TearDown() override {
        panel.reset();
        ItemPanelTest::TearDown();
    }
    // `count` lapisians from bag 1 slot 0 on, in place order.
    void Lapisians(int count) {
        for (int i = 0; i < count; ++i) {
            // Bags hold 24 slots, so item 24 would go to bag 2 slot 0; bag 0 is left out because
            // it holds the equipment.
            H().Game().Item(1 + i / kBagSlots, i % kBagSlots, kPanelLapisian, 1);
        }
    }
    std::vector<std::pair<int, int>> Listed() const {
        std::vector<std::pair<int, int>> out;
        for (const CItemContainerUI::ENTRY& e : panel->m_List) {
            out.emplace_back(e.bag, e.slot);
        }
        return out;
    }
    // Cells repeat every 42 pixels, so column 1 starts at 121 + 42 = 163.
    static int32_t CellX(int column) { return kOriginX + 42 * column; }
    static int32_t CellY(int row) { return kOriginY + 42 * row; }
    int32_t ClickNext() {
        // The page buttons lie below the last row, so their height depends on the row count that
        // Setup stored: two rows put them 2 * 42 - 2 = 82 pixels down.
        return H().Click(kOriginX + 143 + 20, kOriginY + panel->m_nRows * 42 - 2 + 20,
                         [&] { return panel->Update(); });
    }
    int32_t ClickPrevious() {
        return H().Click(kOriginX + 79 + 20, kOriginY + panel->m_nRows * 42 - 2 + 20,
                         [&] { return panel->Update(); });
    }
    void RightClick(int32_t x, int32_t y) {
        // Frame sets the mouse and the left button; the right button is written afterwards,
        // directly into the input state.
        H().Frame(x, y, kButtonUp, kButtonUp);
        g_Input.m_nRButton = kButtonPressed;
        g_Input.m_nPrevRButton = kButtonUp;
        panel->Update();
        // The right button is released again, so a later update does not see a second click.
        g_Input.m_nRButton = g_Input.m_nPrevRButton = kButtonUp;
    }

    struct FilterCall {
        int32_t a;
        uint8_t bag, slot;
        int32_t b;
        uint8_t targetBag, targetSlot;
    };
    // The owner is declared before the panel and is therefore destroyed after it, which keeps the
    // panel's pointer valid to the end.
    CInertWindow owner;
    std::unique_ptr<CItemContainerUI> panel;
    std::vector<FilterCall> calls;
};

TEST_F(ContainerPanelTest, SetupSizesThePanelByItsRowsAndKeepsTheList) {
    panel->Setup(2, 0, false, 103);
    // Six columns of 42 pixels make the width of 252, whatever the number of rows.
    EXPECT_EQ(panel->m_nWidth, 252);
    EXPECT_EQ(panel->m_nHeight, 2 * 42 - 2 + 30);
    // A fee of -1 stands for no fee; 0 would be a fee that is shown as zero.
    EXPECT_EQ(panel->m_nShownFee, -1);
    panel->Setup(1, 2, true, 57);
    EXPECT_EQ(panel->m_nHeight, 42 - 2 + 30);
    EXPECT_EQ(panel->m_nBoosterKind, 57);
    // Without the flag the booster kind stays.
    panel->Setup(1, 1, false, 103);
    EXPECT_EQ(panel->m_nBoosterKind, 57);
}

TEST_F(ContainerPanelTest, EachModeListsWhatItsTestPasses) {
    // The bags hold at least one item for every mode, plus items that only some tests let through,
    // so a mode that lists too much is noticed.
    H().Game()
        .Item(0, 3, kArmour, 1)
        .Item(1, 0, kPanelLapisian, 1)
        .Item(1, 5, kPanelLapis, 1)
        .Item(2, 1, kIconItem, kMaterial36)
        .Item(2, 2, kIconItem, kMaterial69)
        .Item(3, 7, kIconItem, kExtractor)
        .Item(5, 23, kPanelLapis, 1)
        .Item(4, 4, 200, 1);  // no item information
    std::vector<std::pair<int, int>> mode1Calls;
    panel->m_Mode1Filter = [&](uint8_t bag, uint8_t slot, int32_t one, uint8_t, uint8_t) {
        EXPECT_EQ(one, 1);
        mode1Calls.emplace_back(bag, slot);
        // The filter refuses the second lapis, so mode 1 must depend on this answer and not on the
        // item type alone.
        return !(bag == 5 && slot == 23);
    };
    std::vector<std::pair<int, int>> mode4Calls;
    panel->m_Mode4Filter = [&](int32_t one, uint8_t bag, uint8_t slot) {
        EXPECT_EQ(one, 1);
        mode4Calls.emplace_back(bag, slot);
        return g_GameData.m_Bags[bag][slot].type == kArmour;
    };
    struct Case {
        int32_t mode;
        std::vector<std::pair<int, int>> listed;
    };
    const Case cases[] = {
        {0, {{1, 0}}}, {1, {{1, 5}}}, {2, {{2, 1}, {2, 2}}}, {3, {{3, 7}}}, {4, {{0, 3}}},
    };
    for (const Case& c : cases) {
        // The same panel goes through all modes, so each Setup and SetTarget must replace the list
        // of the mode before.
        panel->Setup(2, c.mode, false, 103);
        panel->SetTarget(0, 3);
        EXPECT_EQ(Listed(), c.listed) << "mode " << c.mode;
        EXPECT_EQ(panel->m_TargetBag, 0);
        EXPECT_EQ(panel->m_TargetSlot, 3);
    }
    // Modes 0 and 4 ask their filter about every place of bags 0..5, empty ones included, in
    // order; mode 1 only about the lapis.
    ASSERT_EQ(calls.size(), 6u * 24u);
    EXPECT_EQ(calls.front().bag, 0);
    EXPECT_EQ(calls.front().slot, 0);
    EXPECT_EQ(calls.back().bag, 5);
    EXPECT_EQ(calls.back().slot, 23);
    // The first and fourth arguments are fixed values, 2 and 1; the target place given to
    // SetTarget comes last.
    EXPECT_EQ(calls[0].a, 2);
    EXPECT_EQ(calls[0].b, 1);
    EXPECT_EQ(calls[0].targetBag, 0);
    EXPECT_EQ(calls[0].targetSlot, 3);
    EXPECT_EQ(mode4Calls.size(), 6u * 24u);
    // Place 5/23 was asked about and refused, which is why it appears here but not in the list.
    EXPECT_EQ(mode1Calls, (std::vector<std::pair<int, int>>{{1, 5}, {5, 23}}));
}

TEST_F(ContainerPanelTest, NoOwnerAFilterMissingOrATargetOutsideTheBagsListsNothing) {
    // These three would be listed for a good target, so an empty list can come only from the
    // condition under test.
    Lapisians(3);
    struct Case {
        const char* what;
        uint8_t bag, slot;
        bool owner, filter;
    };
    // The case without a filter has to be last, because the filter is not put back afterwards.
    const Case cases[] = {
        {"bag 6", 6, 0, true, true},         {"slot 24", 1, 24, true, true},
        {"no target", 255, 255, true, true}, {"no owner", 1, 0, false, true},
        {"no filter", 1, 0, true, false},
    };
    for (const Case& c : cases) {
        panel->Setup(2, 0, false, 103);
        panel->m_pOwner = c.owner ? &owner : nullptr;
        if (!c.filter) {
            panel->m_Mode0Filter = nullptr;
        }
        // The queue is emptied before the target is set, so that any request found afterwards
        // comes from this case.
        H().TakeRequests();
        panel->SetTarget(c.bag, c.slot);
        EXPECT_TRUE(panel->m_List.empty()) << c.what;
        // Nothing listed is nothing to ask about.
        EXPECT_TRUE(H().TakeRequests().empty()) << c.what;
    }
    // The last place of the bags is a target like any other.
    panel->m_pOwner = &owner;
    // The mode 0 filter is gone by now, so the last check uses mode 4 with a filter of its own.
    panel->m_Mode4Filter = [](int32_t, uint8_t bag, uint8_t slot) {
        return g_GameData.m_Bags[bag][slot].type != 0;
    };
    panel->Setup(2, 4, false, 103);
    panel->SetTarget(5, 23);
    EXPECT_EQ(panel->m_List.size(), 3u);
}

TEST_F(ContainerPanelTest, ThePageButtonsReachOnlyPagesThatHoldEntries) {
    const plat::gfx::Color empty = CItemContainerUI::kEmptyCellColour;
    // Icons are counted by the atlas they are drawn from, while empty cells are recognised by
    // their colour.
    const CSpriteImage* atlas = GetItemIconAtlas(GetItemIconGrid(kIconItem, 0));
    ASSERT_NE(atlas, nullptr);
    // Thirteen plain items in a two-row panel of the remodeling kind.
    for (int i = 0; i < 13; ++i) {
        H().Game().Item(2, i, kIconItem, 1);
    }
    panel->m_Mode4Filter = [](int32_t, uint8_t bag, uint8_t slot) {
        return g_GameData.m_Bags[bag][slot].type != 0;
    };
    panel->Setup(2, 4, false, 103);
    panel->SetTarget(0, 0);
    // Pages count from 0. Two rows of six cells hold 12 entries, so 13 entries need pages 0 and 1.
    EXPECT_EQ(panel->m_nLastPage, 1);
    Mark();
    panel->Draw();
    EXPECT_EQ(DrawsOf(*atlas).size(), 12u);
    EXPECT_TRUE(DrawsIn(empty).empty());

    ClickNext();
    EXPECT_EQ(panel->m_nPage, 1);
    Mark();
    panel->Draw();
    const std::vector<RecordedDraw> icons = DrawsOf(*atlas);
    // The second page starts with entry 12 in the first cell, and the remaining 12 - 1 = 11 cells
    // are drawn empty.
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(Corner(icons[0]), std::make_pair(CellX(0), CellY(0)));
    const std::vector<RecordedDraw> squares = DrawsIn(empty);
    ASSERT_EQ(squares.size(), 11u);
    EXPECT_EQ(Corner(squares[0]), std::make_pair(CellX(1), CellY(0)));
    EXPECT_EQ(Corner(squares[10]), std::make_pair(CellX(5), CellY(1)));
    ClickNext();
    // A further click stays on the last page, just as one on the previous button below stays on
    // page 0.
    EXPECT_EQ(panel->m_nPage, 1);
    ClickPrevious();
    EXPECT_EQ(panel->m_nPage, 0);
    ClickPrevious();
    EXPECT_EQ(panel->m_nPage, 0);

    // Twelve fill one page: nothing to go to.
    H().Game().Item(2, 12, 0, 0);
    // The change in the bag reaches the list only when the target is set again.
    panel->SetTarget(0, 0);
    EXPECT_EQ(panel->m_nPage, 0);
    EXPECT_EQ(panel->m_nLastPage, 0);
    ClickNext();
    EXPECT_EQ(panel->m_nPage, 0);
}

TEST_F(ContainerPanelTest, EveryTenListedLapisiansMakeOneRateRequestAndTheRestOneMore) {
    panel->Setup(2, 0, true, 103);
    // 23 entries are split into 10, 10 and 3, which makes three requests.
    Lapisians(23);
    panel->SetTarget(0, 5);
    const auto request = [](std::vector<uint8_t> bags, std::vector<uint8_t> slots) {
        // A request starts with the opcode 0x0816, low byte first, and the target place. Ten bags
        // follow, then ten slots.
        std::vector<uint8_t> r = {0x16, 0x08, 0, 5};
        // Requests have a fixed size, so a part with fewer than ten entries is filled up with
        // zeros.
        bags.resize(10, 0);
        slots.resize(10, 0);
        r.insert(r.end(), bags.begin(), bags.end());
        r.insert(r.end(), slots.begin(), slots.end());
        return r;
    };
    const Requests sent = H().TakeRequests();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], request(std::vector<uint8_t>(10, 1), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(sent[1],
              request(std::vector<uint8_t>(10, 1), {10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    EXPECT_EQ(sent[2], request({1, 1, 1}, {20, 21, 22}));
    // Four leading bytes and two blocks of ten make 24, also for the part with just three entries.
    EXPECT_EQ(sent[2].size(), 24u);

    // A multiple of ten ends with a request that lists nothing.
    H().Game().Item(1, 20, 0, 0).Item(1, 21, 0, 0).Item(1, 22, 0, 0);
    panel->SetTarget(0, 5);
    const Requests again = H().TakeRequests();
    // Twenty entries fill two requests exactly, and a third still follows with zeros in all its
    // places.
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again[2], request({}, {}));
}

TEST_F(ContainerPanelTest, TheAnswerFillsTheEntriesAndTheSelectionTakesItsValues) {
    panel->Setup(2, 0, true, 103);
    Lapisians(3);
    panel->SetTarget(0, 5);
    panel->Select(1, 1);
    // Nothing answered yet: the selection shows no rate and no fee.
    EXPECT_EQ(panel->m_nShownRate, 0);
    EXPECT_EQ(panel->m_nShownFee, -1);
    // Each answer line holds bag, slot, rate and fee. Lines are matched by place, not by position,
    // and one for an unlisted place is dropped.
    panel->ApplyEntryValuesAnswer(
        500,
        {{1, 0, 300000, 1000}, {1, 1, 250000, 2000}, {1, 9, 999, 9}});  // the last is not listed
    EXPECT_EQ(panel->m_nRateBonus, 500);
    // The selection was made before the answer came, so the answer has to refresh the shown values
    // as well as the entries.
    EXPECT_EQ(panel->m_nShownRate, 250000);
    EXPECT_EQ(panel->m_nShownFee, 2000);
    EXPECT_EQ(panel->m_List[0].rate, 300000);
    EXPECT_EQ(panel->m_List[0].fee, 1000);
    EXPECT_EQ(panel->m_List[2].rate, 0);
    // An entry the answer does not mention keeps its starting values, rate 0 and no fee.
    EXPECT_EQ(panel->m_List[2].fee, -1);
    panel->Select(1, 0);
    EXPECT_EQ(panel->m_nShownRate, 300000);
    EXPECT_EQ(panel->m_nShownFee, 1000);
    // A place that is not listed is selected but brings no values.
    panel->Select(3, 3);
    EXPECT_EQ(panel->m_SelectedBag, 3);
    // The values of the earlier selection stay on display, since there is no entry to take new
    // ones from.
    EXPECT_EQ(panel->m_nShownRate, 300000);

    // Only the first entry of a place takes the values.
    panel->m_List.push_back(panel->m_List[0]);
    panel->SetEntryValues(1, 0, 7, 8);
    EXPECT_EQ(panel->m_List[0].rate, 7);
    // The pushed copy at index 3 has the same place but keeps its old rate, because the search
    // stops at the first match.
    EXPECT_EQ(panel->m_List[3].rate, 300000);

    // Reset empties it; mode 0 shows no fee.
    panel->Reset();
    EXPECT_TRUE(panel->m_List.empty());
    EXPECT_EQ(panel->m_SelectedBag, 255);
    EXPECT_EQ(panel->m_nShownFee, -1);
    EXPECT_EQ(panel->m_TargetBag, 255);
}

TEST_F(ContainerPanelTest, TheValueLinesEndAtTheOwnersRightEdge) {
    // The lines are right-aligned to 100 + 260 = 360, measured from the owner and not from the
    // panel.
    const int32_t right = kOwnerX + 260;
    const std::string low = GetMsg(13014);
    constexpr plat::gfx::Color white = 0xFFFFFFFF, red = 0xFFFF0000;
    struct Case {
        const char* what;
        int32_t mode, rate, bonus, fee;
        std::vector<std::string> lines;
        int32_t total;  // the total rate afterwards (77 before)
    };
    // The start of a line follows from its text width, so longer values grow to the left.
    const auto at = [](int32_t endX, int32_t y, plat::gfx::Color colour, const std::string& t) {
        return Line("default", endX - TextWidth(t), kOwnerY + y, colour, t);
    };
    // The rate ends where the bonus text begins, so its position depends on the width of that
    // text.
    const int32_t bonusStart = right - TextWidth("+ 5 %");
    // In mode 0 the rate counts 10,000 to a percent and the bonus 100: 250000 gives 25, 500 gives
    // 5 and the total is 30. A rate of 5000 is half a percent, shown as a message and counted as
    // 0. With rate 0 no rate line is drawn and the total is not touched. The other modes take the
    // rate as plain percent.
    const Case cases[] = {
        {"rate and bonus",
         0,
         250000,
         500,
         -1,
         {at(right, 440, red, "+ 5 %"), at(bonusStart, 440, white, "25 "),
          at(right, 488, white, "0")},
         30},
        {"below one percent",
         0,
         5000,
         0,
         -1,
         {at(right, 440, white, low), at(right, 488, white, "0")},
         0},
        {"below one percent with a bonus",
         0,
         5000,
         500,
         -1,
         {at(right, 440, red, "+ 5 %"), at(bonusStart, 440, white, low),
          at(right, 488, white, "0")},
         5},
        {"no rate",
         0,
         0,
         500,
         1234567,
         {at(right, 464, white, "1,234,567"), at(right, 488, white, "0")},
         77},
        {"percent of the other modes",
         2,
         40,
         0,
         0,
         {at(right, 440, white, "40 %"), at(right, 464, white, "0"), at(right, 488, white, "0")},
         77},
        {"no booster line in mode 1", 1, 12, 0, -1, {at(right, 440, white, "12 %")}, 77},
    };
    for (const Case& c : cases) {
        panel->Setup(2, c.mode, true, 103);
        panel->m_nShownRate = c.rate;
        panel->m_nRateBonus = c.bonus;
        panel->m_nShownFee = c.fee;
        // 77 is a marker no case computes, so finding it afterwards proves that drawing left the
        // total alone.
        panel->m_nTotalRate = 77;
        Mark();
        panel->Draw();
        EXPECT_EQ(TextLines(), c.lines) << c.what;
        EXPECT_EQ(panel->m_nTotalRate, c.total) << c.what;
    }
    // Without the show-values flag there are no lines at all.
    panel->Setup(2, 0, false, 103);
    panel->m_nShownRate = 250000;
    Mark();
    panel->Draw();
    EXPECT_TRUE(TextLines().empty());
}

TEST_F(ContainerPanelTest, BoostersOfTheKindAreCountedInBagsOneToFive) {
    H().Game()
        .Item(2, 4, kIconItem, kBooster57, 3)
        .Item(5, 23, kIconItem, kBooster57, 4)
        .Item(0, 2, kIconItem, kBooster57, 9)    // equipment: not counted
        .Item(3, 0, kIconItem, kBooster103, 6);  // another kind
    g_GameData.m_ExtraBags = 0;                  // every bag counts whatever the extra bags say
    // The count happens in Setup: 3 in bag 2 and 4 in bag 5 make 7, and the call for kind 103
    // counts afresh.
    panel->Setup(1, 2, true, 57);
    EXPECT_EQ(panel->m_nBoosterCount, 7);
    panel->Setup(2, 0, true, 103);
    EXPECT_EQ(panel->m_nBoosterCount, 6);
}

TEST_F(ContainerPanelTest, AnItemInUseIsDimmedUnderTheInUseMarkAndAGoneOneDrawsNothing) {
    const CSpriteImage* atlas = GetItemIconAtlas(GetItemIconGrid(kIconItem, 0));
    ASSERT_NE(atlas, nullptr);
    H().Game().Item(1, 0, kIconItem, 1).Item(1, 1, kIconItem, 1).Item(1, 2, kIconItem, 1);
    // A nonzero first value marks the item as in use, here the second of three.
    g_GameData.m_Bags[1][1].values[0] = 1;
    panel->m_Mode4Filter = [](int32_t, uint8_t bag, uint8_t slot) {
        return g_GameData.m_Bags[bag][slot].type != 0;
    };
    // One row has six cells. With three entries listed, three squares remain for the empty cells.
    panel->Setup(1, 4, false, 103);
    panel->SetTarget(0, 0);
    H().Game().Item(1, 2, 0, 0);  // used up after the listing
    Mark();
    panel->Draw();
    const std::vector<RecordedDraw> icons = DrawsOf(*atlas);
    // The emptied third place is skipped at drawing time, since the panel looks at the bag again
    // and not just at its list.
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0].Diffuse(0), 0xFFFFFFFFu);
    EXPECT_EQ(icons[1].Diffuse(0), CItemContainerUI::kInUseColour);
    const std::vector<RecordedDraw> marks = DrawsOf(panel->m_InUseImage);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(Corner(marks[0]), std::make_pair(CellX(1), CellY(0)));
    // The emptied entry keeps its cell: no square, no icon.
    EXPECT_EQ(DrawsIn(CItemContainerUI::kEmptyCellColour).size(), 3u);
}

TEST_F(ContainerPanelTest, ARightClickHandsTheListedItemToTheWindowOfTheMode) {
    Lapisians(2);
    panel->Setup(2, 0, true, 103);
    panel->SetTarget(0, 5);
    struct Case {
        int32_t uiMode;
        int32_t x, y;
        std::vector<std::string> notices;
    };
    // The UI mode picks the receiver: 119 sends notice 28 and 104 sends notice 29, both with the
    // item's bag and slot. A cell takes clicks from offset 0 to 32, so 33 already lies in the gap
    // before the next cell at 42.
    const Case cases[] = {
        {119, CellX(1) + 16, CellY(0) + 16, {"28 2 1 1 0 0"}},
        {119, CellX(1) + 32, CellY(0) + 32, {"28 2 1 1 0 0"}},  // edges included
        {104, CellX(0), CellY(0), {"29 2 1 0 0 0"}},
        {119, CellX(2) + 16, CellY(0) + 16, {}},  // a cell past the list
        {119, CellX(1) + 33, CellY(0) + 16, {}},  // the gap between cells
        {50, CellX(0) + 16, CellY(0) + 16, {}},   // a mode without a window
        {0, CellX(0) + 16, CellY(0) + 16, {}},
    };
    for (const Case& c : cases) {
        g_GameData.m_UIMode = c.uiMode;
        RightClick(c.x, c.y);
        EXPECT_EQ(Notices(), c.notices)
            << c.uiMode << " at " << c.x - kOriginX << "," << c.y - kOriginY;
    }
    // An inactive panel takes nothing.
    panel->m_bActive = 0;
    // The mode and the cell would both be good for a notice, so the silence comes from the
    // inactive panel alone.
    g_GameData.m_UIMode = 119;
    RightClick(CellX(0) + 16, CellY(0) + 16);
    EXPECT_TRUE(Notices().empty());
    EXPECT_EQ(panel->Update(), 0);
}

TEST_F(ContainerPanelTest, TheHoveredItemIsRememberedForTheOwnersTooltip) {
    Lapisians(2);
    panel->Setup(2, 0, true, 103);
    panel->SetTarget(0, 5);
    H().Frame(CellX(1) + 5, CellY(0) + 5, kButtonUp, kButtonUp);
    // The hovered item is found while drawing, so this call has to follow the mouse move before
    // the fields are read.
    panel->DrawPanel(false);
    EXPECT_EQ(panel->m_HoveredBag, 1);
    EXPECT_EQ(panel->m_HoveredSlot, 1);
    EXPECT_EQ(panel->m_ToolTip.m_bShown, 1);
    EXPECT_EQ(panel->m_ToolTip.m_byItemType, kPanelLapisian);
    // Column 4 lies past the two listed entries, so the hover is cleared and the tooltip hidden
    // instead of keeping the last item.
    H().Frame(CellX(4) + 5, CellY(0) + 5, kButtonUp, kButtonUp);
    panel->DrawPanel(false);
    EXPECT_EQ(panel->m_HoveredBag, 255);
    EXPECT_EQ(panel->m_ToolTip.m_bShown, 0);
}

}  // namespace
}  // namespace ui_test
