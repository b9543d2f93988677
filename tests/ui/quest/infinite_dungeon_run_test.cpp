// The infinite dungeon's floor run: the banner and stage tracker, the clock, the goals checked
// every frame, the two reports of a result, the sweep of the remaining monsters, the waiting
// revive, the reward choice, leaving and the end of the run; and what other windows ask of the
// window while the player is inside.

#include <gmock/gmock.h>

#include "tests/support/world_monster.h"
#include "tests/ui/quest/infinite_dungeon_fixture.h"
#include "ui/framework/view/ui_message_box.h"

namespace dungeon_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Goal kinds as the stage message carries them. kKills has its target in a; kMonster has the
// monster id in the low 16 bits of a and the target in b; kItem has type, id and target in a, b
// and c; kTime has milliseconds in a.
constexpr uint8_t kKills = 0, kMonster = 1, kItem = 2, kTime = 3;

// Floor numbers and clock are read from texture cells, because those views draw digits as pictures
// and hold no text.
TEST_F(InfiniteDungeonTest, AFloorStartShowsItsNumberBannerAndClock) {
    // Floor 9 on the wire is the tenth floor, so the digits must be 1 and 0.
    Enter(9, 20);
    SendStage(3, {{kKills, 10}});
    EXPECT_EQ(view_->m_bVisible, 1);
    EXPECT_TRUE(Shown("Stage_Start"));
    EXPECT_TRUE(Shown("Clear_Group_Background"));
    for (const char* digit : {"Start_Stage_Num0", "Clear_Stage_Num0"}) {
        EXPECT_EQ(Digit(digit), (std::pair{1, 0.53f})) << digit;
    }
    EXPECT_EQ(Digit("Clear_Stage_Num1"), (std::pair{0, 0.53f})) << "floor 9 shows as 10";
    EXPECT_FLOAT_EQ(Find("Clear_Stage_Num1")->m_Present.uRight, 0.0625f);
    EXPECT_EQ(Text("Clear_Goal_Text_0"), "M10316 0/10");
    EXPECT_TRUE(Shown("Clear_Goal_Text_0"));
    EXPECT_FALSE(Shown("Clear_Goal_Text_1"));

    // 125000 ms is 2 minutes 5 seconds, giving the digits 0, 2, 0, 5. The same frame is far past
    // the banner's time.
    Frames(1, 125000);
    EXPECT_EQ(Digit("Clear_Stage_Time0"), (std::pair{0, 0.5f}));
    EXPECT_EQ(Digit("Clear_Stage_Time1"), (std::pair{2, 0.5f}));
    EXPECT_EQ(Digit("Clear_Stage_Time2"), (std::pair{0, 0.5f}));
    EXPECT_EQ(Digit("Clear_Stage_Time3"), (std::pair{5, 0.5f}));
    EXPECT_FALSE(Shown("Stage_Start")) << "the banner goes after 5 s";

    // Another 100 minutes brings the total to 102:05, more than two minute digits can show.
    Frames(1, 100 * 60000);
    EXPECT_EQ(Digit("Clear_Stage_Time0").first, 9) << "the clock stops at 99:59";
    EXPECT_EQ(Digit("Clear_Stage_Time3").first, 9);
}

// Pins the exact edge: still shown at 4999 ms, gone at 5000.
TEST_F(InfiniteDungeonTest, TheBannerStaysForFiveSeconds) {
    Enter();
    SendStage(3, {{kKills, 10}});
    Frames(1, 4999);
    EXPECT_TRUE(Shown("Stage_Start"));
    Frames(1, 1);
    EXPECT_FALSE(Shown("Stage_Start"));
}

