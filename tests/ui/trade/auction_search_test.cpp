// The auction window's search form, its request pacing and the list requests it sends once.

#include <string>
#include <vector>

#include "tests/support/hex.h"
#include "tests/ui/trade/auction_fixture.h"
#include "ui/trade/auction_detailed.h"

namespace ui_test {
namespace {

class AuctionSearchTest : public AuctionTest {
protected:
    void SetUp() override {
        AuctionTest::SetUp();
        H().TakeRequests();  // the own lists asked for when the window opened
    }
    AuctionSearchPage& Page() { return *auction->m_pSearch; }
    void Name(const std::u16string& name) {
        std::fill(std::begin(Page().name), std::end(Page().name), u'\0');
        std::copy(name.begin(), name.end(), Page().name);
    }
    // A search, then the window ready again as if its answer had come a second later.
    Requests SearchNow() {
        auction->HandleAction(6);
        auction->SetReady(true);
        g_fAppTime += 1.0f;
        return H().TakeRequests();
    }
    void ClickAt(int32_t x, int32_t y) {
        H().Click(kX + x, kY + y, [&] { return auction->Update(); });
    }
};

TEST_F(AuctionSearchTest, TheFormCarriesFilterLevelsCategoryAndGrade) {
    struct Case {
        bool first, second;
        int32_t lowest, highest, category, sub, grade;
        std::vector<uint8_t> fields;  // filter, lowest, highest, category, grade
    };
    const Case cases[] = {
        {true, true, 0, 0, -1, -1, 7, {0, 0, 255, 0, 255}},
        {false, true, 2, 3, -1, -1, 6, {2, 20, 30, 0, 7}},
        {true, false, 8, 8, 1, 2, 0, {1, 80, 80, 13, 0}},
        {false, false, 0, 1, 4, 2, 5, {0, 0, 10, 26, 5}},
        {true, true, 0, 0, 0, 0, 1, {0, 0, 255, 1, 1}},
        // An open category without a chosen row sends no category.
        {true, true, 0, 0, 3, -1, 2, {0, 0, 255, 0, 2}},
    };
    for (const Case& c : cases) {
        Page().checked[0] = c.first;
        Page().checked[1] = c.second;
        Page().lowestRow = c.lowest;
        Page().highestRow = c.highest;
        Page().openCategory = c.category;
        Page().subCategory = c.sub;
        Page().gradeRow = c.grade;
        std::vector<uint8_t> expected = {0x01, 0x1C};
        expected.insert(expected.end(), c.fields.begin(), c.fields.end());
        expected.insert(expected.end(), {1, 0, 0, 0, 0, 0});
        EXPECT_EQ(SearchNow(), Requests{expected}) << velmor::test::ToHex(expected);
    }
}

TEST_F(AuctionSearchTest, ANameSendsTheIdsOfMatchingItemsInTableOrderUpTo400) {
    static std::vector<std::string> names;
    names.clear();
    std::vector<velmor::test::NamedRow> rows;
    for (int type = 10; type <= 11; ++type) {
        for (int id = 1; id <= 225; ++id) {
            rows.push_back({{"itemtype", type}, {"itemtypeid", id}});
        }
    }
    H().Game().ItemRows(rows);
    names.reserve(450);
    for (int type = 10; type <= 11; ++type) {
        for (int id = 1; id <= 225; ++id) {
            names.push_back("Old Blade " + std::to_string(id));
            g_GameData.m_DataFile.EditItemInfo(static_cast<uint8_t>(type), id)->name =
                names.back().c_str();
        }
    }
    Name(u"Blade");
    const Requests sent = SearchNow();
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<uint8_t>& r = sent[0];
    ASSERT_EQ(r.size(), 2u + 811u);
    EXPECT_EQ(r[2 + 5], 0) << "the name flag says a name was given";
    EXPECT_EQ(r[2 + 9] | (r[2 + 10] << 8), 400);
    const auto id = [&](size_t i) { return r[2 + 11 + 2 * i] | (r[2 + 12 + 2 * i] << 8); };
    EXPECT_EQ(id(0), 10 * 256 + 1);
    EXPECT_EQ(id(224), 10 * 256 + 225);
    EXPECT_EQ(id(225), 11 * 256 + 1);
    EXPECT_EQ(id(399), 11 * 256 + 175);

    // A name that nothing holds sends no ids; a very long one is cut, not dropped.
    Name(u"Shield");
    EXPECT_EQ(SearchNow()[0].size(), 2u + 11u);
    Name(std::u16string(40, u'x'));
    const Requests longName = SearchNow();
    EXPECT_EQ(longName[0].size(), 2u + 11u) << "a cut name still matches nothing";
}

TEST_F(AuctionSearchTest, ANameOfOneToThreeCharactersIsRefusedInTheChat) {
    for (const std::u16string name : {u"a", u"abc"}) {
        Name(name);
        auction->HandleAction(6);
        EXPECT_TRUE(H().TakeRequests().empty());
        EXPECT_EQ(H().TakeChatIds(), std::vector<int32_t>{10800});
        EXPECT_TRUE(auction->m_bRequestsAllowed) << "nothing is on its way";
    }
    Name(u"abcd");
    EXPECT_EQ(SearchNow().size(), 1u);
}

TEST_F(AuctionSearchTest, ARequestBlocksTheWindowUntilItsAnswerAndSearchesWaitHalfASecond) {
    g_fAppTime = 200.0f;
    ClickAt(650, 75);  // search
    ASSERT_EQ(H().TakeRequests().size(), 1u);
    EXPECT_FALSE(auction->m_bRequestsAllowed);

    // Blocked: neither the search button nor a tab takes the click; the close button does.
    g_fAppTime = 201.0f;
    ClickAt(650, 75);
    ClickAt(400, 40);
    EXPECT_TRUE(H().TakeRequests().empty());
    EXPECT_EQ(auction->m_nTab, CAuction::kTabSearch);

    SearchResults({1});
    EXPECT_TRUE(auction->m_bRequestsAllowed);
    // Ready again, but the answer came within 0.5 s of the last request? Not here: 1 s passed.
    ClickAt(650, 75);
    EXPECT_EQ(H().TakeRequests().size(), 1u);
    SearchResults({1});
    g_fAppTime += 0.3f;
    ClickAt(650, 75);
    EXPECT_TRUE(H().TakeRequests().empty()) << "within 0.5 s of the last request";
    EXPECT_EQ(Page().search.m_bEnabled, 0);
    g_fAppTime += 0.3f;
    ClickAt(650, 75);
    EXPECT_EQ(H().TakeRequests().size(), 1u);

    EXPECT_EQ(H().Click(kX + 725, kY + 14, [&] { return auction->Update(); }), 1) << "close";
}

TEST_F(AuctionSearchTest, EnterGoingUpSearches) {
    g_fAppTime += 1.0f;
    H().Frame(-100, -100, kButtonUp, kButtonUp, {kModalEnter});
    auction->Update();
    EXPECT_TRUE(H().TakeRequests().empty()) << "Enter going down does not";
    H().Frame(-100, -100, kButtonUp, kButtonUp, {}, {kModalEnter});
    auction->Update();
    const Requests sent = H().TakeRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][0], 0x01);
}

