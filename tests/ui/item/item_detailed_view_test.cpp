// The item detail view: where window message 3 finds its item (and when it finds none), the title
// with the enchant level, the tooltip lines laid into the text by line id, the description and
// the scroll range, the sockets with their lapis tooltip; and the random option view's lines.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/settings/rapis_code.h"
#include "platform/core/code_page.h"
#include "tables/text/system_message.h"
#include "tests/ui/item/item_panel_fixture.h"
#include "ui/framework/window/game_windows.h"
#include "ui/framework/window/item_tooltip.h"
#include "ui/framework/window/window_manager.h"
#include "ui/item/item_detailed_view.h"
#include "ui/item/item_rand_option_view.h"
#include "ui/quest/npc_dialogue.h"
#include "ui/quest/npc_service_table.h"

namespace ui_test {
namespace {

// A 20-character option text whose enchant level (field 18) is `level` and whose HP option
// (field 12) is `hp` hundreds.
std::string OptionText(int level, int hp = 0) {
    // Twenty characters and the terminator: 12 fixed digits, two for hp, four zeros and two for
    // level. OptionText(53) gives "01020304050600000053". Both values must lie in 0 to 99, since a
    // third digit would shift the fields behind it and push the end out of the buffer's limit.
    char text[21];
    std::snprintf(text, sizeof text, "010203040506%02d0000%02d", hp, level);
    return text;
}

// The whole field is zeroed and at most its size less one is copied, so the text stays terminated
// and nothing of a longer earlier text remains.
void SetText(ITEM_DATA& item, const std::string& text) {
    std::memset(item.text, 0, sizeof item.text);
    std::memcpy(item.text, text.data(), std::min(text.size(), sizeof item.text - 1));
}

// Runs hold UTF-16 text; converting them lets the tests compare with plain string literals.
std::string AnsiText(const std::u16string& text) {
    return plat::Utf16ToAnsi(text);
}

// The auction's service window with a hovered entry.
class StubAuction : public CInertWindow, public IHoveredAuctionItem {
public:
    // Null stands for an auction window with no entry under the mouse. The stub does not own the
    // item it points to.
    const ITEM_DATA* HoveredAuctionItem() const override { return hovered; }
    const ITEM_DATA* hovered = nullptr;
};

class ItemDetailTest : public ItemPanelTest {
protected:
    void SetUp() override {
        ItemPanelTest::SetUp();
        InstallItemDetailTooltipSources();
        view = std::make_unique<CItemDetailedView>();
    }
    // The view and the dialogue are destroyed before the service table and the window manager are
    // taken down. The tooltip sources are global and outlive the test, so the three detail view
    // hooks are set back to null here.
    void TearDown() override {
        view.reset();
        dialogue.reset();
        CNpcServiceTable::Get().Reset();
        DeleteGameWindowManager();
        SetGameWindowManagerFactory({});
        GetItemTooltipSources().detailViewItem = nullptr;
        GetItemTooltipSources().detailViewLapis = nullptr;
        GetItemTooltipSources().detailViewPlace = nullptr;
        ItemPanelTest::TearDown();
    }
    // The runs of one text line, as text.
    std::vector<std::string> RunsOfLine(int32_t line) const {
        // Gives the runs in stored order. A line without runs gives an empty vector, which is how
        // the tests recognise an empty line.
        std::vector<std::string> out;
        for (const STATIC_TEXT_RUN& run : view->m_pText->m_Runs) {
            if (run.line == line) {
                out.push_back(AnsiText(run.text));
            }
        }
        return out;
    }

