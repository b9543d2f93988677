// The status sheet: the point distribution by hand and by weights, the request it sends, its
// window messages, the weights panel, the recommended weights file and the texts it shows.

#include <cstring>

#include "app/settings/rapis_code.h"
#include "net/login_records.h"
#include "net/npc_records.h"
#include "state/item_helpers.h"
#include "state/item_types.h"
#include "state/net_work.h"
#include "state/skill_stats.h"
#include "tests/ui/character/sheet_fixture.h"
#include "ui/character/sheet_status.h"

namespace ui_test {
namespace {

using velmor::test::AutoStatEntry;
using velmor::test::WriteAutoStatConfig;

// Every test starts with a shown, built sheet and 12 free points. Clicks are given relative to the
// sheet's corner, and the tests compare its pending points, the requests it sends and the text
// lines it draws.
class StatusSheetTest : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        // The sheet works on its own copy, m_FreePoints. The value is therefore set before the
        // sheet is built, and tests that change it later call ClearPending to have it read again.
        PlayerProgress().freeStatPoints = 12;
        m_sheet = std::make_unique<CSheetStatusWindow>();
        m_sheet->m_bShown = 1;
        m_sheet->Build();
    }
    void TearDown() override {
        m_sheet.reset();
        ResetPlayerProgress();
        SheetTest::TearDown();
    }
    // A click at (x, y) of the sheet's origin.
    int Click(int32_t x, int32_t y) {
        // Click feeds the mouse frames and calls Update through the lambda, so the sheet sees the
        // press as it would in the game loop.
        return H().Click(m_sheet->m_nX + x, m_sheet->m_nY + y, [&] { return m_sheet->Update(); });
    }
    int ClickAuto() { return Click(90, 290); }
    // The + (or −) button of a stat.
    int ClickStat(int stat, bool plus) {
        // Stats 1, 4 and 5 stand in the right column, the others in the left. The minus button is
        // 15 pixels right of the plus, and 10 more lands inside: minus of stat 5 is at 294 + 15 +
        // 10 = 319, 182 + 10 = 192.
        const int32_t column = stat == 1 || stat == 4 || stat == 5 ? 294 : 132;
        const int32_t rows[6] = {182, 204, 204, 226, 226, 182};
        return Click(column + (plus ? 0 : 15) + 10, rows[stat] + 10);
    }
    static void Weights(std::initializer_list<uint16_t> weights) {
        int k = 0;
        // Fills from index 0 on; a shorter list leaves the later weights as they were. Both the
        // automatic distribution and the panel start from these values.
        for (const uint16_t w : weights) {
            g_GameData.m_StatusSheetValues[k++] = w;
        }
    }
    std::vector<int32_t> Pending() const {
        return {std::begin(m_sheet->m_Pending), std::end(m_sheet->m_Pending)};
    }
    std::unique_ptr<CSheetStatusWindow> m_sheet;
};

TEST_F(StatusSheetTest, AutomaticDistributionGivesWholeRoundsOfTheWeights) {
    Weights({2, 1, 0, 0, 1, 1});
    EXPECT_EQ(ClickAuto(), 1);
    // One round costs 2 + 1 + 1 + 1 = 5 points. 12 points pay for two whole rounds, which use 10
    // and leave 2.
    EXPECT_EQ(Pending(), (std::vector<int32_t>{4, 2, 0, 0, 2, 2}));
    EXPECT_EQ(m_sheet->m_FreePoints, 2);
}

TEST_F(StatusSheetTest, TooFewPointsForOneRoundOpenTheBoxAndChangeNothing) {
    // Four points are one short of a round of five, so nothing is shared out, not even in part.
    PlayerProgress().freeStatPoints = 4;
    m_sheet->ClearPending();
    Weights({2, 1, 0, 0, 1, 1});
    ClickAuto();
    EXPECT_EQ(BoxesOpened(), 1);
    EXPECT_EQ(Pending(), (std::vector<int32_t>(6, 0)));
    EXPECT_EQ(m_sheet->m_FreePoints, 4);
    H().Idle();
    // With no input at all Update still returns 1, because the open box claims the frame.
    EXPECT_EQ(m_sheet->Update(), 1) << "the box takes the input while open";
}