// Covers the text of each goal kind, then the two special layouts: a single time goal and a goal
// whose monster has no row.
TEST_F(InfiniteDungeonTest, GoalLinesNameTheirMonsterItemAndTime) {
    velmor::test::GameStateBuilder(g_GameData)
        .ItemRows({{{"itemtype", 12}, {"itemtypeid", 34}}})
        .MonsterRows({{{"id", 601}}});
    NameItem(12, 34, "Rune");
    NameMonster(601, "Golem");
    Enter();
    // The bit above the low 16 in the monster's a must not disturb the lookup of 601. 65000 ms
    // becomes 01 : 05.
    SendStage(3, {{kMonster, 0x10000 | 601, 3, 0, 1}, {kItem, 0x0C, 34, 5, 2}, {kTime, 65000}});
    EXPECT_EQ(Text("Clear_Goal_Text_0"), "M10317 Golem 1/3");
    EXPECT_EQ(Text("Clear_Goal_Text_1"), "M10318 Rune 2/5");
    EXPECT_EQ(Text("Clear_Goal_Text_2"), "M10319 01 : 05\n");

    // 3723 s is 3600 + 120 + 3, so an hours part appears. With time as the sole goal, a second
    // line is filled although the count is 1.
    SendStage(3, {{kTime, 3723000}});
    EXPECT_EQ(Text("Clear_Goal_Text_0"), "M10319 01 : 02 : 03\n");
    EXPECT_EQ(Text("Clear_Goal_Text_1"), "M10320") << "a lone time limit";
    EXPECT_TRUE(Shown("Clear_Goal_Text_1"));

    // Monster 999 is in no table. The first line was already set when the second goal failed its
    // lookup, so it keeps its flag while the third is never reached.
    SendStage(3, {{kKills, 2}, {kMonster, 999, 1}, {kKills, 4}});
    EXPECT_TRUE(Shown("Clear_Goal_Text_0"));
    EXPECT_FALSE(Shown("Clear_Goal_Text_2")) << "a missing monster ends the tracker";
    EXPECT_FALSE(Shown("Clear_Group_Background"));
}

// One scripted run: the goals, then frames with progress answers and deaths between them.
struct Step {
    // Length of the step's single frame, which runs after the step's progress answer and revive
    // choice.
    uint32_t ms = 0;
    int progressIndex = -1;  // 0x023C for this goal (its own kind) before the frame
    uint32_t progress = 0;
    int reviveKind = -1;  // the death view's revive choice before the frame
};
// A result request is 3d02 and three bytes: 1 for cleared, 1 for the second report, and the cause
// (0 for goals, 1 for leaving, 2 for dying). The failed column is false even for lost runs,
// because their state is already reset when the steps end.
struct RunCase {
    const char* name;
    uint8_t code;
    std::vector<Goal> goals;
    std::vector<Step> steps;
    std::vector<std::string> sent;  // the requests, in order, after all steps
    bool cleared;
    bool failed;
    bool stillInside;
};