    std::unique_ptr<CItemDetailedView> view;
    std::unique_ptr<CNpcDialogue> dialogue;
};

TEST_F(ItemDetailTest, EachSourceGivesItsItemOnlyWhileItsWindowIsOpen) {
    InstallWindowManager();
    ASSERT_TRUE(RebuildGameWindowManager());
    CWindowManager& windows = *WindowManager();
    CInertWindow stall, trade;
    auto auction = std::make_unique<StubAuction>();
    // The raw pointer is taken before the creator below moves the stub away, so that the test can
    // set the hovered entry later, while the dialogue has the window open.
    StubAuction* auctionWindow = auction.get();
    ITEM_DATA hovered;
    hovered.type = kArmour;
    hovered.typeId = 1;
    for (const int32_t service : {kServiceAuction, kServiceStore, kServiceGuildStore}) {
        NpcServiceCreator creator;
        // The service number is captured by value because it changes with each loop pass, the stub
        // by reference because it is handed out once. The first auction window is the stub; any
        // later one would be an inert window.
        creator.create = [service, &auction]() -> std::unique_ptr<CWindow> {
            if (service == kServiceAuction && auction) {
                return std::move(auction);
            }
            return std::make_unique<CInertWindow>();
        };
        CNpcServiceTable::Get().Register(service, std::move(creator));
    }
    dialogue = std::make_unique<CNpcDialogue>();
    // Opens the window of one service through the dialogue, which is what makes the store, guild
    // store and auction sources available to the cases.
    const auto serve = [&](int32_t service) {
        dialogue->m_nServiceType = service;
        dialogue->OpenServiceWindow();
    };

    CGameData& game = g_GameData;
    // Slot 23 is the last one of a bag and bag 5 the last bag accepted, so the cases with slot 24
    // and bag 6 step just past them. Type 200 has no item information.
    H().Game().Item(1, 23, kArmour, 1).Item(5, 0, kRingType, 1).Item(2, 2, 200, 1);
    game.m_StallViewItems[19].type = kArmour;
    game.m_StallViewItems[19].typeId = 1;
    game.m_StallViewItems[19].lapis[2] = 77;
    std::memcpy(game.m_StallViewItems[19].text, "01020304050607080910", 20);
    // Trade cells lie in one array with eight to a side, at side * 8 + slot. Side 1, slot 7 is
    // therefore entry 15, the partner's last.
    game.m_TradeItems[8 + 7].type = kRingType;
    game.m_TradeItems[8 + 7].typeId = 1;
    game.m_StoreItems[239].type = kArmour;
    game.m_StoreItems[239].typeId = 1;
    game.m_GuildWarehouseItems[0].type = kRingType;
    game.m_GuildWarehouseItems[0].typeId = 1;
    game.m_GuildWarehouseItems[0].lapis[5] = 9;

    // The cases share state and must run in this order: what one arranges stays in place for those
    // after it. "stall cell 20" runs with the stall window still registered, so it is the cell
    // number that is refused and not the missing window.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        // The source, then its position: bag and slot for the inventory, side and slot for a
        // trade, and a single cell or entry number in a for the stall and the stores.
        int32_t kind, a, b;
        uint8_t shownType;  // 0: nothing shown
    };
    const Case cases[] = {
        {"inventory", [] {}, 1, 1, 23, kArmour},
        {"inventory, bag 5", [] {}, 1, 5, 0, kRingType},
        {"inventory, bag 6", [] {}, 1, 6, 0, 0},
        {"inventory, slot 24", [] {}, 1, 1, 24, 0},
        {"inventory, negative bag", [] {}, 1, -1, 0, 0},
        {"inventory, empty slot", [] {}, 1, 1, 22, 0},
        {"inventory, no item information", [] {}, 1, 2, 2, 0},
        {"stall without its window", [] {}, 39, 19, 0, 0},
        {"stall", [&] { windows.m_NoticeTable[39] = &stall; }, 39, 19, 0, kArmour},
        {"stall cell 20", [] {}, 39, 20, 0, 0},
        {"trade without its window", [] {}, 40, 1, 7, 0},
        {"trade, partner's last", [&] { windows.m_NoticeTable[40] = &trade; }, 40, 1, 7, kRingType},
        {"trade, side 2", [] {}, 40, 2, 0, 0},
        {"trade, slot 8", [] {}, 40, 0, 8, 0},
        {"trade, no cell", [] {}, 40, 1, -1, 0},
        {"trade, empty cell", [] {}, 40, 0, 0, 0},
        {"store without the dialogue's store", [&] { serve(kServiceGuildStore); }, 41, 239, 0, 0},
        {"store", [&] { serve(kServiceStore); }, 41, 239, 0, kArmour},
        {"store entry 240", [] {}, 41, 240, 0, 0},
        {"guild store", [&] { serve(kServiceGuildStore); }, 42, 0, 0, kRingType},
        {"auction without a hovered entry", [&] { serve(kServiceAuction); }, 38, 0, 0, 0},
        {"auction", [&] { auctionWindow->hovered = &hovered; }, 38, 0, 0, kArmour},
        {"an unknown source", [] {}, 7, 1, 23, 0},
    };
    for (const Case& c : cases) {
        c.arrange();
        view->m_bShown = 0;
        // An item is loaded first so that a failing source has to empty the view; otherwise a view
        // that was empty all along would pass too. The shown flag is cleared again because this
        // call may set it.
        view->ShowItem(1, 1, 23);  // something shown before
        view->m_bShown = 0;
        view->ShowItem(c.kind, c.a, c.b);
        if (c.shownType == 0) {
            EXPECT_FALSE(view->HasItem()) << c.what;
            EXPECT_EQ(view->m_bShown, 0) << c.what;
            EXPECT_EQ(view->Update(), 0) << c.what;
            Mark();
            // The flag is forced on to show that Draw itself draws nothing when there is no item.
            view->m_bShown = 1;
            view->Draw();
            EXPECT_TRUE(Draws().empty()) << c.what;
            continue;
        }
        ASSERT_TRUE(view->HasItem()) << c.what;
        EXPECT_EQ(view->ShownItem()->type, c.shownType) << c.what;
        EXPECT_EQ(view->m_bShown, 1) << c.what;
    }
    // A stall cell brings its lapis and option text; a guild store entry its lapis.
    view->ShowItem(39, 19, 0);
    ASSERT_TRUE(view->HasItem());
    EXPECT_EQ(CItemDetailedView::GetShownLapisCode(2), 77);
    EXPECT_STREQ(view->ShownItem()->text, "01020304050607080910");
    serve(kServiceGuildStore);
    view->ShowItem(42, 0, 0);
    EXPECT_EQ(CItemDetailedView::GetShownLapisCode(5), 9);
    // An item has six lapis places, 0 to 5, so index 6 is outside them and gives 0.
    EXPECT_EQ(CItemDetailedView::GetShownLapisCode(6), 0);
    // Source 63 names nothing and leaves the view as it was.
    view->ShowItem(63, 0, 0);
    EXPECT_TRUE(view->HasItem());
    // Both windows are locals of this test, while the window manager lives until TearDown. Their
    // entries are removed here so that the table does not hold pointers to destroyed windows.
    windows.m_NoticeTable[39] = nullptr;
    windows.m_NoticeTable[40] = nullptr;
}

TEST_F(ItemDetailTest, TheTitleShowsTheEnchantLevelInTheGradeColour) {
    g_GameData.m_DataFile.EditItemInfo(kArmour, 1)->name = "Helm";
    g_GameData.m_DataFile.EditItemInfo(kRingType, 1)->name = "Ring";
    struct Case {
        uint8_t type;
        int level;
        std::vector<std::string> lines;  // the title's lines
        StaticTextColor colour;
    };
    // Expected for level 53 only: that level is shown as [3] and brings a second title line, while
    // level 10 is shown as [10] without one. Level 0 adds no brackets at all.
    const std::string bonus = std::string(GetMsg(5082)) + " " + GetMsg(485) + " +15";
    const Case cases[] = {
        {kArmour, 53, {"Helm [3]", bonus}, {255, 255, 0}},  // grade 4
        {kArmour, 10, {"Helm [10]"}, {255, 255, 0}},
        {kArmour, 0, {"Helm"}, {255, 255, 0}},
        // Grade 14 is past the colours: white.
        {kRingType, 0, {"Ring"}, {255, 255, 255}},
    };
    for (const Case& c : cases) {
        H().Game().Item(1, 0, c.type, 1);
        // The option text has to be in place before ShowItem, which builds the title from it.
        SetText(g_GameData.m_Bags[1][0], OptionText(c.level));
        view->ShowItem(1, 1, 0);
        ASSERT_TRUE(view->HasItem());
        for (size_t line = 0; line < c.lines.size(); ++line) {
            EXPECT_EQ(RunsOfLine(static_cast<int32_t>(line)),
                      std::vector<std::string>{c.lines[line]})
                << c.level;
            // The run index can equal the line number here because the title comes first and each
            // of its lines is a single run.
            const STATIC_TEXT_RUN& run = view->m_pText->m_Runs[line];
            EXPECT_EQ((StaticTextColor{run.r, run.g, run.b}), c.colour) << c.level;
        }
        // One empty line follows the title.
        EXPECT_TRUE(RunsOfLine(static_cast<int32_t>(c.lines.size())).empty()) << c.level;
    }
}

TEST_F(ItemDetailTest, TooltipLinesOfOneLineIdShareATextLineAtTheirOwnOffsets) {
    H().Game().Item(1, 0, kArmour, 1);
    view->ShowItem(1, 1, 0);
    ASSERT_TRUE(view->HasItem());
    CStaticText& text = *view->m_pText;
    // Starts from an empty text with no last line id and a left origin of 300, so the x values
    // passed in can be followed by hand: 310 becomes 10 and 400 becomes 100.
    text.Clear();
    view->m_nLastLineId = 0;
    view->m_LineOrigin[0] = 300;
    struct Written {
        int32_t x, lineId;
        const char* text;
    };
    for (const Written w :
         {Written{310, 4, "Defence"}, Written{400, 4, "+12"}, Written{310, 5, "Durability"},
          Written{310, -1, "a"}, Written{320, -1, "b"}}) {
        view->WriteTooltipLine(w.x, 0, 10, 20, 30, w.lineId, w.text);
    }
    struct Want {
        int32_t line, x;
        std::string text;
    };
    const std::vector<Want> want = {
        {1, 10, "Defence"}, {1, 100, "+12"}, {2, 10, "Durability"}, {3, 10, "a"}, {4, 20, "b"}};
    ASSERT_EQ(text.m_Runs.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(text.m_Runs[i].line, want[i].line) << i;
        EXPECT_EQ(text.m_Runs[i].x, want[i].x) << i;
        EXPECT_EQ(AnsiText(text.m_Runs[i].text), want[i].text) << i;
        EXPECT_EQ(text.m_Runs[i].b, 30) << i;
    }
    // A line is kept to 259 characters.
    const std::string longLine(400, 'x');
    view->WriteTooltipLine(300, 0, 1, 1, 1, 9, longLine.c_str());
    EXPECT_EQ(text.m_Runs.back().text.size(), 259u);
}

TEST_F(ItemDetailTest, TheTooltipLinesAndTheWrappedDescriptionFollowTheTitle) {
    ITEM_INFO* info = g_GameData.m_DataFile.EditItemInfo(kArmour, 1);
    info->name = "Helm";
    // 80 words of 5 glyphs: 38 pixels each with the blank, five to a 200-pixel line.
    std::string description;
    for (int i = 0; i < 80; ++i) {
        description += "wordy ";
    }
    info->text = description.c_str();
    H().Game().Item(1, 0, kArmour, 1);
    view->ShowItem(1, 1, 0);
    ASSERT_TRUE(view->HasItem());
    const CStaticText& text = *view->m_pText;
    // The tooltip builder wrote its lines after the empty line under the title.
    std::vector<int32_t> tooltipLines;
    for (const STATIC_TEXT_RUN& run : text.m_Runs) {
        if (AnsiText(run.text).rfind("wordy", 0) != 0 && run.line > 1) {
            tooltipLines.push_back(run.line);
        }
    }
    ASSERT_FALSE(tooltipLines.empty());
    const int32_t lastTooltip = *std::max_element(tooltipLines.begin(), tooltipLines.end());
    // The description starts two lines below the last tooltip line, wrapped at 200 pixels.
    int32_t firstDescription = -1, lastDescription = -1;
    for (const STATIC_TEXT_RUN& run : text.m_Runs) {
        if (AnsiText(run.text).rfind("wordy", 0) == 0) {
            if (firstDescription < 0) {
                firstDescription = run.line;
            }
            lastDescription = run.line;
            EXPECT_LE(run.x + TextWidth(AnsiText(run.text)), 200 + 3);
        }
    }
    EXPECT_EQ(firstDescription, lastTooltip + 2);
    // 80 words at five to a line need 80 / 5 = 16 lines.
    EXPECT_GE(lastDescription - firstDescription + 1, 16);
    // The scroll bar runs over the lines beyond the fifteen shown.
    ASSERT_GT(text.m_nLineCount, 15);
    EXPECT_EQ(view->m_pScrollBar->m_fRange, static_cast<float>(text.m_nLineCount - 15));
    EXPECT_EQ(view->m_pScrollBar->m_fPage, 15.0f);
    // A newly shown item starts at the top of its text.
    EXPECT_EQ(text.m_nFirstLine, 0);
}

TEST_F(ItemDetailTest, SocketsAreDrawnUpToSixAndNoneForLapis) {
    // The code must not be 0, since 0 in a lapis field means an empty socket and the cases below
    // would then count wrongly.
    const int32_t code = EncodeRapisCode(kPanelLapis, 1);
    ASSERT_NE(code, 0);
    view->m_nX = 300;
    view->m_nY = 100;
    struct Case {
        const char* what;
        uint8_t type;
        std::vector<int32_t> lapis;
        // The number of empty sockets, as these are what is drawn in black: an armour with three
        // sockets and one lapis set leaves two.
        size_t blackSquares;
    };
    const Case cases[] = {
        {"three sockets, one set", kArmour, {code}, 2},
        {"three sockets, none set", kArmour, {}, 3},
        {"nine in the table, six on the item", kRingType, {}, 6},
        {"a lapis has none", kPanelLapis, {}, 0},
    };
    for (const Case& c : cases) {
        H().Game().Item(1, 0, c.type, 1);
        // The cases reuse one bag slot, so the codes of the case before are wiped before the new
        // ones are set.
        std::fill(std::begin(g_GameData.m_Bags[1][0].lapis),
                  std::end(g_GameData.m_Bags[1][0].lapis), 0);
        H().Game().Lapis(1, 0, c.lapis);
        view->ShowItem(1, 1, 0);
        ASSERT_TRUE(view->HasItem()) << c.what;
        H().Idle();
        Mark();
        view->Draw();
        const std::vector<RecordedDraw> black = DrawsIn(0xFF000000);
        ASSERT_EQ(black.size(), c.blackSquares) << c.what;
        for (size_t i = 0; i < black.size(); ++i) {
            // The cases fill sockets from the left, so the first black square belongs to the
            // socket after the set ones. With one lapis set, the squares start at x 300 + 20 + 20
            // * 1 = 340 and then 360, both at y 435.
            const size_t socket = i + c.lapis.size();
            EXPECT_EQ(Corner(black[i]),
                      std::make_pair(300 + 20 + 20 * static_cast<int32_t>(socket), 100 + 335))
                << c.what;
        }
    }
    // The mouse on the set socket (edges included) shows that lapis's tooltip.
    H().Game().Item(1, 0, kArmour, 1).Lapis(1, 0, {0, code});
    view->ShowItem(1, 1, 0);
    uint8_t type = 0;
    int32_t typeId = 0;
    // Decoding the code gives the type and id that the tooltip is expected to show.
    DecodeRapisCode(code, type, typeId);
    // The second socket starts at (340, 435), and 16 pixels further on is its far edge, which
    // still counts as inside.
    H().Idle(300 + 40 + 16, 100 + 335 + 16);
    view->Draw();
    EXPECT_EQ(view->m_pToolTip->m_bShown, 1);
    EXPECT_EQ(view->m_pToolTip->m_byItemType, type);
    EXPECT_EQ(view->m_pToolTip->m_byItemTypeId, typeId);
    // An empty socket under the mouse shows none.
    view->m_pToolTip->m_bShown = 0;
    H().Idle(300 + 20 + 8, 100 + 335 + 8);
    view->Draw();
    EXPECT_EQ(view->m_pToolTip->m_bShown, 0);
}

TEST_F(ItemDetailTest, TheCloseButtonHidesAndTheViewTakesTheMouseOverIt) {
    H().Game().Item(1, 0, kArmour, 1);
    view->m_nX = 300;
    view->m_nY = 100;
    // The message number 3 is followed by source, bag and slot, so this shows the item in bag 1,
    // slot 0, just as ShowItem(1, 1, 0) would.
    view->OnNotice({37, 3, 1, 1, 0, 0, 0});
    ASSERT_EQ(view->m_bShown, 1);
    // The far corner, 256 to the right and 400 down, still belongs to the view; one pixel further
    // right does not.
    H().Idle(300 + 256, 100 + 400);
    EXPECT_EQ(view->Update(), 1);
    H().Idle(300 + 257, 100 + 10);
    EXPECT_EQ(view->Update(), 0);
    EXPECT_EQ(H().Click(300 + 222 + 11, 100 + 3 + 11, [&] { return view->Update(); }), 1);
    EXPECT_EQ(view->m_bShown, 0);
    // The mouse has not moved off the view, but a hidden view no longer takes it.
    EXPECT_EQ(view->Update(), 0);
}

// ---- The random option view ----

class RandOptionViewTest : public ItemPanelTest {
protected:
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const STATIC_TEXT_RUN& run : options.m_pText->m_Runs) {
            out.push_back(AnsiText(run.text));
        }
        return out;
    }
    CItemRandOptionView options;
};

