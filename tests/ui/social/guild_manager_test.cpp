// The guild manager of the guild-house maps and the guild house window: the etin numbers, the
// entry states by member grade, the upgrade page's arrows and request, the information rows,
// the purchase and item requests and the ranking page.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tables/text/msg_params.h"
#include "tests/ui/social/guild_fixture.h"
#include "ui/social/guild_etin_manager.h"
#include "ui/social/guild_manager.h"

namespace ui_test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Gives a writable row of the game state's guild-house table, so a test can change one requirement
// without building another file. The row must exist, as the result of the lookup is not checked.
// The change lasts until the base SetUp reads the table again for the next test.
GUILD_HOUSE_DATA& Record(uint16_t id, int32_t level) {
    return const_cast<GUILD_HOUSE_DATA&>(*g_GameData.FindGuildHouseInfo(level, id));
}

// Runs the guild manager alone, without the dialogue that normally hosts it: Entry notices stand
// in for the menu and Frame for the program's loop. What the window does is read from its drawn
// text, its posted notices and its requests.
class GuildManagerTest : public GuildUiTest {
protected:
    CGuildManager& Make() {
        // A second call replaces the window, so each round of a loop starts with no box open and
        // no page chosen. Construction itself posts notices and sends a request, which tests
        // discard with Notices() and Sent() when they look for later ones.
        window_ = std::make_unique<CGuildManager>();
        window_->Place(kX, kY);
        return *window_;
    }
    int32_t Frame() { return window_->Update(); }
    // Two draws: the second sees the available etin of the first.
    void DrawTwice() {
        window_->Draw();
        // Drops the lines of the first draw, so Drew() cannot match outdated numbers.
        Mark();
        window_->Draw();
    }
    int32_t ClickArrow(int row) {
        // Rows are 43 pixels high and start at 71: row 2 is clicked at y 100 + 71 + 86 + 5 = 262.
        return h.Click(kX + 28 + 234 + 5, kY + 71 + 43 * row + 5, [&] { return Frame(); });
    }
    void UpgradePage() {
        window_->OnNotice(Entry(2));
        // A failed ASSERT leaves just this helper, and the calling test runs on. The player must
        // already be a member of grade 1 or 2, since otherwise the window stays on its information
        // page.
        ASSERT_EQ(window_->Page(), CGuildManager::kUpgradePage);
    }

    std::unique_ptr<CGuildManager> window_;
};

TEST_F(GuildManagerTest, TheEtinNumbersCountTheReserveAndTheListedUpkeeps) {
    struct Case {
        int32_t reserve;
        const char *available, *tied;
    };
    // Upkeeps of the listed services: 500 + 500 + 300 + 200; service 0's 300 is not listed.
    SetLevels({{3, 5}, {6, 5}, {2, 3}, {257, 2}, {0, 3}});
    g_GameData.m_GuildValue23 = 10000;
    // The upkeeps come to 1,500. A reserve of 2000 ties 3,500 and leaves 6,500 of the 10,000; 0
    // and -5 give the same figures, so a reserve that is not positive counts as 2000. With 9000
    // the tied 10,500 exceeds the etin, and the available amount stops at 0.
    for (const Case& c : {Case{2000, "6,500", "3,500"}, Case{0, "6,500", "3,500"},
                          Case{-5, "6,500", "3,500"}, Case{9000, "0", "10,500"}}) {
        SCOPED_TRACE(c.reserve);
        // The field is unsigned, so -5 is stored as a huge number and must be read back as signed
        // to count as negative.
        g_GameData.m_GuildValue38 = static_cast<uint32_t>(c.reserve);
        Make();
        DrawTwice();
        EXPECT_TRUE(Drew(kX + 97, kY + 50, 0xFFFFFFFF, "10,000")) << testing::PrintToString(TextLines());
        EXPECT_TRUE(Drew(kX + 248, kY + 50, 0xFFFFFFFF, c.available));
        EXPECT_TRUE(Drew(kX + 261, kY + 433, 0xFFFFFFFF, c.tied));
    }
}

