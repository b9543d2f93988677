// The item fusion window: the recipe list and detail answers, the rate with money and a booster,
// which materials the bags supply, the fusion button's conditions, the spin and the requests it
// ends in, the result and its dismissal, and the window closing when the fusion item is gone.

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/input/input.h"
#include "app/render/cursor.h"
#include "app/render/frame_time.h"
#include "platform/gfx/record/record_device.h"
#include "state/game_data.h"
#include "tables/excelxml/excel_xml_data.h"
#include "tests/ui/item/item_panel_fixture.h"
#include "ui/item/chaotic_square.h"

namespace ui_test {
namespace {

using Request = std::vector<uint8_t>;

// Fixture with a built window at (100, 80) for the fusion item in bag 1, slot 0. ListRecipes and
// Detail hand the window its answers directly, while the mouse helpers go through Update, so a
// test can stop at any stage between opening and result.
class ChaoticSquareTest : public ItemPanelTest {
protected:
    using Window = CChaoticSquareWindow;

    // Items: the fusion item (special 99), a second fusion item with a fusion-type row, boosters
    // (special 102) of +5 and -3 percent, materials and a product.
    static constexpr uint8_t kFusionType = 8, kFusionItem = 1, kDressedFusionItem = 2;
    static constexpr uint8_t kBoosterType = 9, kBooster = 1, kWeakBooster = 2;
    static constexpr uint8_t kStuff = 5;          // the icon item type of the fixture
    static constexpr uint8_t kOre = 1, kGem = 2;  // type ids of kStuff
    static constexpr uint8_t kProductType = 1, kProductId = 7;
    static constexpr int32_t kX = 100, kY = 80;
    // A fixed frame time in seconds makes the length of the spin countable in frames.
    static constexpr float kFrame = 0.1f;

    void SetUp() override {
        ItemPanelTest::SetUp();
        // The weak booster's range 0xFFFD is -3 when read as a signed 16-bit number, which later
        // shows up as a bonus of -300.
        H().Game().ItemRows({
            Row(kFusionType, kFusionItem, {{"special", 99}}),
            Row(kFusionType, kDressedFusionItem, {{"special", 99}}),
            Row(kBoosterType, kBooster, {{"special", 102}, {"range", 5}}),
            Row(kBoosterType, kWeakBooster, {{"special", 102}, {"range", 0xFFFD}}),
            Row(kStuff, kOre),
            Row(kStuff, kGem),
            Row(kProductType, kProductId),
        });
        // With no fusion-type rows the window starts with table key 0 and offers free fusion; a
        // test that wants a row adds it and opens the window again.
        g_ExcelXmlData.m_ChaoticSquareTypes.clear();
        // Far above five times the default price of 1000, so the money owned isn't the limit
        // unless a test lowers it.
        g_GameData.m_Money = 1'000'000;
        g_GameData.m_ExtraBags = 3;
        g_Input.m_nRButton = g_Input.m_nPrevRButton = kButtonUp;
        g_fFrameElapsedTime = kFrame;
        H().Game().Item(1, 0, kFusionType, kFusionItem, 1);
        Open(1, 0);
    }
    void TearDown() override {
        // The window goes first, while the game state and device of the base fixture still exist.
        window.reset();
        g_ExcelXmlData.m_ChaoticSquareTypes.clear();
        g_Input.m_nRButton = g_Input.m_nPrevRButton = kButtonUp;
        ItemPanelTest::TearDown();
    }