// A cleared floor sends one request within these steps; a lost one sends a second after 3 seconds
// and ends the run. A time goal beside others is a limit that fails the floor at 60000 ms, while a
// time goal alone clears it when 10000 ms are reached. A goal once met stays met: progress 5
// followed by 1 still counts.
TEST_F(InfiniteDungeonTest, ScriptedRunsReportTheirResultsTwice) {
    const RunCase cases[] = {
        {"kills before the limit",
         3,
         {{kKills, 2}, {kTime, 60000}},
         {{1000, 0, 2}, {1000}, {3000}},
         {"3d02010000"},
         true,
         false,
         true},
        {"the limit before the kills",
         3,
         {{kKills, 2}, {kTime, 60000}},
         {{59999}, {1}, {2999}, {1}},
         {"3d02000000", "3d02000100"},
         false,
         false,
         false},
        {"a lone time limit clears",
         3,
         {{kTime, 10000}},
         {{9999}, {1}},
         {"3d02010000"},
         true,
         false,
         true},
        {"no goals clear at once", 3, {}, {{1}}, {"3d02010000"}, true, false, true},
        {"a lower progress keeps a goal",
         3,
         {{kKills, 5}, {kKills, 5}},
         {{10, 0, 5}, {10, 0, 1}, {10, 1, 5}},
         {"3d02010000"},
         true,
         false,
         true},
        {"cleared by the server", 5, {{kKills, 50}}, {{1}}, {"3d02010000"}, true, false, true},
        {"dying waits for the revive",
         3,
         {{kKills, 9}},
         {{10, -1, 0, 3}, {2999}, {1}},
         {"3d02000002", "530503", "3d02000102"},
         false,
         false,
         false},
    };
    // The cases share one window, so each must leave it ready for the next Enter.
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        Enter();
        SendStage(c.code, c.goals);
        for (const Step& step : c.steps) {
            // The kind is taken from the goal at that index, so kind and index in the message
            // agree.
            if (step.progressIndex >= 0) {
                Receive(0x023C, PacketWriter()
                                    .U8(c.goals[static_cast<size_t>(step.progressIndex)].kind)
                                    .U8(static_cast<uint8_t>(step.progressIndex))
                                    .U32(step.progress));
            }
            // The choice is held back: the next frame reports the loss with cause 2, and the
            // revive request 530503 goes out ahead of the second report.
            if (step.reviveKind >= 0) {
                view_->SetPendingRevive(step.reviveKind);
            }
            Frames(1, step.ms);
        }
        // Compared once after all steps, so this checks the order of requests but not the frame
        // that sent each one.
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(view_->Cleared() != 0, c.cleared);
        EXPECT_EQ(view_->Failed() != 0, c.failed);
        EXPECT_EQ(view_->InsideFlag() != 0, c.stillInside);
        // Code 1 ends the run, including those still inside after a clear.
        Receive(0x023E, PacketWriter().U8(1));
    }
}

// The wait is checked to the millisecond: nothing is swept 2999 ms after the failure, and at 3000
// the sweep, the second report and the end of the run come in one frame.
TEST_F(InfiniteDungeonTest, AFailedFloorSweepsTheMonstersThreeSecondsAfterItsBanner) {
    Enter();
    CMonster& live = velmor::test::AddWorldMonster(1, 5, 0, 0);
    live.hp = 40;
    CMonster& dying = velmor::test::AddWorldMonster(2, 5, 1, 0);
    dying.hp = 7;
    // Marked as dying but with health left, so a sweep that touched it would show in its hp.
    dying.dying = 1;
    // No kills arrive, so the time limit decides at 1000 ms.
    SendStage(3, {{kKills, 2}, {kTime, 1000}});
    Frames(1, 1000);
    EXPECT_TRUE(Shown("Clear_Failed"));
    EXPECT_THAT(Sent(), ElementsAre("3d02000000"));
    Frames(1, 2999);
    EXPECT_EQ(live.hp, 40);
    Frames(1, 1);
    // The sweep sets both values itself; no answer from the server is needed for the monster to
    // start dying.
    EXPECT_EQ(live.hp, 0);
    EXPECT_EQ(live.dying, 1);
    EXPECT_EQ(dying.hp, 7) << "a monster already dying is left alone";
    EXPECT_THAT(Sent(), ElementsAre("3d02000100"));
    EXPECT_FALSE(Shown("Clear_Failed"));
    EXPECT_FALSE(Shown("Clear_Group_Background"));
    EXPECT_EQ(view_->Running(), 0);
    EXPECT_EQ(view_->InsideFlag(), 0) << "the failure ends the run";
}

// Which banner shows depends on the current floor being the last of the entry, here floors 2 to 6.
TEST_F(InfiniteDungeonTest, ALastFloorClearedShowsTheAllClearedBanner) {
    Enter(2, 6);
    // Without goals the floor counts as cleared on its first frame.
    SendStage(3, {});
    Frames(1, 1);
    EXPECT_TRUE(Shown("Clear_Success"));
    EXPECT_FALSE(Shown("AllClear_Success"));
    // Code 0 keeps the run, so the floor result that follows can move the same run on to floor 6.
    Receive(0x023E, PacketWriter().U8(0));
    Receive(0x0238, PacketWriter().U16(6).U8(0).U8(0).U16(0).U32(0).U8(7));
    SendStage(3, {});
    Frames(1, 1);
    EXPECT_TRUE(Shown("AllClear_Success"));
    EXPECT_FALSE(Shown("Clear_Success"));
    // Both ends are shown counting from 1, so 2 to 6 reads 3-7.
    EXPECT_EQ(Text("AllClear_Success_Text"), "M10303 3-7");
}