TEST_F(RandOptionViewTest, PointOptionsOnlyForItemsOutsideTheWeaponAndJewelGroups) {
    // 15 and 16, like 23 and 24, are neighbours with different answers, so they pin down the edges
    // of the groups.
    for (const uint8_t type : {1, 15, 22, 23, 40}) {
        EXPECT_FALSE(HasPointOptions(type)) << int{type};
    }
    for (const uint8_t type : {16, 24, 30}) {
        EXPECT_TRUE(HasPointOptions(type)) << int{type};
    }
    g_GameData.m_DataFile.EditItemInfo(kArmour, 1)->name = "Helm";
    H().Game().Item(1, 0, kArmour, 1).Item(1, 1, kArmour, 2).Item(1, 2, kRingType, 1);
    // OptionText(0, 7) gives "01020304050607000000". Read in pairs, it holds STR 1, DEX 2, REC 3,
    // INT 4, WIS 5, LUC 6 and HP 7, with HP counted in hundreds and so shown as +700.
    SetText(g_GameData.m_Bags[1][0], OptionText(0, 7));
    SetText(g_GameData.m_Bags[1][1], OptionText(0, 7));
    SetText(g_GameData.m_Bags[1][2], OptionText(0, 7));
    const std::string title = std::string("[") + GetMsg(13114) + "]";

    options.LoadItem(1, 1, 0);
    EXPECT_EQ(options.m_bShown, 1);
    // The three point options come first. REC is third in the option text but is listed last. This
    // item has no required level, which is why each range carries the "+ a".
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"Helm", title, "HP +700  |  [0 ~ 3000 + a]",
                                        "MP +0  |  [0 ~ 3000 + a]", "SP +0  |  [0 ~ 3000 + a]",
                                        "STR +1  |  [0 ~ 30 + a]", "DEX +2  |  [0 ~ 30 + a]",
                                        "INT +4  |  [0 ~ 30 + a]", "WIS +5  |  [0 ~ 30 + a]",
                                        "LUC +6  |  [0 ~ 30 + a]", "REC +3  |  [0 ~ 30 + a]"}));
    // Title on line 0, an empty line, the heading in magenta, two lines down, then the options.
    const std::vector<STATIC_TEXT_RUN>& runs = options.m_pText->m_Runs;
    EXPECT_EQ(runs[1].line, 2);
    EXPECT_EQ((StaticTextColor{runs[1].r, runs[1].g, runs[1].b}), (StaticTextColor{255, 0, 255}));
    EXPECT_EQ(runs[2].line, 4);
    EXPECT_EQ((StaticTextColor{runs[2].r, runs[2].g, runs[2].b}), (StaticTextColor{255, 128, 0}));

    // With a required level the range ends at the maximum.
    options.LoadItem(1, 1, 1);
    EXPECT_EQ(Lines()[2], "HP +700  |  [0 ~ 3000]");
    // A ring has no point options.
    options.LoadItem(1, 1, 2);
    // The title and the heading, then the six stats without HP, MP and SP, which moves STR up to
    // entry 2.
    EXPECT_EQ(Lines().size(), 2u + 6u);
    EXPECT_EQ(Lines()[2], "STR +1  |  [0 ~ 30]");
}