TEST_F(StatusSheetTest, AllWeightsZeroDoNothing) {
    // The weights are all zero here, so a round would cost nothing and there is no number of
    // rounds to compute. The click ends quietly, without the box for too few points.
    ClickAuto();
    EXPECT_EQ(BoxesOpened(), 0);
    EXPECT_EQ(Pending(), (std::vector<int32_t>(6, 0)));
    EXPECT_EQ(m_sheet->m_FreePoints, 12);
}

TEST_F(StatusSheetTest, PlusAndMinusKeepWithinTheFreeAndPendingPoints) {
    // A minus only takes back points given in this sheet; at zero pending it must not go negative
    // or add a free point.
    ClickStat(5, false);
    EXPECT_EQ(m_sheet->m_Pending[5], 0) << "nothing pending to take back";
    EXPECT_EQ(m_sheet->m_FreePoints, 12);
    ClickStat(5, true);
    ClickStat(5, true);
    ClickStat(1, true);
    EXPECT_EQ(Pending(), (std::vector<int32_t>{0, 1, 0, 0, 0, 2}));
    ClickStat(5, false);
    EXPECT_EQ(m_sheet->m_Pending[5], 1);
    // One point each is still pending on stats 1 and 5, so 12 - 2 = 10 are free.
    EXPECT_EQ(m_sheet->m_FreePoints, 10);

    PlayerProgress().freeStatPoints = 0;
    m_sheet->ClearPending();
    ClickStat(0, true);
    EXPECT_EQ(m_sheet->m_Pending[0], 0) << "no free points";
}

TEST_F(StatusSheetTest, ApplySendsThePendingPointsWithStatsFourAndFiveSwapped) {
    for (int k = 0; k < 6; ++k) {
        // Six different values written straight into the array, so that a swapped pair shows in
        // the request. The free points play no part here.
        m_sheet->m_Pending[k] = k + 1;
    }
    H().SoundPlays();
    Click(230, 290);
    // Opcode 0x0208 and six 16-bit values, low byte first. The last two are 6 then 5: sheet stats
    // 4 and 5 trade places on the wire.
    const std::vector<uint8_t> want = {0x08, 0x02, 1, 0, 2, 0, 3, 0, 4, 0, 6, 0, 5, 0};
    EXPECT_EQ(H().TakeRequests(), std::vector<std::vector<uint8_t>>{want});
    EXPECT_GE(H().SoundPlays(), 1);
    // Sending does not clear the pending points; the stats notice does that.
    EXPECT_EQ(m_sheet->m_Pending[0], 1) << "kept until the answer";

    m_sheet->ClearPending();
    m_sheet->Apply();
    EXPECT_TRUE(H().TakeRequests().empty());
    EXPECT_EQ(H().SoundPlays(), 1) << "the sound plays with nothing to send";
}

TEST_F(StatusSheetTest, TheAnswerMessageClearsAndTheOpenMessageShowsTheSheet) {
    m_sheet->m_Pending[2] = 3;
    m_sheet->m_FreePoints = 9;
    PlayerProgress().freeStatPoints = 7;
    // The points are reloaded from the player's progress, so the result is 7. Giving the 3 pending
    // points back to the local 9 would show 12 instead.
    m_sheet->OnNotice({0, CSheetStatusWindow::kNoticeStats});
    EXPECT_EQ(Pending(), (std::vector<int32_t>(6, 0)));
    EXPECT_EQ(m_sheet->m_FreePoints, 7);

    m_sheet->m_bShown = 0;
    g_GameData.m_StatusSheetSeen = 0;
    // Drops earlier sounds, so the one counted below belongs to the open notice.
    H().SoundPlays();
    m_sheet->OnNotice({0, CSheetStatusWindow::kNoticeOpen});
    EXPECT_EQ(m_sheet->m_bShown, 1);
    EXPECT_EQ(g_GameData.m_StatusSheetSeen, 1) << "the quest rules heard of it";
    EXPECT_EQ(H().SoundPlays(), 1);
    // A notice of another kind changes nothing.
    m_sheet->OnNotice({0, 5});
    EXPECT_EQ(m_sheet->m_bShown, 1);
}