    // Replaces the current window. SetItem comes before Build because the request Build sends
    // carries the bag and slot. The position is set last, so that the tests' coordinates hold
    // whatever Build does.
    void Open(uint8_t bag, uint8_t slot) {
        window = std::make_unique<Window>();
        window->SetItem(bag, slot);
        window->Build();
        window->m_nX = kX;
        window->m_nY = kY;
    }
    // The recipe answer: two products and the price of one percent.
    void ListRecipes(uint32_t price = 1000) {
        // Only the first two of the ten pairs are filled; the zero type after them ends the list.
        uint8_t types[10] = {kProductType, kProductType};
        uint8_t ids[10] = {kProductId, kProductId};
        window->SetRecipeList(types, ids, price);
    }
    // The detail answer: the materials (type id of kStuff, count) and the product.
    void Detail(uint32_t rate, std::vector<std::pair<uint8_t, uint8_t>> materials) {
        // Index 24 is kept for the product, so at most 24 materials may be passed. The zeros after
        // the last one mark the end.
        uint8_t types[25] = {}, ids[25] = {}, counts[25] = {};
        for (size_t i = 0; i < materials.size(); ++i) {
            types[i] = kStuff;
            ids[i] = materials[i].first;
            counts[i] = materials[i].second;
        }
        types[24] = kProductType;
        ids[24] = kProductId;
        counts[24] = 1;
        window->SetRecipeDetail(rate, types, ids, counts);
    }
    // Recipe 1 selected with its detail in.
    void Recipe(uint32_t rate, std::vector<std::pair<uint8_t, uint8_t>> materials) {
        // The order matters: the list gives the row to select, and the detail then fills that
        // selection. The requests sent so far are thrown away, so that a test sees only its own.
        ListRecipes();
        SelectRow(1);
        Detail(rate, std::move(materials));
        H().TakeRequests();
    }
    // Takes a row on the screen, not a recipe index: when free fusion is hidden, row 0 is recipe
    // 1. Rows are 20 pixels high and the press lands in the middle, so row 1 is at y 80 + 48 + 20
    // + 10 = 158.
    void SelectRow(int32_t row) {
        const int32_t y = kY + 48 + 20 * row + 10;
        H().Press(kX + 100, y, [&] { return window->Update(); });
    }
    // Runs one idle update; the default cursor lies off the window, so it touches no control.
    int32_t Frame(int32_t x = -100, int32_t y = -100) {
        H().Frame(x, y, kButtonUp, kButtonUp);
        return window->Update();
    }
    int32_t ClickFuse() {
        return H().Click(kX + 373 + 10, kY + 343 + 10, [&] { return window->Update(); });
    }
    // The right button is set by hand for a single update and put back up afterwards, or the next
    // frame would see it pressed again.
    int32_t RightClick(int32_t x, int32_t y) {
        H().Frame(x, y, kButtonUp, kButtonUp);
        g_Input.m_nRButton = kButtonPressed;
        const int32_t result = window->Update();
        g_Input.m_nRButton = kButtonUp;
        return result;
    }
    // Frames until a fusion request goes out (at most `limit`); the frames it took.
    int32_t RunSpin(std::vector<Request>& sent, int32_t limit = 100) {
        // Taking the requests empties the queue each frame, so those other than 0x32 (recipe
        // fusion) and 0x33 (free fusion) are lost to the caller. The result is -1 when the limit
        // passes without a fusion request.
        for (int32_t frame = 1; frame <= limit; ++frame) {
            Frame();
            for (Request& r : H().TakeRequests()) {
                if (r.size() >= 2 && (r[0] == 0x32 || r[0] == 0x33) && r[1] == 0x08) {
                    sent.push_back(r);
                }
            }
            if (!sent.empty()) {
                return frame;
            }
        }
        return -1;
    }