TEST_F(RandOptionViewTest, OnlyAnInventoryItemLoads) {
    H().Game().Item(1, 0, kArmour, 1).Item(2, 0, 200, 1);
    // Loads an item through the message first, so that the case with source 63 has something to
    // keep.
    options.OnNotice({27, 3, 1, 1, 0, 0, 0});
    EXPECT_TRUE(options.HasItem());
    struct Case {
        int32_t kind, bag, slot;
    };
    // After the ignored source come a trade source, an empty slot, a bag and a slot past the end,
    // and an item without information.
    for (const Case c : {Case{63, 1, 0}, Case{40, 1, 0}, Case{1, 1, 1}, Case{1, 6, 0},
                         Case{1, 1, 24}, Case{1, 2, 0}}) {
        options.m_bShown = 0;
        options.OnNotice({27, 3, c.kind, c.bag, c.slot, 0, 0});
        // Source 63 is ignored and keeps what is shown; any other failure empties the view.
        EXPECT_EQ(options.HasItem(), c.kind == 63) << c.kind << " " << c.bag << " " << c.slot;
        EXPECT_EQ(options.m_bShown, 0);
        if (c.kind == 63) {
            // Source 40 cannot be loaded here and so empties the view, which lets the remaining
            // cases start with nothing in it.
            options.LoadItem(40, 1, 0);
        }
    }
    EXPECT_EQ(options.Update(), 0);
}

}  // namespace
}  // namespace ui_test