TEST_F(GuildManagerTest, ConstructionAsksForTheEtinAndOpenSetsTheEntriesByGrade) {
    struct Case {
        int grade;  // 0: not a member
        bool first, second;
    };
    for (const Case& c : {Case{1, true, true}, Case{2, true, true}, Case{3, true, false},
                          Case{0, false, false}}) {
        SCOPED_TRACE(c.grade);
        g_GameData.m_GuildUsers.DeleteAll();
        if (c.grade != 0) {
            Member(static_cast<uint8_t>(c.grade));
        }
        Make();
        EXPECT_THAT(Sent(), ElementsAre("230d"));
        // Both entries are first switched off and then on again as the grade allows. The
        // comparison covers the order too, because an "off" arriving last would win.
        std::vector<DialogueNotice> expected = {{23, 1, 0}, {23, 2, 0}};
        if (c.first) {
            expected.push_back({23, 1, 1});
        }
        if (c.second) {
            expected.push_back({23, 2, 1});
        }
        std::vector<DialogueNotice> states;
        for (const DialogueNotice& n : Notices()) {
            if (n[0] == 23) {
                states.push_back(n);
            }
        }
        EXPECT_EQ(states, expected);
        window_->OnNotice(Entry(2));
        EXPECT_EQ(window_->Page(), c.second ? CGuildManager::kUpgradePage
                                            : CGuildManager::kInfoPage);
    }
}

TEST_F(GuildManagerTest, AnArrowConfirmsTheNextLevelsCostAndSendsTheUpgrade) {
    Member(1);
    SetLevels({{513, 2}});
    g_GameData.m_GuildValue23 = 100000;
    Make();
    // Discards the etin request of the construction, so the later checks see the upgrade alone.
    Sent();
    UpgradePage();
    DrawTwice();
    EXPECT_EQ(window_->ArrowCellOf(kRow513), CGuildManager::kArrowNormal);
    EXPECT_EQ(ClickArrow(kRow513), 1);
    ASSERT_NE(window_->Box(), nullptr);
    EXPECT_EQ(BoxText(window_->Box()), "M8049");
    // The cost reaches the box text as a message parameter: level 2 goes to 3, and level n costs
    // 1000 n.
    EXPECT_EQ(g_MsgParams.ParamV, 3000);
    EXPECT_THAT(Sent(), IsEmpty());
    AnswerBox(window_->Box(), true, [&] { return Frame(); });
    EXPECT_EQ(window_->Box(), nullptr);
    // Request 0x0D25 with the low byte first, then service 513 (0x0201) as 01 02, then the level
    // being bought, 3, not the present one.
    EXPECT_THAT(Sent(), ElementsAre("250d010203"));
}

TEST_F(GuildManagerTest, ArrowsStopAtEachServicesTopLevel) {
    struct Case {
        uint16_t id;
        int row;
        uint8_t level;
        int32_t cell;
    };
    // Service 513 ends at level 3, services 3 and 6 at level 5. The last step before the top is
    // tested for the latter two, so a shared limit of 3 would fail.
    const Case cases[] = {
        {513, kRow513, 3, CGuildManager::kArrowOff},   {3, kRow3, 4, CGuildManager::kArrowNormal},
        {3, kRow3, 5, CGuildManager::kArrowOff},       {6, kRow6, 4, CGuildManager::kArrowNormal},
        {6, kRow6, 5, CGuildManager::kArrowOff},
    };
    Member(2);
    // Enough for every cost in the table, so that the level alone decides about the arrow.
    g_GameData.m_GuildValue23 = 100000;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " at " + std::to_string(c.level));
        SetLevels({{c.id, c.level}});
        Make();
        UpgradePage();
        DrawTwice();
        EXPECT_EQ(window_->ArrowCellOf(c.row), c.cell);
        ClickArrow(c.row);
        EXPECT_EQ(window_->Box() != nullptr, c.cell != CGuildManager::kArrowOff);
    }
}

TEST_F(GuildManagerTest, ARequiredRankingOrCostOutOfReachTurnsItsLineRedAndTheArrowOff) {
    Member(1);
    AddGuild(kOwnGuild, "Mine", 20);
    SetLevels({{513, 1}});
    // The requirement is read from the row of the next level, 2, not from the present level 1. A
    // smaller ranking is better, so the guild's 20 misses a limit of 10 but meets 75.
    Record(513, 2).rankLimit = 10;
    g_GameData.m_GuildValue23 = 100000;
    Make();
    EXPECT_EQ(window_->OwnRanking(), 20);
    UpgradePage();
    DrawTwice();
    const int32_t bx = kX + 28, ry = kY + 71 + 43 * kRow513;
    EXPECT_TRUE(Drew(bx + 42, ry + 24, 0xFFFF3232, "M8019 10")) << testing::PrintToString(TextLines());
    EXPECT_TRUE(Drew(bx + 127, ry + 24, 0xFFFFFFFF, "M8048 2000 M8021"));
    EXPECT_EQ(window_->ArrowCellOf(kRow513), CGuildManager::kArrowOff);
    ClickArrow(kRow513);
    EXPECT_EQ(window_->Box(), nullptr);

    // Not enough etin: the cost line is red instead.
    Record(513, 2).rankLimit = 75;
    g_GameData.m_GuildValue23 = 3000;  // 2000 tied, 1000 left for a cost of 2000
    // The same window stays open: the changed row and etin show up through drawing alone, and the
    // second draw is the one that uses the new available amount.
    DrawTwice();
    EXPECT_TRUE(Drew(bx + 42, ry + 24, 0xFFFFFFFF, "M8019 75"));
    EXPECT_TRUE(Drew(bx + 127, ry + 24, 0xFFFF3232, "M8048 2000 M8021"));
    EXPECT_EQ(window_->ArrowCellOf(kRow513), CGuildManager::kArrowOff);
}