// The report is delayed, not lost: 6 seconds of frames send nothing, and the first frame after the
// lock clears sends it.
TEST_F(InfiniteDungeonTest, WhileThePlayerIsDeadAClearedFloorIsNotReported) {
    Enter();
    SendStage(5, {{kKills, 3}});
    own_.motionLock = 2;
    Frames(3, 2000);
    EXPECT_THAT(Sent(), IsEmpty());
    own_.motionLock = 0;
    Frames(1, 10);
    EXPECT_THAT(Sent(), ElementsAre("3d02010000"));
}

// The message claims 200 goals but has room for three, so the count is cut to 3. Progress for
// index 3 or 200 must be dropped, as it would otherwise land outside the goals.
TEST_F(InfiniteDungeonTest, GoalCountsAndIndexesPastThreeGoalsAreCut) {
    Enter();
    SendStage(3, {{kKills, 1}, {kKills, 1}, {kKills, 1}}, 0, 200);
    EXPECT_EQ(view_->GoalCountValue(), 3);
    view_->UpdateGoalProgress(kKills, 3, 1);
    view_->UpdateGoalProgress(kKills, 200, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(view_->GoalProgress(i), 0u);
    }
}

// Calls the handler directly for the codes that start no floor; 3 and 5 are covered by the
// scripted runs. Codes 4 and 6 leave the player inside with the end pending, whereas 7 ends the
// run at once.
TEST_F(InfiniteDungeonTest, StageCodesActAsTheirTable) {
    struct Case {
        uint8_t code;
        std::vector<int32_t> chat;
        bool visible;
        bool inside;
        bool endPending;
    };
    const Case cases[] = {
        {0, {1031205}, false, true, false}, {1, {1030905}, false, true, false},
        {2, {1031005}, false, true, false}, {4, {1031505}, true, true, true},
        {6, {1031505}, true, true, true},   {7, {1031505}, false, false, false},
        {8, {1032705}, false, true, false}, {9, {}, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.code});
        Enter();
        // Hidden first, so a visible window afterwards is the code's own doing.
        view_->SetVisible(0);
        // The goal count is 0, which is why the five arrays can be null.
        view_->OnStageStatus(c.code, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
        EXPECT_EQ(SystemChat(), c.chat);
        EXPECT_EQ(view_->m_bVisible != 0, c.visible);
        EXPECT_EQ(view_->InsideFlag() != 0, c.inside);
        EXPECT_EQ(view_->EndPending() != 0, c.endPending);
        // Clears a pending end too, which would otherwise carry over into the next case.
        view_->ResetState(true);
    }
}

// The second report is due 3000 ms after the message itself, not after the first report: the
// frames add up to 10 + 2990.
TEST_F(InfiniteDungeonTest, LeavingBetweenFloorsReportsTheExitAndEndsTheRun) {
    Enter();
    // The zeros fill the rest of the 57-byte body: goal count, three kinds, twelve 4-byte values
    // and the start.
    Receive(0x0235, PacketWriter().U8(4).Zeros(1 + 3 + 48 + 4));
    Frames(1, 10);
    EXPECT_TRUE(Shown("Clear_Failed"));
    EXPECT_THAT(Sent(), ElementsAre("3d02000001"));
    Frames(1, 2990);
    EXPECT_THAT(Sent(), ElementsAre("3d02000101"));
    EXPECT_EQ(view_->InsideFlag(), 0);
}