TEST_F(AuctionSearchTest, TheOwnListsAreAskedForOnceUntilTheyAreCleared) {
    auto second = std::make_unique<CAuction>();
    second->Build();
    EXPECT_TRUE(H().TakeRequests().empty());
    second->SetTab(CAuction::kTabProgress);
    EXPECT_TRUE(H().TakeRequests().empty());

    const Requests completion = {{0x06, 0x1C}, {0x07, 0x1C}};
    second->SetTab(CAuction::kTabCompletion);
    EXPECT_EQ(H().TakeRequests(), completion);
    second->SetTab(CAuction::kTabSearch);
    second->SetTab(CAuction::kTabCompletion);
    EXPECT_TRUE(H().TakeRequests().empty());

    // The interest list is asked for every time, and blocks the window.
    for (int i = 0; i < 2; ++i) {
        second->SetTab(CAuction::kTabSearch);
        second->SetTab(CAuction::kTabInterest);
        EXPECT_EQ(H().TakeRequests(), (Requests{{0x14, 0x1C}}));
        EXPECT_FALSE(second->m_bRequestsAllowed);
    }
    EXPECT_EQ(second->SetTab(CAuction::kTabInterest), 0) << "already shown";

    CAuction::ClearLists();
    second = std::make_unique<CAuction>();
    second->Build();
    EXPECT_EQ(H().TakeRequests(), (Requests{{0x04, 0x1C}, {0x05, 0x1C}}));
}