TEST(StatusSheetPanel, TheBudgetFollowsTheGameMode) {
    // Modes 2 and 3 have larger budgets; values outside 0 to 3, negative ones included, fall back
    // to 5.
    const std::pair<int32_t, int32_t> cases[] = {{0, 5}, {1, 5}, {2, 7}, {3, 9}, {4, 5}, {-1, 5}};
    for (const auto& [mode, budget] : cases) {
        EXPECT_EQ(CSheetStatusSub::Budget(mode), budget) << mode;
    }
}

TEST_F(StatusSheetTest, ThePanelSendsItsWeightsAndClosesOnItsKey) {
    g_GameData.m_Mode = 2;
    // Mode 2 gives a budget of 7, and these weights already use 1 + 2 + 1 = 4, so the panel opens
    // with 3 left.
    Weights({1, 0, 2, 0, 0, 1});
    Click(20, 290);
    ASSERT_NE(m_sheet->Panel(), nullptr);
    // This reference is good only while the panel is open. After the send below Panel() is null,
    // and it has to be asked for again.
    CSheetStatusSub& panel = *m_sheet->Panel();
    EXPECT_EQ(panel.m_Remaining, 3);
    // + of weight 4 at (565, 236) three times, then once more past the budget.
    for (int i = 0; i < 4; ++i) {
        Click(570, 240);
    }
    EXPECT_EQ(panel.m_Weights[4], 3);
    // The fourth click finds nothing left and is ignored, so weight 4 stays at 3 and the remainder
    // does not go below zero.
    EXPECT_EQ(panel.m_Remaining, 0);
    // The open panel is part of the sheet's width, so clicks at x 570 still fall inside the sheet.
    EXPECT_EQ(m_sheet->m_nWidth, 660);

    // Set past the buttons, which would not allow it: 5 + 2 + 3 + 1 = 11 is over 7. The next
    // Update has to notice the sum and disable button 0.
    panel.m_Weights[0] = 5;
    H().Idle();
    m_sheet->Update();
    EXPECT_EQ(panel.m_Buttons[0].m_bEnabled, 0) << "the sum passes the budget";
    // Back to a sum of exactly 7, which is allowed, so the Update during the click enables the
    // button before it is used.
    panel.m_Weights[0] = 1;
    Click(510, 300);
    // Opcode 0x0121, then 500 as 32 bits low byte first, then one byte for each weight. The
    // weights go out in sheet order, without the swap that Apply makes.
    const std::vector<uint8_t> want = {0x21, 0x01, 0xF4, 0x01, 0, 0, 1, 0, 2, 0, 3, 1};
    EXPECT_EQ(H().TakeRequests(), std::vector<std::vector<uint8_t>>{want});
    EXPECT_EQ(m_sheet->Panel(), nullptr);

    Click(20, 290);
    ASSERT_NE(m_sheet->Panel(), nullptr);
    H().Frame(-100, -100, kButtonUp, kButtonUp, {1});
    m_sheet->Update();
    EXPECT_EQ(m_sheet->Panel(), nullptr) << "key binding 19, Escape";
}

class StatusSheetFileTest : public StatusSheetTest {
protected:
    void SetUp() override {
        // The configuration is written before the base SetUp creates and builds the sheet.
        m_autoStat = WriteAutoStatConfig({{"NORMAL", "ATTACK_MAGE", "3,2,1,0,4,5"},
                                          {"HARD", "ATTACK_FIGHTER", "7,8,9,10,11,12"}});
        StatusSheetTest::SetUp();
    }
};

TEST_F(StatusSheetFileTest, TheRecommendedButtonTakesTheRowOfModeAndJob) {
    Own().job = 4;
    // Mode 1 selects the NORMAL section and job 4 its ATTACK_MAGE line; the HARD line is there to
    // show that it is not taken.
    g_GameData.m_Mode = 1;
    Click(20, 290);
    ASSERT_NE(m_sheet->Panel(), nullptr);
    Click(360, 300);
    const CSheetStatusSub& panel = *m_sheet->Panel();
    // The text's order is not the sheet's. Its six values go to stats 0, 2, 3, 5, 1 and 4 in turn,
    // so 3,2,1,0,4,5 becomes 3, 4, 2, 1, 5, 0.
    EXPECT_EQ(std::vector<int>(std::begin(panel.m_Weights), std::end(panel.m_Weights)),
              (std::vector<int>{3, 4, 2, 1, 5, 0}));
    // The recommended weights add up to 15, well over the budget of 5 in mode 1. The remainder
    // then reads 0 and not a negative number.
    EXPECT_EQ(panel.m_Remaining, 0);
}