TEST_F(GuildManagerTest, InformationRowsSelectAndShowTheirDescription) {
    SetLevels({{3, 2}});
    Make();
    // Empties the queue of what the construction posted, so that the next check sees the click's
    // notice alone.
    Notices();
    h.Press(kX + 100, kY + 70 + 43 * kRow3 + 10, [&] { return Frame(); });
    EXPECT_EQ(window_->SelectedRow(), kRow3);
    // The second value is the row's message number, which the test table sets to service plus
    // level: 3 + 2 = 5.
    EXPECT_THAT(Notices(), ElementsAre(DialogueNotice{22, 3 + 2, 0}));
    EXPECT_EQ(h.SoundPlays(), 1);

    // Entry 1 again builds the page with the level-0 description of the selected service.
    window_->OnNotice(Entry(1));
    EXPECT_THAT(Notices(), ElementsAre(DialogueNotice{22, 3, 0}));

    // A row without a record is selected but says nothing and draws nothing.
    Record(1025, 0).kind = 4000;
    h.Press(kX + 100, kY + 70 + 43 * 6 + 10, [&] { return Frame(); });
    EXPECT_EQ(window_->SelectedRow(), 6);
    EXPECT_THAT(Notices(), IsEmpty());
    Mark();
    window_->Draw();
    EXPECT_FALSE(Drew(kX + 28 + 42, kY + 76 + 43 * 6, 0xFFFFFFFF, "M5158 M52111"));
    // Levels are shown one higher than stored: service 3 at level 2 reads M5211 followed by 3.
    EXPECT_TRUE(Drew(kX + 28 + 42, kY + 76 + 43 * 5, 0xFFFFFFFF, "M5161 M52113"));
}

// The counterpart for the guild house window, which has its own entries and boxes but the same
// life cycle: Make() builds and places it, and its requests and notices are then read from the
// harness.
class GuildHouseTest : public GuildUiTest {
protected:
    CEtinManager& Make() {
        window_ = std::make_unique<CEtinManager>();
        window_->Place(kX, kY);
        return *window_;
    }
    int32_t Frame() { return window_->Update(); }

    std::unique_ptr<CEtinManager> window_;
};

TEST_F(GuildHouseTest, OpenSetsTheEntriesByGradeAndAsksForTheEtin) {
    struct Case {
        int grade;
        std::vector<int32_t> on;
    };
    for (const Case& c : {Case{1, {1, 2, 4}}, Case{2, {2, 4}}, Case{3, {2, 4}}, Case{0, {}}}) {
        SCOPED_TRACE(c.grade);
        g_GameData.m_GuildUsers.DeleteAll();
        if (c.grade != 0) {
            Member(static_cast<uint8_t>(c.grade));
        }
        Make();
        EXPECT_THAT(Sent(), ElementsAre("230d"));
        // Replays the notices in order and keeps the final state of each entry, so the test does
        // not depend on how often an entry is switched on the way. The set is sorted, as the
        // expected lists are.
        std::set<int32_t> on;
        bool talk = false;
        for (const DialogueNotice& n : Notices()) {
            talk = talk || (n[0] == 22 && n[1] == 8031);
            if (n[0] == 23) {
                EXPECT_NE(n[1], 3) << "entry 3 is never changed";
                if (n[2] == 1) {
                    on.insert(n[1]);
                } else {
                    on.erase(n[1]);
                }
            }
        }
        EXPECT_TRUE(talk);
        EXPECT_EQ(std::vector<int32_t>(on.begin(), on.end()), c.on);
    }
}