TEST_F(AuctionSearchTest, TwoClicksOnARowWithinFourTenthsOfASecondOpenTheDetails) {
    SearchResults({5, 6});
    g_fAppTime = 300.0f;
    ClickAt(300, 130 + 51);
    EXPECT_EQ(auction->m_nSelectedList, 0);
    EXPECT_EQ(auction->m_nSelectedIndex, 1);
    g_fAppTime = 300.5f;
    ClickAt(300, 130 + 51);
    EXPECT_EQ(auction->m_pDetailed, nullptr) << "0.5 s apart: a new selection";
    g_fAppTime = 300.8f;
    ClickAt(300, 130 + 51);
    ASSERT_NE(auction->m_pDetailed, nullptr);
    EXPECT_EQ(auction->m_pDetailed->m_Entry.marketId, 6u);
    EXPECT_EQ(auction->m_pDetailed->m_nList, 0);
    EXPECT_EQ(CAuctionDetailed::Current(), auction->m_pDetailed.get());

    // A row past the list's end selects nothing.
    auction->m_pDetailed.reset();
    auction->ClearSelections();
    g_fAppTime += 1.0f;
    ClickAt(300, 130 + 51 * 4);
    EXPECT_EQ(auction->m_nSelectedIndex, -1);
}

TEST_F(AuctionSearchTest, ADropDownFollowsTheMouseAndKeepsTheLastRowWhenClosed) {
    g_fAppTime += 1.0f;
    // The grade arrow's area reaches 100 pixels left of it.
    H().Frame(kX + 360, kY + 75, kButtonPressed, kButtonUp);
    auction->Update();
    EXPECT_EQ(Page().openDropDown, 2);
    H().Frame(kX + 360, kY + 66 + 25 + 15 * 3 + 5, kButtonUp, kButtonUp);
    EXPECT_EQ(auction->Update(), 0);
    EXPECT_EQ(Page().gradeRow, 3);
    H().Frame(kX + 360, kY + 66 + 25 + 15 * 6 + 5, kButtonUp, kButtonUp);
    auction->Update();
    EXPECT_EQ(Page().gradeRow, 6);
    // A press on a row closes the list and keeps the row.
    H().Frame(kX + 360, kY + 66 + 25 + 15 * 6 + 5, kButtonPressed, kButtonUp);
    auction->Update();
    EXPECT_EQ(Page().openDropDown, -1);
    H().Frame(kX + 360, kY + 66 + 25 + 15 * 1 + 5, kButtonUp, kButtonUp);
    auction->Update();
    EXPECT_EQ(Page().gradeRow, 6);
    const Requests sent = SearchNow();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][2 + 4], 7) << "row 6 sends 7";

    // The highest-level list: row 3 sends 30.
    H().Frame(kX + 260, kY + 70, kButtonPressed, kButtonUp);
    auction->Update();
    H().Frame(kX + 260, kY + 66 + 25 + 15 * 3 + 5, kButtonUp, kButtonUp);
    auction->Update();
    EXPECT_EQ(SearchNow()[0][2 + 2], 30);
}

TEST_F(AuctionSearchTest, CheckBoxesAndCategoryRowsShapeTheForm) {
    g_fAppTime += 1.0f;
    ClickAt(35 + 8, 67 + 8);  // the first check box off
    EXPECT_FALSE(Page().checked[0]);
    EXPECT_EQ(SearchNow()[0][2], 2);
    g_fAppTime += 1.0f;
    ClickAt(86 + 8, 67 + 8);  // the second off too
    EXPECT_EQ(SearchNow()[0][2], 0);

    // Category 1 opens; the buttons after it move down; its third row is chosen.
    g_fAppTime += 1.0f;
    ClickAt(18 + 60, 132 + 25 + 10);
    EXPECT_EQ(Page().openCategory, 1);
    EXPECT_EQ(Page().categories[2].m_nYOffset, 352 + 50);
    EXPECT_EQ(Page().categories[0].m_nYOffset, 132);
    ClickAt(18 + 60, 157 + 30 + 22 * 2 + 10);
    EXPECT_EQ(Page().subCategory, 2);
    EXPECT_EQ(SearchNow()[0][2 + 3], 13);
    // A second click on it closes it again.
    g_fAppTime += 1.0f;
    ClickAt(18 + 60, 132 + 25 + 10);
    EXPECT_EQ(Page().openCategory, -1);
    EXPECT_EQ(Page().categories[2].m_nYOffset, 132 + 50);
}

}  // namespace
}  // namespace ui_test