    std::unique_ptr<Window> window;
};

// ---- Build and the answers ----

TEST_F(ChaoticSquareTest, BuildAsksForTheRecipesAndOffersFreeFusion) {
    // The last two bytes are the bag and slot of the fusion item.
    EXPECT_EQ(H().TakeRequests(), std::vector<Request>{(Request{0x30, 0x08, 1, 0})});
    EXPECT_EQ(window->m_nWidth, 580);
    EXPECT_EQ(window->m_nHeight, 400);
    // Free fusion is there before any answer arrives, as a row with type 0.
    ASSERT_EQ(window->m_Recipes.size(), 1u);
    EXPECT_EQ(window->m_Recipes[0].type, 0);
    EXPECT_EQ(window->m_Fuse.m_bEnabled, 0);
    EXPECT_EQ(window->m_TableKey, 0);
}

TEST_F(ChaoticSquareTest, TheRecipeListStopsAtTheFirstZeroPair) {
    // The fourth pair has type 0 but id 1: the zero type is enough to end the list, and the pairs
    // after it are ignored.
    const uint8_t types[10] = {1, 2, 3, 0, 5, 6, 7, 8, 9, 10};
    const uint8_t ids[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    window->SetRecipeList(types, ids, 777);
    EXPECT_EQ(window->m_Recipes.size(), 4u);  // free fusion and three recipes
    EXPECT_EQ(window->m_Price, 777u);
    const uint8_t zeroId[10] = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
    const uint8_t ids2[10] = {1, 0, 1, 1, 1, 1, 1, 1, 1, 1};
    window->SetRecipeList(zeroId, ids2, 1);
    EXPECT_EQ(window->m_Recipes.size(), 5u);
}

TEST_F(ChaoticSquareTest, TheDetailTakesMaterialsUpToTheFirstEmptyAndTheProductLast) {
    Detail(2500, {{kOre, 2}, {kGem, 1}});
    // Rates are in hundredths of a percent, so 2500 means 25 percent.
    EXPECT_EQ(window->m_BaseRate, 2500u);
    ASSERT_EQ(window->m_Materials.size(), 2u);
    EXPECT_EQ(window->m_Materials[0].count, 2);
    EXPECT_EQ(window->m_ProductType, kProductType);
    EXPECT_EQ(window->m_ProductTypeId, kProductId);
}

TEST_F(ChaoticSquareTest, AFusionTypeRowHidesFreeFusionAndGivesItsMessages) {
    ChaoticSquareInfo row;
    row.type = 4;
    row.itemType = kFusionType;
    row.itemTypeId = kDressedFusionItem;
    row.imgBackground = "bg_x";
    row.useMsg = 700;
    row.successMsg = 701;
    row.failMsg = 702;
    g_ExcelXmlData.m_ChaoticSquareTypes.push_back(row);
    H().Game().Item(2, 0, kFusionType, kDressedFusionItem, 1);
    // The window from SetUp was built before the row existed, so a new one is opened for the item
    // that the row names.
    Open(2, 0);
    EXPECT_EQ(window->m_TableKey, 4);
    ListRecipes();
    // The first row on screen is recipe 1: the free-fusion place selects it.
    SelectRow(0);
    EXPECT_EQ(window->m_Selected, 1);
    window->OnFusionResult(1);
    // The row's use and success messages take the place of the default 602 and 600.
    EXPECT_EQ(H().TakeChatIds(), (std::vector<int32_t>{700, 701}));
}

// ---- The rate ----

TEST_F(ChaoticSquareTest, TheRateAddsBoughtPercentToTheBase) {
    struct Case {
        uint32_t money, price, base, rate;
    };
    // The rate is base + money * 100 / price with the fraction dropped: 1500 at price 1000 gives
    // 150, and 5 at price 3 gives 166. Rate itself has no upper limit, as the 99'999'900 shows;
    // the cap belongs to ShownRate.
    const Case cases[] = {
        {0, 1000, 2500, 2500},       {1000, 1000, 2500, 2600}, {1500, 1000, 0, 150}, {5, 3, 0, 166},
        {999'999, 1, 0, 99'999'900}, {5000, 0, 2500, 2500},  // no price: money buys nothing
    };
    for (const Case& c : cases) {
        window->m_Money = c.money;
        window->m_Price = c.price;
        window->m_BaseRate = c.base;
        EXPECT_EQ(window->Rate(), c.rate) << c.money << " " << c.price;
    }
}

TEST_F(ChaoticSquareTest, TheShownRateAddsTheBoosterAndStopsAtAHundredPercent) {
    Recipe(9800, {{kOre, 1}, {kGem, 1}});
    H().Game().Item(3, 0, kBoosterType, kBooster, 1);
    window->PlaceItem(3, 0);
    EXPECT_EQ(window->m_BoosterBonus, 500);
    // 9800 + 500 would be 10300, so the cap of 10000 applies.
    EXPECT_EQ(window->ShownRate(), 10000);
    window->m_BaseRate = 2000;
    EXPECT_EQ(window->ShownRate(), 2500);
    // A negative rate value lowers it.
    H().Game().Item(3, 1, kBoosterType, kWeakBooster, 1);
    // The second booster replaces the first: 2000 - 300 = 1700, where adding both would give 2200.
    window->PlaceItem(3, 1);
    EXPECT_EQ(window->m_BoosterBonus, -300);
    EXPECT_EQ(window->ShownRate(), 1700);
    // A right click on the booster cell takes it away.
    RightClick(kX + 307 + 16, kY + 293 + 16);
    EXPECT_EQ(window->m_Flags & Window::kBoosted, 0u);
    EXPECT_EQ(window->ShownRate(), 2000);
}

TEST_F(ChaoticSquareTest, TheMoneyIsTheSmallestOfEnteredOwnedAndFiveTimesThePrice) {
    struct Case {
        uint32_t entered, owned, price, kept;
    };
    // In the second case 5 * 1000 is the smallest value, in the third the 4000 owned. In the last,
    // five times the price doesn't fit in 32 bits; a wrapped product would be 0xFFFFFFFB and
    // wrongly cut the amount.
    const Case cases[] = {{3000, 1'000'000, 1000, 3000},
                          {9000, 1'000'000, 1000, 5000},
                          {9000, 4000, 1000, 4000},
                          {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}};
    for (const Case& c : cases) {
        g_GameData.m_Money = c.owned;
        window->m_Price = c.price;
        window->AcceptMoney(c.entered);
        EXPECT_EQ(window->m_Money, c.kept) << c.entered;
    }
}

TEST_F(ChaoticSquareTest, AFullRateOrNoPriceOpensNoMoneyBoxAndTakesNoBooster) {
    const auto pressMoneyLine = [&] {
        H().Press(kX + 515 - 20, kY + 300, [&] { return window->Update(); });
    };
    // A base rate of 10000 is already 100 percent, so neither money nor a booster could add
    // anything.
    Recipe(10000, {{kOre, 1}, {kGem, 1}});
    pressMoneyLine();
    EXPECT_EQ(window->m_pMoneyInput, nullptr);
    H().Game().Item(3, 0, kBoosterType, kBooster, 1);
    window->PlaceItem(3, 0);
    EXPECT_EQ(window->m_Flags & Window::kBoosted, 0u);

    // Now the rate has room but there is no price. Setting the price is the only change before the
    // box opens.
    window->m_BaseRate = 5000;
    window->m_Price = 0;
    pressMoneyLine();
    EXPECT_EQ(window->m_pMoneyInput, nullptr);
    window->m_Price = 1000;
    pressMoneyLine();
    EXPECT_NE(window->m_pMoneyInput, nullptr);
}

// ---- Materials and the fusion button ----

TEST_F(ChaoticSquareTest, TwoMaterialsOfOneKindNeedTwoUnits) {
    // Both entries draw on the same stock in list order: one unit supplies the first entry and
    // leaves nothing for the second.
    Recipe(5000, {{kOre, 1}, {kOre, 1}});
    H().Game().Item(2, 0, kStuff, kOre, 1);
    window->RecheckMaterials();
    EXPECT_EQ(window->m_Materials[0].supplied, 1);
    EXPECT_EQ(window->m_Materials[1].supplied, 0);
    EXPECT_FALSE(window->CanFuse());
    H().Game().Item(2, 0, kStuff, kOre, 2);  // one stack of two
    window->RecheckMaterials();
    EXPECT_TRUE(window->CanFuse());
    H().Game().Item(2, 0, kStuff, kOre, 1);
    H().Game().Item(4, 9, kStuff, kOre, 1);  // or two places
    window->RecheckMaterials();
    EXPECT_TRUE(window->CanFuse());
}

TEST_F(ChaoticSquareTest, TheButtonNeedsTwoSuppliedMaterialsAndRoomInTheBags) {
    // The five ores cover the single material, so the button stays off because of the number of
    // materials, not a shortage.
    Recipe(5000, {{kOre, 1}});
    H().Game().Item(2, 0, kStuff, kOre, 5);
    Frame();
    EXPECT_EQ(window->m_Fuse.m_bEnabled, 0);  // one material only
    // The two entries need 1 + 2 = 3 ores, which the stack of five covers.
    Detail(5000, {{kOre, 1}, {kOre, 2}});
    Frame();
    EXPECT_EQ(window->m_Fuse.m_bEnabled, 1);
    EXPECT_NE(window->m_Flags & Window::kReady, 0u);
    // Bags 1..5 full (three extra bags): no room for the product.
    for (int bag = 1; bag <= 5; ++bag) {
        for (int slot = 0; slot < 24; ++slot) {
            // The ore stack in bag 2, slot 0 is left alone so that the materials stay supplied
            // while the other slots fill up.
            if (bag != 2 || slot != 0) {
                H().Game().Item(bag, slot, kStuff, kGem, 1);
            }
        }
    }
    Frame();
    EXPECT_EQ(window->m_Fuse.m_bEnabled, 0);
}

TEST_F(ChaoticSquareTest, FreeFusionTakesDropsAndLosesOneUnsuppliedMaterialAFrame) {
    ListRecipes();
    SelectRow(0);
    EXPECT_TRUE(window->FreeFusion());
    H().Game().Item(2, 0, kStuff, kOre, 1);
    H().Game().Item(2, 1, kStuff, kGem, 1);
    // Slot 0 is dropped twice. The drop itself doesn't compare the list with the number held, so
    // all three entries are taken and the next frame sorts it out.
    for (uint8_t slot : {0, 1, 0}) {
        window->OnNotice({56, 2, 2, slot, 0, 0, 0});
    }
    ASSERT_EQ(window->m_Materials.size(), 3u);
    // The ore is listed twice but held once: one frame drops the second ore.
    Frame();
    EXPECT_EQ(window->m_Materials.size(), 2u);
    // Both remaining entries lose their supply at once, yet each frame removes just one, so
    // emptying the list takes two frames.
    g_GameData.m_Bags[2][0].Clear();
    g_GameData.m_Bags[2][1].Clear();
    Frame();
    EXPECT_EQ(window->m_Materials.size(), 1u);
    Frame();
    EXPECT_TRUE(window->m_Materials.empty());
    // Equipped items and items of a recipe are refused.
    H().Game().Item(0, 3, kStuff, kOre, 1);
    // The slot holds a valid ore, so it is bag 0, the equipment, that gets it refused.
    window->OnNotice({56, 2, 0, 3, 0, 0, 0});
    EXPECT_TRUE(window->m_Materials.empty());
}

TEST_F(ChaoticSquareTest, AnInventoryDropNeedsASelectedRowAndRefusesEquipment) {
    CSheetItem inventory;
    H().Game().Item(2, 0, kStuff, kOre, 1);
    // Simulates letting go of a dragged inventory item over the window: the button is released
    // this frame and was pressed in the one before.
    const auto drop = [&](uint8_t bag, uint8_t slot) {
        inventory.m_DragBag = bag;
        inventory.m_DragSlot = slot;
        H().Frame(kX + 300, kY + 100, kButtonReleased, kButtonPressed);
        return window->UpdateWith(&inventory);
    };
    EXPECT_EQ(drop(2, 0), 0);  // no row yet: the pick stays
    EXPECT_EQ(inventory.m_DragSlot, 0);
    ListRecipes();
    SelectRow(0);
    // A refused item returns 3 and its pick is cleared to 255. An accepted drop returns 0, just
    // like the ignored one above, so the material list has to be checked as well.
    EXPECT_EQ(drop(0, 3), 3);
    EXPECT_EQ(inventory.m_DragSlot, 255);
    EXPECT_EQ(drop(2, 0), 0);
    EXPECT_EQ(window->m_Materials.size(), 1u);
}

// ---- The fusion ----

TEST_F(ChaoticSquareTest, ARecipeFusionSpinsAboutTwoSecondsThenSendsIt) {
    Recipe(5000, {{kOre, 1}, {kGem, 1}});
    H().Game().Item(2, 0, kStuff, kOre, 1);
    H().Game().Item(2, 1, kStuff, kGem, 1);
    H().Game().Item(3, 5, kBoosterType, kBooster, 1);
    window->PlaceItem(3, 5);
    // Written straight to the field, past the limits of AcceptMoney. Four different bytes reveal
    // the byte order in the request.
    window->m_Money = 0x01020304;
    // The button is enabled during an update, so one frame has to run before the click.
    Frame();
    ClickFuse();
    EXPECT_NE(window->m_Flags & Window::kRunning, 0u);
    EXPECT_EQ(window->m_Fuse.m_bEnabled, 0);
    std::vector<Request> sent;
    const int32_t frames = RunSpin(sent);
    // π / 1.5 per second ≈ 2.1 s of 0.1 s frames, and a frame to send.
    EXPECT_GE(frames, 21);
    EXPECT_LE(frames, 23);
    ASSERT_EQ(sent.size(), 1u);
    // After the two opcode bytes come the fusion item's bag and slot, the money with its lowest
    // byte first, four zero bytes, and the booster's bag and slot.
    EXPECT_EQ(sent[0], (Request{0x32, 0x08, 1, 0, 0x04, 0x03, 0x02, 0x01, 0, 0, 0, 0, 3, 5}));
    EXPECT_EQ(window->m_Animation, Window::kIdle);
}

TEST_F(ChaoticSquareTest, AFreeFusionSendsItsMaterialsZeroFilled) {
    ListRecipes();
    SelectRow(0);
    H().Game().Item(2, 0, kStuff, kOre, 1);
    H().Game().Item(2, 1, kStuff, kGem, 1);
    window->PlaceItem(2, 0);
    window->PlaceItem(2, 1);
    Frame();
    ClickFuse();
    std::vector<Request> sent;
    ASSERT_GT(RunSpin(sent), 0);
    ASSERT_EQ(sent.size(), 1u);
    const Request& r = sent[0];
    // 10 leading bytes and three arrays of 24 make 82: types from 10, type ids from 34, counts
    // from 58. Unused places stay zero, up to the last byte at 81.
    ASSERT_EQ(r.size(), 82u);
    EXPECT_EQ((Request{r.begin(), r.begin() + 10}), (Request{0x33, 0x08, 1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(r[10], kStuff);
    EXPECT_EQ(r[11], kStuff);
    EXPECT_EQ(r[12], 0);
    EXPECT_EQ(r[34], kOre);
    EXPECT_EQ(r[35], kGem);
    EXPECT_EQ(r[58], 1);
    EXPECT_EQ(r[59], 1);
    EXPECT_EQ(r[81], 0);
}

TEST_F(ChaoticSquareTest, TheResultChargesTheMoneyAndAClickAsksForTheRecipeAgain) {
    Recipe(5000, {{kOre, 1}, {kGem, 1}});
    window->m_Money = 4000;
    // Setting the flag by hand skips the spin; the result is then delivered directly.
    window->m_Flags |= Window::kRunning;
    window->OnFusionResult(1);
    EXPECT_EQ(H().TakeChatIds(), (std::vector<int32_t>{602, 600}));
    // The 4000 entered is taken from the 1'000'000 owned.
    EXPECT_EQ(g_GameData.m_Money, 996'000u);
    EXPECT_NE(window->m_Flags & Window::kSucceeded, 0u);
    EXPECT_NE(window->m_Flags & Window::kResultShown, 0u);
    EXPECT_EQ(window->m_Money, 4000u);  // kept for the next fusion

    H().Press(kX + 400, kY + 200, [&] { return window->Update(); });
    EXPECT_EQ(window->m_Flags & (Window::kSucceeded | Window::kRunning | Window::kResultShown), 0u);
    // The click that dismisses the result asks for the detail of the selected recipe again, naming
    // its product.
    EXPECT_EQ(H().TakeRequests(),
              std::vector<Request>{(Request{0x31, 0x08, kProductType, kProductId, 0, 0, 0, 0})});

    // A failure the same; another result shows the use message only.
    window->OnFusionResult(2);
    EXPECT_EQ(H().TakeChatIds(), (std::vector<int32_t>{602, 601}));
    // A failed fusion costs the same 4000 as a successful one, while the result 0 below charges
    // nothing.
    EXPECT_EQ(g_GameData.m_Money, 992'000u);
    window->OnFusionResult(0);
    EXPECT_EQ(H().TakeChatIds(), std::vector<int32_t>{602});
    EXPECT_EQ(g_GameData.m_Money, 992'000u);
}

TEST_F(ChaoticSquareTest, ALostFusionItemClosesTheWindowAMovedOneIsFoundAgain) {
    Recipe(5000, {{kOre, 1}, {kGem, 1}});
    // The item moves from bag 1, slot 0 to bag 4, slot 2 before the result is dismissed. The click
    // must find it there and store the new place.
    g_GameData.m_Bags[1][0].Clear();
    H().Game().Item(4, 2, kFusionType, kFusionItem, 1);
    window->OnFusionResult(1);
    EXPECT_NE(H().Click(kX + 400, kY + 200, [&] { return window->Update(); }), Window::kClose);
    EXPECT_EQ(window->m_Bag, 4);
    EXPECT_EQ(window->m_Slot, 2);

    // Now no fusion item is left to find, and the press frame alone already returns kClose.
    g_GameData.m_Bags[4][2].Clear();
    window->OnFusionResult(1);
    H().Frame(kX + 400, kY + 200, kButtonPressed, kButtonUp);
    EXPECT_EQ(window->Update(), Window::kClose);
}

TEST_F(ChaoticSquareTest, TheSpinIsDrawnWithTheTextureFactorAddedAndTheStageRestored) {
    window->m_Flags |= Window::kRunning;
    window->m_SpinColour = 0x80808080;
    plat::gfx::RecordDevice* device = Device();
    using plat::gfx::StageState;
    using plat::gfx::TextureOp;
    namespace tex_arg = plat::gfx::tex_arg;
    // The interface's pass modulates the texture by the vertex colour.
    device->SetTextureStageState(0, StageState::ColorArg1, tex_arg::Texture);
    device->SetTextureStageState(0, StageState::ColorArg2, tex_arg::Diffuse);
    device->SetTextureStageState(0, StageState::ColorOp, TextureOp::Modulate);
    // The mark is set after the preparation, so the ColorOp set above can't be mistaken for one
    // made by Draw.
    const size_t mark = device->Mark();
    window->Draw();
    std::string states;
    for (const std::string& line : device->Lines(mark)) {
        // Keeps only the lines on the texture factor and the colour operation, so that "Add" is
        // looked for in those alone.
        if (line.find("TextureFactor") != std::string::npos ||
            line.find("ColorOp") != std::string::npos) {
            states += line + "\n";
        }
    }
    EXPECT_NE(states.find("TextureFactor"), std::string::npos) << states;
    EXPECT_NE(states.find("Add"), std::string::npos) << states;
    // Back to the pass's modulation, so that the cells drawn after the spin keep their colours.
    EXPECT_EQ(device->GetTextureStageState(0, StageState::ColorOp),
              static_cast<uint32_t>(TextureOp::Modulate));
    EXPECT_EQ(device->GetTextureStageState(0, StageState::ColorArg2),
              static_cast<uint32_t>(tex_arg::Diffuse));
}

}  // namespace
}  // namespace ui_test