// Starts each test inside the dungeon with one named prize, item 40/6, and plays the floor results
// that open the reward or leave dialogs.
class RewardTest : public InfiniteDungeonTest {
protected:
    void SetUp() override {
        InfiniteDungeonTest::SetUp();
        velmor::test::GameStateBuilder(g_GameData)
            .ItemRows({{{"itemtype", 40}, {"itemtypeid", 6}}});
        NameItem(40, 6, "Prize");
        Enter();
    }
    CUI_ListBox* List() { return Find<CUI_ListBox>("Comp_Listbox"); }
    // Takes the first text child and skips an icon before it; a row without text gives an empty
    // string.
    std::string RowText(int row) {
        for (const auto& child : List()->GetItem(row)->Children()) {
            if (auto* text = dynamic_cast<CUI_TextView*>(child.get())) {
                return text->GetText();
            }
        }
        return {};
    }
    // Tells the window of the new row the way the list would, then presses OK. The two steps are
    // separate, since OK acts on the row last reported.
    void Choose(int row) {
        List()->ValueListener()->OnChangeValue(List(), row, nullptr);
        Click("Comp_Ok_Btn");
    }
    // Floor 3, item type 40 and 77 points are fixed. For kind 1 the low byte of value is the item
    // id, so 0x0306 finds item 40/6; for kind 2 value is an amount.
    void FloorResult(uint8_t kind, uint16_t value, uint8_t dialog) {
        Receive(0x0238, PacketWriter().U16(3).U8(kind).U8(40).U16(value).U32(77).U8(dialog));
    }
};

// The rows offer item and points, item alone, and points alone. The last byte of the request
// depends on both the row and the dialog variant: row 1 sends 04 in variant 0, row 2 sends 05 in
// variant 1, and row 0 there uses opcode 0x0238 with 01.
TEST_F(RewardTest, AnItemRewardOffersThreeRowsAndEachRowItsRequest) {
    FloorResult(1, 0x0306, 0);
    EXPECT_EQ(view_->m_bVisible, 1);
    EXPECT_TRUE(Shown("Comp_Group_Background"));
    ASSERT_EQ(List()->ItemCount(), 3);
    EXPECT_EQ(*List()->GetItem(0)->Name(), "CompKillPoint_0");
    EXPECT_EQ(RowText(0), "M10324 Prize 77");
    EXPECT_EQ(RowText(1), "M10325 Prize");
    EXPECT_EQ(RowText(2), "M10326 77");
    EXPECT_EQ(List()->GetItem(1)->Children().size(), 2u) << "icon and text";
    EXPECT_EQ(List()->GetItem(2)->Children().size(), 1u) << "kill points have no icon";
    EXPECT_EQ(view_->CurrentFloor(), 3);

    Click("Comp_Ok_Btn");
    EXPECT_THAT(Sent(), IsEmpty()) << "no row chosen";
    Choose(1);
    EXPECT_THAT(Sent(), ElementsAre("3902"
                                    "04030201"
                                    "04"));
    FloorResult(1, 0x0306, 1);
    Choose(2);
    Choose(0);
    EXPECT_THAT(Sent(), ElementsAre("3902"
                                    "04030201"
                                    "05",
                                    "3802"
                                    "04030201"
                                    "01"));
}

// The amount is first formatted with message 10339, and that text takes the place of the item name
// in the row, hence two ids in one string.
TEST_F(RewardTest, AnAmountRewardShowsTheAmountWithoutIcons) {
    FloorResult(2, 900, 0);
    ASSERT_EQ(List()->ItemCount(), 3);
    EXPECT_EQ(*List()->GetItem(0)->Name(), "CompItem_0");
    EXPECT_EQ(RowText(0), "M10324 M10339 900 77");
    EXPECT_EQ(RowText(1), "M10325 M10339 900");
    EXPECT_EQ(List()->GetItem(0)->Children().size(), 1u);
    // An amount of 0 offers nothing, and the three earlier rows are gone, so the list is rebuilt
    // for each result.
    FloorResult(2, 0, 0);
    EXPECT_EQ(List()->ItemCount(), 0);
}