TEST_F(StatusSheetTest, WithoutTheFileTheRecommendedButtonClearsEveryWeight) {
    Own().job = 4;
    // Weights other than zero are needed at the start, or the clearing would not be visible.
    Weights({1, 1, 1, 0, 0, 0});
    Click(20, 290);
    ASSERT_NE(m_sheet->Panel(), nullptr);
    Click(360, 300);
    const CSheetStatusSub& panel = *m_sheet->Panel();
    EXPECT_EQ(std::vector<int>(std::begin(panel.m_Weights), std::end(panel.m_Weights)),
              std::vector<int>(6, 0));
}

TEST(AutoStatModes, ValuesGoToTheirStatsInLabelOrder) {
    AutoStatTable table{};
    // Each line stands for one case: a full row, a row that is too short, one that is too long,
    // and a section name that is no mode.
    const std::string text = WriteAutoStatConfig({
        {"NORMAL", "ATTACK_MAGE", "3,2,1,0,4,5"},
        {"EASY", "DEFENSE_MAGE", "1,2"},
        {"ULTI", "SHOOT_ROGUE", "1,2,3,4,5,6,7"},
        {"CHAOS", "ATTACK_MAGE", "9,9,9,9,9,9"},
    });
    ReadAutoStatModes(text.data(), text.size(), table);
    EXPECT_EQ(RecommendedWeights(table, 1, 4), (AutoStatRow{3, 4, 2, 1, 5, 0}));
    // Only two values are given; they go to stats 0 and 2, and the rest stay zero.
    EXPECT_EQ(RecommendedWeights(table, 0, 5), (AutoStatRow{1, 0, 2, 0, 0, 0})) << "missing 0";
    EXPECT_EQ(RecommendedWeights(table, 3, 3), (AutoStatRow{1, 5, 2, 3, 6, 4})) << "7th ignored";
    EXPECT_EQ(RecommendedWeights(table, 2, 0), AutoStatRow{}) << "missing section";
    // A mode or job outside the table, a negative mode included, gives an all-zero row and must
    // not index the table.
    EXPECT_EQ(RecommendedWeights(table, 4, 4), AutoStatRow{}) << "unknown mode";
    EXPECT_EQ(RecommendedWeights(table, 1, 6), AutoStatRow{}) << "unknown job";
    EXPECT_EQ(RecommendedWeights(table, -1, 0), AutoStatRow{});
}