TEST_F(GuildHouseTest, TheItemRequestNeedsAnItemOfType43) {
    g_GameData.m_NpcId = 0x0A0B0C0D;
    Make();
    Sent();
    window_->OnNotice(Entry(4));
    ASSERT_NE(window_->ConfirmBox(), nullptr);
    EXPECT_EQ(BoxText(window_->ConfirmBox()), "M8033");
    AnswerBox(window_->ConfirmBox(), true, [&] { return Frame(); });
    // The bags are searched only after OK: without the item a second box, M8051, takes the place
    // of the request.
    EXPECT_THAT(Sent(), IsEmpty());
    ASSERT_NE(window_->NoticeBox(), nullptr);
    EXPECT_EQ(window_->NoticeBox()->m_nType, 0);
    EXPECT_EQ(BoxText(window_->NoticeBox()), "M8051");
    AnswerBox(window_->NoticeBox(), true, [&] { return Frame(); });
    EXPECT_EQ(window_->NoticeBox(), nullptr);

    // Neither the first bag nor the first slot, so a search that stopped early would miss it.
    g_GameData.m_Bags[3][7].type = CEtinManager::kRequestItemType;
    window_->OnNotice(Entry(4));
    AnswerBox(window_->ConfirmBox(), true, [&] { return Frame(); });
    // Request 0x0D35 followed by the NPC id, low byte first: 0x0A0B0C0D goes out as 0d 0c 0b 0a.
    EXPECT_THAT(Sent(), ElementsAre("350d0d0c0b0a"));
    EXPECT_EQ(window_->NoticeBox(), nullptr);
}

TEST_F(GuildHouseTest, ThePurchasePageButtonConfirmsAndBuysTheHouse) {
    g_GameData.m_NpcId = 0x01020304;
    Make();
    Sent();
    window_->OnNotice(Entry(1));
    EXPECT_EQ(window_->Page(), CEtinManager::kBuyPage);
    const CButton& buy = window_->PurchaseButton();
    h.Click(kX + 120 + 3, kY + 383 + 3, [&] { return Frame(); });
    ASSERT_NE(window_->ConfirmBox(), nullptr) << buy.m_nX << "," << buy.m_nY;
    EXPECT_EQ(BoxText(window_->ConfirmBox()), "M8032");
    AnswerBox(window_->ConfirmBox(), true, [&] { return Frame(); });
    EXPECT_THAT(Sent(), ElementsAre("340d04030201"));
}

TEST_F(GuildHouseTest, RankingRowsAreWhiteWithADashForUnrankedGuilds) {
    AddGuild(1, "Alpha", 1, 900, "Ann");
    // Ranking 76 is one past the 75 ranked guilds set below, so this guild keeps its row and
    // master name but shows dashes at x 23 and 164.
    AddGuild(2, "Beta", 76, 800, "Bob");
    g_GameData.m_GuildRankedCount = 75;
    g_GameData.SortGuildList(1);
    Make();
    // Rests the mouse on the first row, which must stay white even so.
    h.Idle(kX + 100, kY + 91 + 5);
    Mark();
    window_->Draw();
    EXPECT_TRUE(Drew(kX + 23, kY + 91, 0xFFFFFFFF, "  1")) << testing::PrintToString(TextLines());
    EXPECT_TRUE(Drew(kX + 54, kY + 91, 0xFFFFFFFF, "Alpha"));
    EXPECT_TRUE(Drew(kX + 23, kY + 118, 0xFFFFFFFF, " - "));
    EXPECT_TRUE(Drew(kX + 164, kY + 118, 0xFFFFFFFF, " - "));
    EXPECT_TRUE(Drew(kX + 229, kY + 118, 0xFFFFFFFF, "Bob"));
}

TEST_F(GuildHouseTest, TheInformationPageScrollBarNeverMovesAndTheRowsRefresh) {
    Make();
    window_->OnNotice(Entry(2));
    ASSERT_EQ(window_->Page(), CEtinManager::kInfoPage);
    const CScrollBar& bar = window_->InfoScrollBar();
    EXPECT_EQ(bar.m_fPage, 9.0f);
    EXPECT_EQ(bar.m_fRange, 0.0f) << "eight rows in nine";
    h.Frame(kX + 100, kY + 100, kButtonUp, kButtonUp);
    // Marks the wheel as unused, so that the frame is free to react to it.
    g_bWheelTaken = 0;
    SetUiWheelSource([] { return -120; });
    Frame();
    // The wheel source is global and would go on turning the wheel in later tests.
    SetUiWheelSource(nullptr);
    EXPECT_EQ(bar.m_fPosition, 0.0f);

    SetLevels({{2, 3}});
    // The open window keeps the levels it last took over, so the new one shows only after this
    // call: stored level 3 reads as 4.
    window_->RefreshServices();
    Mark();
    window_->Draw();
    EXPECT_TRUE(Drew(kX + 28 + 42, kY + 76, 0xFFFFFFFF, "M5160 M52114"))
        << testing::PrintToString(TextLines());
}

}  // namespace
}  // namespace ui_test