// Cancel by itself sends nothing; the request leaves when the box's OK is pressed. Its last byte
// is 06 for variant 0 and 07 for variant 1.
TEST_F(RewardTest, DecliningAsksInTheSharedBoxAndSendsByVariant) {
    for (const auto& [dialog, sent] : {std::pair{0,
                                                 "3902"
                                                 "04030201"
                                                 "06"},
                                       std::pair{1,
                                                 "3902"
                                                 "04030201"
                                                 "07"}}) {
        FloorResult(1, 0x0306, static_cast<uint8_t>(dialog));
        Click("Comp_Cancel_Btn");
        // The box belongs to the manager, not to this window, so it is not looked up with Find.
        CUI_MessageBox* box = Manager().GetMessageBox();
        EXPECT_STREQ(box->TextView()->GetText(), "M10323");
        EXPECT_THAT(Sent(), IsEmpty());
        CUI_View* ok = box->OkButton();
        ok->MouseListener()->OnClick(ok);
        EXPECT_THAT(Sent(), ElementsAre(sent));
        EXPECT_EQ(view_->Running(), 0);
    }
}

// Variant 2 asks about leaving instead of offering rewards. OK ends the run locally at once,
// without waiting for an answer.
TEST_F(RewardTest, TheLeaveConfirmationLeavesTheDungeon) {
    FloorResult(0, 0, 2);
    EXPECT_TRUE(Shown("Confirm_Group_Background"));
    EXPECT_EQ(Text("Confirm_Text"), "M10308");
    Click("Out_Ok_Btn");
    EXPECT_THAT(Sent(), ElementsAre("3802"
                                    "04030201"
                                    "02"));
    EXPECT_EQ(view_->InsideFlag(), 0);
    EXPECT_THAT(SystemChat(), ElementsAre(1031505));
}

// The first answer closes the choice and prints system message 238. The second carries an amount,
// so it arrives as ready text in chat_ rather than through SystemChat.
TEST_F(RewardTest, RewardAnswersAndEndCodes) {
    FloorResult(1, 0x0306, 0);
    Receive(0x023B, PacketWriter().U8(1).U8(0).Zeros(3).U16(0));
    EXPECT_FALSE(Shown("Comp_Group_Background"));
    EXPECT_THAT(SystemChat(), ElementsAre(23805));
    Receive(0x023B, PacketWriter().U8(2).U8(2).Zeros(3).U16(4500));
    EXPECT_THAT(chat_, ElementsAre(ChatLine{"M10337 4500", 5}));

    for (uint8_t code : {0, 3, 6}) {
        // Entering again before each code keeps one code's effect from hiding the next one's.
        view_->OnEntered();
        Receive(0x023E, PacketWriter().U8(code));
        EXPECT_EQ(view_->InsideFlag(), 1) << int{code} << " keeps the run";
    }
    for (uint8_t code : {1, 5, 7}) {
        view_->OnEntered();
        Receive(0x023E, PacketWriter().U8(code));
        EXPECT_EQ(view_->InsideFlag(), 0) << int{code} << " ends the run";
    }
    view_->OnEntered();
    // Made visible first, so that a code which closed the window would be noticed.
    view_->SetVisible(1);
    Receive(0x023E, PacketWriter().U8(2));
    EXPECT_EQ(view_->m_bVisible, 1) << "another code does nothing";
}

// Type and id are matched as a pair: 45 is restricted under type 100 but not under 103. The answer
// does not depend on being inside, as the table is checked before Enter.
TEST_F(InfiniteDungeonTest, RestrictedItemsAreTheListedOnes) {
    const std::tuple<uint8_t, uint8_t, bool> cases[] = {
        {100, 45, true},  {101, 104, true},  {102, 92, true},
        {100, 44, false}, {101, 110, false}, {103, 45, false},
    };
    for (const auto& [type, id, restricted] : cases) {
        EXPECT_EQ(view_->IsInfiniteDungeonRestrictedItem(type, id), restricted)
            << int{type} << "/" << int{id};
    }
    EXPECT_FALSE(view_->IsInDungeon());
    Enter();
    EXPECT_TRUE(view_->IsInDungeon());
}

}  // namespace
}  // namespace dungeon_test