TEST(AutoStatModes, DamagedValuesAreBoundedAndCut) {
    struct Case {
        std::string value;
        AutoStatRow row;
    };
    // In the first value the number too large for 32 bits is held at the maximum, x counts as 0
    // and 7y as 7. The fifth value goes to stat 1, so the 7 comes second in the row. In "12 34"
    // the number ends at the space and the rest up to a comma is dropped.
    const Case cases[] = {
        {"99999999999,-5,+4,x,7y", {2147483647, 7, -5, 4, 0, 0}},
        {"-99999999999", {-2147483647 - 1, 0, 0, 0, 0, 0}},
        {"12 34", {12, 0, 0, 0, 0, 0}},
        {"", {}},
        {",,,,,,,,", {}},
        // Only the first 255 bytes are read: the second number is cut to its first digit.
        {std::string(252, ' ') + "1,23", {1, 0, 2, 0, 0, 0}},
        {std::string(400, '7'), {2147483647, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The length is passed along because the text is handed over as a plain range. The failure
        // message prints only that length, since some values are hundreds of characters long.
        EXPECT_EQ(ParseAutoStatValue(c.value.data(), c.value.size()), c.row) << c.value.size();
    }
}

TEST(StatusSheetValues, KillRanksAndTheirThresholds) {
    // The pairs stand on both sides of a threshold, such as 49 and 50. No kills give -1, which
    // means no rank. The last rank is 30, and counts are unsigned, so 4000000000 must not turn
    // negative.
    const std::pair<uint32_t, int32_t> cases[] = {
        {0, -1}, {1, 0}, {49, 0}, {50, 1}, {149999, 13}, {150000, 14}, {200000, 15},
        {999999, 29}, {1000000, 30}, {4000000000u, 30}};
    for (const auto& [kills, rank] : cases) {
        EXPECT_EQ(status_sheet::KillRank(kills), rank) << kills;
    }
}

TEST(StatusSheetValues, TextsOfNumbersAndTheMessagesTheyPick) {
    using namespace status_sheet;
    // The text shows ten times the stored value. 4294967295 x 10 no longer fits 32 bits, so the
    // product needs a wider type.
    EXPECT_EQ(ExperienceText(1234), "12,340");
    EXPECT_EQ(ExperienceText(0), "0");
    EXPECT_EQ(ExperienceText(4294967295u), "42,949,672,950");
    EXPECT_EQ(BonusText(3), " + 3");
    EXPECT_EQ(BonusText(-2), " - 2");
    EXPECT_EQ(BonusText(0), "");
    // The smallest int has no positive counterpart, so simply negating it to print the digits
    // would overflow.
    EXPECT_EQ(BonusText(-2147483647 - 1), " - 2147483648");
    EXPECT_EQ(JobNameMessage(1, 2), 5053);
    EXPECT_EQ(JobNameMessage(0, 5), 5052);
    // The first argument is the faction and the second the job; 0 stands for no message, so the
    // sheet draws no name.
    EXPECT_EQ(JobNameMessage(2, 0), 0) << "no faction 2";
    EXPECT_EQ(JobNameMessage(0, 6), 0) << "no job 6";
    EXPECT_EQ(GameModeMessage(3), 473);
    EXPECT_EQ(GameModeMessage(4), 0);
    EXPECT_EQ(AttackSpeedMessage(0), 5271);
    EXPECT_EQ(AttackSpeedMessage(8), 5279);
    // The messages run on from 5271 one by one, and from speed 9 on they stay at 5280.
    EXPECT_EQ(AttackSpeedMessage(9), 5280);
    EXPECT_EQ(AttackSpeedMessage(255), 5280);
    // When mounted, the second argument, the style, picks the message, and a style beyond 10 gives
    // none. On foot it is the third argument that decides, and its messages do not rise by one per
    // step.
    EXPECT_EQ(MoveSpeedMessage(true, 0, 1), 5279);
    EXPECT_EQ(MoveSpeedMessage(true, 10, 1), 5280);
    EXPECT_EQ(MoveSpeedMessage(true, 11, 1), 0);
    EXPECT_EQ(MoveSpeedMessage(false, 0, 2), 5276);
    EXPECT_EQ(MoveSpeedMessage(false, 0, 5), 5282);
}

TEST_F(StatusSheetTest, DefenceGradeAndFirstAttackFollowSkillsAndEquipment) {
    H().Game().ItemRows({{{"itemtype", 16}, {"itemtypeid", 1}, {"attrib", 3}},
                         {{"itemtype", 30}, {"itemtypeid", 4}, {"attrib", 3}},
                         {{"itemtype", 30}, {"itemtypeid", 5}, {"attrib", 2}}});
    // Place 1 of bag 0 is where the body armour is worn; filling it by reference is enough, as the
    // grade is worked out on each call.
    ITEM_DATA& armour = g_GameData.m_Bags[0][1];
    armour.type = 16;
    armour.typeId = 1;
    EXPECT_EQ(status_sheet::DefenceGrade(), 3);
    // A lapis is held as the type id of an item of type 30, so 4 and 5 refer to the last two rows
    // above.
    armour.lapis[0] = 4;
    EXPECT_EQ(status_sheet::DefenceGrade(), 3) << "a lapis of the same attribute";
    armour.lapis[2] = 5;
    EXPECT_EQ(status_sheet::DefenceGrade(), 0) << "a lapis of another attribute";
    // The armour still has its mixed lapis and would give 0, so the 2 can only come from this set
    // skill. It takes precedence over the equipment.
    g_GameData.m_SetSkills.Set(1, new SETSKILL_DATA{1, 763, 1});
    EXPECT_EQ(status_sheet::DefenceGrade(), 2);
    g_GameData.m_SetSkills.Set(2, new SETSKILL_DATA{2, 109, 1});
    EXPECT_EQ(status_sheet::DefenceGrade(), 0) << "skill 109 first";

    // Two different values show which of the two entries was picked; with no weapon in place 5 it
    // is the first.
    g_GameData.m_EquipAttackBase[0] = 10;
    g_GameData.m_EquipAttackBase[1] = 20;
    EXPECT_EQ(status_sheet::FirstAttackBase(), 10);
    // The loop stops before 255 because an 8-bit counter can't pass it and would start again at 0.
    // It tries every type of weapon groups 11, 13 and 14, which use the second value.
    for (uint8_t type = 1; type < 255; ++type) {
        const uint8_t group = GetItemTypeGroup(type);
        if (group == 11 || group == 13 || group == 14) {
            g_GameData.m_Bags[0][5].type = type;
            EXPECT_EQ(status_sheet::FirstAttackBase(), 20) << int(type);
        }
    }
}

TEST_F(StatusSheetTest, StatValuesAndBonusesAreRightAlignedAtTheirAnchors) {
    Own();
    g_GameData.m_Stat[0] = 40;
    // The bonus shown is the sum of the equipment's part and the server's part: 1 + 2 = 3.
    g_GameData.m_EquipStatBonus[0] = 1;
    g_GameData.m_StatusValues[0] = 2;  // stat 0's server bonus
    g_GameData.m_Stat[5] = 30;         // sheet stat 4
    // Bonuses are stored unsigned, so -2 is kept as its bit pattern and has to be read back as
    // signed.
    g_GameData.m_StatusValues[5] = static_cast<uint32_t>(-2);
    // Pending points use the sheet's own numbering, unlike the two stat arrays above. They are
    // added to the number shown, so 30 + 2 gives 32.
    m_sheet->m_Pending[4] = 2;
    Mark();
    m_sheet->Draw();
    const std::vector<std::string> lines = TextLines();
    // A line is matched whole, with font, place, colour and text, so a shift of one pixel fails.
    const auto has = [&](int32_t x, int32_t y, uint32_t color, const std::string& text) {
        const std::string line = Line("default", x, y, color, text);
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    const int32_t x = m_sheet->m_nX;
    const int32_t y = m_sheet->m_nY;
    const int32_t plus = GetTextWidth(" + 3");
    // The bonus ends at the anchor, 127 on the left and 289 on the right, and the number ends
    // where the bonus begins. Its place therefore depends on both text widths.
    EXPECT_TRUE(has(x + 127 - plus, y + 184, 0xFFFFFF00, " + 3"));
    EXPECT_TRUE(has(x + 127 - plus - GetTextWidth("40"), y + 184, 0xFFFFFFFF, "40"));
    const int32_t minus = GetTextWidth(" - 2");
    EXPECT_TRUE(has(x + 289 - minus, y + 228, 0xFFFFFF00, " - 2"));
    EXPECT_TRUE(has(x + 289 - minus - GetTextWidth("32"), y + 228, 0xFFFFFFFF, "32"));
    // Without a bonus the number itself moves up to the anchor.
    EXPECT_TRUE(has(x + 127 - GetTextWidth("0"), y + 206, 0xFFFFFFFF, "0")) << "no bonus text";
}

// The worn items as the world entry delivers them, then changed by the server: the sheet's
// stat bonuses, first attack and defences follow the stat columns, lapis and option texts, the
// weapon's attack with its enchant, and the armour's defence columns.
TEST_F(StatusSheetTest, TheEquipmentsBonusesAttackAndDefenceFollowTheWornItems) {
    // One integer carries both the lapis' type, 30, and its type id, 3.
    const int32_t lapis = EncodeRapisCode(30, 3);
    H().Game().ItemRows({
        {{"itemtype", 1}, {"itemtypeid", 1}, {"level", 10}, {"effect1", 50}, {"effect2", 20},
         {"conststr", 5}, {"slot", 2}},
        {{"itemtype", 16}, {"itemtypeid", 1}, {"effect3", 30}, {"effect4", 12}, {"constdex", 4},
         {"slot", 2}},
        {{"itemtype", 22}, {"itemtypeid", 1}, {"constluc", 6}, {"constint", 2}, {"constwis", 1}},
        {{"itemtype", 42}, {"itemtypeid", 1}, {"conststr", 99}},  // a ride: no stats
        {{"itemtype", 30}, {"itemtypeid", 3}, {"conststr", 3}, {"effect1", 10}, {"effect3", 7}},
    });
    // This table is global, so the test empties it again at its end.
    EnchantBonusTable().values[5] = 100;
    struct Worn {
        uint8_t slot, type;
        const char* option;  // 20 characters, or none
        int32_t lapis0;
    };
    struct Case {
        const char* what;
        std::vector<Worn> worn;
        int32_t bonus[6];  // by sheet stat: STR, WIS, DEX, REC, LUC, INT
        int32_t attack, defence0, defence2;
    };
    // In the first case STR is 5 from the sword plus 02, the first two digits of the option text.
    // In the second the last two digits give the enchant of 5; STR is 5 + 3 = 8, and the attack is
    // 50 + 10 + 41.5 with the fraction dropped, 101. In the third the ring gives WIS 1, LUC 6 and
    // INT 2, and the ride's STR of 99 must not count.
    const Case cases[] = {
        {"a sword with STR +2 in its option text and armour",
         {{5, 1, "02000000000000000000", 0}, {1, 16, nullptr, 0}},
         {7, 0, 4, 0, 0, 0},
         50,
         30,
         12},
        // 50 + the lapis' 10 + the enchant bonus of level 5: 100 x (1500 + 2500) / 10000 + 1.5.
        {"a lapis and an enchant of 5 in the sword",
         {{5, 1, "00000000000000000005", lapis}},
         {8, 0, 0, 0, 0, 0},
         101,
         0,
         0},
        {"a ring and a ride, no weapon", {{9, 22, nullptr, 0}, {13, 42, nullptr, 0}},
         {0, 1, 0, 0, 6, 2},
         0,
         0,
         0},
    };
    CNetWork net;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The worn items of the case before would otherwise stay in place and add to the sums.
        std::fill(std::begin(g_GameData.m_Bags[0]), std::end(g_GameData.m_Bags[0]), ITEM_DATA{});
        std::vector<CHAR_LIST_ENTRY> entries;
        for (const Worn& w : c.worn) {
            CHAR_LIST_ENTRY e;
            e.values1to4[0] = 0;  // bag 0
            // The four values are bag, place, type and type id.
            e.values1to4[1] = w.slot;
            e.values1to4[2] = w.type;
            e.values1to4[3] = 1;
            e.values6to11[0] = static_cast<uint32_t>(w.lapis0);
            e.value12 = 1;
            if (w.option != nullptr) {
                // The copy also writes the ending zero, so the 20 characters need 21 bytes.
                std::strcpy(e.name, w.option);
            }
            entries.push_back(e);
        }
        net.OnPacket_0106(static_cast<uint8_t>(entries.size()), entries.data());
        for (int stat = 0; stat < 6; ++stat) {
            EXPECT_EQ(status_sheet::BonusValue(stat), c.bonus[stat]) << "sheet stat " << stat;
        }
        EXPECT_EQ(status_sheet::FirstAttackBase(), c.attack);
        EXPECT_EQ(g_GameData.m_EquipAttackBase[2], c.attack);
        EXPECT_EQ(g_GameData.m_EquipDefenceBase[0], c.defence0);
        EXPECT_EQ(g_GameData.m_EquipDefenceBase[2], c.defence2);
    }

    // A lapis set into the worn armour: its STR and third effect value count at once.
    g_GameData.m_Bags[1][0] = ITEM_DATA{};
    g_GameData.m_Bags[1][0].type = 30;
    g_GameData.m_Bags[1][0].typeId = 3;
    g_GameData.m_Bags[1][0].count = 1;
    // The armour is written straight into the bag. The sums are brought up to date by the message
    // below, not by this assignment.
    g_GameData.m_Bags[0][1] = ITEM_DATA{};
    g_GameData.m_Bags[0][1].type = 16;
    g_GameData.m_Bags[0][1].typeId = 1;
    g_GameData.m_Bags[0][1].count = 1;
    MSG_0801 insert;
    const uint8_t values[7] = {1, 1, 0, 0, 0, 1, 0};  // success, lapis at 1/0, none left, item at 0/1, socket 0
    std::memcpy(insert.values1to7, values, sizeof values);
    insert.value8 = static_cast<uint32_t>(lapis);
    // The ring and the ride of the last case are still worn; neither adds STR, DEX or defence to
    // the values checked next.
    net.OnPacket_0801(insert);
    EXPECT_EQ(status_sheet::BonusValue(0), 3);  // the lapis' STR; the sword is gone from set 3
    EXPECT_EQ(status_sheet::BonusValue(2), 4);
    // The armour's 30 plus the lapis' 7.
    EXPECT_EQ(g_GameData.m_EquipDefenceBase[0], 37);
    // The server takes the armour off: nothing is left.
    net.OnPacket_0206(0, 1, 0, 0, 0);
    EXPECT_EQ(status_sheet::BonusValue(0), 0);
    EXPECT_EQ(g_GameData.m_EquipDefenceBase[0], 0);
    EXPECT_EQ(g_GameData.m_EquipDefenceBase[2], 0);
    EnchantBonusTable() = {};
}

TEST_F(StatusSheetTest, TheSheetShowsRankExperienceJobAndSpeeds) {
    Messages({{5450, u"Rank"}, {5389, u"Private"}, {5390, u"Corporal"}, {5404, u"Marshal"},
              {5053, u"Assassin"}, {5280, u"Fastest"}, {5279, u"Ride"}});
    CCharacter& own = Own();
    own.job = 2;
    own.attackSpeed = 9;
    own.mountKind = 1;
    own.mountStyle = 0;
    // Faction 1 with job 2 picks message 5053, the Assassin text.
    g_GameData.m_CharCountry = 1;
    g_GameData.m_ExpPrev = 0;
    g_GameData.m_Exp = 1234;
    struct Case {
        uint32_t kills;
        std::string rank;
    };
    // Below the top the rank's name follows the word from message 5450. The top rank stands alone,
    // and with no kills there is no line at all.
    const Case cases[] = {{0, ""}, {49, "Rank Private"}, {50, "Rank Corporal"}, {1000000, "Marshal"}};
    for (const Case& c : cases) {
        g_GameData.m_RecordCounts[0] = c.kills;
        // Marks a new start, so the lines read below belong to this draw only.
        Mark();
        m_sheet->Draw();
        const std::vector<std::string> lines = TextLines();
        const auto has = [&](int32_t x, int32_t y, const std::string& text) {
            const std::string line =
                Line("default", m_sheet->m_nX + x, m_sheet->m_nY + y, 0xFFFFFFFF, text);
            return std::find(lines.begin(), lines.end(), line) != lines.end();
        };
        const bool rankShown = std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            // This looks for the bare y value in the recorded line, which works because the
            // sheet's own y is 0.
            return l.find(",103,") != std::string::npos;
        });
        EXPECT_EQ(rankShown, !c.rank.empty()) << c.kills;
        if (!c.rank.empty()) {
            EXPECT_TRUE(has(309 - GetTextWidth(c.rank.c_str()), 103, c.rank)) << c.kills;
        }
        EXPECT_TRUE(has(309 - GetTextWidth("12,340 / 0"), 123, "12,340 / 0"));
        // The job name is centred on x 45 by taking off half its width; the other texts here end
        // at a fixed right edge.
        EXPECT_TRUE(has(45 - GetTextWidth("Assassin") / 2, 120, "Assassin"));
        EXPECT_TRUE(has(206 - GetTextWidth("Fastest"), 404, "Fastest"));
        // When mounted, style 0 picks message 5279; the attack speed of 9 above picks 5280.
        EXPECT_TRUE(has(206 - GetTextWidth("Ride"), 425, "Ride"));
    }
}

TEST_F(StatusSheetTest, UnknownJobFactionAndModeDrawNoNames) {
    Messages({{470, u"Easy"}});
    CCharacter& own = Own();
    // Each of the three values lies outside its table: the lookups have to give no message instead
    // of reading past the end.
    own.job = 9;
    g_GameData.m_CharCountry = 7;
    g_GameData.m_Mode = 200;
    Mark();
    m_sheet->Draw();
    for (const std::string& line : TextLines()) {
        // The names would stand on rows 120 and 80. Any line there fails, whatever its text.
        EXPECT_EQ(line.find(",120,"), std::string::npos) << line;
        EXPECT_EQ(line.find(",80,"), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace ui_test
